// The window as a harness reads it, written once for every host's tests.
#include "ui/toolkit/Describe.h"

#include <cstdio>

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Toolkit.h"

namespace tk {

namespace {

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

// Four or five numbers as a JSON array.
std::string Numbers(long a, long b, long c, long d) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%ld,%ld,%ld,%ld]", a, b, c, d);
    return buf;
}
std::string Numbers(long a, long b, long c, long d, long e) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "[%ld,%ld,%ld,%ld,%ld]", a, b, c, d, e);
    return buf;
}

std::string Rect(const PxRect& r) { return Numbers(r.X, r.Y, r.W, r.H); }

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

// Where `c` lies shown or not: its rectangle inside its container's, so that a script can aim
// at a label before the game shows it; the whole rectangle when they do not meet (a label that
// sizes itself to an empty text).
PxRect Place(const Control& c) {
    PxRect r = FullRect(c);
    const Control* parent = c.Parent();
    if (parent && parent->Parent()) {
        const PxRect inside = Intersect(r, FullRect(*parent));
        if (!inside.Empty())
            r = inside;
    }
    return r;
}

void Walk(const Control& c, std::string& controls, std::string& lines) {
    for (const Control* child : c.Children()) {
        if (!child->Name().empty()) {
            const PxRect shown = ControlRect(*child);
            std::string s = Quoted(child->Name()) + ":{\"kind\":\"" + KindName(child->KindOf()) +
                            "\",\"rect\":" + Rect(shown) + ",\"place\":" + Rect(Place(*child)) +
                            ",\"shown\":" + Bool(!shown.Empty()) +
                            ",\"visible\":" + Bool(child->Visible()) +
                            ",\"enabled\":" + Bool(child->Enabled());
            if (child->KindOf() == Control::Kind::Label) {
                const auto& l = static_cast<const Label&>(*child);
                s += ",\"back\":" + std::to_string(l.BackColor()) +
                     ",\"fore\":" + std::to_string(l.ForeColor()) +
                     ",\"opaque\":" + Bool(l.Opaque()) + ",\"caption\":" + Quoted(l.Caption());
            } else if (child->KindOf() == Control::Kind::PictureBox) {
                s += ",\"back\":" + std::to_string(static_cast<const PictureBox&>(*child).BackColor());
            }
            if (!controls.empty())
                controls += ',';
            controls += s;
            controls += '}';
        }
        if (child->KindOf() == Control::Kind::PictureBox) {
            const PxRect at = FullRect(*child);
            for (const Line& l : static_cast<const PictureBox*>(child)->Lines()) {
                if (!lines.empty())
                    lines += ',';
                lines += Numbers(Edge(at.X, l.X1), Edge(at.Y, l.Y1), Edge(at.X, l.X2),
                                 Edge(at.Y, l.Y2), static_cast<long>(l.Color));
            }
        }
        Walk(*child, controls, lines);
    }
}

} // namespace

std::string DescribeWindow(bool pictures) {
    const Form* form = MainForm();
    if (!form)
        return "{}";
    const View& v = CurrentView();
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.9g", v.Ratio());
    std::string s = "{\"view\":{\"width\":" + std::to_string(v.Width) +
                    ",\"height\":" + std::to_string(v.Height) + ",\"ratio\":" + ratio + "}";
    s += ",\"form\":{\"back\":" + std::to_string(form->BackColor()) +
         ",\"enabled\":" + Bool(form->Enabled()) + "}";
    std::string controls, lines;
    Walk(*form, controls, lines);
    s += ",\"controls\":{" + controls + "},\"lines\":[" + lines + "]";
    if (const ImageArray* board = form->Images()) {
        const TileGrid& g = BoardGrid();
        char cell[160];
        std::snprintf(cell, sizeof cell, "[%.9g,%.9g,%.9g,%.9g]", v.OriginX + g.left * v.Scale,
                      v.OriginY + g.top * v.Scale, g.width * v.Scale, g.height * v.Scale);
        s += ",\"board\":{\"tile\":" + Rect(TileRect(0)) + ",\"cell\":" + cell +
             ",\"rowLen\":" + std::to_string(g.ok ? g.rowLen : 0) +
             ",\"rows\":" + std::to_string(g.ok ? g.rows : 0) +
             ",\"count\":" + std::to_string(board->Count());
        if (pictures) {
            s += ",\"pictures\":[";
            for (int i = 0; i < board->Count(); ++i) {
                const ImageRec& r = (*board)[i];
                if (i)
                    s += ',';
                s += std::to_string(r.Visible && r.Picture ? r.Picture->Source : 0);
            }
            s += "]";
        }
        s += "}";
    }
    return s + "}";
}

} // namespace tk
