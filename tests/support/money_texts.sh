# shellcheck shell=bash
# Reads tests/support/money_texts.json, the texts a player might type into "Change Money", for
# the shell's random players, through Python's own JSON reader. Sourced; defines
# read_money_texts.

money_texts_reader=$(dirname "${BASH_SOURCE[0]}")/money_texts.py

# Fills the array money_texts with the file's texts, in order. A shell cannot hold a NUL byte:
# a text with one is left out. Fails, naming the text, on anything malformed.
read_money_texts() {
  local list
  list=$(mktemp)
  if ! python3 "$money_texts_reader" --nul >"$list"; then
    rm -f "$list"
    return 1
  fi
  mapfile -d '' -t money_texts <"$list"
  rm -f "$list"
}
