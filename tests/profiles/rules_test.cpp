/*
 * Checks the game-profile rules file. parse reads JSON text into a default profile and a list of
 * games, keeping each path as written and also resolved against the rules folder and home; load
 * reads a file and puts its path before any error; save writes rules that load back to the same
 * serialised form. Errors name the line and column of the value at fault. defaultRulesPath picks
 * the file's place from a configuration folder and a home.
 */
#include "profiles/rules.h"

#include "testSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace gameProfiles;

// The second and third arguments are the rules folder and the home folder that relative and "~"
// paths resolve against.
TEST(rulesFile, readsTheDefaultAndTheGamesWithTheirPathsResolved) {
    const auto result = parse(R"({ "default": "~/profiles/desktop.jxc",
        "games": [ { "name": "Flight sim", "match": ["DCS.exe", "dcs"], "profile": "dcs.jxc" },
                   { "match": "racer*", "profile": "/srv/p/../race.jxc" } ] })",
                              "/home/u/.config/marlovan", "/home/u");
    ASSERT_TRUE(result.parsed) << result.error;
    const rules& r = *result.parsed;
    // defaultProfile keeps the text as written; defaultProfilePath holds the resolved path.
    EXPECT_EQ(r.defaultProfile, "~/profiles/desktop.jxc");
    EXPECT_EQ(r.defaultProfilePath, "/home/u/profiles/desktop.jxc");
    ASSERT_EQ(r.games.size(), 2u);
    EXPECT_EQ(r.games[0].name, "Flight sim");
    EXPECT_EQ(r.games[0].match, (std::vector<std::string>{"DCS.exe", "dcs"}));
    // A relative path is taken from the rules folder, not from the current directory.
    EXPECT_EQ(r.games[0].profilePath, "/home/u/.config/marlovan/dcs.jxc");
    // A single pattern may stand alone; the name defaults to it.
    EXPECT_EQ(r.games[1].name, "racer*");
    // ".." is folded away in the text: /srv/p/../race.jxc becomes /srv/race.jxc.
    EXPECT_EQ(r.games[1].profilePath, "/srv/race.jxc");
}

// Only "~" alone or followed by "/" means home; "~other" is an ordinary relative name, and an
// empty path stays empty instead of becoming the rules folder.
TEST(rulesFile, pathsAreResolvedAgainstHomeOrTheRulesFolder) {
    struct row {
        const char* written;
        const char* resolved;
    } rows[] = {
        {"~", "/home/u"},
        {"~/a.jxc", "/home/u/a.jxc"},
        {"a.jxc", "/rules/a.jxc"},
        {"../p/a.jxc", "/p/a.jxc"},
        {"/abs/a.jxc", "/abs/a.jxc"},
        {"~other/a.jxc", "/rules/~other/a.jxc"}, // no other users' homes
        {"", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.written);
        EXPECT_EQ(resolve(r.written, "/rules", "/home/u"), r.resolved);
    }
}

