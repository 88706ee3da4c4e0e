#pragma once

// Whether the window system Qt is about to load has a display to talk to: `-platform
// NAME` on the command line, else QT_QPA_PLATFORM, else whatever the session offers
// (DISPLAY or WAYLAND_DISPLAY). Platforms without a display server (offscreen, vnc,
// framebuffers) always count as available.
bool displayAvailable(int argc, char** argv);
