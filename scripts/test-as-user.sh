#!/usr/bin/env bash
# Runs the tests that touch devices, ports, processes and files (labels device, cli,
# simulation, window and profiles) again as an unprivileged account: root opens what
# users may not, so a pass as root alone cannot show that the program works for its real users.
# Usage: scripts/test-as-user.sh BUILD_DIR [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: $0 BUILD_DIR [ctest arguments]}
shift
account=${MARLOVAN_TEST_ACCOUNT:-nobody}

if [[ $(id -u) -ne 0 ]]; then
    echo "test-as-user: already running as $(id -un); the first pass was the user's"
    exit 0
fi
group=$(id -gn "$account")

# A checkout below a private folder (root's home, say) is out of the account's reach:
# let it pass through the folders above the build and the sources, nothing more.
for top in "$(realpath "$build")" "$(pwd)"; do
    IFS=/ read -ra parts <<<"${top#/}"
    dir=""
    for part in "${parts[@]}"; do
        dir="$dir/$part"
        if ! setpriv --reuid="$account" --regid="$group" --clear-groups test -x "$dir"; then
            echo "test-as-user: letting $account pass through $dir"
            chmod o+x "$dir"
        fi
    done
done

# The account reads the build but writes only its own home and ctest's log folder.
home=$(mktemp -d /tmp/marlovan-user-tests.XXXXXX)
trap 'rm -rf "$home"' EXIT
chown "$account:$group" "$home"
mkdir -p "$build/Testing/Temporary"
chown -R "$account:$group" "$build/Testing"

# The list of test cases is refreshed by this account, which may write the build.
ctest --test-dir "$build" -N -L '^(device|cli|simulation|window|profiles)$' >/dev/null

# The page-by-page end-to-end flash takes most of a minute and opens its ports as the
# other end-to-end flash does; it stays in the first pass only.
setpriv --reuid="$account" --regid="$group" --clear-groups \
    env HOME="$home" TMPDIR="$home" XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/.config" \
    QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 \
    -L '^(device|cli|simulation|window|profiles)$' -E 'pageByPage' "$@"
