#!/bin/sh
# a11y.sh BUILD-DIR: Tintora as installed, on a private X server and a private
# session bus with the AT-SPI accessibility bus, read by a real AT-SPI client.
set -u
build=$1
here=$(dirname "$0")
# shellcheck source=tests/scripts/lib.sh
. "$here/lib.sh"

# A screen with room for the whole grid beside the window, whose cells it reads.
deadline 110
start_accessible_desktop "$build" 1280x1024x24

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/usr/bin/tintora" >"$work/app.log" 2>&1 &
app=$!
ends "$app"
timeout 90 /usr/bin/python3 "$here/../accessibility/a11y.py" || fail "the accessibility client failed"
kill -0 "$app" 2>/dev/null || fail "tintora died"
