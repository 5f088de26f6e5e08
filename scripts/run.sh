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

# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
    return 0
}
trap cleanup EXIT INT TERM

# Qt wants a private runtime folder; a session without a display may have none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$work/runtime"
    XDG_RUNTIME_DIR="$work/runtime"
    export XDG_RUNTIME_DIR
fi

start_xvfb "$work" 640x480x24 || { echo "$xvfb_error." >&2; xvfb_log >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$program" &
app=$!
title="Tintora v$("$program" --version | cut -d" " -f2)"
if ! retry 100 xwininfo -name "$title" >/dev/null 2>&1; then
    echo "The window did not appear." >&2
    exit 1
fi
window=$(xwininfo -name "$title" | awk '/Window id:/ { print $4 }')
sleep 0.5 # let the first paint land
"$grab" "$window" "$screenshot"
echo "Screenshot of the window: $screenshot"
