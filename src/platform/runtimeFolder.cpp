#include "platform/runtimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Made with mode 0700, or an existing real folder owned by the user and not writable by
// others (a link or someone else's folder under /tmp could be a trap).
bool privateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0022) == 0;
}

} // namespace

std::string runtimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        const std::string folder = std::string(runtime) + "/marlovan";
        if (privateFolder(folder))
            return folder;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
    const std::string folder = base + "/marlovan-" + std::to_string(::getuid());
    if (privateFolder(folder))
        return folder;
    return {};
}

} // namespace platform
