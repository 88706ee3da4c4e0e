/*
 * Runs the simulated Joystick behind two configfs gadgets: the joystick's, with HID and serial,
 * and the boot monitor's, with serial only. At most one of them is bound at a time, chosen from
 * the joystick's phase. Four threads share the state guarded by `lock`. supervise() binds the
 * right gadget and publishes the tty paths to join, and pumpSerial() copies bytes between the
 * gadget's tty and the joystick's serial port. pumpHidOut() and pumpHidIn() carry reports between
 * /dev/hidgN and the joystick's HID device. LineCodingWatch calls touched() on the host's
 * 1200-baud touch, while unplug(), plug() and unplugAfter() steer the same state from the caller's
 * thread.
 */
#include "sim/gadget/GadgetJoystick.h"

#include "device/joystickIds.h"
#include "platform/hid.h"
#include "sim/bootmonitor/JoystickMonitor.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

using namespace std::chrono_literals;

ConfigfsGadget::description joystickDevice() {
    return {"marlovan-joystick", joystickIds::vendor, joystickIds::product, "Joystick",
            joystickReportDescriptor()};
}

// With no report descriptor, the monitor's gadget gets only the ACM function.
ConfigfsGadget::description monitorDevice() {
    return {"marlovan-monitor",
            joystickIds::bootMonitorVendor,
            joystickIds::bootMonitorProduct,
            "Boot monitor",
            {}};
}

// Raw, no echo: two ttys joined by a pump would otherwise bounce bytes between them.
int openRaw(const std::string& path) {
    // O_NONBLOCK keeps the pump's reads and writes from blocking, and CLOCAL makes the port ignore
    // modem status lines. Attribute errors are ignored; tcflush discards bytes left over from an
    // earlier user of the port.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd, TCSANOW, &t);
    }
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

} // namespace

JoystickOptions GadgetJoystick::options(std::shared_ptr<monitorPort> monitorPty) {
    // The session says which port is the boot monitor's while it lasts.
    class trackedSession : public BootMonitorSession {
    public:
        // The path is published before the session is handed out, so supervise() can recognise the
        // monitor's port on its next tick.
        trackedSession(std::unique_ptr<BootMonitorSession> s, std::shared_ptr<monitorPort> p)
            : session(std::move(s)), port(std::move(p)) {
            std::lock_guard guard(port->lock);
            port->path = session ? session->portPath() : std::string();
        }
        // The path is cleared before the inner session is destroyed, so the supervisor stops
        // binding the monitor gadget to a port that is about to go away.
        ~trackedSession() override {
            {
                std::lock_guard guard(port->lock);
                port->path.clear();
            }
            session.reset();
        }
        std::string portPath() const override {
            return session ? session->portPath() : std::string();
        }

    private:
        std::unique_ptr<BootMonitorSession> session;
        std::shared_ptr<monitorPort> port;
    };

    JoystickOptions result = withBootMonitor();
    // Wraps the factory from withBootMonitor() so that every session it makes records its port in
    // monitorPty for as long as that session lives.
    result.serialOptions.bootMonitor = [monitor = result.serialOptions.bootMonitor,
                                        monitorPty](std::function<void()> restart) {
        return std::unique_ptr<BootMonitorSession>(
            std::make_unique<trackedSession>(monitor(std::move(restart)), monitorPty));
    };
    // The host polls the interrupt endpoint every millisecond at most; a report every
    // 10 ms keeps an emulated machine from spending itself on them.
    result.hidOptions.controllerPeriodMs = 10;
    result.hidOptions.path = "sim:gadget/joystick";
    return result;
}

// monitorPty is declared before stick, so it already exists when options() receives it. The watch
// and threads start only after both gadgets exist, because they read the gadgets' paths and bind
// them.
GadgetJoystick::GadgetJoystick(std::function<void(const std::string&)> noteChange)
    : note(std::move(noteChange)), stick(options(monitorPty)), joystickGadget(joystickDevice()),
      monitorGadget(monitorDevice()) {
    watch = std::make_unique<LineCodingWatch>([this] { touched(); });
    supervisor = std::thread([this] { supervise(); });
    serialPump = std::thread([this] { pumpSerial(); });
    hidOut = std::thread([this] { pumpHidOut(); });
    hidIn = std::thread([this] { pumpHidIn(); });
}

