#!/bin/sh
# picker.sh BUILD-DIR [SCALE]: the screen picker on a real X server. A helper
# paints known colours; F11 and F12 pick them with the mouse and the keys;
# every way out releases the pointer.
set -u
build=$1
scale=${2:-1}
here=$(dirname "$0")
# shellcheck source=tests/scripts/lib.sh
. "$here/lib.sh"
helper() {
    /usr/bin/python3 "$here/../picker/xhelper.py" "$@"
}

install_tintora "$build"
unset WAYLAND_DISPLAY
start_xvfb "$work" 800x600x24 || fail "$xvfb_error"

helper paint >"$work/painter.log" 2>&1 &
ends $!
retry 100 grep -q painted "$work/painter.log" || fail "the helper did not paint"

QT_SCALE_FACTOR=$scale "$work/usr/bin/tintora" >"$work/app.log" 2>&1 &
app=$!
ends "$app"
retry 100 find_window || fail "the window did not appear"
place

# at X Y: a point of the window, in its own (logical) pixels.
at() {
    echo $((X + $1 * scale)) $((Y + $2 * scale))
}
# start KEY: starts a pick from the window, and waits until it holds the pointer.
start() {
    # shellcheck disable=SC2046
    xdotool mousemove --sync $(at 135 20) click 1 key "$1"
    retry 50 picking || fail "$1 started no pick"
}
released() {
    retry 50 can_grab || fail "the pointer is still held after $1"
}

readouts '#000000' '#FFFFFF' "$scale"
start F11
xdotool mousemove --sync 30 300 click 1
released "a click"
readouts '#123456' '#FFFFFF' "$scale"
pass "F11 and a click take the ground for the fore colour"

start F12
xdotool mousemove --sync 799 300 key space
released "Space"
readouts '#123456' '#0000FF' "$scale"
pass "F12 and Space take a pixel at the screen's right edge for the back colour"

# The keys move by device pixels: from the ground to the 1-pixel line.
start F11
xdotool mousemove --sync 98 300
xdotool key Right Right Right Return
released "Return"
readouts '#FF0000' '#0000FF' "$scale"
pass "three steps right land on the 1-pixel line at x 101"

start F11
xdotool mousemove --sync 40 40
xdotool key shift+Right shift+Down Return
released "Return"
readouts '#00FF00' '#0000FF' "$scale"
pass "Shift steps by ten onto the one pixel at 50, 50"

start F11
xdotool mousemove --sync 300 20 key Escape
released "Escape"
start F12
xdotool mousemove --sync 30 300 click 3
released "a right click"
readouts '#00FF00' '#0000FF' "$scale"
pass "Escape and a right click change nothing"

kill -0 "$app" 2>/dev/null || fail "tintora died"
passed_all
