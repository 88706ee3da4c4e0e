/*
 * Client for a chip's boot monitor over a SerialPort. connect opens the port (USB at 921600 baud
 * first, else the given baud). init then drains stale input, sets binary mode, reads the chip
 * identifier and the version text, and refuses chips that refusal does not accept. Each command is
 * a letter with hex fields ending in '#', built by format and sent through sendCommand. Word and
 * byte replies come back raw, and block transfers are raw on USB and XMODEM on a plain line.
 * Exchanges that need a short or long time-out set it only around their reply and then restore the
 * standing one. The erase, write-buffer and checksum extensions run only when the version text
 * announced them.
 */
#include "firmwareuploader/Samba.h"

#include "firmwareuploader/Xmodem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Port time-out between exchanges, restored after every reply that temporarily uses the short or
// long time-out below.
constexpr int standingTimeoutMs = 1000;
constexpr int shortTimeoutMs = 100;
constexpr int longTimeoutMs = 5000;

// Formats into a 64-byte buffer, truncating past 63 characters; the longest command built here,
// "S%08X,%08X#", is 19 characters.
std::string format(const char* pattern, ...) {
    char text[64];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Zero and negatives are false; 64 & 63 is 0, so 64 is true, while 48 & 47 is 32, so 48 is false.
bool isPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// Why the monitor client does not drive the chip with this identifier, or null when
// it does: each core family with the architectures it covers.
const char* refusal(std::uint32_t cid) {
    // eproc is bits 5..7 and arch bits 20..27; for 0x285E0A60, eproc is 3 and arch is 0x85, inside
    // 0x80..0x8A, so the chip is accepted.
    const std::uint32_t eproc = (cid >> 5) & 0x7;
    const std::uint32_t arch = (cid >> 20) & 0xFF;
    switch (eproc) {
    case 2:
        return arch >= 0x70 && arch <= 0x76 ? nullptr : "Unsupported ARM7TDMI architecture\n";
    case 3:
        return (arch >= 0x80 && arch <= 0x8A) || (arch >= 0x93 && arch <= 0x9A)
                   ? nullptr
                   : "Unsupported Cortex-M3 architecture\n";
    case 7:
        return arch >= 0x88 && arch <= 0x8A ? nullptr : "Unsupported Cortex-M4 architecture\n";
    case 4:
        return arch == 0x29 ? nullptr : "Unsupported ARM920T architecture\n";
    default:
        // Only exact identifiers pass here; the mask ignores bit 8, so both 0x10010000 and
        // 0x10010100 are accepted.
        return (cid & ~0x100u) == 0x10010000 || cid == 0x10010005 || cid == 0x1001000A ||
                       cid == 0x1001001C
                   ? nullptr
                   : "Unsupported processor\n";
    }
}

} // namespace

Samba::Samba() = default;

Samba::~Samba() = default;

void Samba::trace(const char* pattern, ...) const {
    // Tracing needs both debug and printing, so setPrinting(false) silences it even with debug on.
    if (!debug || !printing)
        return;
    va_list args;
    va_start(args, pattern);
    std::vprintf(pattern, args);
    va_end(args);
    std::fflush(stdout);
}

