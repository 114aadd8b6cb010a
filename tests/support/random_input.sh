# The random player of the real-window tests (Qt under Xvfb, morva.exe under Wine), sourced by
# each: its actions, its answers to the dialogs, the run and the check that the game still
# paints at the end. The caller sets W and H (the screen), work (a scratch folder), label (for
# reports), focus_verb (the xdotool verb that gives a dialog the keyboard: windowactivate where
# there is a window manager to ask, windowfocus where there is none) and menu_pause (how long
# the hidden menu takes to open), and defines start_game (which sets game_pid and counts
# starts) and after_normal_end (what the host must have left after a normal end). Where the
# panel lies and the players' colours come from the layer's description of the window
# (layout.sh: MORVA_LAYOUT names layout.json, ctest sets it).

# An end of the script that no check reported says where and why (exit_report.sh).
exit_report_label=$label
# shellcheck source=exit_report.sh
source "$(dirname "${BASH_SOURCE[0]}")/exit_report.sh"
trap 'exit_report $?' EXIT
exit_report_context() { show_context; }

# shellcheck source=money_texts.sh
source "$(dirname "${BASH_SOURCE[0]}")/money_texts.sh"
read_money_texts
# The texts typed into "Change Money": all but those over 1000 bytes, which xdotool would type
# for minutes.
typed_texts=()
for _t in "${money_texts[@]}"; do
  [ "$(LC_ALL=C; echo "${#_t}")" -le 1000 ] && typed_texts+=("$_t")
done
unset _t

# Every batch of actions sent, one line each, in $work/events.log: the last of them are part
# of every fault's report.
log_events() { printf '%s\n' "$*" >>"$work/events.log"; }

# The end of the game's log ($work/game.log) and the last actions sent, part of every report.
show_context() {
  [ -n "${work:-}" ] || return 0
  if [ -f "$work/game.log" ]; then tail -n 40 "$work/game.log" >&2; fi
  if [ -f "$work/events.log" ]; then
    echo "$label: the last actions sent (xdotool words, oldest first):" >&2
    tail -n 3 "$work/events.log" >&2
  fi
}

# Reports a fault with its context and stops the test.
fail() {
  echo "$label: FAIL: $*" >&2
  show_context
  exit_reported=1
  exit 1
}

# Whether the game still runs; if it ended, its exit status goes to `ended_status`.
still_running() {
  kill -0 "$game_pid" 2>/dev/null && return 0
  ended_status=0
  wait "$game_pid" || ended_status=$?
  game_pid=""
  return 1
}

# A program that ended by itself must have ended normally: No to the question or the close
# label, which a random click may hit. It is started again; anything else is a fault.
check_alive() {
  if ! still_running; then
    [ "$ended_status" -eq 0 ] || fail "the game ended with status $ended_status after $done_actions actions (start $starts)"
    log_events "(start $starts ended with status 0 after $done_actions actions: No or the close label)"
    after_normal_end
    start_game
  fi
}

# shellcheck source=windows.sh
source "$(dirname "${BASH_SOURCE[0]}")/windows.sh"

# Whether a dialog of the game is open.
dialog_open() { find_windows --onlyvisible --name "Morva Query|Change Money" >/dev/null; }

# Waits, answering every dialog, until no dialog of the game has shown for three seconds in a
# row (the opponents' round may still end in the question), at most a minute.
settle() {
  local quiet=0 _
  for _ in $(seq 60); do
    if dialog_open; then
      quiet=0
      answer_dialogs
    else
      quiet=$((quiet + 1))
      [ "$quiet" -ge 3 ] && return 0
    fi
    sleep 1
    check_alive
  done
}

# Answers whatever dialog is open: the end-of-game question with Yes, the money box with one of
# the texts.
answer_dialogs() {
  local w
  for w in $(find_windows --onlyvisible --name "Morva Query"); do
    xdotool "$focus_verb" --sync "$w" key --clearmodifiers Return 2>/dev/null || true
  done
  for w in $(find_windows --onlyvisible --name "Change Money"); do
    xdotool "$focus_verb" --sync "$w" type --delay 1 -- "${typed_texts[RANDOM % ${#typed_texts[@]}]}" 2>/dev/null || true
    xdotool key --clearmodifiers Return 2>/dev/null || true
  done
}

# Where the window puts the panel and its labels, and the players' colours, as the layer
# describes the window at start-up (layout.sh): each an array x, y, width, height.
# shellcheck source=layout.sh
source "$(dirname "${BASH_SOURCE[0]}")/layout.sh"
IFS=, read -ra panel <<<"$LAYOUT_PANEL"
IFS=, read -ra bar <<<"$LAYOUT_BAR"
IFS=, read -ra face <<<"$LAYOUT_FACE"
IFS=, read -ra description <<<"$LAYOUT_DESCRIPTION"
IFS=, read -ra buttons <<<"$LAYOUT_BUTTONS"
IFS=, read -ra messages <<<"$LAYOUT_MESSAGES"
IFS=, read -ra close_label <<<"$LAYOUT_CLOSE"
IFS=, read -ra bar_inset <<<"$LAYOUT_BAR_INSET"
IFS=, read -ra bar_run <<<"$LAYOUT_BAR_RUN"
panel_bottom=$((panel[1] + panel[3]))

# A random number from $1 to $2 - 1 in `pick`. Set, not printed: a command substitution is a
# subshell, where bash draws from a new seed, and the run would not follow the seed printed.
pick() { pick=$(($1 + RANDOM % ($2 - $1))); }

# One random action as xdotool words, in `action`. The panel as laid out at start-up: its labels
# ("End Turn" the last), the rest of its body, its message line and its title bar; the close
# label in the bar, which the clicks aimed at the panel leave alone (a click anywhere may hit it).
random_action() {
  local r=$((RANDOM % 100)) x y
  if [ $r -lt 40 ]; then
    x=$((RANDOM % W)); y=$((RANDOM % H))
    action="mousemove $x $y click --delay 1 $(( RANDOM % 5 == 0 ? 3 : 1 ))"
  elif [ $r -lt 62 ]; then
    pick "${buttons[0]}" $((buttons[0] + buttons[2])); x=$pick
    pick "${buttons[1]}" $((buttons[1] + buttons[3])); y=$pick
    action="mousemove $x $y click --delay 1 1"
  elif [ $r -lt 70 ]; then
    # The panel below its title bar.
    pick "${panel[0]}" $((panel[0] + panel[2])); x=$pick
    pick $((bar[1] + bar[3])) "$panel_bottom"; y=$pick
    action="mousemove $x $y click --delay 1 $(( RANDOM % 2 ? 1 : 3 ))"
  elif [ $r -lt 78 ]; then
    local keys=(a z space Shift_L F1 Escape Return x)
    action="key --delay 1 ${keys[RANDOM % ${#keys[@]}]}"
  elif [ $r -lt 86 ]; then
    # A key held on the panel (its description of the selected tile) and a right click on a
    # tile below it: the hidden menu, then a choice or not.
    pick 0 "$W"; x=$pick
    pick "$panel_bottom" "$H"; y=$pick
    local choice="Down Down Return"
    if (( RANDOM % 2 )); then choice=Escape; fi
    action="mousemove $((description[0] + description[2] / 2)) $((description[1] + description[3] / 2))"
    action+=" click --delay 1 1 keydown b mousemove $x $y click --delay 1 3 keyup b sleep $menu_pause"
    action+=" key --delay 1 $choice"
  elif [ $r -lt 94 ]; then
    x=$((RANDOM % W)); y=$((RANDOM % H))
    action="mousemove $x $y"
  elif [ $r -lt 97 ]; then
    # The message line across the panel, which makes the panel tall or short.
    pick "${messages[0]}" $((panel[0] + panel[2])); x=$pick
    pick "${messages[1]}" $((messages[1] + messages[3])); y=$pick
    action="mousemove $x $y click --delay 1 1"
  else
    # A drag of the panel by its title bar, left of the close label and inside the bar's edges.
    pick $((bar[0] + 2)) $((close_label[0] - 2)); x=$pick
    pick $((bar[1] + 2)) $((bar[1] + bar[3] - 2)); y=$pick
    action="mousemove $x $y mousedown 1 mousemove $((x + RANDOM % 40 - 20)) $((y + RANDOM % 40 - 20)) mouseup 1"
  fi
}

# Whether screenshot $1 (the whole W x H screen) shows the human's turn: the panel found by its
# title bar (the stretch of the bar's own colour along its top row), and the panel's own colour
# in the gap between the portrait and the description the human's. In the opponents' round it
# shows the colour of the player whose turn it is. A drag may have moved the panel partly off
# the screen: the bar is placed by the left end of its stretch where that shows, by its right
# end otherwise.
human_turn() {
  local gap_x=$(((face[0] + face[2] + description[0]) / 2 - bar[0]))
  local gap_y=$((face[1] + face[3] / 2 - bar[1]))
  convert "$1" -depth 8 rgb:- | python3 -c '
import sys
W, H, bar, start, end, inset_y, gap_x, gap_y, human = (int(a, 0) for a in sys.argv[1:])
d = sys.stdin.buffer.read()
def at(x, y):
    k = (y * W + x) * 3
    return d[k] << 16 | d[k + 1] << 8 | d[k + 2]
# Half the stretch at least, on the first row where it shows.
run = bar.to_bytes(3, "big") * ((end - start) // 2)
i = d.find(run)
while i > 0 and i % 3:
    i = d.find(run, i + 1)
if i < 0:
    sys.exit(1)
x, y = (i // 3) % W, (i // 3) // W
stop = x
while stop < W and at(stop, y) == bar:
    stop += 1
if x > 0:
    x0 = x - start
elif stop < W:
    x0 = stop - end
else:
    sys.exit(1)
x0, y0 = x0 + gap_x, y - inset_y + gap_y
ok = all(0 <= x0 + dx < W and 0 <= y0 + dy < H and at(x0 + dx, y0 + dy) == human
         for dx, dy in ((0, 0), (1, 2), (-1, -2)))
sys.exit(0 if ok else 1)' "$W" "$H" "0x$BAR_COLOUR" $((bar_run[0] - bar[0])) $((bar_run[1] - bar[0])) \
    "${bar_inset[1]}" "$gap_x" "$gap_y" "0x$HUMAN_COLOUR"
}

# The screen as painted change by change against a full repaint of the same state, which
# `full_repaint` (the caller's; it fails when it finds no window to repaint) asks of the
# program. Only in the human's turn with the screen
# still for longer than any of the game's pauses, so that nothing changes meanwhile; the
# opponents' rounds are passed by, counted in `repaints_skipped`, unless none was compared for
# ten batches.
repaint_check() {
  import -window root "$work/painted.png"
  if ! human_turn "$work/painted.png"; then
    # Ten batches without a comparison (the rounds can take most of a run): the human's turn
    # is waited for, at most 20 seconds, the dialogs answered meanwhile.
    if [ $((done_actions - repaints_last)) -lt 500 ]; then
      repaints_skipped=$((repaints_skipped + 1))
      return
    fi
    local _
    for _ in $(seq 40); do
      sleep 0.5
      answer_dialogs
      check_alive
      import -window root "$work/painted.png"
      human_turn "$work/painted.png" && ! dialog_open && break
    done
    if ! human_turn "$work/painted.png" || dialog_open; then
      repaints_skipped=$((repaints_skipped + 1))
      return
    fi
  fi
  sleep 1.2
  import -window root "$work/still.png"
  if [ "$(compare -metric AE "$work/painted.png" "$work/still.png" null: 2>&1)" != "0" ]; then
    repaints_skipped=$((repaints_skipped + 1))
    return
  fi
  if ! full_repaint; then
    repaints_skipped=$((repaints_skipped + 1))
    return
  fi
  import -window root "$work/repainted.png"
  # A second full repaint must give the first one's pixels: where the window system itself
  # showed something else for a moment (Wine without a window manager, after a resize from
  # outside), there is nothing to compare.
  if ! full_repaint; then
    repaints_skipped=$((repaints_skipped + 1))
    return
  fi
  import -window root "$work/again.png"
  if [ "$(compare -metric AE "$work/repainted.png" "$work/again.png" null: 2>&1)" != "0" ]; then
    repaints_unsteady=$((repaints_unsteady + 1))
    repaints_skipped=$((repaints_skipped + 1))
    return
  fi
  local diff
  diff=$(compare -metric AE "$work/painted.png" "$work/repainted.png" "$work/difference.png" 2>&1 || true)
  repaints_checked=$((repaints_checked + 1))
  repaints_last=$done_actions
  if [ "$diff" != "0" ]; then
    local box
    box=$(compare "$work/painted.png" "$work/repainted.png" -compose src -highlight-color white \
            -lowlight-color black miff:- 2>/dev/null | convert - -trim -format "%wx%h%X%Y" info: 2>/dev/null || true)
    fail "after $done_actions actions (seed $seed) the screen differs from a full repaint in $diff pixels, within $box"
  fi
}

# Starts the game, plays `$1` random actions in batches of 50 (a batch runs on while the
# opponents play), then checks that it still runs and paints: two screenshots around a few
# clicks differ, and the screen is neither black nor of one colour.
run_random_input() {
  local actions=$1 batch _
  start_game
  done_actions=0
  repaints_checked=0
  repaints_skipped=0
  repaints_unsteady=0
  repaints_last=0
  while [ "$done_actions" -lt "$actions" ]; do
    batch=()
    for _ in $(seq 50); do
      random_action
      # shellcheck disable=SC2206 # the action's words
      batch+=($action sleep 0.005)
    done
    log_events "actions $done_actions to $((done_actions + 49)): ${batch[*]}"
    timeout 60 xdotool "${batch[@]}" >/dev/null 2>&1 || true
    done_actions=$((done_actions + 50))
    answer_dialogs
    check_alive
    if declare -F full_repaint >/dev/null && ! dialog_open; then repaint_check; fi
  done

  settle
  import -window root "$work/a.png"
  # The last clicks land on the board's lower left, where no dialog of the game lies: the
  # question and the money box open in the middle of the screen, and a click there could
  # answer No to a question that opened late and end the game.
  local last=(mousemove 60 700 click 1 sleep 0.3 mousemove 90 730 click 1 sleep 0.3
    mousemove 120 700 click 1 sleep 1)
  log_events "the last clicks: ${last[*]}"
  timeout 30 xdotool "${last[@]}" >/dev/null 2>&1 || true
  answer_dialogs
  sleep 1
  still_running || fail "the game is not running at the end: it ended with status $ended_status"
  import -window root "$work/b.png"
  local colours mean diff
  colours=$(convert "$work/b.png" -format "%k" info:)
  mean=$(convert "$work/b.png" -colorspace Gray -format "%[fx:mean]" info:)
  diff=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
  echo "$label: $done_actions actions, $starts start(s), $colours colours, mean $mean, $diff pixels changed"
  if declare -F full_repaint >/dev/null; then
    echo "$label: the screen equalled a full repaint $repaints_checked times, passed by $repaints_skipped times (a round, not still, or $repaints_unsteady times two repaints that differed)"
    [ "$repaints_checked" -gt 0 ] || fail "no moment to compare the screen with a full repaint"
  fi
  [ "$colours" -gt 16 ] || fail "the screen shows only $colours colours"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "the screen is black"
  [ "${diff%% *}" != "0" ] || fail "nothing was painted after the last clicks"
}

# The run every host's script makes, after it has set label, focus_verb, menu_pause and
# errors (what in the game's log at the end is a fault) and defined prepare (what the host
# needs in $work before the first start), start_game and after_normal_end. Reads the
# arguments (the program, the number of actions, the seed), prints the seed before the first
# action, keeps a scratch folder $work, ends the game and removes the folder at exit, and
# plays the run.
random_input_session() {
  game=${1:?usage: random_input.sh PATH/TO/PROGRAM [ACTIONS] [SEED]}
  local actions=${2:-3000} seed=${3:-12345}
  RANDOM=$seed
  echo "$label: seed $seed (repeat with: $0 $game $actions $seed)"
  work=$(mktemp -d)
  game_pid=""
  # Set before prepare, so that an X server it starts ends after the game.
  trap random_input_cleanup EXIT
  starts=0
  prepare
  run_random_input "$actions"
  if grep -qE "$errors" "$work/game.log"; then fail "an error report"; fi
}

random_input_cleanup() {
  exit_report $?
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
