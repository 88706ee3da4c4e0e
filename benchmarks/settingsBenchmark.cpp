// The counting pass runs before every send, so it must stay cheap.
#include "largestBlock.h"

#include "settings/prebuiltSettings.h"
#include "settings/settings.h"
#include "settings/settingsParser.h"

#include <benchmark/benchmark.h>

namespace {

// Argument 0 measures the default settings. Argument 1 measures the three differing modes of the
// largest block, so each figure comes at both sizes.
void setUp(const benchmark::State& state) {
    if (state.range(0) == 0) {
        settings::init();
    } else {
        differentModes();
    }
}

void countPackets(benchmark::State& state) {
    setUp(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(prebuiltSettings::settingsCounter::countPackets());
    }
}
BENCHMARK(countPackets)->Arg(0)->Arg(1);

void prebuildAllSettings(benchmark::State& state) {
    setUp(state);
    for (auto _ : state) {
        // The flag is cleared on every pass, so each iteration calls the build from the same
        // starting flag, not just the first.
        prebuiltSettings::upToDate = false;
        benchmark::DoNotOptimize(prebuiltSettings::prebuildAllSettings());
    }
}
BENCHMARK(prebuildAllSettings)->Arg(0)->Arg(1);

void parseAllPrebuilt(benchmark::State& state) {
    setUp(state);
    // The block is built once, outside the timed loop, so only the parse is timed.
    prebuiltSettings::upToDate = false;
    prebuiltSettings::prebuildAllSettings();
    for (auto _ : state) {
        prebuiltSettings::parseAllPrebuilt();
        // Keeps the parse's effect observable, so the optimizer cannot drop the loop body.
        benchmark::DoNotOptimize(settings::numModes);
    }
}
BENCHMARK(parseAllPrebuilt)->Arg(0)->Arg(1);

} // namespace
