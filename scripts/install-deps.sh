#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need (only the
# missing ones, so a prepared machine pays nothing).
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev fonts-dejavu-core
    libhidapi-dev libudev-dev
    nlohmann-json3-dev libcli11-dev
    lrzsz
    # tests/fuzz/run-all.sh (libFuzzer) and benchmarks/run-all.sh (start-up under X)
    clang xvfb
    # the install test: man pages, and the validators of the desktop files and udev rules
    help2man file desktop-file-utils appstream libxml2-utils shared-mime-info udev
    bash-completion
    # the install test: systemd-analyze verifies the game-profiles user service
    systemd
    # tests/usb: a small virtual machine with the Debian kernel, its USB gadgets and udevd
    qemu-system-x86 linux-image-amd64 busybox-static cpio xz-utils
)
[ "$#" -gt 0 ] && packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
