// The main window's cost: building it at start-up, and showing the whole model in it,
// which a HID receive does after every packet. The curve dialogs' live view: a graph
// cycle with the marker onto the dialog, and one 30 ms poll tick against the simulated
// joystick.
#include "curves/curveGraphs.h"
#include "device/hidConnection.h"
#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "sim/joystick/Joystick.h"
#include "ui/curvedialogs/singleAxisDialog.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/pixelBmpView.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void createMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        mainWindow window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(createMainWindow)->Unit(benchmark::kMillisecond);

void showAllSettings(benchmark::State& state) {
    mainWindow window;
    settings::numModes = 3;
    for (auto _ : state)
        window.layout().setAllValuesFromSettings();
}
BENCHMARK(showAllSettings)->Unit(benchmark::kMicrosecond);

// What a tick with a new report costs besides the read: the marker moved, the graph
// drawn, handed to the dialog's view and erased.
void axisDialogGraphCycleWithMarker(benchmark::State& state) {
    mainWindow window;
    modifySetting::tempAxis = settings::modes[0].axes[0];
    modifySetting::whichTempAxis = 0;
    singleAxisDialog dialog(&window);
    curveGraphs::liveMarker marker{curveGraphs::liveMarker::kind::axisOutput, -1.0};
    for (auto _ : state) {
        marker.value = marker.value >= 1.0 ? -1.0 : marker.value + 0.01;
        curveGraphs::singleAxisDialogUpdateGraph(*dialog.axisGraph, singleAxisDialog::graphBitmap(),
                                                 marker);
    }
}
BENCHMARK(axisDialogGraphCycleWithMarker)->Unit(benchmark::kMicrosecond);

// One poll tick of the axis dialog, 30 ms after the last, with the simulated stick
// moving and sending a report every `range(0)` ms: the HID read (queued reports
// dropped, the next one awaited), the parse and the graph cycle.
void axisDialogPollTick(benchmark::State& state) {
    sim::JoystickOptions options;
    options.serial = false;
    options.hidOptions.moving = true;
    options.hidOptions.controllerPeriodMs = static_cast<int>(state.range(0));
    sim::Joystick joystick(options);
    mainWindow window;
    modifySetting::tempAxis = settings::modes[0].axes[0];
    modifySetting::whichTempAxis = 0;
    singleAxisDialog dialog(&window);
    dialog.livePoll().timer()->stop();
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        state.ResumeTiming();
        dialog.livePoll().tick();
    }
    state.counters["connected"] = hidConnection::isConnected;
    state.counters["live"] = dialog.livePoll().live();
}
BENCHMARK(axisDialogPollTick)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The configuration of whoever runs it stays untouched.
    setenv("XDG_CONFIG_HOME", "/nonexistent-marlovan-benchmark", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
