/*
 * Runs marlovan-cli flash as a separate program and checks its progress output and its result.
 * Against the built-in simulated joystick, the program restarts it, finds its boot monitor, then
 * erases, writes, verifies and resets it. Against a sim::BootMonitor on a pseudo-terminal of this
 * process, named with --port, the test can also read the target memory afterwards. Images are
 * built from their offsets, so a misplaced byte shows.
 */
#include "cliRunner.h"
#include "testSupport.h"

#include "sim/bootmonitor/BootMonitor.h"
#include "sim/bootmonitor/TargetMemory.h"
#include "sim/targets/TargetChips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// marlovan-cli flash, run as a program: against its built-in simulated joystick, and
// against a boot monitor on a pseudo-terminal of this process given with --port.
namespace {

using cliRunner::run;

// The address in the simulated target memory where the tests expect the image's first byte.
constexpr std::uint32_t imageBase = 0x2000;

// Byte i is i*31 + (i >> 7), cut to 8 bits: i = 1 gives 31 and i = 128 gives 129. Bytes 256 apart
// differ by 2, so a shifted write does not match.
std::vector<std::uint8_t> image(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 7));
    return bytes;
}

// The size check comes first, so the compare never starts before the text.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Piped, as here: one line per phase when it ends; the trace only with --verbose.
TEST(flashCommand, simulatedJoystickIsRestartedFlashedAndReset) {
    testSupport::tempDir dir;
    const std::string file = dir.file("image.bin");
    testSupport::writeBytes(file, image(200 * 1024));

    auto r = run({"--simulate", "flash", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Restarting the joystick   100%\n"
                     "Finding its boot monitor  100%\n"
                     "Connecting                100%\n"
                     "Erasing                   100%\n"
                     "Writing                   100%\n"
                     "Verifying                 100%\n"
                     "Resetting                 100%\n"
                     "Uploaded image.bin\n");
    EXPECT_EQ(r.err, "");

    // With --verbose the trace takes the place of the phase lines, so "Writing " must not appear,
    // yet the last line is still the upload message.
    r = run({"--simulate", "flash", file, "--verbose"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(endsWith(r.out, "\nUploaded image.bin\n")) << r.out.substr(r.out.size() - 200);
    EXPECT_NE(r.out.find("Device       : ATSAMD21G18A"), std::string::npos);
    EXPECT_NE(r.out.find("readWord(addr=0x41002018)"), std::string::npos);
    EXPECT_NE(r.out.find("CPU reset."), std::string::npos);
    EXPECT_EQ(r.out.find("Writing "), std::string::npos);
    EXPECT_EQ(r.err, "");
}

// The simulated monitor answers a host that takes its port for a plain line in that
// line's form: auto-baud and XMODEM blocks.
TEST(flashCommand, simulatedJoystickIsFlashedOverAPlainLine) {
    testSupport::tempDir dir;
    const std::string file = dir.file("image.bin");
    testSupport::writeBytes(file, image(5000));

    // The trace must show the auto-baud step and the speed the link reached.
    const auto r = run({"--simulate", "flash", file, "--plain-serial", "--verbose"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Send auto-baud"), std::string::npos);
    EXPECT_NE(r.out.find("Connected at 115200 baud"), std::string::npos);
    EXPECT_TRUE(endsWith(r.out, "\nUploaded image.bin\n"));
    EXPECT_EQ(r.err, "");
}

TEST(flashCommand, aGivenMonitorPortIsFlashedOverUsbOrAPlainLine) {
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain serial" : "usb");
        sim::TargetMemory target;
        sim::installNvmChip(target);
        sim::BootMonitorOptions options;
        // With registerPort off, the test names the monitor's port with --port; the transport is
        // chosen per pass.
        options.registerPort = false;
        options.transport =
            plain ? sim::BootMonitorOptions::link::serial : sim::BootMonitorOptions::link::usb;
        sim::BootMonitor monitor(target, options);
        testSupport::tempDir dir;
        const auto bytes = image(3000);
        const std::string file = dir.file("fw.bin");
        testSupport::writeBytes(file, bytes);

        std::vector<std::string> args{"flash", file, "--port", monitor.portPath()};
        if (plain)
            args.push_back("--plain-serial");
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(endsWith(r.out, "\nUploaded fw.bin\n"));
        // Every byte must be at imageBase plus its offset. ASSERT stops at the first mismatch
        // rather than reporting thousands.
        for (std::uint32_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(target.peekByte(imageBase + i), bytes[i]) << "offset " << i;
        // The reset command was written; the monitor's thread carries it out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls every 2 ms for up to 5 seconds, then expects exactly one reset.
        while (target.resetRequests() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(target.resetRequests(), 1);
    }
}

TEST(flashCommand, failuresPrintTheMessageOnStandardErrorAndUsageErrorsTheUsage) {
    testSupport::tempDir dir;
    const std::string missing = dir.file("missing.bin");
    // A missing image fails with exit 1 and no upload line.
    auto r = run({"--simulate", "flash", missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "File not file: " + missing + " (Upload failed)\n");
    EXPECT_EQ(r.out.find("Uploaded"), std::string::npos);

    // No joystick and no monitor: told at once after the three searches.
    const std::string file = dir.file("fw.bin");
    testSupport::writeBytes(file, image(100));
    // Without --simulate or --port the program searches for a real joystick and boot monitor; the
    // test expects none to be found.
    r = run({"flash", file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Failed to make serial connection. Check that the joystick is plugged in "
                     "and that it can connect over serial. (Upload failed)\n");
    // Nothing was restarted: the progress says so rather than 100%.
    EXPECT_EQ(r.out.rfind("Restarting the joystick   no joystick found\n", 0), 0u) << r.out;

    // Leaving out the image is a usage error, with exit 2 and a message naming FIRMWARE.bin.
    r = run({"flash"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("FIRMWARE.bin"), std::string::npos);
}

} // namespace
