#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// What the game-controller report (report ID 1) carries.
struct ControllerState {
    std::uint16_t axes[8] = {}; // X, Y, Z, pitch, roll, yaw, left knob, right knob; 10 bits
    std::uint8_t hat = 8;       // 0-15
    std::uint64_t buttons = 0;  // bit n: button n + 1
};

// The 20-byte report, or the 17-byte one without the knobs.
std::vector<std::uint8_t> controllerReport(const ControllerState& state, bool withKnobs);

// A state that moves slowly with time, the same at the same time: each axis and knob a
// sine of its own period of a few seconds, the buttons counting in binary four times a
// second, the hat turning once round its eight directions and the centre.
ControllerState movingControllerState(std::uint64_t milliseconds);
// The stick let go: axes and knobs centred, no button, the hat centred.
ControllerState restingControllerState();

} // namespace sim
