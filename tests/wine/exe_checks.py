#!/usr/bin/python3
"""Checks the real morva.exe under Wine on an X server, from outside, as a player sees it.

    tests/wine/exe_checks.py PATH/TO/morva.exe

Needs DISPLAY (a 1024 x 768 screen), WINEPREFIX and the tools xdotool and ImageMagick's import.
The program is copied into a folder whose name has letters beyond ASCII, started there, and
driven with synthetic clicks and keys; every check reads the screen: the tiles are told apart by
comparing each 30 x 30 square with the game's own pictures.
"""

import io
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

W, H = 1024, 768
TILE = 30
LEFT = 8                 # 120 twips
COLS, ROWS = 33, 26
HUMAN = (0x00, 0x06, 0x51)
OPPONENTS = {(0x30, 0x01, 0x27), (0x03, 0x25, 0x03), (0x2D, 0x00, 0x01), (0x16, 0x16, 0x16),
             (0x29, 0x16, 0x07)}
# The panel as laid out at start-up (pixels): frame at 8,40; labels; a spot of bare panel.
BUTTON = [(245, 72), (245, 88), (245, 104), (245, 120)]
CLOSE = (276, 48)
PANEL_SPOT = (97, 100)
PANEL_BOX = (0, 30, 300, 170)   # tiles under it are not read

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


def references():
    refs = {}
    for pid in range(101, 134):
        if 118 <= pid <= 120:
            continue
        pic = Image.open(os.path.join(PICTURES, f"{pid}.jpg")).convert("RGB")
        refs[pid] = pic.resize((TILE, TILE), Image.NEAREST)
    return refs


REFS = references()


def tile_box(i):
    col, row = i % COLS, i // COLS
    x, y = LEFT + col * TILE, row * TILE
    return (x, y, x + TILE, y + TILE)


def centre(i):
    x0, y0, _, _ = tile_box(i)
    return x0 + TILE // 2, y0 + TILE // 2


def under_panel(i):
    x0, y0, x1, y1 = tile_box(i)
    return x0 < PANEL_BOX[2] and y0 < PANEL_BOX[3] and x1 > PANEL_BOX[0] and y1 > PANEL_BOX[1]


def read_board(img):
    """The picture number each fully visible tile shows (None where none fits)."""
    board = {}
    for i in range(COLS * (ROWS - 1)):   # the last row is cut by the screen's edge
        if under_panel(i):
            continue
        crop = img.crop(tile_box(i))
        best, score = None, 1e9
        for pid, ref in REFS.items():
            s = sum(ImageStat.Stat(ImageChops.difference(crop, ref)).mean)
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


def start(exe, cwd):
    proc = subprocess.Popen(["wine", exe], cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(cwd, "..", "wine.log"), "ab"))
    found = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "^Morva$").stdout.split(),
                     40, 0.25)
    return proc, found[0] if found else None


def no_menu_on(tile):
    """A right click on `tile`; true when no menu opened beside the pointer."""
    x, y = centre(tile)
    xdo("mousemove", x, y, "click", "3")
    time.sleep(0.6)
    box = (x + 2, y + 2, min(W, x + 60), min(H, y + 40))
    # Only the board may change there (the selection mark), never a grey menu.
    grey = sum(1 for p in shot().crop(box).getdata() if min(p) > 180 and max(p) - min(p) < 12)
    if grey >= 50:
        xdo("key", "Escape")
        time.sleep(0.3)
    return grey < 50


def close_dialogs():
    for name in ("Morva Query", "Change Money"):
        for w in xdo("search", "--onlyvisible", "--name", name).stdout.split():
            xdo("windowfocus", "--sync", w, "key", "Escape")


