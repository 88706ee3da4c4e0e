#pragma once

#include "cli/commands.h"
#include "platform/fileLock.h"

#include <memory>
#include <string>

namespace cli {

// What a command holding the joystick lock calls itself, and what the waiting say of
// the holder.
std::string commandHolder(const std::string& command); // "marlovan-cli send"

// "the settings window has the joystick", or of an unknown holder "another program has
// the joystick".
std::string heldBy(const platform::fileLock& lock);

// Takes the joystick lock for one command's run. Another command is waited for; the
// window, which holds the joystick for as long as it is open, is not. Null,
// with the reason printed, when the joystick stays taken. The simulated joystick is
// the command's own, so under --simulate the lock returned holds nothing.
std::unique_ptr<platform::fileLock> takeJoystick(const context& ctx, const std::string& command);

} // namespace cli
