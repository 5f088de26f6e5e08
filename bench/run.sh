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
echo "== A colour change with 10,000 and 100,000 saved pairs (wall time), against reading and writing the same bytes"
"$build/bench/bench_pairs" --benchmark_min_time=0.5 || exit 1

echo
echo "== The grid of 1,000 colours: opening it, and a full 1280 by 1024 view of cells (offscreen, CPU time), against filling the same rectangles"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_grid" --benchmark_min_time=0.2 || exit 1

echo
echo "== Measuring text in a 1000x1000 region, against reading its pixels once"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_measure" --benchmark_min_time=0.2 || exit 1

echo
echo "== A frame of the view of the screen as a deficiency sees it (800x600), against copying it"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_seen" --benchmark_min_time=0.2 || exit 1

echo
echo "== The pairs of a stylesheet of 10,000 lines in two themes, against reading its palette; the most memory they hold"
"$build/bench/bench_discovery" --benchmark_min_time=0.5 >"$work/discovery.txt" || exit 1
cat "$work/discovery.txt"
# check of the same sheet: within 3 times discovery's own time plus writing
# its text (cat of the same bytes), and its peak within 8 times the file plus
# the text and what check of a one-rule sheet holds (the program itself).
# Over either fails make bench, at the end, as a hostile input does.
check_over=0
"$build/bench/bench_discovery" --write-sheet "$work/dist.css" || exit 1
printf 'a { color: #777; background: #fff; }\n' >"$work/one.css"
"$build/cli/tintora-cli" check "$work/dist.css" >"$work/check.txt"
discovery_ms=$(awk '$1 == "discovery" && $3 == "ms" { print $2 }' "$work/discovery.txt")
write_ms=$("$build/bench/exec_bench" 5 "writing check's text" -- "$(command -v cat)" "$work/check.txt" \
    -- "$build/bench/bare_main" | awk '/ ms; floor / { sub(/.*text +/, ""); print $1 }')
floor_kb=$("$build/bench/exec_bench" 1 "check of one rule" -- "$build/cli/tintora-cli" check \
    "$work/one.css" -- "$build/bench/bare_main" | awk '/peak memory/ { print $(NF - 1) * 1024 }')
check_ms=$(awk -v d="$discovery_ms" -v w="$write_ms" 'BEGIN { printf "%.0f", 3 * d + w }')
check_kb=$(awk -v f="$(wc -c <"$work/dist.css")" -v t="$(wc -c <"$work/check.txt")" -v b="$floor_kb" \
    'BEGIN { printf "%.0f", (8 * f + t) / 1024 + b }')
echo "check of the sheet: under ${check_ms} ms (3 x discovery's ${discovery_ms} ms + writing ${write_ms} ms), under ${check_kb} KB"
"$build/bench/exec_bench" 5 "check of the sheet" --under "$check_ms" --memory-under "$check_kb" \
    -- "$build/cli/tintora-cli" check "$work/dist.css" -- "$build/bench/bare_main" || check_over=1

echo
echo "== A Tokens Studio export of 10,000 colours in two themes, against 10,000 W3C tokens, and a chain of 10,000 changes"
"$build/bench/bench_tokens_studio" --benchmark_min_time=0.5 || exit 1

echo
echo "== tintora-cli lsp over pipes: a 5,000-line stylesheet in two themes, against discovering its pairs in process"
"$build/bench/bench_lsp" "$build/cli/tintora-cli" "$rounds" || exit 1

echo
echo "== Make readable over 64 pairs that miss their target: the command menu's four suggestions"
"$build/bench/bench_readable" --benchmark_min_time=0.2 || exit 1

echo
echo "== Start-up and memory on Xvfb, against a bare Qt window, interleaved"
start_xvfb "$work" || { echo "$xvfb_error" >&2; exit 1; }
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" \
    "$build/bench/startup_bench" "$rounds" "$build/app/tintora" "$build/bench/bare_window"

echo
echo "== The live view of the screen on Xvfb while 800x600 of it changes, against taking the region alone"
XDG_RUNTIME_DIR="$work/runtime" "$build/bench/bench_live" || exit 1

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

echo
echo "== Today's colours: oklch() and a long alias chain"
"$build/bench/exec_bench" 200 "contrast oklch()" -- "$cli" contrast "oklch(70% 0.1 200)" white \
    -- "$build/bench/bare_main" || exit 1
# 1,000 oklch() colours (999,000 pairs) as JSON, against the printf floor
# writing as many pairs of a hex list.
awk 'BEGIN { srand(2); print ":root {"; for (i = 0; i < 1000; i++) printf "  --c%d: oklch(%.1f%% %.3f %.2f);\n", i, rand() * 100, rand() * 0.3, rand() * 360; print "}" }' \
    >"$work/oklch-1000.css"
