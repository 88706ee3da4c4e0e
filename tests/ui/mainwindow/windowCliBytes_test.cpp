/*
 * Checks that the bytes the command-line tool sends to a simulated joystick match the bytes the
 * main window writes when it opens and saves the same file, apart from a four-byte packet-count
 * field. It also checks that encode and send report the values they bring into range, and that
 * --strict refuses them. SetUp points XDG_RUNTIME_DIR at a per-test folder, where the simulated
 * joystick leaves what it received, and sentByCli runs the tool and reads that back. Each fileCase
 * fills the settings model, which is then saved with file::saveCurrentFile, sent by the tool, and
 * opened and saved by the window; the three byte streams are compared.
 */
#include "uiTestSupport.h"

#include "cliRunner.h"
#include "files/file.h"
#include "settings/settings.h"
#include "testSupport.h"
#include "ui/mainwindow/mainWindow.h"

#include <cmath>
#include <cstdlib>

namespace {

using testSupport::readBytes;

// Positive infinity for the infinities case, negated there for the negative fields.
constexpr float inf = INFINITY;

// The window and the command line hold every file to the same rules, so what one
// saves the other sends. Each case fills all three modes.
class windowCliBytes : public uiTest {
protected:
    // The base setup runs first; the variable is set in this process so every tool run started
    // afterwards sees the same runtime folder.
    void SetUp() override {
        uiTest::SetUp();
        // The simulated joystick keeps what it was sent in the runtime folder.
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }

    // Runs the tool's simulated send of `path` and returns what the simulated joystick stored. A
    // nonzero exit is recorded with the tool's error output, but the file is still read and
    // returned.
    std::vector<std::uint8_t> sentByCli(const std::string& path) {
        const auto r = cliRunner::run({"--simulate", "send", path}, 60);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readBytes(runtime.file("marlovan/simulated-joystick.jxc"));
    }

    // Folder made for each test and used as XDG_RUNTIME_DIR.
    testSupport::tempDir runtime;
};

// One row of the byte comparison: a label for the failure trace, a function writing values into
// the freshly initialised model, and whether the window's save must reproduce the saved file byte
// for byte.
struct fileCase {
    const char* what;
    void (*fill)();
    bool inRange; // the window saves the file's own bytes
};

// Each case writes only into modes 0 to 2, matching the three modes the test sets before calling
// fill.
const fileCase cases[] = {
    {"in range",
     [] {
         settings::modes[0].axes[0].sensitivity.set(2.5f);
         settings::modes[1].axes[3].asymmetry.set(0.75f);
         settings::modes[2].axes[5].curvature.set(3.0f);
         settings::modes[2].smoothing.set(4.5f);
     },
     true},
    {"off the shown precision",
     [] {
         // Values with more digits than the window shows; the window's save is expected to differ
         // from the file.
         settings::modes[0].axes[0].sensitivity.set(1.2345678f);
         settings::modes[0].baseSensitivity.set(1.001f);
         settings::modes[1].smoothing.set(0.0005f);
         settings::modes[2].baseSensitivity.set(1.2345678f);
         settings::modes[2].axes[2].variableDeadzone.set(0.123456789f);
     },
     false},
    {"exponent form",
     [] {
         // Small values that print in exponent form; they are expected to come back from the
         // window unchanged.
         settings::modes[0].axes[0].baseDeadzone.set(1.23456e-05f);
         settings::modes[1].axes[1].variableDeadzone.set(3e-05f);
         settings::modes[2].axes[4].baseDeadzone.set(0.00123457f);
     },
     true},
    {"out of range",
     [] {
         // Values past the settings' limits, including a zero base sensitivity and a negative
         // deadzone; the window's save must not reproduce them.
         settings::modes[0].axes[0].sensitivity.set(99.0f);
         settings::modes[0].axes[0].curvature.set(7.5f);
         settings::modes[1].axes[2].asymmetry.set(0.01f);
         settings::modes[1].smoothing.set(12.0f);
         settings::modes[2].baseSensitivity.set(0.0f);
         settings::modes[2].axes[5].baseDeadzone.set(-2.0f);
     },
     false},
    {"infinities",
     [] {
         // Both signs of infinity, in per-axis fields and in per-mode fields.
         settings::modes[0].axes[1].sensitivity.set(inf);
         settings::modes[1].axes[0].baseDeadzone.set(-inf);
         settings::modes[2].baseSensitivity.set(inf);
         settings::modes[2].smoothing.set(-inf);
     },
     false},
    {"knob positions and knob values",
     [] {
         // Knob positions are assigned directly rather than through set(), so no limit applied by
         // set() touches them.
         settings::modes[0].knobRange[0].minimum = 4095;
         settings::modes[1].knobRange[1].maximum = 2;
         settings::modes[2].knobCenter[0].center = 0;
         settings::modes[2].knobCenter[1].deadzoneEnd = 4095;
         // A knob value travels on as it came, however far out.
         settings::modes[1].axes[0].sensitivity.knobControlled = true;
         // value and knobValue are also written directly, bypassing set().
         settings::modes[1].axes[0].sensitivity.value = 50.0f;
         settings::modes[1].axes[0].sensitivity.knobValue = -7.0f;
     },
     false},
};

// For every case: fill, save as a file, send that file with the tool, then open and re-save it in
// the window, and compare the results.
TEST_F(windowCliBytes, whatTheCliSendsIsWhatTheWindowSavesForEveryFile) {
    for (const fileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets to defaults so that values from the previous case cannot leak into this one.
        settings::init();
        settings::numModes = 3;
        settings::modes[1].autofire.period = 20; // the modes differ: each is sent
        settings::modes[2].autofire.period = 30;
        c.fill();
        const std::string path = tempPath("profile.jxc");
        // saveCurrentFile writes to file::active. It is cleared afterwards, and the window is
        // given the file as its quoted start argument instead.
        file::active = path;
        ASSERT_TRUE(file::saveCurrentFile());
        // Read now, because the window's save below writes over the same path.
        const std::vector<std::uint8_t> original = readBytes(path);
        file::active.clear();

        const std::vector<std::uint8_t> sent = sentByCli(path);

        mainWindow& w = start("\"" + path + "\"");
        // Saves through the window's save accelerator, writing over `path`.
        w.command(menuId::acceleratorSave);
        const std::vector<std::uint8_t> saved = readBytes(path);
        // The window is destroyed before the next case starts a new one.
        window.reset();

        // The block on the line carries its packet count where the file has 0.
        ASSERT_EQ(sent.size(), saved.size());
        // At least seven bytes are needed because bytes 3 to 6 are skipped: the first three and
        // everything from byte 7 on must match.
        ASSERT_GE(saved.size(), 7u);
        EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 3, saved.begin()));
        EXPECT_TRUE(std::equal(sent.begin() + 7, sent.end(), saved.begin() + 7));
        // In-range cases must come back from the window byte-identical to the file; every other
        // case must differ from it.
        EXPECT_EQ(saved == original, c.inRange);
    }
}

