#pragma once

#include <cstdint>
#include <vector>

// The joystick's end of the settings serial link for a harness, on a clock of its own:
// the link's reads and writes and the steady clock are wrapped at link time
// (-Wl,--wrap, see virtualSerialLine.cpp). While a line is started, the program's
// reads take the bytes that have arrived by the virtual time, and every read that
// finds nothing lets `pollMicroseconds` pass; the pieces arrive `gap` after the one
// before (the first after the start). Outside start/stop everything goes to the real
// functions.
namespace virtualSerialLine {

inline constexpr std::int64_t pollMicroseconds = 100;

struct piece {
    std::int64_t gapMicroseconds = 0;
    std::vector<std::uint8_t> bytes;
};

void start(std::vector<piece> pieces);
void stop();
// The packets the program wrote while the line was started.
const std::vector<std::uint8_t>& written();

} // namespace virtualSerialLine
