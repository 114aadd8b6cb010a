// The screen as painted change by change against a full repaint of the same state, pixel for
// pixel, through a canvas that really draws: random play at several scales and after a resize.
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Painter.h"

using namespace mGlobals;

namespace ui_tests {
namespace {

/// A canvas that draws into pixels: the layer's pictures copied pixel for pixel, as every host
/// copies them; a line of text as a pattern of its own over the box it measures, fixed to the
/// line's corner, so that a part of a line repainted looks as it did in the whole line.
class PixelCanvas : public tk::Canvas {
public:
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;

    void Resize(int w, int h) {
        Width = w;
        Height = h;
        Pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xDEADBEEFu);
    }
    void FillRect(const tk::PxRect& r, tk::Colour colour) override {
        const tk::PxRect p = Intersect(r, {0, 0, Width, Height});
        for (int y = p.Y; y < p.Bottom(); ++y)
            for (int x = p.X; x < p.Right(); ++x)
                At(x, y) = colour;
    }
    void DrawPictures(const tk::PlacedPicture* pictures, std::size_t count,
                      const tk::PxRect& clip) override {
        for (std::size_t i = 0; i < count; ++i) {
            const tk::PlacedPicture& placed = pictures[i];
            const tk::Picture& pic = *placed.Shown;
            for (int k = 0; k < placed.Count; ++k) {
                const tk::PxRect target{placed.X + k * pic.Width, placed.Y, pic.Width, pic.Height};
                const tk::PxRect p = Intersect(Intersect(target, clip), {0, 0, Width, Height});
                for (int y = p.Y; y < p.Bottom(); ++y)
                    for (int x = p.X; x < p.Right(); ++x)
                        At(x, y) = pic.Pixels[static_cast<std::size_t>((y - target.Y) * pic.Width +
                                                                       (x - target.X))] &
                                   0xFFFFFF;
            }
        }
    }
    void DrawText(const std::string& line, const tk::FontPx& font, tk::Colour colour, int x, int y,
                  const tk::PxRect& clip) override {
        const tk::TextSize size = MeasureText(line, font);
        std::uint32_t h = 2166136261u;
        for (unsigned char c : line)
            h = (h ^ c) * 16777619u;
        const tk::PxRect p = Intersect(Intersect({x, y, size.Width, size.Height}, clip),
                                       {0, 0, Width, Height});
        for (int py = p.Y; py < p.Bottom(); ++py)
            for (int px = p.X; px < p.Right(); ++px)
                if ((h >> ((px - x + 3 * (py - y)) % 29)) & 1)
                    At(px, py) = colour;
    }
    tk::TextSize MeasureText(const std::string& line, const tk::FontPx& font) override {
        const double em = font.Pixels > 0 ? font.Pixels : 11.0;
        return {static_cast<int>(line.size() * em * 6.0 / 11.0),
                static_cast<int>(std::ceil(em * 13.0 / 11.0))};
    }

    std::uint32_t& At(int x, int y) {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
};

class Repaint : public testing_support::GameTest {
protected:
    /// The surface at `ratio` device pixels a logical pixel, as a host of that display gives it.
    void UseScale(double ratio) {
        const tk::View v = testing_support::UseRatio(ratio);
        screen.Resize(v.Width, v.Height);
        PaintPending();
    }
    /// What the host was asked to repaint, painted onto the screen as a host paints it.
    void PaintPending() {
        tk::FlushChanges();
        std::vector<tk::PxRect> areas;
        areas.swap(host.Invalidated);
        for (const tk::PxRect& a : areas)
            tk::PaintArea(screen, a);
    }
    /// The number of pixels where the screen differs from a full repaint of the state now, and
    /// where the first of them lies.
    int Differences(std::string& where) {
        PaintPending();
        PixelCanvas full;
        full.Resize(screen.Width, screen.Height);
        tk::PaintArea(full, {0, 0, full.Width, full.Height});
        int n = 0;
        for (int y = 0; y < full.Height; ++y)
            for (int x = 0; x < full.Width; ++x)
                if (full.At(x, y) != screen.At(x, y) && n++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "first at %d,%d (tile %d): %06x for %06x", x,
                                  y, tk::TileAtPixel(x, y), screen.At(x, y), full.At(x, y));
                    where = text;
                }
        return n;
    }

