/*
 * Exercises the simulated joystick from outside, through the same platform layers the program
 * uses: serial ports are found in the USB listing and opened as ttys, and HID interfaces are
 * opened and read as reports. Each test builds a sim::Joystick with one side enabled through
 * only(), drives it, and checks its replies, its fault switches, its phase changes after a
 * 1200-baud touch, and how it is listed as it is unplugged and plugged. Small helpers search the
 * port list, count ports by hardware id, collect timed reads through poll, and scan the chunks the
 * serial side recorded.
 */
#include "sim/joystick/Joystick.h"

#include "device/joystickIds.h"
#include "platform/hid.h"
#include "platform/tty.h"
#include "platform/usbDevices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <poll.h>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace usb = platform::usbDevices;

// Turns on exactly one of the two interfaces, so a test sees only the device it checks: true gives
// serial alone, false gives HID alone.
sim::JoystickOptions only(bool serial) {
    sim::JoystickOptions options;
    options.serial = serial;
    options.hid = !serial;
    return options;
}

// Returns a pointer into `ports`, so the vector must outlive the result; nullptr when no entry has
// that path.
const usb::serialPort* findPort(const std::vector<usb::serialPort>& ports,
                                const std::string& path) {
    for (const auto& p : ports)
        if (p.portPath == path)
            return &p;
    return nullptr;
}

// Counts listed serial ports by hardware id, so a test can check that one port or none of a kind
// exists, whatever path the kernel gave it.
int withId(const std::string& hardwareId) {
    int count = 0;
    for (const auto& p : usb::listSerialPorts())
        count += p.hardwareId == hardwareId;
    return count;
}

// Reads what arrives within `wait`, as separate reads, until `enough` bytes came. Waits
// in poll, so each piece is taken as soon as it is there.
std::vector<std::vector<std::uint8_t>>
readsWithin(platform::tty& port, std::chrono::milliseconds wait, std::size_t enough = SIZE_MAX) {
    std::vector<std::vector<std::uint8_t>> reads;
    std::size_t total = 0;
    auto deadline = std::chrono::steady_clock::now() + wait;
    // With the default SIZE_MAX the loop ends only at the deadline, so a caller that gives no byte
    // count always waits the full `wait`.
    while (total < enough) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Once the deadline has passed the loop stops, so a quiet port gives an empty list after
        // `wait`.
        if (left.count() <= 0)
            break;
        pollfd p{port.nativeHandle(), POLLIN, 0};
        // A timeout or a failed poll goes back to recompute the time left instead of reading; the
        // deadline still bounds the loop.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        // Each readQueued call takes what is queued at that moment into one entry, which is how a
        // test tells a reply that came whole from one that came in two pieces.
        std::uint8_t buffer[4096];
        int n = port.readQueued(buffer, sizeof buffer);
        if (n > 0) {
            reads.emplace_back(buffer, buffer + n);
            total += static_cast<std::size_t>(n);
        }
    }
    return reads;
}

// Compares whole chunks as the serial side recorded them, so the bytes are found only if they
// arrived as one piece equal to `bytes`.
bool receivedBytes(const sim::SerialJoystick& joystick, const std::vector<std::uint8_t>& bytes) {
    for (const auto& chunk : joystick.received())
        if (chunk == bytes)
            return true;
    return false;
}

TEST(simSerialJoystick, isListedWithTheJoysticksHardwareId) {
    sim::Joystick joystick(only(true));
    auto path = joystick.serial()->portPath();
    ASSERT_FALSE(path.empty());
    auto ports = usb::listSerialPorts();
    auto* port = findPort(ports, path);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->hardwareId, "USB\\VID_1209&PID_4A58");
    EXPECT_EQ(port->portName, joystick.serial()->portName());
    EXPECT_TRUE(port->isUsb);

    // The watch is created before the unplug so that it records both the removal and the
    // re-adding; other events may lie between them, so only the first and last are checked.
    usb::watch watch;
    joystick.unplug();
    EXPECT_EQ(findPort(usb::listSerialPorts(), path), nullptr);
    joystick.plug();
    auto events = watch.drain();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].action, usb::event::kind::removed);
    EXPECT_EQ(events[0].path, path);
    EXPECT_EQ(events.back().action, usb::event::kind::added);
}

