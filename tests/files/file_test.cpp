/*
 * Checks the settings-file layer end to end. Opening decodes records on top of freshly initialised
 * defaults, and saving writes the block the settings parser builds. The Open, Save and Save As
 * flows talk to the user through a scripted dialog object, which hands out chosen paths and button
 * answers and records each message box and file dialog shown. The fixture resets the settings and
 * the file state before each test and installs the script for the test's lifetime, so file::active
 * starts empty and no settingsLoaded callback is left over from an earlier test.
 */
#include "files/configFile.h"
#include "files/file.h"
#include "platform/dialogs.h"
#include "settings/settings.h"
#include "settings/settingsParser.h"
#include "testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using namespace testSupport;
namespace dialogs = platform::dialogs;

// The block a save of the current model would write.
std::vector<std::uint8_t> currentBlock() {
    return settingsParser::buildBlock();
}

class fileTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::init();
        file::init("");
        // settingsLoaded is cleared at both ends so that a lambda capturing one test's local
        // counter never outlives that test.
        file::settingsLoaded = nullptr;
    }
    void TearDown() override { file::settingsLoaded = nullptr; }

    tempDir dir;
    dialogs::scripted script;
    // Declared after script, so the guard is built from a live script and destroyed before it.
    dialogs::installGuard guard{script};
};

TEST_F(fileTest, savingTheDefaultsWritesTheCompleteBlockWithStartCountZero) {
    file::active = dir.file("defaults.jxc");
    ASSERT_TRUE(file::saveCurrentFile());
    std::vector<std::uint8_t> bytes = readBytes(file::active);
    // 210 bytes is thirty 7-byte records, the length of defaultFile().
    ASSERT_EQ(bytes.size(), 210u);
    // The first two records are compared on their own, so a difference there is reported apart
    // from the whole-file comparison below.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 14),
              fromHex("E0 00 01 00 00 00 00 B0 C0 00 00 00 01 02"));
    EXPECT_EQ(bytes, defaultFile());
    EXPECT_TRUE(script.boxes().empty());
    // Only the target is left in the folder, no temporary file.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"defaults.jxc"});
}

TEST_F(fileTest, opensShortAndGarbageFilesOnTopOfTheDefaults) {
    // The fixed seed 7 makes the garbage bytes the same on every run.
    std::mt19937 random(7);
    std::vector<std::uint8_t> garbage(700);
    for (auto& b : garbage)
        b = static_cast<std::uint8_t>(random());
    struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"ten bytes", fromHex("E0 00 01 1E 00 00 00 A1 C0 08")},
        {"garbage", garbage},
        {"six trailing bytes", fromHex("E0 00 01 00 00 00 00 A1 C0 08 01 05 00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings::modes[0].autofire.enabled = true; // must be reset by the open
        // A non-zero mode before each open shows that the open puts activeMode back to 0.
        settings::activeMode = 2;
        file::active = dir.file("case.jxc");
        writeBytes(file::active, c.bytes);
        ASSERT_TRUE(file::openCurrentFile());
        EXPECT_EQ(settings::activeMode, 0);
        // Random bytes may happen to form valid records, so for garbage only the mode reset is
        // checked.
        if (c.bytes != garbage) {
            EXPECT_EQ(currentBlock(), defaultFile());
        }
    }
}

TEST_F(fileTest, appliesPacketsInOrderAndAClearCommandResetsAtItsPlace) {
    // Autofire on with button 5, then smoothing 2.0; a clear command; then button 7.
    std::vector<std::uint8_t> bytes = fromHex(R"(
        A1 C0 08 01 05 00 0A
        A1 40 01 00 00 00 40
        E0 00 02 00 00 00 00
        A1 C0 08 01 07 00 0C
        FF FF FF
    )");
    file::active = dir.file("ordered.jxc");
    writeBytes(file::active, bytes);
    // The three FF bytes at the end are fewer than one 7-byte record, yet the open still succeeds.
    ASSERT_TRUE(file::openCurrentFile());
    EXPECT_TRUE(settings::modes[0].autofire.enabled);
    EXPECT_EQ(settings::modes[0].autofire.button, 7);
    EXPECT_EQ(settings::modes[0].autofire.period, 12);
    EXPECT_EQ(settings::modes[0].smoothing.value, 1.0f); // cleared again
}