// A JSON profile holding sensitivity 99 goes through encode and send, with and without --strict;
// every run reports the same clamped line on standard error.
TEST_F(windowCliBytes, theCliSaysWhatItBroughtIntoRangeAndStrictRefusesIt) {
    const std::string json = tempPath("profile.json");
    const std::string out = tempPath("out.jxc");
    testSupport::writeBytes(json, [] {
        const std::string text = R"({"modes": [{"axes": [{"sensitivity": {"value": 99}}]}]})";
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }());
    // The expected message, shared by all four runs.
    const std::string line = "mode A, X axis, sensitivity 99 \u2192 10 (range 0.1 to 10)\n";

    auto r = cliRunner::run({"encode", json, out});
    // Without --strict the value is clamped and reported, and the tool still exits 0.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, line);
    settings::init();
    file::active = out;
    ASSERT_TRUE(file::openCurrentFile());
    // The encoded file holds the clamped 10, not 99.
    EXPECT_EQ(settings::modes[0].axes[0].sensitivity.value, 10.0f);

    // The file still holding 99: send says the same and sends 10.
    settings::init();
    // file::active still names `out` from the open above, so this save writes 99 back into it.
    settings::modes[0].axes[0].sensitivity.set(99.0f);
    ASSERT_TRUE(file::saveCurrentFile());
    r = cliRunner::run({"--simulate", "send", out}, 60);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, line);

    const std::string untouched = tempPath("untouched.jxc");
    r = cliRunner::run({"encode", "--strict", json, untouched});
    // --strict refuses with exit 2 and creates no output file.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, line);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(untouched)));
    // Snapshot of what the earlier send left with the simulated joystick; a refused strict send
    // must leave it byte-identical.
    const auto before = readBytes(runtime.file("marlovan/simulated-joystick.jxc"));
    r = cliRunner::run({"--simulate", "send", "--strict", out}, 60);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, line);
    EXPECT_EQ(readBytes(runtime.file("marlovan/simulated-joystick.jxc")), before);
}

} // namespace
