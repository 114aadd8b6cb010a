// The page's game for morva_bench_x: the site's own program (its main, the web host, the game),
// with the bench's commands beside it, called from the page (bench/web/click.js asks them).
// The page is opened on island 2 (?island=2), the island the in-memory host plays with seed 2.
#include <emscripten.h>

#include <string>

#include "ServeBoard.h"
#include "ui/frmMain.h"

/// One command of bench::Answer; the rectangles' centres are the canvas's device pixels
/// ("at X Y"), which the page turns into CSS pixels and the driver into the screen's. The
/// first command finds the block the fixture lies in, on the board the game has set up.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morva_bench_command(const char* line) {
    static std::string answer;
    static bool placed = false;
    if (!placed && !(placed = bench::PlaceServeBoard()))
        return "no block for the fixture on this board";
    answer = bench::Answer(line, [](const tk::PxRect& r) {
        return "at " + std::to_string(r.X + r.W / 2.0) + " " + std::to_string(r.Y + r.H / 2.0);
    });
    if (answer.empty())
        answer = std::string("unknown ") + line;
    return answer.c_str();
}

/// Whether the window takes input (false during an opponents' round).
extern "C" EMSCRIPTEN_KEEPALIVE int morva_bench_enabled() { return frmMain::Form.Enabled() ? 1 : 0; }
