#!/usr/bin/env bash
# Builds a host's product as it ships and shows that it holds none of the tests' hooks: what
# the tests need is built into programs of their own (the tests' page, the Windows harness,
# the test programs), never into the page, morva.exe or the Qt program.
#
# Usage: tests/package/product_check.sh web          tools/web.sh build, then dist/web and
#                                                    dist/morva.html
#        tests/package/product_check.sh win32        tools/windows.sh build, then morva.exe and
#                                                    the zip in dist/
#        tests/package/product_check.sh qt PROGRAM   the Qt program's symbols
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
fail=0
# $1: what is looked at, $2: its text (strings or symbols), then the hooks' names.
holds_none() {
  local what=$1 text=$2 name
  shift 2
  for name in "$@"; do
    if grep -qF -- "$name" <<<"$text"; then
      echo "FAIL: $what holds the tests' $name" >&2
      fail=1
    fi
  done
  echo "$what: none of $*"
}

case "${1:-}" in
  web)
    tools/web.sh build
    for f in dist/web/morva.js dist/morva.html; do
      holds_none "$f" "$(cat "$f")" morva_describe '.describe' 'describe ='
    done
    # The bench's timing marks come from its own init script, never from the page.
    for f in dist/web/*.js dist/web/*.html dist/morva.html; do
      holds_none "$f" "$(cat "$f")" 'performance.mark'
    done
    holds_none dist/web/morva.wasm "$(strings -a dist/web/morva.wasm)" morva_describe '"rowLen"'
    ;;
  win32)
    tools/windows.sh build
    exe=build-windows/src/ui/hosts/win32/morva.exe
    holds_none morva.exe "$(strings -a "$exe")" MORVA_REPORT_LAYOUT MORVA_QUIT_AFTER_FIRST_PAINT \
      MORVA_SEED HarnessHost '"rowLen"'
    zip=$(ls -t dist/morva-*-win64.zip | head -n1)
    entries=$(unzip -Z1 "$zip")
    holds_none "$zip" "$entries" morva_harness morva_tests
    [ "$(grep -c '\.exe$' <<<"$entries")" = 1 ] || { echo "FAIL: $zip holds more than morva.exe: $entries" >&2; fail=1; }
    ;;
  qt)
    program=${2:?usage: product_check.sh qt PROGRAM}
    holds_none "the Qt program" "$(nm -C "$program")" morva_describe HarnessHost \
      tk::DescribeWindow tk::SetResourceTable mSetup::TempPicturePath
    ;;
  *)
    echo "usage: $0 web|win32|qt PROGRAM" >&2
    exit 2
    ;;
esac
exit "$fail"
