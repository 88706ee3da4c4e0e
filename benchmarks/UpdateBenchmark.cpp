// The whole firmware update as `marlovan-cli --simulate flash` runs it, against the
// simulated joystick over pseudo-terminals: the serial test, the 1200-baud touch, the
// boot monitor's port found, connect, erase, write, verify and reset. Reports the time
// of the update alone (the simulated joystick's own restart delay included) and what
// the host sends the monitor per image byte (wire_ratio).
//
//   build/test/benchmarks/update_benchmarks
// Arguments are image sizes in KiB.

#include "benchmarkImage.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "firmwareuploader/firmwareUpdate.h"
#include "sim/bootmonitor/BootMonitor.h"
#include "sim/bootmonitor/TargetMemory.h"
#include "sim/joystick/Joystick.h"
#include "sim/targets/TargetChips.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The chip's monitor; on its end it adds what it received to `sent`.
class countingSession : public sim::BootMonitorSession {
public:
    countingSession(std::function<void()> restart, std::uint64_t& sent) : sent(sent) {
        controller = sim::installNvmChip(memory);
        memory.setResetHandler(std::move(restart));
        server = std::make_unique<sim::BootMonitor>(memory);
    }
    ~countingSession() override {
        sent += server->received().size();
        server.reset();
    }

private:
    sim::TargetMemory memory;
    std::shared_ptr<sim::NvmController> controller;
    std::unique_ptr<sim::BootMonitor> server;
    std::uint64_t& sent;
};

std::string writeImage(std::size_t size) {
    return writeBenchmarkImage("update-benchmark", size);
}

// The settings link up, as the CLI has it before the update.
bool connectLink() {
    if (!serial.getComPortPath(false, false) || !serial.connect(false))
        return false;
    sendReceive::activeState = 1;
    sendReceive::currentConnection = sendReceive::connectionSerial;
    return true;
}

void wholeUpdate(benchmark::State& state) {
    const std::size_t imageSize = static_cast<std::size_t>(state.range(0)) * 1024;
    const std::string image = writeImage(imageSize);
    std::uint64_t sent = 0;
    sim::JoystickOptions options;
    options.hid = false;
    options.serialOptions.bootMonitor = [&sent](std::function<void()> restart) {
        return std::unique_ptr<sim::BootMonitorSession>(
            std::make_unique<countingSession>(std::move(restart), sent));
    };
    sim::Joystick joystick(options);
    constexpr int waitMs = 5000;

    firmwareUpdate::filewareUploadFilename = image;
    firmwareUpdate::options update;
    update.printout = false;
    bool ok = true;
    for (auto _ : state) {
        if (!joystick.serial()->waitForPhase(sim::SerialJoystick::phase::normal, waitMs) ||
            !connectLink()) {
            ok = false;
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        const int result = firmwareUpdate::uploadFirmware(update);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ok = ok && result == firmwareUpdate::uploaded;
        // Back in its firmware, and the monitor has counted.
        joystick.serial()->waitForPhase(sim::SerialJoystick::phase::normal, waitMs);
    }
    serial.disconnect();
    sendReceive::reset();
    std::filesystem::remove(image);
    if (!ok) {
        state.SkipWithError(firmwareUpdate::firmwareUploadErrorMessage.c_str());
        return;
    }
    state.counters["wire_ratio"] = static_cast<double>(sent) / static_cast<double>(imageSize) /
                                   static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * imageSize));
}

BENCHMARK(wholeUpdate)
    ->ArgName("KiB")
    ->Arg(4)
    ->Arg(64)
    ->Arg(128)
    ->Arg(240)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
