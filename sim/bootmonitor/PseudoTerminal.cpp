/*
 * Wraps a PtyMaster with a 4096-byte read buffer and a wake pipe: fill polls the pty and the pipe
 * together, get and read hand out what it read, and put writes under a deadline that the pipe can
 * also cut short. stop puts a byte in the pipe, so a waiting fill or put throws stopped.
 */
#include "sim/bootmonitor/PseudoTerminal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace sim {

PseudoTerminal::PseudoTerminal() {
    int fds[2];
    // Non-blocking, so stop never waits; nothing here reads the byte back, so once stopped every
    // later wait throws again.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wakeRead = fds[0];
    wakeWrite = fds[1];
}

PseudoTerminal::~PseudoTerminal() {
    for (int fd : {wakeRead, wakeWrite})
        if (fd >= 0)
            ::close(fd);
}

void PseudoTerminal::stop() {
    const char byte = 1;
    if (wakeWrite >= 0) [[maybe_unused]]
        auto ignored = ::write(wakeWrite, &byte, 1);
}

bool PseudoTerminal::fill(int timeoutMs) {
    // The deadline is fixed once; each pass polls only for what is left, plus 1 ms because the
    // cast to milliseconds rounds down.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int n = pty.read(buffer, sizeof buffer);
        if (n > 0) {
            next = 0;
            filled = static_cast<std::size_t>(n);
            // The rate is taken with the read, so bytes handed out later are judged by the rate in
            // force when they arrived.
            if (watchBaud)
                readAtBaud = pty.lineBaud();
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return false;
        pollfd fds[2] = {{pty.fd(), POLLIN, 0}, {wakeRead, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left) + 1);
        if (ready > 0 && (fds[1].revents & POLLIN))
            throw stopped{};
        // A hang-up without data: nobody holds the line; poll would return at once.
        if (ready > 0 && !(fds[0].revents & POLLIN))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int PseudoTerminal::get(int timeoutMs) {
    // The buffer is refilled only once it is used up; read stops at its end, so one run never
    // mixes two reads.
    if (next == filled && !fill(timeoutMs))
        return -1;
    return buffer[next++];
}

std::size_t PseudoTerminal::read(std::uint8_t* data, std::size_t size, int timeoutMs) {
    if (size == 0 || (next == filled && !fill(timeoutMs)))
        return 0;
    const std::size_t count = std::min(size, filled - next);
    std::memcpy(data, buffer + next, count);
    next += count;
    return count;
}

void PseudoTerminal::put(const std::uint8_t* data, std::size_t size) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // At most five seconds for the whole write; being woken by stop throws instead of returning.
    if (pty.write(data, size, deadline, wakeRead) == PtyMaster::written::woken)
        throw stopped{};
}

void PseudoTerminal::put(const std::string& text) {
    put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

} // namespace sim
