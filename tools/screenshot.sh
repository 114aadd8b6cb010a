#!/usr/bin/env bash
# Runs the real game window under Xvfb, plays a few clicks and saves a screenshot of it.
#
# Usage: tools/screenshot.sh [output.png]          (default: docs/screenshot.png)
# Environment:
#   SCREEN=1280x800      size of the virtual screen
#   QT_SCALE_FACTOR=2    a HiDPI scale (the screen is then SCREEN times the factor)
#   CLICKS=0             no clicks: the game as it starts
#   TRIES=8              new games tried for an island that lies wholly on the screen
#   BUILD=build-release  the build directory (configured and built if needed)
# The clicks (xdotool) train a soldier beside the human's castle, select it and arm its move, so the
# picture shows the island, the castles, a troop, the lit tiles and the panel at work.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-docs/screenshot.png}")
screen=${SCREEN:-1280x800}
scale=${QT_SCALE_FACTOR:-1}
clicks=${CLICKS:-1}
build=${BUILD:-build-release}

tools/deps.sh screenshot
# A build directory of another configuration is built as it is, never reconfigured.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVA_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target morva morva_layout_json
# Where the panel lies at start-up and where "Train" lies in it, in logical pixels, as the layer
# describes the window (layout.json, written by the build with morva_layout).
read -r panel_x panel_y panel_w panel_h button_dx button_dy < <(/usr/bin/python3 - "$build/layout.json" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))["window"]["controls"]
px, py, pw, ph = c["Tools"]["place"]
bx, by, bw, bh = c["lButton(0)"]["place"]
print(px, py, pw, ph, bx - px + bw // 2, by - py + bh // 2)
PY
)
export panel_x panel_y panel_w panel_h

# The virtual screen in device pixels: the logical size times the scale factor.
w=${screen%x*}; h=${screen#*x}
dw=$(/usr/bin/python3 -c "print(round($w * $scale))")
dh=$(/usr/bin/python3 -c "print(round($h * $scale))")

work=$(mktemp -d)
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../tests/support/xvfb.sh
source tests/support/xvfb.sh
start_xvfb "${dw}x${dh}x24"

mkdir -m 700 "$work/runtime"
have_xdotool=0
command -v xdotool >/dev/null && have_xdotool=1

# Starts the game and waits for its window to be mapped and painted.
start_game() {
  env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" XDG_RUNTIME_DIR="$work/runtime" \
    "$build/src/ui/hosts/qt/morva" >"$work/game.log" 2>&1 &
  game_pid=$!
  if [ "$have_xdotool" -eq 1 ]; then
    timeout 20 xdotool search --sync --onlyvisible --pid "$game_pid" >/dev/null ||
      { cat "$work/game.log" >&2; echo "the game window did not appear" >&2; exit 1; }
  fi
  sleep 2
  kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log" >&2; echo "the game ended" >&2; exit 1; }
}
stop_game() { kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; game_pid=""; }
start_game

shot() { import -window root "$1"; }

# Finds things on the screen by comparing each board cell with the game's own pictures.
# Prints "x y" in device pixels for the query: castle (the marked home castle), land (a free
# land tile beside it, or "none"), clear (a place for the panel away from the castle), framed
# (yes when the whole island is on the screen), under (yes when the panel covers the castle).
find_on_screen() {
  /usr/bin/python3 - "$1" "$2" "$scale" "$root/src/resources" <<'PY'
import os
import sys
from PIL import Image
shot_path, query, scale, res = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
PX, PY, PW, PH = (int(os.environ[v]) for v in ("panel_x", "panel_y", "panel_w", "panel_h"))
shot = Image.open(shot_path).convert("RGB")
tile = 30 * scale              # 450 twips
left = 8 * scale               # rows start 120 twips from the left edge
cols = int((shot.width - left) // tile)
rows = int(shot.height // tile)
N = 6                          # compare coarse 6 x 6 means: robust against any scaling
def sig(im):
    return list(im.convert("RGB").resize((N, N), Image.BOX).getdata())
pics = {n: sig(Image.open("%s/%d.jpg" % (res, n))) for n in (101, 102, 103, 121, 122, 123, 124, 126, 127)}
def dist(a, b):
    return sum(abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2]) for p, q in zip(a, b))
def cell(c, r):
    x0, y0 = round(left + c * tile), round(r * tile)
    return sig(shot.crop((x0, y0, round(x0 + tile), round(y0 + tile))))
def centre(c, r):
    return round(left + (c + 0.5) * tile), round((r + 0.5) * tile)
best = None
for r in range(rows):
    for c in range(cols):
        d = dist(cell(c, r), pics[127])
        if best is None or d < best[0]:
            best = (d, c, r)
_, cc, cr = best
if query == "castle":
    print(*centre(cc, cr))
elif query == "land":
    # A free land tile straight beside the castle, preferring below and to the right.
    for dc, dr in ((0, 1), (1, 0), (-1, 0), (0, -1)):
        c, r = cc + dc, cr + dr
        if 0 <= c < cols and 0 <= r < rows and dist(cell(c, r), pics[102]) < 6 * N * N * 3:
            print(*centre(c, r))
            break
    else:
        print("none")
elif query == "clear":
    # Put the panel in the screen quarter farthest from the castle, a tile away from the edges.
    pw, ph = PW * scale, PH * scale
    x = tile if cc * tile > shot.width / 2 else shot.width - pw - tile
    y = tile if cr * tile > shot.height / 2 else shot.height - ph - tile
    print(round(x), round(y))
elif query == "framed":
    # The whole island on the screen: no land or coast in the outermost rows and columns.
    water = pics[101]
    # Cells under the panel (at its start place) do not count.
    def under_panel(c, r):
        x0, y0 = left + c * tile, r * tile
        return (x0 < (PX + PW) * scale and x0 + tile > PX * scale and y0 < (PY + PH) * scale
                and y0 + tile > PY * scale)
    edge = [(c, r) for r in range(rows) for c in range(cols)
            if (r in (0, rows - 1) or c in (0, cols - 1)) and not under_panel(c, r)]
    print("yes" if all(dist(cell(c, r), water) < 12 * N * N * 3 for c, r in edge) else "no")
elif query == "under":
    # Does the panel (at its start place) cover the castle or its neighbours?
    x0, y0, x1, y1 = PX * scale, PY * scale, (PX + PW) * scale, (PY + PH) * scale
    cx, cy = centre(cc, cr)
    print("yes" if x0 - 2 * tile <= cx <= x1 + 2 * tile and y0 - 2 * tile <= cy <= y1 + 2 * tile else "no")
PY
}

calc() { /usr/bin/python3 -c "print($1)"; }
# A command button of the panel by its row (0 to 3; each row is 16 logical pixels below the
# last), the panel at logical place $2,$3.
button() { calc "round(($2 + $button_dx) * $scale), round(($3 + $button_dy + 16 * $1) * $scale)"; }
click_at() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.4; }

