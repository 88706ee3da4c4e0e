#!/usr/bin/env bash
# Renders the program's icon (packaging/icons/marlovan-settings.svg) to the 48 and 256
# pixel PNGs committed beside it. Run after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || scripts/install-deps.sh librsvg2-bin
for size in 48 256; do
    rsvg-convert -w "$size" -h "$size" packaging/icons/marlovan-settings.svg \
        -o "packaging/icons/marlovan-settings-$size.png"
    echo "packaging/icons/marlovan-settings-$size.png"
done