TEST_F(fileTest, aFileThatCannotBeReadLeavesTheSettingsAlone) {
    settings::modes[0].autofire.button = 9;
    // Both a missing file and the folder itself fail to read, and button 9 surviving shows the
    // open did not reset the model first.
    for (std::string path : {dir.file("missing.jxc"), dir.path().string()}) {
        SCOPED_TRACE(path);
        file::active = path;
        EXPECT_FALSE(file::openCurrentFile());
        EXPECT_EQ(settings::modes[0].autofire.button, 9);
    }
}

TEST_F(fileTest, reportsEveryLoadSoTheWindowCanRefresh) {
    int loads = 0;
    file::settingsLoaded = [&] { ++loads; };
    file::active = dir.file("a.jxc");
    writeBytes(file::active, defaultFile());
    ASSERT_TRUE(file::openCurrentFile());
    file::active = dir.file("missing.jxc");
    ASSERT_FALSE(file::openCurrentFile());
    // Only the successful open calls settingsLoaded; the failed one does not.
    EXPECT_EQ(loads, 1);
}

TEST(fileInit, takesAQuotedSettingsFileFromTheCommandLine) {
    // Kept absolute: it is remembered, and a later start may be in another folder.
    const std::string here = std::filesystem::current_path().string() + "/";
    struct {
        std::string commandLine;
        std::string active;
        bool opened;
    } cases[] = {
        {R"("/home/me/profiles/flight.jxc")", "/home/me/profiles/flight.jxc", true},
        {R"("/home/me/profiles/flight.JXC")", "", false},
        {R"(marlovan-settings "my file.jxc" --ignored)", here + "my file.jxc", true},
        {"plain.jxc", here + "plain.jxc", true},
        {R"(x "unterminated.jxc)", here + "unterminated.jxc", true},
        {R"("a.jxc" "b.jxc")", here + "a.jxc", true},
        {".jxc", here + ".jxc", true},
        {"jxc", "", false},
        {R"("")", "", false},
        {R"("x.jx")", "", false},
        {"", "", false},
        {"\"/" + std::string(254, 'a') + ".jxc\"", "/" + std::string(254, 'a') + ".jxc", true},
        {"\"/" + std::string(255, 'a') + ".jxc\"", "", false},
    };
    // Traced rules: a quoted path runs to its closing quote or to the end of the line, and only
    // the first quoted path is taken. An unquoted line is taken whole. The extension must be a
    // lower-case .jxc. A path of 259 characters ('/' plus 254 plus '.jxc') is taken, while 260 is
    // refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        // Setting both before each init shows that init overwrites active, empties it when the
        // line is refused, and always clears the flag.
        file::active = "previous.jxc";
        file::fileChanged = true;
        file::init(c.commandLine);
        EXPECT_EQ(file::active, c.active);
        EXPECT_EQ(file::openedFromSettingsFile, c.opened);
        EXPECT_FALSE(file::fileChanged);
    }
}

TEST(fileChangedFlag, recomposesTheTitleOnlyWhenTheFlagChanges) {
    int titles = 0;
    auto title = [&] { ++titles; };
    // This test has no fixture, so clear() runs first to give the file state a known start.
    file::clear();
    file::setFileChanged(title);
    file::setFileChanged(title);
    EXPECT_TRUE(file::fileChanged);
    file::clearFileChanged(title);
    file::clearFileChanged(title);
    EXPECT_FALSE(file::fileChanged);
    // Two calls of each leave titles at 2: only a call that flips the flag recomposes the title.
    EXPECT_EQ(titles, 2);
}