// The threads are joined before the gadgets are unbound; the ConfigfsGadget members then remove
// their configfs folders.
GadgetJoystick::~GadgetJoystick() {
    stopping = true;
    for (auto* t : {&supervisor, &serialPump, &hidOut, &hidIn})
        t->join();
    watch.reset();
    joystickGadget.unbind();
    monitorGadget.unbind();
}

// With `unplugged` set, the supervisor chooses no gadget on its next tick. Only once `current`
// reads none is the joystick itself unplugged.
void GadgetJoystick::unplug() {
    {
        std::lock_guard guard(lock);
        unplugged = true;
    }
    // Waits until the supervisor has taken the gadget off the bus.
    while (!stopping) {
        {
            std::lock_guard guard(lock);
            if (current == bound::none)
                break;
        }
        std::this_thread::sleep_for(5ms);
    }
    stick.unplug();
}

// A pending unplug from unplugAfter would otherwise run after this plug and undo it, since the
// supervisor acts on it whenever no gadget is bound.
void GadgetJoystick::plug() {
    // An unplug in a transfer finishes first.
    while (!stopping) {
        {
            std::lock_guard guard(lock);
            if (!joystickUnplugPending)
                break;
        }
        std::this_thread::sleep_for(5ms);
    }
    stick.plug();
    std::lock_guard guard(lock);
    unplugged = false;
}

// A new call replaces any count still running; pumpSerial's take counts the bytes down.
void GadgetJoystick::unplugAfter(bool toHost, std::size_t bytes, bool inMonitor) {
    std::lock_guard guard(lock);
    countToHost = toHost;
    countInMonitor = inMonitor;
    bytesBeforeUnplug = bytes;
}

// Runs on the watch's thread. `restarting` keeps the supervisor from binding the joystick again
// until it has left its normal phase, and clearing the paths makes pumpSerial close both ends.
void GadgetJoystick::touched() {
    std::lock_guard guard(lock);
    if (current != bound::joystick || unplugged)
        return;
    restarting = true;
    // The pump closes the joystick's line at 1200 baud and must not open it again:
    // the simulated joystick restarts only when its line stays closed.
    closeAtTouch = true;
    serialGadgetPath.clear();
    serialSimPath.clear();
    note("touch");
}

// serialGeneration changes on every switch, even when the new paths equal the old, so pumpSerial
// drops descriptors opened for the previous binding. If bind() fails, `current` stays none and the
// next tick retries.
void GadgetJoystick::bindTo(bound wanted) {
    // Called with `lock` held.
    if (wanted == current)
        return;
    if (current == bound::joystick)
        joystickGadget.unbind();
    if (current == bound::monitor)
        monitorGadget.unbind();
    if (current != bound::none)
        note(current == bound::joystick ? "joystick unplugged" : "monitor unplugged");
    current = bound::none;
    serialGadgetPath.clear();
    serialSimPath.clear();
    ++serialGeneration;
    if (wanted == bound::none)
        return;
    ConfigfsGadget& gadget = wanted == bound::joystick ? joystickGadget : monitorGadget;
    auto* serial = stick.serial();
    serialGadgetPath = gadget.ttyPath();
    serialSimPath = serial ? serial->portPath() : std::string();
    if (!gadget.bind()) {
        note("bind failed");
        return;
    }
    current = wanted;
    note(wanted == bound::joystick ? "joystick plugged" : "monitor plugged");
}

// Called with `lock` held and takes monitorPty's lock after it. An empty path never matches, so
// without a monitor session no port counts as the monitor's.
bool GadgetJoystick::isMonitorPort() {
    const std::string path = stick.serial()->portPath();
    std::lock_guard guard(monitorPty->lock);
    return !path.empty() && path == monitorPty->path;
}

