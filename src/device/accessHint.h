#pragma once

#include <string>

namespace sendReceive {

// When the last probe found the joystick's HID interface or serial port (or the boot
// monitor's port) but was not allowed to open it: what happened and how to grant
// access (the udev rules, group membership). Empty otherwise.
std::string accessHint();

// The same for a serial port (the joystick's or the boot monitor's) whose open was
// refused.
std::string serialPortAccessHint(const std::string& portPath);

// The kernel's name of the device the last probe was refused ("hidraw3", "ttyACM0"),
// or empty when nothing was refused.
std::string refusedDeviceName();

// The rules file this build installs, and the first place it is found on this
// machine (also the usual udev folders), or empty when it is not installed.
const char* rulesFileName();
std::string installedRulesFile();

} // namespace sendReceive
