#!/usr/bin/env bash
# Drives the real game window under Xvfb with a few thousand random clicks and keys: on the
# board, on the panel and its labels (so "End Turn" starts the opponents' turns, and input goes
# on while the window is disabled), held keys with right clicks (the popup menu), the dialogs.
# After each batch of 50, in the human's turn, the screen must equal the window repainted whole.
# Passes when the program never ended abnormally and still runs and paints at the end. What
# this host does differently from the others: its X server, how the game starts, and what a
# normal end must leave (tests/support/random_input.sh does the rest).
#
# Usage: tests/xvfb/random_input.sh PATH/TO/morva [ACTIONS] [SEED]
set -euo pipefail
W=1024; H=768
label="random_input"; focus_verb=windowactivate; menu_pause=0.05
errors="AddressSanitizer|runtime error"
# shellcheck source=../support/random_input.sh
source "$(dirname "$0")/../support/random_input.sh"
# shellcheck source=../support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"

prepare() {
  start_xvfb "${W}x${H}x24"
  mkdir -m 700 "$work/runtime" "$work/app"
  # The sanitizers' reports go to the log and end the program with a status of their own.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
}

start_game() {
  starts=$((starts + 1))
  env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$game" >>"$work/game.log" 2>&1 &
  game_pid=$!
  wait_windows 30 --onlyvisible --pid "$game_pid" >/dev/null || fail "the game window did not appear"
  sleep 0.5
}

# What a normal end must leave behind.
after_normal_end() {
  if grep -qE "AddressSanitizer|runtime error|Fatal|morva:" "$work/game.log"; then fail "an error report"; fi
}

# The whole window repainted: a resize there and back lays the surface out anew, and the layer
# repaints all of it.
full_repaint() {
  local w
  w=$(find_windows --onlyvisible --pid "$game_pid") || return 1
  w=${w%%$'\n'*}
  xdotool windowsize "$w" $((W - 24)) "$H" sleep 0.2 windowsize "$w" "$W" "$H" sleep 0.3 >/dev/null 2>&1 || true
}

random_input_session "$@"
