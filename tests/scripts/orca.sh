#!/bin/sh
# orca.sh BUILD-DIR: what Orca, the screen reader, says of Tintora: Tintora as
# installed on a private X server and session bus, Orca started headless with
# its debug file, whose "SPEECH OUTPUT" lines are what a user would hear.
set -u
build=$1
here=$(dirname "$0")
# shellcheck source=tests/scripts/lib.sh
. "$here/lib.sh"

deadline 110
start_accessible_desktop "$build"

# Orca keeps its settings in the test's home; nothing of the user's is read.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/usr/bin/tintora" >"$work/app.log" 2>&1 &
app=$!
ends "$app"
retry 100 find_window || fail "the window did not appear"
place
# Orca will not start while any process of the user is named orca (it asks
# pgrep -x orca), and tests on one machine run side by side, each with an
# Orca of its own: the pgrep it finds first names only the Orca of this
# test's session, found by its runtime folder. Another session's "orca" runs
# meanwhile, as it would beside a test on a shared machine.
mkdir "$work/bin" "$work/other"
cat >"$work/bin/pgrep" <<SHIM
#!/bin/sh
for pid in \$(/usr/bin/pgrep "\$@"); do
    tr '\\0' '\\n' </proc/\$pid/environ 2>/dev/null | grep -qx 'XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR' && echo \$pid
done
exit 0
SHIM
chmod +x "$work/bin/pgrep"
cp /bin/sleep "$work/other/orca"
env XDG_RUNTIME_DIR="$work/other" "$work/other/orca" 300 &
ends $!
# Orca writes its debug file in blocks, but line by line to a terminal: it
# gets one from script(1), which passes each line on to the file at once.
script -qfec "PATH='$work/bin:$PATH' orca --user-prefs '$work/prefs' --debug-file /dev/tty" \
    "$work/orca.debug" </dev/null >/dev/null 2>>"$work/orca.log" &
ends $!

said() {
    grep 'SPEECH OUTPUT' "$work/orca.debug" 2>/dev/null | sed "s/^.*SPEECH OUTPUT: '//; s/'[{ ].*\$//"
}
heard() {
    said | grep -Fxq "$1"
}
heard_part() {
    said | grep -Fq -- "$1"
}
# hears TEXT: Orca says TEXT (a whole utterance) within ten seconds.
hears() {
    retry 100 heard "$1" || fail "Orca did not say '$1'; it said: $(said | tr '\n' '|')"
}

# Orca is a large Python program: on a loaded machine it may take most of a minute to start.
retry 600 heard "Screen reader on." ||
    fail "Orca did not start within a minute; it wrote: $(tail -n 5 "$work/orca.debug")"
xdotool windowfocus --sync "$window"
hears "Tintora v$TINTORA_VERSION frame."
xdotool key --clearmodifiers Tab
hears "Foreground green 0 spin button."
xdotool key --clearmodifiers shift+Tab
hears "Foreground red 0 spin button."
if said | grep -Eiq '(^| )(red|green|blue) foreground'; then
    fail "a field's label is said before its name: $(said | tr '\n' '|')"
fi
pass "each field is said once by its name: 'Foreground red 0 spin button.'"

set_clipboard 'nope'
xdotool key --clearmodifiers ctrl+shift+b
hears "notification That is not a colour."
pass "a refused paste is heard: 'notification That is not a colour.'"

set_clipboard 'color(display-p3 1 0 0)'
xdotool key --clearmodifiers ctrl+shift+b
hears "notification That colour lies outside sRGB: mapped to #FF0B0C."
pass "a colour mapped into sRGB is heard with what it became"

# A make-readable target that cannot act: reached by the keyboard, read with
# its reason, and run, heard. Each key of a menu goes once the menu is up.
menu_keys m
hears "Fore colour to AA (4.5:1): met already."
xdotool key --clearmodifiers Return
hears "notification Fore colour to 4.5:1: met already."
pass "a make-readable target met already is read with its reason and heard when run"

# An empty menu's line: reached by the keys and read, greyed.
menu_keys d
hears "No pair saved yet grayed."
pass "an empty menu's line is read: 'No pair saved yet grayed.'"
xdotool key --clearmodifiers Escape Escape
retry 50 menus_open 0 || fail "the menu stayed open after Escape Escape; $count open"

# The sample seen with a deficiency: the line below the window is heard.
menu_keys a p
hears "notification The sample is seen with protanopia (See as ▸ Normal vision ends it)."
retry 50 menus_open 0 || fail "the menu stayed open after a p; $count open"
menu_keys a n
retry 50 menus_open 0 || fail "the menu stayed open after a n; $count open"
pass "a deficiency seen is heard: 'The sample is seen with protanopia …'"

