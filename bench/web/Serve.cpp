// The page's game for morva_bench_x: the real web host on the seeded board (island 2), with
// the bench's commands called from the page (bench/web/click.js asks them).
#include <emscripten.h>

#include <string>

#include "ServeBoard.h"
#include "ui/frmMain.h"
#include "ui/hosts/web/WebHost.h"
#include "ui/toolkit/Island.h"

/// One command of bench::Answer; the rectangles' centres are the canvas's device pixels
/// ("at X Y"), which the page turns into CSS pixels and the driver into the screen's.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morva_bench_command(const char* line) {
    static std::string answer;
    answer = bench::Answer(line, [](const tk::PxRect& r) {
        return "at " + std::to_string(r.X + r.W / 2.0) + " " + std::to_string(r.Y + r.H / 2.0);
    });
    if (answer.empty())
        answer = std::string("unknown ") + line;
    return answer.c_str();
}

/// Whether the window takes input (false during an opponents' round).
extern "C" EMSCRIPTEN_KEEPALIVE int morva_bench_enabled() { return frmMain::Form.Enabled() ? 1 : 0; }

/// Lays out the window on the seeded board, then runs the game's event loop.
int main() {
    // The island the in-memory host plays with seed 2, as the Qt window's served board.
    tk::AskIsland(2);
    static tk::WebHost host;
    tk::SetHost(&host);
    frmMain::CreateControls();
    if (!tk::Deliver(frmMain::Form_Load) || tk::Ended() || !bench::PlaceServeBoard())
        return 1;
    tk::Deliver(bench::Fixture);
    host.Run();
    return tk::ExitCode();
}
