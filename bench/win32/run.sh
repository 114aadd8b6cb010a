#!/usr/bin/env bash
# The Windows program's rows of ./bench.sh, measured under Wine on Xvfb: Wine's figures, not
# those of a real Windows. Prints ROW|id|what|measured|target|PASS/MISS lines on stdout.
#
# Usage: bench/win32/run.sh [BUILD_DIR]   (tools/windows.sh bench configures it first)
# With MORVA_BENCH_X naming the desktop build's morva_bench_x (./bench.sh does), the clicks of
# the game's window are measured from outside as well, beside a bare Win32 grid.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build-windows}" && pwd)
cmake --build "$build" --target morva morva_harness morva_bench_bare_window morva_bench_wait \
      morva_bench_serve morva_bench_bare_grid >&2
# morva.exe's start-up and memory are measured on its harness build, the same program with the
# switch that ends it at its first painted frame (tests/wine/Harness.h).
game=$build/src/ui/hosts/win32/morva.exe
harness=$build/tests/morva_harness.exe
bare=$build/bench/win32/morva_bench_bare_window.exe
screen=1920x1080

. tests/wine/common.sh "$build"
trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
wine_display "$screen"
wine_prefix >&2
# One wine server for every run, so that no start-up pays for starting it.
wineserver -p
export BENCH_SCREEN=$screen
bench/win32/launch.py startup "$harness" "$bare"
bench/win32/launch.py idle "$game"
bench/win32/launch.py memory "$harness" "$bare"
# A Windows program ends its lines with CR LF; the table wants plain lines.
wine "$build/bench/win32/morva_bench_wait.exe" | tr -d '\r'
# The clicks as the X server sees them: Wine draws through X, so the desktop's X client times
# them from the button's release to the last new pixels, the game's window (the served board)
# against the bare Win32 grid repainting the same area, alternated.
if [ -n "${MORVA_BENCH_X:-}" ]; then
    wine=$(command -v wine)
    "$MORVA_BENCH_X" "$screen" 7 2 0 --row 10w --round-row none --host "under Wine" \
        --ratio 2 --loads "$build/bench/win32" -- "$wine" "$build/bench/win32/morva_bench_serve.exe" \
        -- "$wine" "$build/bench/win32/morva_bench_bare_grid.exe"
fi
