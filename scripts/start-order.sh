#!/bin/sh
# start-order.sh BUILD-DIR...: runs each BUILD-DIR's program under callgrind on
# a private X server until its window is up and idle, and writes the
# functions they ran into app/first-use.ld, which places them together: the
# release build make bench measures, and the one packages and make run are
# built with (build-bench build-app), whose compilers inline otherwise. Run
# again when what a start does changes, and read the list's difference: a
# function missing from it still runs, from a page of its own.
set -eu
[ $# -ge 1 ] || { echo "usage: start-order.sh BUILD-DIR..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/install-deps.sh" valgrind
# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
start_xvfb "$work" || { echo "$xvfb_error" >&2; exit 1; }
mkdir -m 700 "$work/runtime"
add=""
for build in "$@"; do
    program=$(cd "$build/app" && pwd)/tintora
    rm -rf "${work:?}/home" "$work/start" "$work/start.1"
    mkdir "$work/home"
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" QT_QPA_PLATFORM=xcb \
        valgrind --tool=callgrind --demangle=no --dump-instr=yes --compress-pos=no --compress-strings=no \
        --callgrind-out-file="$work/start" "$program" 2>"$work/valgrind.log" &
    app=$!
    # Up, then painted and idle, as the benchmark reads it.
    retry 600 xdotool search --onlyvisible --name '^Tintora' >/dev/null ||
        { echo "$build: no window within a minute" >&2; exit 1; }
    sleep 10
    callgrind_control -d "$app" >/dev/null
    retry 300 test -s "$work/start.1" || { echo "$build: no callgrind dump within 30 seconds" >&2; exit 1; }
    sleep 1
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
    # Retried until the window has gone, so the next one is found and not this one.
    retry 100 sh -c "! xdotool search --onlyvisible --name '^Tintora'" >/dev/null
    python3 "$here/start-order.py" $add "$work/start.1" "$program" "$program.map" "$here/../app/first-use.ld"
    add=--add
done
