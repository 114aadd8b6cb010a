// The layer's description of the window, which every harness aims by and reads the screen
// through: it must say what the painter shows and where the router sends a click.
#include "support/UiTest.h"

#include <cmath>
#include <string>
#include <vector>

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Input.h"
#include "ui/toolkit/Painter.h"

using Op = tk::RecordingCanvas::Op;

namespace ui_tests {
namespace {

class Describe : public UiTest {
protected:
    /// The whole surface painted afresh at `ratio` device pixels a logical pixel.
    void PaintAt(double ratio) {
        const tk::View v = testing_support::UseRatio(ratio);
        host.Invalidated.assign(1, {0, 0, v.Width, v.Height});
        host.Paint();
    }
    void TearDown() override { host.SetScreenPixels(1024, 768); }

    bool Drawn(Op::Kind what, const tk::PxRect& rect, tk::Colour colour) const {
        for (const Op& op : host.Canvas.Ops)
            if (op.What == what && (what == Op::Words ? op.Clip : op.Rect) == rect &&
                op.Color == colour)
                return true;
        return false;
    }
    bool AnythingClippedTo(const tk::PxRect& rect) const {
        for (const Op& op : host.Canvas.Ops)
            if (op.Clip == rect)
                return true;
        return false;
    }

    /// Every named control's entry checked against what was just painted.
    void ExpectDescriptionShowsWhatWasPainted() {
        const tk::WindowView w = tk::ReadWindow(true);
        ASSERT_TRUE(w.Made);
        ASSERT_GE(w.Controls.size(), 10u);
        for (const tk::ControlView& c : w.Controls) {
            SCOPED_TRACE(c.Name);
            if (!c.Shown()) {
                EXPECT_FALSE(AnythingClippedTo(c.Place)) << "a hidden control was painted";
                continue;
            }
            const bool box = c.Kind == tk::Control::Kind::PictureBox;
            if (box || (c.Kind == tk::Control::Kind::Label && c.Opaque)) {
                EXPECT_TRUE(Drawn(Op::Fill, c.Rect, c.Back)) << "its back is not where it is said to be";
            }
            if (c.Kind == tk::Control::Kind::Label && !c.Caption.empty()) {
                EXPECT_TRUE(Drawn(Op::Words, c.Rect, c.Enabled ? c.Fore : tk::DisabledText))
                    << "its text is not drawn where it is said to be";
            }
        }
        ASSERT_FALSE(w.Lines.empty());
        // The game's panel is the one with lines; a line is as thick as a logical pixel.
        const tk::PxRect panel = w.Find("Tools")->Rect;
        const int thick = std::max(1, static_cast<int>(std::floor(w.Ratio + 0.5)));
        for (const tk::LineView& l : w.Lines) {
            const tk::PxRect r = tk::Intersect(
                {std::min(l.X1, l.X2), std::min(l.Y1, l.Y2), std::abs(l.X2 - l.X1) + thick,
                 std::abs(l.Y2 - l.Y1) + thick},
                panel);
            EXPECT_TRUE(Drawn(Op::Fill, r, l.Color))
                << "no line drawn at " << r.X << "," << r.Y << " " << r.W << "x" << r.H;
        }
    }
};

// At every scale and wherever the panel stands, each entry shows at its rectangle in its
// colours, hidden labels are not painted, and the panels' lines lie where they are said to.
TEST_F(Describe, EachControlIsPaintedWhereAndAsTheDescriptionSays) {
    // The castle selected: two command labels hidden, "Train" and "End Turn" shown.
    ASSERT_FALSE(tk::ReadControl("lButton(1)").Shown());
    ASSERT_TRUE(tk::ReadControl("lButton(0)").Shown());
    for (double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        PaintAt(ratio);
        ExpectDescriptionShowsWhatWasPainted();
    }
    host.SetScreenPixels(1024, 768);
    const tk::ControlView before = tk::ReadControl("Tools");
    ASSERT_TRUE(host.DragBar(100, 50, 2600, 3050));
    const tk::ControlView after = tk::ReadControl("Tools");
    EXPECT_NE(after.Rect.X, before.Rect.X);
    EXPECT_NE(after.Rect.Y, before.Rect.Y);
    // The labels moved with their panel, and still show what they show.
    const tk::ControlView train = tk::ReadControl("lButton(0)");
    EXPECT_EQ(train.Caption, "Train");
    EXPECT_GE(train.Rect.X, after.Rect.X);
    EXPECT_LE(train.Rect.Right(), after.Rect.Right());
    PaintAt(1.0);
    ExpectDescriptionShowsWhatWasPainted();
}

// A harness aims at a control by its rectangle and at a tile by the grid's arithmetic: the
// router must find that very control or tile there.
TEST_F(Describe, WhereTheDescriptionPointsTheRouterFindsTheSame) {
    for (double ratio : {1.0, 1.5}) {
        SCOPED_TRACE(ratio);
        PaintAt(ratio);
        const tk::WindowView w = tk::ReadWindow(true);
        for (const char* name : {"lButton(0)", "lButton(3)", "lMessages", "Bar"}) {
            const tk::ControlView* c = w.Find(name);
            ASSERT_NE(c, nullptr) << name;
            const tk::input::Target t =
                tk::input::HitTest(c->Rect.X + c->Rect.W / 2, c->Rect.Y + c->Rect.H / 2);
            ASSERT_NE(t.control, nullptr) << name;
            EXPECT_EQ(t.control->Name(), name);
        }
        ASSERT_TRUE(w.HasBoard);
        ASSERT_GT(w.RowLen, 0);
        ASSERT_EQ(w.Pictures.size(), static_cast<std::size_t>(w.Count));
        const tk::PxRect panel = w.Find("Tools")->Rect;
        int aimed = 0;
        for (int i = 0; i < w.Count; i += 7) {
            const double x = w.Cell[0] + (i % w.RowLen + 0.5) * w.Cell[2];
            const double y = w.Cell[1] + (i / w.RowLen + 0.5) * w.Cell[3];
            if (!w.Pictures[i] || y >= w.Height ||
                (x >= panel.X && x < panel.Right() && y >= panel.Y && y < panel.Bottom()))
                continue;
            SCOPED_TRACE(i);
            EXPECT_EQ(tk::input::HitTest(x, y).tile, i);
            ++aimed;
        }
        EXPECT_GT(aimed, 100);
    }
}

// What the description gives for a name it does not hold, and before the window exists.
TEST_F(Describe, AnUnknownNameHasNoEntry) {
    EXPECT_TRUE(tk::ReadControl("nothing").Name.empty());
    EXPECT_TRUE(tk::ReadControl("").Name.empty());
    EXPECT_EQ(tk::ReadWindow(false).Find("nothing"), nullptr);
    EXPECT_FALSE(host.ClickCaption("No such command"));
}

} // namespace
} // namespace ui_tests
