/*
 * Runs the receive command. It takes the joystick lock, opens a device session and asks the
 * joystick for all settings. Over HID it then runs the session's receive timer until the transfer
 * ends. Only a complete transfer is saved to the given file, and `session.finish` gives the exit
 * status.
 */
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/deviceSession.h"
#include "cli/joystickLock.h"
#include "device/hidConnection.h"
#include "device/sendReceive.h"
#include "files/file.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace cli {

namespace {

int receive(const context& ctx, const std::string& path, const linkOptions& options) {
    const auto lock = takeJoystick(ctx, "receive");
    if (!lock)
        return exitFailure;
    deviceSession session(ctx, options);
    bool received = sendReceive::receiveSettings(session.window(), true);
    if (received && session.window().receiveTimerStarted()) {
        // Over HID the transfer goes on in the ticks; they tell how it ended.
        session.runReceiveTimer();
        // Success needs at least one expected packet and a received count reaching it. An expected
        // count of 0 is a failure, and both counts are widened to 64 bits before comparing.
        received = hidConnection::packetsExpected > 0 &&
                   static_cast<std::int64_t>(hidConnection::packetsReceived) >=
                       static_cast<std::int64_t>(hidConnection::packetsExpected);
        if (received) {
            // The progress is set to the final count.
            session.window().setProgressPosition(hidConnection::packetsReceived);
        }
    }
    if (!received) {
        return session.finish(false);
    }
    // The file is written only after a full receive; the save's result decides the exit status.
    return session.finish(saveSettingsFile(path));
}

} // namespace

void addReceiveCommand(CLI::App& app, context& ctx) {
    CLI::App* sub = app.add_subcommand(
        "receive", "receive all settings from the joystick and save them to a settings file");
    // Shared so the parsed values outlive this function for the deferred `ctx.run`.
    auto path = std::make_shared<std::string>();
    auto options = std::make_shared<linkOptions>();
    sub->add_option("OUT.jxc", *path, "settings file to write")->required();
    addLinkOptions(*sub, *options);
    sub->callback([&ctx, path, options] {
        ctx.run = [&ctx, path, options] { return receive(ctx, *path, *options); };
    });
}

} // namespace cli
