#!/bin/sh
# busy-x11.sh BUILD-DIR: Tintora on an X server that behaves as a busy one
# does, where a file descriptor reaches the client ahead of the reply it
# belongs to (tests/tools/fds_ahead.py stands between them). The window, a
# grid beside it and the grid made larger each need new pixels on the X
# server: Tintora stays up and draws them.
set -u
build=$1
here=$(dirname "$0")
# shellcheck source=tests/scripts/lib.sh
. "$here/lib.sh"

deadline 80
install_tintora "$build"
unset WAYLAND_DISPLAY
start_xvfb "$work" || fail "$xvfb_error"

/usr/bin/python3 "$here/../tools/fds_ahead.py" >"$work/relay.log" 2>&1 &
ends $!
retry 100 grep -q '^display :' "$work/relay.log" || fail "the relay did not start"
relayed=$(sed -n 's/^display //p' "$work/relay.log")
# The relay's display takes the server's own cookie.
xauth -q -f "$XAUTHORITY" add "$relayed" . "$cookie"

palette_file=$(cd "$here/../cli" && pwd)/palette.css
DISPLAY=$relayed "$work/usr/bin/tintora" "$palette_file" >"$work/app.log" 2>&1 &
app=$!
ends "$app"
alive() {
    kill -0 "$app" 2>/dev/null || fail "tintora ended after $1"
}
up() {
    ! kill -0 "$app" 2>/dev/null || find_window
}
retry 100 up || fail "the window did not appear"
alive "its window appeared"
grid() {
    grid=$(xdotool search --onlyvisible --name '^Contrast grid: palette.css$' 2>/dev/null | head -n 1)
    [ -n "$grid" ] || ! kill -0 "$app" 2>/dev/null
}
retry 100 grid || fail "the grid did not appear"
alive "its grid appeared"
pass "the window and its grid appear"

# Where all of it is on the screen: it opens beside the window, at the side.
xdotool windowmove "$grid" 0 0 windowsize "$grid" 700 500
larger() {
    ! kill -0 "$app" 2>/dev/null || xwininfo -id "$grid" | grep -q 'Width: 700'
}
retry 100 larger || fail "the grid did not grow"
# Drawn at its new size, out to its new corner (the server leaves it black).
corner() {
    colour=$("$build/tests/tools/grab" "$grid" --at 690,490 2>/dev/null)
    ! kill -0 "$app" 2>/dev/null || { [ -n "$colour" ] && [ "$colour" != "#000000" ]; }
}
retry 100 corner || fail "the grid's new corner reads ${colour:-nothing}"
alive "its grid grew"
pass "a grid made larger draws out to its new corner ($colour)"

# The window's pixels reached the server: the sample's white ground.
ground=$("$build/tests/tools/grab" "$window" --at 10,138)
[ "$ground" = "#FFFFFF" ] || fail "the sample's ground reads $ground, not #FFFFFF"
alive "its pixels were read"
pass "the window draws its pixels"
passed_all