if [ "$clicks" != 0 ] && [ "$have_xdotool" -eq 1 ]; then
  # A few new islands until one lies wholly on the screen with free land beside the castle.
  for try in $(seq "${TRIES:-8}"); do
    shot "$work/s0.png"
    framed=$(find_on_screen "$work/s0.png" framed)
    land=$(find_on_screen "$work/s0.png" land)
    [ "$framed" = yes ] && [ "$land" != none ] && break
    echo "game $try: island wholly on the screen: $framed; free land beside the castle: $land"
    [ "$try" -lt "${TRIES:-8}" ] && { stop_game; start_game; }
  done
  px=$panel_x; py=$panel_y                        # the panel's place at start, logical pixels
  if [ "$(find_on_screen "$work/s0.png" under)" = yes ]; then
    # Drag the panel by its title bar out of the castle's way.
    read -r nx ny < <(find_on_screen "$work/s0.png" clear)
    read -r gx gy < <(calc "round(($px + 100) * $scale), round(($py + 8) * $scale)")
    xdotool mousemove --sync "$gx" "$gy" mousedown 1
    sleep 0.2
    xdotool mousemove --sync $((gx + nx - $(calc "round($px * $scale)"))) \
      $((gy + ny - $(calc "round($py * $scale)"))) mouseup 1
    sleep 0.4
    px=$(calc "$nx / $scale"); py=$(calc "$ny / $scale")
  fi
  read -r lx ly < <(find_on_screen "$work/s0.png" land) || true
  if [ "${lx:-none}" != none ]; then
    read -r x y < <(button 0 "$px" "$py"); click_at "$x" "$y"   # "Train"
    read -r x y < <(button 0 "$px" "$py"); click_at "$x" "$y"   # "Soldier"
    click_at "$lx" "$ly"                                        # put it down
    click_at "$lx" "$ly"                                        # select it
    read -r x y < <(button 1 "$px" "$py"); click_at "$x" "$y"   # "Move": lights its reach
  else
    echo "no free land beside the castle; the picture shows the game as it starts" >&2
  fi
  sleep 1
fi

mkdir -p "$(dirname "$out")"
shot "$out"
kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log" >&2; echo "the game ended" >&2; exit 1; }
if [ -s "$work/game.log" ]; then echo "--- the game's output:"; cat "$work/game.log"; fi
echo "saved $out (${dw}x${dh})"
