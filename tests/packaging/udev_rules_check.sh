#!/bin/sh
# Runs the udev rules file RULES against synthetic devices with `udevadm test` and
# checks what it grants: the joystick's hidraw and tty and the boot monitor's tty get
# the uaccess tag and ID_MM_DEVICE_IGNORE, another USB serial device gets neither.
# Must run as root in a mount namespace of its own (unshare -m): it mounts an empty
# /sys, /dev and /run there and hides the system's rules, so nothing outside changes.
# usage: unshare -m udev_rules_check.sh RULES VID PID   (VID, PID as "1209", "4a58")
set -eu
rules=$1 vid=$2 pid=$3

mount --make-rprivate /
mount -t tmpfs none /run
work=/run/marlovan-udev-check
mkdir -p "$work/rules" "$work/empty"
cp "$rules" "$work/rules/"
mount -t tmpfs none /sys
mount -t tmpfs none /dev
for d in /usr/lib/udev/rules.d /lib/udev/rules.d /run/udev/rules.d; do
    [ -d "$d" ] && mount --bind "$work/empty" "$d"
done
mount --bind "$work/rules" /etc/udev/rules.d
mkdir -p /sys/bus/usb /sys/bus/hid /sys/class/tty /sys/class/hidraw
# sd-device otherwise refuses a /sys that is not sysfs.
export SYSTEMD_DEVICE_VERIFY_SYSFS=0

bus=0
# usb_device NAME VID PID: a USB device on a bus of its own with one interface.
usb_device() {
    bus=$((bus + 1))
    dev=/sys/devices/usb$bus/$bus-1
    mkdir -p "$dev/$bus-1:1.0"
    printf '%s\n' "$2" >"$dev/idVendor"
    printf '%s\n' "$3" >"$dev/idProduct"
    printf 'DEVTYPE=usb_device\nPRODUCT=%s/%s/100\n' "$2" "$3" >"$dev/uevent"
    ln -s /sys/bus/usb "$dev/subsystem"
    printf 'DEVTYPE=usb_interface\n' >"$dev/$bus-1:1.0/uevent"
    ln -s /sys/bus/usb "$dev/$bus-1:1.0/subsystem"
    interface=$dev/$bus-1:1.0
}

# node PARENT CLASS NAME MAJOR MINOR: a device node below PARENT; sets $node.
node() {
    node=$1/$2/$3
    mkdir -p "$node"
    printf 'MAJOR=%s\nMINOR=%s\nDEVNAME=%s\n' "$4" "$5" "$3" >"$node/uevent"
    printf '%s:%s\n' "$4" "$5" >"$node/dev"
    ln -s "/sys/class/$2" "$node/subsystem"
}

failed=0
# expect SYSPATH yes|no: whether the rules grant the device.
expect() {
    out=$(udevadm test --action=add "$1" 2>&1) || {
        echo "udevadm test failed for $1:"
        echo "$out"
        failed=1
        return
    }
    if echo "$out" | grep -q "$(basename "$rules"):[0-9]"; then
        echo "udevadm reports a problem in the rules:"
        echo "$out" | grep "$(basename "$rules"):[0-9]"
        failed=1
    fi
    tagged=no
    echo "$out" | grep -q '^TAGS=.*:uaccess:' && tagged=yes
    ignored=no
    echo "$out" | grep -q '^ID_MM_DEVICE_IGNORE=1$' && ignored=yes
    echo "$1: uaccess=$tagged ID_MM_DEVICE_IGNORE=$ignored (expected $2)"
    if [ "$tagged" != "$2" ] || [ "$ignored" != "$2" ]; then
        failed=1
    fi
}

usb_device joystick "$vid" "$pid"
node "$interface" tty ttyACM0 166 0
expect "$node" yes
hid=$interface/0003:$vid:$pid.0001
mkdir -p "$hid"
printf 'HID_ID=0003:0000%s:0000%s\n' "$vid" "$pid" >"$hid/uevent"
ln -s /sys/bus/hid "$hid/subsystem"
node "$hid" hidraw hidraw3 244 3
expect "$node" yes

usb_device bootmonitor 239a 000b
node "$interface" tty ttyACM1 166 1
expect "$node" yes

usb_device other 0403 6001
node "$interface" tty ttyUSB0 188 0
expect "$node" no

exit $failed
