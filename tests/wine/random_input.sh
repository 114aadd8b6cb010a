#!/usr/bin/env bash
# Drives the real morva.exe under Wine with a few thousand random clicks and keys: on the
# board, on the panel and its labels (so "End Turn" starts the opponents' turns and input goes
# on while the window is disabled), held keys with right clicks (the hidden menu), the dialogs.
# After each batch of 50, in the human's turn, the screen must equal the window repainted whole.
# Passes when the program never ended abnormally and still runs and paints at the end. What
# this host does differently from the others: the program's own folder, how the game starts,
# and what a normal end must leave (tests/support/random_input.sh does the rest).
#
# Usage: tests/wine/random_input.sh PATH/TO/morva.exe [ACTIONS] [SEED]
# Needs DISPLAY (a 1024 x 768 screen) and WINEPREFIX, as tools/windows.sh sets them.
set -euo pipefail
W=1024; H=768
label="random_input (Wine)"; focus_verb=windowfocus; menu_pause=0.1
errors="morva:"
# The game's window, named by its island.
game_window='^Morva - island [0-9]+$'
# shellcheck source=../support/random_input.sh
source "$(dirname "$0")/../support/random_input.sh"

prepare() {
  mkdir "$work/app"
  cp "$game" "$work/app/morva.exe"
}

start_game() {
  starts=$((starts + 1))
  (cd "$work/app" && exec wine morva.exe >>"$work/game.log" 2>&1) &
  game_pid=$!
  wait_windows 40 --onlyvisible --name "$game_window" >/dev/null || fail "the game window did not appear"
  sleep 0.5
}

# What a normal end must leave behind.
after_normal_end() {
  if grep -q "morva:" "$work/game.log"; then fail "an error report"; fi
  [ "$(ls -A "$work/app")" = "morva.exe" ] || fail "left behind: $(ls -A "$work/app")"
}

# The whole window repainted: a resize there and back makes the layer paint the whole surface
# into the back buffer anew.
full_repaint() {
  local w
  w=$(find_windows --onlyvisible --name "$game_window") || return 1
  w=${w%%$'\n'*}
  # Without a window manager Wine may take the resize for a move too: the window goes back to
  # the screen's corner, where it was.
  xdotool windowsize "$w" $((W - 24)) "$H" sleep 0.3 windowsize "$w" "$W" "$H" windowmove "$w" 0 0 \
    sleep 0.5 >/dev/null 2>&1 || true
}

random_input_session "$@"
