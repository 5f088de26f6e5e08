# shellcheck shell=sh
# commands.sh, sourced by e2e.sh: every command of the command menu, run once
# through its key or the menu on the real X server, with what the user then
# sees. A command added to the menu gets its row here.
#
# command_table WHERE: runs the table; WHERE names the desktop in each line.
# Needs $window, place, click, readouts, clipboard_is, fail and pass, and
# $app and $grab, from the caller.

# menu KEY...: the keys in the command menu, which they close.
menu() {
    xdotool windowfocus --sync "$window" 2>/dev/null
    menu_keys "$@"
    retry 50 menus_open 0 || fail "the menu stayed open after $*; $count open"
}
# keys KEY: a key straight to the window, once it holds the focus. The focus
# is asked for again until it stays: a window manager taking the window into
# its frame takes the focus away.
keys() {
    retry 30 focus_window || fail "the window took no focus for $1; it is on $(focus_name)"
    xdotool key --clearmodifiers "$1"
}
focus_window() {
    timeout 2 xdotool windowfocus --sync "$window" 2>/dev/null
    focused_on "$window"
}
gone() {
    retry 50 none_named "^$1\$" ||
        fail "'$1' stayed up; shown: $(shown_names)"
}
# still_there: the program runs and its window shows, found anew (a change of
# flags gives it a new native window).
still_there() {
    kill -0 "$app" 2>/dev/null || fail "tintora ended after: $1"
    retry 20 find_window || fail "the window is gone after: $1"
    xwininfo -id "$window" | grep -q 'IsViewable' || fail "the window is not shown after: $1"
    place
}
# remade WHAT: the new native window a change of flags gives shows where it
# has come to rest, framed anew where a window manager runs. The window found
# first may be the old one, going.
remade() {
    kill -0 "$app" 2>/dev/null || fail "tintora ended after: $1"
    retry 50 found_in_place || fail "the window is not shown in place after: $1: $(where_window)"
}
found_in_place() {
    find_window && in_place
}
copies() {
    retry 50 clipboard_is "$1" || fail "$2 put $(xclip -o -selection clipboard 2>&1) on the clipboard, not $1"
}
# sample: the sample's ground, as drawn on the screen.
sample() {
    "$grab" "$window" --at 10,138
}
message_says() {
    retry 50 shown "$1" || fail "no message '$1'; shown: $(shown_names)"
}
above() {
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
}
# type_in TITLE TEXT: types the text into the dialog and confirms it.
type_in() {
    dialog "$1"
    xdotool type --delay 20 "$2"
    xdotool key Return
    gone "$1"
}

# pick_at X Y KEY END: the pointer at that point of the window, KEY starts the
# picker, END takes the pixel.
pick_at() {
    pointer_to $((X + $1)) $((Y + $2))
    keys "$3"
    retry 50 picking || fail "$3 started no picker"
    xdotool key "$4"
    retry 50 can_grab || fail "the picker kept the pointer"
}

