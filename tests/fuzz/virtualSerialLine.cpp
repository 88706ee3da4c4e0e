/*
 * Feeds the code under test a scripted serial line in virtual time. start() turns each piece's gap
 * into an absolute arrival time. While the line is active, the linker-wrapped readData,
 * writeFromParser and steady_clock::now read from, record into and tell time by one shared
 * lineState; otherwise they fall through to the real functions. Call start() before the receive
 * and stop() after; written() then holds every packet the wrapped writes produced.
 */
#include "virtualSerialLine.h"

#include "device/serialConnection.h"
#include "settings/settingsParser.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

struct lineState {
    bool active = false;
    std::int64_t now = 0; // microseconds of virtual time
    std::vector<virtualSerialLine::piece> pieces;
    std::vector<std::int64_t> arrivals;
    std::size_t piece = 0;  // the next piece to be read from
    std::size_t offset = 0; // bytes of it taken
    std::vector<std::uint8_t> written;
};

lineState& line() {
    static lineState state;
    return state;
}

} // namespace

namespace virtualSerialLine {

void start(std::vector<piece> pieces) {
    lineState& s = line();
    // Wipes the written bytes and the read cursor of any earlier run.
    s = lineState{};
    // Far from zero, so time points taken before the start never look later.
    s.now = std::int64_t{1} << 40;
    std::int64_t at = s.now;
    for (const auto& p : pieces) {
        at += p.gapMicroseconds;
        s.arrivals.push_back(at);
    }
    s.pieces = std::move(pieces);
    s.active = true;
}

void stop() {
    line().active = false;
}

const std::vector<std::uint8_t>& written() {
    return line().written;
}

} // namespace virtualSerialLine

// The real functions and their stand-ins, by the linker's names of the wrapped symbols.
int realReadData(serialConnection* self, unsigned char* buffer,
                 unsigned int length) __asm__("__real__ZN16serialConnection8readDataEPhj");
bool realWriteFromParser(serialConnection* self) __asm__(
    "__real__ZN16serialConnection15writeFromParserEv");
std::chrono::steady_clock::time_point
realNow() __asm__("__real__ZNSt6chrono3_V212steady_clock3nowEv");
int wrapReadData(serialConnection* self, unsigned char* buffer,
                 unsigned int length) __asm__("__wrap__ZN16serialConnection8readDataEPhj");
bool wrapWriteFromParser(serialConnection* self) __asm__(
    "__wrap__ZN16serialConnection15writeFromParserEv");
std::chrono::steady_clock::time_point
wrapNow() __asm__("__wrap__ZNSt6chrono3_V212steady_clock3nowEv");

int wrapReadData(serialConnection* self, unsigned char* buffer, unsigned int length) {
    lineState& s = line();
    if (!s.active)
        return realReadData(self, buffer, length);
    if (!self->isConnected())
        return 0;
    unsigned int count = 0;
    // A piece is readable once virtual time reaches its arrival, and one call may drain several
    // pieces. With gaps 0 and 500, arrivals are 2^40 and 2^40+500, so at the start only the first
    // piece is readable.
    while (count < length && s.piece < s.pieces.size() && s.arrivals[s.piece] <= s.now) {
        const auto& bytes = s.pieces[s.piece].bytes;
        const std::size_t n = std::min<std::size_t>(length - count, bytes.size() - s.offset);
        if (n > 0) // an empty piece has no data to copy from
            std::memcpy(buffer + count, bytes.data() + s.offset, n);
        count += static_cast<unsigned int>(n);
        s.offset += n;
        // An empty piece also ends here at once, since its offset and size are both zero.
        if (s.offset == bytes.size()) {
            ++s.piece;
            s.offset = 0;
        }
    }
    // Virtual time moves only here, by one poll interval per read that finds nothing, so a pause
    // lasts as many empty polls as it needs.
    if (count == 0) {
        s.now += virtualSerialLine::pollMicroseconds;
        return -1;
    }
    return static_cast<int>(count);
}

bool wrapWriteFromParser(serialConnection* self) {
    lineState& s = line();
    if (!s.active)
        return realWriteFromParser(self);
    if (!self->isConnected())
        return false;
    // Records the whole parser packet instead of sending it.
    s.written.insert(s.written.end(), settingsParser::data,
                     settingsParser::data + settingsParser::packetSize);
    return true;
}

std::chrono::steady_clock::time_point wrapNow() {
    const lineState& s = line();
    if (!s.active)
        return realNow();
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(s.now));
}
