#pragma once

namespace sim {
class Joystick;
}

// Ties the program's links to the simulated joystick of --simulate: its HID interface,
// its serial port and, once it restarts into it, its boot monitor. A real joystick
// plugged in is then never searched, sent to or flashed.
void pinLinksToSimulation(sim::Joystick& joystick);

// The links are pinned to the simulated joystick: the title says "Connected
// (simulated)" rather than naming a pseudo-terminal.
extern bool linksSimulated;
