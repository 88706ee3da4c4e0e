#!/bin/bash
# Runs inside the virtual machine as root (vm.sh): brings up the USB stack, udevd with
# the package's rules, and the simulated joystick on a gadget (marlovan-gadget), then
# runs the tests. The product's programs run as an unprivileged user, without --port
# or --simulate, as a user runs them.
# usage: in-vm.sh SOURCE_DIR BUILD_DIR [TEST...]   (default: every test)
set -u
src=$1 build=$2
shift 2
cli=$build/src/cli/marlovan-cli
gadget_bin=$build/sim/gadget/marlovan-gadget
live_probe=$build/tests/usb/usb-live-probe
window_probe=$build/tests/usb/usb-window-probe
rules=$build/packaging/70-marlovan.rules
gadget=/run/marlovan-gadget
work=/tmp/marlovan-usb
user=marlovan-test uid=4242 group=marlovantest

# The sanitizer settings of the unit tests.
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$src/cmake/lsan.supp
export QT_QPA_PLATFORM=offscreen

failures=0 count=0
say() { echo "$(date +%T.%N | cut -c1-12) $*"; }
fail() {
    say "  FAIL: $*"
    failed=1
}
# run_test NAME FUNCTION: one test; its lines indented, a verdict line after it.
run_test() {
    count=$((count + 1))
    failed=0
    local started=$(date +%s.%N)
    say "--- $1"
    # Whatever hangs is shown before the machine's time runs out.
    (for _ in $(seq 1 150); do sleep 1; done
        say "  still running after 150 s:"
        ps -eo pid,ppid,stat,wchan:32,args | grep -v '\[' | sed 's/^/    /'
        tail -n 5 "$gadget/events") &
    local watchdog=$!
    "$2"
    kill $watchdog 2>/dev/null
    wait $watchdog 2>/dev/null
    local took=$(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $started }")
    if [ "$failed" = 0 ]; then
        say "ok $count - $1 (${took} s)"
    else
        say "not ok $count - $1 (${took} s)"
        failures=$((failures + 1))
    fi
}

# as_user COMMAND...: the command as the unprivileged user, in the work folder.
as_user() {
    (cd "$work" && setpriv --reuid=$uid --regid=$uid --clear-groups \
        env HOME=$work/home XDG_CONFIG_HOME=$work/home/.config "$@")
}

# ctl COMMAND...: a command to marlovan-gadget; waits until it has taken effect.
ctl_id=0
ctl() {
    ctl_id=$((ctl_id + 1))
    echo "$ctl_id $*" >"$gadget/control"
    for _ in $(seq 1 300); do
        if [ -e "$gadget/done.$ctl_id" ]; then
            local result
            result=$(cat "$gadget/done.$ctl_id")
            [ "$result" = ok ] || fail "gadget: $*: $result"
            return 0
        fi
        sleep 0.05
    done
    fail "gadget: no answer to $*"
}

# wait_for TEST SECONDS: until `test -e`-style TEST holds; false after SECONDS.
wait_for() {
    local deadline=$(($(date +%s) + $2))
    while ! eval "$1"; do
        [ "$(date +%s)" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

joystick_present() {
    [ -e /dev/ttyACM0 ] && [ -n "$(hidraw_node)" ] && udevadm settle -t 10
}
# The hidraw node of the joystick ("" when none).
hidraw_node() {
    local d
    for d in /sys/class/hidraw/hidraw*; do
        [ -e "$d" ] || continue
        grep -qi "HID_ID=0003:00001209:00004A58" "$d/device/uevent" 2>/dev/null &&
            echo "/dev/${d##*/}" && return
    done
}

setup() {
    for module in configfs dummy_hcd libcomposite usb_f_hid usb_f_acm usbmon cdc_acm usbhid \
        hid_generic; do
        modprobe "$module" || { echo "cannot load $module"; return 1; }
    done
    mountpoint -q /sys/kernel/config || mount -t configfs configfs /sys/kernel/config
    mountpoint -q /sys/kernel/debug || mount -t debugfs debugfs /sys/kernel/debug

    # The user first: the test rule names its group.
    echo "$user:x:$uid:$uid::$work/home:/bin/sh" >>/etc/passwd
    echo "$group:x:$uid:" >>/etc/group
    mkdir -p "$work/home"
    chown -R $uid:$uid "$work"
    # The package's rules where the package puts them; a test rule, as logind's seat
    # would, gives what they tagged for the seat's user to the test user's group.
    mkdir -p /usr/lib/udev/rules.d /etc/udev/rules.d
    cp "$rules" /usr/lib/udev/rules.d/70-marlovan.rules
    echo 'SUBSYSTEM=="hidraw|tty", TAG=="uaccess", GROUP="'$group'", MODE="0660"' \
        >/etc/udev/rules.d/99-marlovan-test-seat.rules
    /lib/systemd/systemd-udevd --daemon || return 1


    rm -rf "$gadget"
    "$gadget_bin" "$gadget" >/tmp/marlovan-gadget.log 2>&1 &
    gadget_pid=$!
    if ! wait_for "[ -e $gadget/ready ]" 20; then
        cat /tmp/marlovan-gadget.log
        return 1
    fi
    wait_for joystick_present 20 || { echo "the joystick did not appear"; return 1; }
}

. "$src/tests/usb/usb-tests.sh"

say "kernel $(uname -r), user $user ($uid)"
if ! setup; then
    echo "setup failed"
    dmesg | tail -n 30
    exit 1
fi
say "joystick present: /dev/ttyACM0 $(hidraw_node)"
[ "$#" -gt 0 ] && usb_tests="$*"
for t in $usb_tests; do
    run_test "$t" "test_$t"
done

ctl quit
wait "$gadget_pid" 2>/dev/null
if [ "$failures" -ne 0 ]; then
    echo "--- bus events:"
    cat "$gadget/events"
    echo "--- gadget log:"
    cat /tmp/marlovan-gadget.log
    echo "--- kernel log:"
    dmesg | tail -n 40
fi
say "$count tests, $failures failed"
[ "$failures" -eq 0 ]
