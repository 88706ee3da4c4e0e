// The settings exchange through the simulated joystick, in-process, each figure with
// the reference it is held against, measured in the same run:
// - serial send and receive against a raw pseudo-terminal echo of the same bytes;
// - HID send, and the CLI's HID receive (its 10 ms ticks), against the round trips
//   they need: one per packet, timed bare on the same simulated interface;
// - the scaling from the default block to the largest: open, count, build, parse,
//   save, HID send, HID receive.
// One JSON line per figure (see timing.h); benchmarks/run-all.sh makes the table.
#include "largestBlock.h"
#include "ptyEchoPeer.h"
#include "simulatedSession.h"
#include "timing.h"

#include "cli/deviceSession.h"
#include "device/hidConnection.h"
#include "device/sendReceive.h"
#include "files/file.h"
#include "platform/dialogs.h"
#include "platform/hid.h"
#include "settings/prebuiltSettings.h"
#include "settings/settingsParser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int packet = settingsParser::packetSize;

// `trips` requests and their replies on the joystick's HID interface, back to back
// with nothing else done: the output report, then input reports until the reply. Timed
// as a run, like the exchange it is held against, so both carry the same stragglers.
double hidRoundTripsMs(int trips) {
    auto opened = platform::hid::open(hidConnection::devicePath);
    if (!opened.handle)
        return -1;
    settingsParser::buildRequestFirmwareVersion();
    std::uint8_t report[hidConnection::outputReportSize] = {hidConnection::packetReportId};
    std::copy_n(settingsParser::data, packet, report + 1);
    const auto times = bench::repeat(9, [&] {
        for (int trip = 0; trip < trips; ++trip) {
            opened.handle->write(report, sizeof report);
            std::uint8_t in[hidConnection::readSize];
            for (int i = 0; i < 50; ++i) {
                if (opened.handle->read(in, sizeof in, 16) > 0 &&
                    in[0] == hidConnection::packetReportId)
                    break;
            }
        }
    });
    return bench::median(times);
}

void fail(const char* what) {
    std::fprintf(stderr, "exchange_benchmarks: %s failed\n", what);
    std::exit(1);
}

void serialFigures() {
    bench::session s(false, false);
    const auto block = bench::currentBlock();
    const auto send = bench::repeat(20, [&] {
        if (!s.send())
            fail("serial send");
    });
    const auto receive = bench::repeat(20, [&] {
        if (!s.receive())
            fail("serial receive");
    });
    bench::ptyEchoPeer echo(block.size());
    bench::ptyEchoPeer answer(packet, block);
    const std::vector<std::uint8_t> request(packet, 0xE0);
    const auto echoTimes = bench::repeat(20, [&] {
        if (!echo.exchange(block, block.size()))
            fail("pty echo");
    });
    const auto answerTimes = bench::repeat(20, [&] {
        if (!answer.exchange(request, block.size()))
            fail("pty answer");
    });
    const std::string bytes = std::to_string(block.size()) + " bytes";
    bench::row("serial send, in-process (" + bytes + ")", bench::median(send), "ms",
               "raw pty echo of the block", bench::median(echoTimes), "");
    bench::row("serial receive, in-process (" + bytes + ")", bench::median(receive), "ms",
               "raw pty: request packet, block back", bench::median(answerTimes), "");
}

void hidFigures() {
    bench::session s(true, false);
    const auto count = static_cast<int>(bench::currentBlock().size()) / packet;
    const auto send = bench::repeat(9, [&] {
        if (!s.send())
            fail("HID send");
    });
    const auto receive = bench::repeat(9, [&] {
        if (!s.receive())
            fail("HID receive");
    });
    const double roundTrips = hidRoundTripsMs(count);
    const std::string trips = std::to_string(count) + " round trips";
    bench::row("HID send (" + std::to_string(count) + " packets)", bench::median(send), "ms", trips,
               roundTrips, "");
    bench::row("CLI HID receive (" + std::to_string(count) + " packets)", bench::median(receive),
               "ms", trips, roundTrips, "within 1.1x");
}

struct scaling {
    int packets = 0;
    double open = 0, count = 0, build = 0, parse = 0, save = 0, hidSend = 0, hidReceive = 0;
};

scaling measureScaling(bool largest, const std::string& folder) {
    bench::session s(true, largest);
    scaling r;
    r.packets = static_cast<int>(bench::currentBlock().size()) / packet;
    const std::string path = folder + (largest ? "/largest.jxc" : "/default.jxc");
    file::active = path;
    if (!file::saveCurrentFile())
        fail("save");
    r.save = bench::median(bench::repeat(50, [] { file::saveCurrentFile(); }));
    r.open = bench::median(bench::repeat(50, [] { file::openCurrentFile(); }));
    // A few microseconds each: timed in batches, given per call in microseconds.
    constexpr int batch = 100;
    auto perCall = [](auto&& call) {
        return bench::median(bench::repeat(50,
                                           [&] {
                                               for (int i = 0; i < batch; ++i)
                                                   call();
                                           })) *
               1000 / batch;
    };
    r.count = perCall([] { prebuiltSettings::settingsCounter::countPackets(); });
    r.build = perCall([] {
        prebuiltSettings::upToDate = false;
        prebuiltSettings::prebuildAllSettings();
    });
    r.parse = perCall([] { prebuiltSettings::parseAllPrebuilt(); });
    r.hidSend = bench::median(bench::repeat(3, [&] {
        if (!s.send())
            fail("HID send");
    }));
    r.hidReceive = bench::median(bench::repeat(3, [&] {
        if (!s.receive())
            fail("HID receive");
    }));
    return r;
}

void scalingFigures(const std::string& folder) {
    const scaling small = measureScaling(false, folder);
    const scaling large = measureScaling(true, folder);
    const std::string of = " (" + std::to_string(large.packets) + " packets)";
    const std::string reference = "the same at " + std::to_string(small.packets) + " packets";
    auto put = [&](const char* name, double a, double b, const char* unit) {
        bench::row(std::string(name) + of, b, unit, reference, a, "");
    };
    put("open", small.open, large.open, "ms");
    put("count", small.count, large.count, "us");
    put("build", small.build, large.build, "us");
    put("parse", small.parse, large.parse, "us");
    put("save", small.save, large.save, "ms");
    put("HID send", small.hidSend, large.hidSend, "ms");
    put("HID receive", small.hidReceive, large.hidReceive, "ms");
}

} // namespace

int main(int argc, char** argv) {
    const std::string pattern = bench::privateFolders();
    if (pattern.empty())
        fail("a scratch folder");
    const std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "serial")
        serialFigures();
    if (only.empty() || only == "hid")
        hidFigures();
    if (only.empty() || only == "scaling")
        scalingFigures(pattern);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return 0;
}
