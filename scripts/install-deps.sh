#!/bin/sh
# Installs the Debian packages Tintora needs to build, test and run,
# asking apt only for what is missing so that a second run costs nothing.
set -eu

packages="cmake make g++ clang libclang-rt-14-dev file dpkg-dev qt6-base-dev fonts-dejavu-core fonts-liberation2 xvfb xauth x11-utils xdotool xclip desktop-file-utils appstream"

# Extra packages for one purpose (the benchmarks) come as arguments.
missing=""
for package in $packages "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "Tintora needs these Debian packages:$missing" >&2
    echo "Install them as root: apt-get install$missing" >&2
    exit 1
fi

echo "Installing:$missing"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086 # the list is meant to split into words
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
