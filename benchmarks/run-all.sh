#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench) and prints the table of PERFORMANCE.md:
# each figure with its reference measured in the same run, the ratio, the goal and the
# command that measures it alone. Benchmarks never run as tests.
#
#   benchmarks/run-all.sh            # everything (a few minutes)
#   SOAK_CYCLES=200 benchmarks/run-all.sh
#
# Environment: BUILD (default build/bench), RUNS (whole-process runs per figure, 15),
# SOAK_CYCLES (2000; 0 leaves the soak out).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench}
export MARLOVAN_BENCH_RUNS=${RUNS:-15}
export MARLOVAN_SOAK_CYCLES=${SOAK_CYCLES:-2000}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMARLOVAN_SANITIZE=OFF \
        -DMARLOVAN_BUILD_GUI=ON -DMARLOVAN_BUILD_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target marlovan-settings marlovan-cli bare_window \
    slider_latency exchange_benchmarks soak_benchmark pty_echo curves_benchmarks flash_benchmarks \
    update_benchmarks proc_scan_reference >/dev/null

exec python3 "$root/benchmarks/tabulate.py" "$root" "$build"
