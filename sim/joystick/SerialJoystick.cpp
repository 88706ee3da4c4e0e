/*
 * Simulates the joystick's serial link on a pseudo-terminal run by one server thread. That thread
 * owns the pty, its listing, the partial-packet buffer and the boot-monitor session. It reads
 * bytes, cuts them into 7-byte packets and writes the answers. Public calls set `wanted` under the
 * lock and wait for the thread to report the matching `current` through the condition variable. If
 * the port is closed while set to 1200 baud, the joystick switches to the boot monitor, served
 * either by a factory session or by a second pty listed under the boot-monitor ids, until a
 * restart brings the normal port back.
 */
#include "sim/joystick/SerialJoystick.h"

#include "device/joystickIds.h"
#include "sim/pty/PtyMaster.h"

#include <chrono>

namespace sim {

namespace {

using clock = std::chrono::steady_clock;

constexpr std::size_t packetSize = 7;
constexpr std::uint32_t maxBlockPackets = 585;
constexpr int touchBaud = 1200;
// Bytes of an unfinished packet or block are dropped after this long without more.
constexpr auto staleAfter = std::chrono::milliseconds(200);
// Once the log holds this many reads, later reads are still handled but no longer logged.
constexpr std::size_t logLimit = 1000;
// Far longer than the pause that ends an answer, and than a busy machine holds up the
// program reading it: a split answer stays split however loaded the machine is.
constexpr int splitGapMs = 200;

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// How often a closed or absent port is looked at again.
constexpr auto recheckAfter = std::chrono::milliseconds(5);

std::uint32_t valueOf(const std::uint8_t* p) {
    return std::uint32_t{p[3]} | std::uint32_t{p[4]} << 8 | std::uint32_t{p[5]} << 16 |
           std::uint32_t{p[6]} << 24;
}

} // namespace

// Returns once the thread reports the normal phase, or after 2 s if it never does.
SerialJoystick::SerialJoystick(JoystickState& joystickState, SerialJoystickOptions opts)
    : state(joystickState), options(std::move(opts)) {
    server = std::thread([this] { serve(); });
    waitForPhase(phase::normal, 2000);
}

// The stop flag is set under the lock and the notify cuts idle short. After the join, the thread
// has already closed the session and the port.
SerialJoystick::~SerialJoystick() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    changed.notify_all();
    server.join();
}

SerialJoystick::phase SerialJoystick::currentPhase() const {
    std::lock_guard guard(lock);
    return current;
}

std::string SerialJoystick::portPath() const {
    std::lock_guard guard(lock);
    return path;
}

std::string SerialJoystick::portName() const {
    std::lock_guard guard(lock);
    return name;
}

void SerialJoystick::unplug() {
    {
        std::lock_guard guard(lock);
        wanted = phase::unplugged;
    }
    changed.notify_all();
    // Waits at most 2 s and reports nothing if the phase is not reached.
    waitForPhase(phase::unplugged, 2000);
}

void SerialJoystick::plug() {
    {
        std::lock_guard guard(lock);
        wanted = phase::normal;
    }
    changed.notify_all();
    waitForPhase(phase::normal, 2000);
}

// From the boot-monitor phase, the thread destroys the session, waits bootEntryDelayMs and brings
// the normal port back.
void SerialJoystick::restart() {
    plug();
}

bool SerialJoystick::waitForPhase(phase target, int timeoutMs) const {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                            [&] { return current == target; });
}

std::vector<std::vector<std::uint8_t>> SerialJoystick::received() const {
    std::lock_guard guard(lock);
    return log;
}

void SerialJoystick::appear(bool asBootMonitor) {
    // If the pty cannot open, this returns with the line and listing unchanged.
    auto pty = std::make_unique<PtyMaster>();
    if (!pty->isOpen())
        return;
    platform::usbDevices::serialPort port;
    port.portPath = pty->slavePath();
    port.portName = pty->slaveName();
    port.hardwareId =
        asBootMonitor
            ? platform::usbDevices::hardwareIdentifier(joystickIds::bootMonitorVendor,
                                                       joystickIds::bootMonitorProduct)
            : platform::usbDevices::hardwareIdentifier(joystickIds::vendor, joystickIds::product);
    port.isUsb = true;
    line = std::move(pty);
    // A new connection must not inherit a partial packet from the old one.
    pending.clear();
    {
        std::lock_guard guard(lock);
        // Published under the lock because portPath and portName read these fields from other
        // threads.
        path = port.portPath;
        name = port.portName;
    }
    registration = platform::usbDevices::registerSerialPort(port);
}

void SerialJoystick::disappear() {
    // The listing is removed before the pty closes.
    if (registration != 0) {
        platform::usbDevices::unregister(registration);
        registration = 0;
    }
    line.reset();
    pending.clear();
    std::lock_guard guard(lock);
    path.clear();
    name.clear();
}

