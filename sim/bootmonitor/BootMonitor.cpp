/*
 * Runs the simulated boot monitor on its own thread: the constructor copies the options, lists the
 * port when asked and starts serve, which reads the line byte by byte and feeds take. On a plain
 * line take first waits for the auto-baud sequence; then it builds a command from its letter, hex
 * digits and commas until "#", logs the text and calls execute. execute acts on the TargetMemory
 * or moves a block, raw or by XMODEM, carrying the fault counters from one transfer to the next.
 * The logs are shared under logLock, with logChanged waking waitForCommands; the destructor stops
 * the line so the worker unwinds before the join.
 */
#include "sim/bootmonitor/BootMonitor.h"

#include "sim/bootmonitor/MonitorXmodem.h"

#include <chrono>
#include <cstdio>

namespace sim {

namespace {

// The longest silence allowed between raw block bytes; after it receiveBlock stores what arrived
// so far.
constexpr int rawByteTimeoutMs = 1000;

// Both cases count, so a letter A to F is always taken as a digit, never as a command.
int hexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// On USB the auto-baud is taken as done and blocks move raw, so the very first byte is already
// parsed as a command.
BootMonitor::BootMonitor(TargetMemory& target, BootMonitorOptions opts)
    : memory(target), options(std::move(opts)) {
    naksLeft = options.xmodemNaks;
    corruptLeft = options.xmodemCorruptBlocks;
    lostAcksLeft = options.xmodemLostAcks;
    autoBaudSeen = options.transport == BootMonitorOptions::link::usb;
    rawBlocks = options.transport == BootMonitorOptions::link::usb;
    // The rate is noted with each read only when a rate is required, since noting it costs a
    // system call per read.
    line.setWatchBaud(options.requiredBaud != 0);
    // Without a working line the port is not listed and no worker starts; isRunning then reports
    // false.
    if (!line.isOpen())
        return;
    if (options.registerPort) {
        platform::usbDevices::serialPort entry;
        entry.portPath = line.slavePath();
        entry.portName = line.slaveName();
        if (options.transport == BootMonitorOptions::link::usb || options.listAsMonitor) {
            entry.hardwareId = platform::usbDevices::hardwareIdentifier(vendorId, productId);
            entry.isUsb = true;
        }
        registration = platform::usbDevices::registerSerialPort(entry);
    }
    // Started last, once every member that serve and its callees read is set.
    worker = std::thread([this] { serve(); });
}

BootMonitor::~BootMonitor() {
    // The worker may be blocked in a read or a write; stop makes it throw out of serve, without
    // which its loop never ends and the join would not return.
    line.stop();
    if (worker.joinable())
        worker.join();
    // A token of 0 means the port was never registered.
    if (registration != 0)
        platform::usbDevices::unregister(registration);
}

std::string BootMonitor::versionText() const {
    if (!options.version.empty())
        return options.version;
    return options.extensions ? "v2.0 [Arduino:XYZ] Dec 10 2026 10:00:00"
                              : "v1.1 Dec 10 2026 10:00:00";
}

std::vector<std::string> BootMonitor::commands() const {
    std::lock_guard<std::mutex> g(logLock);
    return commandLog;
}

std::vector<std::uint8_t> BootMonitor::received() const {
    std::lock_guard<std::mutex> g(logLock);
    return byteLog;
}

void BootMonitor::clearLog() {
    std::lock_guard<std::mutex> g(logLock);
    commandLog.clear();
    byteLog.clear();
}

bool BootMonitor::waitForCommands(std::size_t count, int timeoutMs) const {
    // take notifies after each command text is logged and the predicate is checked again on every
    // wake: with count 2 this returns true as soon as the second command is in the log.
    std::unique_lock<std::mutex> g(logLock);
    return logChanged.wait_for(g, std::chrono::milliseconds(timeoutMs),
                               [&] { return commandLog.size() >= count; });
}

// At a rate the monitor does not listen on, bytes are only noise.
bool BootMonitor::heard() const {
    return options.requiredBaud == 0 || line.bufferedBaud() == options.requiredBaud;
}

// Bytes not heard are dropped unlogged and the wait starts over with the full time-out; -1 is
// passed on after a time-out.
int BootMonitor::nextByte(int timeoutMs) {
    for (;;) {
        const int c = line.get(timeoutMs);
        if (c < 0)
            return c;
        if (!heard())
            continue;
        std::lock_guard<std::mutex> g(logLock);
        byteLog.push_back(static_cast<std::uint8_t>(c));
        return c;
    }
}

std::size_t BootMonitor::nextBytes(std::uint8_t* data, std::size_t size, int timeoutMs) {
    for (;;) {
        const std::size_t count = line.read(data, size, timeoutMs);
        if (count == 0)
            return 0;
        if (!heard())
            continue;
        std::lock_guard<std::mutex> g(logLock);
        byteLog.insert(byteLog.end(), data, data + count);
        return count;
    }
}

// Each wait lasts only 200 ms so the loop keeps turning; it ends only when a read or a reply
// throws stopped after the destructor's stop.
void BootMonitor::serve() {
    try {
        for (;;) {
            const int c = nextByte(200);
            if (c >= 0)
                take(static_cast<std::uint8_t>(c));
        }
    } catch (const PseudoTerminal::stopped&) {
    }
}

void BootMonitor::take(std::uint8_t c) {
    if (!autoBaudSeen) {
        // On a plain line the monitor measures the rate on 0x80, 0x80 and "#" first.
        autoBaudSeen = recent[0] == 0x80 && recent[1] == 0x80 && c == '#';
        // recent holds the last two bytes; everything before the sequence is dropped, and after it
        // the prompt goes out and parsing starts with the next byte.
        recent[0] = recent[1];
        recent[1] = c;
        if (autoBaudSeen)
            reply("\n\r>");
        return;
    }
    // The state is copied and cleared, the text logged and the waiters woken, all before execute
    // runs, so a waiter sees the command even while its block transfer is under way.
    if (c == '#') {
        const char executed = command;
        const std::uint32_t first = pointer, second = argument;
        {
            std::lock_guard<std::mutex> g(logLock);
            commandLog.push_back(pendingText + '#');
        }
        logChanged.notify_all();
        command = 0;
        pointer = argument = 0;
        pendingText.clear();
        execute(executed, first, second);
        return;
    }
    pendingText += static_cast<char>(c);
    if (const int digit = hexDigit(c); digit >= 0) {
        // Digits shift in as hex, only the last eight counting in 32 bits: for "w00000000,4#" the
        // letter sets command w, the comma moves 0 into pointer, "4" makes argument 4, and "#"
        // runs w with first 0 and second 4.
        argument = (argument << 4) | static_cast<std::uint32_t>(digit);
    } else if (c == ',') {
        pointer = argument;
        argument = 0;
    } else {
        // Any other byte, control characters too, starts a new command and drops the digits and
        // text gathered so far.
        command = static_cast<char>(c);
        pointer = argument = 0;
        pendingText = static_cast<char>(c);
    }
}

void BootMonitor::execute(char cmd, std::uint32_t first, std::uint32_t second) {
    // A fixed reply stands in for the command: nothing is executed, and since the function returns
    // here no prompt follows.
    if (const auto fixed = options.replies.find(cmd); fixed != options.replies.end()) {
        reply(fixed->second);
        return;
    }
    // With one argument ("G%08X#") it is in `second`; with two, the address is `first`.
    switch (cmd) {
    case 'N':
        // N and T return at once, so neither gets the closing prompt; N sends its line break only
        // when it leaves terminal mode.
        if (terminalMode)
            reply("\n\r");
        terminalMode = false;
        return;
    case 'T':
        terminalMode = true;
        reply("\n\r>");
        return;
    case 'V':
        reply(versionText() + "\n\r");
        break;
    case 'w': {
        // The word goes out raw, low byte first: 0x12345678 is sent as 78 56 34 12.
        const std::uint32_t v = memory.readWord(first);
        const std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        line.put(bytes, 4);
        break;
    }
    case 'o': {
        const std::uint8_t b = memory.readByte(first);
        line.put(&b, 1);
        break;
    }
    case 'W':
        memory.writeWord(first, second);
        break;
    case 'O':
        memory.writeByte(first, static_cast<std::uint8_t>(second));
        break;
    case 'S':
        receiveBlock(first, second);
        break;
    case 'R':
        sendBlock(first, second);
        break;
    case 'G':
        memory.go(second);
        break;
    case 'X':
        // Without extensions X, Y and Z do nothing, yet in terminal mode they still get the
        // prompt.
        if (!options.extensions)
            break;
        memory.chipErase(second);
        reply("X\n\r");
        break;
    case 'Y':
        if (!options.extensions)
            break;
        // "Y<src>,0#" names the RAM buffer; "Y<dst>,<size>#" programs it into flash.
        if (second == 0)
            bufferSource = first;
        else
            memory.writeBuffer(bufferSource, first, second);
        reply("Y\n\r");
        break;
    case 'Z': {
        if (!options.extensions)
            break;
        // The reply carries the CRC-16 of the block as eight hex digits: a CRC of 0x1A2B gives
        // "Z00001A2B#" and the line break, which fits the 16-byte buffer.
        const auto bytes = memory.readBlock(first, second);
        char text[16];
        std::snprintf(text, sizeof text, "Z%08X#\n\r",
                      MonitorXmodem::crc16(bytes.data(), bytes.size()));
        reply(text);
        break;
    }
    default:
        break;
    }
    // In terminal mode every command that reaches the end of the switch is followed by a new
    // prompt.
    if (terminalMode)
        reply("\n\r>");
}

void BootMonitor::receiveBlock(std::uint32_t addr, std::uint32_t size) {
    std::vector<std::uint8_t> data;
    // Raw: reads until `size` bytes came or the line stays silent for rawByteTimeoutMs, and writes
    // only the bytes that arrived.
    if (rawBlocks) {
        data.resize(size);
        std::size_t got = 0;
        while (got < size) {
            const std::size_t count = nextBytes(data.data() + got, size - got, rawByteTimeoutMs);
            if (count == 0)
                break;
            got += count;
        }
        data.resize(got);
    } else {
        MonitorXmodem xmodem(line, [this](int timeoutMs) { return nextByte(timeoutMs); });
        // The NAK count left by the last transfer carries on here, so played faults spread over
        // uploads until used up.
        xmodem.naks = naksLeft;
        data = xmodem.receive();
        naksLeft = xmodem.naks;
        // XMODEM data arrives in whole 128-byte blocks, so padding past `size` is cut: 300 bytes
        // come in as 384 and are trimmed back to 300.
        if (data.size() > size)
            data.resize(size);
        memory.writeBlock(addr, data);
        // The EOT is acknowledged only after writeBlock, so a sender that reads the block back at
        // once finds it stored.
        xmodem.acknowledgeEnd();
        return;
    }
    memory.writeBlock(addr, data);
}

void BootMonitor::sendBlock(std::uint32_t addr, std::uint32_t size) {
    const auto bytes = memory.readBlock(addr, size);
    if (rawBlocks) {
        line.put(bytes.data(), bytes.size());
        return;
    }
    MonitorXmodem xmodem(line, [this](int timeoutMs) { return nextByte(timeoutMs); });
    // The corruption and lost-ACK counts carry over between downloads in the same way as naksLeft.
    xmodem.corruptBlocks = corruptLeft;
    xmodem.lostAcks = lostAcksLeft;
    xmodem.send(bytes);
    corruptLeft = xmodem.corruptBlocks;
    lostAcksLeft = xmodem.lostAcks;
}

} // namespace sim
