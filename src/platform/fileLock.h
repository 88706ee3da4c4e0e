#pragma once

#include <string>

namespace platform {

// An advisory lock on a file (flock), so that two of the user's programs never talk to
// the joystick at once. The kernel releases it when the holder ends, however it ends.
// The holder writes who it is into the file, so that another program finding the lock
// taken can say who has it.
class fileLock {
public:
    enum class state { taken, busy, failed };

    // Tries once, never waiting. `holder`: "the settings window", "marlovan-cli send".
    fileLock(const std::string& path, const std::string& holder);
    ~fileLock();
    fileLock(const fileLock&) = delete;
    fileLock& operator=(const fileLock&) = delete;

    // Tries again while busy; the state afterwards.
    state tryAgain();
    state status() const { return current; }
    bool held() const { return current == state::taken; }
    // Who has it, as written by the holder; empty when unknown.
    std::string holder() const;
    // "PATH: reason" when the lock file could not be used.
    const std::string& error() const { return why; }

private:
    std::string path;
    std::string me;
    int fd = -1;
    state current = state::failed;
    std::string why;
};

// The lock files, in the runtime folder (empty when there is none).
namespace locks {
// Taken by every program while it talks to the joystick.
std::string joystick();
// Taken by `marlovan-cli watch` for as long as it runs: one watch at a time.
std::string watch();
// What the window writes into the joystick lock, which it holds while it is open.
inline constexpr const char* windowHolder = "the settings window";
} // namespace locks

} // namespace platform
