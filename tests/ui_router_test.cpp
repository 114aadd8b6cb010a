// The layer's input router on the real window: hit testing in stacking order, the mouse
// capture, the click rule, the board's mouse-up and click, and no input while the window is
// disabled or a dialog is open.
#include "support/UiTest.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"

using namespace mGlobals;
using frmMain::Bar;
using frmMain::lButton;
using frmMain::lMessages;
using frmMain::Tools;
namespace input = tk::input;

namespace ui_tests {
namespace {

input::Target ControlT(tk::Control& c) {
    input::Target t;
    t.control = &c;
    return t;
}
input::Target TileT(int i) {
    input::Target t;
    t.tile = i;
    return t;
}
input::Target FormT() {
    input::Target t;
    t.form = true;
    return t;
}

std::string Describe(const input::Target& t) {
    if (t.control)
        return t.control->Name();
    if (t.tile >= 0)
        return std::string("tile ").append(std::to_string(t.tile));
    return t.form ? "form" : "nothing";
}

struct Point {
    double X, Y;
};
Point CentreOf(const tk::PxRect& r) { return {r.X + r.W / 2.0, r.Y + r.H / 2.0}; }
Point CentreOf(const tk::Control& c) { return CentreOf(tk::ControlRect(c)); }
Point TileCentre(int i) { return CentreOf(tk::TileRect(i)); }

class Router : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Wrap();
    }

    /// A fresh run and board, with the handlers wrapped again (start-up fills the slots anew).
    void Restart() {
        Start();
        Fresh();
        Wrap();
        Log.clear();
    }

    void Wrap() {
        // Every click and every board mouse-up is logged, and still handled by the game.
        for (int i = 0; i <= 4; ++i) {
            auto game = lButton[i].On.Click;
            lButton[i].On.Click = [this, i, game] {
                Log.push_back("click " + std::to_string(i));
                game();
            };
        }
        auto messages = lMessages.On.Click;
        lMessages.On.Click = [this, messages] {
            Log.push_back("click lMessages");
            messages();
        };
        auto boardUp = frmMain::Board.On.MouseUp;
        frmMain::Board.On.MouseUp = [this, boardUp](std::int16_t i, int b, int s, float x,
                                                    float y) {
            Log.push_back("up " + std::to_string(i));
            boardUp(i, b, s, x, y);
            if (AfterBoardUp)
                AfterBoardUp(i);
        };
        auto boardClick = frmMain::Board.On.Click;
        frmMain::Board.On.Click = [this, boardClick](std::int16_t i) {
            Log.push_back("click tile " + std::to_string(i));
            boardClick(i);
        };
    }

    /// Moves the message line over command label `i`, with a text wide enough to cover it.
    static void MessagesOver(int i) {
        frmMain::ShowErr("a message line long enough to lie over a command label");
        lMessages.SetLeft(lButton[i].Left());
        lMessages.SetTop(lButton[i].Top());
    }

    std::vector<std::string> Log;
    std::function<void(int)> AfterBoardUp;
};

// A point of the panel's bare background (between the selection's text and the command
// labels, below the title bar) that lies over a tile of the board's second row, and a point
// of the same tile above the panel.
void UnderPanel(int& tile, Point& covered, Point& uncovered) {
    covered = {(Tools.Left() + 2790) / 15.0, (Tools.Top() + 270) / 15.0};
    tile = tk::TileAtPixel(covered.X, covered.Y);
    uncovered = {covered.X, (tk::TileRect(tile).Y + tk::ControlRect(Tools).Y) / 2.0};
}

