#!/usr/bin/env bash
# Builds the Debian package of Marlovan Settings: an optimised build under build/deb,
# packed by CPack (dependencies from dpkg-shlibdeps), checked with lintian. Prints the
# package's path as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh dpkg-dev lintian >&2

build=${MARLOVAN_DEB_BUILD_DIR:-build/deb}
# Debian's hardening flags (stack protector, fortify, relro), read at the first configure.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
# Installing must not build every test first: only the programs and their pages go in.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DMARLOVAN_DEBIAN_PACKAGE=ON -DMARLOVAN_BUILD_GUI=ON -DMARLOVAN_SANITIZE=OFF \
    -DMARLOVAN_BUILD_BENCHMARKS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >&2
cmake --build "$build" -j"$(nproc)" \
    --target marlovan-cli marlovan-settings marlovan_man_pages marlovan_debian_changelog >&2

rm -f "$build"/marlovan-settings_*.deb
(cd "$build" && cpack -G DEB) >&2
deb=$(ls "$build"/marlovan-settings_*.deb)

# lintian fails on errors and warnings; informational tags are shown.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >&2

# What ships: the metainfo validates, and no made-up address is left anywhere.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -R "$deb" "$unpacked"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml >&2
for f in $(find "$unpacked" -type f); do
    case $f in *.gz) text=$(gzip -dc "$f" | strings) ;; *) text=$(strings "$f") ;; esac
    if grep -Eo '[A-Za-z0-9.-]*\bexample\.[a-z]+' <<<"$text" | grep -v '^$' >&2; then
        echo "placeholder address in ${f#"$unpacked"}" >&2
        exit 1
    fi
done

realpath "$deb"
