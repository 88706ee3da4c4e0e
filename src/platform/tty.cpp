/*
 * Wraps a serial tty descriptor. open takes an advisory flock and the kernel's exclusive flag and
 * puts the line into raw mode. Only after all of that succeeds does it store the descriptor, so a
 * tty either owns a fully set-up descriptor or none. Failing calls leave an errno-style code in
 * error instead of throwing. The baud rate stays unknown until setLine; read and write loop over
 * the non-blocking descriptor and wait with poll against a deadline. Moves hand the descriptor
 * over and leave the source closed, so exactly one object clears the flag and closes it.
 */
#include "platform/tty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

struct speedName {
    int baud;
    speed_t speed;
};

// setLine accepts only these rates, and lineBaud maps back through the same table, so a line
// running at any other speed reads as 0.
constexpr speedName speeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000},
};

speed_t speedFor(int baud) {
    for (const auto& s : speeds)
        if (s.baud == baud)
            return s.speed;
    // B0 serves as "not listed"; setLine turns it into EINVAL.
    return B0;
}

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return 0;
    // Round up so a wait never ends just short of the deadline.
    return static_cast<int>(left.count()) + 1;
}

// The exclusive flag lives on the kernel's tty, not on the descriptor: a pseudo-terminal
// keeps it after the last close, and it would then refuse every later open of an
// unprivileged user (EBUSY). It goes before every close.
void closeExclusive(int handle) {
    ::ioctl(handle, TIOCNXCL);
    ::close(handle);
}

} // namespace

tty::~tty() {
    close();
}

tty::tty(tty&& other) noexcept
    : fd(std::exchange(other.fd, -1)), error(other.error), baud(other.baud),
      openPath(std::move(other.openPath)) {}

tty& tty::operator=(tty&& other) noexcept {
    if (this != &other) {
        // Releases any descriptor this object already owns before taking the other's, so it is not
        // leaked.
        close();
        fd = std::exchange(other.fd, -1);
        error = other.error;
        baud = other.baud;
        openPath = std::move(other.openPath);
    }
    return *this;
}

bool tty::open(const std::string& devicePath) {
    if (fd >= 0) {
        // A second open is refused with EBUSY and the descriptor already held is kept.
        error = EBUSY;
        return false;
    }
    // With O_NONBLOCK no read or write ever blocks, and all waiting is done with poll. O_NOCTTY
    // keeps the port from becoming the controlling terminal.
    int handle = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        error = errno;
        return false;
    }
    // TIOCEXCL keeps other users out; the lock also keeps out privileged ones of
    // ours, which TIOCEXCL lets through. The lock comes first: a holder's exclusive
    // flag is not ours to clear.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere is reported as EBUSY, the same code as a double open.
        error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(handle);
        return false;
    }
    if (::ioctl(handle, TIOCEXCL) != 0) {
        error = errno;
        closeExclusive(handle);
        return false;
    }
    termios t{};
    if (::tcgetattr(handle, &t) != 0) {
        error = errno;
        closeExclusive(handle);
        return false;
    }
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver; both come after
    // cfmakeraw so it does not override them.
    t.c_cflag |= CLOCAL | CREAD;
    // VMIN 1 on a non-blocking descriptor: "no data" is EAGAIN, end of file is a hang-up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(handle, TCSANOW, &t) != 0) {
        error = errno;
        closeExclusive(handle);
        return false;
    }
    fd = handle;
    error = 0;
    baud = 0; // unknown until setLine
    openPath = devicePath;
    return true;
}

void tty::close() {
    if (fd >= 0) {
        closeExclusive(fd);
        fd = -1;
        baud = 0;
    }
}

bool tty::setLine(int baudRate, int dataBits, parity p, stopBits s) {
    if (fd < 0) {
        error = EBADF;
        return false;
    }
    speed_t speed = speedFor(baudRate);
    tcflag_t size = 0;
    switch (dataBits) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        speed = B0;
    }
    if (speed == B0) {
        error = EINVAL;
        return false;
    }
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        error = errno;
        return false;
    }
    // Clears the size, parity and stop-bit flags first, so choices from an earlier setLine do not
    // linger.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    t.c_cflag |= size;
    switch (p) {
    case parity::none:
        break;
    case parity::odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case parity::even:
        t.c_cflag |= PARENB;
        break;
    }
    // Every stopBits value other than one sets CSTOPB.
    if (s != stopBits::one)
        t.c_cflag |= CSTOPB;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        error = errno;
        return false;
    }
    // Recorded only after tcsetattr succeeded, so baudRate never reports a rate the line was not
    // given.
    baud = baudRate;
    return true;
}

