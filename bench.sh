#!/usr/bin/env bash
# Builds the benchmarks in release mode, runs them all and prints one table (docs/PERFORMANCE.md).
#
# Usage: ./bench.sh         (build directory: build-bench, or $MORVA_BENCH_BUILD)
# Three private Xvfb servers (1920x1080, 3840x2160, 7680x4320) serve the rows of the real window;
# every one ends with the script, however it ends.
# Every figure is a ratio of two things measured side by side in the same run, so that a busy
# machine moves both sides; the Google Benchmark output goes to <build>/bench.log. Exits 1 when
# a row misses its target.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
build=${MORVA_BENCH_BUILD:-build-bench}

tools/deps.sh bench

echo "Building in $build (Release) ..."
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVA_BUILD_BENCH=ON \
      -DMORVA_BUILD_QT=ON -DMORVA_BUILD_TESTS=OFF >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" --target morva morva_bench_program morva_bench_engine morva_bench_qt morva_bench_bare_window \
      morva_bench_launch morva_bench_bare_grid morva_bench_x >/dev/null

bin=$root/$build/bench
game=$root/$build/src/ui/hosts/qt/morva
# The start-up rows time the bench build of the program, which ends at its first frame.
starting=$root/$build/bench/morva_bench_program
log=$root/$build/bench.log
rows=$(mktemp)
runtime=$(mktemp -d)   # Qt wants a private runtime directory
chmod 700 "$runtime"
cleanup() { rm -rf "$runtime" "$rows"; }
# Every X server this run starts ends with it (start_xvfb adds that to this trap): after the
# last row, after a failed one, and on an interrupt (the signal traps turn into an exit).
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
export XDG_RUNTIME_DIR=$runtime
: >"$log"
# shellcheck source=tests/support/xvfb.sh
source tests/support/xvfb.sh

run() { # name, command...: stdout to the rows, stderr to the log
    local name=$1
    shift
    echo "  $name"
    echo "== $name" >>"$log"
    "$@" >>"$rows" 2>>"$log" || echo "ROW|!|$name failed (see $log)|-|-|MISS" >>"$rows"
}

echo "Running (a few minutes) ..."
# Each row of the real window names its screen; the others keep the display this run began with.
outer_display=${DISPLAY-}
start_xvfb 1920x1080x24; hd=$DISPLAY
start_xvfb 3840x2160x24; uhd=$DISPLAY
start_xvfb 7680x4320x24; uhd8=$DISPLAY
if [ -n "$outer_display" ]; then export DISPLAY=$outer_display; else unset DISPLAY; fi
run "engine on the in-memory host" "$bin/morva_bench_engine"
run "board painting, offscreen 3840x2160" env \
    QT_QPA_PLATFORM="offscreen:configfile=$root/bench/qt/offscreen-3840x2160.json" \
    "$bin/morva_bench_qt" paint
run "Wait(500) in the Qt event loop, 1920x1080" env DISPLAY="$hd" "$bin/morva_bench_qt" wait
run "start-up, 1920x1080" env DISPLAY="$hd" BENCH_SCREEN=1920x1080 \
    "$bin/morva_bench_launch" pair 1 wall 21 -- "$starting" -- "$bin/morva_bench_bare_window"
run "idle window, 1920x1080" env DISPLAY="$hd" "$bin/morva_bench_launch" idle 7 3 10 -- "$game"
run "peak memory, 3840x2160" env DISPLAY="$uhd" BENCH_SCREEN=3840x2160 \
    "$bin/morva_bench_launch" pair 8 rss 11 -- "$starting" -- "$bin/morva_bench_bare_window"
run "set-up in the real window, up to 7680x4320" env DISPLAY="$uhd8" "$bin/morva_bench_qt" setup
# The real window clicked from outside (XTest, XDamage) beside the bare Qt programs; the full
# repaint where its row is, 3840x2160.
for screen in "1920x1080 $hd 0" "3840x2160 $uhd 1" "7680x4320 $uhd8 0"; do
    read -r size display full <<<"$screen"
    run "clicks and a round in the real window, $size" env DISPLAY="$display" \
        "$bin/morva_bench_x" "$size" 7 2 "$full" --limit-ms 1.67 -- "$bin/morva_bench_qt" serve -- \
        "$bin/morva_bench_bare_grid"
done
run "the browser build in Chromium, 1024x768 (clicks at 1920x1080)" env \
    MORVA_BENCH_X="$bin/morva_bench_x" tools/web.sh bench
run "the Windows program under Wine, 1920x1080" env MORVA_BENCH_X="$bin/morva_bench_x" \
    tools/windows.sh bench

echo
grep '^SIGNATURE|' "$rows" | awk -F'|' '{ printf "Bench signature: %s (%s)\n\n", $2, $3 }'
grep '^ROW|' "$rows" | sort -t'|' -k2,2V -s | awk -F'|' '
    { n++; r[n] = $2; w[n] = $3; m[n] = $4; t[n] = $5; ok[n] = $6
      if (length($2) > lr) lr = length($2); if (length($3) > lw) lw = length($3)
      if (length($4) > lm) lm = length($4); if (length($5) > lt) lt = length($5) }
    END {
      if (lr < 3) lr = 3; if (lm < 8) lm = 8; if (lt < 6) lt = 6
      fmt = "| %-" lr "s | %-" lw "s | %-" lm "s | %-" lt "s | %-6s |\n"
      printf fmt, "Row", "What", "Measured", "Target", "Result"
      d = sprintf(fmt, "", "", "", "", ""); gsub(/ /, "-", d); gsub(/\|-/, "|-", d); print substr(d, 1, length(d) - 1)
      for (i = 1; i <= n; i++) printf fmt, r[i], w[i], m[i], t[i], ok[i]
    }'
echo
grep '^INFO|' "$rows" | sort -t'|' -k2,2V -s | awk -F'|' '{ printf "  [%s] %s\n", $2, $3 }'
echo
missed=$(grep -c '^ROW|.*|MISS$' "$rows" || true)
total=$(grep -cE '^ROW\|.*\|(PASS|MISS)$' "$rows" || true)
if [ "$missed" -eq 0 ]; then
    echo "All $total rows at their target."
else
    echo "$missed of $total rows miss their target."
    exit 1
fi
