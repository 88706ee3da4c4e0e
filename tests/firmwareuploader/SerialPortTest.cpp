/*
 * Tests PosixSerialPort on pseudo-terminals whose other end the test holds: opening and line
 * settings, transfers on a closed port, read time-outs measured as a gap between bytes, the write
 * time limit, 8-bit get/put and flush. It also tests how PosixPortFactory tells USB ports apart
 * using entries registered with platform::usbDevices, and how it lists ports.
 */
#include "firmwareuploader/PosixPortFactory.h"
#include "firmwareuploader/PosixSerialPort.h"
#include "platform/usbDevices.h"
#include "sim/bootmonitor/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

TEST(PosixSerialPort, opensOnceAndRefusesBadLineSettings) {
    sim::PseudoTerminal device;
    PosixSerialPort port(device.slaveName(), false); // a name taken under /dev
    EXPECT_EQ(port.name(), device.slaveName());
    EXPECT_EQ(port.devicePath(), device.slavePath());

    // The baud rate given to open is what the device end reports as its line speed.
    ASSERT_TRUE(port.open(57600));
    EXPECT_EQ(device.lineBaud(), 57600);
    // A second open on a port already open fails and leaves the first open's settings in place.
    EXPECT_FALSE(port.open(9600)); // open already: stays open, settings unchanged
    EXPECT_EQ(device.lineBaud(), 57600);
    EXPECT_EQ(port.put('a'), 'a');
    EXPECT_EQ(device.get(500), 'a');
    port.close();

    PosixSerialPort bad(device.slavePath(), false);
    // The value 3 is not a valid Parity or StopBit, and open refuses each of them.
    EXPECT_FALSE(bad.open(115200, 8, static_cast<SerialPort::Parity>(3), SerialPort::StopBitOne));
    EXPECT_FALSE(bad.open(115200, 8, SerialPort::ParityNone, static_cast<SerialPort::StopBit>(3)));
    EXPECT_EQ(bad.put('a'), -1);   // still closed
    // An unsupported rate such as 12345 makes open fail with the port closed, so get then returns
    // -1.
    EXPECT_FALSE(bad.open(12345)); // a rate the line cannot take closes the port again
    EXPECT_EQ(bad.get(), -1);
    EXPECT_TRUE(bad.open(921600, 8, SerialPort::ParityEven, SerialPort::StopBitTwo));

    PosixSerialPort missing("does-not-exist-tty", true);
    EXPECT_FALSE(missing.open());
    // isUsb reports the constructor's flag even though the open failed.
    EXPECT_TRUE(missing.isUsb());
}

TEST(PosixSerialPort, closedPortFailsEveryTransfer) {
    // This port is never opened, so every transfer returns -1 and setting a time-out fails.
    PosixSerialPort port("ttyS-none", false);
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(port.read(buffer, 4), -1);
    EXPECT_EQ(port.write(buffer, 4), -1);
    EXPECT_EQ(port.get(), -1);
    EXPECT_EQ(port.put(1), -1);
    EXPECT_FALSE(port.timeout(10));
}

TEST(PosixSerialPort, readReturnsWhatArrivedWhenTheTimeoutRunsOut) {
    sim::PseudoTerminal device;
    PosixSerialPort port(device.slavePath(), true);
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.timeout(150));

    std::uint8_t buffer[255] = {};
    // A zero-length read returns 0.
    EXPECT_EQ(port.read(buffer, 0), 0);

    std::uint8_t twenty[20];
    for (int i = 0; i < 20; ++i)
        twenty[i] = static_cast<std::uint8_t>(0x80 + i);
    device.put(twenty, sizeof twenty);
    const auto start = clock_type::now();
    // Only 20 of the 255 bytes arrive. The read returns them after one time-out without further
    // bytes; 140 ms leaves slack below the 150 ms time-out. buffer[19] is 0x80 + 19 = 0x93.
    EXPECT_EQ(port.read(buffer, 255), 20);
    EXPECT_GE(clock_type::now() - start, std::chrono::milliseconds(140));
    EXPECT_EQ(buffer[19], 0x93);

    // All requested bytes there: returns at once, long before the time-out.
    ASSERT_TRUE(port.timeout(5000));
    device.put(twenty, 4);
    const auto quick = clock_type::now();
    EXPECT_EQ(port.read(buffer, 4), 4);
    // The 2 s bound only shows that the read did not wait out the 5000 ms time-out.
    EXPECT_LT(clock_type::now() - quick, std::chrono::seconds(2));

    ASSERT_TRUE(port.timeout(50));
    EXPECT_EQ(port.get(), -1); // nothing within the time-out
}