command_table() {
    where=$1
    row() {
        still_there "$1"
        pass "$where: $1"
    }

    # From black on white, whatever came before. A window manager just
    # started may take the window into its frame as the keys go, and they
    # find no focus: the pair is read back, and set again if need be.
    black_on_white() {
        set_clipboard black
        keys ctrl+shift+f
        set_clipboard white
        keys ctrl+shift+b
        readouts_are '#000000' '#FFFFFF'
    }
    for _ in 1 2 3; do
        black_on_white && break
    done
    readouts '#000000' '#FFFFFF'

    menu i
    type_in "Enter Hex Colour" 102030
    readouts '#102030' '#FFFFFF'
    row "Input the fore colour… sets the fore colour"
    menu n
    type_in "Enter Hex Colour" F0E0D0
    readouts '#102030' '#F0E0D0'
    row "Input the back colour… sets the back colour"

    set_clipboard old
    menu c
    copies '#102030' "Copy the fore colour"
    row "Copy the fore colour copies #102030"
    menu o
    copies '#F0E0D0' "Copy the back colour"
    row "Copy the back colour copies #F0E0D0"

    for form in "f:#102030" "o:rgb(16, 32, 48)" "r:hsl(210, 50%, 12.5%)" \
        "k:oklch(23.8% 0.038 250)" "b:#F0E0D0" "a:rgb(240, 224, 208)" "c:hsl(30, 52%, 88%)" \
        "h:oklch(91.5% 0.028 67)" \
        "p:color: #102030; background-color: #F0E0D0;"; do
        menu y "${form%%:*}"
        copies "${form#*:}" "Copy as ${form%%:*}"
        row "Copy as gives ${form#*:}"
    done
    menu y t
    retry 50 sh -c "xclip -o -selection clipboard | head -n 3 | tr '\n' '|' | grep -qx 'Foreground: #102030|Background: #F0E0D0|Contrast ratio: 12.80:1|'" ||
        fail "the contrast report: $(xclip -o -selection clipboard)"
    row "Copy as contrast report gives both colours and 12.80:1"

    set_clipboard 'rgb(1 2 3)'
    keys ctrl+shift+f
    readouts '#010203' '#F0E0D0'
    row "Paste into the fore colour (Ctrl+Shift+F) reads rgb(1 2 3)"
    set_clipboard 'hsl(120 100% 25%)'
    keys ctrl+shift+b
    readouts '#010203' '#008000'
    row "Paste into the back colour (Ctrl+Shift+B) reads hsl(120 100% 25%)"
    set_clipboard 'nope'
    keys ctrl+shift+b
    message_says "That is not a colour."
    readouts '#010203' '#008000'
    row "a paste of no colour says so and changes nothing"

    keys ctrl+shift+s
    readouts '#008000' '#010203'
    row "Swap fore and back (Ctrl+Shift+S) swaps"

    set_clipboard '#AAAAAA'
    keys ctrl+shift+f
    set_clipboard white
    keys ctrl+shift+b
    menu m f
    readouts '#767676' '#FFFFFF'
    row "Make readable, fore colour to AA gives #767676"
    menu m o
    readouts '#595959' '#FFFFFF'
    row "Make readable, fore colour to AAA gives #595959"
    menu m b
    message_says "Back colour to 4.5:1: met already."
    readouts '#595959' '#FFFFFF'
    row "Make readable, back colour to AA met already says so"
    keys ctrl+shift+s
    set_clipboard '#AAAAAA'
    keys ctrl+shift+b
    menu m a
    readouts '#FFFFFF' '#595959'
    row "Make readable, back colour to AAA gives #595959"

    set_clipboard red
    keys ctrl+shift+b
    menu a n
    [ "$(sample)" = "#FF0000" ] || fail "normal vision draws $(sample)"
    for vision in p:protanopia d:deuteranopia t:tritanopia; do
        menu a "${vision%%:*}"
        seen=$(sample)
        [ "$seen" != "#FF0000" ] || fail "${vision#*:} draws red as it is"
        row "See as ${vision#*:} draws red as $seen"
    done
    menu a a
    seen=$(sample)
    echo "$seen" | grep -Eq '^#(..)\1\1$' || fail "achromatopsia draws red as $seen"
    menu a n
    [ "$(sample)" = "#FF0000" ] || fail "normal vision again draws $(sample)"
    readouts '#FFFFFF' '#FF0000'
    row "See as achromatopsia draws red as grey $seen, and Normal vision as red; the readouts keep it"

    before_place="$X,$Y"
    menu w
    remade "Keep above other windows unticked"
    ! above || fail "still kept above after unticking"
    [ "$X,$Y" = "$before_place" ] || fail "the window moved from $before_place to $X,$Y"
    readouts '#FFFFFF' '#FF0000'
    row "unticking Keep above other windows drops _NET_WM_STATE_ABOVE where the window was"
    menu w
    remade "Keep above other windows ticked"
    retry 20 above || fail "not kept above after ticking"
    [ "$X,$Y" = "$before_place" ] || fail "the window moved from $before_place to $X,$Y"
    row "ticking it again adds _NET_WM_STATE_ABOVE"

    menu f
    dialog "Select Color"
    xdotool key alt+h ctrl+a
    xdotool type --delay 20 '#123456'
    xdotool key Return
    gone "Select Color"
    readouts '#123456' '#FF0000'
    row "Select the fore colour… sets it from the colour dialog"
    menu b
    dialog "Select Color"
    xdotool key Escape
    gone "Select Color"
    readouts '#123456' '#FF0000'
    row "Select the back colour… cancelled changes nothing"

    # Pairs that last, in the scratch folder's configuration.
    set_clipboard '#102030'
    keys ctrl+shift+f
    set_clipboard white
    keys ctrl+shift+b
    keys ctrl+shift+d
    type_in "Save This Pair" body
    message_says "Saved .*body.*"
    row "Save this pair… (Ctrl+Shift+D) saves the pair under the name typed"
    set_clipboard red
    keys ctrl+shift+f
    readouts '#FF0000' '#FFFFFF'
    menu d Return
    readouts '#102030' '#FFFFFF'
    row "Saved pairs loads the saved pair"
    menu t Down Return
    readouts '#FF0000' '#FFFFFF'
    row "Recent pairs loads the pair before"

    # The palette grid: a file of the tests', its cells loaded by the keyboard.
    keys ctrl+shift+o
    type_in "Open Palette" "$(cd "$here/../cli" && pwd)/palette.css"
    dialog "Contrast grid: palette.css"
    grid=$dialog_id
    xdotool key Down Right Return # from --ink on --paper to --paper on --accent
    # Closed first: the grid may lie over the readouts.
    /usr/bin/python3 "$here/../picker/xhelper.py" close "$grid"
    gone "Contrast grid: palette.css"
    readouts '#FFFFFF' '#0066CC'
    row "Open palette… (Ctrl+Shift+O) shows the grid, whose cell loads by Return"
    menu g
    dialog "Contrast grid: saved pairs"
    /usr/bin/python3 "$here/../picker/xhelper.py" close "$dialog_id"
    gone "Contrast grid: saved pairs"
    row "Saved pairs as a grid shows the saved pairs' colours"

    # The picker reads the screen: the pointer over the back swatch, then the fore one.
    set_clipboard red
    keys ctrl+shift+b
    pick_at 200 115 F11 Return
    readouts '#FF0000' '#FF0000'
    row "Pick the fore colour from the screen (F11) takes the pixel under the pointer"
    set_clipboard white
    keys ctrl+shift+b
    pick_at 60 115 F12 space
    readouts '#FF0000' '#FF0000'
    row "Pick the back colour from the screen (F12) takes the pixel under the pointer"

    # Text measured on the screen: the sample's own, red on #F0E8D8, dragged over.
    set_clipboard '#F0E8D8'
    keys ctrl+shift+b
    keys ctrl+shift+m
    retry 50 picking || fail "Ctrl+Shift+M started no choice of a region"
    xdotool mousemove --sync $((X + 10)) $((Y + 138)) mousedown 1 \
        mousemove --sync $((X + 150)) $((Y + 160)) mousemove --sync $((X + 262)) $((Y + 175)) mouseup 1
    retry 50 can_grab || fail "the measure kept the pointer"
    message_says "Text #FF0000 on #F0E8D8 \\(3\\.28:1\\)" # a pattern
    readouts '#FF0000' '#F0E8D8'
    # Shown beside, the window keeps the focus.
    retry 50 dialog_found "Measured text" || fail "no window of the region measured"
    /usr/bin/python3 "$here/../picker/xhelper.py" close "$dialog_id"
    gone "Measured text"
    row "Measure text on the screen… (Ctrl+Shift+M) sets the pair of the text dragged over"

    # The screen as others see it: the fore swatch's red, through each
    # deficiency and severity, as the published matrices give it.
    menu h p
    drag_over_fore
    view_is protanopia 100
    row "See the screen as protanopia, no view open, asks for the part to see and shows red as $seen"
    for vision in d:deuteranopia t:tritanopia a:achromatopsia; do
        menu h "${vision%%:*}"
        view_is "${vision#*:}" 100
        row "See the screen as ${vision#*:} shows red as $seen"
    done
    steps=""
    for severity in 10 20 30 40 50 60 70 80 90 100; do
        # shellcheck disable=SC2086 # the steps down, one word each
        menu h s $steps Return
        view_is achromatopsia "$severity"
        row "See the screen as, Severity $severity % shows red as $seen"
        steps="$steps Down"
    done
    xdotool windowfocus --sync "$view_id" key Escape
    gone "Seen as achromatopsia, 100 %"
    keys ctrl+shift+e
    drag_over_fore
    view_is achromatopsia 100
    row "See the screen as, Choose the part to see… (Ctrl+Shift+E) shows it as chosen last"
    xdotool windowfocus --sync "$view_id" key Escape
    gone "Seen as achromatopsia, 100 %"
}
# drag_over_fore: a region chosen over the fore swatch.
drag_over_fore() {
    retry 50 picking || fail "no choice of a region began"
    xdotool mousemove --sync $((X + 20)) $((Y + 108)) mousedown 1 \
        mousemove --sync $((X + 60)) $((Y + 118)) mousemove --sync $((X + 100)) $((Y + 124)) mouseup 1
    retry 50 can_grab || fail "the choice kept the pointer"
}
# view_is VISION SEVERITY: the view of the screen is titled so, and shows the
# red of the fore swatch as the published matrices see it, in $seen.
view_is() {
    title="Seen as $1, $2 %"
    retry 50 named "^$title\$" || fail "no window '$title'; shown: $(shown_names)"
    view_id=$named
    seen=$(/usr/bin/python3 "$here/../picker/seen.py" "$1" "$2" '#FF0000')
    retry 50 view_pixel_near "$seen" || fail "'$title' shows $view_pixel, not $seen"
}
view_pixel_near() {
    view_pixel=$("$grab" "$view_id" --at 10,5 2>/dev/null)
    for i in 2 4 6; do
        a=$(printf '%d' "0x$(echo "$view_pixel" | cut -c "$i-$((i + 1))")")
        b=$(printf '%d' "0x$(echo "$1" | cut -c "$i-$((i + 1))")")
        [ $((a - b)) -le 1 ] && [ $((b - a)) -le 1 ] || return 1
    done
}
