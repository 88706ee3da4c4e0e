#pragma once

#include <QString>
#include <string>

// The main window's title from the current settings file and the connection state:
// "Marlovan Settings [name.jxc] - Connected (ttyACM0)". Unsaved changes put a '*'
// after the file name ("[name.jxc*]", or "Marlovan Settings*" without a file). Without
// a link, a device that was found but may not be opened gives "- No Access (hidraw3)";
// a link to the simulated joystick gives "- Connected (simulated)".
QString composeWindowTitle(const std::string& currentFile, int activeState, int currentConnection,
                           const std::string& serialPortName, bool changed = false,
                           const std::string& refusedDevice = {}, bool simulated = false);
// The same from the program's own state (which compares the settings blocks).
QString composeWindowTitle();
