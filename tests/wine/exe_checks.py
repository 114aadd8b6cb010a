#!/usr/bin/python3
"""Checks the real morva.exe under Wine on an X server, from outside, as a player sees it.

    tests/wine/exe_checks.py PATH/TO/morva.exe PATH/TO/morva_harness.exe [--keys SEED...]

Needs DISPLAY (a 1024 x 768 screen), WINEPREFIX and the tools xdotool and ImageMagick's import.
The program is copied into a folder whose name has letters beyond ASCII, started there, and
driven with synthetic clicks and keys; every check reads the screen: the tiles are told apart by
comparing each square with the game's own pictures. Where the board and the panel lie and the
players' colours come from the game itself: its harness program (tests/wine/Harness.h) prints
the layer's description of the window. After the checks of morva.exe, the checks of the keys
run on the harness program on islands whose human castle stands where the panel covers tiles
or lies beside them (tile 4 in the top row, tile 40 under the title bar); with --keys only
those run, on the islands given.
"""

import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageStat

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PICTURES = os.path.join(ROOT, "src", "resources")

# The players' panel colours (the human's is the window's) and the title bar's, as the game
# reports them (use_layout).
HUMAN = BAR = None
OPPONENTS = set()
# Islands (--island) whose human castle stands on tile 4 (the top row, right above the panel)
# and on tile 40 (under the panel's title bar, only its top third showing).
KEY_ISLANDS = [268, 6]
# The game's window, named by its island; a message box of the program is titled "Morva".
GAME_WINDOW = "^Morva - island [0-9]+$"

# The layout, as the game reports it (use_layout): the screen, the tiles and the panel.
W = H = TILE = LEFT = COLS = ROWS = 0
PANEL = (0, 0, 0, 0)      # x0, y0, x1, y1 of the tool panel
CONTROLS = {}             # name -> (x0, y0, x1, y1, shown)
LINES = []                # (x1, y1, x2, y2, colour) of the panel's frame and rules


def report_layout(harness, seed=None):
    """The layout the harness build reports at its first frame, and the pictures of its tiles.
    A Wine start that dies before the program runs reports nothing; it is tried again."""
    for _ in range(3):
        layout = report_layout_once(harness, seed)
        if "view" in layout:
            return layout
        time.sleep(1)
    sys.exit("exe_checks: the harness reported no layout in three starts")


def report_layout_once(harness, seed):
    env = dict(os.environ, MORVA_REPORT_LAYOUT="1")
    # Into a file, not a pipe: the first program of a Wine session starts Wine's own services,
    # which keep a pipe open long after the program has ended.
    with tempfile.TemporaryFile() as f:
        subprocess.run(["wine", harness, *island_args(seed)], env=env, stdout=f, stderr=subprocess.DEVNULL,
                       timeout=120)
        f.seek(0)
        out = f.read()
    # One line of JSON: the layer's description of the window and the players' colours.
    text = out.decode("utf-8", "replace")
    start = text.find('{"window"')
    if start < 0:
        return {}
    described = json.loads(text[start:].splitlines()[0])
    w = described["window"]
    board = w["board"]
    layout = {"view": (w["view"]["width"], w["view"]["height"]),
              "board": tuple(board["tile"]) + (board["rowLen"], board["count"]),
              "pictures": board["pictures"], "controls": {}, "lines": [],
              "players": [rgb(c) for c in described["players"]],
              "bar": rgb(w["controls"]["Bar"]["back"])}
    for name, c in w["controls"].items():
        x, y, cw, ch = c["rect"] if c["shown"] else c["place"]
        layout["controls"][name] = (x, y, x + cw, y + ch, c["shown"])
    for x1, y1, x2, y2, colour in w["lines"]:
        layout["lines"].append((x1, y1, x2, y2, rgb(colour)))
    return layout


def rgb(colour):
    return (colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF)


def island_args(island):
    return [] if island is None else ["--island", str(island)]


