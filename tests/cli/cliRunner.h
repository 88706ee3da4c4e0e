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
