#!/usr/bin/env bash
# The page's clicks measured from outside, for ./bench.sh: the bench build of the page (its own
# module, bench/web/Serve.cpp, in a copy of the site) in a Chromium with a window on a private
# 1920x1080 Xvfb, against the bare grid page in the same Chromium, timed by morva_bench_x.
# Chromium's figures. Prints bench.sh's rows on stdout.
#
# Usage: bench/web/clicks.sh BUILD_DIR SITE_DIR MORVA_BENCH_X   (tools/web.sh bench runs it)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1 site=$2 client=$3
cmake --build "$build" --target morva_bench_web >&2
served=$build/bench-site
rm -rf "$served"
cp -r "$site" "$served"
cp "$build/bench/web/morva.js" "$build/bench/web/morva.wasm" "$served/"
screen=1920x1080
# shellcheck source=tests/support/xvfb.sh
source tests/support/xvfb.sh
start_xvfb "${screen}x24"
node=$(command -v node)
# A browser paints its frames in its own time, so the quiet that ends a click's response is
# the same 80 ms as on the desktop; the page takes no file round trips outside its own memory.
"$client" "$screen" 7 2 0 --row 10c --round-row none --host "in Chromium" --ratio 2 \
    --loads none -- "$node" bench/web/click.js game "$served" \
    -- "$node" bench/web/click.js bare "$served"
