# shellcheck shell=sh disable=SC2034 # the variables it sets are for its callers
# lib.sh, sourced by the tests that drive Tintora as installed on a real X
# server: a scratch folder that goes at the end with every process started,
# ok/FAIL lines with the closing count, and what a user reads of the window.
# The caller sets $here to its own folder first.

# shellcheck source=scripts/xvfb.sh
# shellcheck disable=SC2154 # $here is the caller's
. "$here/../../scripts/xvfb.sh"
work=$(mktemp -d)
began=$(date +%s)
# The test's own home and XDG folders, set before it starts anything: an X
# server, a bus and what the bus starts (the accessibility bus keeps its
# socket under the runtime folder, else under the home's cache) then live in
# the scratch folder, so tests run side by side never share a socket or a file,
# and nothing touches the user's own.
mkdir -m 700 "$work/home" "$work/runtime"
HOME="$work/home"
XDG_RUNTIME_DIR="$work/runtime"
XDG_CONFIG_HOME="$work/home/.config"
XDG_CACHE_HOME="$work/home/.cache"
XDG_DATA_HOME="$work/home/.local/share"
XDG_STATE_HOME="$work/home/.local/state"
export HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
# No bus but one the test starts itself: not the session's, nor its
# accessibility bus, which Qt and AT-SPI clients take from the environment
# first; no session manager; and none of the desktop's choices of theme,
# style or file dialog.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER XDG_SESSION_TYPE \
    XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
xvfb=""
pids=""
passed=0

