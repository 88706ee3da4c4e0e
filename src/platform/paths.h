#pragma once

#include <string>

namespace platform {

// The last part of a path: what follows its last '/' or '\' (paths written on Windows
// arrive in settings and configuration files too).
inline std::string fileName(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace platform
