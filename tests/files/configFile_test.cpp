/*
 * Tests configFile, which keeps the program's choices in one small binary file: a 4-byte flags
 * word, a 4-byte path length (both least significant byte first), then the last file's path. The
 * choices live in configFile's globals, so the fixture calls init and then points configFilePath
 * into a fresh temporary folder. write stores the globals, tryReadLast loads them back and clear
 * forgets the remembered file, while locate and init decide where the file lives. The tests also
 * cover short, missing and non-regular files and the menu marks drawn from the choices.
 */
#include "files/configFile.h"
#include "testSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace testSupport;

class configFileTest : public ::testing::Test {
protected:
    // init resets the globals and the default location; the path is then replaced so only the
    // temporary folder is touched.
    void SetUp() override {
        configFile::init();
        configFile::configFilePath = dir.file("marlovan/marlovan.jxcconfig");
    }
    std::vector<std::uint8_t> written() { return readBytes(configFile::configFilePath); }

    tempDir dir;
};

TEST_F(configFileTest, writesTheFlagsAndLengthLeastSignificantByteFirst) {
    configFile::useMetricUnits = true;
    configFile::autoRetrieveSettings = true;
    // Metric is bit 0 and auto-retrieve bit 1, giving flags 03, and length 0 writes no path.
    ASSERT_TRUE(configFile::write()); // creates the folder too
    EXPECT_EQ(written(), fromHex("03 00 00 00 00 00 00 00"));

    configFile::useMetricUnits = false;
    configFile::lastFilePath = "/home/me/flight.jxc!"; // 20 characters
    configFile::lastFilePathLength = 20;
    ASSERT_TRUE(configFile::write());
    std::vector<std::uint8_t> bytes = written();
    // 8 header bytes plus the 20 path characters, the length 20 being 0x14.
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              fromHex("02 00 00 00 14 00 00 00"));
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.end()), "/home/me/flight.jxc!");

    // clear empties the remembered path in memory, so what is read back must come from the file.
    configFile::clear();
    ASSERT_TRUE(configFile::tryReadLast());
    EXPECT_EQ(configFile::lastFilePath, "/home/me/flight.jxc!");
    EXPECT_EQ(configFile::lastFilePathLength, 20);
    EXPECT_FALSE(configFile::useMetricUnits);
    EXPECT_TRUE(configFile::autoRetrieveSettings);
}

TEST_F(configFileTest, aLengthOutsideOneTo259StoresNoPath) {
    for (std::int32_t length : {0, 260, -1}) {
        SCOPED_TRACE(length);
        configFile::lastFilePath = "/x.jxc";
        configFile::lastFilePathLength = length;
        ASSERT_TRUE(configFile::write());
        // Any length outside 1-259 writes only the header, yet the length itself is written and
        // read back unchanged.
        EXPECT_EQ(written().size(), 8u);
        configFile::clear();
        ASSERT_TRUE(configFile::tryReadLast());
        EXPECT_EQ(configFile::lastFilePath, "");
        EXPECT_EQ(configFile::lastFilePathLength, length);
    }
}

TEST_F(configFileTest, readsThePathUpToItsFirstZero) {
    configFile::configFilePath = dir.file("marlovan.cfg");
    writeBytes(configFile::configFilePath, fromHex("01 00 00 00 05 00 00 00 61 62 00 63 64"));
    ASSERT_TRUE(configFile::tryReadLast());
    // The length claims 5 bytes, 61 62 00 63 64, but the path stops at the zero, giving "ab" while
    // the length stays 5.
    EXPECT_EQ(configFile::lastFilePath, "ab");
    EXPECT_EQ(configFile::lastFilePathLength, 5);
    EXPECT_TRUE(configFile::useMetricUnits);
}

TEST_F(configFileTest, aFileShorterThanItClaimsGivesNoPathAndNoChoices) {
    configFile::configFilePath = dir.file("short.cfg");
    // Each case is too short for its header or for the path its length claims. Reading still
    // succeeds but resets the path, the length and both choices.
    const char* cases[] = {
        "", "03", "03 00 00 00", "03 00 00 00 14 00 00", "03 00 00 00 14 00 00 00 61 62 63",
    };
    for (const char* hex : cases) {
        SCOPED_TRACE(hex);
        configFile::lastFilePath = "stale";
        configFile::lastFilePathLength = 5;
        configFile::useMetricUnits = configFile::autoRetrieveSettings = true;
        writeBytes(configFile::configFilePath, fromHex(hex));
        EXPECT_TRUE(configFile::tryReadLast());
        EXPECT_EQ(configFile::lastFilePath, "");
        EXPECT_EQ(configFile::lastFilePathLength, 0);
        EXPECT_FALSE(configFile::useMetricUnits);
        EXPECT_FALSE(configFile::autoRetrieveSettings);
    }
}

TEST_F(configFileTest, aMissingFileChangesNothing) {
    configFile::useMetricUnits = true;
    configFile::configFilePath = dir.file("none.cfg");
    // A missing file gives false and leaves every choice as it was.
    EXPECT_FALSE(configFile::tryReadLast());
    EXPECT_TRUE(configFile::useMetricUnits);
}

TEST_F(configFileTest, aFolderThatCannotBeMadeFailsQuietlyAndKeepsTheOldFile) {
    configFile::useMetricUnits = true;
    ASSERT_TRUE(configFile::write());
    std::string blocker = dir.file("blocker");
    writeBytes(blocker, {1});
    // A regular file stands where a folder must be made, so write fails and that file keeps its
    // one byte.
    configFile::configFilePath = blocker + "/marlovan/marlovan.jxcconfig";
    EXPECT_FALSE(configFile::write());
    EXPECT_EQ(readBytes(blocker), std::vector<std::uint8_t>{1});
}

