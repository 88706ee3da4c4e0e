/*
 * Runs the built marlovan-cli against a joystick. That is either the program's own simulated one,
 * chosen with --simulate, or a sim::SerialJoystick made in this process on a pseudo-terminal and
 * named with --port. The deviceCommands fixture points XDG_RUNTIME_DIR at a fresh folder for each
 * test, so the simulated joystick's state file starts absent. That file carries settings from one
 * run of the program to the next. Tests send files made with the encode command and read them
 * back, comparing bytes with the file or with the joystick state's stored block. Failures are
 * expected on standard error with exit 1, usage errors with exit 2.
 */
#include "cliRunner.h"
#include "testSupport.h"

#include "sim/joystick/JoystickState.h"
#include "sim/joystick/SerialJoystick.h"
#include "sim/pty/PtyMaster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace testSupport;
using cliRunner::run;

// Every test gets a runtime directory of its own, so the simulated joystick's state
// file starts absent and no two tests share it.
class deviceCommands : public ::testing::Test {
protected:
    // Saves the caller's XDG_RUNTIME_DIR before replacing it with this test's folder, so TearDown
    // can put it back.
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) {
            previous = old;
        }
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    // Restores the saved value, or removes the variable when none was saved.
    void TearDown() override {
        if (previous.empty()) {
            ::unsetenv("XDG_RUNTIME_DIR");
        } else {
            ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
        }
    }

    // Where the simulated joystick keeps its settings between runs, inside this test's runtime
    // folder.
    std::string stateFile() const { return runtime.file("marlovan/simulated-joystick.jxc"); }

    // A member, so the folder the environment points at lives for the whole test.
    tempDir runtime;
    tempDir work;
    std::string previous;
};

// A settings file that differs from the defaults: LEDs, two modes, mode B smoothing.
std::string profileFile(const tempDir& dir) {
    // The JSON sets LEDoutput, numModes and mode B's smoothing. Modes A and C are empty objects
    // and keep their defaults. If the encode fails, a failure is recorded but the path is still
    // returned.
    const std::string json = dir.file("profile.json");
    const std::string jxc = dir.file("profile.jxc");
    const std::string text = R"({"LEDoutput": 2, "numModes": 2,
        "modes": [{}, {"smoothing": {"value": 2.5, "knobControlled": false, "knobValue": 0}}, {}]})";
    writeBytes(json, std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(run({"encode", json, jxc}).exitCode, 0);
    return jxc;
}

TEST_F(deviceCommands, simulatedSendThenReceiveGivesTheSameFileOverEitherLink) {
    const std::string sent = profileFile(work);
    // The profile must differ from the defaults; otherwise a round trip that lost it would still
    // pass.
    ASSERT_NE(readBytes(sent), defaultFile());

    // Each run is a separate process. What send stores reaches the later receive only through the
    // state file.
    auto send = run({"--simulate", "send", sent});
    EXPECT_EQ(send.exitCode, 0) << send.err;
    EXPECT_EQ(send.out, "Sent via serial (Send)\n");
    EXPECT_EQ(send.err, "");

    const std::string overSerial = work.file("serial.jxc");
    auto receive = run({"--simulate", "receive", overSerial});
    EXPECT_EQ(receive.exitCode, 0) << receive.err;
    EXPECT_EQ(receive.out, "Received via serial (Receive)\n");
    EXPECT_EQ(readBytes(overSerial), readBytes(sent));

    const std::string overHid = work.file("hid.jxc");
    // Options may follow the file in any order, and --hid switches the link to HID.
    receive = run({"receive", overHid, "--hid", "--simulate"});
    EXPECT_EQ(receive.exitCode, 0) << receive.err;
    EXPECT_EQ(receive.out, "Received via HID (Receive)\n");
    EXPECT_EQ(readBytes(overHid), readBytes(sent));

    // Back to the defaults over HID, read back over serial.
    const std::string defaults = work.file("defaults.jxc");
    ASSERT_EQ(run({"defaults", defaults}).exitCode, 0);
    send = run({"--simulate", "send", "--hid", defaults});
    EXPECT_EQ(send.out, "Sent via HID (Send)\n");
    // A serial read-back after an HID send shows that both links reach the same simulated
    // joystick.
    receive = run({"--simulate", "receive", overSerial});
    EXPECT_EQ(readBytes(overSerial), defaultFile());
}

TEST_F(deviceCommands, aDamagedStateFileLeavesTheSimulatedJoystickAtItsDefaults) {
    ::mkdir(runtime.file("marlovan").c_str(), 0700);
    // Five bytes are less than one 7-byte record, so the state file holds nothing usable and
    // receive must give back the default file.
    writeBytes(stateFile(), {0xE0, 0x00, 0x01, 0x05, 0x00}); // cut short
    const std::string out = work.file("out.jxc");
    auto receive = run({"--simulate", "receive", out});
    EXPECT_EQ(receive.exitCode, 0) << receive.err;
    EXPECT_EQ(readBytes(out), defaultFile());
}

