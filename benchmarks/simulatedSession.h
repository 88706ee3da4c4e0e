/*
 * Builds a simulated device session and routes message boxes to a counting provider for the
 * session's lifetime, restoring the previous provider when it ends. currentBlock() rebuilds the
 * prebuilt settings and copies their bytes out.
 */
#pragma once

#include "largestBlock.h"

#include "cli/deviceSession.h"
#include "device/hidConnection.h"
#include "device/sendReceive.h"
#include "platform/dialogs.h"
#include "settings/prebuiltSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Message boxes counted, not kept: many exchanges would otherwise pile up text.
struct countedDialogs : platform::dialogs::provider {
    int shown = 0;
    platform::dialogs::button messageBox(const std::string&, const std::string&,
                                         platform::dialogs::buttons) override {
        ++shown;
        return platform::dialogs::button::ok;
    }
    std::optional<std::string> openFile(const platform::dialogs::fileDialog&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const platform::dialogs::fileDialog&) override {
        return std::nullopt;
    }
};

// A simulated joystick and its links, as `marlovan-cli --simulate` sets them up.
struct session {
    explicit session(bool hidOnly, bool largest)
        : cli(context(), options(hidOnly)), previous(platform::dialogs::install(&dialogs)) {
        // differentModes() starts from settings::init(), so it replaces whatever settings the
        // session began with.
        if (largest)
            differentModes();
    }
    ~session() { platform::dialogs::install(previous); }
    static cli::context context() {
        cli::context c;
        c.simulate = true;
        return c;
    }
    static cli::linkOptions options(bool hidOnly) {
        cli::linkOptions o;
        o.hidOnly = hidOnly;
        return o;
    }
    bool send() { return sendReceive::sendSettings(cli.window()); }
    bool receive() {
        if (!sendReceive::receiveSettings(cli.window(), false))
            return false;
        // If the receive timer is still running, the exchange is over HID and the timer drives the
        // rest.
        if (!cli.window().timerRunning(sendReceive::receiveTimerId))
            return true; // serial: done in the call
        cli.runReceiveTimer();
        // Success needs at least one expected packet and all of them received; zero expected
        // counts as failure. Both counters are widened to signed 64 bits before the comparison.
        return hidConnection::packetsExpected > 0 &&
               static_cast<std::int64_t>(hidConnection::packetsReceived) >=
                   static_cast<std::int64_t>(hidConnection::packetsExpected);
    }

    cli::deviceSession cli;
    countedDialogs dialogs;
    platform::dialogs::provider* previous;
};

inline std::vector<std::uint8_t> currentBlock() {
    prebuiltSettings::upToDate = false;
    prebuiltSettings::prebuildAllSettings();
    // A copy of the `size` bytes starting at bytes(), so the result stays the same after later
    // rebuilds.
    return {prebuiltSettings::bytes(), prebuiltSettings::bytes() + prebuiltSettings::size};
}

} // namespace bench
