#include "runningProgram.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testSupport {

runningProgram::runningProgram(const std::string& executable, const std::string& argv0) {
    std::filesystem::copy_file("/bin/sleep", executable,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(executable, std::filesystem::perms::owner_all);
    std::string first = argv0.empty() ? executable : argv0;
    std::string seconds = "600";
    child = ::fork();
    if (child == 0) {
        char* args[] = {first.data(), seconds.data(), nullptr};
        ::execv(executable.c_str(), args);
        ::_exit(127);
    }
    // Running under its name once exec has finished: the executable is the copy and the
    // command line is laid out.
    const std::string proc = "/proc/" + std::to_string(child);
    for (int i = 0; i < 500; ++i) {
        std::error_code error;
        std::ifstream cmdline(proc + "/cmdline");
        std::string word;
        std::getline(cmdline, word, '\0');
        if (std::filesystem::equivalent(proc + "/exe", executable, error) && word == first)
            break;
        ::usleep(2000);
    }
}

runningProgram::~runningProgram() {
    end();
}

void runningProgram::end() {
    if (child <= 0)
        return;
    ::kill(child, SIGTERM);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = -1;
}

} // namespace testSupport