def use_layout(layout):
    global W, H, TILE, LEFT, COLS, ROWS, PANEL, CONTROLS, LINES, HUMAN, OPPONENTS, BAR
    HUMAN, OPPONENTS, BAR = layout["players"][0], set(layout["players"][1:]), layout["bar"]
    W, H = layout["view"]
    LEFT, top, TILE, _, COLS, _ = layout["board"]
    ROWS = -(-(H - top) // TILE)
    CONTROLS = layout["controls"]
    PANEL = CONTROLS["Tools"][:4]
    LINES = layout["lines"]


def centre_of(name):
    x0, y0, x1, y1, _ = CONTROLS[name]
    return (x0 + x1) // 2, (y0 + y1) // 2


def box_of(name, inset=0):
    x0, y0, x1, y1, _ = CONTROLS[name]
    return (x0 + inset, y0 + inset, x1 - inset, y1 - inset)


def on_panel(x, y):
    return PANEL[0] <= x < PANEL[2] and PANEL[1] <= y < PANEL[3]


def panel_spot():
    """A point of the panel that shows its own colour: off every control shown and every line."""
    for y in range(PANEL[1] + 3, PANEL[3] - 3):
        for x in range(PANEL[0] + 3, PANEL[2] - 3):
            if any(c[4] and c[0] - 2 <= x < c[2] + 2 and c[1] - 2 <= y < c[3] + 2
                   for name, c in CONTROLS.items() if name != "Tools"):
                continue
            if any(min(l[0], l[2]) - 3 <= x <= max(l[0], l[2]) + 3 and
                   min(l[1], l[3]) - 3 <= y <= max(l[1], l[3]) + 3 for l in LINES):
                continue
            return x, y
    return None


failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def xdo(*args, timeout=30):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                          timeout=timeout)


def shot():
    png = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True,
                         timeout=30, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def pixel(x, y):
    out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8",
                          "txt:-"], capture_output=True, text=True, timeout=30).stdout
    # "0,0: (r,g,b)  #RRGGBB  srgb(...)"
    for token in out.split():
        if token.startswith("#") and len(token) == 7:
            return tuple(int(token[i:i + 2], 16) for i in (1, 3, 5))
    return None


def references(tile):
    refs = {}
    for pid in range(101, 134):
        if 118 <= pid <= 120:
            continue
        pic = Image.open(os.path.join(PICTURES, f"{pid}.jpg")).convert("RGB")
        refs[pid] = pic.resize((tile, tile), Image.NEAREST)
    return refs


REFS = {}


def tile_box(i):
    col, row = i % COLS, i // COLS
    x, y = LEFT + col * TILE, row * TILE
    return (x, y, x + TILE, y + TILE)


def visible_part(i):
    """The largest part of tile `i` the panel leaves uncovered, as a box, or None."""
    x0, y0, x1, y1 = tile_box(i)
    px0, py0, px1, py1 = PANEL
    if x1 <= px0 or x0 >= px1 or y1 <= py0 or y0 >= py1:
        return (x0, y0, x1, y1)
    parts = [(x0, y0, x1, min(y1, py0)), (x0, max(y0, py1), x1, y1),
             (x0, y0, min(x1, px0), y1), (max(x0, px1), y0, x1, y1)]
    parts = [p for p in parts if p[2] - p[0] >= 6 and p[3] - p[1] >= 6]
    return max(parts, key=lambda p: (p[2] - p[0]) * (p[3] - p[1])) if parts else None


def centre(i):
    """Where a click reaches tile `i`: the middle of its uncovered part."""
    x0, y0, x1, y1 = visible_part(i) or tile_box(i)
    return (x0 + x1) // 2, (y0 + y1) // 2