void Samba::print(const char* text) const {
    if (!printing)
        return;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

bool Samba::connect(SerialPort::Ptr newPort, int baud) {
    port = std::move(newPort);
    identifiedChip = 0;
    versionText.clear();
    if (!port)
        return false;

    usb = port->isUsb();
    if (usb) {
        // A USB port is tried at 921600 first; if open or init fails, the same port is closed and
        // retried at baud as a plain line, with usb cleared so init sends the auto-baud sequence.
        if (port->open(921600) && init()) {
            trace("Connected at 921600 baud\n");
            return true;
        }
        port->close();
    }

    usb = false;
    if (port->open(baud) && init()) {
        trace("Connected at %d baud\n", baud);
        return true;
    }
    port->close();
    port.reset();
    return false;
}

void Samba::disconnect() {
    if (port)
        port->close();
    port.reset();
}

bool Samba::init() {
    // Whatever is queued from before is stale. A freshly opened port holds it already,
    // so it is taken without waiting for more.
    std::uint8_t stale[1024];
    port->timeout(0);
    port->read(stale, sizeof stale);
    port->timeout(shortTimeoutMs);

    if (!usb) {
        trace("Send auto-baud\n");
        // Plain line only: two 0x80 bytes, each followed by reading one reply byte, then '#' with
        // up to three reply bytes read and discarded; no reply is checked.
        port->put(0x80);
        port->get();
        port->put(0x80);
        port->get();
        port->put('#');
        port->read(stale, 3);
    }

    trace("Set binary mode\n");
    port->write(reinterpret_cast<const std::uint8_t*>("N#"), 2);
    port->read(stale, 2);

    std::uint32_t cid = 0;
    // An identifier read that fails makes connect return false. version() below is outside this
    // try, so its SambaError leaves connect as an exception.
    try {
        cid = identifyChip();
    } catch (const SambaError&) {
        return false;
    }

    const std::string text = version();
    // Stored before the refusal check, so a refused chip's identifier and version are still
    // returned by connectedChipId and connectedVersion.
    identifiedChip = cid;
    versionText = text;
    const auto tag = text.find("[Arduino:");
    if (tag != std::string::npos) {
        // Starts after the nine characters of "[Arduino:" and reads up to ']' or the end of the
        // text; "[Arduino:XZ]" sets the chip-erase and checksum flags but not write-buffer.
        for (std::size_t i = tag + 9; i < text.size() && text[i] != ']'; ++i) {
            switch (text[i]) {
            case 'X':
                chipEraseAnnounced = true;
                break;
            case 'Y':
                writeBufferAnnounced = true;
                break;
            case 'Z':
                checksumBufferAnnounced = true;
                break;
            default:
                break;
            }
        }
    }

    port->timeout(standingTimeoutMs);
    trace("chipId=%#08x\n", cid);

    if (const char* reason = refusal(cid)) {
        trace("%s", reason);
        return false;
    }
    return true;
}

// Every command passes through here. It throws when no port is held or the write is short, so the
// callers that use port afterwards have one.
void Samba::sendCommand(const std::string& command) {
    if (!port)
        throw SambaError();
    const int length = static_cast<int>(command.size());
    if (port->write(reinterpret_cast<const std::uint8_t*>(command.data()), length) != length)
        throw SambaError();
}

void Samba::flushIfUsb() {
    if (usb)
        port->flush();
}

void Samba::writeByte(std::uint32_t addr, std::uint8_t value) {
    trace("%s(addr=%#x,value=%#x)\n", "writeByte", addr, value);
    sendCommand(format("O%08X,%02X#", addr, value));
    flushIfUsb();
}

std::uint8_t Samba::readByte(std::uint32_t addr) {
    sendCommand(format("o%08X,4#", addr));
    std::uint8_t value = 0;
    if (port->read(&value, 1) != 1)
        throw SambaError();
    trace("%s(addr=%#x)=%#x\n", "readByte", addr, value);
    return value;
}

void Samba::writeWord(std::uint32_t addr, std::uint32_t value) {
    trace("%s(addr=%#x,value=%#x)\n", "writeWord", addr, value);
    sendCommand(format("W%08X,%08X#", addr, value));
    flushIfUsb();
}

std::uint32_t Samba::readWord(std::uint32_t addr) {
    sendCommand(format("w%08X,4#", addr));
    std::uint8_t bytes[4];
    if (port->read(bytes, 4) != 4)
        throw SambaError();
    // Little-endian: bytes 78 56 34 12 give 0x12345678. The top byte is widened first because
    // shifting an int-promoted byte of 0x80 or more by 24 would overflow int.
    const std::uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                (static_cast<std::uint32_t>(bytes[3]) << 24);
    trace("%s(addr=%#x)=%#x\n", "readWord", addr, value);
    return value;
}

void Samba::write(std::uint32_t addr, const std::uint8_t* buffer, int size) {
    // Nothing to move: an empty XMODEM transfer would only wait for an EOT exchange.
    if (size <= 0)
        return;
    trace("%s(addr=%#x,size=%#x)\n", "write", addr, size);
    sendCommand(format("S%08X,%08X#", addr, size));
    if (usb) {
        // flush is called between the command and the raw bytes; on a plain line, XMODEM carries
        // the block instead.
        port->flush();
        writeBinary(buffer, size);
    } else {
        writeXmodem(buffer, size);
    }
}

void Samba::read(std::uint32_t addr, std::uint8_t* buffer, int size) {
    if (size <= 0)
        return;
    // Some monitors mishandle USB reads of a power-of-two length above 32 bytes, so the
    // first byte is fetched on its own.
    if (usb && size > 32 && isPowerOfTwo(size)) {
        // Example: 64 bytes at 0x20000000 become one readByte there and a 63-byte R command at
        // 0x20000001.
        buffer[0] = readByte(addr);
        ++addr;
        ++buffer;
        --size;
    }
    trace("%s(addr=%#x,size=%#x)\n", "read", addr, size);
    sendCommand(format("R%08X,%08X#", addr, size));
    if (usb)
        readBinary(buffer, size);
    else
        readXmodem(buffer, size);
}

void Samba::readBinary(std::uint8_t* buffer, int size) {
    if (port->read(buffer, size) != size)
        throw SambaError();
}

void Samba::writeBinary(const std::uint8_t* buffer, int size) {
    while (size > 0) {
        // The port may take only part of the buffer; the loop advances by what was written and
        // throws when a write returns zero or less.
        const int written = port->write(buffer, size);
        if (written <= 0)
            throw SambaError();
        buffer += written;
        size -= written;
    }
}

void Samba::readXmodem(std::uint8_t* buffer, int size) {
    Xmodem::receive(*port, buffer, size);
}

void Samba::writeXmodem(const std::uint8_t* buffer, int size) {
    Xmodem::send(*port, buffer, size);
}

void Samba::go(std::uint32_t addr) {
    trace("%s(addr=%#x)\n", "go", addr);
    sendCommand(format("G%08X#", addr));
    flushIfUsb();
}

std::string Samba::version() {
    if (!port)
        throw SambaError();
    port->write(reinterpret_cast<const std::uint8_t*>("V#"), 2);
    port->timeout(shortTimeoutMs);
    // The reply is the text and a line end ("\n\r"); the read stops there instead of
    // waiting for the line to go quiet. A reply ended otherwise is read until the
    // time-out, as far as 255 bytes.
    std::string text;
    int count = 0;
    int lineEndBytes = 0;
    bool textEnded = false;
    std::uint8_t byte = 0;
    // Stops at 255 bytes, at the second line-end byte, or when a read times out. For "v1.0\n\r",
    // text is "v1.0" and six bytes are read.
    while (count < 255 && lineEndBytes < 2 && port->read(&byte, 1) == 1) {
        ++count;
        if (!textEnded && byte >= 0x20 && byte <= 0x7E) {
            text += static_cast<char>(byte);
            continue;
        }
        textEnded = true;
        if (byte == '\n' || byte == '\r')
            ++lineEndBytes;
    }
    // Restored before the empty-reply throw, so the port keeps its standing time-out either way.
    port->timeout(standingTimeoutMs);
    if (count == 0)
        throw SambaError();
    trace("%s()=%s\n", "version", text.c_str());
    return text;
}

std::uint32_t Samba::identifyChip() {
    // Three locations are tried in order, each chosen by the word read before it; the last falls
    // back to 0x400E0940 when 0x400E0740 reads zero. A failed read throws, which init turns into a
    // failed connect.
    const std::uint32_t vector = readWord(0);
    if ((vector >> 24) == 0xEA)
        return readWord(0xFFFFF240);

    const std::uint32_t cpuid = readWord(0xE000ED00);
    if (((cpuid >> 4) & 0xFFF) == 0xC60)
        return readWord(0x41002018) & 0xFFFF00FF;

    const std::uint32_t cid = readWord(0x400E0740);
    return cid != 0 ? cid : readWord(0x400E0940);
}

std::uint32_t Samba::chipId() {
    // Asks the monitor again, unlike connectedChipId, which returns what connect stored.
    return identifyChip();
}

bool Samba::chipErase(std::uint32_t startAddr) {
    if (!chipEraseAnnounced)
        return false;
    trace("%s(addr=%#x)\n", "chipErase", startAddr);
    sendCommand(format("X%08X#", startAddr));
    // The erase reply may take up to the long time-out. reply starts zeroed, so a missing reply
    // fails the 'X' check and throws.
    port->timeout(longTimeoutMs);
    std::uint8_t reply[3] = {};
    port->read(reply, 3);
    port->timeout(standingTimeoutMs);
    if (reply[0] != 'X')
        throw SambaError();
    return true;
}

bool Samba::writeBuffer(std::uint32_t srcAddr, std::uint32_t dstAddr, std::uint32_t size) {
    if (!writeBufferAnnounced)
        return false;
    trace("%s(scr_addr=%#x, dst_addr=%#x, size=%#x)\n", "writeBuffer", srcAddr, dstAddr, size);
    std::uint8_t reply[3] = {};

    // Two exchanges: the source address with size 0, answered within the short time-out, then
    // destination and size under the long one. Each reply must begin with 'Y'.
    sendCommand(format("Y%08X,0#", srcAddr));
    port->timeout(shortTimeoutMs);
    port->read(reply, 3);
    port->timeout(standingTimeoutMs);
    if (reply[0] != 'Y')
        throw SambaError();

    // Cleared so that the first reply's 'Y' cannot pass the second check when the second read
    // returns nothing.
    reply[0] = 0;
    sendCommand(format("Y%08X,%08X#", dstAddr, size));
    port->timeout(longTimeoutMs);
    port->read(reply, 3);
    port->timeout(standingTimeoutMs);
    if (reply[0] != 'Y')
        throw SambaError();
    return true;
}

std::uint16_t Samba::checksumBuffer(std::uint32_t startAddr, std::uint32_t size) {
    if (!checksumBufferAnnounced)
        throw SambaError();
    trace("%s(start_addr=%#x, size=%#x) = ", "checksumBuffer", startAddr, size);
    sendCommand(format("Z%08X,%08X#", startAddr, size));
    port->timeout(longTimeoutMs);
    // Twelve bytes are read: 'Z', then eight hex digits copied into a terminated string and
    // parsed. Only the low 16 bits are returned, so 0x0001ABCD gives 0xABCD.
    std::uint8_t reply[13] = {};
    port->read(reply, 12);
    port->timeout(standingTimeoutMs);
    if (reply[0] != 'Z')
        throw SambaError();
    char digits[9] = {};
    std::memcpy(digits, reply + 1, 8);
    unsigned int value = 0;
    if (std::sscanf(digits, "%x", &value) != 1)
        throw SambaError();
    trace("%x\n", value & 0xFFFF);
    return static_cast<std::uint16_t>(value);
}

bool Samba::reset() {
    print("CPU reset.\n");
    // The identifier read at connect: the chip has not changed since. There is no wait
    // after the write: it is handed over whole before this returns, and the chip needs
    // nothing more from this side to restart.
    const std::uint32_t cid = identifiedChip != 0 ? identifiedChip : identifyChip();
    // The first four identifiers are among those refusal's default branch accepts; 0x285E0A60
    // passes its eproc 3 range.
    switch (cid) {
    case 0x10010000:
    case 0x10010005:
    case 0x1001000A:
    case 0x1001001C:
        // System reset request through the core's application interrupt and reset
        // control register.
        writeWord(0xE000ED0C, 0x05FA0004);
        return true;
    case 0x285E0A60:
        // Reset controller: key, processor, peripheral and external reset.
        writeWord(0x400E1A00, 0xA500000D);
        return true;
    default:
        print("Reset not supported for this CPU.\n");
        return false;
    }
}
