/*
 * Terminal side of the device commands. A deviceSession installs collectedMessages as the dialogs
 * provider, resets settings and links, points the links at the simulated joystick or the --port
 * path, and probes them; runReceiveTimer then drives the receive timer from the calling thread,
 * and finish prints the held messages to standard output or standard error by outcome, with a hint
 * on failure. terminalWindow stands in for the exchange's window, keeping timers as start times
 * and drawing progress as a text bar. The destructor disconnects and resets the links again.
 */
#include "cli/deviceSession.h"

#include "cli/console.h"
#include "device/accessHint.h"
#include "device/hidConnection.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "platform/usbDevices.h"
#include "settings/prebuiltSettings.h"
#include "settings/settings.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace cli {

void addLinkOptions(CLI::App& command, linkOptions& options) {
    auto* port = command.add_option("--port", options.port,
                                    "use the tty at PATH as the joystick's serial port");
    port->option_text("PATH");
    auto* hid = command.add_flag("--hid", options.hidOnly, "use only the HID link");
    // CLI11 rejects --port together with --hid while parsing.
    port->excludes(hid);
}

terminalWindow::terminalWindow(std::ostream& progressOut, bool showProgress)
    : out(progressOut), show(showProgress) {}

void terminalWindow::setProgressRange(int newMaximum) {
    maximum = newMaximum;
}

void terminalWindow::setProgressPosition(int position) {
    if (!show) {
        return;
    }
    constexpr int width = 30;
    // A 30-character bar: position 5 of maximum 20 fills 5*30/20 = 7; maximum 0 draws it empty
    // instead of dividing by zero, and min caps overshoot.
    const int filled = maximum > 0 ? std::min(width, position * width / maximum) : 0;
    // The carriage return makes each call overwrite the last bar; drawn records that a newline is
    // owed.
    out << "\rReceiving [" << std::string(filled, '#') << std::string(width - filled, ' ') << "] "
        << position << "/" << maximum << std::flush;
    drawn = true;
}

// The period is ignored: runReceiveTimer uses its own; only the start time counts.
void terminalWindow::startTimer(int id, int) {
    running[id] = std::chrono::steady_clock::now();
    if (id == sendReceive::receiveTimerId) {
        receiveStarted = true;
    }
}

std::chrono::steady_clock::time_point terminalWindow::startedAt(int id) const {
    auto it = running.find(id);
    // An unknown id gives now, so a first tick comes a full period later.
    return it != running.end() ? it->second : std::chrono::steady_clock::now();
}

void terminalWindow::stopTimer(int id) {
    running.erase(id);
}

void terminalWindow::finishProgress() {
    if (drawn) {
        out << "\n" << std::flush;
        drawn = false;
    }
}

platform::dialogs::button collectedMessages::messageBox(const std::string& text,
                                                        const std::string& caption,
                                                        platform::dialogs::buttons choice) {
    return messageBoxWithCause(text, caption, choice, std::string());
}

platform::dialogs::button collectedMessages::messageBoxWithCause(const std::string& text,
                                                                 const std::string& caption,
                                                                 platform::dialogs::buttons choice,
                                                                 const std::string& cause) {
    lines.push_back(messageLine(text, caption, cause));
    // Nobody can answer a question here; the exchange asks none.
    return platform::dialogs::informs(choice) ? platform::dialogs::button::ok
                                              : platform::dialogs::button::cancel;
}

void collectedMessages::print(std::ostream& out) const {
    for (const auto& line : lines) {
        out << line << "\n";
    }
    out << std::flush;
}

deviceSession::deviceSession(const context& ctx, const linkOptions& options)
    : exchangeWindow(std::cerr, ::isatty(STDERR_FILENO) == 1) {
    // Members are built in declaration order, so the guard has already installed messages before
    // these resets and the probe, and the probe's boxes are collected.
    settings::init();
    prebuiltSettings::reset();
    hidConnection::init();
    sendReceive::reset();
    if (ctx.simulate) {
        simulation = std::make_unique<simulatedJoystick>();
        // The simulated port by its path: a real joystick plugged in meanwhile is not
        // what --simulate means.
        sendReceive::links.serialPortPath = simulation->serialPortPath();
        if (auto* hid = simulation->joystick().hid()) {
            hidConnection::onlyPath = hid->path();
        }
    }
    // Applied after the simulation, --port wins over the simulated path; portPath keeps it for
    // finish.
    if (!options.port.empty()) {
        sendReceive::links.serialPortPath = options.port;
        portPath = options.port;
    }
    sendReceive::links.useSerial = !options.hidOnly;
    sendReceive::tryConnectionState(exchangeWindow);
}

deviceSession::~deviceSession() {
    // Disconnect first, then reset the HID and exchange state, so the next session starts from
    // nothing open.
    serial.disconnect();
    hidConnection::init();
    sendReceive::reset();
}

void deviceSession::runReceiveTimer() {
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(sendReceive::receiveTimerMilliseconds);
    platform::usbDevices::watch devices;
    // Scheduled as a window timer is: a period after the timer started, then a period
    // after each tick began. A tick that ran longer than the period (it read packet
    // after packet) is followed at once, not a period after it ended.
    auto next = exchangeWindow.startedAt(sendReceive::receiveTimerId) + period;
    // Ends only once stopTimer removes the receive timer from running.
    while (exchangeWindow.timerRunning(sendReceive::receiveTimerId)) {
        std::this_thread::sleep_until(next);
        const auto now = clock::now();
        next += period;
        // With a 10 ms period: next is 120, a tick runs until 135; sleep returns at once, next
        // becomes 130, below 135, so it moves to 145.
        if (next < now) {
            next = now + period; // ticks that ran late are not made up
        }
        // Any device change reported by the watch since the last tick marks a removal before the
        // tick runs.
        if (!devices.drain().empty()) {
            sendReceive::noticeRemoval();
        }
        sendReceive::timerLoopReceiveSettings(exchangeWindow);
    }
}

int deviceSession::finish(bool succeeded) {
    exchangeWindow.finishProgress();
    messages.print(succeeded ? std::cout : std::cerr);
    if (!succeeded) {
        const std::string hint = sendReceive::accessHint();
        if (!hint.empty()) {
            std::cerr << hint << std::flush;
        } else if (sendReceive::activeState == 0 &&
                   sendReceive::currentConnection != sendReceive::connectionBootMonitor) {
            // What to do when nothing answered at all.
            const std::string what =
                "no joystick found. Plug it in; if it is plugged in, 'marlovan-cli ports' "
                "lists what the search sees.";
            // With --port the hint names that port through errorLine.
            std::cerr << (portPath.empty() ? "marlovan-cli: " + what : errorLine(portPath, what))
                      << std::endl;
        }
    }
    return succeeded ? exitSuccess : exitFailure;
}

} // namespace cli
