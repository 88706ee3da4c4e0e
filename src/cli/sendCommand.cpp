#include "cli/commands.h"
#include "cli/console.h"
#include "cli/deviceSession.h"
#include "cli/joystickLock.h"
#include "cli/valueReport.h"
#include "device/sendReceive.h"
#include "files/file.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace cli {

namespace {

struct sendOptions {
    std::string path;
    linkOptions link;
    bool force = false;  // --force: send a file that holds no settings anyway
    bool strict = false; // --strict: refuse a value outside its range
};

// Loads the file to send. A file that holds no settings would reset the joystick to
// the defaults: it is refused unless forced.
bool loadForSending(const std::string& path, bool force) {
    file::active = path;
    if (!file::openCurrentFile()) {
        reportUnreadable(path);
        return false;
    }
    if (!force && !file::isSettingsFile(file::lastOpen)) {
        std::cerr << errorLine(path, file::notSettingsReason(file::lastOpen) +
                                         " Nothing was sent; --force sends it anyway.")
                  << std::endl;
        return false;
    }
    return true;
}

int send(const context& ctx, const sendOptions& o) {
    // Refused before any link is opened, so not a byte reaches the joystick.
    if (!loadForSending(o.path, o.force))
        return exitFailure;
    // Opened as the window opens it, values brought into their ranges; --strict sends
    // nothing then.
    if (!reportAdjusted(file::lastAdjusted, o.strict, std::cerr))
        return exitUsage;
    const auto lock = takeJoystick(ctx, "send");
    if (!lock)
        return exitFailure;
    deviceSession session(ctx, o.link);
    return session.finish(sendSettingsFile(session, o.path, o.force));
}

} // namespace

bool sendSettingsFile(deviceSession& session, const std::string& path, bool force) {
    // The session starts from the defaults: the file is loaded again.
    if (!loadForSending(path, force))
        return false;
    return sendReceive::sendSettings(session.window());
}

void addSendCommand(CLI::App& app, context& ctx) {
    CLI::App* sub = app.add_subcommand(
        "send", "send a settings file to the joystick (serial, serial after reconnect, HID)");
    auto o = std::make_shared<sendOptions>();
    sub->add_option("FILE.jxc", o->path, "settings file")->required();
    addLinkOptions(*sub, o->link);
    sub->add_flag("--force", o->force, "send a file that holds no settings records anyway");
    sub->add_flag("--strict", o->strict,
                  "refuse a value outside its range instead of bringing it to the nearest end");
    sub->callback([&ctx, o] { ctx.run = [&ctx, o] { return send(ctx, *o); }; });
}

} // namespace cli
