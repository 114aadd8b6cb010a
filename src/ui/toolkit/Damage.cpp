// What must be repainted: the view, each control's and each board image's last place, the changed areas.
#include "ui/toolkit/Damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace tk {

namespace {

View view;
std::vector<PxRect> pending;
// Where each board image was last shown (device pixels), to repaint what it leaves.
std::vector<PxRect> shownTiles;
TileGrid grid;
bool gridStale = true;
// Controls changed since the last flush, in the order of their first change. Never destroyed:
// the window's controls are globals that may outlive this file's at exit, and forget
// themselves here as they go.
std::vector<const Control*>& heldControls = *new std::vector<const Control*>();
// The window colour last painted; no colour has the top byte set, so the first one differs.
Colour shownBack = 0xFFFFFFFFu;

PxRect Surface() { return {0, 0, view.Width, view.Height}; }

ImageArray* Board() {
    Form* form = MainForm();
    return form ? form->Images() : nullptr;
}

// The rectangle children of `c` are placed from: the container's pixel origin, so that a
// child moves with its container by whole pixels and never shifts against it.
void OriginOf(const Control* c, double& x, double& y) {
    if (!c || c->KindOf() == Control::Kind::Form) {
        x = view.OriginX;
        y = view.OriginY;
        return;
    }
    const PxRect r = FullRect(*c);
    x = r.X;
    y = r.Y;
}

// Brings the shown rectangles of `c`'s children up to date after `c` moved or was hidden or
// shown: they move with it and need no repaint of their own.
void FollowContainer(const Control& c) {
    for (const Control* child : c.Children()) {
        child->Shown = ControlRect(*child);
        FollowContainer(*child);
    }
}

} // namespace

void SetView(const View& v) {
    view = v;
    gridStale = true;
    // Everything moves and is repainted where it lies now, so that is where each board image
    // and control shows from here on: an image that moves later repaints this place.
    shownTiles.clear();
    if (const ImageArray* board = Board())
        for (int i = 0; i <= board->UBound(); ++i)
            shownTiles.push_back(TileRect(i));
    if (Form* form = MainForm()) {
        form->Shown = ControlRect(*form);
        FollowContainer(*form);
    }
    DamageAll();
}

const View& CurrentView() { return view; }

int Edge(double origin, double twips) {
    // Held far beyond any surface, so that no sum of edges and sizes overflows, whatever a
    // control's position (a NaN goes to the far negative end).
    constexpr double far = 1 << 29;
    const double edge = std::floor(origin + twips * view.Scale + 0.5);
    return static_cast<int>(std::fmin(std::fmax(edge, -far), far));
}

PxRect PixelRect(double originX, double originY, double left, double top, double width,
                 double height) {
    const int x0 = Edge(originX, left), y0 = Edge(originY, top);
    return {x0, y0, Edge(originX, left + width) - x0, Edge(originY, top + height) - y0};
}

PxRect FullRect(const Control& c) {
    if (c.KindOf() == Control::Kind::Form)
        return Surface();
    double ox = 0, oy = 0;
    OriginOf(c.Parent(), ox, oy);
    return PixelRect(ox, oy, c.Left(), c.Top(), c.Width(), c.Height());
}

PxRect ControlRect(const Control& c) {
    if (!c.Visible())
        return {};
    if (c.KindOf() == Control::Kind::Form)
        return Surface();
    const Control* parent = c.Parent();
    if (!parent)
        return {};
    return Intersect(FullRect(c), ControlRect(*parent));
}

PxRect TileRect(int index) {
    const ImageArray* board = Board();
    if (!board || index < 0 || index > board->UBound())
        return {};
    const ImageRec& r = (*board)[index];
    return PixelRect(view.OriginX, view.OriginY, r.Left, r.Top, r.Width, r.Height);
}

const TileGrid& BoardGrid() {
    const ImageArray* board = Board();
    if (!board) {
        static const TileGrid none;
        return none;
    }
    if (gridStale || grid.count != board->Count()) {
        grid = FindTileGrid(*board);
        gridStale = false;
    }
    return grid;
}

int TileAtPixel(double x, double y) {
    const ImageArray* board = Board();
    // Nothing shows off the surface (nor at a position that is no number).
    if (!board || !Surface().Contains(x, y))
        return -1;
    // The pixel's centre in twips finds the candidate; the pixel rectangles, which are what
    // shows, decide.
    const double tx = (std::floor(x) + 0.5 - view.OriginX) / view.Scale;
    const double ty = (std::floor(y) + 0.5 - view.OriginY) / view.Scale;
    const int guess = TileAt(BoardGrid(), *board, static_cast<float>(tx), static_cast<float>(ty));
    if (guess >= 0 && TileRect(guess).Contains(x, y))
        return guess;
    // On a rounding edge: the topmost visible image whose pixels hold the point.
    for (int i = board->UBound(); i >= 0; --i)
        if ((*board)[i].Visible && TileRect(i).Contains(x, y))
            return i;
    return -1;
}