void SerialJoystick::serve() {
    auto setPhase = [&](phase p) {
        {
            std::lock_guard guard(lock);
            current = p;
        }
        changed.notify_all();
    };
    auto lastData = clock::now();
    std::uint8_t buffer[4096];
    // Each pass handles a phase change first, then idles if there is no port, and otherwise waits
    // up to 5 ms for data.
    while (true) {
        phase now, target;
        {
            std::lock_guard guard(lock);
            if (stopping)
                break;
            now = current;
            target = wanted;
        }
        // Unplug works from any phase, the boot monitor included, and destroys its session.
        if (target == phase::unplugged && now != phase::unplugged) {
            monitor.reset();
            disappear();
            setPhase(phase::unplugged);
            continue;
        }
        if (target == phase::normal && now != phase::normal) {
            // Leaving the boot monitor removes its port, waits bootEntryDelayMs and then lists the
            // joystick again.
            if (now == phase::bootMonitor) {
                monitor.reset();
                disappear();
                sleepMs(options.bootEntryDelayMs);
            }
            appear(false);
            // If the pty could not open, the phase is reported as unplugged.
            setPhase(line ? phase::normal : phase::unplugged);
            continue;
        }
        if (!line) {
            idle();
            continue;
        }
        auto waited = line->waitForData(5);
        if (waited == PtyMaster::wait::data) {
            int n = line->read(buffer, sizeof buffer);
            if (n > 0) {
                {
                    std::lock_guard guard(lock);
                    if (log.size() < logLimit)
                        log.emplace_back(buffer, buffer + n);
                }
                lastData = clock::now();
                // In the boot-monitor phase, bytes are logged but never answered.
                if (now == phase::normal)
                    handle(buffer, static_cast<std::size_t>(n));
            }
            continue;
        }
        if (waited == PtyMaster::wait::closed) {
            pending.clear();
            // The slave keeps its line settings while closed: the rate it was closed at.
            if (now == phase::normal && line->lineBaud() == touchBaud) {
                // Opened at 1200 baud and closed again: restart into the boot monitor.
                disappear();
                sleepMs(options.bootEntryDelayMs);
                {
                    std::lock_guard guard(lock);
                    // Setting `wanted` to the boot monitor stops the next pass from treating the
                    // normal port as missing and reopening it.
                    wanted = phase::bootMonitor;
                }
                if (options.bootMonitor) {
                    // The callback only sets `wanted` under the lock and notifies, so any thread
                    // may call it, the session included. The loop then acts on the change in its
                    // next pass.
                    monitor = options.bootMonitor([this] {
                        {
                            std::lock_guard guard(lock);
                            wanted = phase::normal;
                        }
                        changed.notify_all();
                    });
                    std::lock_guard guard(lock);
                    // The path comes from the session, while the name stays empty after disappear.
                    path = monitor ? monitor->portPath() : std::string();
                } else {
                    appear(true);
                }
                setPhase(phase::bootMonitor);
                continue;
            }
            idle();
            continue;
        }
        // A partial packet is dropped after 200 ms without data. This is checked only when the
        // wait for data times out.
        if (!pending.empty() && clock::now() - lastData > staleAfter)
            pending.clear();
    }
    monitor.reset();
    disappear();
}

void SerialJoystick::idle() {
    // A stop or a plug/unplug ends the wait at once: closing the joystick does not wait
    // out a pause.
    std::unique_lock guard(lock);
    // The wait ends early on stop or a phase request, and otherwise lasts 5 ms.
    changed.wait_for(guard, recheckAfter, [&] { return stopping || wanted != current; });
}

// Appends the new bytes and handles every complete packet.
void SerialJoystick::handle(const std::uint8_t* bytes, std::size_t size) {
    pending.insert(pending.end(), bytes, bytes + size);
    while (pending.size() >= packetSize) {
        packet p;
        std::copy_n(pending.begin(), packetSize, p.begin());
        // A block waits until all of it has arrived: with a count of 3 it needs 21 bytes, and with
        // 14 pending it returns and waits for more. A count outside 1-585 drops only the start
        // packet, and scanning resumes at the next 7 bytes.
        if (p[0] == 0xE0 && p[2] == 1) {
            // A settings block, announced by its start packet: echoed whole, in one write.
            std::uint32_t count = valueOf(p.data());
            if (count < 1 || count > maxBlockPackets) {
                pending.erase(pending.begin(), pending.begin() + packetSize);
                continue;
            }
            std::size_t need = count * packetSize;
            if (pending.size() < need)
                return;
            std::vector<std::uint8_t> block(pending.begin(), pending.begin() + need);
            pending.erase(pending.begin(), pending.begin() + need);
            state.storeBlock(block);
            answer(std::move(block));
            continue;
        }
        pending.erase(pending.begin(), pending.begin() + packetSize);
        // A code-0 request is answered with the whole outgoing block. Other requests get their
        // reply, and commands are counted but get no answer on this link.
        if (p[0] == 0xE0 && p[2] == 0) {
            answer(state.outgoingBlock());
        } else if (auto reply = state.reply(p)) {
            answer(std::vector<std::uint8_t>(reply->begin(), reply->end()));
        } else {
            state.command(p);
        }
    }
}

// Nothing is sent when the joystick is silent, the answer is empty or there is no port. The
// corrupt fault flips the last byte before the stale fault prepends a 0x00. Each write gives up
// after 3 s.
void SerialJoystick::answer(std::vector<std::uint8_t> bytes) {
    auto& faults = state.faults;
    if (faults.silent || bytes.empty() || !line)
        return;
    if (faults.corruptReplies)
        bytes.back() ^= 0x01;
    if (faults.staleBytes)
        bytes.insert(bytes.begin(), 0x00);
    // A program that stops reading loses the rest after a few seconds.
    auto write = [&](const std::uint8_t* data, std::size_t size) {
        line->write(data, size, clock::now() + std::chrono::seconds(3));
    };
    if (faults.splitReplies && bytes.size() > 1) {
        // A 21-byte answer, for example, goes out as 10 bytes, then 11 bytes 200 ms later.
        std::size_t half = bytes.size() / 2;
        write(bytes.data(), half);
        sleepMs(splitGapMs);
        write(bytes.data() + half, bytes.size() - half);
        return;
    }
    write(bytes.data(), bytes.size());
}

} // namespace sim
