// The layer's damage tracker on the real window: what a change repaints, how the areas are
// merged, and the view's rounding from twips to device pixels at every scale.
#include "support/UiTest.h"

#include <cstdio>
#include <string>
#include <vector>

#include "rules/mPublicRoutines.h"
#include "ui/toolkit/Damage.h"

using namespace mGlobals;
using frmMain::Board;
using frmMain::lMessages;
using frmMain::Tools;

namespace ui_tests {
namespace {

std::string Str(const tk::PxRect& r) {
    // Formatted in one go: MinGW's GCC 12 at -O3 warns falsely of an overlap in a chain of
    // string additions that begins with a literal.
    char text[64];
    std::snprintf(text, sizeof text, "{%d,%d %dx%d}", r.X, r.Y, r.W, r.H);
    return text;
}

class Damage : public UiTest {
protected:
    void Restart() {
        Start();
        Fresh();
    }
    /// Passes everything changed so far to the host and forgets it.
    void Settle() {
        tk::FlushChanges();
        host.Invalidated.clear();
    }
    /// The areas the host was asked to repaint since the last Settle.
    std::vector<tk::PxRect> Flushed() {
        tk::FlushChanges();
        return host.Invalidated;
    }
    /// True when one of the repainted areas holds all of `r`.
    static bool Covers(const std::vector<tk::PxRect>& areas, const tk::PxRect& r) {
        for (const tk::PxRect& a : areas)
            if (a.Contains(r))
                return true;
        return false;
    }
    static std::string List(const std::vector<tk::PxRect>& areas) {
        std::string s;
        for (const tk::PxRect& a : areas)
            s += Str(a) + " ";
        return s;
    }
};

// A control changed and changed back before the flush looks as it did: nothing is repainted.
// One that ends up different repaints its place, once, however often it changed.
TEST_F(Damage, AControlRepaintsOnlyWhenItEndsUpLookingOtherwise) {
    tk::Label& b = frmMain::lButton[3];
    struct Case {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    const Case cases[] = {
        {"hovered and left", [&] { b.SetOpaque(true); b.SetOpaque(false); }, false},
        {"hidden and shown", [&] { b.SetVisible(false); b.SetVisible(true); }, false},
        {"a caption and back", [&] { const std::string c = b.Caption(); b.SetCaption("x"); b.SetCaption(c); }, false},
        {"disabled and enabled", [&] { b.SetEnabled(false); b.SetEnabled(true); }, false},
        {"hovered", [&] { b.SetOpaque(true); }, true},
        {"disabled", [&] { b.SetEnabled(false); }, true},
        {"a new caption three times", [&] { b.SetCaption("a"); b.SetCaption("b"); b.SetCaption("c"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Settle();
        const tk::PxRect place = tk::ControlRect(b);
        c.change();
        const std::vector<tk::PxRect> areas = Flushed();
        if (c.repaints) {
            EXPECT_TRUE(Covers(areas, place)) << List(areas);
            EXPECT_EQ(areas.size(), 1u) << List(areas);
        } else {
            EXPECT_TRUE(areas.empty()) << List(areas);
        }
    }
}

TEST_F(Damage, ATileRepaintsItsRectangleOncePerFlushHoweverOftenItChanged) {
    const int t = At(12, 12);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"one new picture", [t] { Board.SetPicture(t, tk::SolidPicture(4, 4, 0x123456)); }},
        {"three new pictures",
         [t] {
             for (tk::Colour c : {0x111111u, 0x222222u, 0x333333u})
                 Board.SetPicture(t, tk::SolidPicture(4, 4, c));
         }},
        {"hidden and shown again",
         [t] {
             Board.SetVisible(t, false);
             Board.SetVisible(t, true);
         }},
        {"placed where it was and given a picture",
         [t] {
             Board.SetLeft(t, Board[t].Left);
             Board.SetTop(t, Board[t].Top);
             Board.SetPicture(t, tk::SolidPicture(4, 4, 0x654321));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settle();
        const long long calls = host.Invalidates;
        c.change();
        tk::FlushChanges();
        // One request for the tile's rectangle: not none, and not one per change.
        EXPECT_EQ(host.Invalidates, calls + 1);
        EXPECT_EQ(List(host.Invalidated), List({tk::TileRect(t)}));
        // Nothing changed since: the next flush repaints nothing.
        host.Invalidated.clear();
        EXPECT_TRUE(Flushed().empty());
    }
}

TEST_F(Damage, WhatMovesRepaintsItsOldAndItsNewPlace) {
    struct Case {
        const char* what;
        std::function<tk::PxRect()> before;
        std::function<void()> change;
        std::function<tk::PxRect()> after;
    };
    const int t = At(12, 12);
    const auto tile = [t] { return tk::TileRect(t); };
    const auto panel = [] { return tk::ControlRect(Tools); };
    const auto messages = [] { return tk::ControlRect(lMessages); };
    const Case cases[] = {
        {"the panel dragged by its bar", panel,
         [this] { ASSERT_TRUE(host.DragBar(100, 50, 1600, 2050)); }, panel},
        {"the panel dragged by whole tiles", panel,
         [this] { ASSERT_TRUE(host.DragBar(100, 50, 1000, 950)); }, panel},
        {"a board image moved", tile,
         [t] {
             Board.SetLeft(t, Board[t].Left + 900);
             Board.SetTop(t, Board[t].Top + 450);
         },
         tile},
        {"a board image moved after the view changed",
         [this, tile] {
             host.SetScreenPixels(1024, 768);
             tk::FlushChanges();
             return tile();
         },
         [t] { Board.SetLeft(t, Board[t].Left + 900); }, tile},
        {"the message line shrinking to a shorter text",
         [messages] {
             frmMain::ShowErr("a long message that the next one is much shorter than");
             tk::FlushChanges();
             return messages();
         },
         [] { frmMain::ShowErr("short"); }, messages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const tk::PxRect was = c.before();
        Settle();
        c.change();
        const tk::PxRect now = c.after();
        ASSERT_FALSE(was == now);
        const std::vector<tk::PxRect> areas = Flushed();
        EXPECT_TRUE(Covers(areas, was)) << Str(was) << " in " << List(areas);
        EXPECT_TRUE(Covers(areas, now)) << Str(now) << " in " << List(areas);
    }
}

// A host that logs every area the damage tracker hands it, one entry a call: the tracker's own
// merging shows, not the memory host's.
struct LoggingHost : tk::MemoryHost {
    std::vector<tk::PxRect> Calls;
    void Invalidate(const tk::PxRect& area) override { Calls.push_back(area); }
};

TEST_F(Damage, IdenticalAreasAreKeptOnce) {
    Settle();
    const tk::PxRect r{100, 100, 40, 30}, inner{110, 110, 5, 5}, other{300, 300, 10, 10};
    {
        LoggingHost logging;
        tk::SetHost(&logging); // a new host is repainted whole first
        tk::FlushDamage();
        logging.Calls.clear();
        tk::Damage(r);
        tk::Damage(r);
        tk::FlushDamage();
        EXPECT_EQ(List(logging.Calls), List({r}));
        logging.Calls.clear();
        tk::Damage(r);
        tk::Damage(inner);
        tk::Damage(other);
        tk::Damage(other);
        tk::FlushDamage();
        EXPECT_EQ(List(logging.Calls), List({r, other}));
    }
    tk::SetHost(&host);
    Settle();
    tk::Damage(r);
    tk::Damage(other);
    // Two tiles of the same place changed: their one rectangle is repainted.
    const int t = At(12, 12);
    Board.SetPicture(t, tk::SolidPicture(4, 4, 1));
    tk::Damage(tk::TileRect(t));
    EXPECT_EQ(List(Flushed()), List({r, other, tk::TileRect(t)}));
}

TEST_F(Damage, BeyondTheLimitOneRectangleAroundThemAll) {
    for (std::size_t n : {tk::MaxDamageRects - 1, tk::MaxDamageRects, tk::MaxDamageRects + 1,
                          3 * tk::MaxDamageRects}) {
        SCOPED_TRACE(n);
        Settle();
        std::vector<tk::PxRect> marked;
        tk::PxRect around;
        for (std::size_t k = 0; k < n; ++k) {
            const int i = static_cast<int>(k);
            const tk::PxRect r{(i % 40) * 20, 50 + (i / 40) * 20, 3, 3};
            tk::Damage(r);
            marked.push_back(r);
            around = tk::Union(around, r);
        }
        const std::vector<tk::PxRect> areas = Flushed();
        if (n <= tk::MaxDamageRects) {
            EXPECT_EQ(List(areas), List(marked));
        } else if (n == tk::MaxDamageRects + 1) {
            EXPECT_EQ(List(areas), List({around}));
        } else {
            // Collapsed as they came: never more than the limit, every area still repainted,
            // nothing outside them all.
            EXPECT_LE(areas.size(), tk::MaxDamageRects);
            for (const tk::PxRect& r : marked)
                EXPECT_TRUE(Covers(areas, r)) << Str(r);
            for (const tk::PxRect& a : areas)
                EXPECT_TRUE(around.Contains(a)) << Str(a);
        }
    }
}

TEST_F(Damage, RemovedImagesRepaintEverything) {
    for (int keep : {Board.UBound() - 1, Board.UBound() - 40}) {
        Settle();
        Board.Truncate(keep);
        const std::vector<tk::PxRect> areas = Flushed();
        EXPECT_EQ(List(areas), List({{0, 0, 1024, 768}}));
    }
}

TEST_F(Damage, TilesAndThePanelLieOnWholePixelsAtEveryScale) {
    for (double s : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(s);
        tk::View v;
        v.Scale = s / 15.0;
        v.Width = static_cast<int>(1024 * s);
        v.Height = static_cast<int>(768 * s);
        tk::SetView(v);
        // Neighbours touch exactly: no seam, no overlap, along the rows and down the columns.
        int touching = 0;
        for (int i = 0; i + 1 <= Board.UBound(); ++i) {
            const tk::PxRect a = tk::TileRect(i);
            if (Board[i + 1].Top == Board[i].Top) {
                ASSERT_EQ(a.Right(), tk::TileRect(i + 1).X) << i;
                ++touching;
            }
            if (i + RowLen <= Board.UBound() && Board[i + RowLen].Left == Board[i].Left) {
                ASSERT_EQ(a.Bottom(), tk::TileRect(i + RowLen).Y) << i;
            }
            ASSERT_GT(a.W, 0);
        }
        EXPECT_GT(touching, Board.UBound() / 2);
        // The panel's children move with it by whole pixels, whatever fraction of a pixel
        // the panel's own position has.
        std::vector<int> dx, dy;
        const tk::PxRect p0 = tk::FullRect(Tools);
        for (const tk::Control* c : Tools.Children()) {
            dx.push_back(tk::FullRect(*c).X - p0.X);
            dy.push_back(tk::FullRect(*c).Y - p0.Y);
        }
        for (float step : {1.0f, 4.0f, 5.0f, 7.0f, 11.0f}) {
            SCOPED_TRACE(step);
            Tools.SetLeft(Tools.Left() + step);
            Tools.SetTop(Tools.Top() + step);
            const tk::PxRect p = tk::FullRect(Tools);
            std::size_t k = 0;
            for (const tk::Control* c : Tools.Children()) {
                EXPECT_EQ(tk::FullRect(*c).X - p.X, dx[k]) << c->Name();
                EXPECT_EQ(tk::FullRect(*c).Y - p.Y, dy[k]) << c->Name();
                ++k;
            }
        }
    }
    host.SetScreenPixels(1024, 768);
}

TEST_F(Damage, APauseAndARefreshPassTheChangesMadeBeforeThemToTheHost) {
    const int t = At(12, 12);
    struct Case {
        const char* what;
        void (*pause)();
    };
    const Case cases[] = {
        {"DoEvents", [] { tk::DoEvents(); }},
        {"DoEventsUntil", [] { tk::DoEventsUntil(tk::Timer() + 0.01); }},
        {"the opponents' Wait", [] { mPublicRoutines::Wait(20, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settle();
        int pumps = 0;
        bool tileDue = false, labelDue = false;
        host.OnPump = [&] {
            // The first pump already has them: a host paints what it was told in its pump.
            if (pumps++ == 0) {
                tileDue = Covers(host.Invalidated, tk::TileRect(t));
                labelDue = Covers(host.Invalidated, tk::ControlRect(frmMain::lSelected));
            }
        };
        ASSERT_TRUE(tk::Deliver([&] {
            Board.SetPicture(t, tk::SolidPicture(4, 4, 0x010203));
            frmMain::lSelected.SetCaption(c.what);
            c.pause();
        }));
        host.OnPump = nullptr;
        ASSERT_GT(pumps, 0);
        EXPECT_TRUE(tileDue);
        EXPECT_TRUE(labelDue);
    }

    // ShowErr repaints the message line at once: the host has the line's area and is told to
    // bring it to the screen before the handler goes on.
    Settle();
    const long long presented = host.Presents;
    ASSERT_TRUE(tk::Deliver([&] {
        frmMain::ShowErr("at once");
        EXPECT_EQ(host.Presents, presented + 1);
        EXPECT_TRUE(Covers(host.Invalidated, tk::ControlRect(lMessages))) << List(host.Invalidated);
    }));
}

} // namespace
} // namespace ui_tests