TEST_F(deviceCommands, infoPrintsTheFirmwareVersionAndTheErrorReport) {
    // Over serial, and over HID alone.
    for (bool hidOnly : {false, true}) {
        SCOPED_TRACE(hidOnly);
        // Without --hid, info uses serial; with it, HID alone. Both must print the same report for
        // the default firmware 1.0.5.
        std::vector<std::string> args{"--simulate", "info"};
        if (hidOnly) {
            args.push_back("--hid");
        }
        auto info = run(args);
        EXPECT_EQ(info.exitCode, 0) << info.err;
        EXPECT_EQ(info.out, "Firmware: 1.0.5\nNo errors detected\n");
    }
}

TEST_F(deviceCommands, infoListsTheJoysticksErrorsOneLineEach) {
    // A joystick state made here with bit 0 of miscErrors and bit 15 of loadCellErrors (0x8000)
    // set. Each bit is expected as one line naming its group and bit number.
    sim::JoystickState state;
    state.firmwareMajor = 2;
    state.firmwareMinor = 13;
    state.firmwarePatch = 255;
    state.miscErrors = 0x01;
    state.loadCellErrors = 0x8000;
    // Serves `state` on a pseudo-terminal of this process for as long as `joystick` lives.
    sim::SerialJoystick joystick(state);

    auto info = run({"info", "--port", joystick.portPath()});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out, "Firmware: 2.13.255\nErrors detected:\n"
                        "Misc (0): Base amplifier connection failed\n"
                        "LC (15): Load cell ZFL is outside valid range\n");
}

TEST_F(deviceCommands, portsListsWhatTheSearchSees) {
    auto ports = run({"--simulate", "ports"});
    EXPECT_EQ(ports.exitCode, 0);
    EXPECT_NE(ports.out.find("Serial ports:\n"), std::string::npos);
    EXPECT_NE(ports.out.find("USB\\VID_1209&PID_4A58  joystick\n"), std::string::npos) << ports.out;
    EXPECT_NE(
        ports.out.find("Joystick HID interfaces:\n  sim:hidraw/joystick  USB\\VID_1209&PID_4A58\n"),
        std::string::npos)
        << ports.out;
}

TEST_F(deviceCommands, aChosenPortIsUsedAsTheJoysticksSerialPort) {
    // The joystick in this process, on a pseudo-terminal that only --port names.
    sim::JoystickState state;
    const std::string sent = profileFile(work);
    sim::SerialJoystick joystick(state);

    auto send = run({"send", sent, "--port", joystick.portPath()});
    EXPECT_EQ(send.exitCode, 0) << send.err;
    EXPECT_EQ(send.out, "Sent via serial (Send)\n");
    // The joystick holds the file's block; only the start packet's count differs.
    auto stored = state.storedBlock();
    auto file = readBytes(sent);
    ASSERT_EQ(stored.size(), file.size());
    EXPECT_EQ(stored[3], file.size() / 7);
    std::fill(stored.begin() + 3, stored.begin() + 7, 0);
    EXPECT_EQ(stored, file);

    const std::string back = work.file("back.jxc");
    auto receive = run({"receive", back, "--port", joystick.portPath()});
    EXPECT_EQ(receive.out, "Received via serial (Receive)\n");
    // Receiving over the same port gives back exactly the file as sent, with count 0 included.
    EXPECT_EQ(readBytes(back), file);
}

