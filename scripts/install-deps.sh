#!/bin/sh
# Installs the Debian packages Tintora needs to build, test and run, asking apt
# only for what is missing so that a second run costs nothing. Extra packages
# for one purpose (the benchmarks, the linter) come as arguments.
set -eu

packages="cmake make g++ clang file dpkg-dev qt6-base-dev qt6-svg-dev nlohmann-json3-dev libcli11-dev pkg-config libxcb-damage0-dev
fonts-dejavu-core fonts-liberation2
xvfb xauth x11-utils xdotool xclip desktop-file-utils appstream lintian fluxbox
dbus-daemon dbus-bin at-spi2-core python3-pyatspi python3-xlib python3-jsonschema orca
xdg-desktop-portal python3-dbus python3-gi
neovim emacs-nox elpa-eglot"

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    # shellcheck disable=SC2086 # one line of names
    echo "No dpkg/apt here: install these (Debian names) by hand if a step fails:" \
        $packages "$@" >&2
    exit 0
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'
}

install() {
    missing=""
    for package in "$@"; do
        installed "$package" || missing="$missing $package"
    done
    [ -z "$missing" ] && return 0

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
    # Waits for another apt or dpkg to finish instead of failing on its lock.
    lock="-o DPkg::Lock::Timeout=600"
    # shellcheck disable=SC2086 # the lists are meant to split into words
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get $lock update -qq
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get $lock install -y -qq \
        --no-install-recommends $missing
}

# shellcheck disable=SC2086
install $packages "$@"

# The sanitizers' runtime for the clang that is installed, whichever it is.
major=$(clang -dumpversion | cut -d. -f1)
install "libclang-rt-$major-dev"
