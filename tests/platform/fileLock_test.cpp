#include "platform/fileLock.h"
#include "platform/runtimeFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR and TMPDIR at a fresh folder for one test.
class runtimeFolders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lock-test-XXXXXX";
        root = ::mkdtemp(pattern);
        keep("XDG_RUNTIME_DIR");
        keep("TMPDIR");
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        ::setenv("TMPDIR", root.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : kept)
            value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
        fs::remove_all(root);
    }
    void keep(const char* name) {
        const char* value = std::getenv(name);
        kept.emplace_back(name, value ? value : "");
    }

    std::string root;
    std::vector<std::pair<std::string, std::string>> kept;
};

// A child process that takes the lock, says so through a pipe and then waits to be
// ended.
pid_t holdInChild(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        platform::fileLock held(path, "the settings window");
        const char state = held.held() ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    char state = 0;
    (void)!::read(ready[0], &state, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return state == 'y' ? child : -1;
}

TEST_F(runtimeFolders, theLockIsTakenOnceAndFreedWhenItsHolderEnds) {
    const std::string path = platform::locks::joystick();
    EXPECT_EQ(path, root + "/marlovan/joystick.lock");
    struct stat folder {};
    ASSERT_EQ(::stat((root + "/marlovan").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    const pid_t holder = holdInChild(path);
    ASSERT_GT(holder, 0);
    platform::fileLock mine(path, "marlovan-cli watch");
    EXPECT_EQ(mine.status(), platform::fileLock::state::busy);
    EXPECT_EQ(mine.holder(), "the settings window");
    EXPECT_EQ(mine.tryAgain(), platform::fileLock::state::busy);

    // Killed, not closed: the kernel lets go.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(mine.tryAgain(), platform::fileLock::state::taken);
    EXPECT_EQ(mine.holder(), "marlovan-cli watch");
    // Within one process a second taker is refused too: each open is its own.
    platform::fileLock again(path, "marlovan-cli send");
    EXPECT_EQ(again.status(), platform::fileLock::state::busy);
}

TEST_F(runtimeFolders, aFolderThatIsNotTheUsersOwnIsNotUsed) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string fallback = root + "/marlovan-" + std::to_string(::getuid());
    // A link planted where the folder would be, or a folder others may write.
    fs::create_directory(root + "/elsewhere");
    fs::create_directory_symlink(root + "/elsewhere", fallback);
    EXPECT_EQ(platform::runtimeFolder(), "");
    EXPECT_EQ(platform::locks::joystick(), "");
    platform::fileLock lock(platform::locks::joystick(), "x");
    EXPECT_EQ(lock.status(), platform::fileLock::state::failed);
    EXPECT_NE(lock.error(), "");

    fs::remove(fallback);
    ::mkdir(fallback.c_str(), 0777);
    ::chmod(fallback.c_str(), 0777);
    EXPECT_EQ(platform::runtimeFolder(), "");
    ::chmod(fallback.c_str(), 0700);
    EXPECT_EQ(platform::runtimeFolder(), fallback);
}

} // namespace
