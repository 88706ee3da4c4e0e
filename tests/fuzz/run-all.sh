#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for SECONDS each, one after the other,
# starting from the committed corpus, then merges what adds coverage back into
# tests/fuzz/corpus/<target>/ (minimized with -merge=1) and prints a table of
# executions, time, final coverage and crashes. Crashing inputs are left in
# $OUT/<target>/crashes/: fix what they show, then keep each one in the target's
# corpus folder under a name that says what it was.
#
#   tests/fuzz/run-all.sh SECONDS [TARGET...]
#   nice -n 19 tests/fuzz/run-all.sh 600            # what RELIABILITY.md reports
#
# Environment: BUILD (default build/fuzz, configured here with clang when missing),
# OUT (default /tmp/marlovan-fuzz), MERGE=0 to leave the committed corpus alone,
# BUILT=1 to run the binaries as they are built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:?usage: run-all.sh SECONDS [TARGET...]}
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    # The list of fuzzTargets.h, in its order.
    mapfile -t targets < <(sed -n 's/^ *X(\([a-z_]*\)).*/\1/p' "$here/fuzzTargets.h")
fi
build=${BUILD:-$root/build/fuzz}
out=${OUT:-/tmp/marlovan-fuzz}
merge=${MERGE:-1}

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMARLOVAN_SANITIZE=ON -DMARLOVAN_FUZZ=ON -DMARLOVAN_BUILD_GUI=OFF \
        -DMARLOVAN_BUILD_BENCHMARKS=OFF >/dev/null
fi
if [ "${BUILT:-0}" != 1 ]; then
    cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null
fi

mkdir -p "$out"
summary="$out/summary.md"
{
    echo "| target | executions | time (s) | exec/s | coverage (cov/ft) | corpus before -> after | crashes | date |"
    echo "|---|---|---|---|---|---|---|---|"
} >"$summary"

for target in "${targets[@]}"; do
    binary="$build/tests/fuzz/fuzz_$target"
    committed="$here/corpus/$target"
    work="$out/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/crashes"
    before=$(find "$committed" -type f | wc -l)
    started=$(date -u +%Y-%m-%dT%H:%MZ)
    # stdout closed: the flasher draws progress bars there.
    "$binary" "$work/corpus" "$committed" -max_total_time="$seconds" -timeout=25 \
        -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$work/crashes/" \
        >"$work/fuzz.log" 2>&1 || true
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz.log" | tail -1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$work/fuzz.log" | tail -1 |
        sed 's/cov: \([0-9]*\) ft: \([0-9]*\)/\1\/\2/')
    crashes=$(find "$work/crashes" -type f | wc -l)
    if [ "$merge" = 1 ]; then
        "$binary" -merge=1 -close_fd_mask=1 -timeout=25 "$committed" "$work/corpus" \
            >"$work/merge.log" 2>&1 || true
    fi
    after=$(find "$committed" -type f | wc -l)
    echo "| $target | ${execs:-?} | $seconds | ${rate:-?} | ${cov:-?} | $before -> $after | $crashes | $started |" \
        >>"$summary"
    echo "$target: ${execs:-?} executions, coverage ${cov:-?}, $crashes crashes" >&2
done
cat "$summary"
