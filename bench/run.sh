#!/bin/sh
# run.sh BUILD-DIR [ROUNDS]: every benchmark, each printed against its floor.
set -u
build=$1
rounds=${2:-15}
work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

echo "== Refresh and held spin button (offscreen, CPU time)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_refresh" --benchmark_min_time=0.2 || exit 1

echo
echo "== Start-up and memory on Xvfb, against a bare Qt window, interleaved"
Xvfb -displayfd 3 -screen 0 800x600x24 -br -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
tries=100
until [ -s "$work/display" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
mkdir -m 700 "$work/runtime"
DISPLAY=":$(head -n 1 "$work/display")" XDG_RUNTIME_DIR="$work/runtime" \
    "$build/bench/startup_bench" "$rounds" "$build/app/tintora" "$build/bench/bare_window"
