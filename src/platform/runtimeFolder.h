#pragma once

#include <string>

namespace platform {

// A folder of the user's own for files that live as long as the session: locks, the
// simulated joystick's memory. "$XDG_RUNTIME_DIR/marlovan", or without a usable runtime
// folder "$TMPDIR/marlovan-UID" ("/tmp/marlovan-UID"). It is made with mode 0700; an
// existing one is used only when it is a real folder of the user's that nobody else
// may write. Empty when there is none.
std::string runtimeFolder();

} // namespace platform
