#!/usr/bin/env bash
# The long raw-event fuzz of the input router: builds it with AddressSanitizer,
# UndefinedBehaviorSanitizer and the standard library's bounds checks, then plays SEEDS seeds of
# EVENTS events each (24 x 500,000 by default, twelve million events) on every core, and prints
# the figures summed. Usage: tools/soak/run_rawfuzz.sh [EVENTS] [SEEDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
events=${1:-500000}
seeds=${2:-24}
build=${MORVA_SOAK_BUILD:-build-soak}
jobs=${MORVA_SOAK_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVA_SANITIZE=ON -DMORVA_WERROR=ON \
      -DMORVA_BUILD_QT=OFF -DMORVA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target morva_rawfuzz -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$(date +%s)
# One process a seed; a failing seed leaves its report (seed, event, last events, replay).
seq 1 "$seeds" | xargs -P "$jobs" -I{} sh -c \
    '"$1" --seed {} --events "$2" >"$3/{}.out" 2>"$3/{}.err" || echo {} >>"$3/failed"' \
    sh "$build/tools/soak/morva_rawfuzz" "$events" "$out"
seconds=$(( $(date +%s) - start ))
# Each line: "seed S name value name value ...": the values summed by name, in line order.
cat "$out"/*.out | awk -v seconds="$seconds" -v jobs="$jobs" '
  { for (i = 3; i < NF; i += 2) { if (!($i in sum)) names[++m] = $i; sum[$i] += $(i + 1) }
    seeds++ }
  END { printf "seeds %d, wall time %d s on %d processes\n", seeds, seconds, jobs
        for (k = 1; k <= m; ++k) printf "%-16s %d\n", names[k], sum[names[k]] }'
if [ -s "$out/failed" ]; then
    for s in $(sort -n "$out/failed"); do echo "== seed $s"; cat "$out/$s.err"; done
    exit 1
fi
