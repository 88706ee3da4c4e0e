#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace gameProfiles {

// A running process of the user's, by the names a game may be known by.
struct process {
    int pid = 0;
    std::uint64_t startTime = 0; // clock ticks after boot; later starts are larger
    // The command name, the base name of the executable and the base name of the first
    // command-line word (split at '/' and '\', as Wine shows "Z:\games\DCS.exe"),
    // without repeats.
    std::vector<std::string> names;
};

// The last part of a path written with '/' or '\'.
std::string baseName(const std::string& path);

// The running processes of one user, read from a proc file system. Processes of other
// users are never read beyond their owner, and a process that cannot be read (it has
// just ended, or hides its details) is left out. What does not change while a process
// runs is read once. A process may run another program in its place (a launcher
// script that execs the game): that shows as a new command name, which is read again
// on every scan while the process is young and on every eighth scan later, when the
// rest is read again too. So a scan of a few hundred settled processes costs little
// more than listing them.
class processScanner {
public:
    explicit processScanner(uid_t owner, std::string procRoot = "/proc");
    ~processScanner();
    processScanner(const processScanner&) = delete;
    processScanner& operator=(const processScanner&) = delete;

    // The owner's processes running now, in no particular order.
    const std::vector<process>& scan();

private:
    // Scans during which a new process has its command name read every time, and the
    // period of that reading afterwards.
    static constexpr unsigned youngScans = 10;
    static constexpr unsigned settledPeriod = 8;

    struct entry {
        bool own = false;
        std::string command; // the command name when last read
        process details;
        unsigned seen = 0;
        unsigned firstSeen = 0;
    };
    bool examine(int pid, entry& e);

    uid_t owner;
    std::string root;
    int rootFd = -1;
    unsigned generation = 0;
    std::unordered_map<int, entry> known;
    std::vector<process> running;
};

} // namespace gameProfiles
