#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// What the benchmark programs share: timing a call, the median and 90th percentile of
// the times, and one JSON line per figure for benchmarks/run-all.sh to tabulate.
namespace bench {

using clock = std::chrono::steady_clock;

template <typename F> double milliseconds(F&& run) {
    const auto start = clock::now();
    run();
    return std::chrono::duration<double, std::milli>(clock::now() - start).count();
}

// The time of `run` each of `times` times, after one unmeasured warm-up run.
template <typename F> std::vector<double> repeat(int times, F&& run) {
    run();
    std::vector<double> all;
    for (int i = 0; i < times; ++i)
        all.push_back(milliseconds(run));
    return all;
}

inline double percentile(std::vector<double> values, double part) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(part * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

inline double median(const std::vector<double>& values) {
    return percentile(values, 0.5);
}

// {"figure": ..., "value": ..., "unit": ..., "reference": ..., "referenceValue": ...,
//  "goal": ...}; a reference value below 0 means the figure has none.
inline void row(const std::string& figure, double value, const std::string& unit,
                const std::string& reference, double referenceValue, const std::string& goal) {
    std::printf("{\"figure\": \"%s\", \"value\": %.6g, \"unit\": \"%s\", \"reference\": \"%s\", "
                "\"referenceValue\": %.6g, \"goal\": \"%s\"}\n",
                figure.c_str(), value, unit.c_str(), reference.c_str(), referenceValue,
                goal.c_str());
    std::fflush(stdout);
}

// A fresh folder under the temporary directory, made XDG_RUNTIME_DIR and
// XDG_CONFIG_HOME: the simulated joystick keeps its state and the program its
// configuration there, not in the user's. Empty on failure.
std::string privateFolders();

// The process's resident memory now, in KiB (VmRSS), 0 when unknown.
long residentKiB();

} // namespace bench
