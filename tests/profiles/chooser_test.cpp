#include "profiles/chooser.h"

#include <gtest/gtest.h>

namespace {

using namespace gameProfiles;

TEST(gameMatch, wholeNamesWithoutCaseOrWithStars) {
    struct row {
        const char* pattern;
        const char* name;
        bool match;
    } rows[] = {
        {"DCS.exe", "DCS.exe", true},
        {"dcs.exe", "DCS.EXE", true},
        {"dcs", "dcs.exe", false},
        {"DCS.exe", "xDCS.exe", false},
        {"dcs*", "DCS.exe", true},
        {"*.exe", "DCS.exe", true},
        {"*", "anything", true},
        {"d*s*e", "DCS.exe", true},
        {"d*x", "DCS.exe", false},
        {"a*b*c", "aXbYbZc", true},
        {"**", "", true},
        {"x", "", false},
        {"*exe*", "exec", true},
        {"racer*", "racer", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + " / " + r.name);
        EXPECT_EQ(matches(r.pattern, r.name), r.match);
    }
}

rules twoGames() {
    rules r;
    r.defaultProfilePath = "/p/desktop.jxc";
    r.games.push_back({"Flight sim", {"DCS.exe", "dcs"}, "", "/p/dcs.jxc"});
    r.games.push_back({"Racer", {"racer*"}, "", "/p/race.jxc"});
    return r;
}

TEST(gameMatch, theGameThatStartedLastWins) {
    const rules r = twoGames();
    const std::vector<process> running = {
        {10, 100, {"bash"}},
        {11, 200, {"wine-preloader", "DCS.exe"}},
        {12, 300, {"RacerPro"}},
        {13, 400, {"other"}},
    };
    auto game = latestGame(r, {true, true}, running);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->rule, 1u);
    EXPECT_EQ(game->name, "RacerPro");
    // A skipped rule matches nothing.
    game = latestGame(r, {true, false}, running);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->name, "DCS.exe");
    EXPECT_EQ(game->pid, 11);
    EXPECT_FALSE(latestGame(r, {false, false}, running));
    EXPECT_FALSE(latestGame(r, {true, true}, {{10, 100, {"bash"}}}));
}

// Runs the chooser through a sequence of scans: what it would send at each.
TEST(gameChooser, sendsOnStartAndEndButNeverTheSameProfileTwiceInARow) {
    const rules r = twoGames();
    const runningGame dcs{0, "DCS.exe", 11, 200};
    const runningGame race{1, "racer", 12, 300};
    const runningGame dcsAgain{0, "DCS.exe", 20, 900};
    struct step {
        std::optional<runningGame> game;
        const char* sent; // empty: nothing to send
        const char* reason;
    } steps[] = {
        {std::nullopt, "/p/desktop.jxc", "no game running"},
        {std::nullopt, "", ""},
        {dcs, "/p/dcs.jxc", "DCS.exe started"},
        {dcs, "", ""},
        {race, "/p/race.jxc", "racer started"}, // started later: wins
        {dcs, "/p/dcs.jxc", "racer ended"},     // back to the one still running
        {std::nullopt, "/p/desktop.jxc", "DCS.exe ended"},
        {std::nullopt, "", ""},
        {dcsAgain, "/p/dcs.jxc", "DCS.exe started"}, // a second start sends again
    };
    chooser c;
    int n = 0;
    for (const step& s : steps) {
        SCOPED_TRACE(n++);
        c.update(r, true, s.game);
        const auto wish = c.pending();
        EXPECT_EQ(wish ? wish->profile : "", s.sent);
        EXPECT_EQ(wish ? wish->reason : "", s.reason);
        if (wish)
            c.sent();
    }
}

TEST(gameChooser, anUnsentProfileStaysWantedAndTheSameProfileIsNotResent) {
    rules r = twoGames();
    r.games[1].profilePath = "/p/dcs.jxc"; // two games, one profile
    chooser c;
    c.update(r, true, runningGame{0, "DCS.exe", 11, 200});
    EXPECT_EQ(c.pending()->reason, "DCS.exe running");
    // Not sent (no joystick): still wanted on the next scans.
    c.update(r, true, runningGame{0, "DCS.exe", 11, 200});
    ASSERT_TRUE(c.pending());
    c.sent();
    c.update(r, true, runningGame{1, "racer", 12, 300});
    EXPECT_FALSE(c.pending());
    // Without a usable default, the end of the games sends nothing.
    c.update(r, false, std::nullopt);
    EXPECT_FALSE(c.pending());
    // After another program sent to the joystick, the wanted profile goes again.
    c.update(r, true, runningGame{0, "DCS.exe", 11, 200});
    EXPECT_FALSE(c.pending());
    c.forget();
    EXPECT_EQ(c.pending()->profile, "/p/dcs.jxc");
}

} // namespace