int tty::baudRate() const {
    return fd >= 0 ? baud : 0;
}

int tty::read(std::uint8_t* buffer, std::size_t size, std::chrono::milliseconds timeout) {
    if (fd < 0) {
        error = EBADF;
        return -1;
    }
    // The deadline is fixed once, so partial reads do not stretch the total wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t got = 0;
    // Returns fewer than size bytes only on timeout or failure. Example: size 8, 3 bytes arrive,
    // then nothing until the deadline: 3 is returned. If nothing arrives at all, 0 is returned,
    // not -1.
    while (got < size) {
        ssize_t n = ::read(fd, buffer + got, size - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            // End of file on a tty means the device has gone (a pty whose other
            // side closed, an unplugged adapter).
            error = n == 0 ? EIO : errno;
            // Bytes already read are returned even after an error, with the cause left in error;
            // -1 only when nothing was read.
            return got > 0 ? static_cast<int>(got) : -1;
        }
        int wait = remainingMs(deadline);
        if (wait == 0)
            break;
        pollfd pfd{fd, POLLIN, 0};
        int r = ::poll(&pfd, 1, wait);
        // A poll interrupted by a signal loops back to try the read again.
        if (r < 0 && errno != EINTR) {
            error = errno;
            return -1;
        }
        // A hang-up while data is still readable is not reported here, so the remaining bytes are
        // read first and the next read sees end of file.
        if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(pfd.revents & POLLIN)) {
            error = EIO;
            return got > 0 ? static_cast<int>(got) : -1;
        }
    }
    return static_cast<int>(got);
}

int tty::readQueued(std::uint8_t* buffer, std::size_t size) {
    if (fd < 0) {
        error = EBADF;
        return -1;
    }
    // Without this, a zero-size read would return 0 and be taken for end of file.
    if (size == 0)
        return 0;
    ssize_t n = ::read(fd, buffer, size);
    if (n > 0)
        return static_cast<int>(n);
    // Nothing queued gives 0, not an error.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    error = n == 0 ? EIO : errno;
    return -1;
}

int tty::queued() const {
    if (fd < 0)
        return -1;
    int count = 0;
    if (::ioctl(fd, FIONREAD, &count) != 0)
        return -1;
    // FIONREAD gives the count of received bytes not yet read.
    return count;
}

int tty::write(const std::uint8_t* buffer, std::size_t size, std::chrono::milliseconds timeout) {
    if (fd < 0) {
        error = EBADF;
        return -1;
    }
    // A negative timeout waits without limit: poll gets -1 and the loop runs until everything is
    // written or an error occurs.
    const bool unlimited = timeout.count() < 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, buffer + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A zero-byte write falls through to wait for POLLOUT, like EAGAIN.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            error = errno;
            return done > 0 ? static_cast<int>(done) : -1;
        }
        int wait = unlimited ? -1 : remainingMs(deadline);
        if (wait == 0)
            break;
        pollfd pfd{fd, POLLOUT, 0};
        if (::poll(&pfd, 1, wait) < 0 && errno != EINTR) {
            error = errno;
            return done > 0 ? static_cast<int>(done) : -1;
        }
    }
    // Nothing written before the deadline is reported as ETIMEDOUT; a partial write returns its
    // count and sets no error.
    if (done == 0 && size > 0) {
        error = ETIMEDOUT;
        return -1;
    }
    return static_cast<int>(done);
}

void tty::discardInput() {
    if (fd >= 0)
        ::tcflush(fd, TCIFLUSH);
}

int lineBaud(int fd) {
    termios t{};
    if (fd < 0 || ::tcgetattr(fd, &t) != 0)
        return 0;
    // The output speed stands for the line's rate; a speed not in the table gives 0.
    const speed_t speed = ::cfgetospeed(&t);
    for (const auto& s : speeds)
        if (s.speed == speed)
            return s.baud;
    return 0;
}

std::string errorString(int errorNumber) {
    return std::strerror(errorNumber);
}

void sleepMilliseconds(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace platform
