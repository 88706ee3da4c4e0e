#!/usr/bin/env bash
# The firmware update's tests under ThreadSanitizer: the update runs on a worker thread
# in the window, and the simulated joystick and boot monitor serve from threads of
# their own. Every test of ui_firmware_tests runs: the update pressed with the mouse
# while the title refreshes, and the update refused during a receive. A Debug build of its own (build/tsan by default, AddressSanitizer off:
# the two do not mix), only the targets these tests need.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${MARLOVAN_TSAN_BUILD_DIR:-build/tsan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMARLOVAN_SANITIZE=OFF \
    -DMARLOVAN_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$build" -j"$(nproc)" --target update_tests ui_firmware_tests

export QT_QPA_PLATFORM=offscreen
# Qt is not built with ThreadSanitizer: what happens inside it is suppressed there,
# each entry with its reason; nothing of this project is.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/cmake/tsan.supp ${TSAN_OPTIONS:-}"
ctest --test-dir "$build" --output-on-failure --timeout 600 \
    -R '^(sequenceTest\.|firmwareUpdateDialog\.|monitors/updateEndToEnd\..*withExtensions)'
