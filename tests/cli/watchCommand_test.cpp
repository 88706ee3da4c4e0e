#include "cliRunner.h"
#include "runningProgram.h"
#include "testSupport.h"

#include "platform/fileLock.h"
#include "sim/joystick/JoystickState.h"
#include "sim/joystick/SerialJoystick.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

using namespace testSupport;
using cliRunner::run;

// A runtime folder of the test's own (locks, the simulated joystick's memory), and a
// folder with a desktop and a game profile and the rules that name them.
class watchCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            previous = old;
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        desktop = work.file("desktop.jxc");
        dcs = work.file("dcs.jxc");
        ASSERT_EQ(run({"defaults", desktop}).exitCode, 0);
        const std::string json = work.file("dcs.json");
        const std::string text = R"({"LEDoutput": 2, "numModes": 2})";
        writeBytes(json, std::vector<std::uint8_t>(text.begin(), text.end()));
        ASSERT_EQ(run({"encode", json, dcs}).exitCode, 0);
        writeRules(R"({ "default": "desktop.jxc",
            "games": [ { "name": "Flight sim", "match": ["DCS.exe", "dcs"], "profile": "dcs.jxc" } ] })");
    }
    void TearDown() override {
        previous.empty() ? ::unsetenv("XDG_RUNTIME_DIR")
                         : ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    }

    // Rules for one game of its own: tests run side by side as one user, and each
    // sees the others' games.
    void writeRulesFor(const std::string& game) {
        writeRules(R"({ "default": "desktop.jxc", "games": [ { "match": [")" + game +
                   R"("], "profile": "dcs.jxc" } ] })");
    }
    void writeRules(const std::string& text) {
        writeBytes(rules(), std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string rules() const { return work.file("game-profiles.json"); }

    tempDir runtime;
    tempDir work;
    tempDir games; // where the games run from
    std::string previous;
    std::string desktop, dcs;
};

// The block a joystick receives for a settings file: the file with the start packet
// counting the packets.
std::vector<std::uint8_t> blockOf(const std::string& path) {
    auto block = readBytes(path);
    const auto packets = block.size() / 7;
    for (int i = 0; i < 4; ++i)
        block[3 + i] = static_cast<std::uint8_t>(packets >> (8 * i));
    return block;
}

// What the joystick received since the last call, all reads together.
class farEnd {
public:
    explicit farEnd(const sim::SerialJoystick& joystick) : joystick(joystick) {}
    std::vector<std::uint8_t> take() {
        const auto reads = joystick.received();
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = taken; i < reads.size(); ++i)
            bytes.insert(bytes.end(), reads[i].begin(), reads[i].end());
        taken = reads.size();
        return bytes;
    }

private:
    const sim::SerialJoystick& joystick;
    std::size_t taken = 0;
};

TEST_F(watchCommand, aGameStartingAndEndingSendsItsProfileAndThenTheDefault) {
    sim::JoystickState state;
    sim::SerialJoystick joystick(state);
    farEnd received(joystick);

    cliRunner::background watch({"watch", "--rules", rules(), "--port", joystick.portPath()});
    // Nothing runs yet: the stick gets the default.
    ASSERT_TRUE(watch.waitForOut("desktop.jxc sent (no game running)\n")) << watch.err();
    EXPECT_EQ(received.take(), blockOf(desktop));

    {
        runningProgram game(games.file("DCS.exe"));
        ASSERT_TRUE(watch.waitForOut("dcs.jxc sent (DCS.exe started)\n")) << watch.err();
        EXPECT_EQ(received.take(), blockOf(dcs));
    }
    ASSERT_TRUE(watch.waitForOut("desktop.jxc sent (DCS.exe ended)\n")) << watch.err();
    EXPECT_EQ(received.take(), blockOf(desktop));

    // A second start sends again; a second copy of the game sends nothing more, and the
    // default comes back only when the last copy has ended.
    {
        runningProgram game(games.file("DCS.exe"));
        ASSERT_TRUE(watch.waitForOut("dcs.jxc sent (DCS.exe started)\ndesktop.jxc sent (DCS.exe "
                                     "ended)\ndcs.jxc sent (DCS.exe started)\n"))
            << watch.out();
        EXPECT_EQ(received.take(), blockOf(dcs));
        runningProgram again(games.file("dcs"));
        ::usleep(1200 * 1000); // two more looks at the processes
        game.end();
        ::usleep(1200 * 1000);
        EXPECT_EQ(received.take(), std::vector<std::uint8_t>{});
    }
    ASSERT_TRUE(watch.waitForOut("desktop.jxc sent (dcs ended)\n")) << watch.out();
    EXPECT_EQ(received.take(), blockOf(desktop));

    // A changed rules file is read without a restart.
    writeRules(R"({ "default": "dcs.jxc" })");
    ASSERT_TRUE(watch.waitForOut("dcs.jxc sent (no game running)\n")) << watch.out();
    EXPECT_EQ(received.take(), blockOf(dcs));

    EXPECT_EQ(watch.stop(SIGTERM), 0);
    EXPECT_EQ(watch.out(), "desktop.jxc sent (no game running)\n"
                           "dcs.jxc sent (DCS.exe started)\n"
                           "desktop.jxc sent (DCS.exe ended)\n"
                           "dcs.jxc sent (DCS.exe started)\n"
                           "desktop.jxc sent (dcs ended)\n"
                           "dcs.jxc sent (no game running)\n");
    EXPECT_EQ(watch.err(), "");
}

