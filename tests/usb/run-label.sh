#!/bin/sh
# The usb label: boots the virtual machine once and runs every test of in-vm.sh in it.
# usage: run-label.sh SOURCE_DIR BUILD_DIR WORKDIR [TEST...]   (default: every test)
set -eu
src=$1 build=$2 work=$3
shift 3
if [ "$(id -u)" -ne 0 ] && [ "${MARLOVAN_VM_AS_USER:-0}" != 1 ]; then
    # Inside, the tests run as an unprivileged user already; one boot per test run.
    echo "SKIPPED: the USB stack tests boot their machine in the root pass only" >&2
    exit 77
fi
start=$(date +%s)
set +e
"$src/tests/usb/vm.sh" -t 570 -w "$work" -- "$src/tests/usb/in-vm.sh" "$src" "$build" "$@"
status=$?
set -e
echo "usb_stack: $(($(date +%s) - start)) s, status $status"
exit $status
