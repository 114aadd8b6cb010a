// morva_layout: prints the window's layout at start-up as the game lays it out, for the test scripts.
//
//   morva_layout [WIDTHxHEIGHT]     (default 1024x768, at 96 dpi: 15 twips a pixel)
//
// The desktop and Wine harnesses click and read the panel's labels at pixels; they take those
// pixels from tests/support/layout.sh, which is this program's output, so that moving a label
// in the window is one change (the test layout_is_current fails until the file is made anew).
#include <cstdio>
#include <string>

#include "ui/hosts/memory/MemoryHost.h"
#include "ui/toolkit/Damage.h"

namespace {

void Print(const char* var, const tk::PxRect& r) {
    std::printf("LAYOUT_%s=%d,%d,%d,%d\n", var, r.X, r.Y, r.W, r.H);
}

} // namespace

int main(int argc, char** argv) {
    int w = 1024, h = 768;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: morva_layout [WIDTHxHEIGHT]\n");
        return 2;
    }
    tk::MemoryHost host(w, h, 1);
    if (!host.Start()) {
        std::fprintf(stderr, "morva_layout: the game did not start on %dx%d\n", w, h);
        return 1;
    }
    std::printf("# The window's layout at start-up on a %d x %d screen at 96 dpi, in pixels: x,y,w,h\n"
                "# (made by morva_layout; tests/support/layout.sh is sourced by the desktop test\n"
                "# scripts and read by tests/wine/exe_checks.py).\n",
                w, h);
    std::printf("LAYOUT_SCREEN=%dx%d\n", w, h);
    const struct {
        const char* var;
        const char* name;
    } controls[] = {
        {"PANEL", "Tools"},        {"BAR", "Bar"},           {"CLOSE", "lButton(4)"},
        {"BUTTON0", "lButton(0)"}, {"BUTTON1", "lButton(1)"}, {"BUTTON2", "lButton(2)"},
        {"BUTTON3", "lButton(3)"}, {"FACE", "Face"},          {"DESCRIPTION", "lSelected"},
        {"MESSAGES", "lMessages"},
    };
    for (const auto& c : controls) {
        const tk::Control* control = tk::FindControl(c.name);
        if (!control) {
            std::fprintf(stderr, "morva_layout: no control named %s\n", c.name);
            return 1;
        }
        // Where it lies within its container, shown or not: a script aims at a label before
        // the game shows it.
        // The message line sizes itself to its text, empty at start-up: its place then.
        const tk::Control* parent = control->Parent();
        tk::PxRect r = tk::FullRect(*control);
        if (parent && parent->Parent()) {
            const tk::PxRect inside = tk::Intersect(r, tk::FullRect(*parent));
            if (!inside.Empty())
                r = inside;
        }
        Print(c.var, r);
    }
    const tk::TileGrid& grid = tk::BoardGrid();
    Print("TILE0", tk::TileRect(0));
    // Rows counts the last row too, which may hold a single tile that is never meant to show.
    std::printf("LAYOUT_ROW_LEN=%d\nLAYOUT_ROWS=%d\nLAYOUT_FULL_ROWS=%d\n", grid.rowLen, grid.rows,
                grid.rowLen > 0 ? grid.count / grid.rowLen : 0);
    return 0;
}
