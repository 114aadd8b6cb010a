#!/usr/bin/env python3
"""Writes the desktop icons of Morva from the castle tile (src/resources/103.jpg).

    python3 tools/icons/make_icons.py

Output: packaging/icons/morva-<size>.png for the hicolor sizes 16, 22, 24, 32, 48, 64, 128
and 256. The tile is 32 x 32 pixel art, so it is scaled with nearest-neighbour sampling: a
smoothing filter would turn its hard pixel edges into a blur at the large sizes. The output is
deterministic (no time stamps or other metadata in the PNGs).
"""

import os
import sys

try:
    from PIL import Image
except ImportError:
    # PIL may only be installed for the system python (Debian: python3-pil).
    if os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCE = os.path.join(ROOT, "src", "resources", "103.jpg")
OUT_DIR = os.path.join(ROOT, "packaging", "icons")
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def main():
    tile = Image.open(SOURCE).convert("RGB")
    os.makedirs(OUT_DIR, exist_ok=True)
    for size in SIZES:
        icon = tile.resize((size, size), Image.NEAREST)
        path = os.path.join(OUT_DIR, "morva-%d.png" % size)
        icon.save(path, "PNG", optimize=True)
        print(path)


if __name__ == "__main__":
    main()