"$build/bench/exec_bench" 9 "palette 1,000 oklch() colours" -- "$cli" palette "$work/oklch-1000.css" \
    --format json -- "$build/bench/palette_floor" "$work/palette-1000.txt" || exit 1
# A chain of 100,000 aliases, each the one before, checked by one rule: the
# whole chain is resolved; against a bare main, and it must stay under a second.
awk 'BEGIN { print ":root {"; print "  --c0: #336699;"; for (i = 1; i < 100000; i++) printf "  --c%d: var(--c%d);\n", i, i - 1; print "}" }' \
    >"$work/chain.css"
echo "c99999 on c0: 1" >"$work/chain-rule.txt"
"$build/bench/exec_bench" 9 "100,000 aliases in a chain" -- "$cli" check "$work/chain.css" \
    --pairs "$work/chain-rule.txt" -- "$build/bench/bare_main" || exit 1

echo
echo "== Hostile inputs: time against a bare main, and peak memory against 8 times the input"
# Each bound is checked; one that fails is said, and make bench fails at the
# end, the other benchmarks still run.
over=0
bounded() { # bounded WHAT MS FILE ARGS...: tintora-cli ARGS under MS, within 8 times FILE's size
    what=$1 ms=$2 file=$3
    shift 3
    kb=$(($(wc -c <"$file") * 8 / 1024))
    "$build/bench/exec_bench" 5 "$what" --under "$ms" --memory-under "$kb" -- "$cli" "$@" \
        -- "$build/bench/bare_main" || over=1
}
echo "c1 on c0: 1" >"$work/keys-rule.txt"
for keys in 100000 300000; do
    awk -v n="$keys" 'BEGIN { printf "{"; for (i = 0; i < n; i++) printf "%s\"c%d\": {\"$type\": \"color\", \"$value\": \"#%06X\"}", i ? ", " : "", i, i % 16777216; print "}" }' \
        >"$work/keys-$keys.json"
done
bounded "JSON of 100,000 keys" 500 "$work/keys-100000.json" check "$work/keys-100000.json" --pairs "$work/keys-rule.txt"
bounded "JSON of 300,000 keys" 2000 "$work/keys-300000.json" check "$work/keys-300000.json" --pairs "$work/keys-rule.txt"
awk 'BEGIN { printf "{\"c0\": {\"$type\": \"color\", \"$value\": \"#336699\"}"; for (i = 1; i < 100000; i++) printf ", \"c%d\": {\"$type\": \"color\", \"$value\": \"{c%d}\"}", i, i - 1; print "}" }' \
    >"$work/chain.json"
bounded "100,000 token aliases" 1000 "$work/chain.json" check "$work/chain.json" --pairs "$work/chain-rule.txt"
# var(--none, var(--none, … #fff)) 100,000 deep: taken in one pass as the
# whole value, refused past its depth inside one.
awk 'BEGIN { printf ":root {\n  --c0: #000;\n  --c1: "; for (i = 0; i < 100000; i++) printf "var(--none, "; printf "#fff"; for (i = 0; i < 100000; i++) printf ")"; printf ";\n  --c2: 1px solid "; for (i = 0; i < 100000; i++) printf "var(--none, "; printf "#fff"; for (i = 0; i < 100000; i++) printf ")"; print ";\n}" }' \
    >"$work/fallbacks.css"
bounded "var() 100,000 deep" 1000 "$work/fallbacks.css" check "$work/fallbacks.css" --pairs "$work/keys-rule.txt"
# A stylesheet of a million sizes, and a Sass partial of 64 MB, a real one
# read many times over.
awk 'BEGIN { print ":root {"; print "  --c0: #000;"; print "  --c1: #fff;"; for (i = 0; i < 1000000; i++) printf "  --size-%d: %dpx;\n", i, i; print "}" }' \
    >"$work/sizes.css"
bounded "a million sizes" 10000 "$work/sizes.css" check "$work/sizes.css" --pairs "$work/keys-rule.txt"
partial="$(dirname "$0")/../tests/palette/design-systems/bootstrap.scss"
awk -v n=$((63800000 / $(wc -c <"$partial"))) '{ s = s $0 "\n" } END { for (i = 0; i < n; i++) printf "%s", s }' \
    "$partial" >"$work/_big.scss"
bounded "a 64 MB Sass partial" 20000 "$work/_big.scss" palette "$work/_big.scss" --format csv
[ "$over" -eq 0 ] || { echo "a hostile input is over its bound" >&2; exit 1; }
[ "$check_over" -eq 0 ] || { echo "check of the synthetic sheet is over its bound" >&2; exit 1; }
