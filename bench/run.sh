#!/bin/sh
# run.sh BUILD-DIR [ROUNDS]: every benchmark, each printed against its floor.
set -u
build=$1
rounds=${2:-15}
# shellcheck source=scripts/xvfb.sh
. "$(dirname "$0")/../scripts/xvfb.sh"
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
start_xvfb "$work" || { echo "$xvfb_error" >&2; exit 1; }
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" \
    "$build/bench/startup_bench" "$rounds" "$build/app/tintora" "$build/bench/bare_window"