void GadgetJoystick::supervise() {
    while (!stopping) {
        {
            std::lock_guard guard(lock);
            auto phase = stick.serial()->currentPhase();
            // `restarting` ends once the joystick leaves its normal phase, which means the touch
            // has taken effect.
            if (restarting && phase != SerialJoystick::phase::normal)
                restarting = false;
            bound wanted = bound::none;
            if (!unplugged && !restarting) {
                if (phase == SerialJoystick::phase::normal)
                    wanted = bound::joystick;
                else if (phase == SerialJoystick::phase::bootMonitor && isMonitorPort())
                    wanted = bound::monitor;
            }
            // The joystick's port changes with every return from the monitor.
            if (wanted != bound::none && wanted == current &&
                serialSimPath != stick.serial()->portPath())
                bindTo(bound::none);
            // If the port changed, the gadget was just unbound above, so this binds it again with
            // the new path and the host sees a fresh device.
            bindTo(wanted);
        }
        bool unplugJoystick = false;
        {
            std::lock_guard guard(lock);
            // The joystick's own unplug waits until no gadget is bound and runs outside `lock`, so
            // the pumps and callers are not held up meanwhile.
            unplugJoystick = joystickUnplugPending && current == bound::none;
            if (unplugJoystick)
                joystickUnplugPending = false;
        }
        if (unplugJoystick)
            stick.unplug();
        std::this_thread::sleep_for(10ms);
    }
}

void GadgetJoystick::pumpSerial() {
    // serialGeneration starts at 0 and only grows, so -1 makes the first pass sync to it.
    // unplugDue carries over between passes until both queues drain.
    int gadgetFd = -1, simFd = -1, generation = -1;
    std::vector<std::uint8_t> toSim, toGadget;
    bool unplugDue = false;
    auto closeBoth = [&] {
        toSim.clear();
        toGadget.clear();
        if (gadgetFd >= 0)
            ::close(gadgetFd);
        if (simFd >= 0)
            ::close(simFd);
        gadgetFd = simFd = -1;
    };
    std::uint8_t buffer[4096];
    while (!stopping) {
        std::string gadgetPath, simPath;
        {
            std::lock_guard guard(lock);
            if (closeAtTouch) {
                // The program's 1200-baud close, passed on to the simulated joystick:
                // it restarts when its line is closed at that rate.
                closeAtTouch = false;
                // The sim side is set to 1200 and closeBoth then closes it at that rate. Without
                // an open sim descriptor there is nothing to close, so only a note is left.
                termios t{};
                if (simFd >= 0 && ::tcgetattr(simFd, &t) == 0) {
                    ::cfsetspeed(&t, B1200);
                    ::tcsetattr(simFd, TCSANOW, &t);
                } else {
                    note("touch without the joystick's line");
                }
                closeBoth();
            }
            if (generation != serialGeneration) {
                closeBoth();
                generation = serialGeneration;
            }
            gadgetPath = serialGadgetPath;
            simPath = serialSimPath;
        }
        if (gadgetPath.empty() || simPath.empty()) {
            closeBoth();
            std::this_thread::sleep_for(5ms);
            continue;
        }
        if (gadgetFd < 0)
            gadgetFd = openRaw(gadgetPath);
        if (simFd < 0)
            simFd = openRaw(simPath);
        // An end that opened is kept while the other is retried.
        if (gadgetFd < 0 || simFd < 0) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        // Neither side waits for the other: what one side cannot take yet is kept,
        // and that direction reads nothing more until it has gone.
        short wantGadget = toSim.empty() ? POLLIN : 0;
        short wantSim = toGadget.empty() ? POLLIN : 0;
        if (!toGadget.empty())
            wantGadget |= POLLOUT;
        if (!toSim.empty())
            wantSim |= POLLOUT;
        // For example, with bytes waiting in toSim and none in toGadget, the gadget end is watched
        // only for hangups, and the sim end for both input and output.
        pollfd p[2] = {{gadgetFd, wantGadget, 0}, {simFd, wantSim, 0}};
        if (::poll(p, 2, 10) <= 0)
            continue;
        // Takes what was read, up to an unplug that is due after so many bytes.
        auto take = [&](int from, std::vector<std::uint8_t>& into, bool toHost) {
            ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n <= 0)
                return;
            auto size = static_cast<std::size_t>(n);
            std::lock_guard guard(lock);
            if (unplugged)
                return;
            // Only reads in the counted direction count, and with countInMonitor only while the
            // monitor gadget is bound. With 60 bytes left and a 100-byte read, the first 60 are
            // queued, the other 40 are dropped, and the unplug becomes due. Reads made while
            // `unplugged` is set are dropped whole.
            if (bytesBeforeUnplug && countToHost == toHost &&
                (!countInMonitor || current == bound::monitor)) {
                if (size >= *bytesBeforeUnplug) {
                    size = *bytesBeforeUnplug;
                    bytesBeforeUnplug.reset();
                    unplugDue = true;
                } else {
                    *bytesBeforeUnplug -= size;
                }
            }
            into.insert(into.end(), buffer, buffer + size);
        };
        // A partial write removes only what was written; the rest waits for the next POLLOUT.
        auto give = [](int to, std::vector<std::uint8_t>& from) {
            ssize_t n = ::write(to, from.data(), from.size());
            if (n > 0)
                from.erase(from.begin(), from.begin() + n);
        };
        if (p[0].revents & POLLIN)
            take(gadgetFd, toSim, false);
        if (p[1].revents & POLLIN)
            take(simFd, toGadget, true);
        if (!toSim.empty() && (p[1].revents & POLLOUT))
            give(simFd, toSim);
        if (!toGadget.empty() && (p[0].revents & POLLOUT))
            give(gadgetFd, toGadget);
        {
            std::lock_guard guard(lock);
            // The unplug waits until both queues have drained, so the counted bytes reach their
            // side before the supervisor takes the gadget off the bus.
            if (unplugDue && toSim.empty() && toGadget.empty()) {
                unplugDue = false;
                unplugged = true;
                joystickUnplugPending = true;
                note("unplugged in a transfer");
            }
        }
        // On hangup or error, both ends are closed and their queues dropped. They reopen on a
        // later pass if the paths still stand.
        if ((p[0].revents | p[1].revents) & (POLLHUP | POLLERR | POLLNVAL)) {
            closeBoth();
            std::this_thread::sleep_for(10ms);
        }
    }
    closeBoth();
}

