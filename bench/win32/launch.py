#!/usr/bin/python3
"""Launch figures of morva.exe under Wine against the bare Win32 window, side by side.

    bench/win32/launch.py startup|memory|idle GAME.exe [BARE.exe]

startup: wall time from the start of `wine` to the first painted frame, game / bare, 11
alternated pairs, medians. The programs end there: the game's harness build with
MORVA_QUIT_AFTER_FIRST_PAINT (tests/wine/Harness.h), the bare window with
MORVA_BENCH_QUIT_AFTER_FIRST_PAINT.
memory:  the peak resident memory of each (ru_maxrss from wait4) over the same kind of run.
idle:    the game's processor time (utime + stime from /proc) over 10 s untouched, after 3 s.
Prints bench.sh's rows. Needs DISPLAY and WINEPREFIX; the wine server is kept running
(wineserver -p) by the caller, so that no run pays for starting it.
"""

import os
import subprocess
import sys
import time


def run_once(exe, env):
    t0 = time.perf_counter()
    proc = subprocess.Popen(["wine", exe], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - t0
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit(f"{exe} ended with {proc.returncode}")
    return wall, usage.ru_maxrss


def median(v):
    return sorted(v)[len(v) // 2]


def pairs(game, bare, n):
    env = dict(os.environ, MORVA_BENCH_QUIT_AFTER_FIRST_PAINT="1", MORVA_QUIT_AFTER_FIRST_PAINT="1")
    run_once(game, env)  # warm the file cache and Wine's own processes
    run_once(bare, env)
    g, b = [], []
    for k in range(n):
        order = [(game, g), (bare, b)] if k % 2 == 0 else [(bare, b), (game, g)]
        for exe, out in order:
            out.append(run_once(exe, env))
    return g, b


def main():
    what, game = sys.argv[1], sys.argv[2]
    bare = sys.argv[3] if len(sys.argv) > 3 else None
    screen = os.environ.get("BENCH_SCREEN", "")
    if what == "startup":
        g, b = pairs(game, bare, 11)
        gw, bw = median([x[0] for x in g]), median([x[0] for x in b])
        r = gw / bw
        print(f"ROW|Win1|under Wine, {screen}: start-up to the first painted frame, game / bare "
              f"window|{r:.2f} ({gw * 1000:.0f} ms / {bw * 1000:.0f} ms)|<= 1.3|"
              f"{'PASS' if r <= 1.3 else 'MISS'}")
    elif what == "memory":
        g, b = pairs(game, bare, 5)
        gm, bm = median([x[1] for x in g]), median([x[1] for x in b])
        r = gm / bm
        print(f"ROW|Win5|under Wine, {screen}: peak resident memory, game / bare window|{r:.2f} "
              f"({gm / 1024:.1f} MB / {bm / 1024:.1f} MB)|<= 1.3|{'PASS' if r <= 1.3 else 'MISS'}")
    elif what == "idle":
        proc = subprocess.Popen(["wine", game], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(3)
        tick = os.sysconf("SC_CLK_TCK")

        def cpu():
            with open(f"/proc/{proc.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])

        c0, t0 = cpu(), time.perf_counter()
        time.sleep(10)
        c1, t1 = cpu(), time.perf_counter()
        proc.terminate()
        proc.wait()
        pct = (c1 - c0) / tick / (t1 - t0) * 100
        print(f"ROW|Win2|under Wine, {screen}: the game window untouched for 10 s|{pct:.3f} % of a "
              f"core ({c1 - c0} ticks)|< 0.5 %|{'PASS' if pct < 0.5 else 'MISS'}")
    else:
        raise SystemExit("usage: launch.py startup|memory|idle GAME.exe [BARE.exe]")


if __name__ == "__main__":
    main()
