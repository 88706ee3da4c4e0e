/*
 * Runs the joystick's serial link, held in the global `serial`. It finds the port by matching each
 * USB serial port's hardware identifier against a case-insensitive, whole-string pattern. It opens
 * that port at fixed line settings, retrying, and reads and writes bytes without waiting. The
 * search (getComPortPath, or findPorts followed by usePort) sets portPath, which connect and
 * bootloaderReset then open; `connected` gates every read and write. The fields errors, openError
 * and queuedBytes keep the last failure or queue length for callers to inspect. With writeLog,
 * getComPortPath truncates the trace file and connect appends to it.
 */
#include "device/serialConnection.h"

#include "device/joystickIds.h"
#include "platform/usbDevices.h"
#include "settings/settingsParser.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <regex>
#include <termios.h>

serialConnection serial;

namespace {

// Four upper-case hex digits, zero-padded, the form the identifier's VID_/PID_ fields take: 0x00AB
// gives "00AB".
std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned{value});
    return text;
}

// Both patterns are compiled once, on the first call, as function-local statics.
const std::regex& pattern(bool bootloaderMode) {
    static const std::regex joystick(serialConnection::joystickPattern(),
                                     std::regex::ECMAScript | std::regex::icase);
    static const std::regex bootMonitor(serialConnection::bootMonitorPattern(),
                                        std::regex::ECMAScript | std::regex::icase);
    return bootloaderMode ? bootMonitor : joystick;
}

} // namespace

serialConnection::~serialConnection() {
    if (connected)
        hSerial.close();
}

const std::string& serialConnection::joystickPattern() {
    static const std::string text =
        ".*VID_" + hex4(joystickIds::vendor) + ".*PID_" + hex4(joystickIds::product) + ".*";
    return text;
}

const std::string& serialConnection::bootMonitorPattern() {
    static const std::string text = ".*VID_239A.*PID_000B.*";
    return text;
}

bool serialConnection::matchesHardwareId(const std::string& hardwareId, bool bootloaderMode) {
    return std::regex_match(hardwareId, pattern(bootloaderMode));
}

// The first port that passes every filter and matches wins. Ports without a hardware identifier
// are skipped before logging, so the trace lists every USB identifier, even of ports later passed
// over. When onlyPort is set but gives an empty string, no port can pass, since ports with an
// empty path are skipped.
bool serialConnection::getComPortPath(bool writeLog, bool bootloaderMode) {
    const auto ports = platform::usbDevices::listSerialPorts();
    const std::string pinned = onlyPort ? onlyPort() : std::string();
    std::ofstream trace;
    if (writeLog)
        trace.open(traceFileName, std::ios::out | std::ios::trunc);
    for (const auto& port : ports) {
        // Only ports of USB devices have a hardware identifier to match.
        if (port.hardwareId.empty())
            continue;
        if (writeLog)
            trace << port.hardwareId << '\n';
        if (port.portName.empty() || port.portPath.empty())
            continue;
        if (onlyPort && port.portPath != pinned)
            continue;
        if (writeLog)
            trace << "PortName: " << port.portName << '\n';
        if (matchesHardwareId(port.hardwareId, bootloaderMode)) {
            portName = port.portName;
            portPath = port.portPath;
            if (writeLog)
                trace << "Valid device found: " << portName << '\n';
            return true;
        }
    }
    if (writeLog)
        trace << "No valid device found" << '\n';
    return false;
}

// Each slot keeps its first match; one port matching both patterns fills both.
serialConnection::portsFound serialConnection::findPorts() const {
    portsFound found;
    const std::string pinned = onlyPort ? onlyPort() : std::string();
    for (const auto& port : platform::usbDevices::listSerialPorts()) {
        if (port.hardwareId.empty() || port.portName.empty() || port.portPath.empty())
            continue;
        if (onlyPort && port.portPath != pinned)
            continue;
        if (!found.joystick && matchesHardwareId(port.hardwareId, false))
            found.joystick = port;
        if (!found.bootMonitor && matchesHardwareId(port.hardwareId, true))
            found.bootMonitor = port;
    }
    return found;
}

void serialConnection::usePort(const platform::usbDevices::serialPort& port) {
    portName = port.portName;
    portPath = port.portPath;
}

