#!/usr/bin/env bash
# The long soak: builds the engine with AddressSanitizer, UndefinedBehaviorSanitizer and the
# standard library's bounds checks, then plays 10,000 whole program runs (over ten million
# inputs) on every core. Usage: tools/soak/run_long.sh [extra morva_soak options]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${MORVA_SOAK_BUILD:-build-soak}
jobs=${MORVA_SOAK_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVA_SANITIZE=ON -DMORVA_WERROR=ON \
      -DMORVA_BUILD_QT=OFF -DMORVA_BUILD_TESTS=OFF
cmake --build "$build" --target morva_soak -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$build/tools/soak/morva_soak" --games 10000 --seed 1 --events-per-game 1200 \
     --yes-percent 99 --screen mixed --jobs "$jobs" --watchdog 600 "$@"