// Something else under the file's name is neither waited on when read nor replaced
// when written.
TEST_F(configFileTest, aFifoOrFolderInItsPlaceIsNotReadNorReplaced) {
    for (node kind : {node::fifo, node::folder}) {
        SCOPED_TRACE(nodeName(kind));
        tempDir own;
        configFile::configFilePath = own.file("marlovan.jxcconfig");
        ASSERT_TRUE(makeNode(kind, configFile::configFilePath));
        const std::string before = describeNode(configFile::configFilePath);
        configFile::useMetricUnits = true;
        EXPECT_FALSE(configFile::tryReadLast());
        EXPECT_TRUE(configFile::useMetricUnits);
        EXPECT_FALSE(configFile::write());
        EXPECT_EQ(describeNode(configFile::configFilePath), before);
        // Only the node itself is in its folder, so write left no other file beside it.
        EXPECT_EQ(entries(own.path()), std::vector<std::string>{"marlovan.jxcconfig"});
    }
}

TEST(configFileLocation, followsTheBaseDirectoryConvention) {
    // An absolute XDG_CONFIG_HOME is used as given. A null, empty or relative one falls back to
    // .config under the home directory, and with neither set the bare file name is used.
    EXPECT_EQ(configFile::locate("/xdg", "/home/me"), "/xdg/marlovan/marlovan.jxcconfig");
    EXPECT_EQ(configFile::locate(nullptr, "/home/me"),
              "/home/me/.config/marlovan/marlovan.jxcconfig");
    EXPECT_EQ(configFile::locate("", "/home/me"), "/home/me/.config/marlovan/marlovan.jxcconfig");
    EXPECT_EQ(configFile::locate("relative", "/home/me"),
              "/home/me/.config/marlovan/marlovan.jxcconfig");
    EXPECT_EQ(configFile::locate(nullptr, nullptr), "marlovan.jxcconfig");

    // init reads XDG_CONFIG_HOME itself and also resets the remembered length.
    setenv("XDG_CONFIG_HOME", "/somewhere", 1);
    configFile::lastFilePathLength = 4;
    configFile::init();
    EXPECT_EQ(configFile::configFilePath, "/somewhere/marlovan/marlovan.jxcconfig");
    EXPECT_EQ(configFile::lastFilePathLength, 0);
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(configFileTest, keepsTheLookInFlagBitsTwoAndThreeBesideTheOlderChoices) {
    using configFile::theme;
    configFile::configFilePath = dir.file("look.cfg");
    // The look is flags bits 2-3: 1 is light, 2 is dark, and 0 or the unused 3 is system. For
    // example, 0x09 is binary 1001, so bits 2-3 give 2 (dark) with metric set, while 0x0e gives 3,
    // read as system.
    const struct {
        const char* flags;
        theme look;
        bool metric;
    } cases[] = {
        {"03 00 00 00", theme::system, true}, // a file from before the look was kept
        {"04 00 00 00", theme::light, false},
        {"09 00 00 00", theme::dark, true},
        {"0e 00 00 00", theme::system, false}, // a value no version writes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        configFile::windowTheme = theme::light;
        writeBytes(configFile::configFilePath,
                   fromHex(std::string(c.flags) + " 02 00 00 00 61 62"));
        ASSERT_TRUE(configFile::tryReadLast());
        EXPECT_EQ(configFile::windowTheme, c.look);
        EXPECT_EQ(configFile::useMetricUnits, c.metric);
        EXPECT_EQ(configFile::lastFilePath, "ab");
    }
    configFile::windowTheme = theme::dark;
    configFile::useMetricUnits = true;
    configFile::autoRetrieveSettings = false;
    configFile::lastFilePathLength = 0;
    ASSERT_TRUE(configFile::write());
    // Dark is 2 in bits 2-3, worth 8, plus metric 1, giving 09.
    EXPECT_EQ(written(), fromHex("09 00 00 00 00 00 00 00"));
    // Forgetting a remembered file that went missing keeps the look.
    configFile::clear();
    EXPECT_EQ(configFile::windowTheme, theme::dark);
    // Unlike clear, init resets the look to system.
    configFile::init();
    EXPECT_EQ(configFile::windowTheme, theme::system);
}

TEST(configFileMenu, marksExactlyOneItemOfEachChoice) {
    using configFile::theme;
    // Flags 0-11 cover every pair of the two booleans with each of the three looks, the look being
    // flags / 4.
    for (int flags = 0; flags < 12; ++flags) {
        configFile::useMetricUnits = flags & 1;
        configFile::autoRetrieveSettings = flags & 2;
        const theme look = static_cast<theme>(flags / 4);
        configFile::windowTheme = look;
        std::map<int, bool> marks;
        // updateMainMenu reports each item's mark through the callback. Items 110-111 follow
        // metric, 112-113 follow auto-retrieve and 130-132 the look, with exactly one item checked
        // in each group.
        configFile::updateMainMenu([&](int id, bool checked) { marks[id] = checked; });
        EXPECT_EQ(marks, (std::map<int, bool>{{110, !(flags & 1)},
                                              {111, (flags & 1) != 0},
                                              {112, (flags & 2) != 0},
                                              {113, !(flags & 2)},
                                              {130, look == theme::system},
                                              {131, look == theme::light},
                                              {132, look == theme::dark}}));
    }
}

} // namespace
