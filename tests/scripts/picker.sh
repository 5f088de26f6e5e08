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

deadline 80
install_tintora "$build"
unset WAYLAND_DISPLAY
start_xvfb "$work" 800x600x24 || fail "$xvfb_error"

helper paint >"$work/painter.log" 2>&1 &
painter=$!
ends "$painter"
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
    click_at $(at 135 20)
    xdotool key "$1"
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

# Measuring text drawn by a client of the test's own, as this desktop smooths
# it: a line of text across the band from (100, 100) to (700, 200).
# show_text FORE BACK [BACK2]: that text over BACK, or a gradient to BACK2.
show_text() {
    [ -n "${shower:-}" ] && kill "$shower"
    : >"$work/text.log"
    "$build/tests/tools/showtext" "$@" >"$work/text.log" 2>&1 &
    shower=$!
    ends "$shower"
    retry 100 grep -q shown "$work/text.log" || fail "the text was not shown"
    # Tintora above it, clear of the band.
    xdotool windowmove --sync "$window" 450 330 windowraise "$window"
    place
}
message_shown() {
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}
kill "$painter"
show_text '#1A3355' '#F0E8D8'
start ctrl+shift+m
xdotool mousemove --sync 90 90 mousedown 1 mousemove --sync 400 150 mousemove --sync 710 210 mouseup 1
released "a drag"
readouts '#1A3355' '#F0E8D8' "$scale"
retry 50 message_shown '^Text #1A3355 on #F0E8D8 \([0-9.]+:1\)$' || fail "no message of the pair measured"
retry 50 message_shown '^Measured text$' || fail "no window of the region measured"
pass "Ctrl+Shift+M and a drag over text on one colour measure its exact pair"

show_text '#202020' '#FFFFFF' '#707070'
start ctrl+shift+m
xdotool mousemove --sync 90 90 key Return
# From corner to corner by keys: 620 by 120 pixels of the screen.
across=$((62 / scale))
down=$((12 / scale))
while [ "$across" -gt 0 ]; do xdotool key shift+Right; across=$((across - 1)); done
while [ "$down" -gt 0 ]; do xdotool key shift+Down; down=$((down - 1)); done
xdotool key Return
released "Return at the second corner"
retry 50 message_shown '^Text #202020 on #[0-9A-F]{6}, the worst of a varying background \([0-9.]+:1 to [0-9.]+:1\)$' ||
    fail "no message of the worst of a varying background"
click_at $((X + 40 * scale)) $((Y + 82 * scale))
retry 50 clipboard_is '#202020' || fail "the fore readout holds $(xclip -o -selection clipboard 2>&1), not #202020"
pass "the keys choose a region over a gradient: the text, and the worst of the background"

# A rectangle whose top edge cuts through the letters, over the gradient:
# the worst place could lie beyond it, so it sets nothing and says so. The
# window of the region measured is closed first, to leave the band clear.
retry 50 named '^Measured text$' || fail "no window of the region measured"
/usr/bin/python3 "$here/../picker/xhelper.py" close "$named"
retry 50 none_named '^Measured text$' || fail "the window of the region measured stayed"
start ctrl+shift+m
xdotool mousemove --sync 90 150 mousedown 1 mousemove --sync 400 180 mousemove --sync 710 210 mouseup 1
released "a drag through the letters"
retry 50 message_shown '^The region cuts through the letters: the colours stay as they were\. Include whole letters in the rectangle\.$' ||
    fail "no word that the region cuts through the letters"
click_at $((X + 40 * scale)) $((Y + 82 * scale))
retry 50 clipboard_is '#202020' || fail "a region cutting the letters changed the fore colour"
pass "a rectangle cutting through the letters says so and changes nothing"

start ctrl+shift+m
xdotool mousemove --sync 20 300 mousedown 1 mousemove --sync 90 400 mouseup 1
released "a drag over no text"
retry 50 message_shown '^There is no text in that region: the colours stay as they were\.$' ||
    fail "no word that the region holds no text"
click_at $((X + 40 * scale)) $((Y + 82 * scale))
retry 50 clipboard_is '#202020' || fail "a region without text changed the fore colour"
start ctrl+shift+m
xdotool key Escape
released "Escape while measuring"
pass "a region without text says so and changes nothing; Escape ends a measure"