TEST(simSerialJoystick, splitsAndSilenceOnRequest) {
    sim::Joystick joystick(only(true));
    platform::tty port;
    ASSERT_TRUE(port.open(joystick.serial()->portPath()));
    // The same seven-byte request is sent in every phase below; normally its seven-byte reply
    // arrives in a single read.
    const std::uint8_t request[7] = {0xE0, 0, 4, 0, 0, 0, 0};

    ASSERT_EQ(port.write(request, 7), 7);
    // Passing 7 lets the read return as soon as the whole reply is in, instead of waiting out five
    // seconds.
    auto reads = readsWithin(port, 5s, 7);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], (std::vector<std::uint8_t>{0xC0, 0, 5, 0, 1, 0, 5}));

    // The halves are 200 ms apart; each is taken the moment it is queued.
    joystick.faults().splitReplies = true;
    ASSERT_EQ(port.write(request, 7), 7);
    reads = readsWithin(port, 5s, 7);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].size() + reads[1].size(), 7u);

    joystick.faults().splitReplies = false;
    joystick.faults().silent = true;
    ASSERT_EQ(port.write(request, 7), 7);
    // In silent mode nothing at all may arrive within 100 ms.
    EXPECT_TRUE(readsWithin(port, 100ms).empty());

    // A block that never completes is forgotten, so the next request is understood.
    joystick.faults().silent = false;
    const std::uint8_t start[7] = {0xE0, 0, 1, 5, 0, 0, 0};
    ASSERT_EQ(port.write(start, 7), 7);
    // Waits until the serial side has recorded the start packet, so the 400 ms pause below is
    // measured from its arrival rather than from the write.
    const auto seenBy = std::chrono::steady_clock::now() + 5s;
    while (!receivedBytes(*joystick.serial(), {start, start + 7}) &&
           std::chrono::steady_clock::now() < seenBy)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(400ms); // twice the time after which it is dropped
    ASSERT_EQ(port.write(request, 7), 7);
    reads = readsWithin(port, 5s, 7);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].size(), 7u);
    port.close();
}

// The program's restart into the boot monitor: open at 1200 baud, close.
void touchAt1200(const std::string& path) {
    platform::tty port;
    ASSERT_TRUE(port.open(path));
    // Only the line setting changes and nothing is written, so the rate in force at close is all
    // the joystick can react to.
    ASSERT_TRUE(port.setLine(1200, 8, platform::tty::parity::none, platform::tty::stopBits::one));
    port.close();
}

TEST(simSerialJoystick, a1200BaudTouchTurnsItIntoTheBootMonitor) {
    sim::Joystick joystick(only(true));
    const auto path = joystick.serial()->portPath();

    // A session closed at another rate is no touch, whatever it passed through.
    {
        platform::tty port;
        ASSERT_TRUE(port.open(path));
        ASSERT_TRUE(
            port.setLine(1200, 8, platform::tty::parity::none, platform::tty::stopBits::one));
        // The pause lets the joystick see the 1200 setting before it is changed back, so the check
        // below shows that passing through 1200 is not enough.
        std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(
            port.setLine(115200, 8, platform::tty::parity::none, platform::tty::stopBits::one));
    }
    // Gives the close time to be seen before checking that the phase stayed normal.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(joystick.serial()->currentPhase(), sim::SerialJoystick::phase::normal);

    touchAt1200(path);
    // The phase changes after the close is noticed, not inside touchAt1200, so the test waits for
    // it within a bound.
    ASSERT_TRUE(joystick.serial()->waitForPhase(sim::SerialJoystick::phase::bootMonitor, 2000));
    // The kernel may hand the new port the old number; the identifiers tell them apart.
    EXPECT_EQ(withId("USB\\VID_1209&PID_4A58"), 0);
    EXPECT_EQ(withId("USB\\VID_239A&PID_000B"), 1);
    auto ports = usb::listSerialPorts();
    // portPath() now names the boot monitor's port, so this lookup checks the listing under the
    // new id.
    auto* monitor = findPort(ports, joystick.serial()->portPath());
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->hardwareId, "USB\\VID_239A&PID_000B");

    // The counts are checked right after restart() returns, with no wait, so the switch back must
    // be done by then.
    joystick.serial()->restart();
    EXPECT_EQ(withId("USB\\VID_1209&PID_4A58"), 1);
    EXPECT_EQ(withId("USB\\VID_239A&PID_000B"), 0);
    ports = usb::listSerialPorts();
    auto* back = findPort(ports, joystick.serial()->portPath());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->hardwareId, "USB\\VID_1209&PID_4A58");
}

// Counts live instances through a shared counter, so a test sees when the joystick creates and
// destroys its boot monitor session.
class fakeMonitor : public sim::BootMonitorSession {
public:
    explicit fakeMonitor(std::atomic<int>& alive) : count(alive) { ++count; }
    ~fakeMonitor() override { --count; }
    // Only a reference: the counter must outlive every instance.
    std::atomic<int>& count;
};

