#!/usr/bin/env bash
# A game that ends normally leaves nothing in the temporary directory. The program runs from a
# directory where its picture file cannot be made (the name is taken by a directory), so its
# pictures go through a private directory under $TMPDIR; that directory must exist while the
# game runs and be gone once it has ended, by the close label and by No to the question at the
# end of a game (here a lost one: the human's castle cleared through the hidden menu, then
# "End Turn"). Both ends must give status 0.
#
# Usage: tests/xvfb/clean_exit.sh PATH/TO/morva
set -euo pipefail
game=${1:?usage: clean_exit.sh PATH/TO/morva}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/desktop.sh
source "$here/../support/desktop.sh"

begin_check clean_exit
mkdir "$work/app" "$work/tmp" "$work/app/~temp.jpg"
# The program's directory is where it runs from: a link of it (or a copy) in a directory of ours.
ln "$game" "$work/app/morva" 2>/dev/null || cp "$game" "$work/app/morva"

start_game() {
  env QT_QPA_PLATFORM=xcb TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" "$work/app/morva" \
    >>"$work/game.log" 2>&1 &
  game_pid=$!
  wait_windows 60 --onlyvisible --pid "$game_pid" >/dev/null ||
    fail "the game's window did not appear"
  wait_for_panel 60 0 "$game_pid" || fail "the game's window shows no panel"
  # The pictures went through the private directory, and their file was deleted each time.
  local made
  made=$(ls -A "$work/tmp")
  [[ "$made" =~ ^morva-[A-Za-z0-9]{6}$ ]] && [ -d "$work/tmp/$made" ] ||
    fail "no private directory under \$TMPDIR, only: ${made:-nothing}"
  [ -z "$(ls -A "$work/tmp/$made")" ] || fail "the private directory holds $(ls -A "$work/tmp/$made")"
}

# The program ended by itself with status 0, and left nothing behind.
check_ended_clean() {
  wait_exit "$game_pid" 60 || fail "$1 did not end the program"
  game_pid=""
  [ "$exit_status" -eq 0 ] || fail "$1 ended the program with status $exit_status"
  ! grep -qE "AddressSanitizer|runtime error" "$work/game.log" || fail "a sanitizer report"
  local left
  left=$(ls -A "$work/tmp")
  [ -z "$left" ] || fail "after $1 the temporary directory still holds: $left"
  [ -z "$(ls -A "$work/app/~temp.jpg")" ] || fail "something was written into the taken name"
  echo "clean_exit: $1: status 0, the temporary directory empty"
}

close_game() {
  xdotool mousemove $CLOSE_AT sleep 0.1 click 1
  check_ended_clean "the close label"
}

start_xvfb 1024x768x24
start_game
close_game

# The end-of-game question. The castle is found as the tile that loses its mark when another
# tile is clicked; in about one game of 25 it lies under the panel and a new game is started.
castle=""
for attempt in 1 2 3; do
  start_game
  xdotool mousemove 1023 767 sleep 0.3
  settle_shot "$work/s0.png"
  tile=412
  xdotool mousemove $(tile_centre $tile) click 1 mousemove 1023 767 sleep 0.5
  settle_shot "$work/s1.png"
  castle=$(find_castle "$work/s0.png" "$work/s1.png" $tile)
  [ -n "$castle" ] && break
  close_game
done
[ -n "$castle" ] || fail "the human's castle was never found beside the panel"

# "Kill", the menu's first item, on the castle: the click that follows finds player 1 without
# a castle (a pause of a second), and after the opponents' round the game is lost.
read -r cx cy < <(tile_centre "$castle")
xdotool mousemove $PANEL_BACKGROUND_AT click 1 sleep 0.2 keydown b sleep 0.1 \
  mousemove "$cx" "$cy" click 3 sleep 0.7 key Down sleep 0.1 key Return sleep 0.2 keyup b \
  mousemove 1023 767 sleep 2
settle_shot "$work/s2.png"
same_region "$work/s1.png" "$work/s2.png" "$(tile_region "$castle")" && fail "the castle was not cleared"
xdotool mousemove $END_TURN_AT click 1
query=$(wait_windows 120 --onlyvisible --name "Morva Query" | head -n1) ||
  fail "no question at the end of the game"
# Escape answers No.
sleep 0.5
xdotool windowfocus --sync "$query" key Escape 2>/dev/null || xdotool key Escape
check_ended_clean "No to the question"
echo "clean_exit: PASS"
