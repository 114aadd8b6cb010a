# Shared by the shell tests that drive the real program from outside: a private X server
# (start_xvfb of xvfb.sh), screenshots and pixel reads with ImageMagick, and where the game's
# window puts things on a 1024 x 768 screen. Sourced; a check calls begin_check first.

# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
# An end that no check reported says where and why (begin_check names the check).
# shellcheck source=exit_report.sh
source "$(dirname "${BASH_SOURCE[0]}")/exit_report.sh"

# Finding the game's windows, which an X error in the search never hides.
# shellcheck source=windows.sh
source "$(dirname "${BASH_SOURCE[0]}")/windows.sh"

# Where the window puts things and its colours, as the layer describes the window at start-up.
# shellcheck source=layout.sh
source "$(dirname "${BASH_SOURCE[0]}")/layout.sh"
IFS=, read -r _px _py _pw _ph <<<"$LAYOUT_PANEL"
IFS=, read -r _dx _dy _dw _dh <<<"$LAYOUT_DESCRIPTION"
IFS=, read -r _tx _ty _tw _th <<<"$LAYOUT_BUTTON0"
IFS=, read -r _ex _ey _ew _eh <<<"$LAYOUT_BUTTON3"
IFS=, read -r _mx _my _ <<<"$LAYOUT_MESSAGES"
IFS=, read -r _cx _cy _cw _ch <<<"$LAYOUT_CLOSE"
IFS=, read -r _bx _by _bw _bh <<<"$LAYOUT_BAR"
IFS=, read -r TILE_X TILE_Y TILE_W TILE_H <<<"$LAYOUT_TILE"
# The panel at start-up as x0,y0,x1,y1; the description of the selected tile in it, the labels
# "Train" and "End Turn" (less the column the frame's grey rule takes), the message line and the
# close label's centre, as ImageMagick regions and points.
PANEL_BOX=$_px,$_py,$((_px + _pw - 1)),$((_py + _ph - 1))
DESCRIPTION=${_dw}x${_dh}+${_dx}+${_dy}
TRAIN_LABEL=$((_tw - 1))x${_th}+${_tx}+${_ty}
END_TURN_LABEL=$((_ew - 1))x${_eh}+${_ex}+${_ey}
MESSAGE_LINE=200x14+${_mx}+${_my}
CLOSE_AT="$((_cx + _cw / 2)) $((_cy + _ch / 2))"
END_TURN_AT="$((_ex + _ew / 2)) $((_ey + _eh / 2))"
PANEL_BACKGROUND_AT="$((_ex + 38)) $((_py + _ph - 9))"
BAR_AT="$((_bx + _bw / 2)) $((_by + _bh / 2))"
# The tiles: a row's length, and the full rows (the last tile, alone on a row, never shows).
ROW_LEN=$LAYOUT_ROW_LEN
ROWS=$LAYOUT_FULL_ROWS

# Ends a process of ours (by its id) and collects it.
stop_pid() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# The set-up every check of the real program starts with: a scratch directory $work with a
# private runtime directory in it, the game's pid in $game_pid (and any other program's in
# $other_pid), both ended and the directory removed however the script ends, and fail(), which
# names the check $1, shows the end of the game's log and exits 1. Call it before start_xvfb, so
# that the game ends before its X server.
begin_check() {
  check_name=$1
  exit_report_label=$1
  work=$(mktemp -d)
  game_pid=""
  other_pid=""
  trap 'exit_report $?; stop_pid "$game_pid"; stop_pid "$other_pid"; rm -rf "$work"' EXIT
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
  mkdir -m 700 "$work/runtime"
}
fail() {
  echo "$check_name: FAIL: $*" >&2
  [ -f "$work/game.log" ] && tail -n 30 "$work/game.log" >&2
  exit_reported=1
  exit 1
}

shot() { import -window root "$1"; }

# Screenshot $1 once the screen has stopped changing: two shots 0.2 s apart are the same (at
# most 5 s). A loaded machine may take a while to paint what an input changed.
settle_shot() {
  local i
  shot "$1"
  for ((i = 0; i < 25; i++)); do
    sleep 0.2
    shot "$work/settle.png"
    same_region "$1" "$work/settle.png" && return 0
    mv "$work/settle.png" "$1"
  done
}

# The colours (RRGGBB) of shot $1 at the points X,Y given after it, one word each.
pixels() {
  local f=$1 fmt="" p
  shift
  for p; do fmt+="%[hex:u.p{$p}] "; done
  convert "$f" -format "$fmt" info:
}

# The colour on the screen now at X Y.
live_pixel() { import -window root -crop "1x1+$1+$2" -depth 8 -format "%[hex:u.p{0,0}]" info:; }

# How many pixels of region $2 (WxH+X+Y) of shot $1 have colour $3 (RRGGBB, not black).
count_colour() {
  convert "$1[$2]" -fill black +opaque "#$3" -fill white -opaque "#$3" -format "%[fx:round(mean*w*h)]" info:
}

# How many pixels of region $2 of shot $1 are near white (a menu, a dialog).
count_light() {
  convert "$1[$2]" -colorspace Gray -threshold 85% -format "%[fx:round(mean*w*h)]" info:
}

# Whether region $3 (the whole screen when left out) is the same in shots $1 and $2.
same_region() {
  local ae
  ae=$(compare -metric AE "$1${3:+[$3]}" "$2${3:+[$3]}" null: 2>&1 || true)
  [ "$ae" = 0 ]
}