void Damage(const PxRect& area) {
    const PxRect r = Intersect(area, Surface());
    if (r.Empty())
        return;
    // An area already due (the same rectangle again, or one inside it) adds nothing; beyond
    // the bound one rectangle around them all is repainted, which keeps both this search and
    // the host's work bounded however much a handler changes.
    AddBounded(pending, r, MaxDamageRects);
}

void DamageAll() {
    pending.assign(1, Surface());
}

void ControlChanged(const Control& c) {
    if (c.KindOf() == Control::Kind::Form) {
        // The window's colour shows wherever no tile or control lies; its enabled state shows
        // nowhere.
        const Form& form = static_cast<const Form&>(c);
        if (form.BackColor() != shownBack) {
            shownBack = form.BackColor();
            DamageAll();
        }
        return;
    }
    // Held until the flush, like the board's images: a label hovered and left, or hidden and
    // shown again, within one event looks as it did and needs no repaint.
    if (std::find(heldControls.begin(), heldControls.end(), &c) == heldControls.end())
        heldControls.push_back(&c);
}

void ForgetControl(const Control& c) {
    heldControls.erase(std::remove(heldControls.begin(), heldControls.end(), &c),
                       heldControls.end());
}

namespace {

// Everything a control's pixels depend on besides its place, as one comparable text.
std::string LookOf(const Control& c) {
    std::string look;
    const auto add = [&look](std::uint64_t v) {
        look.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    add(c.Visible());
    add(c.Enabled());
    switch (c.KindOf()) {
    case Control::Kind::Label: {
        const auto& l = static_cast<const Label&>(c);
        add(l.Opaque());
        add(l.BackColor());
        add(l.ForeColor());
        add(l.Alignment() == Align::Center);
        add(l.AutoSize());
        add(static_cast<std::uint64_t>(l.TextFont().Size * 100));
        look += l.TextFont().Family;
        look += '\0';
        look += l.Caption();
        break;
    }
    case Control::Kind::PictureBox: {
        const auto& p = static_cast<const PictureBox&>(c);
        add(p.BackColor());
        // Each line's colour and its four ends, bit for bit: a sum of the ends could match
        // for two different frames and leave the new one unpainted.
        for (const Line& line : p.Lines()) {
            add(line.Color);
            for (float end : {line.X1, line.Y1, line.X2, line.Y2})
                look.append(reinterpret_cast<const char*>(&end), sizeof end);
        }
        break;
    }
    case Control::Kind::Image:
        add(reinterpret_cast<std::uintptr_t>(static_cast<const Image&>(c).Picture().get()));
        break;
    case Control::Kind::Form:
        break;
    }
    return look;
}

// The held controls whose place or look differ from what they showed: both places repainted.
void TakeControlChanges() {
    std::vector<const Control*> held;
    held.swap(heldControls);
    for (const Control* c : held) {
        const PxRect now = ControlRect(*c);
        std::string look = LookOf(*c);
        if (c->Shown == now && c->ShownLook == look)
            continue;
        Damage(c->Shown);
        Damage(now);
        c->Shown = now;
        c->ShownLook = std::move(look);
        FollowContainer(*c);
    }
}

} // namespace

void FlushDamage() {
    TakeControlChanges();
    if (ImageArray* board = Board()) {
        static std::vector<int> changed;
        bool removed = false;
        board->TakeChanges(changed, removed);
        const auto count = static_cast<std::size_t>(board->Count());
        if (removed || shownTiles.size() > count) {
            // Images were removed: whatever they showed must go.
            shownTiles.resize(std::min(shownTiles.size(), count));
            gridStale = true;
            DamageAll();
        }
        if (shownTiles.size() < count)
            shownTiles.resize(count, PxRect{});
        for (int i : changed) {
            if (!gridStale && !(grid.ok && grid.Fits(*board, i)))
                gridStale = true;
            const PxRect now = TileRect(i);
            PxRect& before = shownTiles[static_cast<std::size_t>(i)];
            if (!(before == now))
                Damage(before);
            Damage(now);
            before = now;
        }
    }
    if (pending.empty() || !HasHost())
        return;
    std::vector<PxRect> areas;
    areas.swap(pending);
    for (const PxRect& r : areas)
        host().Invalidate(r);
}

void ResetDamage() {
    pending.clear();
    heldControls.clear();
    shownTiles.clear();
    gridStale = true;
    shownBack = 0xFFFFFFFFu;
}

} // namespace tk
