#!/bin/sh
# windows.sh BUILD-DIR SCREEN: Tintora as installed, on a real X server of that
# size (WIDTHxHEIGHTxDEPTH) under a window manager: every window of its own
# (two grids, the message window, the measured text, the view of the screen,
# the command menu) opens wholly on the screen and clear of the main window,
# and the menu's first line and the message window read at 4.5:1 or more.
# With SHOTS set to a folder, it leaves a screenshot of the screen at each step.
set -u
build=$1
screen=${2:-1600x1000x24}
here=$(dirname "$0")
# shellcheck source=tests/scripts/lib.sh
. "$here/lib.sh"
# shellcheck source=tests/scripts/commands.sh
. "$here/commands.sh"
grab="$build/tests/tools/grab"
deadline 90

install_tintora "$build"
unset WAYLAND_DISPLAY
start_xvfb "$work" "$screen" || fail "$xvfb_error"
screen_width=${screen%%x*}
rest=${screen#*x}
screen_height=${rest%%x*}

fluxbox >"$work/wm.log" 2>&1 &
ends $!
retry 100 wm_running || fail "fluxbox did not start"

# A theme of 288 colours and 131 entries that are no colour, and a small one.
{
    echo ":root {"
    i=0
    while [ "$i" -lt 288 ]; do
        printf '  --colour-%d: #%02X%02X%02X;\n' "$i" $((i * 7 % 256)) $((i * 13 % 256)) $((i * 29 % 256))
        i=$((i + 1))
    done
    i=0
    while [ "$i" -lt 131 ]; do
        printf '  --size-%d: %dpx;\n' "$i" "$i"
        i=$((i + 1))
    done
    echo "}"
} >"$work/theme.css"
small=$(cd "$here/../cli" && pwd)/palette.css

# shot NAME: the whole screen as it is now, where SHOTS asks for them.
shot() {
    [ -n "${SHOTS:-}" ] || return 0
    "$grab" "$(xwininfo -root | awk '/Window id:/ { print $4 }')" "$SHOTS/$screen_width-$1.png"
}

"$work/usr/bin/tintora" "$work/theme.css" "$small" >"$work/app.log" 2>&1 &
app=$!
ends "$app"
retry 100 find_window || fail "the window did not appear: $(cat "$work/app.log")"
framed() {
    xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '
}
retry 100 framed || fail "fluxbox did not frame the window"

# frame ID: the window's frame on the screen, in $FL $FT $FR $FB (right and
# bottom exclusive); a window without a frame is its client area.
frame() {
    info=$(xwininfo -id "$1")
    FL=$(echo "$info" | awk '/Absolute upper-left X/ { print $4 }')
    FT=$(echo "$info" | awk '/Absolute upper-left Y/ { print $4 }')
    FR=$((FL + $(echo "$info" | awk '/Width:/ { print $2 }')))
    FB=$((FT + $(echo "$info" | awk '/Height:/ { print $2 }')))
    # shellcheck disable=SC2046 # four numbers
    set -- $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ',')
    if [ $# -eq 4 ]; then
        FL=$((FL - $1))
        FR=$((FR + $2))
        FT=$((FT - $3))
        FB=$((FB + $4))
    fi
}
frame "$window"
ML=$FL MT=$FT MR=$FR MB=$FB
pass "main window at ${ML},${MT} to ${MR},${MB} on a ${screen_width}x$screen_height screen"

# on_screen, clear_of_main: the frame last read lies wholly on the screen and clear of the main window.
on_screen() {
    [ "$FL" -ge 0 ] && [ "$FT" -ge 0 ] && [ "$FR" -le "$screen_width" ] &&
        [ "$FB" -le "$screen_height" ]
}
clear_of_main() {
    [ "$FR" -le "$ML" ] || [ "$FL" -ge "$MR" ] || [ "$FB" -le "$MT" ] || [ "$FT" -ge "$MB" ]
}
# placed ID WHAT: the window lies wholly on the screen and clear of the main
# window, once it has come to rest there: it is placed again, for its first
# seconds, once the window manager's frames are known.
placed() {
    retry 50 settled_in_place "$1" || true
    frame "$1"
    where="$FL,$FT to $FR,$FB"
    on_screen || fail "$2 runs off the screen: $where"
    clear_of_main || fail "$2 ($where) lies over the main window ($ML,$MT to $MR,$MB)"
}
settled_in_place() {
    settled "$1" && on_screen && clear_of_main
}
# window_named PATTERN: sets $found to Tintora's visible window of that name.
window_named() {
    found=$(xdotool search --all --onlyvisible --pid "$app" --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ]
}
# settled ID: its frame is where it was a moment ago (the window manager has placed it).
settled() {
    frame "$1"
    was="$FL $FT $FR $FB"
    sleep 0.2
    frame "$1"
    [ "$was" = "$FL $FT $FR $FB" ]
}
# readable ID X,Y,W,H WHAT: that part of the window reads at 4.5:1 or more,
# once it is drawn: a window shows some time before its first paint lands.
readable() {
    retry 50 reads_well "$1" "$2" || fail "$3 reads at ${contrast:-nothing}"
    pass "$3 reads at $contrast"
}
reads_well() {
    # shellcheck disable=SC2046 # three words
    set -- $("$grab" "$1" --contrast "$2" 2>/dev/null)
    contrast=""
    [ $# -eq 3 ] || return 1
    contrast="$3:1 ($2 on $1)"
    awk -v r="$3" 'BEGIN { exit !(r >= 4.5) }'
}

for grid in theme.css palette.css; do
    retry 100 window_named "^Contrast grid: $grid\$" || fail "no grid of $grid"
    retry 50 settled "$found" || fail "the grid of $grid kept moving"
    placed "$found" "the grid of $grid"
    pass "the grid of $grid lies wholly on the screen, clear of the main window: $where"
done
shot grids

# The message window's standing line: See as, Protanopia.
menu a p
retry 50 window_named '^The sample is seen with protanopia' || fail "no line says the sample is seen otherwise"
message=$found
placed "$message" "the message window"
pass "the message window lies on the screen, clear of the main window: $where"
readable "$message" "2,2,$((FR - FL - 4)),$((FB - FT - 4))" "the message window"
shot message

# The command menu's first line: the pair's contrast (opened from the hidden
# field, where a readout's copy leaves focus, so that no field's own
# commands come first).
place
click_at $((X + 40)) $((Y + 82))
retry 50 clipboard_is '#000000' || fail "the fore readout did not copy"
xdotool key --clearmodifiers shift+F10
retry 50 menus_open 1 || fail "the command menu did not open"
menu_found() {
    menu_id=""
    ids=$(search --onlyvisible --class '^tintora$') || return 1
    for id in $ids; do
        xprop -id "$id" WM_NAME 2>/dev/null | grep -Eq ' = ("")?$' && menu_id=$id
    done
    [ -n "$menu_id" ]
}
retry 50 menu_found || fail "the command menu is not to be found"
frame "$menu_id"
readable "$menu_id" "4,3,$((FR - FL - 8)),18" "the command menu's first line"
shot menu
xdotool key Escape
retry 50 menus_open 0 || fail "the command menu stayed open"

# The measured text, and the view of the screen, over text another program shows.
"$build/tests/tools/showtext" '#1A3355' '#F0E8D8' >"$work/text.log" 2>&1 &
ends $!
retry 100 grep -q shown "$work/text.log" || fail "the text was not shown"
xdotool windowraise "$window"
start_region() {
    retry 30 focus_window || fail "the window took no focus for $1"
    xdotool key --clearmodifiers "$1"
    retry 50 picking || fail "$1 began no choice of a region"
}
start_region ctrl+shift+m
xdotool mousemove --sync 90 90 mousedown 1 mousemove --sync 400 150 mousemove --sync 710 210 mouseup 1
retry 50 can_grab || fail "the choice kept the pointer"
retry 50 window_named '^Measured text$' || fail "no window of the text measured"
retry 50 settled "$found" || fail "the measured text kept moving"
placed "$found" "the measured text"
pass "the measured text lies wholly on the screen, clear of the main window: $where"
shot measured

start_region ctrl+shift+e
xdotool mousemove --sync 120 110 mousedown 1 mousemove --sync 300 150 mousemove --sync 420 190 mouseup 1
retry 50 can_grab || fail "the choice kept the pointer"
retry 50 window_named '^Seen as ' || fail "no view of the screen"
retry 50 settled "$found" || fail "the view of the screen kept moving"
placed "$found" "the view of the screen"
pass "the view of the screen lies wholly on the screen, clear of the main window: $where"
shot seen

# Still above them all: the main window's own pixels show where it is.
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the main window is no longer kept above"
frame "$window"
[ "$FL $FT $FR $FB" = "$ML $MT $MR $MB" ] || fail "the main window moved: $FL,$FT to $FR,$FB"
pass "the main window stays where it was, kept above"
passed_all
