#!/usr/bin/env bash
# Renders the pictures of the README's tour into docs/: the window program draws its
# tabs and dialogs itself (--screenshots, no display needed) against the simulated
# joystick; the ones the README and the AppStream metainfo show are kept.
# MARLOVAN_SETTINGS=PATH uses a program already built instead of building build/run.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${MARLOVAN_SETTINGS:-}
if [ -z "$program" ]; then
    scripts/install-deps.sh
    build=${MARLOVAN_RUN_BUILD_DIR:-build/run}
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"$(nproc)" --target marlovan-settings
    program=$build/src/ui/marlovan-settings
fi

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$program" --simulate --screenshots "$shots" >/dev/null

pictures=(
    1-mode-a-axes.png 2-mode-a-other.png
    single-axis single-knob mode-settings output-display diagnostic-options firmware-settings
    game-profiles
)
mkdir -p docs
for name in "${pictures[@]}"; do
    if [ -f "$shots/$name" ]; then
        file=$shots/$name
    else
        # dialog-<template id>-<name>.png
        file=$(ls "$shots"/dialog-*-"$name".png)
    fi
    cp "$file" docs/
    echo "docs/$(basename "$file")"
done
