#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks every file a desktop needs:
# the programs run, the desktop entry, metainfo and mime type validate, the icons are
# the right size, the man pages and the bash completion are there, the udev rules
# grant the joystick and its boot monitor (udevadm verify, or udevadm test against
# synthetic devices), and the game-profiles user service verifies.
# usage: install_test.sh BUILD_DIR PREFIX GUI(ON/OFF)
set -uo pipefail
build=$1 prefix=$2 gui=$3
here=$(cd "$(dirname "$0")" && pwd)
destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT

failures=0
passes=0
pass() { passes=$((passes + 1)); echo "ok: $*"; }
fail() { failures=$((failures + 1)); echo "FAILED: $*"; }
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

DESTDIR=$destdir cmake --install "$build" >"$destdir.log" 2>&1 || {
    cat "$destdir.log"
    fail "cmake --install"
}
rm -f "$destdir.log"
root=$destdir$prefix
share=$root/share

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
id4() { local v=${1#0x}; v=${v#0X}; printf '%04x' "$((16#$v))"; }
vid=$(id4 "$(cache MARLOVAN_JOYSTICK_VID)")
pid=$(id4 "$(cache MARLOVAN_JOYSTICK_PID)")

files=(
    bin/marlovan-cli
    lib/udev/rules.d/70-marlovan.rules
    lib/systemd/user/marlovan-watch.service
    share/bash-completion/completions/marlovan-cli
    share/man/man1/marlovan-cli.1.gz
)
if [ "$gui" = ON ]; then
    files+=(
        bin/marlovan-settings
        share/applications/org.marlovan.settings.desktop
        share/mime/packages/marlovan-settings.xml
        share/metainfo/org.marlovan.settings.metainfo.xml
        share/icons/hicolor/scalable/apps/marlovan-settings.svg
        share/icons/hicolor/48x48/apps/marlovan-settings.png
        share/icons/hicolor/256x256/apps/marlovan-settings.png
        share/man/man1/marlovan-settings.1.gz
    )
fi
for f in "${files[@]}"; do
    check "$prefix/$f installed" test -s "$root/$f"
done
# Nothing installed that is not checked here.
unexpected=$(cd "$destdir" && find . -type f | sed "s|^\./${prefix#/}/||" | sort |
    comm -23 - <(printf '%s\n' "${files[@]}" | sort))
check "no other files installed${unexpected:+: $unexpected}" test -z "$unexpected"

check "marlovan-cli --help runs" bash -c "'$root/bin/marlovan-cli' --help | grep -q '^Usage: marlovan-cli'"
for p in marlovan-cli marlovan-settings; do
    [ -s "$share/man/man1/$p.1.gz" ] || continue
    check "$p(1) is a man page of $p" bash -c \
        "gzip -dc '$share/man/man1/$p.1.gz' | grep -q '^\.TH $(echo "$p" | tr a-z A-Z) \"1\"'"
done
check "marlovan-cli(1) has the examples" bash -c \
    "gzip -dc '$share/man/man1/marlovan-cli.1.gz' | grep -q '^\.SH EXAMPLES'"
if [ -s "$share/man/man1/marlovan-settings.1.gz" ]; then
    check "marlovan-settings(1) has a synopsis" bash -c \
        "gzip -dc '$share/man/man1/marlovan-settings.1.gz' | grep -q '^\.SH SYNOPSIS'"
    check "marlovan-settings(1) opens with what the program is" bash -c \
        "gzip -dc '$share/man/man1/marlovan-settings.1.gz' | sed -n '/^\.SH DESCRIPTION/,/^\.SH/p' |
         grep -v '^\.' | head -1 | grep -q '^Edit the joystick'"
fi
# Nothing that ships names a made-up address.
check "no example.* address installed" bash -c \
    "! grep -rIlE '[a-z0-9-]\.example\b|@example\.' '$destdir' &&
     ! for f in \$(find '$destdir' -name '*.gz'); do gzip -dc \$f; done | grep -qE '[a-z0-9-]\.example\b|@example\.'"
check "bash completion completes the commands" bash -c "
    source /usr/share/bash-completion/bash_completion 2>/dev/null || _init_completion() {
        cur=\${COMP_WORDS[COMP_CWORD]}; prev=\${COMP_WORDS[COMP_CWORD-1]}; words=(\"\${COMP_WORDS[@]}\"); cword=\$COMP_CWORD; }
    source '$share/bash-completion/completions/marlovan-cli'
    COMP_WORDS=(marlovan-cli de); COMP_CWORD=1; COMP_LINE='marlovan-cli de'; COMP_POINT=\${#COMP_LINE}
    _marlovan_cli marlovan-cli de marlovan-cli
    [ \"\${COMPREPLY[*]}\" = 'decode defaults' ]"

unit=$root/lib/systemd/user/marlovan-watch.service
check "the user service runs the installed watch" \
    grep -qx "ExecStart=$prefix/bin/marlovan-cli watch" "$unit"
check "the user service is wanted by the session once enabled" grep -qx "WantedBy=default.target" "$unit"
if command -v systemd-analyze >/dev/null; then
    # The unit names its program by the final prefix; verified where it lies now.
    sed "s|^ExecStart=$prefix/|ExecStart=$root/|" "$unit" >"$destdir/marlovan-watch.service"
    # Checked as a system unit: a user unit needs a user session to be checked as one.
    check "systemd-analyze verifies the user service" bash -c \
        "out=\$(systemd-analyze verify --man=no '$destdir/marlovan-watch.service' 2>&1) &&
         [ -z \"\$out\" ] || { echo \"\$out\"; false; }"
    rm -f "$destdir/marlovan-watch.service"
else
    echo "skipped: systemd-analyze is not installed"
fi

rules=$root/lib/udev/rules.d/70-marlovan.rules
for sub in hidraw tty; do
    check "udev rule for the joystick's $sub" grep -q \
        "^SUBSYSTEM==\"$sub\", ATTRS{idVendor}==\"$vid\", ATTRS{idProduct}==\"$pid\", TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"$" "$rules"
done
check "udev rule for the boot monitor's tty" grep -q \
    '^SUBSYSTEM=="tty", ATTRS{idVendor}=="239a", ATTRS{idProduct}=="000b", TAG+="uaccess", ENV{ID_MM_DEVICE_IGNORE}="1"$' "$rules"
if ! command -v udevadm >/dev/null; then
    echo "skipped: udevadm is not installed"
elif udevadm verify --help >/dev/null 2>&1; then
    check "udevadm verify accepts the rules" udevadm verify "$rules"
elif [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
    check "udevadm test grants the joystick and its boot monitor" \
        unshare -m "$here/udev_rules_check.sh" "$rules" "$vid" "$pid"
else
    echo "skipped: udevadm test against synthetic devices needs root and mount namespaces"
fi

if [ "$gui" = ON ]; then
    desktop=$share/applications/org.marlovan.settings.desktop
    if command -v desktop-file-validate >/dev/null; then
        check "desktop-file-validate" desktop-file-validate "$desktop"
    fi
    check "desktop entry opens settings files" grep -qx 'Exec=marlovan-settings %f' "$desktop"
    check "desktop entry categories" grep -qx 'Categories=Settings;HardwareSettings;' "$desktop"
    check "desktop entry mime type" grep -qx 'MimeType=application/x-marlovan-settings;' "$desktop"
    check "desktop entry icon is installed" bash -c \
        "icon=\$(sed -n 's/^Icon=//p' '$desktop'); test -s '$share/icons/hicolor/scalable/apps/'\$icon.svg"

    metainfo=$share/metainfo/org.marlovan.settings.metainfo.xml
    if command -v appstreamcli >/dev/null; then
        check "appstreamcli validate --no-net" appstreamcli validate --no-net "$metainfo"
    fi
    check "metainfo provides the joystick's modalias" grep -q \
        "<modalias>usb:v${vid^^}p${pid^^}d\*</modalias>" "$metainfo"
    check "metainfo names the project's licence" grep -q \
        '<project_license>GPL-3.0-or-later</project_license>' "$metainfo"
    check "metainfo provides the boot monitor's modalias" grep -q \
        '<modalias>usb:v239Ap000Bd\*</modalias>' "$metainfo"
    for shot in $(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo"); do
        check "metainfo screenshot $shot is in docs/" test -s "$here/../../docs/$shot"
    done

    mime=$share/mime/packages/marlovan-settings.xml
    if command -v xmllint >/dev/null; then
        check "xmllint on the mime type" xmllint --noout "$mime"
        check "mime type application/x-marlovan-settings for *.jxc" bash -c \
            "xmllint --xpath 'string(//*[local-name()=\"mime-type\"][@type=\"application/x-marlovan-settings\"]/*[local-name()=\"glob\"]/@pattern)' '$mime' | grep -qx '\*.jxc'"
    fi
    if command -v update-mime-database >/dev/null; then
        check "shared-mime-info takes the mime type" bash -c \
            "cp -r '$share/mime' '$destdir/mime' && update-mime-database '$destdir/mime' >/dev/null 2>&1 &&
             grep -q 'application/x-marlovan-settings:\*\.jxc' '$destdir/mime/globs'"
    fi

    for size in 48 256; do
        check "${size}px icon is ${size}x${size}" bash -c \
            "file '$share/icons/hicolor/${size}x${size}/apps/marlovan-settings.png' | grep -q 'PNG image data, $size x $size'"
    done
    check "scalable icon is SVG" xmllint --noout "$share/icons/hicolor/scalable/apps/marlovan-settings.svg"
    shots=$(mktemp -d)
    check "marlovan-settings --screenshots runs from the install" bash -c \
        "'$root/bin/marlovan-settings' --screenshots '$shots' >/dev/null && test -s '$shots/1-mode-a-axes.png'"
    rm -rf "$shots"
    check "marlovan-settings --version" bash -c \
        "'$root/bin/marlovan-settings' --version | grep -q '^marlovan-settings [0-9]'"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
