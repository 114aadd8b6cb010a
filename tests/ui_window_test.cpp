// The window and its tool panel: start-up, dragging, the hover band, the panel's height rule
// and the key-held flag.
#include "support/TestSupport.h"

#include <functional>

#include "ui/toolkit/Damage.h"

using namespace mGlobals;
using frmMain::lButton;
using frmMain::Tools;

namespace {

// SetUp calls Start, so each test body begins with the game running; a test that needs another
// seed calls host.Start again itself.
class Window : public testing_support::GameTest {
protected:
    void SetUp() override { Start(); }
    // Reads a label's opacity as the sign that its hover band shows; i is the index into lButton,
    // 4 being the close label.
    static bool Band(int i) { return lButton[i].Opaque(); }
};

TEST_F(Window, StartUpDrawsThreeToFiveOpponents) {
    // Indexed by the player count itself, so six entries cover 0 to 5; the range assertions must
    // stay ahead of the write to seen.
    bool seen[6] = {};
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        host.SetSeed(seed);
        ASSERT_TRUE(host.Start());
        ASSERT_GE(Players, 3);
        ASSERT_LE(Players, 5);
        seen[Players] = true;
        EXPECT_EQ(Mode, ModeNone);
        EXPECT_EQ(Selected, HomeCastle);
        EXPECT_EQ(PicOf(HomeCastle), 127);
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // caption begins with this text, while the sum after "Money: " is left free.
        EXPECT_EQ(frmMain::lSelected.Caption().rfind(
                      "Castle  (" + std::to_string(HomeCastle) + ")\r\nPlayer 1\r\nMoney: ", 0),
                  0u);
    }
    EXPECT_TRUE(seen[3]);
    EXPECT_TRUE(seen[4]);
    EXPECT_TRUE(seen[5]);
}

TEST_F(Window, DraggingTheBarMovesThePanelWithAnyButton) {
    for (int button : {frmMain::vbLeftButton, frmMain::vbRightButton, frmMain::vbMiddleButton}) {
        SCOPED_TRACE(button);
        // Read anew on each pass, because the panel stays where the previous button's drag left
        // it. The drag from (100, 50) to (400, 20) then adds 300 to the left and takes 30 from the
        // top.
        const float left = Tools.Left(), top = Tools.Top();
        ASSERT_TRUE(host.DragBar(100, 50, 400, 20, button));
        EXPECT_EQ(Tools.Top(), top - 30);
        EXPECT_EQ(Tools.Left(), left + 300);
        EXPECT_EQ(frmMain::Dragging, False);
    }
}

