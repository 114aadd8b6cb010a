#!/usr/bin/env bash
# Island numbers from outside: `morva --island N` plays island N with its number in the
# window's title, the same screen each time it starts and another for another number; a bad
# number is one line on stderr and exit status 2, and no window.
#
# Usage: tests/xvfb/island.sh PATH/TO/morva
set -euo pipefail
game=${1:?usage: island.sh PATH/TO/morva}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/desktop.sh
source "$here/../support/desktop.sh"

begin_check island

# Starts island $1, shoots the screen into $2 once it has settled, checks the title, closes.
shoot_island() {
  env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$game" --island "$1" \
    >>"$work/game.log" 2>&1 &
  game_pid=$!
  local window name
  window=$(wait_windows 60 --onlyvisible --pid "$game_pid" | head -n1) ||
    fail "island $1: the game's window did not appear"
  wait_for_panel 60 0 "$game_pid" || fail "island $1: the game's window shows no panel"
  name=$(xdotool getwindowname "$window")
  [ "$name" = "Morva - island $1" ] || fail "island $1: the window's title is '$name'"
  xdotool mousemove 1023 767 sleep 0.3
  settle_shot "$2"
  xdotool mousemove $CLOSE_AT sleep 0.1 click 1
  wait_exit "$game_pid" 60 || fail "island $1: the close label did not end the program"
  game_pid=""
  [ "$exit_status" -eq 0 ] || fail "island $1: the program ended with status $exit_status"
  echo "island: island $1 starts under its name"
}

start_xvfb 1024x768x24
shoot_island 48213 "$work/a.png"
shoot_island 48213 "$work/b.png"
same_region "$work/a.png" "$work/b.png" || fail "island 48213 looked different the second time"
shoot_island 48214 "$work/c.png"
same_region "$work/a.png" "$work/c.png" && fail "islands 48213 and 48214 look the same"
echo "island: the same number shows the same island, another number another"

for bad in "--island|12x" "--island|0" "--island|2147483648" "--island=" "--island" "--isle|5"; do
  IFS='|' read -r -a args <<<"$bad"
  status=0
  timeout 60 env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$game" "${args[@]}" \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "${args[*]}: exit status $status, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^morva: ' "$work/err" ||
    fail "${args[*]}: stderr is not one line of the program's: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "${args[*]}: the program wrote to stdout"
  echo "island: ${args[*]}: $(cat "$work/err")"
done
find_windows --onlyvisible --name "^Morva" >/dev/null && fail "a bad number left a window"
echo "island: PASS"
