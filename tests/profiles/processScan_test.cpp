/*
 * Checks the process scanner against real child processes: a scanner built for a user id lists
 * that user's processes from a proc folder, each with the names it is known by. The tests start
 * copies of sleep under chosen names, scan, and look entries up by pid. One test forks a launcher
 * that execs a new program only after it was first scanned, and repeats scans until the new name
 * shows. Another user's id and a missing proc folder each yield no entries for this user.
 */
#include "profiles/processScan.h"

#include "runningProgram.h"
#include "testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace gameProfiles;

// Linear search by pid; null when the pid is absent, which is how the tests check that a process
// is not listed.
const process* find(const std::vector<process>& list, pid_t pid) {
    auto it =
        std::find_if(list.begin(), list.end(), [pid](const process& p) { return p.pid == pid; });
    return it == list.end() ? nullptr : &*it;
}

// baseName keeps what follows the last slash or backslash, so Wine's Windows paths and Unix paths
// both reduce to a file name; a trailing separator leaves an empty name.
TEST(processScan, baseNamesSplitAtBothKindsOfSeparator) {
    EXPECT_EQ(baseName("Z:\\games\\DCS.exe"), "DCS.exe");
    EXPECT_EQ(baseName("/usr/games/dcs"), "dcs");
    EXPECT_EQ(baseName("C:/mixed\\path/x.exe"), "x.exe");
    EXPECT_EQ(baseName("plain"), "plain");
    EXPECT_EQ(baseName("ends/"), "");
}

TEST(processScan, aProgramIsKnownByCommandExecutableAndFirstWord) {
    testSupport::tempDir dir;
    processScanner scanner(::getuid());
    // One scan runs before the programs start, so the next scan must pick up processes that are
    // new since the previous one.
    scanner.scan();

    testSupport::runningProgram plain(dir.file("Scanned.exe"));
    // Under Wine the executable is the loader and the first word a Windows path.
    testSupport::runningProgram wine(dir.file("wine-preloader"), "Z:\\games\\Falcon BMS.exe");

    const auto& running = scanner.scan();
    const process* a = find(running, plain.pid());
    ASSERT_NE(a, nullptr);
    // Here the executable and the first word name the same file, so only one name is listed, not
    // two equal ones.
    EXPECT_EQ(a->names, std::vector<std::string>{"Scanned.exe"});
    const process* b = find(running, wine.pid());
    ASSERT_NE(b, nullptr);
    // The executable's base name comes first, then the first word reduced by baseName.
    EXPECT_EQ(b->names, (std::vector<std::string>{"wine-preloader", "Falcon BMS.exe"}));
    // The Wine copy was started after the plain one, so its start time is not earlier.
    EXPECT_GE(b->startTime, a->startTime);
    EXPECT_NE(find(running, ::getpid()), nullptr);

    // An ended program leaves the list.
    plain.end();
    // end() has killed and reaped the child, so its pid is gone from the next scan while the other
    // program stays listed.
    EXPECT_EQ(find(scanner.scan(), plain.pid()), nullptr);
    EXPECT_NE(find(scanner.scan(), wine.pid()), nullptr);
}

TEST(processScan, aProcessThatRunsAnotherProgramIsSeenUnderItsNewName) {
    // A launcher that execs the game once it has been seen.
    testSupport::tempDir dir;
    const std::string game = dir.file("Launched.exe");
    // The child stays the forked test binary until it reads a byte from the pipe, then execs this
    // copy of sleep for 600 seconds.
    std::filesystem::copy_file("/bin/sleep", game);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        char byte;
        (void)!::read(go[0], &byte, 1);
        char* args[] = {const_cast<char*>(game.c_str()), const_cast<char*>("600"), nullptr};
        ::execv(game.c_str(), args);
        ::_exit(127);
    }
    ::close(go[0]);
    processScanner scanner(::getuid());
    const process* before = find(scanner.scan(), child);
    ASSERT_NE(before, nullptr);
    // Before the exec the child still runs the test binary, so the new name must not be among its
    // names.
    EXPECT_EQ(std::count(before->names.begin(), before->names.end(), "Launched.exe"), 0);
    (void)!::write(go[1], "x", 1);
    ::close(go[1]);
    bool seen = false;
    // The exec happens some time after the write: up to 500 scans 2 ms apart, until the names are
    // exactly the new program's.
    for (int i = 0; i < 500 && !seen; ++i) {
        const process* after = find(scanner.scan(), child);
        seen = after && after->names == std::vector<std::string>{"Launched.exe"};
        ::usleep(2000);
    }
    EXPECT_TRUE(seen);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(processScan, otherUsersProcessesAreNeverListed) {
    testSupport::tempDir dir;
    testSupport::runningProgram game(dir.file("Unseen.exe"));
    // Seen as another user, none of this user's processes is there.
    processScanner scanner(::getuid() + 12345);
    for (const process& p : scanner.scan())
        EXPECT_TRUE(p.names.empty() || p.pid != game.pid());
    EXPECT_EQ(find(scanner.scan(), game.pid()), nullptr);
    EXPECT_EQ(find(scanner.scan(), ::getpid()), nullptr);
    // As an ordinary user, the system's first process is someone else's.
    if (::getuid() != 0) {
        processScanner mine(::getuid());
        EXPECT_EQ(find(mine.scan(), 1), nullptr);
        EXPECT_NE(find(mine.scan(), ::getpid()), nullptr);
    }
}

TEST(processScan, aMissingProcFolderListsNothing) {
    // The second argument is the proc folder to read; one that does not exist gives an empty list
    // rather than an error.
    processScanner scanner(::getuid(), "/nonexistent/proc");
    EXPECT_TRUE(scanner.scan().empty());
}

} // namespace