TEST(simSerialJoystick, theBootMonitorIsPluggedInThroughItsFactory) {
    std::atomic<int> monitors{0};
    std::function<void()> restart;
    sim::JoystickOptions options = only(true);
    options.serialOptions.bootEntryDelayMs = 10;
    // The factory receives the callback that sends the joystick back to its firmware; keeping it
    // lets the test play the monitor's reset.
    options.serialOptions.bootMonitor = [&](std::function<void()> backToFirmware) {
        restart = std::move(backToFirmware);
        return std::make_unique<fakeMonitor>(monitors);
    };
    sim::Joystick joystick(options);
    const auto path = joystick.serial()->portPath();
    touchAt1200(path);
    ASSERT_TRUE(joystick.serial()->waitForPhase(sim::SerialJoystick::phase::bootMonitor, 2000));
    // Exactly one session exists while the joystick is in the boot monitor.
    EXPECT_EQ(monitors, 1);
    EXPECT_TRUE(joystick.serial()->portPath().empty()); // the monitor lists its own port
    EXPECT_EQ(withId("USB\\VID_1209&PID_4A58"), 0);

    ASSERT_TRUE(restart);
    restart(); // the monitor's reset
    ASSERT_TRUE(joystick.serial()->waitForPhase(sim::SerialJoystick::phase::normal, 2000));
    // Going back to normal destroys the session, so the count returns to zero.
    EXPECT_EQ(monitors, 0);
    EXPECT_FALSE(joystick.serial()->portPath().empty());
}

// The HID side of a settings receive, played as the program does it: ask for the
// count, echo it, then echo every packet but the last. Every packet is echoed twice:
// a copy sent before the joystick saw the first echo is read and echoed again, and
// that late echo must not end the block.
// The stick rests unless asked to move; moving, it is the same at the same time and
// goes through the whole range of every output.
TEST(simHidJoystick, restsUnlessAskedToMoveAndMovesTheSameEveryTime) {
    // Tries up to 100 reads and stops at the first report whose first byte is 1, returning its
    // first 20 bytes; if none comes, whatever the buffer last held is returned, all zeros when
    // nothing was read.
    auto firstControllerReport = [](sim::Joystick& joystick) {
        auto opened = platform::hid::open(joystick.hid()->path());
        std::uint8_t report[32] = {};
        for (int reads = 0; reads < 100; ++reads)
            if (opened.handle && opened.handle->read(report, sizeof report, 16) > 0 &&
                report[0] == 1)
                break;
        return std::vector<std::uint8_t>(report, report + 20);
    };
    sim::Joystick resting(only(false));
    // A resting stick's first controller report must equal the encoded resting state.
    EXPECT_EQ(firstControllerReport(resting),
              sim::controllerReport(sim::restingControllerState(), true));

    // movingControllerState must depend on t alone: two calls with the same time give the same
    // axes, buttons and hat.
    for (std::uint64_t t : {0ull, 1234ull, 98765ull}) {
        const sim::ControllerState a = sim::movingControllerState(t);
        const sim::ControllerState b = sim::movingControllerState(t);
        EXPECT_EQ(std::vector<std::uint16_t>(a.axes, a.axes + 8),
                  std::vector<std::uint16_t>(b.axes, b.axes + 8));
        EXPECT_EQ(a.buttons, b.buttons);
        EXPECT_EQ(a.hat, b.hat);
    }
    // low starts at 1023 and high at 0 so that the first sample replaces both; over 7000 in steps
    // of 10, every axis must reach 2 or below and top out between 1020 and 1022.
    std::uint16_t low[8], high[8];
    std::fill(low, low + 8, 1023);
    std::fill(high, high + 8, 0);
    std::set<int> hats;
    for (std::uint64_t t = 0; t < 7000; t += 10) {
        const sim::ControllerState s = sim::movingControllerState(t);
        for (int i = 0; i < 8; ++i) {
            low[i] = std::min(low[i], s.axes[i]);
            high[i] = std::max(high[i], s.axes[i]);
        }
        hats.insert(s.hat);
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_LE(low[i], 2) << i;
        EXPECT_GE(high[i], 1020) << i;
        EXPECT_LE(high[i], 1022) << i;
    }
    // All nine hat values must appear over the sweep.
    EXPECT_EQ(hats.size(), 9u);
    EXPECT_EQ(sim::movingControllerState(1000).buttons, 4u); // counting four times a second

    sim::JoystickOptions options = only(false);
    options.hidOptions.moving = true;
    sim::Joystick moving(options);
    // With moving set, the first report must differ from the resting one.
    EXPECT_NE(firstControllerReport(moving),
              sim::controllerReport(sim::restingControllerState(), true));
}

