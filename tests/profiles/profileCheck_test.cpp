/*
 * Checks profileProblem, which returns an empty string for a usable settings file and otherwise a
 * reason: how many records are not settings, or the system's error text for a missing path or a
 * directory.
 */
#include "profiles/profileCheck.h"

#include "testSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(profileCheck, onlyAReadableSettingsFileIsAProfile) {
    testSupport::tempDir dir;
    const std::string good = dir.file("good.jxc");
    testSupport::writeBytes(good, testSupport::defaultFile());
    const std::string text = dir.file("notes.jxc");
    testSupport::writeBytes(text, std::vector<std::uint8_t>(70, 'x'));

    EXPECT_EQ(gameProfiles::profileProblem(good), "");
    EXPECT_EQ(gameProfiles::profileProblem(text),
              "does not look like a settings file: 10 of 10 records are not settings");
    EXPECT_EQ(gameProfiles::profileProblem(dir.file("none.jxc")), "No such file or directory");
    EXPECT_EQ(gameProfiles::profileProblem(dir.path().string()), "Is a directory");
}

} // namespace