// Clears `connected` and closes first, so a reconnect never keeps the old handle. Up to
// connectRetries retries, 2 ms apart, follow the first open: the default of 10 allows 11 attempts
// and about 20 ms of sleeping.
bool serialConnection::connect(bool writeLog) {
    connected = false;
    hSerial.close();
    bool opened = hSerial.open(portPath);
    openError = opened ? 0 : hSerial.lastError();
    std::string message = platform::errorString(hSerial.lastError());
    std::ofstream trace;
    if (writeLog)
        trace.open(traceFileName, std::ios::out | std::ios::app);
    for (int retry = 0; !opened && retry < connectRetries; ++retry) {
        if (writeLog)
            trace << "Serial retry failed\n"
                  << "hSerial invalid handle\n"
                  << message << '\n';
        platform::sleepMilliseconds(2);
        opened = hSerial.open(portPath);
        openError = opened ? 0 : hSerial.lastError();
        message = platform::errorString(hSerial.lastError());
    }
    if (!opened) {
        if (writeLog)
            trace << "Serial connect() failed\n"
                  << "hSerial invalid handle\n"
                  << message << '\n';
        return false;
    }
    // Its result is not checked; the line setup below fails on a handle that is not open.
    setTimeout();
    termios state{};
    // Reading the terminal state checks that the handle is a tty before the line is set.
    if (::tcgetattr(hSerial.nativeHandle(), &state) != 0) {
        errors = errno;
        if (writeLog)
            trace << "GetCommState() failed\n";
        hSerial.close();
        return false;
    }
    if (!hSerial.setLine(baudRate, 8, platform::tty::parity::none, platform::tty::stopBits::one)) {
        errors = hSerial.lastError();
        if (writeLog)
            trace << "SetCommState() failed\n";
        hSerial.close();
        return false;
    }
    if (writeLog)
        trace << "Serial connect() succeeded\n";
    // Set only after the line settings took, so readData and writeData never use a half-configured
    // port.
    connected = true;
    return true;
}

// Always true, connected or not.
bool serialConnection::disconnect() {
    if (connected) {
        connected = false;
        hSerial.close();
    }
    return true;
}

// Opening at the touch baud rate is the whole signal; the retry loop matches connect's, without
// the trace.
bool serialConnection::bootloaderReset() {
    connected = false;
    // The settings link's own handle would keep the exclusive open below from working.
    hSerial.close();
    bool opened = hSerial.open(portPath);
    for (int retry = 0; !opened && retry < connectRetries; ++retry) {
        platform::sleepMilliseconds(2);
        opened = hSerial.open(portPath);
    }
    if (!opened) {
        openError = hSerial.lastError();
        return false;
    }
    openError = 0;
    const bool touched = hSerial.setLine(bootloaderTouchBaud, 8, platform::tty::parity::none,
                                         platform::tty::stopBits::one);
    if (!touched)
        errors = hSerial.lastError();
    // Closed on failure too: nothing else would close a handle of a link not connected.
    hSerial.close();
    return touched;
}

bool serialConnection::setTimeout() {
    // Reads never wait (only queued bytes are taken) and every write is bounded by
    // writeTimeout; termios itself needs nothing more.
    return hSerial.isOpen();
}

// Keeps the port's last error and its queue length, a negative query counting as 0.
void serialConnection::clearError() {
    errors = hSerial.lastError();
    queuedBytes = std::max(0, hSerial.queued());
}

// Returns 0 only when not connected and -1 for an empty queue or a failed read, so a poller can
// tell "nothing yet" from "no link". The read is capped at the queue: with length 64 and 10 bytes
// queued, 10 are read.
int serialConnection::readData(unsigned char* buffer, unsigned int length) {
    if (!connected)
        return 0;
    int queued = hSerial.queued();
    errors = queued < 0 ? hSerial.lastError() : 0;
    queuedBytes = std::max(0, queued);
    if (queued <= 0)
        return -1;
    int n = hSerial.readQueued(buffer, std::min<std::size_t>(length, std::size_t(queued)));
    return n > 0 ? n : -1;
}

// Success needs the whole length written; a partial write records the error and queue state.
bool serialConnection::writeData(const unsigned char* buffer, unsigned int length) {
    if (!connected)
        return false;
    // A write cut short by the time-out did not carry the packets: not a success.
    if (hSerial.write(buffer, length, writeTimeout) != static_cast<int>(length)) {
        clearError();
        return false;
    }
    return true;
}

// Sends exactly one packet, from the parser's shared packet buffer.
bool serialConnection::writeFromParser() {
    return writeData(settingsParser::data, settingsParser::packetSize);
}

// Reads errno at the time of the call, not the `errors` field.
std::string serialConnection::getLastErrorString() {
    return platform::errorString(errno);
}
