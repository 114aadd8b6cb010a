# shellcheck shell=bash
# Where the game's window puts things and its colours, as the layer describes the window at
# start-up: layout.json, which the build writes with morva_layout (MORVA_LAYOUT names it; ctest
# sets it), read with Python's own JSON reader. Sourced by the scripts that drive the real
# program from outside, so that none of them writes a rectangle or a colour of the game by hand.
#
# Sets, rectangles as "x,y,width,height" of where each control lies at start-up:
#   LAYOUT_PANEL, LAYOUT_BAR (the panel's title bar), LAYOUT_FACE (the portrait),
#   LAYOUT_DESCRIPTION, LAYOUT_BUTTONS (the labels' column, "Train" to "End Turn"),
#   LAYOUT_BUTTON0, LAYOUT_BUTTON3, LAYOUT_MESSAGES, LAYOUT_CLOSE;
#   LAYOUT_TILE (the first tile) and LAYOUT_ROW_LEN, LAYOUT_FULL_ROWS (the tiles' grid);
#   LAYOUT_BAR_INSET ("dx,dy": where the bar's own colour starts inside it, past the frame's
#   rules drawn over its edges) and LAYOUT_BAR_RUN ("x0,x1": the stretch of its own colour along
#   its top row, x1 excluded, which a rule across it ends);
#   colours as RRGGBB: FORM_COLOUR (the window's, which is the human's panel colour),
#   BAR_COLOUR, HUMAN_COLOUR, OPPONENT_COLOURS (space-separated).

layout_file=${MORVA_LAYOUT:-$(dirname "${BASH_SOURCE[0]}")/../../build-test/layout.json}
if [ ! -f "$layout_file" ]; then
  echo "layout.sh: no layout in $layout_file (the build writes it; MORVA_LAYOUT names it)" >&2
  exit 1
fi
layout_vars=$(/usr/bin/python3 - "$layout_file" <<'EOF_PY'
import json, sys
d = json.load(open(sys.argv[1]))
w = d["window"]
c = w["controls"]
def rect(r):
    return ",".join(str(n) for n in r)
for var, name in (("PANEL", "Tools"), ("BAR", "Bar"), ("FACE", "Face"),
                  ("DESCRIPTION", "lSelected"), ("BUTTON0", "lButton(0)"),
                  ("BUTTON3", "lButton(3)"), ("MESSAGES", "lMessages"), ("CLOSE", "lButton(4)")):
    print("LAYOUT_%s=%s" % (var, rect(c[name]["place"])))
# The column of labels, "Train" at its top to "End Turn" at its foot.
first, last = c["lButton(0)"]["place"], c["lButton(3)"]["place"]
print("LAYOUT_BUTTONS=%s" % rect((first[0], first[1], first[2], last[1] + last[3] - first[1])))
# The frame's rules drawn over the bar: one along its left or top edge covers its first column
# or row, and one across it further right ends the stretch of the bar's own colour.
bx, by, bw, bh = c["Bar"]["place"]
across = sorted(x1 for x1, y1, x2, y2, _ in w["lines"]
                if x1 == x2 and bx <= x1 < bx + bw and min(y1, y2) <= by and max(y1, y2) >= by + bh - 1)
along_top = any(y1 == y2 == by and min(x1, x2) <= bx and max(x1, x2) >= bx + bw - 1
                for x1, y1, x2, y2, _ in w["lines"])
inset_x = 1 if across and across[0] == bx else 0
end = min([x for x in across if x > bx], default=bx + bw)
print("LAYOUT_BAR_INSET=%d,%d" % (inset_x, int(along_top)))
print("LAYOUT_BAR_RUN=%d,%d" % (bx + inset_x, end))
board = w["board"]
print("LAYOUT_TILE=%s" % rect(board["tile"]))
print("LAYOUT_ROW_LEN=%d" % board["rowLen"])
# Rows counts the last row too, which may hold a single tile that is never meant to show.
print("LAYOUT_FULL_ROWS=%d" % (board["count"] // board["rowLen"]))
print("FORM_COLOUR=%06X" % w["form"]["back"])
print("BAR_COLOUR=%06X" % c["Bar"]["back"])
print("HUMAN_COLOUR=%06X" % d["players"][0])
print("OPPONENT_COLOURS='%s'" % " ".join("%06X" % p for p in d["players"][1:]))
EOF_PY
) || { echo "layout.sh: $layout_file could not be read" >&2; exit 1; }
eval "$layout_vars"
unset layout_vars
