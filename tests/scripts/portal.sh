#!/bin/sh
# portal.sh BUILD-DIR: picking in a Wayland session, through the real
# xdg-desktop-portal frontend on a private session bus, with a stand-in
# backend of the tests' own that records each call. Tintora itself runs
# through X11 on Xvfb, as it does through XWayland.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/scripts/lib.sh
. "$here/lib.sh"
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

deadline 80
install_tintora "$build"
# A bus of its own that starts no service by itself.
start_session_bus "$here/../desktop/portal/session.conf"
start_xvfb "$work" 800x600x24 || fail "$xvfb_error"

: >"$work/calls"
echo "pick 0.5 0.25 1" >"$work/answer"
/usr/bin/python3 "$here/../desktop/portal/backend.py" "$work/calls" "$work/answer" >"$work/backend.log" 2>&1 &
ends $!
retry 100 grep -q ready "$work/backend.log" || fail "the stand-in backend did not start"
XDG_DESKTOP_PORTAL_DIR="$here/../desktop/portal" XDG_CURRENT_DESKTOP=tintoratest \
    /usr/libexec/xdg-desktop-portal --replace >"$work/frontend.log" 2>&1 &
frontend=$!
ends "$frontend"
retry 100 owned org.freedesktop.portal.Desktop || fail "xdg-desktop-portal did not start"

# A Wayland session whose compositor Tintora does not reach: it runs through
# X11. A pick the desktop never answers ends after three seconds here.
launch() {
    WAYLAND_DISPLAY=wayland-tintora-test TINTORA_PICK_TIMEOUT=3 "$work/usr/bin/tintora" \
        >"$work/app.log" 2>&1 &
    app=$!
    ends "$app"
    retry 100 find_window || fail "the window did not appear"
    place
}
launch
calls_are() {
    [ "$(grep -c parent_window "$work/calls")" -eq "$1" ]
}
# press KEY CALLS: the key in the window, then the portal's call count.
press() {
    click_at $((X + 135)) $((Y + 20))
    xdotool key "$1"
    retry 50 calls_are "$2" || fail "$1 made no call to the portal ($(cat "$work/calls"))"
}
# message TEXT: the window's message says TEXT.
message() {
    retry 50 message_shown "$1" || fail "no message '$1'"
}
message_shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}
closed_requests() {
    [ "$(grep -c '"closed"' "$work/calls")" -eq "$1" ]
}

readouts '#000000' '#FFFFFF'
press F11 1
readouts '#8040FF' '#FFFFFF'
pass "the portal's colour (0.5, 0.25, 1) reaches the fore side rounded to #8040FF"

call=$(grep parent_window "$work/calls" | tail -n 1)
expected_parent=$(printf 'x11:%x' "$window")
echo "$call" | grep -q "\"parent_window\": \"$expected_parent\"" || fail "the call's parent window: $call, not $expected_parent"
echo "$call" | grep -Eq '"handle": "/org/freedesktop/portal/desktop/request/[0-9_]+/tintora1"' ||
    fail "the call's request path: $call"
pass "the call names the X11 window ($expected_parent) and the request path of its token"

echo cancel >"$work/answer"
press F12 2
readouts '#8040FF' '#FFFFFF'
pass "a cancel in the portal changes nothing"

# The portal refuses or fails (response 2): it says so, and no other picker starts.
echo fail >"$work/answer"
press F11 3
message "The desktop refused or failed to pick a colour."
can_grab || fail "another picker started after the portal refused"
readouts '#8040FF' '#FFFFFF'
pass "a refusal by the portal says so and changes nothing"

# Text measured in a Wayland session: the desktop's screenshot, asked to be
# interactive, and the region chosen on it in a window of ours.
"$build/tests/tools/showtext" '#1A3355' '#F0E8D8' >"$work/text.log" 2>&1 &
shower=$!
ends "$shower"
retry 100 grep -q shown "$work/text.log" || fail "the text was not shown"
root=$(xwininfo -root | awk '/Window id/ { print $4 }')
"$build/tests/tools/grab" "$root" "$work/shot.png" || fail "no picture of the screen to answer with"
kill "$shower"
echo "shot $work/shot.png" >"$work/answer"
shots() {
    [ "$(grep -c '"screenshot"' "$work/calls")" -eq "$1" ]
}
# region KEY SHOTS: the key in the window, the portal's screenshot, and a drag
# over the band of text on it.
region() {
    click_at $((X + 135)) $((Y + 20))
    xdotool key "$1"
    retry 50 shots "$2" || fail "$1 asked the portal for no screenshot ($(cat "$work/calls"))"
    retry 50 picking || fail "$1 chose no region on the screenshot"
    xdotool mousemove --sync 90 90 mousedown 1 mousemove --sync 400 150 mousemove --sync 710 210 mouseup 1
    retry 50 can_grab || fail "the pointer is still held after the region"
}
region ctrl+shift+m 1
grep '"screenshot"' "$work/calls" | grep -q '"interactive": true' || fail "the screenshot was not interactive: $(cat "$work/calls")"
message 'Text #1A3355 on #F0E8D8 \(10\.45:1\)'
readouts '#1A3355' '#F0E8D8'
pass "Ctrl+Shift+M asks the desktop for an interactive screenshot and measures the text chosen on it"

