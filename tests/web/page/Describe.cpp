// The page's tests' view of the game: the window's state as JSON, in the tests' page only.
//
// The product's page does not carry it: the tests' page (morva_web_test, tools/web.sh
// test-build) is the site the tests, the benchmarks and the screenshot use.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/web/WebBridge.h"
#include "ui/toolkit/Damage.h"

namespace {

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// A number of CSS pixels, as the page's tests aim with them.
std::string Css(double devicePx) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", devicePx / js_pixel_ratio());
    return buf;
}

std::string CssRect(const tk::PxRect& r) {
    return "[" + Css(r.X) + "," + Css(r.Y) + "," + Css(r.W) + "," + Css(r.H) + "]";
}

const tk::Label& LabelNamed(const std::string& name) {
    static const tk::Label none;
    const tk::Control* c = tk::FindControl(name);
    return c && c->KindOf() == tk::Control::Kind::Label ? static_cast<const tk::Label&>(*c) : none;
}

std::string Describe(bool board, int keyHeld) {
    const tk::Form* form = tk::MainForm();
    const tk::Control* tools = tk::FindControl("Tools");
    if (!form || !tools)
        return "{}";
    const tk::View& v = tk::CurrentView();
    std::string s = "{";
    s += "\"ended\":" + Bool(tk::Ended());
    s += ",\"enabled\":" + Bool(form->Enabled());
    s += ",\"tiles\":" + std::to_string(form->Images() ? form->Images()->Count() : 0);
    s += ",\"rowLen\":" + std::to_string(mGlobals::RowLen);
    s += ",\"selected\":" + std::to_string(mGlobals::Selected);
    s += ",\"mode\":" + std::to_string(mGlobals::Mode);
    s += ",\"keyHeld\":" + std::to_string(keyHeld);
    s += ",\"panelColour\":" +
         std::to_string(static_cast<const tk::PictureBox*>(tools)->BackColor());
    s += ",\"panel\":" + CssRect(tk::ControlRect(*tools));
    // Where the board's first tile lies and how large a tile is, for aiming at tiles.
    const tk::TileGrid& g = tk::BoardGrid();
    s += ",\"grid\":[" + Css(v.OriginX + g.left * v.Scale) + "," +
         Css(v.OriginY + g.top * v.Scale) + "," + Css(g.width * v.Scale) + "," +
         Css(g.height * v.Scale) + "]";
    s += ",\"selectedText\":" + JsonString(LabelNamed("lSelected").Caption());
    s += ",\"message\":" + JsonString(LabelNamed("lMessages").Caption());
    s += ",\"buttons\":[";
    for (int i = 0; i <= 4; ++i) {
        const tk::Label& b = LabelNamed("lButton(" + std::to_string(i) + ")");
        s += std::string(i ? "," : "") + "{\"caption\":" + JsonString(b.Caption()) +
             ",\"visible\":" + Bool(b.Visible()) + ",\"enabled\":" + Bool(b.Enabled()) +
             ",\"rect\":" + CssRect(tk::FullRect(b)) + "}";
    }
    s += "]";
    if (!board || !form->Images())
        return s + "}";
    const tk::ImageArray& tiles = *form->Images();
    s += ",\"pictures\":[";
    for (int i = 0; i < tiles.Count(); ++i)
        s += std::string(i ? "," : "") + std::to_string(tiles[i].Picture ? tiles[i].Picture->Source : -1);
    s += "],\"owners\":[";
    for (std::size_t i = 0; i < mGlobals::Tiles.size(); ++i)
        s += std::string(i ? "," : "") + std::to_string(mGlobals::Tiles[i].Owner);
    s += "]}";
    return s;
}

} // namespace

/// The window's state as JSON for the page's tests, with every tile's picture and owner when
/// `board` is not 0; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morva_describe(int board) {
    static std::string text;
    text = Describe(board != 0, frmMain::KeyHeld);
    return text.c_str();
}
