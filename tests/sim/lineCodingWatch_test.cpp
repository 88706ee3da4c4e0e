/*
 * Checks LineCodingTracker, which takes usbmon text lines one at a time and returns true from
 * take() on the line that completes a 1200-baud touch: the rate set to 1200 and DTR dropped, in
 * either order. Each table row feeds its lines to a fresh tracker and compares every result.
 */
#include "sim/gadget/LineCodingWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// usbmon text lines as the test machine's bus printed them for a 1200-baud touch.
const std::string open9600 =
    "ffff8880 6937 S Co:1:002:0 s 21 20 0000 0001 0007 7 = 80250000 000008";
const std::string dtrUp = "ffff8880 2348 S Co:1:002:0 s 21 22 0003 0001 0000 0";
const std::string at1200 = "ffff8880 2349 S Co:1:002:0 s 21 20 0000 0001 0007 7 = b0040000 000008";
const std::string dtrDown = "ffff8880 2350 S Co:1:002:0 s 21 22 0000 0001 0000 0";

TEST(lineCodingTracker, aTouchIsTwelveHundredBaudWithDtrDroppedInEitherOrder) {
    struct row {
        const char* name;
        std::vector<std::string> lines;
        std::vector<bool> touches;
    };
    // A touch is reported once, on the line that completes it; a repeated DTR drop returns false,
    // and so does any line that is not a submitted control request of these two kinds.
    const row rows[] = {
        {"open, 1200, close", {open9600, dtrUp, at1200, dtrDown}, {false, false, false, true}},
        {"1200 after the close", {dtrUp, dtrDown, at1200}, {false, false, true}},
        {"115200 is no touch", {dtrUp, open9600, dtrDown}, {false, false, false}},
        {"a second close is no second touch",
         {dtrUp, at1200, dtrDown, dtrDown},
         {false, false, true, false}},
        {"completions and other requests are ignored",
         {"ffff8880 2351 C Co:1:002:0 0 7 >", "ffff8880 1 S Co:1:002:0 s 21 0a 0000 0000 0000 0",
          "ffff8880 2 S Ii:1:002:1 -115:1 64 <", "garbage"},
         {false, false, false, false}},
    };
    for (const auto& r : rows) {
        sim::LineCodingTracker tracker;
        for (std::size_t i = 0; i < r.lines.size(); ++i)
            EXPECT_EQ(tracker.take(r.lines[i]), r.touches[i]) << r.name << ", line " << i;
    }
}

// After dtrUp and at1200, a DTR drop at address 002 would complete the touch; the same drop at
// address 003 must not.
TEST(lineCodingTracker, aNewDeviceAddressStartsAFreshLine) {
    sim::LineCodingTracker tracker;
    EXPECT_FALSE(tracker.take(dtrUp));
    EXPECT_FALSE(tracker.take(at1200));
    // The device came back at another address: its line starts at 9600 with DTR down.
    EXPECT_FALSE(tracker.take("ffff8880 9 S Co:1:003:0 s 21 22 0000 0001 0000 0"));
}

} // namespace
