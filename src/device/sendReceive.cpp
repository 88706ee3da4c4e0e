#include "device/sendReceive.h"

#include "device/hidConnection.h"
#include "device/lastExchange.h"
#include "device/linkOwnership.h"
#include "device/sendReceiveDetail.h"
#include "device/serialConnection.h"
#include "platform/dialogs.h"
#include "settings/valueRules.h"

namespace sendReceive {

std::int32_t activeState = 0;
std::int32_t currentConnection = connectionNone;
linkChoice links;

namespace detail {

namespace {

// The kernel's name of a tty given by path: "/dev/ttyACM0" -> "ttyACM0",
// "/dev/pts/3" -> "pts/3"; outside /dev the file name.
std::string ttyName(const std::string& path) {
    const std::string dev = "/dev/";
    if (path.compare(0, dev.size(), dev) == 0) {
        return path.substr(dev.size());
    }
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool findJoystickPort() {
    if (!links.serialPortPath.empty()) {
        serial.portPath = links.serialPortPath;
        serial.portName = ttyName(links.serialPortPath);
        return true;
    }
    return serial.getComPortPath(false, false);
}

} // namespace

bool reconnectSerial() {
    return links.useSerial && findJoystickPort() && serial.connect(false);
}

void show(const char* text, const char* caption) {
    platform::dialogs::messageBox(text, caption, platform::dialogs::buttons::ok);
}

void showReceived(exchangeWindow& window) {
    settings::normalise();
    window.refreshFromSettings();
}

} // namespace detail

void reset() {
    lastExchange::forget();
    activeState = 0;
    currentConnection = connectionNone;
    links = linkChoice{};
    linkOwnership::setSettingsExchange(false);
    hidConnection::keepSettingsPackets(false);
    serial.onlyPort = nullptr;
}

namespace {

void closeSerialLink() {
    serial.disconnect();
    serial.hSerial.close();
}

} // namespace

bool tryConnectionState(exchangeWindow& window) {
    // A running receive or update owns the links; whoever holds them probes at its end.
    if (linkOwnership::busy())
        return false;
    currentConnection = connectionNone;
    const std::int32_t previousState = activeState;
    activeState = 0;
    // A refusal counts only when this probe met it.
    serial.openError = 0;

    if (hidConnection::connectDevice()) {
        activeState = 1;
        currentConnection = connectionHid;
    }

    // One scan of the ports answers both searches: the joystick's and its boot monitor's.
    serialConnection::portsFound found;
    bool joystickPort = false;
    if (links.useSerial && links.serialPortPath.empty()) {
        found = serial.findPorts();
        if (found.joystick) {
            serial.usePort(*found.joystick);
            joystickPort = true;
        }
    } else if (links.useSerial) {
        joystickPort = detail::findJoystickPort();
    }

    if (joystickPort && serial.connect(false)) {
        // Serial is preferred when both links work.
        activeState = 1;
        currentConnection = connectionSerial;
    } else if (!found.bootMonitor) {
        // The joystick's port has gone: its descriptor goes too, or the kernel could not
        // give the returning joystick its old name (ttyACM1 after ttyACM0).
        if (links.useSerial)
            closeSerialLink();
    } else {
        serial.usePort(*found.bootMonitor);
        if (serial.connect(false)) {
            // The joystick sits in its boot monitor: no settings link, the port is only
            // probed.
            activeState = 0;
            currentConnection = connectionBootMonitor;
            serial.disconnect();
        }
    }

    if (activeState == 0) {
        window.setSendReceiveEnabled(false);
        window.setOutputDisplayEnabled(false);
    } else {
        window.setSendReceiveEnabled(true);
        window.setOutputDisplayEnabled(hidConnection::isConnected);
    }
    window.updateTitle();
    return previousState == 0 && activeState == 1;
}

bool sendSettings(exchangeWindow& window) {
    // The controls that start it are disabled meanwhile; this is the rule behind them.
    if (linkOwnership::busy())
        return false;
    if (links.useSerial && serial.isConnected() && detail::writeBlockAndCheckEcho()) {
        lastExchange::remember();
        detail::show("Sent via serial", "Send");
        return true;
    }
    if (detail::reconnectSerial() && detail::writeBlockAndCheckEcho()) {
        lastExchange::remember();
        detail::show("Sent via serial (after reconnect)", "Send");
        activeState = 1;
        currentConnection = connectionSerial;
        window.updateTitle();
        return true;
    }
    if (hidConnection::isConnected && sendSettingsViaHID()) {
        lastExchange::remember();
        detail::show("Sent via HID", "Send");
        return true;
    }
    // Part of the block may have reached the joystick: what it holds is unknown now.
    lastExchange::forget();
    detail::show("Failed to send settings", "Not connected");
    return false;
}

bool receiveSettings(exchangeWindow& window, bool showMessage) {
    if (linkOwnership::busy())
        return false;
    if (links.useSerial && serial.isConnected() && receiveSettingsViaSerial(window)) {
        lastExchange::remember();
        window.settingsReceived();
        if (showMessage) {
            detail::show("Received via serial", "Receive");
        }
        return true;
    }
    if (detail::reconnectSerial() && receiveSettingsViaSerial(window)) {
        lastExchange::remember();
        window.settingsReceived();
        if (showMessage) {
            detail::show("Received via serial (after reconnect)", "Receive");
        }
        activeState = 1;
        currentConnection = connectionSerial;
        window.updateTitle();
        return true;
    }
    if (hidConnection::isConnected) {
        return startReceiveSettingsViaHID(window);
    }
    detail::show("Failed to receive settings", "Not connected");
    return false;
}

} // namespace sendReceive
