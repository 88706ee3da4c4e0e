#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testSupport {

// A harmless program (sleep) running under a name of the test's choice, ended when
// this goes. With `argv0` the copy is named after the file `executable`, and the first
// command-line word is `argv0` (as Wine shows "Z:\games\DCS.exe").
class runningProgram {
public:
    // Copies sleep to `executable` (made executable) and runs it for a long time.
    explicit runningProgram(const std::string& executable, const std::string& argv0 = {});
    ~runningProgram();
    runningProgram(const runningProgram&) = delete;
    runningProgram& operator=(const runningProgram&) = delete;

    pid_t pid() const { return child; }
    // Ends the program and waits for it.
    void end();

private:
    pid_t child = -1;
};

} // namespace testSupport