// Where the bar is grabbed counts in whole twips, rounded half to even: the panel then moves by
// the pointer's way from that whole point, so a grab at 100.5 and one at 101.5 drag the panel
// to places two twips apart.
TEST_F(Window, TheGrabbedPointIsRoundedHalfToEven) {
    struct Case {
        float X, Y;           ///< where the bar is grabbed, in twips of the bar
        float MovedX, MovedY; ///< how far the panel moves for a drag to (400, 300)
    };
    const Case cases[] = {{100.5f, 20.5f, 300, 280},
                          {101.5f, 21.5f, 298, 278},
                          {7.49f, 7.51f, 393, 292},
                          {-2.5f, 0.5f, 402, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        const float left = Tools.Left(), top = Tools.Top();
        frmMain::Bar_MouseDown(1, 0, c.X, c.Y);
        frmMain::Bar_MouseMove(1, 0, 400, 300);
        frmMain::Bar_MouseUp(1, 0, 400, 300);
        EXPECT_EQ(Tools.Left(), left + c.MovedX);
        EXPECT_EQ(Tools.Top(), top + c.MovedY);
    }
}

TEST_F(Window, MovesWithoutADragDoNothingAndThePanelMayLeaveTheScreenButNotItsBar) {
    const float left = Tools.Left(), top = Tools.Top();
    frmMain::Bar_MouseMove(0, 0, 900, 900);
    EXPECT_EQ(Tools.Left(), left);
    EXPECT_EQ(Tools.Top(), top);

    // Partly off the screen, twip for twip.
    frmMain::Bar_MouseDown(1, 0, 10, 10);
    frmMain::Bar_MouseMove(1, 0, -1000, -300);
    EXPECT_EQ(Tools.Left(), left - 1010);
    EXPECT_EQ(Tools.Top(), top - 310);
    // Told of a point so far off the screen that no pixel of the bar would show (the layer
    // holds the pointer's positions on the screen, but a handler may be told of any), the
    // bar comes back wholly onto the screen at the edges it left.
    frmMain::Bar_MouseMove(1, 0, -20000, -20000);
    const tk::PxRect bar = tk::ControlRect(frmMain::Bar);
    EXPECT_EQ(bar, tk::FullRect(frmMain::Bar));
    EXPECT_EQ(bar.X, 0);
    EXPECT_EQ(bar.Y, 0);
    const float farLeft = Tools.Left();
    frmMain::Bar_MouseUp(1, 0, 0, 0);
    frmMain::Bar_MouseMove(0, 0, 500, 500);
    EXPECT_EQ(Tools.Left(), farLeft);
}

TEST_F(Window, HoverShowsOneBandAndTheCloseLabelKeepsItsBand) {
    ASSERT_TRUE(host.HoverButton(4));
    EXPECT_TRUE(Band(4));
    ASSERT_TRUE(host.HoverButton(0));
    EXPECT_TRUE(Band(0));
    EXPECT_FALSE(Band(4));

    ASSERT_TRUE(host.HoverButton(4));
    ASSERT_TRUE(host.HoverPanel());
    EXPECT_TRUE(Band(4)); // only 0 to 3 are cleared
    for (int i = 0; i <= 3; ++i)
        EXPECT_FALSE(Band(i));

    using Reset = std::function<bool()>;
    const Reset resets[] = {[&] { return host.HoverBackground(); },
                            [&] { return host.HoverPanel(); }, [&] { return host.HoverTile(5); },
                            [&] {
                                // A press and release at one point, without any move between, is
                                // enough to clear the band.
                                frmMain::Bar_MouseDown(1, 0, 1, 1);
                                frmMain::Bar_MouseUp(1, 0, 1, 1);
                                return true;
                            }};
    for (const Reset& reset : resets) {
        // The band is lit again before each reset, so a reset that did nothing cannot pass on the
        // work of the one before.
        ASSERT_TRUE(host.HoverButton(3));
        ASSERT_TRUE(Band(3));
        ASSERT_TRUE(reset());
        EXPECT_FALSE(Band(3));
    }
}

TEST_F(Window, ClickingTheMessageLineFitsThePanelToIt) {
    frmMain::ShowErr("one\r\ntwo\r\nthree\r\nfour\r\nfive");
    ASSERT_TRUE(host.ClickMessages());
    // Kept as a number, because the label's own height changes with the next message while the
    // panel must hold this one until it is clicked again.
    const float tall = frmMain::lMessages.Height() + 1710;
    EXPECT_EQ(Tools.Height(), tall);
    frmMain::ShowErr("short");
    EXPECT_EQ(Tools.Height(), tall); // nothing else changes the height
    ASSERT_TRUE(host.ClickMessages());
    EXPECT_EQ(Tools.Height(), frmMain::lMessages.Height() + 1710);
    EXPECT_LT(Tools.Height(), tall);
}

TEST_F(Window, AnyKeyHeldSetsTheFlagAndItsReleaseClearsIt) {
    for (int key : {65, 16, 17, 112, 123, 32, 13}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(host.KeyDown(key));
        EXPECT_EQ(frmMain::KeyHeld, True);
        ASSERT_TRUE(host.KeyUp(key));
        EXPECT_EQ(frmMain::KeyHeld, False);
    }
}

} // namespace
