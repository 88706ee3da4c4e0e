/*
 * Lists the numeric directories of a proc file system and keeps, per pid, what was read about the
 * owner's processes, so a scan re-reads a process only when it is new or its command name may have
 * changed. scan raises generation, looks each pid up in known, calls examine for new pids and on a
 * changed command name, marks every listed entry with the generation and drops the rest. examine
 * reads the owner, comm, the start time from stat, cmdline and the exe link into the entry. All
 * reads go through rootFd from the constructor; when that failed, scan returns an empty list.
 */
#include "profiles/processScan.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gameProfiles {

namespace {

// The start of a proc file (the fields used are near its start); empty when it cannot
// be read.
std::string readSmall(int dirFd, const std::string& name, std::size_t limit = 4096) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text(limit, '\0');
    ssize_t got;
    do {
        // One read only, so at most limit bytes; an interrupted read is retried, and a failed one
        // gives an empty string as a missing file does.
        got = ::read(fd, text.data(), text.size());
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

bool parsePid(const char* name, int& pid) {
    const char* end = name;
    while (*end >= '0' && *end <= '9')
        ++end;
    // Only all-digit names are process directories; "self" and "." fail here, and a number too
    // large for int fails in from_chars.
    if (end == name || *end != '\0')
        return false;
    return std::from_chars(name, end, pid).ec == std::errc();
}

// Field 22 of /proc/PID/stat. The command name in field 2 may hold spaces and
// parentheses, so the fields are counted from after its last ')'.
std::uint64_t startTimeOf(const std::string& stat) {
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::size_t at = close + 1;
    for (int field = 3; field <= 22; ++field) {
        while (at < stat.size() && stat[at] == ' ')
            ++at;
        const std::size_t end = stat.find(' ', at);
        if (field == 22) {
            std::uint64_t value = 0;
            std::from_chars(stat.data() + at, stat.data() + std::min(end, stat.size()), value);
            return value;
        }
        // A stat with fewer than 22 fields gives 0, which examine treats as unreadable.
        if (end == std::string::npos)
            return 0;
        at = end;
    }
    return 0;
}

void addName(std::vector<std::string>& names, const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

} // namespace

std::string baseName(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

processScanner::processScanner(uid_t owner, std::string procRoot)
    : owner(owner), root(std::move(procRoot)) {
    rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

processScanner::~processScanner() {
    if (rootFd >= 0)
        ::close(rootFd);
}

bool processScanner::examine(int pid, entry& e) {
    const std::string dir = std::to_string(pid);
    struct stat st {};
    // False means unreadable and scan drops the entry; another user's process is kept with own
    // false, so it is only stat'ed once.
    if (::fstatat(rootFd, dir.c_str(), &st, 0) != 0)
        return false;
    e.own = st.st_uid == owner;
    if (!e.own)
        return true;
    const int dirFd = ::openat(rootFd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    std::string command = readSmall(dirFd, "comm", 64);
    if (!command.empty() && command.back() == '\n')
        command.pop_back();
    const std::uint64_t started = startTimeOf(readSmall(dirFd, "stat"));
    // The first word only: up to the first NUL.
    std::string cmdline = readSmall(dirFd, "cmdline");
    // find gives npos when there is no NUL, and min then keeps the whole text.
    cmdline.resize(std::min(cmdline.size(), cmdline.find('\0')));
    char target[4096];
    const ssize_t length = ::readlinkat(dirFd, "exe", target, sizeof target - 1);
    // readlinkat does not end the target with NUL, so its length is used.
    std::string executable =
        length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
    ::close(dirFd);
    // Ended while being read, or in the middle of starting another program: the kernel
    // names the new program before it has laid out its command line.
    if (command.empty() || started == 0 || cmdline.empty())
        return false;
    // A replaced executable reads "/path/game (deleted)".
    if (constexpr std::string_view deleted = " (deleted)"; executable.ends_with(deleted))
        executable.resize(executable.size() - deleted.size());

    e.command = command;
    // details is replaced whole, so names of a program the process ran before do not linger.
    e.details = process{pid, started, {}};
    addName(e.details.names, command);
    addName(e.details.names, baseName(executable));
    addName(e.details.names, baseName(cmdline));
    return true;
}

const std::vector<process>& processScanner::scan() {
    running.clear();
    if (rootFd < 0)
        return running;
    ++generation;
    // A separate descriptor because closedir closes the one fdopendir takes, while rootFd stays
    // open for later scans.
    const int listFd = ::openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!list) {
        if (listFd >= 0)
            ::close(listFd);
        return running;
    }
    while (const dirent* item = ::readdir(list)) {
        int pid = 0;
        if (!parsePid(item->d_name, pid))
            continue;
        auto [at, isNew] = known.try_emplace(pid);
        entry& e = at->second;
        bool readable = true;
        // Known processes of the owner have comm re-read while fewer than 10 scans have passed
        // since first seen, and later when generation plus pid is a multiple of 8; adding the pid
        // spreads them over scans, e.g. at generation 5 pid 1003 is due.
        if (isNew) {
            e.firstSeen = generation;
            readable = examine(pid, e);
        } else if (e.own && (generation - e.firstSeen < youngScans ||
                             (generation + static_cast<unsigned>(pid)) % settledPeriod == 0)) {
            // A process that ran another program has a new command name.
            std::string command = readSmall(rootFd, std::to_string(pid) + "/comm", 64);
            if (!command.empty() && command.back() == '\n')
                command.pop_back();
            if (command.empty())
                readable = false;
            else if (command != e.command)
                readable = examine(pid, e);
        }
        if (!readable) {
            // Erasing makes the next scan treat the pid as new and examine it whole.
            known.erase(at);
            continue;
        }
        e.seen = generation;
        if (e.own)
            running.push_back(e.details);
    }
    ::closedir(list);
    // Entries not listed this scan belong to processes that ended.
    std::erase_if(known, [this](const auto& item) { return item.second.seen != generation; });
    // The returned list is cleared and refilled by the next scan.
    return running;
}

} // namespace gameProfiles
