# The tests of the USB stack label, sourced by in-vm.sh (which provides as_user, ctl,
# fail, wait_for, hidraw_node and $cli, $gadget, $work). Each test_NAME in
# $usb_tests runs once, in this order, on one joystick.
usb_tests="udev_rules ports serial_send serial_receive hid_send hid_receive info live_output
    flash unplug_in_receive unplug_in_flash window"

# same_bytes A B WHAT: fails unless files A and B hold the same bytes.
same_bytes() {
    cmp -s "$1" "$2" || fail "$3: $(cmp "$1" "$2" 2>&1 | head -n 1)"
}

# A settings file that differs from the defaults, made with the CLI from JSON.
settings_file() { # OUT.jxc SENSITIVITY
    printf '{"numModes": 2, "LEDoutput": 2, "modes": [{"axes": [{"sensitivity": {"value": %s}}]}]}\n' \
        "$2" >"$work/settings.json"
    as_user "$cli" encode settings.json "$1" >/dev/null || fail "encode $1"
}

# What goes on the wire for FILE: its block with the packet count in the start packet.
on_the_wire() { # FILE OUT
    local n=$(($(stat -c %s "$1") / 7))
    {
        head -c 3 "$1"
        printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n >> 8)))\\x00\\x00"
        tail -c +8 "$1"
    } >"$2"
}

# One packet a line, in hex.
packets() { od -An -v -tx1 -w7 "$1"; }

# The serial bytes the joystick received after the last mark, and the HID packets.
mark_device() {
    ctl dump
    serial_mark=$(stat -c %s "$gadget/serial.bin")
    hid_mark=$(stat -c %s "$gadget/hid.bin")
}
device_serial() { ctl dump && tail -c +$((serial_mark + 1)) "$gadget/serial.bin"; }
device_hid() { ctl dump && tail -c +$((hid_mark + 1)) "$gadget/hid.bin"; }

test_udev_rules() {
    local node
    for node in "$(hidraw_node)" /dev/ttyACM0; do
        local info
        info=$(udevadm info "$node")
        echo "$info" | grep -q '^E: TAGS=.*:uaccess:' || fail "$node: no uaccess tag"
        echo "$info" | grep -q '^E: ID_MM_DEVICE_IGNORE=1$' || fail "$node: no ID_MM_DEVICE_IGNORE"
        [ "$(stat -c %G "$node")" = "$group" ] || fail "$node: group $(stat -c %G "$node")"
    done
}

test_ports() {
    as_user "$cli" ports >"$work/ports.txt" 2>&1 || fail "ports: status $?"
    sed 's/^/    /' "$work/ports.txt"
    grep -qF '/dev/ttyACM0  USB\VID_1209&PID_4A58  joystick' "$work/ports.txt" ||
        fail "ports: no joystick tty"
    grep -qF "$(hidraw_node)  USB\\VID_1209&PID_4A58" "$work/ports.txt" ||
        fail "ports: no joystick hidraw"
}

test_serial_send() {
    settings_file serial.jxc 1.5
    mark_device
    as_user "$cli" send serial.jxc || fail "send: status $?"
    device_serial >"$work/serial.sent"
    on_the_wire "$work/serial.jxc" "$work/serial.wire"
    same_bytes "$work/serial.wire" "$work/serial.sent" "the bytes the joystick received"
    same_bytes "$work/serial.wire" "$gadget/stored.bin" "the stored block"
}

test_serial_receive() {
    rm -f "$work/serial-back.jxc"
    as_user "$cli" receive serial-back.jxc || fail "receive: status $?"
    same_bytes "$work/serial.jxc" "$work/serial-back.jxc" "the received file"
}

test_hid_send() {
    settings_file hid.jxc 0.75
    mark_device
    as_user "$cli" send --hid hid.jxc || fail "send --hid: status $?"
    device_hid >"$work/hid.sent"
    on_the_wire "$work/hid.jxc" "$work/hid.wire"
    # A packet is written again until its echo is read: each once, in order.
    packets "$work/hid.wire" >"$work/hid.wire.txt"
    packets "$work/hid.sent" | uniq >"$work/hid.sent.txt"
    same_bytes "$work/hid.wire.txt" "$work/hid.sent.txt" "the packets the joystick received"
    same_bytes "$work/hid.wire" "$gadget/stored.bin" "the stored block"
}

test_hid_receive() {
    rm -f "$work/hid-back.jxc"
    as_user "$cli" receive --hid hid-back.jxc || fail "receive --hid: status $?"
    same_bytes "$work/hid.jxc" "$work/hid-back.jxc" "the received file"
}

test_info() {
    as_user "$cli" info >"$work/info.txt" 2>&1 || fail "info: status $?"
    sed 's/^/    /' "$work/info.txt"
    printf 'Firmware: 1.0.5\nNo errors detected\n' | cmp -s - "$work/info.txt" ||
        fail "info: not the joystick's version and error report"
    as_user "$cli" info --hid >"$work/info-hid.txt" 2>&1 || fail "info --hid: status $?"
    cmp -s "$work/info.txt" "$work/info-hid.txt" || fail "info --hid: $(cat "$work/info-hid.txt")"
}