TEST_F(watchCommand, aGameUnderWineIsKnownByItsWindowsPath) {
    sim::JoystickState state;
    sim::SerialJoystick joystick(state);
    farEnd received(joystick);
    writeRulesFor("Falcon.exe");
    runningProgram game(games.file("wine64-preloader"), "Z:\\games\\Falcon.exe");

    auto once = run({"watch", "--once", "--rules", rules(), "--port", joystick.portPath()}, 60);
    EXPECT_EQ(once.exitCode, 0) << once.err;
    EXPECT_EQ(once.out, "dcs.jxc sent (Falcon.exe running)\n");
    EXPECT_EQ(received.take(), blockOf(dcs));
}

TEST_F(watchCommand, brokenRulesStopAtOnceAndBrokenProfilesAreSkipped) {
    writeBytes(work.file("notes.jxc"), std::vector<std::uint8_t>(70, 'x'));
    struct row {
        const char* rules;
        int exitCode;
        std::string out, err;
    } rows[] = {
        {"{ \"default\": \"desktop.jxc\",\n  \"games\": [ }", 2, "",
         "marlovan-cli: " + rules() +
             ": line 2, column 14: syntax error while parsing value - unexpected '}'; expected "
             "'[', '{', or a literal\n"},
        {R"({"games": [{"match": "x", "profile": 1}]})", 2, "",
         "marlovan-cli: " + rules() +
             ": line 1, column 38: \"profile\" must be the name of a settings file, not a "
             "number\n"},
        // The missing default is left out; the games go on.
        {R"({"default": "gone.jxc", "games": [{"match": "*", "profile": "dcs.jxc"}]})", 0,
         "dcs.jxc sent (",
         "marlovan-cli: " + work.file("gone.jxc") +
             ": No such file or directory (the default skipped)\n"},
        // A game whose profile is no settings file is no game; the default goes.
        {R"({"default": "desktop.jxc", "games": [{"name": "Notes", "match": "*", "profile": "notes.jxc"}]})",
         0, "desktop.jxc sent (no game running)\n",
         "marlovan-cli: " + work.file("notes.jxc") +
             ": does not look like a settings file: 10 of 10 records are not settings (game "
             "\"Notes\" skipped)\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.rules);
        writeRules(r.rules);
        auto once = run({"--simulate", "watch", "--once", "--rules", rules()}, 60);
        EXPECT_EQ(once.exitCode, r.exitCode);
        EXPECT_EQ(once.out.substr(0, r.out.size()), r.out);
        EXPECT_EQ(once.err, r.err);
    }
    auto missing = run({"watch", "--once", "--rules", work.file("none.json")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err,
              "marlovan-cli: " + work.file("none.json") + ": No such file or directory\n");
}

TEST_F(watchCommand, itWaitsWhileAnotherProgramHoldsTheJoystick) {
    sim::JoystickState state;
    sim::SerialJoystick joystick(state);
    farEnd received(joystick);
    writeRulesFor("IL-2.exe");
    runningProgram game(games.file("IL-2.exe"));
    auto window =
        std::make_unique<platform::fileLock>(platform::locks::joystick(), "the settings window");
    ASSERT_TRUE(window->held());

    cliRunner::background watch({"watch", "--rules", rules(), "--port", joystick.portPath()});
    ASSERT_TRUE(watch.waitForOut("waiting: the settings window has the joystick\n")) << watch.err();
    // A second watch does not run beside the first; one look and `send` do not wait for
    // the window.
    auto second = run({"watch", "--rules", rules(), "--port", joystick.portPath()}, 60);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err,
              "marlovan-cli: " + platform::locks::watch() + ": another watch is running\n");
    auto once = run({"watch", "--once", "--rules", rules(), "--port", joystick.portPath()}, 60);
    EXPECT_EQ(once.exitCode, 1);
    EXPECT_EQ(once.err, "marlovan-cli: the settings window has the joystick\n");
    auto send = run({"send", desktop, "--port", joystick.portPath()}, 60);
    EXPECT_EQ(send.exitCode, 1);
    EXPECT_EQ(send.err, "marlovan-cli: the settings window has the joystick\n");
    ::usleep(1200 * 1000);
    EXPECT_EQ(received.take(), std::vector<std::uint8_t>{});

    window.reset(); // the window closes
    ASSERT_TRUE(watch.waitForOut("dcs.jxc sent (IL-2.exe running)\n")) << watch.out();
    EXPECT_EQ(received.take(), blockOf(dcs));
    EXPECT_EQ(watch.stop(SIGINT), 0);
    EXPECT_EQ(watch.out(), "waiting: the settings window has the joystick\n"
                           "dcs.jxc sent (IL-2.exe running)\n");
}

} // namespace
