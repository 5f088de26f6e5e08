#!/bin/sh
# check-package.sh BUILD-DIR: builds the .deb, unpacks it into a scratch root and
# checks that every file lands where a desktop looks for it.
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
checks=0
failures=0
check() { # check DESCRIPTION COMMAND...
    description=$1
    shift
    checks=$((checks + 1))
    if "$@" >"$scratch/out" 2>&1; then
        echo "ok: $description"
    else
        echo "FAIL: $description" >&2
        cat "$scratch/out" >&2
        failures=$((failures + 1))
    fi
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out-dir" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
}
deb=$(ls "$scratch"/out-dir/*.deb)
dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root/usr"

check "binary" test -x "$root/bin/tintora"
check "desktop entry" test -f "$root/share/applications/org.tintora.Tintora.desktop"
check "metainfo" test -f "$root/share/metainfo/org.tintora.Tintora.metainfo.xml"
for size in 32 48 64 128 256; do
    check "${size}px icon" test -f "$root/share/icons/hicolor/${size}x${size}/apps/tintora.png"
done
check "scalable icon" test -f "$root/share/icons/hicolor/scalable/apps/tintora.svg"
check "desktop entry validates" desktop-file-validate "$root/share/applications/org.tintora.Tintora.desktop"
check "metainfo validates" appstreamcli validate --no-net "$root/share/metainfo/org.tintora.Tintora.metainfo.xml"
check "desktop entry names the icon" grep -qx 'Icon=tintora' "$root/share/applications/org.tintora.Tintora.desktop"
check "depends on Qt Widgets" sh -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
check "recommends the layout's fonts" sh -c "dpkg-deb -f '$deb' Recommends | grep -q fonts-liberation2"

check "manual page" test -f "$root/share/man/man1/tintora.1.gz"
check "command-line tool" test -x "$root/bin/tintora-cli"
check "its manual page" test -f "$root/share/man/man1/tintora-cli.1.gz"
check "its bash completion" bash -n "$root/share/bash-completion/completions/tintora-cli"
check "the packaged tool answers --version" sh -c "'$root/bin/tintora-cli' --version | grep -qx 'tintora-cli $TINTORA_VERSION'"
check "the packaged tool measures" sh -c "'$root/bin/tintora-cli' contrast black white | grep -qx '#000000 on #FFFFFF: 21.00:1'"
for program in tintora tintora-cli; do
    check "$program looks for libraries only where the system keeps them" \
        sh -c "! readelf -d '$root/bin/$program' | grep -E 'RPATH|RUNPATH'"
done
check "copyright" test -f "$root/share/doc/tintora/copyright"
check "changelog" test -f "$root/share/doc/tintora/changelog.gz"
check "description lines are text, not a list" sh -c "! dpkg-deb -f '$deb' Description | grep -q '^ *;'"
check "the packaged program answers --version" sh -c "'$root/bin/tintora' --version | grep -qx 'tintora $TINTORA_VERSION'"
# Debian's package checker, pedantic and with information tags: no error, no warning.
lint() {
    lintian -I --pedantic --fail-on error,warning "$deb" 2>&1 && ! grep -q '^[EW]:' "$scratch/out"
}
check "lintian finds no error or warning" lint

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
