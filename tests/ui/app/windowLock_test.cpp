#include "platform/fileLock.h"
#include "ui/app/windowLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A runtime folder of the test's own.
class windowLock : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            previous = old;
        ::setenv("XDG_RUNTIME_DIR", runtime.path().toStdString().c_str(), 1);
    }
    void TearDown() override {
        previous.empty() ? ::unsetenv("XDG_RUNTIME_DIR")
                         : ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    }
    QTemporaryDir runtime;
    std::string previous;
};

// Another process holding the joystick lock as `holder` for `seconds`.
pid_t holdElsewhere(const std::string& holder, unsigned seconds) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        platform::fileLock held(platform::locks::joystick(), holder);
        (void)!::write(ready[1], held.held() ? "y" : "n", 1);
        ::sleep(seconds);
        ::_exit(0);
    }
    char state = 0;
    (void)!::read(ready[0], &state, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return state == 'y' ? child : -1;
}

TEST_F(windowLock, theWindowHoldsTheJoystickAndWaitsOnlyForACommand) {
    {
        const auto lock = takeJoystickForWindow();
        EXPECT_TRUE(lock->held());
        platform::fileLock other(platform::locks::joystick(), "marlovan-cli send");
        EXPECT_EQ(other.holder(), platform::locks::windowHolder);
    }
    // A command in the middle of a send is waited for.
    pid_t command = holdElsewhere("marlovan-cli send", 1);
    ASSERT_GT(command, 0);
    EXPECT_TRUE(takeJoystickForWindow()->held());
    ::waitpid(command, nullptr, 0);

    // Another window is not: this one goes on at once without the lock.
    pid_t window = holdElsewhere(platform::locks::windowHolder, 30);
    ASSERT_GT(window, 0);
    const auto start = std::chrono::steady_clock::now();
    const auto lock = takeJoystickForWindow();
    EXPECT_EQ(lock->status(), platform::fileLock::state::busy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ::kill(window, SIGKILL);
    ::waitpid(window, nullptr, 0);
}

} // namespace
