// morva_layout: the window at start-up as the layer describes it, and the players' colours, as JSON.
//
//   morva_layout [WIDTHxHEIGHT]     (default 1024x768, at 96 dpi: 15 twips a pixel)
//
// The build writes its output to layout.json in the build folder; the desktop test scripts
// (tests/support/desktop.sh) take the panel's labels, the tiles and the colours from there, so
// that moving a label or changing a colour is one change in the game.
#include <cstdio>
#include <string>

#include "opponents/mOpponent.h"
#include "ui/hosts/memory/MemoryHost.h"
#include "ui/toolkit/Describe.h"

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
    // The panel's colour of each player, the human (1) first.
    std::string players;
    for (std::int16_t p = 1; p <= 7; ++p) {
        if (p > 1)
            players += ',';
        players += std::to_string(mOpponent::PanelColour(p));
    }
    std::printf("{\"window\":%s,\"players\":[%s]}\n", tk::DescribeWindow(false).c_str(),
                players.c_str());
    return 0;
}