TEST_F(fileTest, openDialogFlowAsksOnlyWhenAFileIsCurrent) {
    std::string first = dir.file("first.jxc");
    std::string second = dir.file("second.jxc");
    writeBytes(first, fromHex("A1 C0 08 01 05 00 0A"));
    writeBytes(second, fromHex("A1 C0 08 01 06 00 0A"));

    // SetUp left no current file, so this first Open asks nothing before loading.
    script.choose(first);
    ASSERT_TRUE(file::open());
    EXPECT_TRUE(script.boxes().empty());
    EXPECT_EQ(file::active, first);
    EXPECT_EQ(settings::modes[0].autofire.button, 5);

    // With a file current the question comes first; Cancel keeps everything.
    script.choose(second).answer(dialogs::button::cancel);
    EXPECT_FALSE(file::open());
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text,
              "Opening a file will overwrite the\ncurrent settings. Continue?");
    EXPECT_EQ(script.boxes()[0].caption, "Overwrite settings?");
    EXPECT_EQ(script.boxes()[0].choice, dialogs::buttons::okCancel);
    EXPECT_EQ(file::active, first);
    EXPECT_EQ(settings::modes[0].autofire.button, 5);

    script.choose(second).answer(dialogs::button::ok);
    EXPECT_TRUE(file::open());
    EXPECT_EQ(file::active, second);
    EXPECT_EQ(settings::modes[0].autofire.button, 6);

    // The dialog offers settings files first, then everything.
    const dialogs::fileDialog& shown = script.fileDialogs()[0].dialog;
    EXPECT_FALSE(script.fileDialogs()[0].save);
    ASSERT_EQ(shown.filters.size(), 2u);
    EXPECT_EQ(shown.filters[0].description, "Marlovan Settings Files (*.jxc)");
    EXPECT_EQ(shown.filters[0].pattern, "*.jxc");
    EXPECT_EQ(shown.filters[1].description, "All Files (*.*)");
    EXPECT_EQ(shown.filters[1].pattern, "*.*");
    EXPECT_EQ(shown.defaultSuffix, "jxc");
    EXPECT_TRUE(shown.mustExist);
}

