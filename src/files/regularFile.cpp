/*
 * Opens a path without blocking and keeps the descriptor only when fstat shows a regular file,
 * then switches it back to blocking reads. read uses this to take at most limit bytes in 4 KiB
 * chunks. cause turns a refusal and the errno left behind into a message, so it has to be called
 * before errno changes.
 */
#include "files/regularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularFile {

int openForReading(const std::string& path, refusal* why) {
    refusal reason = refusal::none;
    int fd = -1;
    // An empty path is refused as missing without any open call.
    if (!path.empty()) {
        // Without O_NONBLOCK the open of a FIFO waits for a writer.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
    struct stat info {};
    if (fd < 0) {
        reason = refusal::missing;
    } else if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fd = -1;
        reason = refusal::notRegular;
        // A folder gets EISDIR; anything else gets 0, so cause falls back to notRegularCause.
        errno = S_ISDIR(info.st_mode) ? EISDIR : 0;
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (why)
        *why = reason;
    return fd;
}

std::string cause(refusal why) {
    if (why == refusal::none)
        return {};
    if (errno != 0)
        return std::strerror(errno);
    return why == refusal::notRegular ? notRegularCause : std::string();
}

std::optional<std::vector<std::uint8_t>> read(const std::string& path, std::size_t limit,
                                              refusal* why) {
    const int fd = openForReading(path, why);
    if (fd < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    bool failed = false;
    while (bytes.size() < limit) {
        // With a limit of 10000, the reads ask for 4096, 4096 and 1808 bytes; an end of file stops
        // the loop sooner.
        const std::size_t want = std::min(sizeof buffer, limit - bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    // A failed read returns nothing, even when some bytes were already read.
    if (failed)
        return std::nullopt;
    return bytes;
}

} // namespace regularFile
