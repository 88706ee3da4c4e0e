#include "cli/joystickLock.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace cli {

namespace {
// Another command ends: an exchange within seconds, a firmware update within a minute
// or two. The limit only keeps a script from waiting for ever.
constexpr auto commandWait = std::chrono::seconds(180);
constexpr auto retryPeriod = std::chrono::milliseconds(100);
} // namespace

std::string commandHolder(const std::string& command) {
    return "marlovan-cli " + command;
}

std::string heldBy(const platform::fileLock& lock) {
    const std::string who = lock.holder();
    return (who.empty() ? std::string("another program") : who) + " has the joystick";
}

std::unique_ptr<platform::fileLock> takeJoystick(const context& ctx, const std::string& command) {
    if (ctx.simulate)
        return std::make_unique<platform::fileLock>(std::string(), commandHolder(command));
    auto lock =
        std::make_unique<platform::fileLock>(platform::locks::joystick(), commandHolder(command));
    const auto until = std::chrono::steady_clock::now() + commandWait;
    bool told = false;
    while (lock->status() == platform::fileLock::state::busy) {
        if (lock->holder() == platform::locks::windowHolder ||
            std::chrono::steady_clock::now() >= until) {
            std::cerr << "marlovan-cli: " << heldBy(*lock) << "\n" << std::flush;
            return nullptr;
        }
        if (!told) {
            std::cerr << "waiting: " << heldBy(*lock) << "\n" << std::flush;
            told = true;
        }
        std::this_thread::sleep_for(retryPeriod);
        lock->tryAgain();
    }
    if (lock->status() == platform::fileLock::state::failed) {
        // Without a lock file the command still runs, as it did before there was one.
        std::cerr << "marlovan-cli: " << lock->error() << " (going on without the lock)\n"
                  << std::flush;
    }
    return lock;
}

} // namespace cli
