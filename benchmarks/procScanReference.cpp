// The reference of the watch's idle cost: a plain look at every process twice a
// second, as a simple tool would take it (list /proc, then read each process's
// command name, first command-line word and executable anew), and nothing else.
#include <chrono>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::size_t readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

} // namespace

int main() {
    volatile std::size_t seen = 0;
    for (;;) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        if (DIR* list = ::opendir("/proc")) {
            while (const dirent* item = ::readdir(list)) {
                if (item->d_name[0] < '0' || item->d_name[0] > '9')
                    continue;
                const std::string dir = std::string("/proc/") + item->d_name;
                seen = seen + readFile(dir + "/comm") + readFile(dir + "/cmdline");
                char target[4096];
                seen = seen + static_cast<std::size_t>(
                                  ::readlink((dir + "/exe").c_str(), target, sizeof target) > 0);
            }
            ::closedir(list);
        }
        std::this_thread::sleep_until(next);
    }
}