def game_checks(exe, appdir, attempt=1):
    proc, window = start(exe, appdir)
    if not check(window is not None, "the window appears"):
        proc.kill()
        return
    time.sleep(1.0)
    geo = xdo("getwindowgeometry", window).stdout
    check("Position: 0,0" in geo and "Geometry: 1024x768" in geo,
          "the window covers the 1024 x 768 screen: " + " ".join(geo.split()[2:]))

    img = shot()
    # 33 columns of 30 pixels from x = 8 leave the window's colour left and right of the grid;
    # 26 rows reach past the bottom edge, the last one cut.
    check(all(img.getpixel((x, y)) == HUMAN for x in (0, 7, 999, 1023) for y in (200, 500, 767)),
          "the window's colour beside the grid: 33 columns of tiles")
    check(all(img.getpixel((x, 760)) != HUMAN for x in (20, 500, 990)),
          "a 26th row of tiles under the 25th, cut by the screen's edge")
    board = read_board(img)
    unread = [i for i, p in board.items() if p is None]
    check(len(unread) == 0, f"every tile shows one of the game's pictures ({len(unread)} unread)")

    frame = {(8, 40): (255, 255, 255), (150, 40): (255, 255, 255),
             (8, 100): (255, 255, 255), (150, 157): (0x40, 0x40, 0x40),
             (286, 100): (0x40, 0x40, 0x40), (150, 56): (255, 255, 255),
             (150, 140): (255, 255, 255), (92, 100): (255, 255, 255), (200, 100): (255, 255, 255),
             (150, 45): (0, 0, 0x40), PANEL_SPOT: HUMAN}
    bad = {xy: img.getpixel(xy) for xy, want in frame.items() if img.getpixel(xy) != want}
    check(not bad, f"the panel's frame at 8,40 with its colours {bad or ''}")

    castles = [i for i, p in board.items() if p == 127]
    if not castles and attempt < 3:
        # About one island in 25 puts the human's castle under the panel, where the board is
        # not read: that game is closed and another island drawn.
        print(f"note the castle lies under the panel: a new game (attempt {attempt + 1})")
        xdo("mousemove", *CLOSE, "click", "1")
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        return game_checks(exe, appdir, attempt + 1)
    check(len(castles) == 1, f"one castle is marked selected (tinted): {castles}")
    # The portrait at its own size from 8,56, under the frame's lines at its top and right.
    shown = img.crop((9, 57, 92, 141))
    diffs = {pid: sum(ImageStat.Stat(ImageChops.difference(shown, Image.open(
        os.path.join(PICTURES, f"{pid}.jpg")).convert("RGB").crop((1, 1, 84, 85)))).mean)
        for pid in (118, 119, 120)}
    check(min(diffs, key=diffs.get) == 120 and diffs[120] < 12,
          f"the panel shows the castle's portrait (differences {diffs})")
    check(white_pixels(img, (99, 56, 199, 135)) > 80, "the castle is described beside it")
    check(white_pixels(img, (205, 64, 285, 80)) > 20 and white_pixels(img, (205, 112, 285, 128)) > 20,
          "the command labels 'Train' and 'End Turn' are shown")
    if not castles:
        proc.kill()
        return
    home = castles[0]

    # "Train", then "Soldier": the free land around the castle lights up; a lit tile takes
    # the soldier.
    xdo("mousemove", *BUTTON[0], "click", "1")
    time.sleep(0.4)
    xdo("mousemove", *BUTTON[0], "click", "1")
    time.sleep(0.6)
    board = read_board(shot())
    lit = [n for n in neighbours(home) if board.get(n) == 111]
    check(len(lit) > 0, f"'Train' and 'Soldier' light the land beside the castle: {lit}")
    if lit:
        xdo("mousemove", *centre(lit[0]), "click", "1")
        time.sleep(0.6)
        img = shot()
        board = read_board(img)
        check(board.get(lit[0]) in (104, 112, 128),
              f"a soldier stands beside the castle (tile {lit[0]} shows {board.get(lit[0])})")
        check(not [n for n in neighbours(home) if board.get(n) == 111], "the light is gone")

    # "End Turn": the opponents play with their panel colours, then the human's turn is back.
    # A key held on the panel when the round starts is let go while the window is disabled.
    xdo("mousemove", *BUTTON[3], "keydown", "b", "click", "1")
    time.sleep(0.8)
    xdo("keyup", "b")
    seen = set()
    end = time.time() + 120
    back = 0
    while time.time() < end:
        c = pixel(*PANEL_SPOT)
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
    time.sleep(0.5)
    img = shot()
    check(img.getpixel(PANEL_SPOT) == HUMAN, "the panel has the human's colour again")
    check(white_pixels(img, (10, 143, 280, 157)) > 15, "a message ('Your Turn') is on the line")
    check(white_pixels(img, (205, 112, 285, 128)) > 20, "'End Turn' is back")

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
        xdo("mousemove", 150, 120, "keydown", "b", "mousemove", x, y, "click", "3", "keyup", "b")
        time.sleep(0.8)
        after = shot()
        box = (x + 2, y + 2, min(W, x + 60), min(H, y + 40))
        changed = sum(ImageStat.Stat(ImageChops.difference(before.crop(box), after.crop(box))).mean)
        check(changed > 30, f"the popup menu opens at the pointer (change {changed:.0f})")
        xdo("key", "Down", "Return")
        time.sleep(0.8)
        board = read_board(shot())
        check(board.get(target) in (102, 126, 111),
              f"'Kill' turned the castle into land (tile {target} shows {board.get(target)})")
        # The key was let go while the menu had the keyboard: with no key held the same right
        # click is a plain board click.
        check(no_menu_on(home), "a right click with no key held opens no menu")
        close_dialogs()

    # The close label ends the program at once with exit code 0 and leaves nothing behind.
    xdo("mousemove", *CLOSE, "click", "1")
    try:
        code = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = None
    check(code == 0, f"the close label ends the program with exit code 0 (got {code})")
    check(not xdo("search", "--onlyvisible", "--name", "^Morva$").stdout.split(),
          "the window is gone")
    left = sorted(os.listdir(appdir))
    check(left == ["morva.exe"], f"nothing is left beside the program ({left})")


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
    exe = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="morva-wine-")
    try:
        appdir = os.path.join(work, "Jörg's Spiele Морва")
        os.mkdir(appdir)
        shutil.copy(exe, os.path.join(appdir, "morva.exe"))
        game_checks(os.path.join(appdir, "morva.exe"), appdir)
        faultdir = os.path.join(work, "fault")
        os.mkdir(faultdir)
        fatal_checks(exe, faultdir)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"exe_checks: {len(failures)} check(s) failed", flush=True)
        return 1
    print("exe_checks: all passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