region ctrl+shift+e 2
message 'This desktop gives no live picture of the screen: the view shows a still, as it was when chosen\.'
retry 50 named '^Seen as protanopia, 100 % \(a still\)$' || fail "no still view of the screen"
view=$named
expected=$(/usr/bin/python3 "$here/../picker/seen.py" protanopia 100 '#F0E8D8')
# Drawn some time after it shows.
still_shows() {
    shown=$("$build/tests/tools/grab" "$view" --at 5,5 2>/dev/null)
    [ "$shown" = "$expected" ]
}
retry 50 still_shows || fail "the still view shows ${shown:-nothing}, not $expected"
/usr/bin/python3 "$here/../picker/xhelper.py" close "$view"
pass "Ctrl+Shift+E shows the desktop's screenshot as protanopia sees it ($expected), and says it is a still"

echo cancel >"$work/answer"
click_at $((X + 135)) $((Y + 20))
xdotool key ctrl+shift+m
retry 50 shots 3 || fail "no third screenshot asked"
sleep 0.5
can_grab || fail "a cancelled screenshot still chose a region"
readouts '#1A3355' '#F0E8D8'
echo fail >"$work/answer"
click_at $((X + 135)) $((Y + 20))
xdotool key ctrl+shift+m
message "The desktop refused or failed to take a screenshot."
readouts '#1A3355' '#F0E8D8'
pass "a screenshot cancelled changes nothing; one refused says so"
echo "pick 0.5 0.25 1" >"$work/answer"
# Back to the pair the rows below expect.
set_clipboard '#8040FF'
xdotool key ctrl+shift+f
set_clipboard '#FFFFFF'
xdotool key ctrl+shift+b
readouts '#8040FF' '#FFFFFF'

# A pick the portal never answers: a second pick is refused meanwhile, and the
# first ends at its deadline, closing its request.
echo hang >"$work/answer"
press F11 4
xdotool key F12
message "A colour pick is under way already."
sleep 0.5
calls_are 4 || fail "a second pick reached the portal: $(cat "$work/calls")"
pass "a second pick while one is under way is refused with a message"
message "The desktop's colour picker did not answer in time."
retry 50 closed_requests 1 || fail "the request was not closed at the deadline: $(cat "$work/calls")"
readouts '#8040FF' '#FFFFFF'
pass "an unanswered pick ends after its deadline and closes its request"

# Closing the window during a pick closes the request, and the program ends.
press F11 5
/usr/bin/python3 "$here/../picker/xhelper.py" close "$window"
retry 50 closed_requests 2 || fail "closing the window left the request open: $(cat "$work/calls")"
retry 50 sh -c "! kill -0 $app 2>/dev/null" || fail "tintora kept running without its window"
wait "$app"
[ $? -eq 0 ] || fail "tintora ended with an error after its window closed during a pick"
pass "closing the window during a pick closes the request and ends tintora with 0"
launch

# The portal going away during a pick ends it with a message.
press F11 6
kill "$frontend"
wait "$frontend" 2>/dev/null
message "The desktop's colour picker went away."
readouts '#000000' '#FFFFFF'
pass "the portal going away during a pick says so"

# No portal at all: the X11 picker.
retry 50 sh -c '! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop | grep -q "boolean true"' ||
    fail "the portal did not go"
click_at $((X + 135)) $((Y + 20))
xdotool key F12
retry 50 picking || fail "without a portal, no X11 picker"
xdotool key Escape
retry 50 can_grab || fail "the pointer is still held"
pass "without a portal the X11 picker picks"

# A portal older than PickColor (Screenshot version 1): the X11 picker too,
# and PickColor is never called.
: >"$work/old"
/usr/bin/python3 "$here/../desktop/portal/backend.py" --frontend-version 1 "$work/old" >"$work/old.log" 2>&1 &
ends $!
retry 100 owned org.freedesktop.portal.Desktop || fail "the old frontend did not start"
click_at $((X + 135)) $((Y + 20))
xdotool key F11
retry 50 picking || fail "with a version 1 portal, no X11 picker"
xdotool key Escape
retry 50 can_grab || fail "the pointer is still held"
grep -q '"get"' "$work/old" || fail "the old portal's version was not asked: $(cat "$work/old")"
! grep -q parent_window "$work/old" || fail "PickColor was called on a version 1 portal"
pass "a version 1 portal is not asked to pick; the X11 picker picks"

kill -0 "$app" 2>/dev/null || fail "tintora died"
passed_all
