/*
 * Starts a copy of sleep under a chosen file name and first command-line word, and ends it. The
 * constructor forks and execs, learns of a failed exec through a close-on-exec pipe, then waits
 * until the process's command line shows the chosen first word, so a scan right after construction
 * sees the new name. end sends SIGTERM and reaps the child; the destructor calls it.
 */
#include "runningProgram.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testSupport {

runningProgram::runningProgram(const std::string& executable, const std::string& argv0) {
    std::filesystem::copy_file("/bin/sleep", executable,
                               std::filesystem::copy_options::overwrite_existing);
    // Owner read, write and execute only, so execv can run the copy.
    std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
    std::string first = argv0.empty() ? executable : argv0;
    std::string seconds = "600";
    // The child reports a failed exec through a pipe that a successful one closes.
    int report[2];
    // O_CLOEXEC: a successful exec closes the child's write end, leaving the parent's read to see
    // end of file.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    child = ::fork();
    if (child == 0) {
        char* args[] = {first.data(), seconds.data(), nullptr};
        ::execv(executable.c_str(), args);
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    // With the parent's write end closed, read gets either the errno of a failed exec or end of
    // file.
    int error = 0;
    const bool failed = ::read(report[0], &error, sizeof error) == sizeof error;
    ::close(report[0]);
    if (failed) {
        ADD_FAILURE() << "cannot run " << executable << ": " << std::strerror(error);
        // Reaps the child, which has exited with 127.
        end();
        return;
    }
    // Running under its name once the kernel has laid out the command line.
    const std::string proc = "/proc/" + std::to_string(child);
    // Up to 2500 checks 2 ms apart, about five seconds; until the exec, the first NUL-terminated
    // word of cmdline is still the test binary's.
    for (int i = 0; i < 2500; ++i) {
        std::ifstream cmdline(proc + "/cmdline");
        std::string word;
        std::getline(cmdline, word, '\0');
        if (word == first)
            return;
        ::usleep(2000);
    }
    ADD_FAILURE() << executable << " did not start";
}

runningProgram::~runningProgram() {
    end();
}

void runningProgram::end() {
    // Nothing started or already ended: no signal to a pid that may since belong to another
    // process.
    if (child <= 0)
        return;
    ::kill(child, SIGTERM);
    int status = 0;
    // Retried when a signal interrupts waitpid, so the child is still reaped.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = -1;
}

} // namespace testSupport
