#!/usr/bin/env bash
# A key let go in another program's window never counts as held on the game, also when the
# pointer comes back before the keyboard focus does. On a bare X server (no window manager, so
# the focus moves only when a program asks): a key is held on the game, a second X client takes
# the focus, the key is let go there, and a right click on a tile must open no hidden menu.
# First the same right click with the key still held must open it, so the check can see a menu.
#
# Usage: tests/xvfb/focus_keys.sh PATH/TO/morva
set -euo pipefail
game=${1:?usage: focus_keys.sh PATH/TO/morva}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/desktop.sh
source "$here/../support/desktop.sh"

begin_check focus_keys

start_xvfb 1024x768x24
env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$game" >>"$work/game.log" 2>&1 &
game_pid=$!
window=$(wait_windows 60 --onlyvisible --pid "$game_pid" | head -n1) ||
  fail "the game's window did not appear"
wait_for_panel 60 0 "$game_pid" || fail "the game's window shows no panel"

# The game's mapped windows: its own, and a menu while one is open.
shown() { { find_windows --onlyvisible --pid "$game_pid" || true; } | grep -c . || true; }
base=$(shown)
# A tile in the board's middle, clear of the panel.
read -r cx cy < <(tile_centre $((12 * ROW_LEN + 20)))

# The key held on the game: the right click opens the hidden menu.
xdotool windowfocus --sync "$window" keydown b sleep 0.2 mousemove "$cx" "$cy" click 3 sleep 0.8
[ "$(shown)" -gt "$base" ] || fail "no menu opened with a key held: this check cannot see a menu"
xdotool key Escape sleep 0.3 keyup b sleep 0.3
[ "$(shown)" -eq "$base" ] || fail "the menu did not close"

# Another program's window, which takes the focus while the key is held.
xmessage -geometry 300x80+650+600 "another program" >/dev/null 2>&1 &
other_pid=$!
other=$(wait_windows 30 --onlyvisible --class "^Xmessage$" | head -n1) ||
  fail "the second X client's window did not appear"
for round in 1 2; do
  xdotool windowfocus --sync "$window" keydown b sleep 0.3
  xdotool windowfocus --sync "$other" sleep 0.3 keyup b sleep 0.3
  # Round 1: the right click comes first, and the game asks for the focus only with its press.
  # Round 2: the focus comes back first.
  [ "$round" -eq 2 ] && xdotool windowfocus --sync "$window" sleep 0.3
  xdotool mousemove "$cx" "$cy" click 3 sleep 0.8
  if [ "$(shown)" -gt "$base" ]; then
    xdotool key Escape
    fail "round $round: the hidden menu opened for a key let go in another window"
  fi
done
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
! grep -qE "AddressSanitizer|runtime error" "$work/game.log" || fail "a sanitizer report"
echo "focus_keys: PASS"
