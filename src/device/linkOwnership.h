#pragma once

// Who holds the joystick's links right now. A firmware update runs on a worker
// thread and owns every port until it ends; a HID settings receive runs in timer
// ticks and owns the HID reports in between. Live polls and device searches of the
// window's thread ask here first and stay away while either runs.
namespace linkOwnership {

// Set by the window's thread before the update's worker starts and cleared after it
// has ended; readable from any thread.
void setFirmwareUpdate(bool running);
bool firmwareUpdate();

// A settings receive spread over timer ticks (HID) is in progress.
void setSettingsExchange(bool running);
bool settingsExchange();

// Either of the two: a live poll must not read the links now.
bool busy();

} // namespace linkOwnership
