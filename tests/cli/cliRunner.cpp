/*
 * Runs the command-line program in a forked child whose standard output and error go to files. run
 * waits for it to end and returns both files' text and the exit code. background leaves it running
 * for tests that poll its output and then signal it. It keeps its own mkdtemp folder, and its
 * destructor kills a child still running and removes that folder.
 */
#include "cliRunner.h"

#include "testSupport.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace cliRunner {

namespace {

// The CLI with `args`, its output and errors into the two files; it is ended by
// SIGALRM after `limitSeconds` (0: no limit).
pid_t spawn(const std::vector<std::string>& args, const std::string& outPath,
            const std::string& errPath, unsigned limitSeconds) {
    std::vector<std::string> argv{MARLOVAN_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t child = fork();
    if (child == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A failed redirect exits with 127, as a failed execv does, so the parent sees it as an
        // ordinary exit code.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        // A pending alarm stays set across execv, so the program itself receives SIGALRM once the
        // limit passes.
        if (limitSeconds > 0)
            alarm(limitSeconds);
        execv(raw[0], raw.data());
        _exit(127);
    }
    return child;
}

} // namespace

result run(const std::vector<std::string>& args, unsigned limitSeconds) {
    testSupport::tempDir capture;
    std::string outPath = capture.file("out"), errPath = capture.file("err");
    pid_t child = spawn(args, outPath, errPath, limitSeconds);
    result r;
    int status = 0;
    // A child ended by a signal, such as the alarm, or a failed fork leaves exitCode at the value
    // result starts with.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    auto text = [](const std::string& path) {
        auto bytes = testSupport::readBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    r.out = text(outPath);
    r.err = text(errPath);
    return r;
}

} // namespace cliRunner

namespace cliRunner {

background::background(const std::vector<std::string>& args) {
    char pattern[] = "/tmp/cli-background-XXXXXX";
    folder = ::mkdtemp(pattern);
    outPath = folder + "/out";
    errPath = folder + "/err";
    child = spawn(args, outPath, errPath, 120); // a hang ends the test, not the test run
}

background::~background() {
    if (child > 0)
        stop(SIGKILL);
    std::filesystem::remove_all(folder);
}

std::string background::out() const {
    auto bytes = testSupport::readBytes(outPath);
    return std::string(bytes.begin(), bytes.end());
}

std::string background::err() const {
    auto bytes = testSupport::readBytes(errPath);
    return std::string(bytes.begin(), bytes.end());
}

bool background::waitForOut(const std::string& text, unsigned limitSeconds) const {
    // Polls every 20 ms, 50 times per second: a limit of 3 makes 150 checks, and a limit of 0
    // returns false at once.
    for (unsigned i = 0; i < limitSeconds * 50; ++i) {
        if (out().find(text) != std::string::npos)
            return true;
        ::usleep(20000);
    }
    return false;
}

int background::stop(int signal) {
    if (child <= 0)
        return -1;
    ::kill(child, signal);
    int status = 0;
    const bool ended = waitpid(child, &status, 0) == child;
    // With child at -1, a second stop, or the destructor, does nothing.
    child = -1;
    // -1 also for a child ended by a signal.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace cliRunner
