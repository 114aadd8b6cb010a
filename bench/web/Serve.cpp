// The page's game for morva_bench_x: the real web host on the seeded board, with the bench's
// commands called from the page (bench/web/click.js asks them).
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "ServeBoard.h"
#include "ui/frmMain.h"
#include "ui/hosts/web/WebHost.h"

namespace {

// The page's host with a seeded "clock": the same island every run.
class SeededHost : public tk::WebHost {
public:
    std::uint64_t ClockSeed() override {
        // splitmix64 over the seed and the count of draws so far.
        std::uint64_t z = 0x5eed0002ULL + 0x9E3779B97F4A7C15ULL * ++counter_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t counter_ = 0;
};

} // namespace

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
    static SeededHost host;
    tk::SetHost(&host);
    frmMain::CreateControls();
    if (!tk::Deliver(frmMain::Form_Load) || tk::Ended() || !bench::PlaceServeBoard())
        return 1;
    tk::Deliver(bench::Fixture);
    host.Run();
    return tk::ExitCode();
}
