# shellcheck shell=sh disable=SC2034 # the variables it sets are for its callers
# xvfb.sh, sourced, for the scripts that drive Tintora on an X server.
# start_xvfb DIR [SCREEN] starts a private Xvfb on a free
# display and returns once it answers a client, or returns 1 with the reason
# in $xvfb_error. It sets DISPLAY, XAUTHORITY and xvfb (the server's pid) and
# keeps its files in DIR. The caller kills $xvfb.
#
# The server has its own cookie, so no other client on the machine can reach
# it and it never depends on the host's network set-up for local access; it
# never resets, so a client leaving cannot restart it under the next one.

xvfb_alive() {
    [ -n "${xvfb:-}" ] && kill -0 "$xvfb" 2>/dev/null
}

# xvfb_log: the server's own words, for a failure message.
xvfb_log() {
    [ -s "${xvfb_dir:-}/xvfb.log" ] && sed 's/^/  Xvfb: /' "$xvfb_dir/xvfb.log"
    return 0
}

start_xvfb() {
    xvfb_dir=$1
    xvfb_screen=${2:-800x600x24}
    xvfb_error=""
    cookie=$(mcookie)
    XAUTHORITY="$xvfb_dir/Xauthority"
    export XAUTHORITY
    # The server loads every cookie in its file, whatever display an entry names.
    xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null
    : >"$xvfb_dir/display"
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -noreset -nolisten tcp -screen 0 "$xvfb_screen" \
        3>"$xvfb_dir/display" 2>"$xvfb_dir/xvfb.log" &
    xvfb=$!

    # It writes its display number once it listens; then it must answer.
    xvfb_wait "Xvfb did not start within 10 seconds" test -s "$xvfb_dir/display" || return 1
    DISPLAY=":$(head -n 1 "$xvfb_dir/display")"
    export DISPLAY
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
    xvfb_wait "Xvfb did not answer a client within 10 seconds" xdpyinfo || return 1
}

# xvfb_wait WHY COMMAND...: waits up to 10 s for COMMAND to succeed, as long as the server lives.
xvfb_wait() {
    why=$1
    shift
    if ! retry 100 xvfb_settled "$@"; then
        xvfb_error=$why
        return 1
    fi
    if ! xvfb_alive; then
        xvfb_error="Xvfb exited while starting"
        return 1
    fi
}
xvfb_settled() {
    ! xvfb_alive || "$@" >/dev/null 2>&1
}

# retry TENTHS COMMAND...: runs COMMAND until it succeeds, for up to TENTHS tenths of a second.
retry() {
    tries=$1
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
