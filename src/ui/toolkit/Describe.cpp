// The window as a harness reads it, written once for every host's tests.
#include "ui/toolkit/Describe.h"

#include <algorithm>
#include <cstdio>

namespace tk {

namespace {

// Where `c` lies shown or not: its rectangle inside its container's, so that a script can aim
// at a label before the game shows it; the whole rectangle when they do not meet (a label that
// sizes itself to an empty text).
PxRect Place(const Control& c) {
    PxRect r = FullRect(c);
    const Control* parent = c.Parent();
    // Only a container below the top of the tree clips: a control directly in the form keeps its
    // whole rectangle even where it runs off the surface. Only the immediate container is tried,
    // whereas ControlRect clips by every one up the tree.
    if (parent && parent->Parent()) {
        const PxRect inside = Intersect(r, FullRect(*parent));
        if (!inside.Empty())
            r = inside;
    }
    return r;
}

ControlView Read(const Control& c) {
    ControlView v;
    v.Name = c.Name();
    v.Kind = c.KindOf();
    v.Rect = ControlRect(c);
    v.Place = Place(c);
    v.Visible = c.Visible();
    v.Enabled = c.Enabled();
    if (c.KindOf() == Control::Kind::Label) {
        const auto& l = static_cast<const Label&>(c);
        v.HasBack = true;
        v.Back = l.BackColor();
        v.Fore = l.ForeColor();
        v.Opaque = l.Opaque();
        v.Caption = l.Caption();
    } else if (c.KindOf() == Control::Kind::PictureBox) {
        v.HasBack = true;
        v.Back = static_cast<const PictureBox&>(c).BackColor();
    }
    return v;
}

// A line as it shows: the part of it inside its panel's shown rectangle, since a line may
// run past the panel's edge and the panel clips it. False when none of it shows. A slanting
// line (the game draws none) is kept whole.
bool ShownPart(LineView& l, const PxRect& panel) {
    // ControlRect gives an empty rectangle for a hidden panel, so its lines are left out here. The
    // clamp below needs this too: without width, `right` would lie before `left`.
    if (panel.Empty())
        return false;
    // Clamping each end by itself would turn a slanting line: in a 100 by 100 panel at (0, 0), one
    // from (0, 0) to (200, 100) would end at (99, 99).
    if (l.X1 != l.X2 && l.Y1 != l.Y2)
        return true;
    const auto clamp = [](int v, int lo, int hi) { return std::min(std::max(v, lo), hi); };
    // Line ends are pixels that belong to the line, so the limits are the panel's last column and
    // row, one before Right() and Bottom().
    const int left = panel.X, right = panel.Right() - 1, top = panel.Y, bottom = panel.Bottom() - 1;
    // This must come before the clamp, which would pull a line lying wholly outside onto the
    // panel's edge: with columns 10 to 109, a line from 200 to 300 would become a dot at 109. The
    // ends may come in either order, hence max and min.
    if (std::max(l.X1, l.X2) < left || std::min(l.X1, l.X2) > right ||
        std::max(l.Y1, l.Y2) < top || std::min(l.Y1, l.Y2) > bottom)
        return false;
    l.X1 = clamp(l.X1, left, right);
    l.X2 = clamp(l.X2, left, right);
    l.Y1 = clamp(l.Y1, top, bottom);
    l.Y2 = clamp(l.Y2, top, bottom);
    return true;
}

// Depth first, each control before its children. An unnamed control gets no entry, but its lines
// and children are still read; hidden controls are listed too.
void Walk(const Control& c, WindowView& w) {
    for (const Control* child : c.Children()) {
        if (!child->Name().empty())
            w.Controls.push_back(Read(*child));
        if (child->KindOf() == Control::Kind::PictureBox) {
            // Lines are placed from the unclipped corner and cut by the clipped rectangle; placed
            // from the clipped one, they would shift when the panel is partly covered by its
            // container's edge.
            const PxRect at = FullRect(*child), shown = ControlRect(*child);
            for (const Line& l : static_cast<const PictureBox*>(child)->Lines()) {
                LineView v{Edge(at.X, l.X1), Edge(at.Y, l.Y1), Edge(at.X, l.X2),
                           Edge(at.Y, l.Y2), l.Color};
                if (ShownPart(v, shown))
                    w.Lines.push_back(v);
            }
        }
        Walk(*child, w);
    }
}

// Searches in Walk's order and stops at the first match, `c` itself included. An empty name would
// match the first unnamed control, so ReadControl keeps it out.
const Control* Named(const Control& c, const std::string& name) {
    if (c.Name() == name)
        return &c;
    for (const Control* child : c.Children())
        if (const Control* found = Named(*child, name))
            return found;
    return nullptr;
}

// JSON.

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Bool(bool b) { return b ? "true" : "false"; }

std::string Rect(const PxRect& r) {
    // Four ints of at most 11 characters, five signs and the terminator take 50 bytes.
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%d,%d,%d,%d]", r.X, r.Y, r.W, r.H);
    return buf;
}

const char* KindName(Control::Kind k) {
    switch (k) {
    case Control::Kind::Form:
        return "form";
    case Control::Kind::PictureBox:
        return "picturebox";
    case Control::Kind::Label:
        return "label";
    case Control::Kind::Image:
        return "image";
    }
    return "";
}

// Gives a member, the quoted name and its object, so the caller supplies the outer braces and
// commas. "visible" is the control's own flag and "shown" tells whether any pixel is left: a
// visible label in a hidden panel has true and false.
std::string Json(const ControlView& c) {
    std::string s = Quoted(c.Name) + ":{\"kind\":\"" + KindName(c.Kind) + "\",\"rect\":" +
                    Rect(c.Rect) + ",\"place\":" + Rect(c.Place) + ",\"shown\":" +
                    Bool(c.Shown()) + ",\"visible\":" + Bool(c.Visible) +
                    ",\"enabled\":" + Bool(c.Enabled);
    if (c.HasBack)
        s += ",\"back\":" + std::to_string(c.Back);
    if (c.Kind == Control::Kind::Label)
        s += ",\"fore\":" + std::to_string(c.Fore) + ",\"opaque\":" + Bool(c.Opaque) +
             ",\"caption\":" + Quoted(c.Caption);
    return s + "}";
}

} // namespace

