#include "cli/commands.h"
#include "cli/console.h"
#include "cli/deviceSession.h"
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
    bool force = false; // --force: send a file that holds no settings anyway
};

// Loads the file to send. A file that holds no settings would reset the joystick to
// the defaults: it is refused unless forced.
bool loadForSending(const sendOptions& o) {
    file::active = o.path;
    if (!file::openCurrentFile()) {
        reportUnreadable(o.path);
        return false;
    }
    if (!o.force && !file::isSettingsFile(file::lastOpen)) {
        std::cerr << errorLine(o.path, file::notSettingsReason(file::lastOpen) +
                                           " Nothing was sent; --force sends it anyway.")
                  << std::endl;
        return false;
    }
    return true;
}

int send(const context& ctx, const sendOptions& o) {
    // Refused before any link is opened, so not a byte reaches the joystick.
    if (!loadForSending(o))
        return exitFailure;
    deviceSession session(ctx, o.link);
    // The session starts from the defaults: the file is loaded again.
    if (!loadForSending(o))
        return session.finish(false);
    return session.finish(sendReceive::sendSettings(session.window()));
}

} // namespace

void addSendCommand(CLI::App& app, context& ctx) {
    CLI::App* sub = app.add_subcommand(
        "send", "send a settings file to the joystick (serial, serial after reconnect, HID)");
    auto o = std::make_shared<sendOptions>();
    sub->add_option("FILE.jxc", o->path, "settings file")->required();
    addLinkOptions(*sub, o->link);
    sub->add_flag("--force", o->force, "send a file that holds no settings records anyway");
    sub->callback([&ctx, o] { ctx.run = [&ctx, o] { return send(ctx, *o); }; });
}

} // namespace cli