TEST_F(Router, HitTestingFollowsTheStackingOrder) {
    const int free = Enemy;
    int underPanel = -1;
    Point covered{}, uncovered{};
    UnderPanel(underPanel, covered, uncovered);
    ASSERT_GE(underPanel, 0);
    ASSERT_LT(uncovered.Y, tk::ControlRect(Tools).Y);
    const tk::PxRect bar = tk::ControlRect(Bar);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<Point()> at;
        std::function<input::Target()> expect;
    };
    const Case cases[] = {
        {"the close label over the title bar's right end", [] {},
         [] { return CentreOf(lButton[4]); }, [] { return ControlT(lButton[4]); }},
        {"the title bar beside the close label", [] {},
         [bar] { return Point{bar.X + 5.0, bar.Y + 5.0}; }, [] { return ControlT(Bar); }},
        {"a command label", [] {}, [] { return CentreOf(lButton[3]); },
         [] { return ControlT(lButton[3]); }},
        {"the message line over a command label", [] { MessagesOver(3); },
         [] { return CentreOf(tk::FullRect(lButton[3])); }, [] { return ControlT(lMessages); }},
        {"a hidden label lets the mouse through to the panel",
         [] { ASSERT_FALSE(lButton[1].Visible()); },
         [] { return CentreOf(tk::FullRect(lButton[1])); }, [] { return ControlT(Tools); }},
        {"a disabled label lets the mouse through to the panel",
         [] { lButton[0].SetEnabled(false); }, [] { return CentreOf(tk::FullRect(lButton[0])); },
         [] { return ControlT(Tools); }},
        {"a hidden message line over a label lets the mouse through to the label",
         [] {
             MessagesOver(3);
             lMessages.SetVisible(false);
         },
         [] { return CentreOf(tk::FullRect(lButton[3])); }, [] { return ControlT(lButton[3]); }},
        {"a tile clear of the panel", [] {}, [free] { return TileCentre(free); },
         [free] { return TileT(free); }},
        {"a tile's uncovered part", [] {}, [uncovered] { return uncovered; },
         [underPanel] { return TileT(underPanel); }},
        {"the panel over a tile, not the tile", [] {}, [covered] { return covered; },
         [] { return ControlT(Tools); }},
        {"a hidden tile shows the form", [free] { frmMain::Board.SetVisible(free, false); },
         [free] { return TileCentre(free); }, [] { return FormT(); }},
        {"the form's bare background left of the board", [] {},
         [] { return Point{2, tk::TileRect(0).Y + 2.0}; }, [] { return FormT(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        c.arrange();
        const Point p = c.at();
        EXPECT_EQ(Describe(input::HitTest(p.X, p.Y)), Describe(c.expect()));
        // A move reaches it as well (the router and the hit test agree).
        EXPECT_EQ(Describe(input::PointerMove(p.X, p.Y, 0, 0)), Describe(c.expect()));
    }
}

TEST_F(Router, WhatTheFirstButtonWentDownOnKeepsTheMouse) {
    const Point grip = {tk::ControlRect(Bar).X + 20.0, tk::ControlRect(Bar).Y + 8.0};
    const Point offBar = TileCentre(Enemy);
    const float left = Tools.Left(), top = Tools.Top();
    ASSERT_EQ(Describe(input::PointerDown(grip.X, grip.Y, 1, 1, 0)), "Bar");
    // Moving off the bar keeps dragging: the panel follows the pointer.
    EXPECT_EQ(Describe(input::PointerMove(offBar.X, offBar.Y, 1, 0)), "Bar");
    EXPECT_EQ(frmMain::Dragging, True);
    EXPECT_NE(Tools.Top(), top);
    EXPECT_NE(Tools.Left(), left);
    // A second button's press and release elsewhere do not take the mouse away.
    const Point elsewhere = TileCentre(At(12, 30));
    ASSERT_NE(Describe(input::HitTest(elsewhere.X, elsewhere.Y)), "Bar");
    EXPECT_EQ(Describe(input::PointerDown(elsewhere.X, elsewhere.Y, 2, 3, 0)), "Bar");
    EXPECT_EQ(Describe(input::PointerUp(elsewhere.X, elsewhere.Y, 2, 1, 0)), "Bar");
    EXPECT_EQ(Describe(input::PointerMove(offBar.X + 30, offBar.Y + 30, 1, 0)), "Bar");
    // The last button up ends the capture: the bar gets it, then moves go where they land.
    EXPECT_EQ(Describe(input::PointerUp(offBar.X + 30, offBar.Y + 30, 1, 0, 0)), "Bar");
    EXPECT_EQ(frmMain::Dragging, False);
    const Point tile = TileCentre(At(15, 30));
    ASSERT_EQ(Describe(input::HitTest(tile.X, tile.Y)), "tile " + std::to_string(At(15, 30)));
    EXPECT_EQ(Describe(input::PointerMove(tile.X, tile.Y, 0, 0)),
              Describe(input::HitTest(tile.X, tile.Y)));
    // Nothing of it reached the board: no tile was released on or clicked.
    EXPECT_TRUE(Log.empty()) << Log.front();
}

// A drag of the title bar ends with its release, also where the platform lost the release:
// afterwards, moving the pointer over the bar with no button held moves nothing.
TEST_F(Router, ADragEndsWhenItsReleaseIsLost) {
    struct Case {
        const char* what;
        std::function<void(const Point&)> lose; // at the pointer's place, mid-drag
    };
    const Case cases[] = {
        {"the focus is lost", [](const Point&) { input::FocusLost(); }},
        {"a move with no button held", [](const Point& p) { input::PointerMove(p.X, p.Y, 0, 0); }},
        {"a press of another button alone",
         [this](const Point&) {
             const Point tile = TileCentre(At(14, 30));
             input::PointerDown(tile.X, tile.Y, 2, 2, 0);
             input::PointerUp(tile.X, tile.Y, 2, 0, 0);
         }},
        {"a dialog of the program takes the mouse",
         [](const Point&) {
             input::BeginModal();
             input::EndModal();
             input::AfterEvent();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const tk::PxRect bar = tk::ControlRect(Bar);
        Point p = {bar.X + 20.0, bar.Y + 8.0};
        ASSERT_EQ(Describe(input::PointerDown(p.X, p.Y, 1, 1, 0)), "Bar");
        p = {p.X + 40, p.Y + 30};
        ASSERT_EQ(Describe(input::PointerMove(p.X, p.Y, 1, 0)), "Bar");
        ASSERT_EQ(frmMain::Dragging, True);
        c.lose(p);
        input::FocusGained();
        EXPECT_EQ(frmMain::Dragging, False);
        // The pointer over the bar, no button held, then moving on: the panel stays.
        const float left = Tools.Left(), top = Tools.Top();
        const tk::PxRect now = tk::ControlRect(Bar);
        ASSERT_EQ(Describe(input::PointerMove(now.X + 20.0, now.Y + 8.0, 0, 0)), "Bar");
        input::PointerMove(now.X + 90.0, now.Y + 60.0, 0, 0);
        EXPECT_EQ(Tools.Left(), left);
        EXPECT_EQ(Tools.Top(), top);
    }
}

// However far the pointer goes while it drags the panel (off the form's screen, onto a
// second monitor), the point of the title bar it holds stays on the screen: a press where
// the pointer came back in takes the bar again. On the screen the panel follows the pointer
// exactly.
TEST_F(Router, ADragKeepsTheTitleBarWithinReach) {
    const tk::View& v = tk::CurrentView();
    const double w = v.Width, h = v.Height;
    struct Case {
        const char* what;
        double x, y;   // where the pointer goes
        double bx, by; // the screen's pixel nearest to it
    };
    const Case cases[] = {
        {"far left", -5000, 300, 0, 300},
        {"far right", w + 5000, 300, w - 1, 300},
        {"far up", 400, -5000, 400, 0},
        {"far down", 400, h + 5000, 400, h - 1},
        {"beyond every corner", 2147483647.0, -2147483648.0, w - 1, 0},
        {"just off the right edge", w + 0.5, 300, w - 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const tk::PxRect bar = tk::ControlRect(Bar);
        const Point grip = {bar.X + 20.0, bar.Y + 8.0};
        ASSERT_EQ(Describe(input::PointerDown(grip.X, grip.Y, 1, 1, 0)), "Bar");
        // On the screen, the panel moves by the pointer's way, twip for twip.
        const float left = Tools.Left(), top = Tools.Top();
        input::PointerMove(grip.X + 100, grip.Y + 50, 1, 0);
        EXPECT_EQ(Tools.Left(), left + 1500);
        EXPECT_EQ(Tools.Top(), top + 750);
        input::PointerMove(c.x, c.y, 1, 0);
        input::PointerUp(c.x, c.y, 1, 0, 0);
        EXPECT_EQ(frmMain::Dragging, False);
        EXPECT_EQ(Describe(input::HitTest(c.bx, c.by)), "Bar");
        // Taken there again, it comes back.
        ASSERT_EQ(Describe(input::PointerDown(c.bx, c.by, 1, 1, 0)), "Bar");
        input::PointerMove(grip.X, grip.Y, 1, 0);
        input::PointerUp(grip.X, grip.Y, 1, 0, 0);
        EXPECT_EQ(Describe(input::HitTest(grip.X, grip.Y)), "Bar");
        EXPECT_TRUE(tk::Intersect(tk::ControlRect(frmMain::lButton[3]),
                                  tk::PxRect{0, 0, v.Width, v.Height}) ==
                    tk::ControlRect(frmMain::lButton[3]));
    }
}

// A host may pass any double: what is no number is dropped, anything else is held within
// reach of the surface, and no value reaches undefined behaviour (the sanitizers watch).
TEST_F(Router, AnyCoordinateIsTakenSafely) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double big = std::numeric_limits<double>::max();
    const double finite[] = {2147483647.0, -2147483648.0, 4294967296.0, 1.5e8, -1.5e8,
                             1e300, -1e300, big, -big, 1e-310};
    const auto entryPoints = [](double x, double y) {
        std::vector<input::Target> got;
        got.push_back(input::PointerMove(x, y, 0, 0));
        got.push_back(input::PointerDown(x, y, 2, 2, 0));
        got.push_back(input::PointerMove(x, y, 2, 0));
        got.push_back(input::PointerUp(x, y, 2, 0, 0));
        return got;
    };
    const tk::PxRect bar0 = tk::ControlRect(Bar);
    const Point grip = {bar0.X + 20.0, bar0.Y + 8.0};
    // A coordinate that is no number is dropped: the pointer's last position stands in, so a
    // drag does not move and a press lands where the pointer was; the buttons still count.
    const int tile = At(12, 12);
    const Point onTile = TileCentre(tile);
    for (const double odd : {nan, inf, -inf}) {
        for (const auto& which : {std::pair{true, false}, {false, true}, {true, true}}) {
            const bool ox = which.first, oy = which.second;
            SCOPED_TRACE(std::to_string(odd) + (ox ? " x" : "") + (oy ? " y" : ""));
            Restart();
            const auto at = [&](const Point& p) { return Point{ox ? odd : p.X, oy ? odd : p.Y}; };
            ASSERT_EQ(Describe(input::PointerDown(grip.X, grip.Y, 1, 1, 0)), "Bar");
            const float left = Tools.Left(), top = Tools.Top();
            const Point far = at({grip.X + 200, grip.Y + 200});
            EXPECT_EQ(Describe(input::PointerMove(far.X, far.Y, 1, 0)), "Bar");
            EXPECT_EQ(Tools.Left(), left + (ox ? 0 : 3000));
            EXPECT_EQ(Tools.Top(), top + (oy ? 0 : 3000));
            // The release ends the drag.
            EXPECT_EQ(Describe(input::PointerUp(far.X, far.Y, 1, 0, 0)), "Bar");
            EXPECT_EQ(frmMain::Dragging, False);
            input::PointerMove(onTile.X, onTile.Y, 0, 0);
            const Point p = at(onTile);
            EXPECT_EQ(Describe(input::PointerDown(p.X, p.Y, 1, 1, 0)), "tile " + std::to_string(tile));
            input::PointerUp(p.X, p.Y, 1, 0, 0);
            EXPECT_EQ(Selected, tile);
            double px = 0, py = 0;
            input::PointerPosition(px, py);
            EXPECT_EQ(px, onTile.X);
            EXPECT_EQ(py, onTile.Y);
        }
    }
    // Any finite value: the panel is dragged there and stays reachable, and every value the
    // hit test and the pixel rectangles meet stays in range.
    for (const double far : finite) {
        for (const bool onX : {true, false}) {
            SCOPED_TRACE(std::to_string(far) + (onX ? " across" : " down"));
            Restart();
            ASSERT_EQ(Describe(input::PointerDown(grip.X, grip.Y, 1, 1, 0)), "Bar");
            const double x = onX ? far : grip.X, y = onX ? grip.Y : far;
            input::PointerMove(x, y, 1, 0);
            input::PointerUp(x, y, 1, 0, 0);
            entryPoints(x, y);
            entryPoints(y, x);
            EXPECT_TRUE(std::isfinite(Tools.Left()));
            EXPECT_TRUE(std::isfinite(Tools.Top()));
            const tk::PxRect bar = tk::ControlRect(Bar);
            EXPECT_FALSE(bar.Empty());
            EXPECT_GT(static_cast<long long>(bar.X) + bar.W, bar.X);
            double px = 0, py = 0;
            input::PointerPosition(px, py);
            EXPECT_TRUE(px >= 0 && px < tk::CurrentView().Width) << px;
            EXPECT_TRUE(py >= 0 && py < tk::CurrentView().Height) << py;
        }
    }
    // The layer's own helpers, too.
    for (const double odd : {nan, inf, -inf, big, -big}) {
        EXPECT_EQ(tk::TileAtPixel(odd, 10), -1);
        EXPECT_EQ(tk::TileAtPixel(10, odd), -1);
        const int edge = tk::Edge(0, odd);
        EXPECT_LE(std::abs(static_cast<long long>(edge)), 1LL << 30);
    }
}

TEST_F(Router, AClickIsAPressAndAReleaseOverTheSameShownEnabledLabel) {
    struct Case {
        const char* what;
        int button;
        std::function<Point()> release; // where the release lands
        std::function<void()> between;  // what happens between press and release
        bool clicks;
    };
    const auto same = [] { return CentreOf(tk::FullRect(lButton[0])); };
    const Case cases[] = {
        {"left button, released where pressed", 1, same, [] {}, true},
        {"right button, released where pressed", 2, same, [] {}, true},
        {"middle button does not click", 4, same, [] {}, false},
        {"released over another label", 1, [] { return CentreOf(lButton[3]); }, [] {}, false},
        {"released outside, over a tile", 1, [this] { return TileCentre(Enemy); }, [] {}, false},
        {"released over the message line lying on the label", 1,
         [] { return CentreOf(tk::FullRect(lButton[0])); }, [] { MessagesOver(0); }, false},
        {"disabled between press and release", 1, same, [] { lButton[0].SetEnabled(false); },
         false},
        {"hidden between press and release", 1, same, [] { lButton[0].SetVisible(false); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        ASSERT_EQ(Cap(0), "Train");
        const Point down = CentreOf(lButton[0]);
        ASSERT_EQ(Describe(input::PointerDown(down.X, down.Y, c.button, c.button, 0)),
                  "lButton(0)");
        c.between();
        const Point up = c.release();
        bool clicked = false;
        // The release goes to the label pressed, wherever it lands.
        EXPECT_EQ(Describe(input::PointerUp(up.X, up.Y, c.button, 0, 0, &clicked)),
                  "lButton(0)");
        EXPECT_EQ(clicked, c.clicks);
        EXPECT_EQ(Log, c.clicks ? std::vector<std::string>{"click 0"} : std::vector<std::string>{});
        EXPECT_EQ(Cap(0), c.clicks ? "Soldier" : "Train");
    }
}

TEST_F(Router, ABoardImageGetsItsMouseUpThenItsClickWhileThePointerIsOnIt) {
    const int t = At(12, 12), other = At(12, 13);
    int half = -1;
    Point covered{}, uncovered{};
    UnderPanel(half, covered, uncovered);
    const std::string up = "up " + std::to_string(t), click = "click tile " + std::to_string(t);
    struct Case {
        const char* what;
        int tile, button;
        Point down, up;
        bool removeOnUp;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"left click", t, 1, TileCentre(t), TileCentre(t), false, {up, click}},
        {"right click", t, 2, TileCentre(t), TileCentre(t), false, {up, click}},
        {"middle button: the mouse-up only", t, 4, TileCentre(t), TileCentre(t), false, {up}},
        {"released over the next tile", t, 1, TileCentre(t), TileCentre(other), false, {up}},
        {"released over the panel lying on the same tile", half, 1, uncovered, covered, false,
         {"up " + std::to_string(half)}},
        {"the mouse-up removed the tile", t, 1, TileCentre(t), TileCentre(t), true, {up}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        AfterBoardUp = nullptr;
        if (c.removeOnUp)
            AfterBoardUp = [](int i) { frmMain::Board.Truncate(i - 1); };
        ASSERT_EQ(Describe(input::PointerDown(c.down.X, c.down.Y, c.button, c.button, 0)),
                  "tile " + std::to_string(c.tile));
        bool clicked = false;
        input::PointerUp(c.up.X, c.up.Y, c.button, 0, 0, &clicked);
        EXPECT_EQ(Log, c.log);
        EXPECT_EQ(clicked, c.log.size() == 2);
    }
    AfterBoardUp = nullptr;
}

TEST_F(Router, NothingArrivesWhileTheFormIsDisabledOrADialogIsOpen) {
    // Everything a user could do, each checked to reach nothing.
    const auto tryEverything = [this](const char* when) {
        SCOPED_TRACE(when);
        const std::size_t logged = Log.size();
        const float left = Tools.Left();
        const Point label = CentreOf(lButton[3]), tile = TileCentre(At(12, 12));
        const Point grip = {tk::ControlRect(Bar).X + 20.0, tk::ControlRect(Bar).Y + 8.0};
        EXPECT_FALSE(input::TakesInput());
        EXPECT_FALSE(input::PointerDown(label.X, label.Y, 1, 1, 0).Any());
        EXPECT_FALSE(input::PointerUp(label.X, label.Y, 1, 0, 0).Any());
        EXPECT_FALSE(input::PointerDown(tile.X, tile.Y, 1, 1, 0).Any());
        EXPECT_FALSE(input::PointerUp(tile.X, tile.Y, 1, 0, 0).Any());
        EXPECT_FALSE(input::PointerMove(label.X, label.Y, 0, 0).Any());
        EXPECT_FALSE(lButton[3].Opaque()); // no hover band either
        EXPECT_FALSE(input::PointerDown(grip.X, grip.Y, 1, 1, 0).Any());
        EXPECT_FALSE(input::PointerMove(grip.X + 50, grip.Y, 1, 0).Any());
        EXPECT_FALSE(input::PointerUp(grip.X + 50, grip.Y, 1, 0, 0).Any());
        EXPECT_EQ(Tools.Left(), left);
        EXPECT_EQ(Log.size(), logged);
    };

    // The opponents' round: the window is disabled through its pauses.
    int pumped = 0;
    host.OnPump = [&] {
        if (pumped++ == 0)
            tryEverything("the opponents' round");
    };
    ASSERT_TRUE(host.ClickCaption("End Turn"));
    host.OnPump = nullptr;
    ASSERT_GT(pumped, 0);
    ASSERT_TRUE(input::TakesInput());

    // The popup menu, the input box and the question, each opened by the game.
    int dialogs = 0;
    host.OnDialog = [&](const char* which) {
        ++dialogs;
        tryEverything(which);
    };
    ASSERT_TRUE(host.KeyDown(16));
    host.MenuChoices.push_back(1); // "Change Money"
    ASSERT_TRUE(host.ClickTile(At(12, 12), 2));
    ASSERT_TRUE(host.KeyUp(16));
    EXPECT_EQ(dialogs, 2);
    host.OnDialog = nullptr;
    // Afterwards the window takes input again.
    Log.clear();
    ASSERT_TRUE(host.ClickTile(At(12, 12)));
    const std::string t = std::to_string(At(12, 12));
    EXPECT_EQ(Log, (std::vector<std::string>{"up " + t, "click tile " + t}));
}

} // namespace
} // namespace ui_tests
