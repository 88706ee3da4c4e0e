#pragma once

#include <string>
#include <vector>

namespace cliRunner {

struct result {
    int exitCode = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the built marlovan-cli with `args` and collects its output. With a limit, a run
// still going after that many seconds is ended (exit code -1), so a hang fails a test
// rather than stopping it.
result run(const std::vector<std::string>& args, unsigned limitSeconds = 0);

} // namespace cliRunner

namespace cliRunner {

// The built marlovan-cli running in the background, its output collected in files.
class background {
public:
    explicit background(const std::vector<std::string>& args);
    ~background(); // ends it (SIGKILL) if it still runs
    background(const background&) = delete;
    background& operator=(const background&) = delete;

    std::string out() const;
    std::string err() const;
    // Waits until standard output holds `text`; false after `limitSeconds`.
    bool waitForOut(const std::string& text, unsigned limitSeconds = 15) const;
    // Sends `signal` and waits for the end; the exit code, -1 when it did not exit normally.
    int stop(int signal);

private:
    std::string outPath, errPath, folder;
    int child = -1;
};

} // namespace cliRunner