# The bounding box (WxH+X+Y) of what differs between shots $1 and $2, leaving out the
# rectangles x0,y0,x1,y1 given after them; empty when nothing else differs.
diff_box() {
  local a=$1 b=$2 box r
  shift 2
  local draw=()
  for r; do draw+=(-draw "rectangle ${r}"); done
  box=$(convert "$a" "$b" -compose difference -composite -threshold 0 -fill black "${draw[@]}" \
    -format "%@" info: 2>/dev/null)
  case "$box" in 0x0*|"") echo "" ;; *) echo "$box" ;; esac
}

# Centre of tile $1, and its rectangle (x0,y0,x1,y1) and region (WxH+X+Y).
tile_x() { echo $((TILE_X + TILE_W * ($1 % ROW_LEN))); }
tile_y() { echo $((TILE_Y + TILE_H * ($1 / ROW_LEN))); }
tile_centre() { echo "$(($(tile_x "$1") + TILE_W / 2)) $(($(tile_y "$1") + TILE_H / 2))"; }
tile_box() {
  local x y
  x=$(tile_x "$1") y=$(tile_y "$1")
  echo "$x,$y,$((x + TILE_W - 1)),$((y + TILE_H - 1))"
}
tile_region() { echo "${TILE_W}x${TILE_H}+$(tile_x "$1")+$(tile_y "$1")"; }

# The window covers the 1024 x 768 screen whose left edge is at x $2 in shot $1: the window's
# background in the margins left and right of the tiles from top to bottom (no desktop panel,
# no frame), and a picture at the centre of each of the 33 x 26 tiles that the tool panel
# leaves free. The pointer must be parked off the tiles' centres, or at x 1023, y 767.
check_covers() {
  local f=$1 ox=$2 n
  local right=$((TILE_X + ROW_LEN * TILE_W))
  n=$(count_colour "$f" "${TILE_X}x768+$ox+0" "$FORM_COLOUR")
  [ "$n" -eq $((TILE_X * 768)) ] || fail "the left margin is not the window's background ($n of $((TILE_X * 768)) pixels)"
  n=$(count_colour "$f" "$((1024 - right))x760+$((ox + right))+0" "$FORM_COLOUR")
  [ "$n" -eq $(((1024 - right) * 760)) ] || fail "right of the last column is not the window's background ($n of $(((1024 - right) * 760)) pixels)"
  local points=() k x y
  for ((k = 0; k < ROW_LEN * ROWS; k++)); do
    x=$((TILE_X + TILE_W * (k % ROW_LEN) + TILE_W / 2)); y=$((TILE_Y + TILE_H * (k / ROW_LEN) + TILE_H / 2))
    if ((x >= _px && x < _px + _pw && y >= _py && y < _py + _ph)); then continue; fi
    points+=("$((x + ox)),$y")
  done
  local colours bare=0 c
  colours=$(pixels "$f" "${points[@]}")
  for c in $colours; do [ "$c" != "$FORM_COLOUR" ] || bare=$((bare + 1)); done
  [ "$bare" -eq 0 ] || fail "$bare of the ${#points[@]} free tiles show no picture"
}

# The tool panel's frame and colours at 8,40 in shot $1 (the screen's left edge at x $2): white
# top, left and inner rules, dark grey bottom and right edges, the dark title bar and the
# window's colour behind the labels.
check_panel() {
  local f=$1 ox=$2 got want
  got=$(pixels "$f" $((ox + 158)),40 $((ox + 8)),150 $((ox + 150)),56 $((ox + 150)),140 \
    $((ox + 92)),120 $((ox + 200)),120 $((ox + 158)),157 $((ox + 286)),100 $((ox + 158)),48 \
    $((ox + 238)),152)
  want="FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF FFFFFF 404040 404040 000040 $FORM_COLOUR"
  [ "$(echo $got)" = "$want" ] || fail "the panel's frame and colours: $got (expected $want)"
}

# Waits up to $1 seconds until the game's window shows its panel at 8,40 (screen at x $2);
# fails at once when the game (process $3) has ended meanwhile.
wait_for_panel() {
  local ox=${2:-0} pid=${3:-} i
  for ((i = 0; i < $1 * 5; i++)); do
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "the game ended at start-up"
    if [ "$(live_pixel $((ox + ${BAR_AT% *})) "${BAR_AT#* }")" = "$BAR_COLOUR" ] &&
      [ "$(live_pixel $((ox + 238)) 152)" = "$FORM_COLOUR" ]; then
      sleep 0.5 # the first frames settle
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Finds the human's castle: shot $1 is the start (the castle marked), shot $2 the screen after
# a click on tile $3 (that tile marked, the castle no longer). Prints the castle's index, or
# nothing when it lies under the tool panel (or is the tile clicked).
find_castle() {
  local box w h x y
  box=$(diff_box "$1" "$2" "$PANEL_BOX" "$(tile_box "$3")")
  [ -n "$box" ] || return 0
  IFS='x+' read -r w h x y <<<"$box"
  # The last row is cut by the screen's bottom edge.
  local full=$((768 - y < TILE_H ? 768 - y : TILE_H))
  if [ "$w" -eq "$TILE_W" ] && [ "$h" -eq "$full" ] && [ $(((x - TILE_X) % TILE_W)) -eq 0 ] &&
    [ $(((y - TILE_Y) % TILE_H)) -eq 0 ]; then
    echo $(((y - TILE_Y) / TILE_H * ROW_LEN + (x - TILE_X) / TILE_W))
  fi
}

# Waits up to $2 seconds for process $1 (a child of ours) to end; sets exit_status.
wait_exit() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && return 1
  exit_status=0
  wait "$1" || exit_status=$?
}
