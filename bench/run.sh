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

echo
echo "== tintora-cli, from exec to exit, against its floors, interleaved"
cli="$build/cli/tintora-cli"
"$build/bench/exec_bench" 200 "contrast" -- "$cli" contrast black white -- "$build/bench/bare_main" || exit 1
# Palettes of 250, 500 and 1,000 colours (62,250 to 999,000 pairs) as JSON,
# against the same ratios from a luminance table written with printf.
for count in 250 500 1000; do
    awk -v n="$count" 'BEGIN { srand(1); for (i = 0; i < n; i++) printf "#%06X c%d\n", int(rand() * 16777216), i }' \
        >"$work/palette-$count.txt"
    "$cli" palette "$work/palette-$count.txt" --format json >"$work/cli.json"
    "$build/bench/palette_floor" "$work/palette-$count.txt" >"$work/floor.json"
    cmp -s "$work/cli.json" "$work/floor.json" || { echo "the floor writes other bytes" >&2; exit 1; }
    "$build/bench/exec_bench" 9 "palette $count colours" -- "$cli" palette "$work/palette-$count.txt" \
        --format json -- "$build/bench/palette_floor" "$work/palette-$count.txt" || exit 1
done