// The pointer leads into Controls, so it lasts only as long as this view and its unchanged vector;
// do not call this on a temporary and keep the result.
const ControlView* WindowView::Find(const std::string& name) const {
    for (const ControlView& c : Controls)
        if (c.Name == name)
            return &c;
    return nullptr;
}

WindowView ReadWindow(bool pictures) {
    WindowView w;
    const Form* form = MainForm();
    if (!form)
        return w;
    const View& v = CurrentView();
    w.Made = true;
    w.Width = v.Width;
    w.Height = v.Height;
    w.Ratio = v.Ratio();
    w.FormBack = form->BackColor();
    w.FormEnabled = form->Enabled();
    Walk(*form, w);
    if (const ImageArray* board = form->Images()) {
        const TileGrid& g = BoardGrid();
        w.HasBoard = true;
        w.Tile = TileRect(0);
        // Tile is rounded to whole pixels, the cell is not: at scale 0.1 and origin 0, a left of
        // 25 twips gives 2.5 here and 3 in Tile.
        w.Cell[0] = v.OriginX + g.left * v.Scale;
        w.Cell[1] = v.OriginY + g.top * v.Scale;
        w.Cell[2] = g.width * v.Scale;
        w.Cell[3] = g.height * v.Scale;
        // Zero rows and row length tell the reader that the images form no regular grid; Count
        // still holds.
        w.RowLen = g.ok ? g.rowLen : 0;
        w.Rows = g.ok ? g.rows : 0;
        w.Count = board->Count();
        if (pictures)
            for (int i = 0; i < board->Count(); ++i) {
                const ImageRec& r = (*board)[i];
                // An image without a picture also gives 0, so that entry i stays image i.
                w.Pictures.push_back(r.Visible && r.Picture ? r.Picture->Source : 0);
            }
    }
    return w;
}

ControlView ReadControl(const std::string& name) {
    const Form* form = MainForm();
    const Control* c = form && !name.empty() ? Named(*form, name) : nullptr;
    // The form itself is refused, as Walk starts at its children and never lists it.
    return c && c != form ? Read(*c) : ControlView{};
}

std::string DescribeWindow(bool pictures) {
    const WindowView w = ReadWindow(pictures);
    if (!w.Made)
        return "{}";
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.9g", w.Ratio);
    std::string s = "{\"view\":{\"width\":" + std::to_string(w.Width) +
                    ",\"height\":" + std::to_string(w.Height) + ",\"ratio\":" + ratio + "}";
    s += ",\"form\":{\"back\":" + std::to_string(w.FormBack) +
         ",\"enabled\":" + Bool(w.FormEnabled) + "}";
    s += ",\"controls\":{";
    for (std::size_t i = 0; i < w.Controls.size(); ++i) {
        if (i)
            s += ',';
        s += Json(w.Controls[i]);
    }
    s += "},\"lines\":[";
    for (std::size_t i = 0; i < w.Lines.size(); ++i) {
        const LineView& l = w.Lines[i];
        char buf[120];
        std::snprintf(buf, sizeof buf, "%s[%d,%d,%d,%d,%ld]", i ? "," : "", l.X1, l.Y1, l.X2,
                      l.Y2, static_cast<long>(l.Color));
        s += buf;
    }
    s += "]";
    if (w.HasBoard) {
        char cell[160];
        std::snprintf(cell, sizeof cell, "[%.9g,%.9g,%.9g,%.9g]", w.Cell[0], w.Cell[1], w.Cell[2],
                      w.Cell[3]);
        s += ",\"board\":{\"tile\":" + Rect(w.Tile) + ",\"cell\":" + cell +
             ",\"rowLen\":" + std::to_string(w.RowLen) + ",\"rows\":" + std::to_string(w.Rows) +
             ",\"count\":" + std::to_string(w.Count);
        // The flag is tested, not the vector, so an empty board still gets an empty list when
        // pictures are asked for.
        if (pictures) {
            s += ",\"pictures\":[";
            for (std::size_t i = 0; i < w.Pictures.size(); ++i) {
                if (i)
                    s += ',';
                s += std::to_string(w.Pictures[i]);
            }
            s += "]";
        }
        s += "}";
    }
    return s + "}";
}

} // namespace tk
