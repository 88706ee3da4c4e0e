/*
 * Opens the lock file once in the constructor and keeps the descriptor until destruction, so a
 * flock taken on it lasts as long as the object. The state starts as failed, turns busy once the
 * file is open, and tryAgain turns busy into taken, or into failed on an unexpected error. Taken
 * and failed are final.
 */
#include "platform/fileLock.h"

#include "platform/runtimeFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

fileLock::fileLock(const std::string& lockPath, const std::string& holderName)
    : path(lockPath), me(holderName) {
    if (path.empty()) {
        why = "no folder of the user's own for the lock file";
        return;
    }
    // Never through a link: the folder is the user's own, but be strict anyway.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return;
    }
    // Set busy first because tryAgain does nothing outside busy; this makes the constructor's call
    // the first attempt.
    current = state::busy;
    tryAgain();
}

fileLock::~fileLock() {
    if (fd >= 0)
        ::close(fd); // releases the lock
}

fileLock::state fileLock::tryAgain() {
    // Taken and failed are final, so later calls return at once without touching the descriptor.
    if (current != state::busy)
        return current;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        current = state::taken;
        const std::string line = me + "\n";
        // Truncating first stops a shorter name from keeping the tail of a longer one written
        // earlier.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.data(), line.size(), 0) < 0) {
            // Only the name of the holder is lost; the lock itself is held.
        }
    } else if (errno != EWOULDBLOCK) {
        // EWOULDBLOCK leaves the state busy, since another process holds the lock and tryAgain may
        // succeed later.
        why = path + ": " + std::strerror(errno);
        current = state::failed;
    }
    return current;
}

std::string fileLock::holder() const {
    if (fd < 0)
        return {};
    char text[256];
    const ssize_t got = ::pread(fd, text, sizeof text, 0);
    if (got <= 0)
        return {};
    std::string name(text, static_cast<std::size_t>(got));
    // Without a newline, find gives npos and min keeps all the text read, which is at most 256
    // bytes.
    name.resize(std::min(name.size(), name.find('\n')));
    return name;
}

namespace locks {

namespace {
std::string inRuntimeFolder(const char* name) {
    const std::string folder = runtimeFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}
} // namespace

std::string joystick() {
    return inRuntimeFolder("joystick.lock");
}

std::string watch() {
    return inRuntimeFolder("watch.lock");
}

} // namespace locks

} // namespace platform