// The time-out is a pause in the bytes, not a limit on the whole transfer: bytes that
// keep coming, each well within it, are all taken although they take longer.
TEST(PosixSerialPort, readGoesOnWhileBytesKeepComing) {
    sim::PseudoTerminal device;
    PosixSerialPort port(device.slavePath(), true);
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.timeout(500));
    // Twenty-five bytes 30 ms apart take about 750 ms in all, while each gap stays well under the
    // 500 ms time-out.
    std::thread sender([&device] {
        for (int i = 0; i < 25; ++i) {
            const std::uint8_t byte = static_cast<std::uint8_t>(i);
            device.put(&byte, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    std::uint8_t buffer[25] = {};
    const auto start = clock_type::now();
    const int count = port.read(buffer, 25);
    const auto took = clock_type::now() - start;
    sender.join();
    EXPECT_EQ(count, 25);
    EXPECT_EQ(buffer[24], 24);
    EXPECT_GT(took, std::chrono::milliseconds(500)); // longer than one time-out
}

// A boot monitor that stops reading: the line's buffers fill up and the write ends at
// its time limit with what went through, instead of waiting for good.
TEST(PosixSerialPort, aWriteNobodyReadsEndsAtItsTimeLimit) {
    sim::PseudoTerminal device; // never read
    PosixSerialPort port(device.slavePath(), true);
    ASSERT_TRUE(port.open());
    // A 1 MiB image sent to a device that never reads, enough to fill the line's buffers.
    std::vector<std::uint8_t> image(1 << 20, 0x5A);
    const auto start = clock_type::now();
    const int written = port.write(image.data(), static_cast<int>(image.size()));
    const auto took = clock_type::now() - start;
    EXPECT_LT(written, static_cast<int>(image.size()));
    // The write must last at least writeTimeLimit less 50 ms of slack.
    EXPECT_GE(took, PosixSerialPort::writeTimeLimit - std::chrono::milliseconds(50));
    EXPECT_LT(took, std::chrono::seconds(30)); // bounded; the figure is for a hung test
}

TEST(PosixSerialPort, getAndPutCarryHighBytesWithoutSignExtension) {
    sim::PseudoTerminal device;
    PosixSerialPort port(device.slavePath(), false);
    ASSERT_TRUE(port.open());
    port.timeout(500);
    // Values above 0x7F must come back as 128..255, not as negative numbers.
    for (int value : {0x00, 0x7F, 0x80, 0xC3, 0xFF}) {
        SCOPED_TRACE(value);
        const std::uint8_t byte = static_cast<std::uint8_t>(value);
        device.put(&byte, 1);
        EXPECT_EQ(port.get(), value);
        EXPECT_EQ(port.put(value), value);
        EXPECT_EQ(device.get(500), value);
    }
    // For 0x1A5 only 0xA5 is sent, and put returns what was sent.
    EXPECT_EQ(port.put(0x1A5), 0xA5); // only the low 8 bits go out
    EXPECT_EQ(device.get(500), 0xA5);
}

TEST(PosixSerialPort, flushPausesWithoutDiscardingInput) {
    sim::PseudoTerminal device;
    PosixSerialPort port(device.slavePath(), true);
    ASSERT_TRUE(port.open());
    port.timeout(500);
    const std::uint8_t byte = 0x42;
    device.put(&byte, 1);
    // The 20 ms pause lets the byte arrive before flush. flush must take at least 1 ms and leave
    // the byte readable.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = clock_type::now();
    port.flush();
    EXPECT_GE(clock_type::now() - start, std::chrono::milliseconds(1));
    EXPECT_EQ(port.get(), 0x42);
}

TEST(PosixPortFactory, tellsUsbPortsFromTheDeviceListAndEnumeratesThem) {
    sim::PseudoTerminal usbLine, plainLine, unlisted;
    // Each entry gives a path, a name, a hardware identifier and a USB flag. The handles returned
    // are unregistered at the end.
    platform::usbDevices::serialPort usbEntry{usbLine.slavePath(), usbLine.slaveName(),
                                              "USB\\VID_239A&PID_000B", true};
    platform::usbDevices::serialPort plainEntry{plainLine.slavePath(), plainLine.slaveName(), "",
                                                false};
    const auto a = platform::usbDevices::registerSerialPort(usbEntry);
    const auto b = platform::usbDevices::registerSerialPort(plainEntry);

    PosixPortFactory factory;
    // A registered port counts as USB when looked up by name or by path. Unlisted or nonexistent
    // ports do not.
    EXPECT_TRUE(factory.create(usbLine.slaveName())->isUsb());
    EXPECT_TRUE(factory.create(usbLine.slavePath())->isUsb());
    EXPECT_FALSE(factory.create(plainLine.slaveName())->isUsb());
    EXPECT_FALSE(factory.create(unlisted.slaveName())->isUsb());
    EXPECT_FALSE(factory.create("no-such-port")->isUsb());
    // Passing true forces USB on a port registered as plain; the forced port keeps its name and
    // opens.
    auto forced = factory.create(plainLine.slaveName(), true);
    EXPECT_TRUE(forced->isUsb());
    EXPECT_EQ(forced->name(), plainLine.slaveName());
    EXPECT_TRUE(forced->open());

    std::vector<std::string> names;
    // Enumeration runs from begin through next until end, which is the empty string.
    for (auto name = factory.begin(); name != factory.end(); name = factory.next())
        names.push_back(name);
    // Each registered port must be listed exactly once, and the unregistered pseudo-terminal not
    // at all.
    EXPECT_EQ(std::count(names.begin(), names.end(), usbLine.slaveName()), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), plainLine.slaveName()), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), unlisted.slaveName()), 0);
    EXPECT_EQ(factory.next(), factory.end()); // finished stays finished
    EXPECT_EQ(factory.end(), "");
    // A new enumeration starts from the beginning again.
    EXPECT_EQ(factory.begin(), names.empty() ? std::string() : names.front());

    platform::usbDevices::unregister(a);
    platform::usbDevices::unregister(b);
}

} // namespace