// One program argument is one whole path: quotes are part of the name.
TEST(fileInit, takesAnArgumentAsOneWholePathMadeAbsolute) {
    const std::string here = std::filesystem::current_path().string() + "/";
    struct {
        std::string argument;
        std::string active;
    } cases[] = {
        {"/profiles/say \"hi\".jxc", "/profiles/say \"hi\".jxc"},
        {"\"quoted\".jxc", here + "\"quoted\".jxc"},
        {"sub/plain.jxc", here + "sub/plain.jxc"},
        {"/profiles/flight.JXC", "/profiles/flight.JXC"},
        {"/etc/hostname", "/etc/hostname"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        file::active = "previous.jxc";
        // Unlike init, the argument is checked neither for quotes nor for its extension; only an
        // empty one leaves active empty.
        file::initFromArgument(c.argument);
        EXPECT_EQ(file::active, c.active);
        EXPECT_EQ(file::openedFromSettingsFile, !c.active.empty());
    }
}

// What never ends or has no bytes is refused at once: Open says why, never "File not
// found!" for what is there, and nothing changes.
TEST_F(fileTest, openRefusesWhatIsNotARegularFileWithoutWaiting) {
    settings::modes[0].autofire.button = 9;
    for (node kind : {node::fifo, node::folder, node::socket}) {
        SCOPED_TRACE(nodeName(kind));
        // Each kind gets its own folder, so a node left by one kind cannot clash with the next.
        tempDir own;
        const std::string path = own.file("node.jxc");
        ASSERT_TRUE(makeNode(kind, path));
        // A current file makes Open ask its question first; answering ok lets it reach the
        // refusal, whose box is then the last one.
        file::active = dir.file("current.jxc");
        script.choose(path).answer(dialogs::button::ok);
        EXPECT_FALSE(file::open());
        EXPECT_EQ(script.boxes().back().text, path);
        EXPECT_EQ(script.boxes().back().caption, "Cannot open file");
        if (kind == node::folder) {
            EXPECT_EQ(script.boxes().back().cause, "Is a directory");
        }
        EXPECT_EQ(file::active, dir.file("current.jxc"));
        EXPECT_EQ(settings::modes[0].autofire.button, 9);
    }
    // /dev/zero is a character device that yields bytes without end; the direct open must refuse
    // it too.
    file::active = "/dev/zero";
    EXPECT_FALSE(file::openCurrentFile());
    EXPECT_EQ(settings::modes[0].autofire.button, 9);
}

TEST(settingsFileRule, namesWhatIsWrong) {
    struct row {
        // The expected reasons show the first count is records, the second those setting a
        // setting, the third those that are not settings, and the last leftover bytes.
        file::openReport report;
        std::string reason; // empty: a settings file
    };
    const row rows[] = {
        {{30, 29, 0, 0}, ""}, // a file the program wrote
        {{10, 5, 5, 0}, ""},  // half of it other records
        {{30, 29, 0, 3}, "3 bytes follow the last whole record."},
        {{0, 0, 0, 0}, "it is empty."},
        {{0, 0, 0, 1}, "its 1 byte is less than one 7-byte record."},
        {{5, 0, 0, 0}, "none of its 5 records sets a setting."}, // only start packets
        {{10, 4, 6, 0}, "6 of 10 records are not settings."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.reason);
        EXPECT_EQ(file::isSettingsFile(r.report), r.reason.empty());
        EXPECT_EQ(file::notSettingsReason(r.report),
                  r.reason.empty() ? "" : "does not look like a settings file: " + r.reason);
    }
    // The warning puts the path before the same reason and adds what the model holds after such an
    // open.
    EXPECT_EQ(file::notSettingsWarning("a.jxc", {10, 4, 6, 0}),
              "a.jxc does not look like a settings file: 6 of 10 records are not settings. The "
              "settings shown are the defaults with whatever was valid applied.");
}

// Adopted, a file that is no settings file would be saved over: Open leaves the model,
// the current file and what counts as unchanged as they were, and says why.
TEST_F(fileTest, openNeverAdoptsWhatIsNoSettingsFile) {
    const std::string text = "milk\neggs\nbread\nbutter\ncoffee\n";
    const std::string notes = dir.file("notes.txt");
    writeBytes(notes, {text.begin(), text.end()});
    const std::string current = dir.file("current.jxc");
    settings::modes[1].autofire.button = 7;
    file::active = current;
    // markUnchanged takes the model, with modes[1] button 7, as saved; the later change to
    // modes[0] is what must stay unsaved.
    file::markUnchanged();
    settings::modes[0].autofire.button = 9; // an unsaved change
    int refreshed = 0;
    file::settingsLoaded = [&refreshed] { ++refreshed; };

    script.choose(notes).answer(dialogs::button::ok);
    EXPECT_FALSE(file::open());
    EXPECT_TRUE(file::lastRefusedAsNotSettings);
    // Two boxes: the overwrite question, then the refusal.
    ASSERT_EQ(script.boxes().size(), 2u);
    // The 30 bytes of text make four whole 7-byte records with 2 bytes over, and none of the four
    // sets a setting.
    EXPECT_EQ(script.boxes()[1].text,
              "notes.txt does not look like a settings file: 4 of 4 records are not settings. It "
              "was not opened; the settings stay as they were.");
    EXPECT_EQ(script.boxes()[1].caption, "Open");
    EXPECT_EQ(script.boxes()[1].choice, dialogs::buttons::warning);
    EXPECT_EQ(file::active, current);
    EXPECT_EQ(settings::modes[0].autofire.button, 9);
    EXPECT_EQ(settings::modes[1].autofire.button, 7);
    EXPECT_TRUE(file::hasUnsavedChanges());
    EXPECT_EQ(refreshed, 0);

    // The CLI's decode reads anything: the same file yields a model there.
    file::active = notes;
    EXPECT_TRUE(file::openCurrentFile());
    // lastOpen holds the report of that decode, which the rule still rejects.
    EXPECT_FALSE(file::isSettingsFile(file::lastOpen));
}

TEST_F(fileTest, openOfAFileThatVanishedShowsItsPathAndKeepsTheCurrentFile) {
    file::active = dir.file("current.jxc");
    settings::modes[0].autofire.button = 3;
    std::string gone = dir.file("gone.jxc");
    script.choose(gone).answer(dialogs::button::ok);
    EXPECT_FALSE(file::open());
    // The overwrite question comes first, so the not-found box is the second.
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[1].text, gone);
    EXPECT_EQ(script.boxes()[1].caption, "File not found!");
    EXPECT_EQ(file::active, dir.file("current.jxc"));
    EXPECT_EQ(settings::modes[0].autofire.button, 3);

    // When the dialog returns no path, no box is added, so the count stays at 2.
    script.choose(std::nullopt);
    EXPECT_FALSE(file::open()); // cancelled dialog
    EXPECT_EQ(script.boxes().size(), 2u);
}

