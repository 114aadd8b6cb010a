#!/usr/bin/env bash
# Drives the real morva.exe under Wine with a few thousand random clicks and keys: on the
# board, on the panel and its labels (so "End Turn" starts the opponents' turns and input goes
# on while the window is disabled), held keys with right clicks (the hidden menu), the dialogs.
# Passes when the program never ended abnormally and still runs and paints at the end.
#
# Usage: tests/wine/random_input.sh PATH/TO/morva.exe [ACTIONS] [SEED]
# Needs DISPLAY (a 1024 x 768 screen) and WINEPREFIX, as tools/windows.sh sets them.
set -euo pipefail
exe=${1:?usage: random_input.sh PATH/TO/morva.exe [ACTIONS] [SEED]}
actions=${2:-3000}
RANDOM=${3:-12345}
W=1024; H=768

work=$(mktemp -d)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "random_input (Wine): FAIL: $*" >&2; [ -f "$work/game.log" ] && tail -n 40 "$work/game.log" >&2; exit 1; }

mkdir "$work/app"
cp "$exe" "$work/app/morva.exe"

starts=0
start_game() {
  starts=$((starts + 1))
  (cd "$work/app" && exec wine morva.exe >>"$work/game.log" 2>&1) &
  game_pid=$!
  local _
  for _ in $(seq 160); do
    xdotool search --onlyvisible --name '^Morva$' >/dev/null 2>&1 && break
    sleep 0.25
  done
  xdotool search --onlyvisible --name '^Morva$' >/dev/null 2>&1 || fail "the game window did not appear"
  sleep 0.5
}

# A program that ended by itself must have ended normally: No to the question or the close
# label, which a random click may hit. It is started again; anything else is a fault.
check_alive() {
  if ! kill -0 "$game_pid" 2>/dev/null; then
    local status=0
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $done_actions actions (start $starts)"
    grep -q "morva:" "$work/game.log" && fail "an error report"
    [ "$(ls -A "$work/app")" = "morva.exe" ] || fail "left behind: $(ls -A "$work/app")"
    start_game
  fi
}

# Answers whatever dialog is open: the end-of-game question with Yes, the money box with text.
answer_dialogs() {
  local w
  for w in $(xdotool search --onlyvisible --name "Morva Query" 2>/dev/null); do
    xdotool windowfocus --sync "$w" key --clearmodifiers Return 2>/dev/null || true
  done
  for w in $(xdotool search --onlyvisible --name "Change Money" 2>/dev/null); do
    local texts=("500" "-40000" "abc" "1e9" "32767.5" "" "   " "0x10" "-32768")
    xdotool windowfocus --sync "$w" type --delay 1 "${texts[RANDOM % ${#texts[@]}]}" 2>/dev/null || true
    xdotool key --clearmodifiers Return 2>/dev/null || true
  done
}

# The panel, as laid out at start-up: its labels at x 200 to 289, y 64 to 129 ("End Turn" on
# the last); the close label at x 268 to 285, y 41 to 56, which the clicks leave alone.
random_action() {
  local r=$((RANDOM % 100)) x y
  if [ $r -lt 40 ]; then
    x=$((RANDOM % W)); y=$((RANDOM % H))
    echo "mousemove $x $y click --delay 1 $(( RANDOM % 5 == 0 ? 3 : 1 ))"
  elif [ $r -lt 62 ]; then
    x=$((200 + RANDOM % 90)); y=$((64 + RANDOM % 66))
    echo "mousemove $x $y click --delay 1 1"
  elif [ $r -lt 70 ]; then
    x=$((8 + RANDOM % 250)); y=$((60 + RANDOM % 100))
    echo "mousemove $x $y click --delay 1 $(( RANDOM % 2 ? 1 : 3 ))"
  elif [ $r -lt 78 ]; then
    local keys=(a z space Shift_L F1 Escape Return x)
    echo "key --delay 1 ${keys[RANDOM % ${#keys[@]}]}"
  elif [ $r -lt 86 ]; then
    # A key held on the panel and a right click on a tile: the hidden menu, then a choice or not.
    x=$((RANDOM % W)); y=$((200 + RANDOM % (H - 200)))
    echo "mousemove 100 100 click --delay 1 1 keydown b mousemove $x $y click --delay 1 3 keyup b sleep 0.1 key --delay 1 $( (( RANDOM % 2 )) && echo Escape || echo Down Down Return)"
  elif [ $r -lt 94 ]; then
    x=$((RANDOM % W)); y=$((RANDOM % H))
    echo "mousemove $x $y"
  else
    # A drag of the panel by its title bar.
    x=$((20 + RANDOM % 200)); y=$((42 + RANDOM % 10))
    echo "mousemove $x $y mousedown 1 mousemove $((x + RANDOM % 40 - 20)) $((y + RANDOM % 40 - 20)) mouseup 1"
  fi
}

start_game
done_actions=0
while [ "$done_actions" -lt "$actions" ]; do
  batch=()
  for _ in $(seq 50); do
    batch+=($(random_action) sleep 0.005)
  done
  timeout 60 xdotool "${batch[@]}" >/dev/null 2>&1 || true
  done_actions=$((done_actions + 50))
  answer_dialogs
  check_alive
done

# At the end it still runs and still paints: two screenshots around a few clicks differ, and
# the screen is neither black nor of one colour.
answer_dialogs
sleep 1
check_alive
import -window root "$work/a.png"
timeout 30 xdotool mousemove 500 400 click 1 sleep 0.3 mousemove 530 430 click 1 sleep 0.3 \
  mousemove 560 460 click 1 sleep 1 >/dev/null 2>&1 || true
answer_dialogs
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game is not running at the end"
import -window root "$work/b.png"
colours=$(convert "$work/b.png" -format "%k" info:)
mean=$(convert "$work/b.png" -colorspace Gray -format "%[fx:mean]" info:)
diff=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
echo "random_input (Wine): $done_actions actions, $starts start(s), $colours colours, mean $mean, $diff pixels changed"
[ "$colours" -gt 16 ] || fail "the screen shows only $colours colours"
awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "the screen is black"
[ "${diff%% *}" != "0" ] || fail "nothing was painted after the last clicks"
grep -q "morva:" "$work/game.log" && fail "an error report"
exit 0