# A picker message: a second pick asked for, as assistive technology can,
# while the first holds the pointer.
action() {
    timeout 10 /usr/bin/python3 -c '
import sys
import pyatspi
from gi.repository import Atspi
Atspi.set_timeout(1000, 5000)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "Tintora":
        for window in app:
            if window.name.startswith("Tintora v"):
                action = window.queryAction()
                for i in range(action.nActions):
                    if action.getName(i) == sys.argv[1]:
                        action.doAction(i)
                        sys.exit(0)
sys.exit(1)
' "$1" || fail "no action '$1'"
}
action "Pick the fore colour from the screen"
retry 50 picking || fail "no pick started"
action "Pick the back colour from the screen"
hears "notification A colour pick is under way already."
xdotool key Escape
retry 50 can_grab || fail "the pick did not end"
pass "a picker message is heard: 'notification A colour pick is under way already.'"

# chooser_says TEXT: the region's chooser describes the choice so, as
# assistive technology reads it, within ten seconds.
chooser_says() {
    timeout 20 /usr/bin/python3 -c '
import sys
import time
import pyatspi
from gi.repository import Atspi, GLib
Atspi.set_timeout(1000, 5000)
said = "no chooser"
end = time.monotonic() + 10
while time.monotonic() < end:
    try:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Tintora":
                for window in app:
                    if (window.name.startswith("Choose ")
                            and window.getState().contains(pyatspi.STATE_SHOWING)):
                        said = window.description
    except GLib.Error:
        pass  # the chooser came or went meanwhile
    if said == sys.argv[1]:
        sys.exit(0)
    time.sleep(0.1)
print(said)
sys.exit(1)
' "$1" >"$work/chooser" || fail "the chooser did not say '$1'; it said '$(cat "$work/chooser")'"
}
# region_by_keys X1 Y1 X2 Y2: a region of the screen chosen over the window,
# from one corner to the other: the pointer at the first, Ctrl+Shift+M,
# Return, the pointer to the second, Return again. The keys reach the program
# by way of the screen reader, later than the pointer: each goes once the
# chooser has taken what came before.
region_by_keys() {
    pointer_to $((X + $1)) $((Y + $2))
    xdotool key --clearmodifiers ctrl+shift+m
    retry 50 picking || fail "Ctrl+Shift+M started no choice of a region"
    chooser_says "At $((X + $1)), $((Y + $2))"
    xdotool key Return
    chooser_says "1 by 1 pixels from $((X + $1)), $((Y + $2))"
    pointer_to $((X + $3)) $((Y + $4))
    chooser_says "$(($3 - $1 + 1)) by $(($4 - $2 + 1)) pixels from $((X + $1)), $((Y + $2))"
    xdotool key Return
    retry 50 can_grab || fail "the choice kept the pointer"
}

# Text measured on the screen: the sample's own, black on the back colour
# pasted above.
region_by_keys 12 140 240 170
retry 300 heard_part "notification Text #000000 on #FF0B0C (" ||
    fail "Orca did not say what was measured; it said: $(said | tr '\n' '|')"
pass "text measured is heard: '$(said | grep -F 'notification Text #' | tail -n 1)'"
# Its window goes: the grid comes next.
retry 50 named '^Measured text$' || fail "no window of the region measured"
/usr/bin/python3 "$here/../picker/xhelper.py" close "$named"
retry 50 none_named '^Measured text$' || fail "the window of the region measured stayed"

# A region inside the back swatch, of one colour: no text, and it says so.
region_by_keys 150 108 258 124
hears "notification There is no text in that region: the colours stay as they were."
pass "a measure refused is heard: no text in the region"

# A grid cell: the grid opens on the first pair; the arrow keys move among
# them, each read as a sentence with its verdict.
xdotool key --clearmodifiers ctrl+shift+o
# Typed once it holds the focus, so that no key goes to the window below.
dialog "Open Palette"
xdotool type --delay 20 "$(cd "$here/../cli" && pwd)/palette.css"
xdotool key --clearmodifiers Return
hears "table with 5 rows 5 columns."
xdotool key --clearmodifiers Right
retry 100 heard_part "--ink on --accent, 3.12 to 1, AA large only, fails AA" ||
    fail "Orca did not read the cell moved to; it said: $(said | tr '\n' '|')"
xdotool key --clearmodifiers Left
retry 100 heard_part "--ink on --paper, 17.40 to 1, AAA" ||
    fail "Orca did not read the cell moved back to; it said: $(said | tr '\n' '|')"
pass "a grid cell is read as a sentence: '--ink on --accent, 3.12 to 1, AA large only, fails AA'"

kill -0 "$app" 2>/dev/null || fail "tintora died"
passed_all
