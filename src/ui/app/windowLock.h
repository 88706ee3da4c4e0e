#pragma once

#include "platform/fileLock.h"

#include <memory>

// The joystick lock, held by the window for as long as it is open, so that the CLI and
// the game-profile watch leave the joystick to it. A command in the middle of an
// exchange is waited for a little; when the lock stays taken (another window), the
// window goes on without it, as it did before there was one, and says so on standard
// error.
std::unique_ptr<platform::fileLock> takeJoystickForWindow();