def source_pixel(i, target, source):
    """The picture's pixel that device pixel i of `target` takes: the one under its centre, a
    centre on an edge taking the pixel before it (the layer's one sampler)."""
    return min(source - 1, max(0, -(-((2 * i + 1) * source) // (2 * target)) - 1))


def soldier_eyes(img, i):
    """On each screen row of tile i that shows the level-1 soldier's face row (row 7 of 32),
    the dark runs among the pixels of its face (columns 14 to 19): its two eyes."""
    x0, y0, _, _ = tile_box(i)
    counts = []
    for y in (y for y in range(TILE) if source_pixel(y, TILE, 32) == 7):
        runs, dark = 0, False
        for x in (x for x in range(TILE) if 14 <= source_pixel(x, TILE, 32) <= 19):
            d = max(img.getpixel((x0 + x, y0 + y))[:3]) < 80
            runs += d and not dark
            dark = d
        counts.append(runs)
    return counts


def read_board(img):
    """The picture number each tile shows, read from its uncovered part (None where none fits;
    tiles the panel hides and the last row, cut by the screen's edge, are left out)."""
    board = {}
    for i in range(COLS * (ROWS - 1)):
        part = visible_part(i)
        if part is None:
            continue
        x0, y0, _, _ = tile_box(i)
        crop = img.crop(part)
        rel = (part[0] - x0, part[1] - y0, part[2] - x0, part[3] - y0)
        best, score = None, 1e9
        for pid, ref in REFS.items():
            s = sum(ImageStat.Stat(ImageChops.difference(crop, ref.crop(rel))).mean)
            if s < score:
                best, score = pid, s
        board[i] = best if score < 60 else None
    return board


def neighbours(i):
    col = i % COLS
    out = [i - COLS, i + COLS]
    if col > 0:
        out.append(i - 1)
    if col < COLS - 1:
        out.append(i + 1)
    return [n for n in out if 0 <= n < COLS * (ROWS - 1)]


def white_pixels(img, box):
    crop = img.crop(box)
    return sum(1 for p in crop.getdata() if min(p) > 200)


def wait_for(cond, seconds, step=0.1):
    end = time.time() + seconds
    while time.time() < end:
        value = cond()
        if value:
            return value
        time.sleep(step)
    return cond()


def start(exe, cwd, island=None):
    proc = subprocess.Popen(["wine", exe, *island_args(island)], cwd=cwd,
                            stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(cwd, "..", "wine.log"), "ab"))
    found = wait_for(lambda: xdo("search", "--onlyvisible", "--name", GAME_WINDOW).stdout.split(),
                     40, 0.25)
    return proc, found[0] if found else None


def settled_shot():
    """A screenshot once the screen has stopped changing (two shots 0.2 s apart the same)."""
    last = shot()
    for _ in range(25):
        time.sleep(0.2)
        now = shot()
        if ImageChops.difference(last, now).getbbox() is None:
            return now
        last = now
    return last


def no_menu_on(tile):
    """A right click on `tile`; true when no menu opened. A menu is told by what Escape closes:
    with one open, Escape takes it off the screen; with none, Escape is a key on the panel and
    nothing changes. So the check reads a menu only where one is open, whatever lies under
    the pointer (the panel, its title bar, the screen's edge)."""
    x, y = centre(tile)
    xdo("mousemove", x, y, "click", "3")
    time.sleep(0.6)
    before = settled_shot()
    xdo("key", "Escape")
    time.sleep(0.4)
    after = settled_shot()
    box = ImageChops.difference(before, after).getbbox()
    if box:
        print(f"note a menu was open at {x},{y}: Escape changed {box}")
    return box is None


def close_dialogs():
    for name in ("Morva Query", "Change Money"):
        for w in xdo("search", "--onlyvisible", "--name", name).stdout.split():
            xdo("windowfocus", "--sync", w, "key", "Escape")


def game_checks(exe, appdir, attempt=1, seed=None, keys_only=False):
    """The game's checks on morva.exe (seed None, a new island each start) or on its harness
    build on the island of `seed`; `keys_only` leaves out all but the checks of held keys."""
    layout = use_seed_layout(seed)
    proc, window = start(exe, appdir, seed)
    if not check(window is not None, "the window appears"):
        proc.kill()
        return
    time.sleep(1.0)
    img = settled_shot()
    board = read_board(img)
    if not keys_only:
        looks_checks(window, img, board)
    spot = panel_spot()
    if seed is not None:
        castles = [i for i, p in enumerate(layout["pictures"]) if p == 127]
        print(f"note island {seed}: the castle stands on tile {castles}")
    else:
        castles = [i for i, p in board.items() if p == 127]
    if not castles and attempt < 3:
        # About one island in 25 puts the human's castle wholly under the panel, where the
        # board cannot be read: that game is closed and another island drawn.
        print(f"note the castle lies under the panel: a new game (attempt {attempt + 1})")
        xdo("mousemove", *centre_of("lButton(4)"), "click", "1")
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        return game_checks(exe, appdir, attempt + 1, seed, keys_only)
    check(len(castles) == 1, f"one castle is marked selected (tinted): {castles}")
    if not castles:
        proc.kill()
        return
    home = castles[0]
    if not keys_only:
        train_checks(home)

    # "End Turn": the opponents play with their panel colours, then the human's turn is back.
    # A key held on the panel when the round starts is let go while the window is disabled.
    xdo("mousemove", *centre_of("lButton(3)"), "keydown", "b", "click", "1")
    time.sleep(0.8)
    xdo("keyup", "b")
    seen = set()
    end = time.time() + 180
    back = 0
    while time.time() < end:
        c = pixel(*spot)
        if c:
            seen.add(c)
        if c == HUMAN and seen & OPPONENTS:
            back += 1
            if back >= 3:
                break
        else:
            back = 0
        time.sleep(0.1)
    opp = sorted(seen & OPPONENTS)
    check(len(opp) >= 3, f"the opponents' turns show their panel colours: {opp}")
    img = settled_shot()
    check(img.getpixel(spot) == HUMAN, "the panel has the human's colour again")
    if not keys_only:
        msg = CONTROLS["lMessages"]
        check(white_pixels(img, (msg[0] + 2, msg[1] - 1, PANEL[2] - 9, msg[3] + 1)) > 15,
              "a message ('Your Turn') is on the line")
        check(white_pixels(img, box_of("lButton(3)", 3)) > 20, "'End Turn' is back")

    # The key let go during the round came up on the panel: a right click is a plain click.
    check(no_menu_on(home), "a key let go during the opponents' round is no longer held")

    # The hidden menu: a key held on the panel and a right-button release over a tile; "Kill"
    # turns an opponent's castle into land.
    board = read_board(img)
    enemies = [i for i, p in board.items() if p == 103]
    check(len(enemies) >= 1, f"opponents' castles are on the board: {enemies}")
    if enemies:
        target = enemies[0]
        x, y = centre(target)
        before = shot()
        xdo("mousemove", *spot, "keydown", "b", "mousemove", x, y, "click", "3", "keyup", "b")
        time.sleep(0.8)
        after = shot()
        box = (x + 2, y + 2, min(W, x + 60), min(H, y + 40))
        changed = sum(ImageStat.Stat(ImageChops.difference(before.crop(box), after.crop(box))).mean)
        check(changed > 30, f"the popup menu opens at the pointer (change {changed:.0f})")
        xdo("key", "Down", "Return")
        time.sleep(0.8)
        board = read_board(settled_shot())
        check(board.get(target) in (102, 126, 111),
              f"'Kill' turned the castle into land (tile {target} shows {board.get(target)})")
        # The key was let go while the menu had the keyboard: with no key held the same right
        # click is a plain board click.
        check(no_menu_on(home), "a right click with no key held opens no menu")
        close_dialogs()

    # The close label ends the program at once with exit code 0 and leaves nothing behind.
    xdo("mousemove", *centre_of("lButton(4)"), "click", "1")
    try:
        code = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = None
    check(code == 0, f"the close label ends the program with exit code 0 (got {code})")
    check(not xdo("search", "--onlyvisible", "--name", GAME_WINDOW).stdout.split(),
          "the window is gone")
    left = sorted(os.listdir(appdir))
    check(left == [os.path.basename(exe)], f"nothing is left beside the program ({left})")


HARNESS = None


def use_seed_layout(seed):
    """Takes the layout the harness reports (for `seed`'s island) into the checks' geometry."""
    layout = report_layout(HARNESS, seed)
    use_layout(layout)
    if not REFS:
        REFS.update(references(TILE))
    return layout


def looks_checks(window, img, board):
    geo = xdo("getwindowgeometry", window).stdout
    check("Position: 0,0" in geo and f"Geometry: {W}x{H}" in geo,
          f"the window covers the {W} x {H} screen: " + " ".join(geo.split()[2:]))
    # COLS columns of tiles from x = LEFT leave the window's colour left and right of the grid;
    # the rows reach past the bottom edge, the last one cut.
    right = LEFT + COLS * TILE
    check(all(img.getpixel((x, y)) == HUMAN for x in (0, LEFT - 1, right, W - 1)
              for y in (200, 500, H - 1)),
          f"the window's colour beside the grid: {COLS} columns of tiles")
    check(all(img.getpixel((x, H - 8)) != HUMAN for x in (LEFT + 12, W // 2, right - 10)),
          f"a row of tiles under row {ROWS - 1}, cut by the screen's edge")
    unread = [i for i, p in board.items() if p is None]
    check(len(unread) == 0, f"every tile shows one of the game's pictures ({len(unread)} unread)")

    # The frame and the rules where the game lays them, each in its colour; the title bar; the
    # panel's own colour between the controls.
    bad = {}
    for x1, y1, x2, y2, colour in LINES:
        x = max(PANEL[0], min((x1 + min(x2, PANEL[2] - 1)) // 2, PANEL[2] - 1))
        y = max(PANEL[1], min((y1 + min(y2, PANEL[3] - 1)) // 2, PANEL[3] - 1))
        if img.getpixel((x, y)) != colour:
            bad[(x, y)] = img.getpixel((x, y))
    bx, by = centre_of("Bar")
    if img.getpixel((bx - 20, by)) != BAR:
        bad[(bx - 20, by)] = img.getpixel((bx - 20, by))
    spot = panel_spot()
    if img.getpixel(spot) != HUMAN:
        bad[spot] = img.getpixel(spot)
    check(not bad, f"the panel's frame at {PANEL[0]},{PANEL[1]} with its colours {bad or ''}")

    # The portrait at its own size, under the frame's lines at its top and right.
    fx, fy = CONTROLS["Face"][:2]
    shown = img.crop((fx + 1, fy + 1, fx + 84, fy + 85))
    diffs = {pid: sum(ImageStat.Stat(ImageChops.difference(shown, Image.open(
        os.path.join(PICTURES, f"{pid}.jpg")).convert("RGB").crop((1, 1, 84, 85)))).mean)
        for pid in (118, 119, 120)}
    check(min(diffs, key=diffs.get) == 120 and diffs[120] < 12,
          f"the panel shows the castle's portrait (differences {diffs})")
    check(white_pixels(img, box_of("lSelected")) > 80, "the castle is described beside it")
    check(white_pixels(img, box_of("lButton(0)", 3)) > 20 and
          white_pixels(img, box_of("lButton(3)", 3)) > 20,
          "the command labels 'Train' and 'End Turn' are shown")


def train_checks(home):
    # "Train", then "Soldier": the free land around the castle lights up; a lit tile takes
    # the soldier.
    xdo("mousemove", *centre_of("lButton(0)"), "click", "1")
    time.sleep(0.4)
    xdo("mousemove", *centre_of("lButton(0)"), "click", "1")
    time.sleep(0.6)
    board = read_board(settled_shot())
    lit = [n for n in neighbours(home) if board.get(n) == 111]
    check(len(lit) > 0, f"'Train' and 'Soldier' light the land beside the castle: {lit}")
    if lit:
        xdo("mousemove", *centre(lit[0]), "click", "1")
        time.sleep(0.6)
        board = read_board(settled_shot())
        check(board.get(lit[0]) in (104, 112, 128),
              f"a soldier stands beside the castle (tile {lit[0]} shows {board.get(lit[0])})")
        eyes = soldier_eyes(settled_shot(), lit[0])
        check(eyes and all(n == 2 for n in eyes),
              f"the soldier shows both its eyes (dark runs on its face's rows: {eyes})")
        check(not [n for n in neighbours(home) if board.get(n) == 111], "the light is gone")


def island_checks(exe, appdir):
    """`--island N` plays island N under its name: morva.exe shows the board its harness build
    reports for N. A bad number is one line on stderr and exit status 2, and no window."""
    island = KEY_ISLANDS[0]
    layout = use_seed_layout(island)
    proc, window = start(exe, appdir, island)
    if check(window is not None, f"morva.exe --island {island} opens its window"):
        name = xdo("getwindowname", window).stdout.strip()
        check(name == f"Morva - island {island}", f"the title names the island: {name!r}")
        board = read_board(settled_shot())
        differ = [i for i, p in board.items() if p != layout["pictures"][i]]
        check(len(board) > 100 and not differ,
              f"the board is island {island}'s, tile for tile ({len(board)} read, differing: "
              f"{differ[:8]})")
        xdo("mousemove", *centre_of("lButton(4)"), "click", "1")
    try:
        proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    for args in (["--island", "12x"], ["--island", "0"], ["--island=2147483648"], ["--island"]):
        with tempfile.TemporaryFile() as f:
            r = subprocess.run(["wine", exe, *args], cwd=appdir, stdout=subprocess.DEVNULL,
                               stderr=f, timeout=60)
            f.seek(0)
            err = f.read().decode("utf-8", "replace").replace("\r", "")
        # Wine may add notes of its own; the program's lines begin with its name.
        said = [line for line in err.splitlines() if line.startswith("morva: ")]
        # Where the program said nothing of its own, what Wine said is the only clue.
        check(r.returncode == 2 and len(said) == 1 and "island" in said[0],
              f"{' '.join(args)}: exit status {r.returncode}, {said}"
              + ("" if said else f" (its output: {err.strip()[-300:]!r})"))
    check(not xdo("search", "--onlyvisible", "--name", GAME_WINDOW).stdout.split(),
          "a bad island number opens no window")


def fatal_checks(exe, appdir):
    # A copy whose picture 104 is no JPEG any more: one clear message box naming it, exit code
    # 1, and nothing left beside the program.
    data = bytearray(open(exe, "rb").read())
    jpeg = open(os.path.join(PICTURES, "104.jpg"), "rb").read()
    at = data.find(jpeg)
    if not check(at >= 0, "picture 104 is found inside morva.exe"):
        return
    data[at:at + 4] = b"GIF8"
    broken = os.path.join(appdir, "morva.exe")
    open(broken, "wb").write(data)
    proc = subprocess.Popen(["wine", broken], cwd=appdir, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    box = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "^Morva$").stdout.split(), 40,
                   0.25)
    check(bool(box), "a broken picture shows a message box titled 'Morva'")
    if box:
        time.sleep(0.5)
        img = shot()
        check(img.getpixel((W // 2, H // 2)) != HUMAN, "and no game window behind it")
        xdo("windowfocus", "--sync", box[0], "key", "Return")
    try:
        _, err = proc.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        _, err = proc.communicate()
    text = err.decode("utf-8", "replace")
    check(proc.returncode == 1, f"the program ends with exit code 1 (got {proc.returncode})")
    check("104" in text and "not a JPEG" in text, "the report names the picture and the reason: "
          + text.strip().splitlines()[-1] if text.strip() else "no report")
    left = sorted(os.listdir(appdir))
    check(left == ["morva.exe"], f"nothing is left beside the program ({left})")


def main():
    global HARNESS
    exe = os.path.abspath(sys.argv[1])
    HARNESS = os.path.abspath(sys.argv[2])
    keys = [int(v) for v in sys.argv[4:]] if sys.argv[3:4] == ["--keys"] else None
    work = tempfile.mkdtemp(prefix="morva-wine-")
    try:
        appdir = os.path.join(work, "Jörg's Spiele Морва")
        os.mkdir(appdir)
        if keys is None:
            shutil.copy(exe, os.path.join(appdir, "morva.exe"))
            game_checks(os.path.join(appdir, "morva.exe"), appdir)
            island_checks(os.path.join(appdir, "morva.exe"), appdir)
            faultdir = os.path.join(work, "fault")
            os.mkdir(faultdir)
            fatal_checks(exe, faultdir)
        harness = os.path.join(appdir, "morva_harness.exe")
        for seed in KEY_ISLANDS if keys is None else keys:
            for f in os.listdir(appdir):
                os.remove(os.path.join(appdir, f))
            shutil.copy(HARNESS, harness)
            print(f"== the keys on island {seed}", flush=True)
            game_checks(harness, appdir, seed=seed, keys_only=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"exe_checks: {len(failures)} check(s) failed", flush=True)
        return 1
    print("exe_checks: all passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