TEST_F(deviceCommands, failuresGoToStandardErrorWithStatusOne) {
    const std::string defaults = work.file("defaults.jxc");
    ASSERT_EQ(run({"defaults", defaults}).exitCode, 0);
    const std::string missing = work.file("missing.jxc");
    // The second line shared by each connection failure; the first line names the operation that
    // failed.
    const std::string noJoystick =
        "marlovan-cli: /nonexistent/tty: no joystick found. Plug it in; if it is plugged in, "
        "'marlovan-cli ports' lists what the search sees.\n";

    struct row {
        std::vector<std::string> args;
        std::string err;
    };
    // The missing file is reported on one line, before any joystick is looked for.
    const row rows[] = {
        {{"send", defaults, "--port", "/nonexistent/tty"},
         "Failed to send settings (Not connected)\n" + noJoystick},
        {{"receive", work.file("never.jxc"), "--port", "/nonexistent/tty"},
         "Failed to receive settings (Not connected)\n" + noJoystick},
        {{"info", "--port", "/nonexistent/tty"}, "Failed connect (Serial/HID)\n" + noJoystick},
        {{"send", missing, "--simulate"}, "marlovan-cli: " + missing + ": File not found!\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args[0]);
        auto result = run(r.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, r.err);
    }
    // A failed receive must not create its output file.
    EXPECT_FALSE(std::filesystem::exists(work.file("never.jxc")));
}

// A file without settings would reset the joystick to its defaults: send refuses it
// before any link is opened, so the line carries not one byte. --force sends it.
TEST_F(deviceCommands, sendRefusesWhatIsNoSettingsFileAndTheLineStaysSilent) {
    // 30 bytes of text: four whole 7-byte records and two bytes left over, none of them settings.
    const std::string text = "milk\neggs\nbread\nbutter\ncoffee\n";
    struct row {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string reason;
    };
    const row rows[] = {
        {"notes.txt", {text.begin(), text.end()}, "4 of 4 records are not settings."},
        {"empty.jxc", {}, "it is empty."},
        {"short.jxc", {0xE0, 0x00, 0x01}, "its 3 bytes are less than one 7-byte record."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = work.file(r.name);
        writeBytes(path, r.bytes);
        // A bare pseudo-terminal with no joystick behind it; anything the program wrote would be
        // readable here.
        sim::PtyMaster line;
        ASSERT_TRUE(line.isOpen());
        const auto sent = run({"send", path, "--port", line.slavePath()}, 30);
        EXPECT_EQ(sent.exitCode, 1);
        EXPECT_EQ(sent.out, "");
        EXPECT_EQ(sent.err, "marlovan-cli: " + path + ": does not look like a settings file: " +
                                r.reason + " Nothing was sent; --force sends it anyway.\n");
        std::uint8_t byte = 0;
        // A read that yields no byte shows that nothing was written to the line.
        EXPECT_EQ(line.read(&byte, 1), 0);
    }

    // Forced, the text file is sent: the joystick goes back to its defaults.
    sim::JoystickState state;
    sim::SerialJoystick joystick(state);
    ASSERT_EQ(run({"send", profileFile(work), "--port", joystick.portPath()}).exitCode, 0);
    const auto forced =
        run({"send", work.file("notes.txt"), "--force", "--port", joystick.portPath()});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.out, "Sent via serial (Send)\n");
    auto stored = state.storedBlock();
    ASSERT_EQ(stored.size(), defaultFile().size());
    // As before, the start packet's count in bytes 3 to 6 is cleared before comparing.
    std::fill(stored.begin() + 3, stored.begin() + 7, 0);
    EXPECT_EQ(stored, defaultFile());
}

TEST_F(deviceCommands, portAndHidTogetherIsAUsageError) {
    // The file need not exist: the conflicting options are refused first, as a usage error with
    // exit 2.
    auto result = run({"send", "x.jxc", "--hid", "--port", "/dev/null"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "marlovan-cli: --port excludes --hid\nRun 'marlovan-cli send --help' for usage.\n");
}

// Runs the CLI as the user `nobody`, who may not open a root-owned pseudo-terminal.
cliRunner::result runAsNobody(const std::vector<std::string>& args) {
    // Standard output and error go to files in a folder of their own, and chmod opens that folder
    // to every user.
    tempDir capture;
    const std::string outPath = capture.file("out"), errPath = capture.file("err");
    ::chmod(capture.path().c_str(), 0777);
    std::vector<std::string> argv{MARLOVAN_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child opens the output files and attaches them to descriptors 1 and 2 while it still has
    // its privileges. It drops the group before the user, since after setuid it could no longer
    // change its group. Any failed step exits 127, which the caller reads as unable to run here.
    pid_t child = fork();
    if (child == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || setgid(65534) != 0 ||
            setuid(65534) != 0) {
            _exit(127);
        }
        std::vector<char*> raw;
        for (auto& a : argv) {
            raw.push_back(a.data());
        }
        raw.push_back(nullptr);
        // raw[0] is the program's path. execv returns only on failure, hence the _exit after it.
        execv(raw[0], raw.data());
        _exit(127);
    }
    cliRunner::result r;
    int status = 0;
    // exitCode stays -1 unless the child exited normally; both files are read either way.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    }
    auto bytes = readBytes(errPath);
    r.err.assign(bytes.begin(), bytes.end());
    bytes = readBytes(outPath);
    r.out.assign(bytes.begin(), bytes.end());
    return r;
}

TEST_F(deviceCommands, aPortThatMayNotBeOpenedSaysHowToGetAccess) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the program as another user";
    }
    sim::JoystickState state;
    sim::SerialJoystick joystick(state);
    ::chmod(joystick.portPath().c_str(), 0600);

    // Mode 0600 lets only the port's owner open it, so the run as nobody must be refused, with a
    // hint on how to get access.
    auto info = runAsNobody({"info", "--port", joystick.portPath()});
    if (info.exitCode == 127) {
        GTEST_SKIP() << "cannot run the program as nobody here";
    }
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_NE(info.err.find("Failed connect (Serial/HID)\n"), std::string::npos) << info.err;
    EXPECT_NE(info.err.find("serial port " + joystick.portPath() +
                            " is present but may not be opened (permission denied)"),
              std::string::npos)
        << info.err;
    EXPECT_NE(info.err.find("  sudo udevadm control --reload-rules\n  sudo udevadm trigger\n"),
              std::string::npos)
        << info.err;
    // Joining the owning group helps, unless that group is root's.
    struct stat port {};
    // The group hint is expected exactly when the port's group id is not 0.
    ASSERT_EQ(::stat(joystick.portPath().c_str(), &port), 0);
    EXPECT_EQ(info.err.find("sudo usermod -aG") != std::string::npos, port.st_gid != 0) << info.err;
}

} // namespace
