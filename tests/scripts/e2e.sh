#!/bin/sh
# e2e.sh BUILD-DIR: Tintora as installed, on a real X server (Xvfb), driven by
# real X clients standing in for the user's other programs.
set -u
build=$1
here=$(dirname "$0")
# shellcheck source=tests/scripts/lib.sh
. "$here/lib.sh"
# shellcheck source=tests/scripts/commands.sh
. "$here/commands.sh"
app=""
deadline 270

cmake --install "$build" --prefix "$work/usr" >/dev/null || fail "could not install the build"
grab="$build/tests/tools/grab"

[ "$("$work/usr/bin/tintora" --version)" = "tintora $TINTORA_VERSION" ] || fail "--version"
"$work/usr/bin/tintora" --help | grep -q '^Usage: tintora' || fail "--help"
pass "--help and --version answer without a display"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/usr/bin/tintora" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "with no display tintora ended with $status, not 1"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^tintora: cannot open a display' "$work/err" ||
    fail "with no display tintora said: $(cat "$work/err")"
pass "with no display it says so in one line and ends with 1"

# launch: a private X server, then Tintora on it, until its window shows.
launch() {
    : >"$work/app.log"
    start_xvfb "$work" || return 1
    "$work/usr/bin/tintora" >"$work/app.log" 2>&1 &
    app=$!
    ends "$app"
    if ! retry 100 window_or_exit; then
        xvfb_error="the window did not appear within 10 seconds"
        return 1
    fi
    if ! kill -0 "$app" 2>/dev/null; then
        xvfb_error="tintora exited before its window appeared"
        return 1
    fi
}
window_or_exit() {
    ! kill -0 "$app" 2>/dev/null || find_window
}
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR

# An X server that dies, or that Qt cannot reach although it answers other
# clients, is the machine's fault, not Tintora's: up to two more tries, each
# on a new server.
attempt=1
until launch; do
    if xvfb_alive && ! grep -q 'could not connect to display' "$work/app.log"; then
        fail "$xvfb_error"
    fi
    [ "$attempt" -lt 3 ] || fail "$xvfb_error, on three X servers in a row"
    attempt=$((attempt + 1))
    echo "note: $xvfb_error; trying again on a new X server"
    sed 's/^/  tintora: /' "$work/app.log"
    xvfb_alive || echo "  (the X server had died)"
    xvfb_log
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait $app $xvfb 2>/dev/null
    app=""
    xvfb=""
done
pass "window appeared"

# What the first window does not draw is not loaded: no image-format or
# icon-engine plugin, and no image library beside them.
loaded=$(grep -E '/(imageformats|iconengines)/|libjpeg|libgif|libtiff|libwebp' "/proc/$app/maps" |
    awk '{ print $6 }' | sort -u)
[ -z "$loaded" ] || fail "loaded at start: $loaded"
pass "no image-format plugin or image library is loaded at start"

# The main icon, 32 x 32, reaches the window manager: A's top row is red, the
# corner is clear.
icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | tr -d ' ' | cut -d= -f2 |
    cut -d, -f1-5)
[ "$icon" = "32,32,0,0,4294901760" ] || fail "window icon: $icon"
pass "the window carries the 32 x 32 main icon"

"$work/usr/bin/tintora" --bogus >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "tintora --bogus ended with $status, not 2"
grep -q '^tintora: unknown option --bogus$' "$work/err" && grep -q '^Usage: tintora' "$work/err" &&
    [ ! -s "$work/out" ] || fail "tintora --bogus said: $(cat "$work/out" "$work/err")"
pass "an unknown option gives the usage on standard error and ends with 2"

# A palette named on the command line: the window as always, its grid beside it.
palette_file=$(cd "$here/../cli" && pwd)/palette.css
"$work/usr/bin/tintora" "$palette_file" >"$work/second.log" 2>&1 &
second=$!
ends "$second"
grid_of_file() {
    xdotool search --all --pid "$second" --name '^Contrast grid: palette.css$' >/dev/null 2>&1
}
main_of_file() {
    xdotool search --all --pid "$second" --name "^Tintora v$TINTORA_VERSION\$" >/dev/null 2>&1
}
retry 100 grid_of_file || fail "tintora FILE showed no grid: $(cat "$work/second.log")"
retry 50 main_of_file || fail "tintora FILE showed no main window"
kill "$second"
wait "$second" 2>/dev/null
pass "tintora FILE opens the window, and the file's grid beside it"

# A file dropped on the window, as a file manager drops it: its grid opens.
/usr/bin/python3 "$here/../tools/xdnd.py" "$window" 100 100 "file://$palette_file" ||
    fail "the window did not take the dropped file (xdnd.py ended with $?)"
has_dropped_grid() {
    dropped=$(search --all --pid "$app" --name '^Contrast grid: palette.css$' | head -n 1)
    [ -n "$dropped" ]
}
retry 100 has_dropped_grid || fail "the dropped file opened no grid"
/usr/bin/python3 "$here/../picker/xhelper.py" close "$dropped"
retry 50 none_named '^Contrast grid' --all --pid "$app" || fail "the dropped file's grid did not close"
pass "a file dropped on the window (XDND) opens its grid"

