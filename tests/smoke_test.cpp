// The first screen of a program run on the in-memory host, as its first paint draws it.
#include "support/TestSupport.h"

#include <string>
#include <vector>

#include "ui/toolkit/Damage.h"

using namespace mGlobals;

namespace {

class Smoke : public testing_support::GameTest {};

// Started, the program has asked for the whole screen; painting it shows the island tile for
// tile from its records, the human's castle marked, and the panel in the human's colour naming
// the castle and offering "Train" and "End Turn".
TEST_F(Smoke, TheFirstPaintShowsTheIslandAndThePanelOnTheHumansCastle) {
    using Op = tk::RecordingCanvas::Op;
    Start();
    host.Paint();
    const tk::PxRect panel = tk::ControlRect(frmMain::Tools);
    std::vector<int> drawn(static_cast<std::size_t>(LastIndex()) + 1, -1);
    bool panelFilled = false;
    std::string words;
    for (const Op& op : host.Canvas.Ops) {
        if (op.What == Op::Picture) {
            const int k = tk::TileAtPixel(op.Rect.X + 0.5, op.Rect.Y + 0.5);
            if (k >= 0 && op.Rect == tk::TileRect(k))
                drawn[static_cast<std::size_t>(k)] = op.Source;
        }
        panelFilled = panelFilled || (op.What == Op::Fill && op.Rect == panel &&
                                      op.Color == frmMain::FormColour);
        if (op.What == Op::Words)
            words += op.Text + "|";
    }
    int tiles = 0;
    for (int k = 0; k <= LastIndex(); ++k) {
        const tk::PxRect r = tk::TileRect(k);
        // Tiles under the panel or below the screen may be covered or cut off.
        if (!tk::Intersect(r, panel).Empty() || r.Bottom() > 768)
            continue;
        SCOPED_TRACE(k);
        ASSERT_EQ(drawn[static_cast<std::size_t>(k)], k == HomeCastle ? 127 : Tile(k).Kind);
        ++tiles;
    }
    EXPECT_GT(tiles, 700);
    EXPECT_TRUE(panelFilled);
    // The description wraps in its fixed label: the castle's name, its number, its owner,
    // money and hit points, one line each.
    const TileRec& home = Tile(HomeCastle);
    EXPECT_NE(words.find("Castle|(" + std::to_string(HomeCastle) + ")|Player 1|Money: " +
                         std::to_string(home.Money) + "|Hp: " + std::to_string(home.Hp) + "|"),
              std::string::npos)
        << words;
    EXPECT_NE(words.find("|Train|"), std::string::npos) << words;
    EXPECT_NE(words.find("|End Turn|"), std::string::npos) << words;
}

} // namespace
