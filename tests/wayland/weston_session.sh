#!/usr/bin/env bash
# The real program on a Wayland desktop, natively through Qt's Wayland platform: weston's X11
# back end nested in a private Xvfb, the game started with QT_QPA_PLATFORM=wayland and no X
# display, checked from outside with screenshots and synthetic input.
#
# One 1024 x 768 output: the window covers it with 33 x 26 tiles and the tool panel at 8,40; a
# click selects a tile and the panel describes it; a held key and a right-button release open
# the hidden menu; "End Turn" runs the opponents' round (their panel colours) and gives the turn
# back; the close label ends the program with status 0. Two outputs: the window covers the
# first one alone, and the second shows none of the board.
#
# Usage: tests/wayland/weston_session.sh PATH/TO/morva
set -euo pipefail
game=${1:?usage: weston_session.sh PATH/TO/morva}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/desktop.sh
source "$here/../support/desktop.sh"

# fail() as desktop.sh has it, but showing weston's log beside the game's, and the screen.
fail() {
  echo "$check_name: FAIL: $*" >&2
  local log
  for log in weston game; do
    [ -f "$work/$log.log" ] && { echo "--- $log.log" >&2; tail -n 30 "$work/$log.log" >&2; }
  done
  [ -n "${DISPLAY:-}" ] && import -window root "$PWD/weston_session-failure.png" 2>/dev/null &&
    echo "the screen at the failure: $PWD/weston_session-failure.png" >&2
  exit_reported=1
  exit 1
}
# Weston is the check's other program ($other_pid), ended after the game.
begin_check weston_session
mkdir "$work/tmp"
socket="morva-wayland-$$"

# Weston on Xvfb's screen, one X window per output, with the Wayland socket in our own runtime
# directory. No screen lock while the test runs.
start_weston() {
  xdotool mousemove 0 0
  env XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so --use-pixman \
    --width=1024 --height=768 --socket="$socket" --idle-time=0 "$@" >"$work/weston.log" 2>&1 &
  other_pid=$!
  local i
  for ((i = 0; i < 300; i++)); do
    [ -S "$work/runtime/$socket" ] && grep -q "launching '.*weston-desktop-shell'" "$work/weston.log" && break
    kill -0 "$other_pid" 2>/dev/null || fail "weston ended at start-up"
    sleep 0.1
  done
  [ -S "$work/runtime/$socket" ] || fail "weston made no Wayland socket"
  sync_pointer
}

# Weston moves its pointer by the X pointer's moves, from where it saw the pointer last, and
# keeps it on its outputs. Taken to the bottom-right corner and then to the top-left one, the
# two pointers meet wherever weston's pointer was.
sync_pointer() {
  local w h
  read -r w h < <(xdotool getdisplaygeometry)
  xdotool mousemove $((w - 1)) $((h - 1)) sleep 0.2 mousemove 0 0 sleep 0.2
}

stop_weston() {
  stop_pid "$other_pid"; other_pid=""
  stop_xvfb
}

# The desktop drawn and still: two screenshots of region $1 a moment apart are the same.
wait_for_desktop() {
  local i
  for ((i = 0; i < 100; i++)); do
    shot "$work/d1.png"; sleep 0.3; shot "$work/d2.png"
    if same_region "$work/d1.png" "$work/d2.png" "$1" &&
      [ "$(convert "$work/d2.png[$1]" -format "%[fx:mean > 0.05]" info:)" = 1 ]; then
      return 0
    fi
  done
  fail "weston's desktop was not drawn"
}

# The game as a Wayland client only: no X display in its environment.
start_game() {
  env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$work/runtime" \
    TMPDIR="$work/tmp" "$game" >>"$work/game.log" 2>&1 &
  game_pid=$!
  wait_for_panel 90 0 "$game_pid" || fail "the game's window did not appear on the output"
}

# The close label ends the program at once, with status 0.
close_game() {
  xdotool mousemove $CLOSE_AT sleep 0.1 click 1
  wait_exit "$game_pid" 60 ||
    fail "the close label did not end the program ($(ps -o stat=,wchan= -p "$game_pid" || true))"
  game_pid=""
  [ "$exit_status" -eq 0 ] || fail "the close label ended the program with status $exit_status"
  ! grep -qE "AddressSanitizer|runtime error" "$work/game.log" || fail "a sanitizer report"
}

# Clicks at X Y with button $3 and parks the pointer at the screen's bottom-right corner, off
# every tile's centre; weston draws the pointer into the screenshots.
click_at() { xdotool mousemove "$1" "$2" sleep 0.1 click "${3:-1}" sleep 0.1 mousemove 1023 767 sleep 0.5; }

# --- one output --------------------------------------------------------------------------------
start_xvfb 1024x768x24
start_weston
castle=""
for attempt in 1 2 3; do
  start_game
  xdotool mousemove 1023 767 sleep 0.5
  settle_shot "$work/s0.png"
  check_covers "$work/s0.png" 0
  check_panel "$work/s0.png" 0

  # A click on a water or land tile marks it and the panel describes it; the castle that was
  # marked at start-up is not any more, which shows where it is.
  tile=412
  click_at $(tile_centre $tile)
  settle_shot "$work/s1.png"
  castle=$(find_castle "$work/s0.png" "$work/s1.png" $tile)
  [ -n "$castle" ] && break
  # The map is random: in about one game of 25 the castle lies under the panel.
  echo "weston_session: the castle is under the panel; a new game"
  close_game