# Text as this X server's Qt draws it, 9 to 48 px, over two solid pairs: the
# background exact every time; the text exact wherever a pixel shows its own
# colour, else its strongest colour. (Subpixel smoothing is covered by the
# drawn text of tst_textmeasure: Qt on Xvfb kept to grey here whatever
# Xft.rgba or fontconfig said.)
if [ "$scale" -eq 1 ]; then
    rows=0
    wholes=0
    for size in 9 12 16 24 48; do
        for pair in '#1A3355 #F0E8D8' '#FFFFFF #0055AA' '#767676 #FFFFFF'; do
            fore=${pair% *}
            back=${pair#* }
            show_text "$fore" "$back" "$back" "$size"
            whole=$(awk '/^shown/ { print $2 }' "$work/text.log")
            expected=$fore
            if [ "$whole" -eq 0 ]; then
                expected=$(awk '/^shown/ { print $3 }' "$work/text.log")
            else
                wholes=$((wholes + 1))
            fi
            start ctrl+shift+m
            xdotool mousemove --sync 20 60 mousedown 1 mousemove --sync 400 150 \
                mousemove --sync 780 240 mouseup 1
            released "a drag over $size px text"
            click_at $((X + 40)) $((Y + 82))
            retry 50 clipboard_is "$expected" ||
                fail "$size px $fore on $back: the fore readout holds $(xclip -o -selection clipboard 2>&1), not $expected"
            click_at $((X + 170)) $((Y + 82))
            retry 50 clipboard_is "$back" ||
                fail "$size px $fore on $back: the back readout holds $(xclip -o -selection clipboard 2>&1), not $back"
            rows=$((rows + 1))
        done
    done
    pass "$rows lines of text, 9 to 48 px, measured: the background exact in each, the text exact in the $wholes that show its own colour, else its strongest"
fi

# The screen as others see it: the region beneath, live, drawn only as it
# changes. Expected colours come from the published matrices (seen.py).
seen() {
    /usr/bin/python3 "$here/../picker/seen.py" "$@"
}
# near A B: two #RRGGBB within one step in each channel (the matrices are
# published to six places).
near() {
    for i in 2 4 6; do
        a=$(printf '%d' "0x$(echo "$1" | cut -c "$i-$((i + 1))")")
        b=$(printf '%d' "0x$(echo "$2" | cut -c "$i-$((i + 1))")")
        [ $((a - b)) -le 1 ] && [ $((b - a)) -le 1 ] || return 1
    done
}
# view_shows X Y COLOUR: the view's pixel at X, Y (its own pixels) is COLOUR.
view_shows() {
    shown=$("$build/tests/tools/grab" "$view" --at "$1,$2" 2>/dev/null)
    near "$shown" "$3"
}
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$app/stat"
}
show_text '#FF0000' '#00AA00'
start ctrl+shift+e
xdotool mousemove --sync 100 100 mousedown 1 mousemove --sync 200 150 mousemove --sync 300 200 mouseup 1
released "a drag"
retry 50 named '^Seen as protanopia, 100 %$' || fail "no view of the screen"
view=$named
green=$(seen protanopia 100 '#00AA00')
retry 50 view_shows 10 10 "$green" || fail "the view shows $shown where the green ground is $green to protanopia"
pass "Ctrl+Shift+E and a drag show the region as protanopia sees it: green as $green"

# A new window of ours is placed again for its first 3 s, once the window
# manager's frames are known; what counts is what follows: of three spans of
# 3 s, one must be idle (a view that polls the screen is never idle).
for span in 1 2 3; do
    before=$(cpu_ticks)
    sleep 3
    idle=$(($(cpu_ticks) - before))
    [ "$idle" -le 1 ] && break
done
[ "$idle" -le 1 ] || fail "the view took $idle ticks of CPU in 3 s while nothing changed"
pass "while nothing changes the view takes no CPU ($idle ticks in 3 s)"

show_text '#0000FF' '#FFFF00'
xdotool windowraise "$view"
yellow=$(seen protanopia 100 '#FFFF00')
retry 50 view_shows 10 10 "$yellow" || fail "the view shows $shown, not yellow as $yellow, after the screen changed"
pass "the screen beneath changes and the view follows: yellow as $yellow"

xdotool windowfocus --sync "$view" key Escape
retry 50 none_named '^Seen as' || fail "Escape left the view open"
pass "Escape closes the view"

kill -0 "$app" 2>/dev/null || fail "tintora died"
passed_all