    /// One action of a player's hands, described in `what`.
    void Act(std::mt19937& rnd, std::string& what) {
        const auto below = [&rnd](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
        const int tile = below(Board().Count() - 1);
        host.YesNoAnswers.assign(1, below(5) != 0);
        char text[96];
        switch (below(10)) {
        case 0: case 1: case 2:
            std::snprintf(text, sizeof text, "left click on tile %d", tile);
            host.ClickTile(tile, 1);
            break;
        case 3:
            std::snprintf(text, sizeof text, "right click on tile %d", tile);
            host.ClickTile(tile, 2);
            break;
        case 4: {
            const int label = below(4);
            std::snprintf(text, sizeof text, "click on command %d", label);
            host.ClickButton(label);
            break;
        }
        case 5: {
            const int choice = below(3);
            std::snprintf(text, sizeof text, "hidden menu item %d on tile %d", choice, tile);
            host.PopupOnTile(tile, choice, std::to_string(below(30000)));
            break;
        }
        case 6: {
            const float dx = static_cast<float>(below(12000) - 6000), dy = static_cast<float>(below(8000) - 4000);
            std::snprintf(text, sizeof text, "panel dragged by %.0f,%.0f twips", dx, dy);
            host.DragBar(600, 100, 600 + dx, 100 + dy);
            break;
        }
        case 7:
            std::snprintf(text, sizeof text, "hover on command %d", below(4));
            host.HoverButton(below(4));
            break;
        case 8:
            std::snprintf(text, sizeof text, "\"End Turn\"");
            host.ClickCaption("End Turn");
            break;
        default:
            std::snprintf(text, sizeof text, "click on the message line");
            host.ClickMessages();
            break;
        }
        what = text;
        if (tk::Ended()) {
            what += ", a new program";
            Start();
            UseScale(tk::CurrentView().Ratio());
        }
    }

    static tk::ImageArray& Board() { return *tk::MainForm()->Images(); }

    PixelCanvas screen;
};

// Random play on the real window, the screen painted only where the layer says something
// changed (also during the opponents' pauses), compared with a full repaint every 20 actions
// and once more after the surface changes scale.
TEST_F(Repaint, WhatIsPaintedChangeByChangeIsWhatAFullRepaintPaints) {
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 0.75}) {
        for (const std::uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE("ratio " + std::to_string(ratio) + ", seed " + std::to_string(seed));
            host.SetSeed(seed);
            Start();
            host.OnPump = [this] { PaintPending(); };
            UseScale(ratio);
            std::mt19937 rnd(seed);
            std::vector<std::string> last;
            for (int n = 1; n <= 200; ++n) {
                std::string what;
                Act(rnd, what);
                last.push_back(std::to_string(n) + ": " + what);
                if (last.size() > 12)
                    last.erase(last.begin());
                if (n % 20 != 0 && n != 200)
                    continue;
                std::string where;
                const int differ = Differences(where);
                std::string actions;
                for (const std::string& a : last)
                    actions += "\n  " + a;
                ASSERT_EQ(differ, 0) << "after " << n << " actions, " << where
                                     << "; the last actions:" << actions;
            }
            // A new scale repaints everything where it lies now; a change after it too.
            UseScale(ratio == 1.0 ? 1.5 : 1.0);
            std::string what, where;
            Act(rnd, what);
            EXPECT_EQ(Differences(where), 0) << "after a resize and " << what << ", " << where;
            host.OnPump = nullptr;
        }
    }
}

} // namespace
} // namespace ui_tests
