/*
 * Backs the helpers that touch the system: a private temporary folder set as both XDG homes, and
 * the resident memory read from /proc/self/status.
 */
#include "timing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

std::string privateFolders() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "marlovan-benchmark-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the string's own buffer is passed; on failure the
    // environment stays unchanged and an empty string comes back.
    if (!::mkdtemp(pattern.data()))
        return {};
    ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    return pattern;
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            long kib = 0;
            fields >> kib;
            return kib;
        }
    }
    return 0;
}

} // namespace bench
