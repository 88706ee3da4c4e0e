#!/bin/busybox sh
# The virtual machine's init (vm.sh): the host's root read-only over 9p under a tmpfs,
# the shared folder at /run/share, then /run/share/command.sh as root; its status goes
# to /run/share/status and the machine resets (QEMU runs with -no-reboot, so it ends).
/bin/busybox --install -s /bin
export PATH=/bin

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in $(cat /modules/order); do
    insmod "/modules/$module" 2>/dev/null
done

fail() {
    echo "vm-init: $*"
    echo b >/proc/sysrq-trigger
}

mkdir -p /mnt/lower /mnt/rw /mnt/root
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=loose hostroot /mnt/lower ||
    fail "no host root"
mount -t tmpfs -o mode=755 tmpfs /mnt/rw
mkdir -p /mnt/rw/upper /mnt/rw/work
mount -t overlay -o lowerdir=/mnt/lower,upperdir=/mnt/rw/upper,workdir=/mnt/rw/work overlay \
    /mnt/root || fail "no overlay"
root=/mnt/root
mount -t proc proc $root/proc
mount -t sysfs sysfs $root/sys
mount -t devtmpfs devtmpfs $root/dev
mkdir -p $root/dev/pts $root/dev/shm
mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts $root/dev/pts
mount -t tmpfs tmpfs $root/dev/shm
mount -t tmpfs -o mode=755 tmpfs $root/run
mount -t tmpfs -o mode=1777 tmpfs $root/tmp
mkdir -p $root/run/share
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 share $root/run/share || fail "no share"

hostname marlovan-vm
: >$root/run/share/started
# The host's root becomes the root (not a chroot: udevd and others refuse to work in
# one); the shell that runs the command is the machine's init from here on.
exec switch_root $root /bin/sh -c 'ulimit -c 0
/run/share/command.sh >/run/share/output.log 2>&1
echo $? >/run/share/status
sync
echo b >/proc/sysrq-trigger'
