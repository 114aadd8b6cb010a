#!/usr/bin/env python3
"""Morva's pictures: the art in editable form, and the generator that writes
src/resources/101.jpg ... 133.jpg.

    python3 tools/pictures/make_pictures.py            # write all 33 JPEGs
    python3 tools/pictures/make_pictures.py --sheet /tmp/sheet.png
                                                       # also a contact sheet

Tiles are 32x32, portraits 85x85.  Pieces are drawn as ASCII grids (one
character per pixel, colours in PALETTE, '.' = see-through) on top of the
grass; every piece gets a black outline automatically, so the grids hold only
the colours.  The "lighter" and "green" pictures are derived from the normal
ones by colour transforms at the bottom of this file.  Everything is
deterministic: the grass and the water use fixed seeds.
"""

import os
import random
import sys

try:
    from PIL import Image, ImageDraw
except ImportError:
    # PIL may only be installed for the system python (python3-pil)
    if os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "src", "resources"))

TILE = 32
PORTRAIT = 85

# ---------------------------------------------------------------- colours --

PALETTE = {
    "K": (0, 0, 0),          # black (eyes, window, outline)
    "k": (18, 18, 22),       # near-black (hair, boots of the man in black)
    "s": (246, 196, 148),    # skin
    "S": (200, 132, 92),     # skin shadow
    "h": (110, 62, 24),      # brown hair
    "R": (214, 34, 30),      # red cloth
    "r": (128, 14, 14),      # dark red cloth
    "W": (244, 246, 255),    # blade / beard, bright
    "w": (150, 156, 176),    # blade, shaded side
    "Y": (250, 200, 30),     # gold (hilt, belt, band)
    "y": (70, 30, 60),       # dark pattern on the yellow robe
    "B": (96, 56, 24),       # brown leather
    "b": (150, 96, 46),      # light brown (leggings, staff)
    "D": (38, 38, 48),       # black clothes
    "d": (96, 96, 118),      # black clothes, highlight
    "G": (176, 180, 192),    # armour
    "g": (112, 116, 130),    # armour, shaded
    "L": (236, 240, 250),    # armour, highlight
    "U": (48, 96, 236),      # blue hat / shield
    "u": (24, 52, 150),      # blue, shaded
    "P": (104, 84, 230),     # purple-blue robe
    "p": (58, 40, 150),      # purple-blue robe, shaded
    "Z": (250, 214, 40),     # yellow robe (patterned, see pattern_colour)
    "c": (80, 230, 255),     # magic orb / sparks
    "M": (246, 150, 190),    # pink tower wall
    "m": (196, 96, 140),     # pink tower wall, shaded
    "N": (255, 206, 228),    # pink tower wall, lit edge
    "Q": (220, 70, 130),     # roof
    "q": (146, 30, 84),      # roof, shaded
    "V": (70, 176, 50),      # bush
    "v": (30, 110, 26),      # bush, shaded
    "X": (150, 226, 100),    # bush, lit
}

OUTLINE = (0, 0, 0)
BEVEL_LIGHT = (160, 186, 156)   # light grey-green, top and left edges
BEVEL_DARK = (0, 0, 0)          # bottom and right edges

WATER = (0, 40, 95)
WATER_RIPPLE = (10, 54, 114)

GRASS = (30, 94, 32)
GRASS_LIGHT = (48, 122, 44)
GRASS_DARK = (18, 70, 22)
GRASS_TUFT = (62, 140, 52)


