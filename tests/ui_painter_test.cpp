// The layer's painter on the real window, through the in-memory host's recording canvas: the
// labels' text, their looks, the portrait, the panel's frame and the board.
#include "support/UiTest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Painter.h"

using namespace mGlobals;
using frmMain::lButton;
using frmMain::lMessages;
using frmMain::lSelected;
using frmMain::Tools;
using Op = tk::RecordingCanvas::Op;

namespace ui_tests {
namespace {

// The recording keeps drawing order, so a higher index lies above a lower one where the two
// overlap. The tests that paint more than once count on each paint starting the recording anew.
class Painter : public UiTest {
protected:
    // Hands out the host's own recording rather than a copy, so an index or reference taken from
    // it holds only until the next paint.
    const std::vector<Op>& Ops() const { return host.Canvas.Ops; }
    /// The text lines drawn for `label`, top first (each clipped to the label's place).
    std::vector<Op> TextOf(const tk::Label& label) const {
        std::vector<Op> lines;
        // A text op does not name its label, so the clip rectangle identifies it: a line clipped
        // to anything but the label's exact place is not found.
        for (const Op& op : Ops())
            if (op.What == Op::Words && op.Clip == tk::ControlRect(label))
                lines.push_back(op);
        return lines;
    }
    static std::vector<std::string> Texts(const std::vector<Op>& ops) {
        std::vector<std::string> t;
        for (const Op& op : ops)
            t.push_back(op.Text);
        return t;
    }
    /// Where in the recording the first op matching `match` lies, or -1.
    template <typename F> int IndexOf(F match) const {
        // The -1 for no match is below every real index, so a test that compares two positions
        // must first make sure the lower one was found.
        for (std::size_t i = 0; i < Ops().size(); ++i)
            if (match(Ops()[i]))
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(Painter, ALabelsTextIsSplitAtLineBreaksAndWrappedInAFixedLabel) {
    struct Case {
        const char* what;
        tk::Label* label;
        std::string caption;
        std::vector<std::string> lines;
        std::vector<int> rows; // the line box each drawn line takes, from the top
    };
    // The selection's label is 89 pixels wide; the stand-in font of 13 pixels takes about 7
    // a character, so 12 characters fit on a line.
    const Case cases[] = {
        {"three lines", &lSelected, "Land\r\nPlayer 1\r\nMoney: 5", {"Land", "Player 1", "Money: 5"},
         {0, 1, 2}},
        {"a blank line takes its place", &lSelected, "a\r\n\r\nb", {"a", "b"}, {0, 2}},
        {"words wrapped within the label", &lSelected, "one two three four five six\r\nseven",
         {"one two", "three four", "five six", "seven"}, {0, 1, 2, 3}},
        {"a word too long for a line stands alone", &lSelected, "abcdefghijklmn xy",
         {"abcdefghijklmn", "xy"}, {0, 1}},
        {"the blanks where a line breaks are dropped", &lSelected, "Castle  (1234)",
         {"Castle", "(1234)"}, {0, 1}},
        {"a lone CR or LF shows as a blank", &lSelected, "a\rb\nc", {"a b c"}, {0}},
        {"a label sized to its text never wraps", &lMessages,
         " Upgrade what troop?\r\n  Soldier Lv. 1 35$",
         {" Upgrade what troop?", "  Soldier Lv. 1 35$"}, {0, 1}},
    };
    // The expected breaks hold for this width only: 89 / 7 leaves 12 whole characters, and "one
    // two three" has 13, so "three" moves down to the next line.
    ASSERT_EQ(tk::FullRect(lSelected).W, 89);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.label->SetCaption(c.caption);
        host.PaintAll();
        const std::vector<Op> lines = TextOf(*c.label);
        EXPECT_EQ(Texts(lines), c.lines);
        const tk::PxRect full = tk::FullRect(*c.label);
        // The check of the texts above does not stop the test when it fails, so the loop is
        // bounded by both lists.
        for (std::size_t k = 0; k < lines.size() && k < c.rows.size(); ++k) {
            EXPECT_EQ(lines[k].Rect.X, full.X) << k;
            // A blank line draws nothing but still takes a row: for "a", blank, "b" the second
            // drawn line has row 2 and lies two line heights below the label's top.
            EXPECT_EQ(lines[k].Rect.Y, full.Y + c.rows[k] * lines[k].Rect.H) << k;
            EXPECT_EQ(lines[k].Color, c.label->ForeColor());
        }
    }
}

TEST_F(Painter, CommandCaptionsAreCentredAndADisabledLabelIsGrey) {
    host.PaintAll();
    for (int i : {0, 3, 4}) {
        SCOPED_TRACE(i);
        const std::vector<Op> text = TextOf(lButton[i]);
        ASSERT_EQ(Texts(text), std::vector<std::string>{Cap(i)});
        const tk::PxRect full = tk::FullRect(lButton[i]);
        // The halving drops the remainder: a text 35 wide in a label 100 wide starts 65 / 2 = 32
        // pixels in.
        EXPECT_EQ(text[0].Rect.X, full.X + (full.W - text[0].Rect.W) / 2);
        EXPECT_EQ(text[0].Rect.Y, full.Y);
    }
    // The same label painted again after each change of its enabled state (only what was
    // invalidated is painted, so a look kept from before would show).
    for (bool enabled : {false, true, false}) {
        SCOPED_TRACE(enabled);
        lButton[0].SetEnabled(enabled);
        // Changes are held back until they are flushed; only then does the host know what to
        // repaint, and Paint, unlike PaintAll, draws no more than that.
        tk::FlushChanges();
        host.Paint();
        const std::vector<Op> text = TextOf(lButton[0]);
        ASSERT_EQ(Texts(text), std::vector<std::string>{"Train"});
        EXPECT_EQ(text[0].Color, enabled ? lButton[0].ForeColor() : tk::DisabledText);
    }
    // A window disabled as a whole keeps its labels' colours.
    frmMain::Form.SetEnabled(false);
    host.PaintAll();
    EXPECT_EQ(TextOf(lButton[3]).at(0).Color, lButton[3].ForeColor());
    // The form belongs to the frmMain namespace, not to the fixture, so it is enabled again here.
    frmMain::Form.SetEnabled(true);
}

TEST_F(Painter, HiddenLabelsAreNotDrawnAndAHoveredOneFillsItsBackground) {
    // PutCaption also shows and enables the label, so the hiding has to come after it.
    frmMain::PutCaption(1, "Mage");
    lButton[1].SetVisible(false);
    ASSERT_TRUE(host.HoverButton(0));
    host.PaintAll();
    const tk::PxRect hidden = tk::FullRect(lButton[1]);
    for (const Op& op : Ops()) {
        EXPECT_NE(op.Text, "Mage");
        EXPECT_FALSE(op.What == Op::Fill && op.Color == lButton[1].BackColor() &&
                     op.Rect == tk::Intersect(hidden, tk::ControlRect(Tools)));
    }
    // The hovered label's band lies under its caption.
    const tk::PxRect band = tk::ControlRect(lButton[0]);
    const int fill = IndexOf([&](const Op& op) {
        return op.What == Op::Fill && op.Rect == band && op.Color == frmMain::ButtonHoverColour;
    });
    const int text = IndexOf([&](const Op& op) { return op.What == Op::Words && op.Text == "Train"; });
    // Without this a missing band, at -1, would pass the comparison below. A missing caption fails
    // there by itself, since -1 is not above the band's index.
    ASSERT_GE(fill, 0);
    EXPECT_LT(fill, text);
    // Once the pointer leaves it, no band.
    ASSERT_TRUE(host.HoverPanel());
    host.PaintAll();
    EXPECT_EQ(IndexOf([&](const Op& op) {
                  return op.What == Op::Fill && op.Rect == band &&
                         op.Color == frmMain::ButtonHoverColour;
              }),
              -1);
}

TEST_F(Painter, ThePortraitShowsAtItsOwnSizeAtEveryScale) {
    const tk::Pic pic = frmMain::Face.Picture();
    ASSERT_TRUE(pic);
    ASSERT_GT(pic->Width, 0);
    for (double s : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(s);
        const tk::View v = testing_support::UseRatio(s);
        host.Invalidated.assign(1, {0, 0, v.Width, v.Height});
        host.Paint();
        const tk::PxRect box = tk::FullRect(frmMain::Face);
        const int at = IndexOf([&](const Op& op) {
            return op.What == Op::Picture && op.Source == pic->Source && op.Rect.X == box.X &&
                   op.Rect.Y == box.Y;
        });
        ASSERT_GE(at, 0);
        const Op& op = Ops()[static_cast<std::size_t>(at)];
        EXPECT_EQ(op.Rect.W, static_cast<int>(pic->Width * s + 0.5));
        EXPECT_EQ(op.Rect.H, static_cast<int>(pic->Height * s + 0.5));
        EXPECT_EQ(op.Clip, tk::Intersect(op.Rect, tk::ControlRect(frmMain::Face)));
    }
    host.SetScreenPixels(1024, 768);
}

// A new colour of the panel alone (an opponent's turn) is a change of its look: the panel is
// repainted in it, by what the damage tracker hands the host.
TEST_F(Painter, APanelRecolouredIsRepaintedInItsNewColour) {
    host.PaintAll();
    for (const tk::Colour colour : {tk::Colour{0x300127}, tk::Colour{0x032503}, frmMain::FormColour}) {
        SCOPED_TRACE(colour);
        Tools.SetBackColor(colour);
        tk::FlushChanges();
        host.Paint();
        EXPECT_GE(IndexOf([&](const Op& op) {
                      return op.What == Op::Fill && op.Color == colour &&
                             op.Rect == tk::ControlRect(Tools);
                  }),
                  0);
    }
}

// A repaint whose top edge cuts through a line of text draws that line (clipped), not only
// the lines whose tops lie inside it.
TEST_F(Painter, ALineCutByTheTopOfTheAreaIsStillDrawn) {
    lSelected.SetCaption("first\r\nsecond\r\nthird");
    host.PaintAll();
    const std::vector<Op> all = TextOf(lSelected);
    ASSERT_EQ(Texts(all), (std::vector<std::string>{"first", "second", "third"}));
    const tk::PxRect second = all[1].Rect;
    for (const int into : {1, second.H / 2, second.H - 1}) {
        SCOPED_TRACE(into);
        const tk::PxRect label = tk::ControlRect(lSelected);
        host.Invalidated.assign(1, {label.X, second.Y + into, label.W, label.Bottom() - second.Y - into});
        host.Paint();
        std::vector<std::string> drawn;
        for (const Op& op : Ops())
            if (op.What == Op::Words)
                drawn.push_back(op.Text);
        EXPECT_EQ(drawn, (std::vector<std::string>{"second", "third"}));
    }
}

// The panel's frame and rules as the screen shows them at 1024 x 768, the panel where it
// starts: one pixel wide, white on the top and left edges and the inner rules, dark grey on
// the bottom and right edges, each drawn after every child of the panel, so none covers them.
TEST_F(Painter, ThePanelsFrameLinesLieAboveItsChildren) {
    host.PaintAll();
    const tk::PxRect shown = tk::ControlRect(Tools);
    ASSERT_EQ(shown, (tk::PxRect{8, 40, 281, 121}));
    int lastChild = -1;
    for (std::size_t i = 0; i < Ops().size(); ++i)
        if (Ops()[i].What != Op::Fill && shown.Contains(Ops()[i].Rect))
            lastChild = static_cast<int>(i);
    ASSERT_GE(lastChild, 0);
    struct Line {
        const char* Role;
        tk::PxRect Rect;
        tk::Colour Colour;
    };
    const Line lines[] = {
        {"top edge", {8, 40, 281, 1}, 0xFFFFFF},
        {"left edge", {8, 40, 1, 121}, 0xFFFFFF},
        {"bottom edge", {8, 157, 281, 1}, 0x404040},
        {"right edge", {286, 40, 1, 121}, 0x404040},
        {"under the title bar", {8, 56, 281, 1}, 0xFFFFFF},
        {"above the message line", {8, 140, 281, 1}, 0xFFFFFF},
        {"right of the portrait", {92, 56, 1, 85}, 0xFFFFFF},
        {"left of the command buttons", {200, 56, 1, 85}, 0xFFFFFF},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.Role);
        int at = -1;
        for (std::size_t i = 0; i < Ops().size(); ++i)
            if (Ops()[i].What == Op::Fill && Ops()[i].Rect == line.Rect &&
                Ops()[i].Color == line.Colour)
                at = static_cast<int>(i);
        EXPECT_GT(at, lastChild);
    }
}

TEST_F(Painter, AFullRepaintDrawsEachTileOnceAndTheBackgroundOnlyBetween) {
    frmMain::Board.SetVisible(At(3, 3), false); // a hidden tile shows the background
    host.PaintAll();
    const tk::PxRect surface{0, 0, 1024, 768};
    // The panel's own fill divides the recording: the ops before it are the board's.
    const int panel = IndexOf([&](const Op& op) {
        return op.What == Op::Fill && op.Rect == tk::ControlRect(Tools);
    });
    ASSERT_GT(panel, 0);
    long long tilePixels = 0, backgroundPixels = 0;
    for (int i = 0; i <= frmMain::Board.UBound(); ++i) {
        const tk::PxRect r = tk::TileRect(i);
        int drawn = 0;
        for (int k = 0; k < panel; ++k)
            drawn += Ops()[static_cast<std::size_t>(k)].What == Op::Picture &&
                     Ops()[static_cast<std::size_t>(k)].Rect == r;
        // A visible tile that lies wholly off the surface must not be drawn either.
        const bool shows = frmMain::Board[i].Visible && !tk::Intersect(r, surface).Empty();
        ASSERT_EQ(drawn, shows ? 1 : 0) << "tile " << i;
        if (shows) {
            // A tile across the surface's edge counts only with the part inside, or the sum at the
            // end would come out too large.
            const tk::PxRect part = tk::Intersect(r, surface);
            tilePixels += static_cast<long long>(part.W) * part.H;
        }
    }
    // Under the panel, the board's paint is the background and the tiles, each pixel once.
    for (int k = 0; k < panel; ++k) {
        const Op& op = Ops()[static_cast<std::size_t>(k)];
        if (op.What != Op::Fill)
            continue;
        EXPECT_EQ(op.Color, frmMain::FormColour);
        for (int i = 0; i <= frmMain::Board.UBound(); ++i)
            if (frmMain::Board[i].Visible) {
                ASSERT_TRUE(tk::Intersect(op.Rect, tk::TileRect(i)).Empty())
                    << "background over tile " << i;
            }
        backgroundPixels += static_cast<long long>(op.Rect.W) * op.Rect.H;
    }
    // No background fill meets a visible tile, so the two areas add up: a pixel left out lowers
    // the sum below 786432, and one filled twice raises it.
    EXPECT_EQ(tilePixels + backgroundPixels, 1024LL * 768);
}

// The game's longest texts fit where they are drawn, at every scale: the description of a troop
// on a tile of five digits (which wraps its first line), the "Level Up" price list in the
// message line made tall, and the longest refusal. Every line is drawn, wholly inside the
// label where it shows.
TEST_F(Painter, TheLongestTextsFitTheirLabelsAtEveryScale) {
    struct Case {
        const char* what;
        tk::Label* label;
        std::string caption;
    };
    const Case cases[] = {
        {"a troop on tile 22404", &lSelected, "Soldier  (22404)\r\nPlayer 1\r\nLevel 1\r\nTo Lv: 5"},
        {"the price list", &lMessages,
         " Upgrade what troop?\r\n  Soldier Lv. 1 35$\r\n  Soldier Lv. 2 45$\r\n"
         "  Mage Lv. 1 45$\r\n  Mage Lv. 2 55$"},
        {"the longest refusal", &lMessages, "  Please type a whole number from -32768 to 32767."},
    };
    for (const Case& c : cases) {
        c.label->SetCaption(c.caption);
        if (c.label == &lMessages)
            frmMain::lMessages_Click(); // the tall message line
        for (double s : {1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(s));
            testing_support::UseRatio(s);
            host.PaintAll();
            const tk::PxRect room = tk::ControlRect(*c.label);
            std::string drawn;
            for (const Op& op : TextOf(*c.label)) {
                EXPECT_TRUE(room.Contains(op.Rect)) << "\"" << op.Text << "\" at " << op.Rect.X
                                                    << "," << op.Rect.Y << " " << op.Rect.W << "x"
                                                    << op.Rect.H;
                drawn += op.Text + " ";
            }
            // Every word is drawn, in order.
            std::string words;
            for (char ch : c.caption)
                words += (ch == '\r' || ch == '\n') ? ' ' : ch;
            const auto squeeze = [](std::string t) {
                t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
                return t;
            };
            EXPECT_EQ(squeeze(drawn), squeeze(words));
        }
    }
    host.SetScreenPixels(1024, 768);
}

// Which source rows a picture's rows take at the common tile sizes: 32 pixels shrunk to the 30
// of a tile at 100 % drop rows 8 and 24 and keep 7 and 23, where the pieces' eyes and feet
// are; grown, every row shows.
TEST(PictureSampler, DropsTheRowsAfterTheTiesNotTheRowsBefore) {
    struct Case {
        int target;
        std::vector<int> dropped;
    };
    const Case cases[] = {{30, {8, 24}}, {31, {16}}, {32, {}}, {45, {}}, {60, {}}, {16, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<int> taken(32, 0);
        for (int i = 0; i < c.target; ++i)
            ++taken[static_cast<std::size_t>(tk::SourcePixel(i, c.target, 32))];
        std::vector<int> dropped;
        for (int k = 0; k < 32; ++k)
            if (!taken[static_cast<std::size_t>(k)])
                dropped.push_back(k);
        if (c.target == 16) // halved: every second row, the first of each pair
            EXPECT_EQ(dropped.size(), 16u) << "rows 1, 3, ... go";
        else
            EXPECT_EQ(dropped, c.dropped);
    }
}

// The level-1 soldier keeps both eyes wherever it is drawn: on the tile's rows that show its
// face, two dark eyes with its skin between them, at 100 %, 125 %, 150 % and 200 %.
TEST_F(Painter, TheSoldiersEyesShowAtEveryCommonTileSize) {
    const int tile = At(5, 5);
    frmMain::Board.SetPicture(tile, TilePics[4]); // resource 104, the level-1 soldier
    ASSERT_EQ(TilePics[4]->Source, 104);
    host.Canvas.KeepPixels = true;
    for (double s : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(s);
        testing_support::UseRatio(s);
        host.Invalidated.assign(1, tk::TileRect(tile));
        host.Paint();
        const int at = IndexOf([&](const Op& op) {
            return op.What == Op::Picture && op.Rect == tk::TileRect(tile);
        });
        ASSERT_GE(at, 0);
        const Op& op = Ops()[static_cast<std::size_t>(at)];
        ASSERT_EQ(op.Source, 104);
        ASSERT_EQ(op.Pixels.size(), static_cast<std::size_t>(op.Rect.W) * op.Rect.H);
        const auto dark = [&](int x, int y) {
            const std::uint32_t p = op.Pixels[static_cast<std::size_t>(y * op.Rect.W + x)];
            return ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
        };
        // The face: source columns 14 to 19 of row 7 (skin, eye, skin, skin, eye, skin).
        int rowsWithTwoEyes = 0;
        for (int y = 0; y < op.Rect.H; ++y) {
            if (tk::SourcePixel(y, op.Rect.H, 32) != 7)
                continue;
            int runs = 0;
            bool inRun = false;
            for (int x = 0; x < op.Rect.W; ++x) {
                const int sx = tk::SourcePixel(x, op.Rect.W, 32);
                if (sx < 14 || sx > 19)
                    continue;
                if (dark(x, y) && !inRun)
                    ++runs;
                inRun = dark(x, y);
            }
            EXPECT_EQ(runs, 2) << "row " << y;
            rowsWithTwoEyes += runs == 2;
        }
        EXPECT_GE(rowsWithTwoEyes, 1);
    }
    host.Canvas.KeepPixels = false;
    host.SetScreenPixels(1024, 768);
}

} // namespace
} // namespace ui_tests
