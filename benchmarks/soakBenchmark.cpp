// A soak, not a test: many send/receive cycles through the simulated joystick in one
// process, over serial and then over HID. Reports the failures (there must be none)
// and the resident memory at the start, half-way and at the end of each run (it must
// stay flat; the simulated joystick's log of what it received fills up to its limit of
// 1000 reads in the first half).
//
//   soak_benchmark [CYCLES]      (default 2000 per link)
#include "simulatedSession.h"
#include "timing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void soak(const char* link, bool hidOnly, int cycles) {
    bench::session s(hidOnly, false);
    int failures = 0;
    // The first cycle settles what is allocated once (buffers, the first packet list).
    if (!s.send() || !s.receive())
        ++failures;
    const long start = bench::residentKiB();
    long middle = start;
    const double ms = bench::milliseconds([&] {
        for (int i = 1; i < cycles; ++i) {
            if (!s.send())
                ++failures;
            if (!s.receive())
                ++failures;
            if (i == cycles / 2)
                middle = bench::residentKiB();
        }
    });
    const long end = bench::residentKiB();
    std::printf("{\"soak\": \"%s\", \"cycles\": %d, \"failures\": %d, \"rssStartKiB\": %ld, "
                "\"rssMiddleKiB\": %ld, \"rssEndKiB\": %ld, \"seconds\": %.1f}\n",
                link, cycles, failures, start, middle, end, ms / 1000);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 2000;
    const std::string folder = bench::privateFolders();
    if (folder.empty() || cycles < 1)
        return 2;
    soak("serial", false, cycles);
    soak("HID", true, cycles);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
