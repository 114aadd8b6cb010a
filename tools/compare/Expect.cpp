// morva_expect: plays one island on the in-memory host with the clicks every host is compared
// with, and writes after each step the screen as the layer paints it, for the cross-host check.
//
//   morva_expect ISLAND RATIO OUTDIR     (a 1024 x 768 screen; RATIO device pixels a pixel)
//
// For each step it writes OUTDIR/STEP.rgb, the screen's device pixels as 8-bit RGB rows, and
// OUTDIR/STEP.mask, one byte a pixel: 1 where a host must show that very pixel (every fill and
// every picture, each at its device size as the layer renders it), 2 where a line of text lies
// (its glyphs are each host's own), 0 where nothing is compared. OUTDIR/steps.json lists the
// steps, each with the clicks that lead to it (device pixels, their centres) and its texts.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Painter.h"

namespace {

constexpr int LogicalWidth = 1024, LogicalHeight = 768;
constexpr int LitLand = 111;

struct Click {
    int X, Y, Button;
};

struct Screen {
    int W = 0, H = 0;
    std::vector<std::uint8_t> Rgb, Mask;
};

std::string Escape(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\r' || c == '\n' || static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
            out += hex;
            continue;
        }
        out += c;
    }
    return out;
}

// What the layer paints over the whole surface, laid down op by op as a screen shows them.
Screen Rasterize(tk::MemoryHost& host, int w, int h, std::string& texts) {
    tk::FlushChanges();
    host.Canvas.KeepPixels = true;
    host.Canvas.Recording = true;
    host.Canvas.Ops.clear();
    tk::PaintArea(host.Canvas, tk::PxRect{0, 0, w, h});
    host.Canvas.Recording = false;
    Screen s;
    s.W = w;
    s.H = h;
    s.Rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
    s.Mask.assign(static_cast<std::size_t>(w) * h, 0);
    const auto put = [&](int x, int y, std::uint32_t c, std::uint8_t mask) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        s.Rgb[3 * i] = static_cast<std::uint8_t>(c >> 16);
        s.Rgb[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        s.Rgb[3 * i + 2] = static_cast<std::uint8_t>(c);
        s.Mask[i] = mask;
    };
    texts.clear();
    for (const auto& op : host.Canvas.Ops) {
        using Op = tk::RecordingCanvas::Op;
        if (op.What == Op::Fill) {
            for (int y = op.Rect.Y; y < op.Rect.Y + op.Rect.H; ++y)
                for (int x = op.Rect.X; x < op.Rect.X + op.Rect.W; ++x)
                    put(x, y, op.Color, 1);
        } else if (op.What == Op::Picture) {
            const tk::PxRect c = op.Clip;
            for (int y = c.Y; y < c.Y + c.H; ++y)
                for (int x = c.X; x < c.X + c.W; ++x)
                    put(x, y,
                        op.Pixels[static_cast<std::size_t>(y - op.Rect.Y) * op.Rect.W +
                                  (x - op.Rect.X)],
                        1);
        } else if (!op.Text.empty()) {
            // The line's glyphs and their extent are the host's: the whole place the text may
            // show in (its clip, the label) is text, over the colour beneath it.
            const tk::PxRect c = op.Clip;
            for (int y = c.Y; y < c.Y + c.H; ++y)
                for (int x = c.X; x < c.X + c.W; ++x)
                    if (x >= 0 && y >= 0 && x < w && y < h)
                        s.Mask[static_cast<std::size_t>(y) * w + x] = 2;
            char rect[96];
            std::snprintf(rect, sizeof rect, "[%d,%d,%d,%d]", c.X, c.Y, c.W, c.H);
            texts += std::string(texts.empty() ? "" : ",") + "{\"text\":\"" + Escape(op.Text) +
                     "\",\"clip\":" + rect + ",\"colour\":" + std::to_string(op.Color) + "}";
        }
    }
    return s;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

Click Centre(const tk::PxRect& r, int button = 1) { return {r.X + r.W / 2, r.Y + r.H / 2, button}; }

// The command label with `caption`, shown and enabled, as the memory host's ClickCaption finds it.
bool CaptionAt(const std::string& caption, tk::PxRect& rect) {
    for (int i = 0; i <= 4; ++i) {
        const tk::ControlView b = tk::ReadControl("lButton(" + std::to_string(i) + ")");
        if (b.Caption == caption && b.Visible && b.Enabled) {
            rect = b.Place;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: morva_expect ISLAND RATIO OUTDIR\n");
        return 2;
    }
    const std::uint64_t island = std::strtoull(argv[1], nullptr, 10);
    const double ratio = std::atof(argv[2]);
    const std::string out = argv[3];
    if (island == 0 || ratio < 1.0 || ratio > 4.0) {
        std::fprintf(stderr, "morva_expect: an island from 1, a ratio from 1 to 4\n");
        return 2;
    }
    tk::MemoryHost host(LogicalWidth, LogicalHeight, island);
    if (!host.Start()) {
        std::fprintf(stderr, "morva_expect: island %llu did not start\n",
                     static_cast<unsigned long long>(island));
        return 1;
    }
    // The surface at the device pixel ratio, as a real host sets its view.
    const int w = static_cast<int>(std::lround(LogicalWidth * ratio));
    const int h = static_cast<int>(std::lround(LogicalHeight * ratio));
    tk::View view = tk::CurrentView();
    view.Scale = ratio / 15.0;
    view.Width = w;
    view.Height = h;
    tk::SetView(view);

    std::string json = "{\"island\":" + std::to_string(island) + ",\"ratio\":" + argv[2] +
                       ",\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) +
                       ",\"steps\":[";
    bool first = true;
    // Writes the screen after a step; `clicks` led to it.
    const auto step = [&](const char* name, const std::vector<Click>& clicks) {
        std::string texts;
        const Screen s = Rasterize(host, w, h, texts);
        if (!Write(out + "/" + name + ".rgb", s.Rgb) || !Write(out + "/" + name + ".mask", s.Mask)) {
            std::fprintf(stderr, "morva_expect: cannot write into %s\n", out.c_str());
            std::exit(1);
        }
        json += std::string(first ? "" : ",") + "{\"name\":\"" + name + "\",\"clicks\":[";
        for (std::size_t i = 0; i < clicks.size(); ++i)
            json += (i ? "," : "") + std::string("[") + std::to_string(clicks[i].X) + "," +
                    std::to_string(clicks[i].Y) + "," + std::to_string(clicks[i].Button) + "]";
        json += "],\"message\":\"" + Escape(frmMain::lMessages.Caption()) + "\",\"texts\":[" +
                texts + "]}";
        first = false;
    };
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "morva_expect: island %llu: %s\n",
                     static_cast<unsigned long long>(island), what);
        std::exit(1);
    };

    step("start", {});
    // The castle, clicked where the player sees it.
    const int castle = mGlobals::Selected;
    const Click atCastle = Centre(tk::TileRect(castle));
    if (!host.ClickTile(castle))
        fail("the castle cannot be clicked (the panel covers it?)");
    step("castle", {atCastle});
    tk::PxRect train, soldier;
    if (!CaptionAt("Train", train) || !host.ClickCaption("Train"))
        fail("no \"Train\"");
    if (!CaptionAt("Soldier", soldier) || !host.ClickCaption("Soldier"))
        fail("no \"Soldier\"");
    step("train", {Centre(train), Centre(soldier)});
    int lit = -1;
    for (int i = 0; i < frmMain::Board.Count() && lit < 0; ++i) {
        const tk::Pic& p = frmMain::Board[i].Picture;
        if (frmMain::Board[i].Visible && p && p->Source == LitLand)
            lit = i;
    }
    if (lit < 0)
        fail("no lit tile beside the castle");
    const Click atLit = Centre(tk::TileRect(lit));
    if (!host.ClickTile(lit))
        fail("the lit tile cannot be clicked");
    step("soldier", {atLit});
    tk::PxRect endTurn;
    if (!CaptionAt("End Turn", endTurn) || !host.ClickCaption("End Turn"))
        fail("no \"End Turn\"");
    if (frmMain::lMessages.Caption() != " Your Turn")
        fail("the round did not give the turn back");
    step("round", {Centre(endTurn)});
    json += "]}\n";
    std::ofstream(out + "/steps.json") << json;
    return 0;
}
