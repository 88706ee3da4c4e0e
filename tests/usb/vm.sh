#!/bin/sh
# Boots the installed Debian kernel in a small virtual machine and runs one command in
# it as root, with this machine's root file system read-only underneath (writes go to
# a tmpfs) and SHARE (a folder of this machine) writable at /run/share.
# Prints the command's output; exits with its status, 124 at the time limit, 77 when
# this machine cannot run the virtual machine at all (no qemu, no kernel package).
#
# usage: vm.sh [-t SECONDS] [-w WORKDIR] [-s SHARE] -- COMMAND...
#   -t  time limit of the whole run (default 600)
#   -w  where the extracted kernel and the initramfs are kept between runs
#   -s  the shared folder (default: a new one inside WORKDIR)
set -eu

limit=600
work=${TMPDIR:-/tmp}/marlovan-vm
share=
while getopts t:w:s: opt; do
    case $opt in
    t) limit=$OPTARG ;;
    w) work=$OPTARG ;;
    s) share=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift
[ "$#" -gt 0 ] || { echo "vm.sh: no command" >&2; exit 2; }

skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}

qemu=$(command -v qemu-system-x86_64 || true)
[ -n "$qemu" ] || skip "qemu-system-x86_64 is not installed (scripts/install-deps.sh installs it)"
firmware=/usr/share/qemu/qboot.rom
[ -f "$firmware" ] || skip "$firmware is missing (qemu-system-data)"
busybox=/bin/busybox
# The virtual machine's kernel: the newest of the kernel package, whatever this
# machine itself runs (a container's kernel is not a Debian one).
vmlinuz=$(ls -1 /boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1)
[ -n "$vmlinuz" ] || skip "no kernel in /boot (linux-image-amd64)"
release=${vmlinuz#/boot/vmlinuz-}
[ -d "/lib/modules/$release" ] || skip "no modules for kernel $release"
for tool in cpio xz modinfo; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh installs it)"
done
file "$busybox" 2>/dev/null | grep -q "statically linked" ||
    skip "$busybox is not the static busybox (busybox-static)"

mkdir -p "$work"
work=$(cd "$work" && pwd)

# The uncompressed kernel: QEMU starts it at its PVH entry, without a boot loader
# unpacking it under emulation.
vmlinux=$work/vmlinux-$release
if [ ! -s "$vmlinux" ] || [ "$vmlinux" -ot "$vmlinuz" ]; then
    offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$vmlinuz" | head -n 1 | cut -d: -f1)
    [ -n "$offset" ] || skip "$vmlinuz is not compressed with xz"
    tail -c +$((offset + 1)) "$vmlinuz" | xz -dc --single-stream >"$vmlinux.new" 2>/dev/null || true
    file "$vmlinux.new" | grep -q ELF || skip "could not unpack $vmlinuz"
    mv "$vmlinux.new" "$vmlinux"
fi

# The initramfs: busybox, the modules that reach the root over 9p, and the init below.
initrd=$work/initrd-$release.cpio
self=$(cd "$(dirname "$0")" && pwd)/vm-init.sh
if [ ! -s "$initrd" ] || [ "$initrd" -ot "$vmlinux" ] || [ "$initrd" -ot "$self" ]; then
    root=$work/initrd-root
    rm -rf "$root"
    mkdir -p "$root/bin" "$root/modules" "$root/dev" "$root/proc" "$root/sys" "$root/mnt"
    cp "$busybox" "$root/bin/busybox"
    cp "$self" "$root/init"
    chmod 755 "$root/init"
    # Modules in load order: each after what it depends on.
    loaded=" "
    add_module() {
        case $loaded in *" $1 "*) return ;; esac
        for dependency in $(modinfo -k "$release" -F depends "$1" | tr ',' ' '); do
            add_module "$dependency"
        done
        path=$(modinfo -k "$release" -n "$1")
        case $path in
        /*) cp "$path" "$root/modules/" && basename "$path" >>"$root/modules/order" ;;
        esac
        loaded="$loaded$1 "
    }
    for module in virtio_pci 9pnet_virtio 9p overlay; do
        add_module "$module"
    done
    (cd "$root" && find . | cpio -o -H newc --quiet) >"$initrd.new"
    mv "$initrd.new" "$initrd"
    rm -rf "$root"
fi

if [ -z "$share" ]; then
    share=$work/share
    rm -rf "$share"
fi
mkdir -p "$share"
share=$(cd "$share" && pwd)
rm -f "$share/status" "$share/started" "$share/output.log"
{
    echo "#!/bin/sh"
    echo "export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root"
    echo "cd /run/share"
    for arg in "$@"; do
        printf "'%s' " "$(printf '%s' "$arg" | sed "s/'/'\\\\''/g")"
    done
    echo
} >"$share/command.sh"
chmod 755 "$share/command.sh"

# One vCPU: multi-threaded TCG with two hangs at boot now and then. KVM only when
# asked for: a nested hypervisor may offer /dev/kvm and still not run a kernel.
accel=tcg
[ "${MARLOVAN_VM_KVM:-0}" = 1 ] && [ -w /dev/kvm ] && accel=kvm
console=$work/console.log

boot() {
    rm -f "$share/started" "$share/status"
    "$qemu" -accel "$accel" -M pc -cpu max -smp 1 -m 1536 -nodefaults -nographic \
        -no-reboot -bios "$firmware" -kernel "$vmlinux" -initrd "$initrd" \
        -append "console=ttyS0 panic=-1 quiet loglevel=3" \
        -serial "file:$console" -monitor none \
        -fsdev local,id=root,path=/,security_model=none,readonly=on,multidevs=remap \
        -device virtio-9p-pci,fsdev=root,mount_tag=hostroot \
        -fsdev local,id=share,path="$share",security_model=none,multidevs=remap \
        -device virtio-9p-pci,fsdev=share,mount_tag=share \
        -device virtio-rng-pci </dev/null >"$work/qemu.log" 2>&1 &
    pid=$!
}

start=$(date +%s)
attempt=0
status=
while [ -z "$status" ]; do
    attempt=$((attempt + 1))
    boot
    # A boot that has not started the command within a minute has hung: start again.
    booted=$(date +%s)
    while kill -0 "$pid" 2>/dev/null; do
        now=$(date +%s)
        if [ $((now - start)) -ge "$limit" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            status=124
            break
        fi
        if [ ! -e "$share/started" ] && [ $((now - booted)) -ge 60 ]; then
            echo "vm.sh: boot $attempt hung; starting again" >&2
            kill "$pid" 2>/dev/null || true
            break
        fi
        sleep 0.2
    done
    wait "$pid" 2>/dev/null || true
    if [ -z "$status" ]; then
        if [ -s "$share/status" ]; then
            status=$(cat "$share/status")
        elif [ -e "$share/started" ] || [ "$attempt" -ge 3 ]; then
            echo "vm.sh: the virtual machine stopped without a status; its console:" >&2
            tail -n 40 "$console" >&2 || true
            tail -n 5 "$work/qemu.log" >&2 || true
            status=125
        fi
    fi
done
[ -f "$share/output.log" ] && cat "$share/output.log"
[ "$status" = 124 ] && echo "vm.sh: time limit of $limit s reached" >&2
exit "$status"
