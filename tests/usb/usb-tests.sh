# The tests of the USB stack label, sourced by in-vm.sh (which provides as_user, ctl,
# fail, wait_for, hidraw_node and $cli, $gadget, $work). Each test_NAME in
# $usb_tests runs once, in this order, on one joystick.
usb_tests="udev_rules ports serial_send serial_receive hid_send hid_receive"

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
