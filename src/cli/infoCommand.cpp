/*
 * Runs the info command. It takes the joystick lock, opens a device session and reads the firmware
 * version and two error words. It prints the version and the error text. `addInfoCommand` only
 * stores this work in `ctx.run`, and main calls it after the whole command line is parsed.
 */
#include "cli/commands.h"
#include "cli/deviceSession.h"
#include "cli/joystickLock.h"
#include "device/hidConnection.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "platform/dialogs.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

namespace cli {

namespace {

// "Firmware: " and the version numbers in bits 8-15, 16-23 and 24-31.
std::string firmwareText(std::uint32_t version) {
    // Example: 0x03020100 gives "Firmware: 1.2.3"; the low byte is not shown.
    return "Firmware: " + std::to_string((version >> 8) & 0xFF) + "." +
           std::to_string((version >> 16) & 0xFF) + "." + std::to_string((version >> 24) & 0xFF);
}

struct joystickInfo {
    std::uint32_t firmware, miscErrors, loadCellErrors;
};

// The serial link when it is up, else HID, as the diagnostics ask. A reply that did
// not come is a failure here, not a word with every error set.
bool readInfo(joystickInfo& info) {
    // Over serial all three requests are made before any reply is checked.
    if (serial.isConnected()) {
        info.firmware = serial.sendRequestFirmwareVersion();
        info.miscErrors = serial.sendRequestErrors(false);
        info.loadCellErrors = serial.sendRequestErrors(true);
        if (info.firmware == serialConnection::noReply ||
            info.miscErrors == serialConnection::noReply ||
            info.loadCellErrors == serialConnection::noReply) {
            platform::dialogs::messageBox("Serial retrieve failed", "Serial");
            return false;
        }
        return true;
    }
    info.firmware = hidConnection::sendRequestFirmwareVersion();
    // Over HID the error words are asked for only after a firmware reply; no reply falls through
    // to the failure box.
    if (info.firmware != hidConnection::noReply) {
        info.miscErrors = hidConnection::sendRequestErrorsMisc();
        info.loadCellErrors = hidConnection::sendRequestErrorsLC();
        if (info.miscErrors != hidConnection::noReply &&
            info.loadCellErrors != hidConnection::noReply) {
            return true;
        }
    }
    platform::dialogs::messageBox("Failed connect", "Serial/HID");
    return false;
}

int info(const context& ctx, const linkOptions& options) {
    const auto lock = takeJoystick(ctx, "info");
    if (!lock)
        return exitFailure;
    deviceSession session(ctx, options);
    joystickInfo values{};
    if (!readInfo(values)) {
        // `session.finish` turns the outcome into the exit status.
        return session.finish(false);
    }
    std::cout << firmwareText(values.firmware) << "\n"
              << sendReceive::makeErrorString(values.miscErrors, values.loadCellErrors) << "\n";
    return session.finish(true);
}

} // namespace

void addInfoCommand(CLI::App& app, context& ctx) {
    CLI::App* sub =
        app.add_subcommand("info", "print the joystick's firmware version and error report");
    // Shared so the options outlive this function: the callback and `ctx.run` each hold a copy of
    // the pointer.
    auto options = std::make_shared<linkOptions>();
    addLinkOptions(*sub, *options);
    // `ctx` lives in main for the whole run, so capturing it by reference holds.
    sub->callback([&ctx, options] { ctx.run = [&ctx, options] { return info(ctx, *options); }; });
}

} // namespace cli