TEST(simHidJoystick, sendsTheBlockPacketByPacketUntilEachIsEchoed) {
    sim::Joystick joystick(only(false));
    auto block = sim::defaultSettingsBlock();
    // The last byte is set to a value of the test's own, so the block received is known to be the
    // stored one and not the default.
    block[block.size() - 1] = 0x40;
    joystick.state().storeBlock(block);

    auto opened = platform::hid::open(joystick.hid()->path());
    ASSERT_TRUE(opened.handle);
    auto& device = *opened.handle;
    // Wraps each 7-byte packet in an 8-byte report whose first byte is 2; in the reads below,
    // reports starting with 1 are controller reports and are counted and skipped.
    auto write = [&](const std::uint8_t* p) {
        std::uint8_t report[8] = {2};
        std::copy_n(p, 7, report + 1);
        ASSERT_EQ(device.write(report, 8), 8);
    };
    const std::uint8_t request[7] = {0xE0, 0, 0, 0, 0, 0, 0};
    write(request);

    std::vector<std::uint8_t> got;
    std::vector<std::uint8_t> last;
    int repeats = 0, controllerReports = 0;
    // Stops once the whole block has arrived, or after 5000 reads.
    for (int reads = 0; reads < 5000 && got.size() < block.size(); ++reads) {
        std::uint8_t report[32];
        int n = device.read(report, sizeof report, 16);
        if (n <= 0)
            continue;
        if (report[0] == 1) {
            EXPECT_EQ(n, 20);
            ++controllerReports;
            continue;
        }
        ASSERT_EQ(n, 8);
        std::vector<std::uint8_t> p(report + 1, report + 8);
        // A packet equal to the one before is a resend caused by the double echo; it is counted
        // but not added.
        if (p == last) {
            ++repeats;
            continue;
        }
        got.insert(got.end(), p.begin(), p.end());
        last = p;
        // Every packet but the last is echoed twice, and the late second echo must not end the
        // block; the last is never echoed.
        if (got.size() < block.size()) {
            write(p.data());
            write(p.data());
        }
    }
    ASSERT_EQ(got.size(), block.size());
    // The first packet is a header and is checked byte for byte.
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.begin() + 7),
              (std::vector<std::uint8_t>{0xC0, 0, 1, 30, 0, 0, 0}));
    for (std::size_t i = 7; i < block.size(); ++i)
        EXPECT_EQ(got[i], i % 7 == 0 ? (block[i] & ~0x20) : block[i]) << "byte " << i;
    EXPECT_GT(controllerReports, 0);
    EXPECT_TRUE(joystick.hid()->sendingBlock()); // the last one is never echoed
}

TEST(simHidJoystick, storesABlockSentPacketByPacket) {
    sim::Joystick joystick(only(false));
    auto block = sim::defaultSettingsBlock();
    // A last byte unlike the one in the send test, so the stored block can only have come from
    // these writes.
    block[block.size() - 1] = 0x41;
    auto opened = platform::hid::open(joystick.hid()->path());
    ASSERT_TRUE(opened.handle);
    // Steps 7 bytes at a time, and copy_n always reads 7, so this relies on the block's size being
    // a multiple of 7.
    for (std::size_t i = 0; i < block.size(); i += 7) {
        std::uint8_t report[8] = {2};
        std::copy_n(block.begin() + static_cast<long>(i), 7, report + 1);
        // Every packet twice, as a verified send does when an echo is missed.
        opened.handle->write(report, 8);
        opened.handle->write(report, 8);
    }
    // The stored block equals the one sent even though each packet arrived twice, so the repeats
    // are not stored again.
    EXPECT_EQ(joystick.state().storedBlock(), block);

    // After unplug, the handle that is still open fails reads and writes with -1, the path cannot
    // be opened again, and no HID listing shows it.
    joystick.hid()->unplug();
    std::uint8_t report[32];
    EXPECT_EQ(opened.handle->read(report, sizeof report, 0), -1);
    EXPECT_EQ(opened.handle->write(report, 8), -1);
    EXPECT_FALSE(platform::hid::open(joystick.hid()->path()).handle);
    for (const auto& h : usb::listHidInterfaces())
        EXPECT_NE(h.path, joystick.hid()->path());
}

} // namespace
