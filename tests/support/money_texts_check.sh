#!/usr/bin/env bash
# Every random player reads the same "Change Money" texts from tests/support/money_texts.json:
# the soak's and the simulation's (C++, a table CMake generated from the file), the real
# windows' (this shell, through Python's JSON reader) and the page's (node), byte for byte; the
# shell leaves out only the texts with a NUL byte, which Python's reader still gives.
#
# Usage: tests/support/money_texts_check.sh PATH/TO/morva_soak
set -euo pipefail
soak=${1:?usage: money_texts_check.sh PATH/TO/morva_soak}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=money_texts.sh
source "$here/money_texts.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "money_texts_check: FAIL: $*" >&2; exit 1; }

"$soak" --money-texts >"$work/cpp.hex"
count=$(wc -l <"$work/cpp.hex")
[ "$count" -gt 0 ] || fail "the soak holds no texts"

read_money_texts
for t in "${money_texts[@]}"; do
  printf '%s' "$t" | od -An -tx1 -v | tr -d ' \n'
  echo
done >"$work/shell.hex"
# A text with a NUL byte: 00 at a byte's place.
grep -v '^\(..\)*00' "$work/cpp.hex" >"$work/cpp-no-nul.hex" || true
diff "$work/cpp-no-nul.hex" "$work/shell.hex" >&2 || fail "the shell reads other texts than the soak (above: < soak, > shell)"
python3 "$here/money_texts.py" >"$work/python.hex"
diff "$work/cpp.hex" "$work/python.hex" >&2 || fail "Python reads other texts than the soak (above: < soak, > python)"

if command -v node >/dev/null; then
  node "$here/../web/money_texts.js" >"$work/node.hex"
  diff "$work/cpp.hex" "$work/node.hex" >&2 || fail "the page's player reads other texts than the soak (above: < soak, > node)"
  echo "money_texts_check: $count texts, the same in C++, the shell and node"
else
  echo "money_texts_check: $count texts, the same in C++ and the shell (no node here)"
fi