# ends PID...: processes to end when the test ends.
ends() {
    pids="$pids $*"
}
cleanup() {
    for pid in $pids $xvfb; do
        kill "$pid" 2>/dev/null
    done
    # A process that does not end on TERM within 5 s is killed, so the test
    # never waits past its end for it.
    tries=50
    while [ "$tries" -gt 0 ]; do
        alive=""
        for pid in $pids $xvfb; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        [ -n "$alive" ] || break
        tries=$((tries - 1))
        sleep 0.1
    done
    for pid in $pids $xvfb; do
        kill -9 "$pid" 2>/dev/null
    done
    [ -n "${watchdog:-}" ] && kill -9 "$watchdog" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

# deadline SECONDS: a step still running then is ended, so that the test
# fails with its logs rather than hanging until ctest kills it.
deadline() {
    (
        trap '' TERM # it is a child of the test too
        sleep "$1" </dev/null >/dev/null 2>&1
        echo "FAIL: the test ran past its deadline of $1 s" >&2
        # The test's own children, from /proc (no procps on a bare machine).
        for stat in /proc/[0-9]*/stat; do
            parent=$(sed 's/.*) . \([0-9]*\) .*/\1/' "$stat" 2>/dev/null)
            child=${stat#/proc/}
            child=${child%/stat}
            [ "$parent" = "$$" ] && kill "$child" 2>/dev/null
        done
    ) &
    watchdog=$!
}
trap cleanup EXIT INT TERM

pass() {
    echo "ok: $*"
    passed=$((passed + 1))
}
# fail WHY: when, the end of every log in the scratch folder, then the count.
fail() {
    echo "FAIL: $*" >&2
    echo "  (at $(($(date +%s) - began)) s of the test, load $(cut -d' ' -f1-3 /proc/loadavg))" >&2
    for log in "$work"/*.log; do
        [ "$log" = "$work/xvfb.log" ] && continue # told below
        [ -s "$log" ] && tail -n 40 "$log" | sed "s/^/  $(basename "$log" .log): /" >&2
    done
    if [ -n "$xvfb" ] && ! xvfb_alive; then
        echo "  (the X server is no longer running)" >&2
    fi
    xvfb_log >&2
    echo "$passed passed, 1 failed"
    exit 1
}
passed_all() {
    echo "$passed passed, 0 failed"
}

# install_tintora BUILD-DIR: installs into the scratch folder, with no Qt
# platform chosen.
install_tintora() {
    cmake --install "$1" --prefix "$work/usr" >/dev/null || fail "could not install the build"
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR
}

# start_session_bus [CONFIG]: a session bus of the test's own, listening in
# the test's runtime folder, gone when the test ends.
start_session_bus() {
    config=--session
    [ -n "${1:-}" ] && config="--config-file=$1"
    : >"$work/bus"
    dbus-daemon "$config" --address="unix:path=$XDG_RUNTIME_DIR/bus" --nofork --nopidfile \
        --print-address=3 3>"$work/bus" 2>"$work/bus.log" &
    ends $!
    retry 100 test -s "$work/bus" || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# start_accessible_desktop BUILD-DIR [SCREEN]: Tintora installed, an X server,
# and the accessibility bus on this test's session bus, there before the
# program looks for it.
start_accessible_desktop() {
    install_tintora "$1"
    unset WAYLAND_DISPLAY
    start_session_bus
    start_xvfb "$work" "${2:-}" || fail "$xvfb_error"
    timeout 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || fail "no accessibility bus"
}

# pointer_to X Y: the pointer there, once the server has put it there.
# xdotool's --sync waits 15 s for a motion when the pointer is there already.
pointer_to() {
    [ "$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)" = "x:$1 y:$2" ] ||
        xdotool mousemove --sync "$1" "$2"
}
# click_at X Y: a left click at that point of the screen.
click_at() {
    pointer_to "$1" "$2"
    xdotool click 1
}
wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
# in_place: $window shows, inside its frame where a window manager runs, and
# lies where it lay a moment ago, in $X $Y $WIDTH $HEIGHT: a window manager
# frames a window some time after it is mapped, and may place it again once
# its frame is known.
in_place() {
    xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || return 1
    if wm_running; then
        xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = ' || return 1
        ! xwininfo -tree -id "$window" 2>/dev/null | grep -q 'Parent window id: .*(the root window)' ||
            return 1
    fi
    place
    was="$X $Y $WIDTH $HEIGHT"
    sleep 0.2
    place
    [ "$was" = "$X $Y $WIDTH $HEIGHT" ]
}
# where_window: what the X server says of $window, in one line, for a failure's message.
where_window() {
    xwininfo -id "$window" 2>&1 | grep -E 'error|Absolute|Width|Height|Map State' | tr -s ' \n' ' '
    xwininfo -tree -id "$window" 2>/dev/null | grep 'Parent window id'
}
# find_window: sets $window to Tintora's window, if it is there.
find_window() {
    window=$(xdotool search --name "^Tintora v$TINTORA_VERSION\$" 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
# place: the client area's place and size on the screen in $X $Y $WIDTH
# $HEIGHT (xdotool's own answer is off by the frame under a window manager).
place() {
    info=$(xwininfo -id "$window" 2>/dev/null)
    X=$(echo "$info" | awk '/Absolute upper-left X/ { print $4 }')
    Y=$(echo "$info" | awk '/Absolute upper-left Y/ { print $4 }')
    WIDTH=$(echo "$info" | awk '/Width:/ { print $2 }')
    HEIGHT=$(echo "$info" | awk '/Height:/ { print $2 }')
}
clipboard_is() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}
# set_clipboard TEXT: xclip owns the selection from its background child,
# which may come to it after the parent has returned; so it is read back.
set_clipboard() {
    printf '%s' "$1" | xclip -selection clipboard
    retry 100 clipboard_is "$1" || fail "the clipboard did not come to hold $1"
}
# readouts FORE BACK [SCALE]: what the two readouts hold, read by clicking them.
readouts() {
    s=${3:-1}
    click_at $((X + 40 * s)) $((Y + 82 * s))
    retry 50 clipboard_is "$1" || fail "the fore readout holds $(xclip -o -selection clipboard 2>&1), not $1"
    click_at $((X + 170 * s)) $((Y + 82 * s))
    retry 50 clipboard_is "$2" || fail "the back readout holds $(xclip -o -selection clipboard 2>&1), not $2"
}
# readouts_are FORE BACK: whether the two readouts hold those, read as above.
readouts_are() {
    click_at $((X + 40)) $((Y + 82))
    retry 20 clipboard_is "$1" || return 1
    click_at $((X + 170)) $((Y + 82))
    retry 20 clipboard_is "$2"
}
# search ARGS...: the windows xdotool search ARGS finds, one a line; false
# when xdotool gave up, as it does when a window it walks past is destroyed
# meanwhile, so that a wait asks again rather than take that for none.
search() {
    ids=$(xdotool search "$@" 2>"$work/search.err")
    ! grep -q 'X Error' "$work/search.err" || return 1
    [ -z "$ids" ] || echo "$ids"
}
# named PATTERN: sets $named to a window that shows with a name matching PATTERN.
named() {
    named=$(search --onlyvisible --name "$1" | head -n 1)
    [ -n "$named" ]
}
# none_named PATTERN [ARGS...]: no window that shows (or with ARGS, of
# those) has a name matching PATTERN.
none_named() {
    pattern=$1
    shift
    [ $# -gt 0 ] || set -- --onlyvisible
    list=$(search "$@" --name "$pattern") && [ -z "$list" ]
}
# Tintora's open menus: its visible windows without a name.
menus_open() {
    ids=$(search --onlyvisible --class '^tintora$') || return 1
    count=0
    for id in $ids; do
        xprop -id "$id" WM_NAME 2>/dev/null | grep -Eq ' = ("")?$' && count=$((count + 1))
    done
    [ "$count" -eq "$1" ]
}
# menu_keys KEY...: Shift+F10, then each accelerator once its menu is up; Down
# and Up move within the menu that is open.
menu_keys() {
    xdotool key --clearmodifiers shift+F10
    open=1
    for k in "$@"; do
        case $k in
        Down | Up)
            xdotool key --clearmodifiers "$k" # moves within the open menu
            continue
            ;;
        esac
        retry 50 menus_open "$open" || fail "menu level $open did not open for $*; $count open"
        xdotool key --clearmodifiers "$k"
        open=$((open + 1))
    done
}
shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}
# shown_names: the names of Tintora's windows that show, in one line.
shown_names() {
    for id in $(xdotool search --onlyvisible --class '^tintora$' 2>/dev/null); do
        echo "'$(xdotool getwindowname "$id" 2>/dev/null)'"
    done | tr '\n' ' '
}
# dialog TITLE: waits for a dialog of Tintora's to be up.
dialog() {
    retry 50 shown "$1" || fail "no dialog '$1'; shown: $(shown_names)"
    retry 50 dialog_found "$1" || fail "no dialog '$1' to be found"
    retry 50 focused_on "$dialog_id" || fail "the dialog '$1' has no focus; it is on $(focus_name)"
}
dialog_found() {
    named "^$1\$" && dialog_id=$named
}
focused_on() {
    [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]
}
# focus_name: the window that holds the focus, for a failure's message.
focus_name() {
    focused=$(xdotool getwindowfocus -f 2>/dev/null)
    echo "${focused:-none} '$(xdotool getwindowname "$focused" 2>/dev/null)'"
}
# can_grab: true when another client can grab the pointer.
can_grab() {
    /usr/bin/python3 "$here/../picker/xhelper.py" can-grab
}
# picking: true while a picker holds the pointer.
picking() {
    ! can_grab
}
