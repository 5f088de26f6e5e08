#!/bin/sh
# run.sh PROGRAM GRAB SCREENSHOT: starts Tintora. Where there is no display, it
# shows the window on a virtual X display instead and saves a screenshot of it.
set -eu
program=$1
grab=$2
screenshot=$3

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): showing Tintora on a virtual X display."

number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
display=":$number"

# Qt wants a private runtime folder; a session without a display may have none.
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime=$(mktemp -d)
    XDG_RUNTIME_DIR=$runtime
    export XDG_RUNTIME_DIR
fi

Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null || true
    [ -n "$runtime" ] && rm -rf "$runtime"
    return 0
}
trap cleanup EXIT INT TERM

wait_for() { # wait_for TENTHS COMMAND...: retries COMMAND for up to TENTHS tenths of a second
    tries=$1
    shift
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

wait_for 100 test -S "/tmp/.X11-unix/X$number" || { echo "Xvfb did not start." >&2; exit 1; }
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$program" &
app=$!
title="Tintora v3.08.01"
if ! wait_for 100 xwininfo -display "$display" -name "$title"; then
    echo "The window did not appear." >&2
    exit 1
fi
window=$(xwininfo -display "$display" -name "$title" | awk '/Window id:/ { print $4 }')
sleep 0.5 # let the first paint land
DISPLAY="$display" "$grab" "$window" "$screenshot"
echo "Screenshot of the window: $screenshot"
