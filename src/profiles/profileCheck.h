#pragma once

#include <string>

namespace gameProfiles {

// Why the settings file at `path` cannot be a game's profile ("No such file or
// directory", "does not look like a settings file: ..."), without a closing full
// stop; empty when it can. The file is opened as `send`
// opens it, into the settings model.
std::string profileProblem(const std::string& path);

} // namespace gameProfiles
