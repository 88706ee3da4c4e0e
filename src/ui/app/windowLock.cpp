/*
 * Opens the joystick lock as the window's holder and retries it every 100 ms for up to eight
 * seconds, but only while a holder other than a window has it. A lock held by another window ends
 * the wait at once. The lock object is returned in whatever state it ended in, and a lock still
 * busy or failed is only reported on standard error.
 */
#include "ui/app/windowLock.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
// Longer than a command's settings exchange, short enough not to be a hang at start.
constexpr auto commandWait = std::chrono::seconds(8);
constexpr auto retryPeriod = std::chrono::milliseconds(100);
} // namespace

std::unique_ptr<platform::fileLock> takeJoystickForWindow() {
    auto lock = std::make_unique<platform::fileLock>(platform::locks::joystick(),
                                                     platform::locks::windowHolder);
    const auto until = std::chrono::steady_clock::now() + commandWait;
    // A second window holding the lock will not let go, so waiting the full eight seconds for it
    // would only delay the start.
    while (lock->status() == platform::fileLock::state::busy &&
           lock->holder() != platform::locks::windowHolder &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(retryPeriod);
        lock->tryAgain();
    }
    // The lock is still returned when busy, so the caller keeps an object whose status shows the
    // window runs without it.
    if (lock->status() == platform::fileLock::state::busy) {
        const std::string who = lock->holder();
        // An empty holder name gets a generic wording.
        std::fprintf(stderr, "marlovan-settings: %s has the joystick; going on without the lock\n",
                     who.empty() ? "another program" : who.c_str());
    } else if (lock->status() == platform::fileLock::state::failed) {
        std::fprintf(stderr, "marlovan-settings: %s; going on without the lock\n",
                     lock->error().c_str());
    }
    return lock;
}