// Each row must fail with exactly this message; syntax errors carry the JSON library's own
// wording, while shape errors say what was expected instead.
TEST(rulesFile, anInvalidFileIsNamedWithLineAndColumn) {
    struct row {
        const char* text;
        const char* error;
    } rows[] = {
        {"", "line 1, column 1: syntax error while parsing value - unexpected end of input; "
             "expected '[', '{', or a literal"},
        {"{\n  \"default\": \"a.jxc\",\n  \"games\": [ }",
         "line 3, column 14: syntax error while parsing value - unexpected '}'; expected '[', "
         "'{', or a literal"},
        {"[]", "line 1, column 1: the rules must be an object with \"default\" and \"games\", not "
               "a list"},
        {"{\n \"defualt\": \"a.jxc\"}",
         "line 2, column 2: unknown key \"defualt\" (the rules have \"default\" and \"games\")"},
        {"{\"default\": 3}",
         "line 1, column 13: \"default\" must be the name of a settings file, not a number"},
        {"{\"games\": {}}", "line 1, column 11: \"games\" must be a list, not an object"},
        {"{\"games\": [\n  {\"match\": [\"x\"]}]}",
         "line 2, column 3: a game needs \"profile\": the settings file it sends"},
        {"{\"games\": [\n  {\"profile\": \"p.jxc\"}]}",
         "line 2, column 3: a game needs \"match\": the program names that start it"},
        {"{\"games\": [{\"match\": [], \"profile\": \"p.jxc\"}]}",
         "line 1, column 22: \"match\" must name at least one program"},
        {"{\"games\": [{\"match\": [\"a\", 7], \"profile\": \"p.jxc\"}]}",
         "line 1, column 28: a pattern must be a string, not a number"},
        {"{\"games\": [{\"match\": [\"a\", \"\"], \"profile\": \"p.jxc\"}]}",
         "line 1, column 28: a pattern must not be empty"},
        {"{\"games\": [{\"match\": \"a\", \"profile\": \"\"}]}",
         "line 1, column 38: \"profile\" must be the name of a settings file, not empty"},
        {"{\"games\": [{\"match\": \"a\", \"profile\": \"p\", \"pofile\": 1}]}",
         "line 1, column 43: unknown key \"pofile\" (a game has \"name\", \"match\" and "
         "\"profile\")"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // Positions count from 1 and point at the value at fault: in {"default": 3} the 3 is the
        // 13th character, and a game lacking a key is placed at its opening brace, column 3 after
        // two spaces.
        const auto result = parse(r.text, "/rules", "/home/u");
        // parsed stays empty on every failure; only the error text tells the rows apart.
        EXPECT_FALSE(result.parsed);
        EXPECT_EQ(result.error, r.error);
    }
}

// load checks the path before parsing: a missing file, a directory and a FIFO each give their own
// reason after the path, so the FIFO is refused and not read.
TEST(rulesFile, loadNamesTheFileAndWhyItCannotBeRead) {
    testSupport::tempDir dir;
    EXPECT_EQ(load(dir.file("none.json")).error,
              dir.file("none.json") + ": No such file or directory");
    EXPECT_EQ(load(dir.path().string()).error, dir.path().string() + ": Is a directory");
    ::mkfifo(dir.file("fifo").c_str(), 0600);
    EXPECT_EQ(load(dir.file("fifo")).error, dir.file("fifo") + ": Not a regular file");

    const std::string bad = dir.file("bad.json");
    testSupport::writeBytes(bad, {'{', '\n', '}', '}'});
    EXPECT_EQ(load(bad).error,
              bad + ": line 2, column 2: syntax error while parsing value - unexpected '}'; "
                    "expected end of input");
}

TEST(rulesFile, savedRulesReadBackTheSameAndReplaceTheFileWhole) {
    testSupport::tempDir dir;
    rules r;
    r.defaultProfile = "~/desktop.jxc";
    // The third field is the profile as written and the fourth its resolved path, left empty here;
    // load fills it in.
    r.games.push_back({"Flight sim", {"DCS.exe", "dcs"}, "/p/dcs.jxc", {}});
    r.games.push_back({"Racer", {"racer*"}, "race.jxc", {}});
    // save creates the missing sub folder.
    const std::string path = dir.file("sub/game-profiles.json"); // the folder is made
    ASSERT_TRUE(save(path, r));
    const auto back = load(path);
    ASSERT_TRUE(back.loaded) << back.error;
    // The round trip is compared through serialise output.
    EXPECT_EQ(serialise(*back.loaded), serialise(r));
    // "race.jxc" resolves against the folder of the saved file.
    EXPECT_EQ(back.loaded->games[1].profilePath, dir.file("sub/race.jxc"));
    // Nothing but the file is left beside it.
    EXPECT_EQ(testSupport::entries(dir.file("sub")),
              (std::vector<std::string>{"game-profiles.json"}));
}

TEST(rulesFile, theDefaultFileLivesBesideTheConfigurationFile) {
    // With a configuration folder the file goes in its marlovan subfolder; with only a home, under
    // .config/marlovan there; with neither, a bare name relative to the current directory.
    EXPECT_EQ(defaultRulesPath("/x/config", "/home/u"), "/x/config/marlovan/game-profiles.json");
    EXPECT_EQ(defaultRulesPath(nullptr, "/home/u"), "/home/u/.config/marlovan/game-profiles.json");
    EXPECT_EQ(defaultRulesPath(nullptr, nullptr), "game-profiles.json");
}

} // namespace