properties=$(xprop -id "$window" WM_NAME _NET_WM_NAME WM_CLASS _NET_WM_STATE WM_NORMAL_HINTS)
echo "$properties" | grep -q "^_NET_WM_NAME(UTF8_STRING) = \"Tintora v$TINTORA_VERSION\"\$" ||
    fail "title: $properties"
pass "title reads Tintora v$TINTORA_VERSION"
echo "$properties" | grep -q '^WM_CLASS(STRING) = "tintora", "Tintora"$' || fail "class: $properties"
pass "class is tintora, Tintora"
echo "$properties" | grep -q '_NET_WM_STATE_ABOVE' || fail "not kept above: $properties"
pass "stays on top"
if ! echo "$properties" | grep -q 'minimum size: 276 by 183' ||
    ! echo "$properties" | grep -q 'maximum size: 276 by 183'; then
    fail "not fixed in size: $properties"
fi
pass "fixed size 276 x 183"

place
# click X Y: a left click at a point of the window's client area.
click() {
    click_at $((X + $1)) $((Y + $2))
}

click 40 82 # the fore readout
retry 50 clipboard_is '#000000' || fail "clipboard after clicking the fore readout: $(xclip -o -selection clipboard 2>&1)"
pass "clicking the fore readout puts #000000 on the clipboard"

click 20 59 # the fore red field
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 200
click 40 82
retry 50 clipboard_is '#C80000' || fail "after typing 200 into fore red: $(xclip -o -selection clipboard 2>&1)"
pass "typing 200 into fore red shows #C80000"

click 170 82 # the back readout
retry 50 clipboard_is '#FFFFFF' || fail "clipboard after clicking the back readout: $(xclip -o -selection clipboard 2>&1)"
pass "clicking the back readout puts #FFFFFF on the clipboard"

kill -0 "$app" 2>/dev/null || fail "tintora died"

command_table "bare X"

# Under fluxbox, which ignores a fixed size: a forced size shows nothing
# beyond the designed area, and the hidden field keeps working.
fluxbox >"$work/wm.log" 2>&1 &
ends $!
retry 100 wm_running || fail "fluxbox did not start"
retry 100 in_place || fail "fluxbox did not take the window into its frame: $(where_window)"
command_table fluxbox
# The window takes the size for a moment, then Qt sizes it back to its fixed
# one: it is judged once it has had the size and keeps one, drawn.
/usr/bin/python3 "$here/../picker/xhelper.py" resize "$window" 400 300 ||
    echo "note: fluxbox did not give the window 400 x 300"
forced_size() {
    was="${WIDTH}x$HEIGHT"
    place
    [ "${WIDTH}x$HEIGHT" = "$was" ] || return 1
    below=""
    [ "$HEIGHT" -gt 210 ] || return 0
    # Where the hidden field lies, and a point of plain face.
    colours=$("$grab" "$window" --at 100,210 270,100 2>/dev/null | tr '\n' ' ')
    # shellcheck disable=SC2086 # two words, none if it has just shrunk
    set -- $colours
    [ $# -eq 2 ] || return 1
    below="$1, not the face colour $2"
    [ "$1" = "$2" ]
}
place
retry 50 forced_size || fail "forced to 400x300 the window came to ${WIDTH}x$HEIGHT; below the designed area: ${below:-nothing}"
if [ "$HEIGHT" -gt 210 ]; then
    pass "forced to ${WIDTH}x$HEIGHT, nothing shows below the designed area"
else
    [ "${WIDTH}x$HEIGHT" = "276x183" ] || fail "size after a forced resize: ${WIDTH}x$HEIGHT"
    pass "a forced resize went back to 276x183"
fi
set_clipboard 'old'
click 40 82
retry 50 clipboard_is '#FF0000' || fail "a readout click under fluxbox: $(xclip -o -selection clipboard 2>&1)"
xdotool type --delay 30 7
set_clipboard 'old'
click 40 82
retry 50 clipboard_is '#FF0000' || fail "typed keys reached a field: $(xclip -o -selection clipboard 2>&1)"
pass "under fluxbox a readout click copies, and typed keys vanish"

# A window destroyed from outside ends the program.
xdotool windowclose "$window"
retry 100 sh -c "! kill -0 $app 2>/dev/null" || fail "tintora kept running without its window"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "tintora ended with $status when its window was destroyed"
pass "destroying the window ends tintora with 0"

# Started again, it starts as ever, black on white, and the saved pair is there.
"$work/usr/bin/tintora" >"$work/app.log" 2>&1 &
app=$!
ends "$app"
retry 100 find_window || fail "the window did not appear again"
retry 100 in_place || fail "fluxbox did not take the window again into its frame: $(where_window)"
readouts '#000000' '#FFFFFF'
menu d Return
readouts '#102030' '#FFFFFF'
pass "after a restart, black on white, and the pair saved before loads from Saved pairs"
echo "$passed passed, 0 failed"