namespace {

// Opens whichever end of a HID pump is closed: the gadget's node and the simulated
// joystick's device. False, after a short pause, while either is missing.
bool openHidEnds(const std::string& path, int& fd, const std::string& simPath,
                 std::unique_ptr<platform::hid::device>& device) {
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (!device)
        device = platform::hid::open(simPath).handle;
    if (fd < 0 || !device) {
        std::this_thread::sleep_for(20ms);
        return false;
    }
    return true;
}

} // namespace

void GadgetJoystick::pumpHidOut() {
    // Output reports from the host: report ID first, as hidraw wrote them.
    const std::string path = joystickGadget.hidPath();
    const std::string simPath = stick.hid()->path();
    int fd = -1;
    std::unique_ptr<platform::hid::device> device;
    std::uint8_t buffer[64];
    while (!stopping) {
        if (!openHidEnds(path, fd, simPath, device))
            continue;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // A failed write drops the simulated device so openHidEnds reopens it; read errors
            // other than EAGAIN or EINTR pause the loop briefly.
            if (device->write(buffer, static_cast<std::size_t>(n)) < 0)
                device.reset();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            std::this_thread::sleep_for(20ms);
        }
    }
    if (fd >= 0)
        ::close(fd);
}

void GadgetJoystick::pumpHidIn() {
    // Input reports to the host; dropped while it does not poll (no hidraw open),
    // as a device's full endpoint drops them.
    const std::string path = joystickGadget.hidPath();
    const std::string simPath = stick.hid()->path();
    int fd = -1;
    std::unique_ptr<platform::hid::device> device;
    std::uint8_t buffer[64];
    while (!stopping) {
        if (!openHidEnds(path, fd, simPath, device))
            continue;
        // The 20 ms timeout lets the loop notice `stopping`; a read error drops the device so it
        // is reopened.
        int n = device->read(buffer, sizeof buffer, 20);
        if (n < 0) {
            device.reset();
            continue;
        }
        if (n == 0)
            continue;
        {
            std::lock_guard guard(lock);
            // The `continue` leaves the guarded block, which releases `lock` before the next pass.
            if (current != bound::joystick)
                continue;
        }
        pollfd p{fd, POLLOUT, 0};
        // A report that cannot be written within 20 ms is dropped, not queued.
        if (::poll(&p, 1, 20) > 0 && (p.revents & POLLOUT))
            (void)!::write(fd, buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace sim