test_live_output() {
    # A state no resting stick reports: every field differs from the next.
    local state="1 1023 512 100 900 300 700 42 3 0x8000000000000005"
    ctl controller $state
    as_user "$live_probe" $state || fail "the game-controller state did not reach the parser"
    ctl controller 512 512 512 512 512 512 512 512 8 0
}

# A firmware image of SIZE pseudo-random bytes.
firmware_image() { # OUT SIZE
    head -c "$2" /dev/urandom >"$1"
    chown $uid:$uid "$1"
}

joystick_back() {
    wait_for joystick_present 20 || fail "the joystick did not come back"
    as_user "$cli" info >/dev/null 2>&1 || fail "the joystick does not answer after coming back"
}

test_flash() {
    firmware_image "$work/fw.bin" 30000
    : >"$gadget/events"
    as_user timeout -k 5 240 "$cli" flash --verbose fw.bin >"$work/flash.txt" 2>&1 ||
        fail "flash: status $?"
    grep -x "Uploaded fw.bin" "$work/flash.txt" | sed 's/^/    /' ||
        fail "flash: not uploaded: $(tail -n 1 "$work/flash.txt")"
    # Another attempt is the update's own way out of a failed one; shown, not failed.
    if grep -q "^Attempt" "$work/flash.txt"; then
        say "  NOTE: more than one attempt; the monitor's trace before the next:"
        grep -B8 "^Attempt" "$work/flash.txt" | grep -v "^\[" | sed 's/^/    /'
    fi
    # The touch, the boot monitor in the joystick's place, and the joystick back.
    wait_for "grep -q 'monitor unplugged' $gadget/events" 20 || fail "the monitor did not reset"
    sed 's/^/    bus: /' "$gadget/events"
    local expected='touch|joystick unplugged|monitor plugged|monitor unplugged|joystick plugged'
    [ "$(cut -d' ' -f2- "$gadget/events" | paste -sd'|')" = "$expected" ] ||
        fail "bus events: not $expected"
    joystick_back
}

test_unplug_in_receive() {
    rm -f "$work/cut.jxc"
    # The joystick's answer is cut off after ten packets.
    ctl unplug-after to-host 70
    local status=0
    as_user timeout -k 5 60 "$cli" receive cut.jxc >"$work/cut.txt" 2>&1 || status=$?
    sed 's/^/    /' "$work/cut.txt"
    [ "$status" = 1 ] || fail "receive: status $status, not 1"
    grep -q "^Failed to receive" "$work/cut.txt" ||
        fail "receive: not the failure message"
    [ -e "$work/cut.jxc" ] && fail "receive: a file was written"
    ctl plug
    joystick_back
}

test_unplug_in_flash() {
    firmware_image "$work/big.bin" 120000
    # Cut off halfway through the image's blocks to the boot monitor.
    : >"$gadget/events"
    ctl unplug-after from-host 60000 monitor
    local status=0
    as_user timeout -k 5 240 "$cli" flash big.bin >"$work/cut-flash.txt" 2>&1 || status=$?
    sed 's/^/    /' "$work/cut-flash.txt"
    [ "$status" = 1 ] || fail "flash: status $status, not 1"
    grep -q "(Upload failed)$" "$work/cut-flash.txt" || fail "flash: no Upload failed message"
    grep -q "unplugged in a transfer" "$gadget/events" || fail "the gadget was not unplugged"
    ctl plug
    joystick_back
}

test_window() {
    # Automatic receive on, no remembered file.
    mkdir -p "$work/home/.config/marlovan"
    printf '\x02\x00\x00\x00\x00\x00\x00\x00' >"$work/home/.config/marlovan/marlovan.jxcconfig"
    chown -R $uid:$uid "$work/home"
    mark_device
    as_user "$window_probe" 150 >"$work/window.txt" 2>&1 &
    local probe=$!
    # The same name after the replug: the window let go of the removed port.
    local connected='^title: Marlovan Settings.* - Connected (ttyACM0)$'
    wait_for "grep -q '$connected' $work/window.txt" 60 || fail "the window did not connect"
    # The automatic receive: the settings request reached the joystick.
    wait_for "device_serial | od -An -tx1 | tr -d ' \n' | grep -q e0000000000000" 30 ||
        fail "no automatic receive"
    ctl unplug
    wait_for "grep -q 'Not Connected' $work/window.txt" 30 || fail "the unplug did not show"
    ctl plug
    wait_for "[ \$(grep -c '$connected' $work/window.txt) -ge 2 ]" 60 ||
        fail "the replug did not show"
    kill $probe 2>/dev/null
    wait $probe 2>/dev/null
    sed 's/^/    /' "$work/window.txt"
}
