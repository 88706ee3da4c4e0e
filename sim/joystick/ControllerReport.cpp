/*
 * Packs a ControllerState into the bytes of the game-controller input report, and builds the
 * time-driven and centred states that the simulated stick reports.
 */
#include "sim/joystick/ControllerReport.h"

#include <cmath>

namespace sim {

namespace {

// Ten bits of `value` at bit `bit` of the packed area, which starts at byte 1.
void putTenBits(std::vector<std::uint8_t>& report, int bit, std::uint16_t value) {
    // Bits are only ORed in, so the report must start zeroed. Bit n lands in byte 1 + n / 8 at
    // position n % 8; for example, bit 20 goes to byte 3, bit 4.
    unsigned v = value & 0x3FFu;
    for (int i = 0; i < 10; ++i) {
        int at = bit + i;
        if (v >> i & 1u)
            report[1 + at / 8] |= static_cast<std::uint8_t>(1u << (at % 8));
    }
}

} // namespace

std::vector<std::uint8_t> controllerReport(const ControllerState& state, bool withKnobs) {
    std::vector<std::uint8_t> report(withKnobs ? 20 : 17, 0);
    report[0] = 1;
    for (int axis = 0; axis < 6; ++axis)
        putTenBits(report, axis * 10, state.axes[axis]);
    // The axes fill bits 0-59, which ends at the low nibble of byte 8, and the hat takes the high
    // nibble. The knobs fill bits 64-83, so the buttons take bytes 12-19 with knobs and bytes 9-16
    // without.
    report[8] |= static_cast<std::uint8_t>((state.hat & 0x0F) << 4);
    int buttonsAt = 9;
    if (withKnobs) {
        putTenBits(report, 64, state.axes[6]);
        putTenBits(report, 74, state.axes[7]);
        buttonsAt = 12;
    }
    for (int i = 0; i < 8; ++i)
        report[buttonsAt + i] = static_cast<std::uint8_t>(state.buttons >> (8 * i));
    return report;
}

ControllerState movingControllerState(std::uint64_t ms) {
    constexpr double pi = 3.14159265358979323846;
    ControllerState s;
    for (int axis = 0; axis < 8; ++axis) {
        // Periods 3 s to 6.5 s, none a multiple of another over a minute or so.
        const std::uint64_t period = 3000 + 500 * static_cast<std::uint64_t>(axis);
        // For axis 0 the period is 3000 ms. At 750 ms the phase is 0.25 and the sine is 1, giving
        // 1022, so values run from 0 to 1022.
        const double phase = static_cast<double>(ms % period) / static_cast<double>(period);
        s.axes[axis] =
            static_cast<std::uint16_t>(std::lround(511 + 511 * std::sin(2 * pi * phase)));
    }
    s.hat = static_cast<std::uint8_t>((ms / 500) % 9);
    s.buttons = ms / 250;
    return s;
}

ControllerState restingControllerState() {
    ControllerState s;
    for (auto& axis : s.axes)
        axis = 511;
    return s;
}

} // namespace sim
