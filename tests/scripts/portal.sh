#!/bin/sh
# portal.sh BUILD-DIR: picking in a Wayland session, through the real
# xdg-desktop-portal frontend on a private session bus, with a stand-in
# backend of the tests' own that records each call. Tintora itself runs
# through X11 on Xvfb, as it does through XWayland.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${TINTORA_PORTAL_BUS:-}" ]; then
    # A bus of its own, gone when the test ends.
    TINTORA_PORTAL_BUS=1 exec dbus-run-session -- sh "$0" "$@"
fi
# shellcheck source=tests/scripts/lib.sh
. "$here/lib.sh"
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

install_tintora "$build"
start_xvfb "$work" 800x600x24 || fail "$xvfb_error"

: >"$work/calls"
echo "pick 0.5 0.25 1" >"$work/answer"
/usr/bin/python3 "$here/../portal/backend.py" "$work/calls" "$work/answer" >"$work/backend.log" 2>&1 &
ends $!
retry 100 grep -q ready "$work/backend.log" || fail "the stand-in backend did not start"
XDG_DESKTOP_PORTAL_DIR="$here/../portal" XDG_CURRENT_DESKTOP=tintoratest \
    /usr/libexec/xdg-desktop-portal --replace >"$work/frontend.log" 2>&1 &
frontend=$!
ends "$frontend"
retry 100 owned org.freedesktop.portal.Desktop || fail "xdg-desktop-portal did not start"

# A Wayland session whose compositor Tintora does not reach: it runs through X11.
WAYLAND_DISPLAY=wayland-tintora-test "$work/usr/bin/tintora" >"$work/app.log" 2>&1 &
app=$!
ends "$app"
retry 100 find_window || fail "the window did not appear"
place
calls_are() {
    [ "$(wc -l <"$work/calls")" -eq "$1" ]
}
# press KEY CALLS: the key in the window, then the portal's call count.
press() {
    xdotool mousemove --sync $((X + 135)) $((Y + 20)) click 1 key "$1"
    retry 50 calls_are "$2" || fail "$1 made no call to the portal ($(cat "$work/calls"))"
}
picking() {
    ! can_grab
}

readouts '#000000' '#FFFFFF'
press F11 1
readouts '#8040FF' '#FFFFFF'
pass "the portal's colour (0.5, 0.25, 1) reaches the fore side rounded to #8040FF"

call=$(tail -n 1 "$work/calls")
expected_parent=$(printf 'x11:%x' "$window")
echo "$call" | grep -q "\"parent_window\": \"$expected_parent\"" || fail "the call's parent window: $call, not $expected_parent"
echo "$call" | grep -Eq '"handle": "/org/freedesktop/portal/desktop/request/[0-9_]+/tintora1"' ||
    fail "the call's request path: $call"
pass "the call names the X11 window ($expected_parent) and the request path of its token"

echo cancel >"$work/answer"
press F12 2
readouts '#8040FF' '#FFFFFF'
pass "a cancel in the portal changes nothing"

# The portal fails (response 2): the X11 picker takes over.
echo fail >"$work/answer"
press F11 3
retry 50 picking || fail "after the portal failed, no X11 picker"
xdotool key Escape
retry 50 can_grab || fail "the pointer is still held"
readouts '#8040FF' '#FFFFFF'
pass "a failed portal falls back to the X11 picker"

# No portal at all: the X11 picker too.
kill "$frontend"
wait "$frontend" 2>/dev/null
retry 50 sh -c '! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop | grep -q "boolean true"' ||
    fail "the portal did not go"
xdotool mousemove --sync $((X + 135)) $((Y + 20)) click 1 key F12
retry 50 picking || fail "without a portal, no X11 picker"
xdotool key Escape
retry 50 can_grab || fail "the pointer is still held"
pass "without a portal the X11 picker picks"

kill -0 "$app" 2>/dev/null || fail "tintora died"
passed_all