TEST_F(fileTest, saveAsAsksBeforeOverwriting) {
    std::string existing = dir.file("existing.jxc");
    writeBytes(existing, {1, 2, 3});
    file::active = dir.file("current.jxc");

    // Cancel: nothing written, the current file stays, and the flow still reports true.
    script.choose(existing).answer(dialogs::button::cancel);
    EXPECT_TRUE(file::saveAs());
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "This file exists.  Overwrite?");
    EXPECT_EQ(script.boxes()[0].caption, "Save As");
    EXPECT_EQ(readBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(file::active, dir.file("current.jxc"));

    script.choose(existing).answer(dialogs::button::ok);
    EXPECT_TRUE(file::saveAs());
    EXPECT_EQ(readBytes(existing), defaultFile());
    EXPECT_EQ(file::active, existing);

    // A new name asks nothing.
    std::string fresh = dir.file("fresh.jxc");
    script.choose(fresh);
    EXPECT_TRUE(file::saveAs());
    // The count is unchanged from the two questions above.
    EXPECT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(readBytes(fresh), defaultFile());
    EXPECT_TRUE(script.fileDialogs().back().save);
    EXPECT_FALSE(script.fileDialogs().back().dialog.mustExist);

    script.choose(std::nullopt);
    // Here only a cancelled dialog makes saveAs return false.
    EXPECT_FALSE(file::saveAs());
}

TEST_F(fileTest, saveWithoutACurrentFileRunsSaveAs) {
    std::string chosen = dir.file("chosen.jxc");
    // SetUp left active empty, so save goes through the Save As dialog.
    script.choose(chosen);
    EXPECT_TRUE(file::save());
    EXPECT_EQ(file::active, chosen);
    EXPECT_EQ(readBytes(chosen), defaultFile());

    settings::modes[0].autofire.button = 4;
    EXPECT_TRUE(file::save()); // now to the current file, no dialog
    EXPECT_EQ(script.fileDialogs().size(), 1u);
    // The changed button makes the second save's bytes differ from the defaults written first.
    EXPECT_NE(readBytes(chosen), defaultFile());
}

TEST(fileConfigData, movesThePathIntoAndOutOfTheConfiguration) {
    file::active = "/data/flight.jxc";
    file::saveToConfigData();
    EXPECT_EQ(configFile::lastFilePath, "/data/flight.jxc");
    // The stored length is the 16 characters of the path.
    EXPECT_EQ(configFile::lastFilePathLength, 16);

    struct {
        std::int32_t length;
        std::string expected;
    } cases[] = {{16, "/data/flight.jxc"}, {6, "/data/"}, {0, ""}, {-5, ""}, {259, "kept"}};
    // The longest path that is taken back is 258 characters.
    file::active = std::string(258, 'p');
    file::saveToConfigData();
    file::active.clear();
    file::setFromConfigData();
    EXPECT_EQ(file::active, std::string(258, 'p'));

    // A length from 1 to 258 takes that many characters of the stored path, so 6 gives "/data/".
    // Zero or a negative length empties active, and 259 leaves it untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        file::active = "kept";
        configFile::lastFilePath = "/data/flight.jxc";
        configFile::lastFilePathLength = c.length;
        file::setFromConfigData();
        EXPECT_EQ(file::active, c.expected);
    }
}

} // namespace