done
[ -n "$castle" ] || fail "the human's castle was never found beside the panel"
echo "weston_session: the human's castle is tile $castle"
same_region "$work/s0.png" "$work/s1.png" "$(tile_region $tile)" && fail "the clicked tile was not marked"
green0=$(convert "$work/s0.png[$(tile_region $tile)]" -format "%[fx:mean.g]" info:)
green1=$(convert "$work/s1.png[$(tile_region $tile)]" -format "%[fx:mean.g]" info:)
awk -v a="$green0" -v b="$green1" 'BEGIN { exit !(b > a) }' ||
  fail "the clicked tile's mark is not greener ($green0 to $green1)"
same_region "$work/s0.png" "$work/s1.png" "$DESCRIPTION" && fail "the panel did not describe the clicked tile"

# A click on the castle selects it again: the panel, the castle and the other tile look as at
# start-up.
click_at $(tile_centre "$castle")
settle_shot "$work/s2.png"
same_region "$work/s0.png" "$work/s2.png" "$DESCRIPTION" || fail "the panel does not describe the castle again"
same_region "$work/s0.png" "$work/s2.png" "$(tile_region "$castle")" || fail "the castle is not marked again"
same_region "$work/s0.png" "$work/s2.png" "$(tile_region $tile)" || fail "the first tile kept its mark"

# A key held on the panel and the right button let go over the castle open the hidden menu.
xdotool mousemove $PANEL_BACKGROUND_AT sleep 0.1 click 1 sleep 0.2
read -r cx cy < <(tile_centre "$castle")
xdotool keydown b sleep 0.2 mousemove "$cx" "$cy" sleep 0.1 click 3 sleep 1
settle_shot "$work/s3.png"
xdotool key Escape sleep 0.2 keyup b mousemove 1023 767 sleep 0.7
box=$(diff_box "$work/s2.png" "$work/s3.png")
[ -n "$box" ] || fail "nothing opened at the right-button release"
light2=$(count_light "$work/s2.png" "$box"); light3=$(count_light "$work/s3.png" "$box")
[ $((light3 - light2)) -ge 4000 ] || fail "no menu opened at the castle ($box: $light2 to $light3 light pixels)"
settle_shot "$work/s4.png"
[ "$(count_light "$work/s4.png" "$box")" -le $((light2 + 50)) ] || fail "the menu did not close"
echo "weston_session: the hidden menu opened at the castle ($box)"

# "End Turn": the panel takes each opponent's colour while it plays, then the human's again.
started=$(date +%s.%N)
xdotool mousemove $END_TURN_AT sleep 0.1 click 1 mousemove 1023 767
seen=" "; opponent=0; back=0
for ((i = 0; i < 1200; i++)); do
  c=$(live_pixel $PANEL_BACKGROUND_AT)
  case "$seen" in *" $c "*) ;; *) seen+="$c " ;; esac
  if [ "$c" = "$FORM_COLOUR" ]; then
    [ "$opponent" -eq 1 ] && { back=1; break; }
  elif [[ " $OPPONENT_COLOURS " == *" $c "* ]]; then
    opponent=1
  else
    fail "the panel showed $c, neither the human's nor an opponent's colour"
  fi
  sleep 0.1
done
[ "$opponent" -eq 1 ] || fail "no opponent's colour was seen on the panel (seen:$seen)"
[ "$back" -eq 1 ] || fail "the turn did not come back to the human (seen:$seen)"
round=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
echo "weston_session: the opponents' round took ${round}s, panel colours:$seen"
# The pointer moved while the window was disabled; a move now clears the labels' hover band.
xdotool mousemove 600 600 sleep 0.2 mousemove 1023 767 sleep 0.7
settle_shot "$work/s5.png"
same_region "$work/s0.png" "$work/s5.png" "$END_TURN_LABEL" || fail "\"End Turn\" is not back"
same_region "$work/s0.png" "$work/s5.png" "$TRAIN_LABEL" || fail "\"Train\" is not back"
same_region "$work/s0.png" "$work/s5.png" "$DESCRIPTION" && fail "the castle's money did not change with the round"
[ "$(count_light "$work/s5.png" "$MESSAGE_LINE")" -ge 20 ] || fail "no message on the message line"
close_game
stop_weston

# --- two outputs -------------------------------------------------------------------------------
# Side by side on a double-width Xvfb screen; the game starts with the pointer on the second.
start_xvfb 2048x768x24
start_weston --output-count=2
second=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$work/weston.log" | sed -n 2p)
[ -n "$second" ] || fail "weston made no second output"
xdotool windowmove "$second" 1024 0 mousemove 1536 500
# Below weston's own panel, whose clock may change.
lower_second=1024x736+1024+32
wait_for_desktop "$lower_second"
shot "$work/b0.png"
start_game
settle_shot "$work/b1.png"
check_covers "$work/b1.png" 0
check_panel "$work/b1.png" 0
[ "$(count_colour "$work/b1.png" 1024x768+1024+0 "$FORM_COLOUR")" -eq 0 ] ||
  fail "the window's background shows on the second output"
same_region "$work/b0.png" "$work/b1.png" "$lower_second" || fail "the second output changed when the game started"
xdotool mousemove 0 0 sleep 0.2
close_game
stop_weston
echo "weston_session: PASS"
