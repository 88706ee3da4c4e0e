#pragma once

#include <functional>

// Who holds the joystick's links right now.
//
// - The window's thread owns both links (the serial port `serial`, the HID handle and
//   its buffers) and the link state (activeState, currentConnection) whenever nothing
//   below runs. Sends, serial receives, diagnostic requests, device searches and probes
//   run there, one at a time, each to its end.
// - A settings receive over HID runs in timer ticks and owns the HID reports from its
//   request to its last tick: no other exchange, probe, poll or update starts meanwhile.
// - A firmware update owns every port and the serial link state from the moment its
//   worker starts until the window's thread has seen it finish. The worker touches
//   nothing else; the window's thread does not touch the links, does not probe and does
//   not recompose its title meanwhile, and probes the links itself once it is over.
// - Live polls (output display, graph dialogs) read the HID reports only while neither
//   runs. Device notices that arrive while either runs wait for its end.
//
// The flags are set on the window's thread only; they may be read from any thread.
namespace linkOwnership {

// Set before the update's worker starts; cleared after the window's thread has seen
// it end.
void setFirmwareUpdate(bool running);
bool firmwareUpdate();

// A settings receive spread over timer ticks (HID) is in progress.
void setSettingsExchange(bool running);
bool settingsExchange();

// Either of the two: nothing else may use the links now.
bool busy();

// Called on the window's thread after either flag changed, so controls that start
// exchanges can follow. Returns an id for removeListener.
int addListener(std::function<void()> listener);
void removeListener(int id);

} // namespace linkOwnership
