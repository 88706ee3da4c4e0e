/*
 * Checks the recent-files list kept in a file beside the configuration file. Remembering puts a
 * path first, drops its older copy and keeps eight. Forgetting removes one path, and names are
 * made absolute before they are stored.
 */
#include "files/configFile.h"
#include "files/recentFiles.h"
#include "testSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace testSupport;

TEST(recentFiles, newestFirstEachOnceAtMostEightAndBackFromTheFile) {
    tempDir dir;
    configFile::configFilePath = dir.file("marlovan/marlovan.jxcconfig");
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        paths.push_back(dir.file("f" + std::to_string(i) + ".jxc"));
        writeBytes(paths.back(), defaultFile());
    }
    for (const std::string& p : paths)
        recentFiles::remember(p);
    recentFiles::remember(paths[5]); // again: moves to the front, not in twice
    EXPECT_EQ(recentFiles::listPath(), dir.file("marlovan/recent-files"));
    const std::vector<std::string> expected = {paths[5], paths[9], paths[8], paths[7],
                                               paths[6], paths[4], paths[3], paths[2]};
    // Ten paths are remembered, then paths[5] again, leaving the newest eight with paths[5] moved
    // to the front and paths[0] and paths[1] dropped.
    EXPECT_EQ(recentFiles::load(), expected);

    recentFiles::forget(paths[9]);
    EXPECT_EQ(recentFiles::load().size(), 7u);
    EXPECT_EQ(recentFiles::load()[1], paths[8]);
}

TEST(recentFiles, namesAreMadeAbsoluteAndUnstorableOnesLeftOut) {
    tempDir dir;
    configFile::configFilePath = dir.file("marlovan.jxcconfig");
    const std::string kept = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    writeBytes("relative.jxc", defaultFile());
    const auto list = recentFiles::withFront({}, "relative.jxc");
    // The working folder is restored before any assertion, so a failed one cannot leave the
    // process inside the temporary folder that is about to be removed.
    std::filesystem::current_path(kept);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], dir.file("relative.jxc"));
    // A name with a line break would come back as two entries.
    EXPECT_EQ(recentFiles::withFront(list, dir.file("two\nlines.jxc")), list);
}

} // namespace