def pattern_colour(ch, x, y):
    """Colour of a patterned pixel; 'Z' is the yellow robe with dark crosses."""
    if ch == "Z":
        band = (y // 6) % 2
        cx, cy = (x + 3 * band) % 6, y % 6
        if (cx, cy) in ((2, 1), (1, 2), (2, 2), (3, 2), (2, 3)):
            return PALETTE["y"]
    return PALETTE[ch]


# ------------------------------------------------------------------ art ----
# Each piece is 32 rows of 32 characters.  Row 0 / column 0 and row 31 /
# column 31 are covered by the bevel, so keep the art inside.

SOLDIER_1 = [  # red tunic, long sword held upright
    "................................",
    "................................",
    "......W.........................",
    "......Ww.......hhhh.............",
    "......Ww......hhhhhh............",
    "......Ww......hhhhhh............",
    "......Ww......hssssh............",
    "......Ww......sKssKs............",
    "......Ww......sssssS............",
    "......Ww......ssrrsS............",
    "......Ww.......ssss.............",
    "......Ww........ss..............",
    "......Ww.RRRrRRRssRRRrRRR.......",
    "......Ww.RRRrRRRRRRRRrRRR.......",
    "......Ww.RRRrRRRRRRRRrRRR.......",
    "......Ww.RRRrRRRRRRRRrRRR.......",
    "...YYYYYYYYRrRRRRRRRRrRRR.......",
    ".....ssssssRrRRRRRRRRrRRR.......",
    ".....ssssss.BBBBYYBBBBsss.......",
    "......YY....RRRRRRRRRRsss.......",
    "............RRRRRRRRRR..........",
    "............rrrrrrrrrr..........",
    ".............bbb..bbb...........",
    ".............bbb..bbb...........",
    ".............bbb..bbb...........",
    ".............bbb..bbb...........",
    "............BBBB..BBBB..........",
    "............BBBB..BBBB..........",
    "................................",
    "................................",
    "................................",
    "................................",
]

SOLDIER_2 = [  # all in black, sword held across the body
    "................................",
    "................................",
    "................................",
    "...............kkkk.........W...",
    "..............kkkkkk.......Ww...",
    "..............kkkkkk......Ww....",
    "..............kssssk.....Ww.....",
    "..............sKssKs....Ww......",
    "..............sssssS...Ww.......",
    "..............ssrrsS..Ww........",
    "...............ssss..Ww.........",
    "................ss..Ww..........",
    ".........dDDdDDDDDDWwdDDd.......",
    ".........dDDdDDDDDWwDdDDd.......",
    ".........dDDdDDDDWwDDdDDd.......",
    ".........dDDdDDDWwDDDdDDd.......",
    ".........dDYdDDWwDDDDdDDd.......",
    ".........dDDYDWwDDDDDDDDd.......",
    ".........dDDDYDDDDDDDDDDd.......",
    "..........ssssYwwwwwww..........",
    "..........sssDDYDDDDDD..........",
    ".........Y..DDDDDDDDDD..........",
    ".............dDD..dDD...........",
    ".............dDD..dDD...........",
    ".............dDD..dDD...........",
    ".............dDD..dDD...........",
    "............kkkk..kkkk..........",
    "............kkkk..kkkk..........",
    "................................",
    "................................",
    "................................",
    "................................",
]

SOLDIER_3 = [  # grey armour, plumed helmet, sword and shield
    "................................",
    "................RR..............",
    "......W.........RR..............",
    "......Ww.......LGGg.............",
    "......Ww......LGGGGg............",
    "......Ww......LGGGGg............",
    "......Ww......LGGGGg............",
    "......Ww......LKKKKg............",
    "......Ww......LGGGGg............",
    "......Ww......LGGGGg............",
    "......Ww.......GGGg.............",
    "......Ww.......gggg.............",
    "......Ww.LGGgLGGGGGGgYYYYYYY....",
    "......Ww.LGGgLGGGGGGgYUUYUUY....",
    "......Ww.LGGgLGGGGGGgYUUYUUY....",
    "......Ww.LGGgLGGGGGGgYYYYYYY....",
    "...YYYYYYYYGgLGGGGGGgYUUYUUY....",
    ".....ggggggGgLGGGGGGgYUUYUUY....",
    ".....gggggg.BBBBBBBBBYUUYUUY....",
    "......YY....gGGGGGGGgYUUYUUY....",
    "............gGGGGGGG..YUYUY.....",
    ".............GGg..GGg..YYY......",
    ".............GGg..GGg...Y.......",
    ".............LGg..LGg...........",
    ".............GGg..GGg...........",
    ".............GGg..GGg...........",
    "............gggg..gggg..........",
    "............gggg..gggg..........",
    "................................",
    "................................",
    "................................",
    "................................",
]

MAGE_1 = [  # purple-blue robe and hood, arms spread
    "................................",
    "................................",
    "................................",
    "...............PPPP.............",
    "..............PPPPPP............",
    ".............PPPPPPPP...........",
    ".............PPssssPP...........",
    ".............PPKssKPP...........",
    ".............PPssssPP...........",
    "..c..........PPsSSsPP.........c.",
    ".c.c.........PPPPPPPP........c.c",
    "..c.........PPPPPPPPPP........c.",
    "..ssPPPPPPPPPPPPPPPPPPPPPPPPss..",
    "..ssppppPPPPPPPPPPPPPPPPppppss..",
    "....ppppp...PPPPPPPPPP.ppppp....",
    ".....ppp....PPPPPPPPPP..ppp.....",
    "............YYYYYYYYYY..........",
    "............pPPPPPPPPp..........",
    "............pPPPPPPPPp..........",
    "...........pPPPPPPPPPPp.........",
    "...........pPPPPpPPPPPp.........",
    "..........pPPPPPpPPPPPPp........",
    "..........pPPPPPpPPPPPPp........",
    ".........pPPPPPPpPPPPPPPp.......",
    ".........pPPPPPPpPPPPPPPp.......",
    "........pPPPPPPPpPPPPPPPPp......",
    "........pppppppppppppppppp......",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
]

MAGE_2 = [  # red robe, blue pointed hat, white beard, staff
    "................................",
    "...................U............",
    ".................UU.............",
    "................UUu.....YYY.....",
    "...............UUUu.....YYY.....",
    "...............UUUUu.....b......",
    "..............UUUUUu.....b......",
    "..............YYYYYY.....b......",
    "...........UUUUUUUUUUUU..b......",
    "..............sKssKs.....b......",
    "..............sssssS.....b......",
    "..............WWWWWW.....b......",
    "...........RRRRWWWWRRRR..b......",
    "..........RRRRRRWWRRRRRR.b......",
    ".........RRRRRRRRRRRRRRRsss.....",
    ".........RRRRrRRRRrRRRRRsss.....",
    ".........RRYYYYYYYYYYYRR.b......",
    ".........ssRRRRRRRRRRRR..b......",
    "...........RRRrRRRRrRRR..b......",
    "...........RRRrRRRRrRRRR.b......",
    "..........RRRRrRRRRrRRRR.b......",
    "..........RRRRrRRRRrRRRR.b......",
    ".........RRRRRrRRRRrRRRR.b......",
    ".........RRRRRrRRRRrRRRR.b......",
    "........RRRRRRrRRRRrRRRR.b......",
    "........RRRRRRrRRRRrRRRR.b......",
    "........rrrrrrrrrrrrrrrr.b......",
    ".............BB..BB......b......",
    "................................",
    "................................",
    "................................",
    "................................",
]

MAGE_3 = [  # yellow robe with a dark pattern, hood, staff with an orb
    "................................",
    "................................",
    "......cc........................",
    ".....cWcc......YYYY.............",
    ".....cccc.....YYYYYY............",
    "......cc.....YYYYYYYY...........",
    ".......b.....YYssssYY...........",
    ".......b.....YYKssKYY...........",
    ".......b.....YYssssYY...........",
    ".......b.....YYsSSsYY...........",
    ".......b.....YYYYYYYY...........",
    ".......b...ZZZZZZZZZZZZ.........",
    "......sssZZZZZZZZZZZZZZZ........",
    "......sssZZZZZZZZZZZZZZZ........",
    ".......b..ZZZZZZZZZZZZZZ........",
    ".......b..ZZZZZZZZZZZZZZ........",
    ".......b..ZZyyyyyyyyyyZZ........",
    ".......b..ZZZZZZZZZZZZZZ........",
    ".......b.ZZZZZZZZZZZZZZZ........",
    ".......b.ZZZZZZZZZZZZZZZ........",
    ".......b.ZZZZZZZZZZZZZZZZ.......",
    ".......b.ZZZZZZZZZZZZZZZZ.......",
    ".......b.ZZZZZZZZZZZZZZZZ.......",
    ".......b.ZZZZZZZZZZZZZZZZ.......",
    ".......b.ZZZZZZZZZZZZZZZZZ......",
    ".......b.ZZZZZZZZZZZZZZZZZ......",
    ".......b.yyyyyyyyyyyyyyyyy......",
    ".......b........................",
    "................................",
    "................................",
    "................................",
    "................................",
]

CASTLE = [  # pink pointed tower with a bush
    "................................",
    "...............YY...............",
    "...............Qq...............",
    "...............Qq...............",
    "..............QQqq..............",
    "..............QQqq..............",
    ".............QQQqqq.............",
    ".............QQQqqq.............",
    "............QQQQqqqq............",
    "............QQQQqqqq............",
    "...........QQQQQqqqqq...........",
    "..........QQQQQQqqqqqq..........",
    ".........qqqqqqqqqqqqqq.........",
    "...........NMMMMMMMmm...........",
    "...........NMMMMMMMmm...........",
    "...........NMMMKKMMmm...........",
    "...........NMMMKKMMmm...........",
    "...........NMMMKKMMmm...........",
    "...........NMMMMMMMmm...........",
    "...........mmmmmmmmmm...........",
    "...........NMMMMMMMmm...........",
    "......VVV..NMMMMMMMmm...........",
    "....XVVVVV.NMMMkkMMmm...........",
    "...XXVVVVVVNMMkkkkMmm...........",
    "...XVVVVVVVVMMkkkkMmm...........",
    "..XVVVVvVVVVVMkkkkMmm...........",
    "..VVVvVVVvVVVMkkkkMmm...........",
    "..vVVVVVVVVvvMkkkkMmm...........",
    "...vvvvvvvvvmmmmmmmmm...........",
    "................................",
    "................................",
    "................................",
]


# ------------------------------------------------------------ grounds ------

def grass_image(w, h, seed):
    """Dark green grass with a fixed speckle and a few light tufts."""
    rng = random.Random(seed)
    im = Image.new("RGB", (w, h), GRASS)
    px = im.load()
    for y in range(h):
        for x in range(w):
            v = rng.random()
            if v < 0.13:
                px[x, y] = GRASS_LIGHT
            elif v < 0.27:
                px[x, y] = GRASS_DARK
    for _ in range(w * h // 90):
        x, y = rng.randrange(1, w - 1), rng.randrange(2, h - 1)
        px[x, y] = GRASS_TUFT
        px[x - 1, y - 1] = GRASS_LIGHT
        px[x + 1, y - 1] = GRASS_LIGHT
    return im


def water_image(w, h):
    """Plain dark blue with a few faint ripples."""
    im = Image.new("RGB", (w, h), WATER)
    d = ImageDraw.Draw(im)
    for x, y, n in ((4, 6, 4), (20, 4, 3), (12, 15, 4), (25, 19, 3),
                    (3, 24, 3), (16, 27, 4)):
        d.line([(x, y), (x + n - 1, y)], fill=WATER_RIPPLE)
    return im


def bevel(im, mask=None):
    """Light line on top/left, black on bottom/right (only where mask says
    land, if a mask function is given)."""
    px = im.load()
    w, h = im.size
    inside = mask or (lambda x, y: True)
    for i in range(w):
        if inside(i, 0):
            px[i, 0] = BEVEL_LIGHT
    for j in range(h):
        if inside(0, j):
            px[0, j] = BEVEL_LIGHT
    for i in range(w):
        if inside(i, h - 1):
            px[i, h - 1] = BEVEL_DARK
    for j in range(h):
        if inside(w - 1, j):
            px[w - 1, j] = BEVEL_DARK
    return im


GRASS_SEED = 1021


def land_tile():
    return grass_image(TILE, TILE, GRASS_SEED)


def water_tile():
    return water_image(TILE, TILE)


# ------------------------------------------------------------- pieces ------

def check_grid(name, grid):
    assert len(grid) == TILE, f"{name}: {len(grid)} rows"
    for i, row in enumerate(grid):
        assert len(row) == TILE, f"{name} row {i}: {len(row)} columns"
        for ch in row:
            assert ch == "." or ch in PALETTE, f"{name} row {i}: {ch!r}"


def shadow(im, cx, cy, rx, ry):
    """Darken the grass in an ellipse under a piece's feet."""
    px = im.load()
    for y in range(cy - ry, cy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                r, g, b = px[x, y]
                px[x, y] = (r * 55 // 100, g * 55 // 100, b * 55 // 100)


def piece_tile(name, grid, shadow_at=None):
    check_grid(name, grid)
    im = land_tile()
    if shadow_at:
        shadow(im, *shadow_at)
    px = im.load()
    solid = [[ch != "." for ch in row] for row in grid]
    # outline: every empty pixel next to (4-neighbour) a solid one
    for y in range(TILE):
        for x in range(TILE):
            if solid[y][x]:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < TILE and 0 <= ny < TILE and solid[ny][nx]:
                    px[x, y] = OUTLINE
                    break
    for y, row in enumerate(grid):
        for x, ch in enumerate(row):
            if ch != ".":
                px[x, y] = pattern_colour(ch, x, y)
    return bevel(im)


FEET = (16, 28, 8, 2)   # where the shadow goes under a standing figure


def castle_tile():
    return piece_tile("castle", CASTLE, (12, 29, 10, 2))


# -------------------------------------------------------------- coasts -----
# Which pixels are land, for each coast tile.

COASTS = {
    121: lambda x, y: x > y,               # land upper right
    122: lambda x, y: x + y < TILE - 1,    # land upper left
    123: lambda x, y: x + y > TILE - 1,    # land lower right
    124: lambda x, y: x < y,               # land lower left
}
# Which side of the diagonal the shore faces: land facing up gets a light
# edge, land facing down a dark one (as with the bevel).
SHORE_LIGHT = {121: False, 122: False, 123: True, 124: True}

SHORE_DARK_COLOUR = (10, 40, 16)


def coast_tile(number):
    land = COASTS[number]
    im = water_tile()
    grass = land_tile().load()
    px = im.load()
    for y in range(TILE):
        for x in range(TILE):
            if land(x, y):
                px[x, y] = grass[x, y]
    # shore line: land pixels that touch water
    shore = BEVEL_LIGHT if SHORE_LIGHT[number] else SHORE_DARK_COLOUR
    for y in range(TILE):
        for x in range(TILE):
            if not land(x, y):
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < TILE and 0 <= ny < TILE and not land(nx, ny):
                    px[x, y] = shore
                    break
    return bevel(im, land)


# ----------------------------------------------------------- portraits -----

def ellipse(d, box, fill):
    d.ellipse(box, fill=fill)


def mage_portrait():
    """A face in a red hood on black."""
    im = Image.new("RGB", (PORTRAIT, PORTRAIT), (0, 0, 0))
    d = ImageDraw.Draw(im)
    red, red_lit, red_dark = (200, 30, 30), (236, 70, 56), (120, 12, 16)
    inside = (46, 6, 10)
    # shoulders / cloak
    d.polygon([(4, 84), (14, 62), (70, 62), (80, 84)], fill=red_dark)
    d.polygon([(8, 84), (18, 64), (42, 64), (42, 84)], fill=red)
    # hood: peaked top and rounded sides
    d.polygon([(42, 2), (16, 32), (68, 32)], fill=red)
    ellipse(d, (12, 16, 72, 80), red)
    d.polygon([(42, 2), (68, 32), (72, 48), (72, 80), (44, 80)],
              fill=red_dark)
    ellipse(d, (40, 16, 72, 80), red_dark)
    d.polygon([(42, 2), (40, 4), (18, 32), (14, 46), (22, 30)],
              fill=red_lit)
    # opening and face
    ellipse(d, (22, 22, 62, 76), inside)
    ellipse(d, (27, 28, 57, 72), PALETTE["s"])
    d.pieslice((27, 28, 57, 72), 300, 60, fill=PALETTE["S"])
    d.rectangle((27, 28, 57, 36), fill=inside)        # shadow of the hood
    d.polygon([(27, 37), (57, 37), (57, 40), (27, 40)], fill=PALETTE["S"])
    # eyes
    for ex in (33, 46):
        d.rectangle((ex, 44, ex + 5, 47), fill=(255, 255, 255))
        d.rectangle((ex + 2, 44, ex + 4, 47), fill=(40, 110, 220))
        d.rectangle((ex + 3, 45, ex + 3, 46), fill=(0, 0, 0))
        d.rectangle((ex - 1, 41, ex + 6, 42), fill=(90, 50, 30))
    # nose, mouth, chin shadow
    d.rectangle((41, 48, 42, 56), fill=PALETTE["S"])
    d.rectangle((40, 56, 44, 57), fill=PALETTE["S"])
    d.rectangle((37, 62, 47, 63), fill=(150, 50, 50))
    d.rectangle((39, 64, 45, 64), fill=PALETTE["S"])
    # hood hem in gold
    d.line([(22, 76), (42, 82), (62, 76)], fill=PALETTE["Y"], width=2)
    return im


def soldier_portrait():
    """A young man's face on black."""
    im = Image.new("RGB", (PORTRAIT, PORTRAIT), (0, 0, 0))
    d = ImageDraw.Draw(im)
    skin, shade = PALETTE["s"], PALETTE["S"]
    hair, hair_lit = (104, 58, 22), (150, 92, 40)
    # shoulders in the red tunic
    d.polygon([(4, 84), (12, 70), (30, 64), (54, 64), (72, 70), (80, 84)],
              fill=PALETTE["R"])
    d.polygon([(54, 64), (72, 70), (80, 84), (58, 84)], fill=PALETTE["r"])
    d.polygon([(30, 64), (42, 78), (54, 64)], fill=shade)      # neckline
    d.rectangle((34, 56, 50, 66), fill=skin)                    # neck
    d.rectangle((44, 56, 50, 66), fill=shade)
    # ears
    ellipse(d, (19, 36, 27, 50), shade)
    ellipse(d, (57, 36, 65, 50), shade)
    # face
    ellipse(d, (23, 14, 61, 66), skin)
    d.pieslice((23, 14, 61, 66), 290, 70, fill=shade)
    ellipse(d, (25, 14, 57, 64), skin)
    # hair: a short crop with a fringe
    d.chord((21, 6, 63, 44), 180, 360, fill=hair)
    d.rectangle((21, 24, 27, 38), fill=hair)
    d.rectangle((57, 24, 63, 38), fill=hair)
    d.polygon([(26, 24), (58, 24), (52, 30), (44, 26), (36, 30), (30, 27)],
              fill=hair)
    d.line([(30, 12), (44, 9), (54, 13)], fill=hair_lit, width=2)
    # brows and eyes
    for ex in (31, 46):
        d.rectangle((ex - 1, 33, ex + 7, 35), fill=hair)
        d.rectangle((ex, 38, ex + 6, 41), fill=(255, 255, 255))
        d.rectangle((ex + 2, 38, ex + 5, 41), fill=(70, 120, 60))
        d.rectangle((ex + 3, 39, ex + 4, 40), fill=(0, 0, 0))
    # nose and mouth
    d.rectangle((41, 42, 43, 50), fill=shade)
    d.rectangle((39, 50, 45, 51), fill=shade)
    d.rectangle((36, 56, 48, 57), fill=(170, 70, 60))
    d.rectangle((38, 58, 46, 58), fill=shade)
    return im


def castle_portrait():
    """The pink tower close up, on grass."""
    im = grass_image(PORTRAIT, PORTRAIT, 1202)
    d = ImageDraw.Draw(im)
    M, m, N = PALETTE["M"], PALETTE["m"], PALETTE["N"]
    Q, q = PALETTE["Q"], PALETTE["q"]
    K = (0, 0, 0)
    # shadow on the grass
    px = im.load()
    for y in range(76, 85):
        for x in range(14, 84):
            if ((x - 52) / 30) ** 2 + ((y - 82) / 5) ** 2 <= 1:
                r, g, b = px[x, y]
                px[x, y] = (r // 2, g // 2, b // 2)
    # tower wall
    d.rectangle((27, 40, 57, 82), fill=K)
    d.rectangle((28, 40, 56, 81), fill=M)
    d.rectangle((28, 40, 31, 81), fill=N)
    d.rectangle((50, 40, 56, 81), fill=m)
    for y in (50, 61, 72):                          # courses of stone
        d.line([(28, y), (56, y)], fill=m)
    for y, xs in ((45, (36, 46)), (55, (41, 51)), (66, (34, 46)),
                  (77, (40, 52))):
        for x in xs:
            d.line([(x, y - 4), (x, y + 4)], fill=m)
    # window and door
    d.rectangle((37, 48, 47, 60), fill=K)
    d.pieslice((37, 43, 47, 53), 180, 360, fill=K)
    d.rectangle((39, 49, 45, 59), fill=(30, 20, 60))
    d.rectangle((42, 46, 42, 59), fill=K)
    d.rectangle((35, 68, 49, 81), fill=K)
    d.pieslice((35, 62, 49, 76), 180, 360, fill=K)
    d.rectangle((36, 69, 48, 81), fill=(80, 38, 16))
    d.pieslice((36, 63, 48, 75), 180, 360, fill=(80, 38, 16))
    d.line([(42, 65), (42, 81)], fill=(40, 18, 6))
    d.rectangle((45, 74, 46, 75), fill=PALETTE["Y"])
    # roof: a tall point with an eave
    d.polygon([(42, 1), (19, 42), (65, 42)], fill=K)
    d.polygon([(42, 4), (22, 41), (42, 41)], fill=Q)
    d.polygon([(42, 4), (42, 41), (62, 41)], fill=q)
    d.line([(41, 8), (26, 36)], fill=(240, 120, 170))
    d.rectangle((20, 40, 64, 44), fill=K)
    d.rectangle((21, 41, 63, 43), fill=q)
    d.rectangle((41, 0, 43, 2), fill=PALETTE["Y"])
    # bush at the foot of the tower, bottom left
    for box, col in (((2, 60, 28, 85), K),
                     ((3, 61, 27, 84), PALETTE["v"]),
                     ((4, 62, 25, 82), PALETTE["V"]),
                     ((16, 68, 34, 86), K),
                     ((17, 69, 33, 85), PALETTE["v"]),
                     ((18, 70, 32, 84), PALETTE["V"]),
                     ((8, 64, 15, 71), PALETTE["X"]),
                     ((21, 72, 26, 77), PALETTE["X"])):
        ellipse(d, box, col)
    return im


# ----------------------------------------------------- derived variants ----

def _lut(fr, fg, fb):
    table = []
    for f in (fr, fg, fb):
        table += [max(0, min(255, int(round(f(v))))) for v in range(256)]
    return table


# brighter, with a warm yellow shift
LIGHTER = _lut(lambda v: v * 1.15 + 42,
               lambda v: v * 1.12 + 36,
               lambda v: v * 0.90 + 2)
# a green cast ("selected"); darks stay fairly dark so pieces keep contrast
GREENER = _lut(lambda v: v * 0.65 + 4,
               lambda v: v * 0.80 + 64,
               lambda v: v * 0.85 + 30)


def lighter(im):
    return im.point(LIGHTER)


def greener(im):
    return im.point(GREENER)


# ---------------------------------------------------------------- build ----

def build():
    """All pictures, by number."""
    pics = {}
    pics[101] = water_tile()
    pics[102] = bevel(land_tile())
    pics[103] = castle_tile()
    pics[104] = piece_tile("soldier 1", SOLDIER_1, FEET)
    pics[105] = piece_tile("soldier 2", SOLDIER_2, FEET)
    pics[106] = piece_tile("soldier 3", SOLDIER_3, FEET)
    pics[107] = piece_tile("mage 1", MAGE_1, (17, 27, 9, 2))
    pics[108] = piece_tile("mage 2", MAGE_2, (17, 28, 9, 2))
    pics[109] = piece_tile("mage 3", MAGE_3, (17, 28, 9, 2))
    pics[110] = lighter(pics[103])
    pics[111] = lighter(pics[102])
    for i in range(6):                      # 112-117 from 104-109
        pics[112 + i] = lighter(pics[104 + i])
    pics[118] = mage_portrait()
    pics[119] = soldier_portrait()
    pics[120] = castle_portrait()
    for n in COASTS:
        pics[n] = coast_tile(n)
    pics[125] = greener(pics[101])
    pics[126] = greener(pics[102])
    pics[127] = greener(pics[103])
    for i in range(6):                      # 128-133 from 104-109
        pics[128 + i] = greener(pics[104 + i])
    return pics


def save_all(pics, out_dir=OUT_DIR):
    os.makedirs(out_dir, exist_ok=True)
    for n in sorted(pics):
        pics[n].save(os.path.join(out_dir, f"{n}.jpg"), "JPEG", quality=95,
                     subsampling=0, progressive=False, optimize=False)


def contact_sheet(path, out_dir=OUT_DIR):
    """Every JPEG at 4x, the tiles at 30x30, and a small mock board."""
    jpgs = {n: Image.open(os.path.join(out_dir, f"{n}.jpg")).convert("RGB")
            for n in range(101, 134)}
    tiles = [n for n in jpgs if jpgs[n].size == (TILE, TILE)]
    portraits = [n for n in jpgs if n not in tiles]
    z = 4
    cols = 10
    cell = TILE * z + 8
    rows = (len(tiles) + cols - 1) // cols
    board = [[101, 121, 102, 102, 122],
             [121, 102, 104, 107, 102],
             [102, 103, 131, 108, 123],
             [124, 105, 112, 109, 101],
             [101, 124, 106, 123, 101]]
    width = max(cols * cell, 3 * (PORTRAIT * 2 + 8) + 5 * 30 + 5 * 60 + 60)
    height = rows * cell + 32 * 2 + 16 + max(PORTRAIT * 2, 5 * 60) + 8
    sheet = Image.new("RGB", (width, height), (96, 96, 96))
    for i, n in enumerate(tiles):
        x, y = (i % cols) * cell, (i // cols) * cell
        sheet.paste(jpgs[n].resize((TILE * z, TILE * z), Image.NEAREST),
                    (x + 4, y + 4))
    y0 = rows * cell + 4
    # real size: 30x30, smooth scaling as on screen, two rows
    half = (len(tiles) + 1) // 2
    for i, n in enumerate(tiles):
        x = (i % half) * 32
        y = y0 + (i // half) * 32
        sheet.paste(jpgs[n].resize((30, 30), Image.BILINEAR), (x + 4, y))
    y1 = y0 + 2 * 32 + 12
    for i, n in enumerate(portraits):
        sheet.paste(jpgs[n].resize((PORTRAIT * 2, PORTRAIT * 2),
                                   Image.NEAREST),
                    (4 + i * (PORTRAIT * 2 + 8), y1))
    bx = 4 + 3 * (PORTRAIT * 2 + 8) + 16
    for r, line in enumerate(board):       # mock board at 30 px, then 2x
        for c, n in enumerate(line):
            t = jpgs[n].resize((30, 30), Image.BILINEAR)
            sheet.paste(t, (bx + c * 30, y1 + r * 30))
            sheet.paste(t.resize((60, 60), Image.NEAREST),
                        (bx + 170 + c * 60, y1 + r * 60))
    sheet.save(path)


def main(argv):
    pics = build()
    save_all(pics)
    print(f"wrote {len(pics)} pictures to {OUT_DIR}")
    if "--sheet" in argv:
        path = argv[argv.index("--sheet") + 1]
        contact_sheet(path)
        print(f"contact sheet: {path}")


if __name__ == "__main__":
    main(sys.argv[1:])
