// The browser's host: the toolkit layer drawn on one HTML canvas, its input taken from a queue.
#include "ui/hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/web/WebBridge.h"

namespace tk {

namespace {

constexpr double TwipsPerPixel = 15.0;
// Beyond this many rectangles the changed area is painted as their bounding rectangle.
constexpr std::size_t MaxDirtyRects = 64;
// Text of a disabled label: greyed, as a disabled label looks.
constexpr Colour DisabledText = 0x808080;

// The page's event types, as the pre-js script queues them.
enum EventType { EvMouseDown = 1, EvMouseUp, EvMouseMove, EvKeyDown, EvKeyUp, EvBlur, EvResize };

float ToTwips(double px) { return static_cast<float>(px * TwipsPerPixel); }

// Edges are rounded, so rectangles that touch in twips touch on the screen too.
WebHost::Rect TwipsToPixels(float left, float top, float width, float height) {
    const auto px = [](double twips) {
        return static_cast<int>(std::lround(twips / TwipsPerPixel));
    };
    const int l = px(left), t = px(top);
    const int r = px(static_cast<double>(left) + width), b = px(static_cast<double>(top) + height);
    return {l, t, r - l, b - t};
}

WebHost::Rect Intersect(const WebHost::Rect& a, const WebHost::Rect& b) {
    const int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const int x1 = std::min(a.X + a.W, b.X + b.W), y1 = std::min(a.Y + a.H, b.Y + b.H);
    return {x0, y0, x1 - x0, y1 - y0};
}

WebHost::Rect Unite(const WebHost::Rect& a, const WebHost::Rect& b) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    const int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const int x1 = std::max(a.X + a.W, b.X + b.W), y1 = std::max(a.Y + a.H, b.Y + b.H);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const WebHost::Rect& r, double x, double y) {
    return x >= r.X && y >= r.Y && x < r.X + r.W && y < r.Y + r.H;
}

// Whether `outer` covers all of `inner`.
bool Covers(const WebHost::Rect& outer, const WebHost::Rect& inner) {
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.W <= outer.X + outer.W &&
           inner.Y + inner.H <= outer.Y + outer.H;
}

// Sizes in points at 96 dots per inch, as the desktop draws them.
double PointsToPixels(float points) { return static_cast<double>(points) * 96.0 / 72.0; }

// Both the left and the right button click.
bool Clicks(int button) {
    return button == frmMain::vbLeftButton || button == frmMain::vbRightButton;
}

// What a picture's Native slot holds under this host: the page's drawable copy.
struct WebPicture {
    int Id = 0;
    explicit WebPicture(int id) : Id(id) {}
    ~WebPicture() { js_picture_free(Id); }
    WebPicture(const WebPicture&) = delete;
    WebPicture& operator=(const WebPicture&) = delete;
};

int PictureId(const Picture& picture) {
    if (!picture.Native) {
        const int w = picture.Width, h = picture.Height;
        const auto n =
            static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0));
        int id = 0;
        if (n > 0 && picture.Pixels.size() >= n) {
            id = js_picture_shared(w, h, picture.Source);
            if (id == 0) {
                // The bytes in the canvas's order here, where the loop is compiled code: the
                // page then copies them in one piece.
                std::vector<std::uint8_t> rgba(n * 4);
                for (std::size_t i = 0; i < n; ++i) {
                    const std::uint32_t p = picture.Pixels[i];
                    rgba[i * 4] = static_cast<std::uint8_t>(p >> 16);
                    rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
                    rgba[i * 4 + 2] = static_cast<std::uint8_t>(p);
                    rgba[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
                }
                id = js_picture_new(rgba.data(), w, h, picture.Source);
            }
        }
        picture.Native = std::make_shared<WebPicture>(id);
    }
    return static_cast<WebPicture*>(picture.Native.get())->Id;
}

// Runs one window event's handler in the game; no exception leaves it, since the page's
// JavaScript lies beneath.
void Dispatch(const std::function<void()>& handler) {
    try {
        Deliver(handler);
    } catch (const std::exception& e) {
        try {
            Deliver([&] { Fatal(std::string("internal error: ") + e.what()); });
        } catch (...) {
        }
    } catch (...) {
        try {
            Deliver([] { Fatal("internal error: unknown exception"); });
        } catch (...) {
        }
    }
}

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

} // namespace

WebHost::WebHost() {
    js_canvas_fit();
    width_ = js_page_width();
    height_ = js_page_height();
}

// ---------------------------------------------------------------------------------------------
// Screen and painting

float WebHost::ScreenWidth() { return ToTwips(width_); }
float WebHost::ScreenHeight() { return ToTwips(height_); }

void WebHost::Invalidate(const Rect& r) {
    const Rect clipped = Intersect(
        r, Rect{0, 0, static_cast<int>(std::ceil(width_)), static_cast<int>(std::ceil(height_))});
    if (clipped.Empty())
        return;
    dirty_.push_back(clipped);
    if (dirty_.size() > MaxDirtyRects) {
        Rect all;
        for (const Rect& d : dirty_)
            all = Unite(all, d);
        dirty_.assign(1, all);
    }
}

WebHost::Rect WebHost::PanelRect() const {
    const PictureBox& t = frmMain::Tools;
    return TwipsToPixels(t.Left(), t.Top(), t.Width(), t.Height());
}

void WebHost::InvalidatePanel() {
    // The panel is small: any change inside it repaints it whole, where it was and where it is.
    const Rect now = frmMain::Tools.Visible() ? PanelRect() : Rect{};
    Invalidate(panelShown_);
    Invalidate(now);
    panelShown_ = now;
}

void WebHost::Changed(const Control& control) {
    if (&control == &frmMain::Form) {
        // The background shows everywhere.
        Invalidate(
            Rect{0, 0, static_cast<int>(std::ceil(width_)), static_cast<int>(std::ceil(height_))});
        return;
    }
    InvalidatePanel();
}

void WebHost::TileChanged(int index) {
    const int count = frmMain::Board.Count();
    if (index < 0 || index >= count)
        return;
    if (shown_.size() > static_cast<std::size_t>(count)) {
        // Images were removed: whatever they showed must go.
        for (std::size_t i = static_cast<std::size_t>(count); i < shown_.size(); ++i)
            Invalidate(shown_[i]);
        shown_.resize(static_cast<std::size_t>(count));
    }
    if (shown_.size() < static_cast<std::size_t>(count))
        shown_.resize(static_cast<std::size_t>(count));
    if (!gridDirty_ && !(grid_.ok && grid_.Fits(frmMain::Board, index)))
        gridDirty_ = true;
    const Rect now = TileRect(index);
    Rect& before = shown_[static_cast<std::size_t>(index)];
    if (!before.Empty() &&
        (before.X != now.X || before.Y != now.Y || before.W != now.W || before.H != now.H))
        Invalidate(before);
    before = now;
    Invalidate(now);
}

void WebHost::Refresh(const Control&) { Flush(); }

WebHost::Rect WebHost::TileRect(int index) const {
    const ImageRec& r = frmMain::Board[index];
    return TwipsToPixels(r.Left, r.Top, r.Width, r.Height);
}

const WebHost::Grid& WebHost::CurrentGrid() const {
    if (gridDirty_ || grid_.count != frmMain::Board.Count()) {
        gridDirty_ = false;
        grid_ = tk::FindTileGrid(frmMain::Board);
    }
    return grid_;
}

int WebHost::TileAt(double px, double py) const {
    return tk::TileAt(CurrentGrid(), frmMain::Board, ToTwips(px), ToTwips(py));
}

void WebHost::DrawTile(int index, std::vector<double>& batch) {
    const ImageRec& r = frmMain::Board[index];
    if (!r.Visible || !r.Picture)
        return;
    const Rect t = TileRect(index);
    if (t.Empty())
        return;
    if (const int id = PictureId(*r.Picture))
        batch.insert(batch.end(),
                     {static_cast<double>(id), static_cast<double>(t.X), static_cast<double>(t.Y),
                      static_cast<double>(t.W), static_cast<double>(t.H)});
}

void WebHost::DrawTiles(const Rect& area) {
    // The tiles go to the page in one call: a whole board is some nine hundred of them.
    std::vector<double>& batch = tileBatch_;
    batch.clear();
    const Grid& g = CurrentGrid();
    if (!g.ok) {
        for (int i = 0; i < frmMain::Board.Count(); ++i)
            if (!Intersect(TileRect(i), area).Empty())
                DrawTile(i, batch);
    } else {
        // Only the rows and columns that meet the area.
        const tk::GridSpan span = tk::SpanOf(g, ToTwips(area.X), ToTwips(area.Y),
                                             ToTwips(area.X + area.W), ToTwips(area.Y + area.H));
        for (int row = span.r0; row <= span.r1; ++row)
            for (int col = span.c0; col <= span.c1; ++col) {
                const int i = row * g.rowLen + col;
                if (i >= g.count)
                    break;
                if (!Intersect(TileRect(i), area).Empty())
                    DrawTile(i, batch);
            }
    }
    if (!batch.empty())
        js_draw_pictures(batch.data(), static_cast<int>(batch.size() / 5));
}

void WebHost::DrawLabel(const Label& label, const Rect& panel) {
    if (!label.Visible())
        return;
    Rect r = TwipsToPixels(label.Left(), label.Top(), label.Width(), label.Height());
    r.X += panel.X;
    r.Y += panel.Y;
    js_push_clip(r.X, r.Y, r.W, r.H);
    if (label.Opaque())
        js_fill_rect(r.X, r.Y, r.W, r.H, label.BackColor());
    if (!label.Caption().empty()) {
        // The record's own flag decides the look: a window disabled as a whole keeps its colours.
        const Colour colour = label.Enabled() ? label.ForeColor() : DisabledText;
        js_draw_text(label.Caption().c_str(), label.TextFont().Family.c_str(),
                     PointsToPixels(label.TextFont().Size), colour, r.X, r.Y, r.W, r.H,
                     label.Alignment() == Align::Center ? 1 : 0, label.AutoSize() ? 1 : 0);
    }
    js_pop_clip();
}

void WebHost::DrawPanel() {
    const Rect p = PanelRect();
    js_push_clip(p.X, p.Y, p.W, p.H);
    js_fill_rect(p.X, p.Y, p.W, p.H, frmMain::Tools.BackColor());
    // Children in the order they stack: the close label lies over the title bar's right end.
    DrawLabel(frmMain::Bar, p);
    if (frmMain::Face.Visible() && frmMain::Face.Picture()) {
        // The portrait at its own size at the top left, never stretched.
        const Picture& pic = *frmMain::Face.Picture();
        Rect f = TwipsToPixels(frmMain::Face.Left(), frmMain::Face.Top(), frmMain::Face.Width(),
                               frmMain::Face.Height());
        f.X += p.X;
        f.Y += p.Y;
        if (const int id = PictureId(pic)) {
            js_push_clip(f.X, f.Y, f.W, f.H);
            js_draw_picture(id, f.X, f.Y, pic.Width, pic.Height);
            js_pop_clip();
        }
    }
    DrawLabel(frmMain::lSelected, p);
    for (int i = 0; i <= 3; ++i)
        DrawLabel(frmMain::lButton[i], p);
    DrawLabel(frmMain::lMessages, p);
    DrawLabel(frmMain::lButton[4], p);
    // The raised frame and the rules lie above every child, one pixel wide.
    for (const Line& line : frmMain::Lines) {
        const Rect a = TwipsToPixels(line.X1, line.Y1, 0, 0);
        const Rect b = TwipsToPixels(line.X2, line.Y2, 0, 0);
        const int x = std::min(a.X, b.X), y = std::min(a.Y, b.Y);
        js_fill_rect(p.X + x, p.Y + y, std::abs(a.X - b.X) + 1, std::abs(a.Y - b.Y) + 1,
                     line.Color);
    }
    js_pop_clip();
}

void WebHost::Flush() {
    if (dirty_.empty())
        return;
    std::vector<Rect> areas = std::exchange(dirty_, {});
    // An area inside another is painted with it: when the whole window changed, as at the
    // start, the board is painted once, not once for every tile that changed as well.
    std::vector<Rect> outer;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < areas.size() && !inside; ++j)
            inside = j != i && Covers(areas[j], areas[i]) && (!Covers(areas[i], areas[j]) || j < i);
        if (!inside)
            outer.push_back(areas[i]);
    }
    areas.swap(outer);
    const Colour background = frmMain::Form.BackColor();
    const bool panel = frmMain::Tools.Visible();
    const Rect p = panel ? PanelRect() : Rect{};
    panelShown_ = p;
    for (const Rect& a : areas) {
        js_push_clip(a.X, a.Y, a.W, a.H);
        js_fill_rect(a.X, a.Y, a.W, a.H, background);
        DrawTiles(a);
        if (panel && !Intersect(a, p).Empty())
            DrawPanel();
        js_pop_clip();
    }
}

void WebHost::MeasureText(const Font& font, const std::string& text, float& width, float& height) {
    double w = 0, h = 0;
    js_measure_text(text.c_str(), font.Family.c_str(), PointsToPixels(font.Size), &w, &h);
    width = ToTwips(w);
    height = ToTwips(h);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

int WebHost::PopupMenu(const std::vector<std::string>& items) {
    // The board as it is now stays on the screen while the page waits for the answer.
    Flush();
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i)
        joined += (i ? "\n" : "") + items[i];
    const int chosen = js_popup_menu(joined.c_str(), pointerX_, pointerY_);
    return chosen >= 0 && chosen < static_cast<int>(items.size()) ? chosen : -1;
}

bool WebHost::AskYesNo(const std::string& title, const std::string& text) {
    // The board as it is now stays on the screen while the page waits for the answer.
    Flush();
    return js_ask_yes_no(title.c_str(), text.c_str()) != 0;
}

std::string WebHost::InputBox(const std::string& prompt, const std::string& title) {
    // The board as it is now stays on the screen while the page waits for the answer.
    Flush();
    char* typed = js_input_box(prompt.c_str(), title.c_str());
    std::string text = typed ? typed : "";
    std::free(typed);
    return text;
}

void WebHost::ReportFatal(const std::string& text) {
    std::fprintf(stderr, "morva: %s\n", text.c_str());
    js_report_fatal(text.c_str());
}

// ---------------------------------------------------------------------------------------------
// Time, events and ending

void WebHost::Run() {
    while (!quit_ && !Ended()) {
        // A window that takes input again first hears of the held keys let go meanwhile.
        if (frmMain::Form.Enabled() && frmMain::Tools.Enabled())
            DeliverMissedKeys();
        Flush();
        double event[6] = {};
        if (js_wait_event(-1, event))
            Handle(event);
    }
}

void WebHost::HandleAll() {
    double event[6] = {};
    while (!quit_ && js_wait_event(0, event))
        Handle(event);
}

void WebHost::PumpEvents() {
    HandleAll();
    Flush();
    // Give the browser its turn (painting, input) for about a millisecond.
    double event[6] = {};
    if (!quit_ && js_wait_event(1, event))
        Handle(event);
    HandleAll();
}

void WebHost::PumpEventsUntil(double deadline) {
    HandleAll();
    Flush();
    // Sleep until the next event or the end of the pause, in one piece: the browser paints
    // meanwhile, and no core spins. The last fraction of a millisecond is left to the caller.
    const double left = deadline - Clock();
    if (quit_ || !(left >= 0.001))
        return;
    double event[6] = {};
    if (js_wait_event(std::min(left, 3600.0) * 1000.0, event))
        Handle(event);
    HandleAll();
}

double WebHost::Clock() { return emscripten_get_now() / 1000.0; }

std::uint64_t WebHost::ClockSeed() {
    const auto ticks = static_cast<std::uint64_t>(emscripten_get_now() * 1000.0) ^
                       static_cast<std::uint64_t>(emscripten_random() * 4294967296.0);
    std::uint64_t seed = Mix64(ticks ^ Mix64(++seedCounter_));
    while (seed == lastSeed_)
        seed = Mix64(seed + 1);
    lastSeed_ = seed;
    return seed;
}

std::string WebHost::AppPath() { return "/"; }

void WebHost::Quit(int exitCode) {
    if (quit_)
        return;
    quit_ = true;
    js_game_ended(exitCode);
}

// ---------------------------------------------------------------------------------------------
// Input: the same handlers, in the same order, as the desktop window gives them.

void WebHost::Handle(const double* e) {
    const auto type = static_cast<int>(e[0]);
    const double x = e[1], y = e[2];
    if (type == EvResize) {
        js_canvas_fit();
        width_ = js_page_width();
        height_ = js_page_height();
        Invalidate(
            Rect{0, 0, static_cast<int>(std::ceil(width_)), static_cast<int>(std::ceil(height_))});
        return;
    }
    if (type == EvBlur) {
        LostFocus();
        return;
    }
    if (type == EvMouseDown || type == EvMouseUp || type == EvMouseMove) {
        pointerX_ = x;
        pointerY_ = y;
    }
    // A disabled window takes no input, but a held key that comes up is remembered.
    const bool enabled = frmMain::Form.Enabled() && frmMain::Tools.Enabled();
    if (enabled)
        DeliverMissedKeys();
    switch (type) {
    case EvMouseDown:
        if (enabled)
            MouseDown(x, y, static_cast<int>(e[3]), static_cast<int>(e[4]), static_cast<int>(e[5]));
        break;
    case EvMouseUp:
        if (enabled)
            MouseUp(x, y, static_cast<int>(e[3]), static_cast<int>(e[4]), static_cast<int>(e[5]));
        break;
    case EvMouseMove:
        if (enabled)
            MouseMove(x, y, static_cast<int>(e[4]), static_cast<int>(e[5]));
        break;
    case EvKeyDown:
        if (enabled)
            KeyDown(static_cast<int>(e[1]), static_cast<int>(e[2]));
        break;
    case EvKeyUp: {
        const int key = static_cast<int>(e[1]), shift = static_cast<int>(e[2]);
        // A key typed into a dialog comes up there, not on the panel.
        if (e[3] != 0 && held_.count(key) == 0)
            break;
        if (enabled)
            KeyUp(key, shift);
        else if (held_.erase(key) > 0)
            missed_.emplace_back(key, shift);
        break;
    }
    default:
        break;
    }
}

void WebHost::DeliverMissedKeys() {
    if (missed_.empty())
        return;
    const auto missed = std::exchange(missed_, {});
    for (const auto& [key, shift] : missed) {
        const int k = key, s = shift;
        Dispatch([=] { frmMain::Tools_KeyUp(k, s); });
    }
}

void WebHost::KeyDown(int key, int shift) {
    held_.insert(key);
    Dispatch([=] { frmMain::Tools_KeyDown(key, shift); });
}

void WebHost::KeyUp(int key, int shift) {
    held_.erase(key);
    Dispatch([=] { frmMain::Tools_KeyUp(key, shift); });
}

void WebHost::LostFocus() {
    // The page never hears of a key let go in another window: every key held on the panel
    // comes up now, so that the game does not think one held for good.
    const std::set<int> held = std::exchange(held_, {});
    const bool enabled = frmMain::Form.Enabled() && frmMain::Tools.Enabled();
    for (int key : held) {
        if (enabled)
            Dispatch([=] { frmMain::Tools_KeyUp(key, 0); });
        else
            missed_.emplace_back(key, 0);
    }
    // Nor of a button let go outside: the next press starts afresh.
    holding_ = false;
    boardHolding_ = false;
    boardPressed_ = -1;
}

const Label* WebHost::LabelOf(Target t) const {
    switch (t) {
    case Target::Bar:
        return &frmMain::Bar;
    case Target::Selected:
        return &frmMain::lSelected;
    case Target::Messages:
        return &frmMain::lMessages;
    default: {
        const int i = static_cast<int>(t) - static_cast<int>(Target::Button0);
        return i >= 0 && i <= 4 ? &frmMain::lButton[i] : nullptr;
    }
    }
}

WebHost::Target WebHost::HitTest(double x, double y) const {
    if (!frmMain::Tools.Visible())
        return Target::Board;
    const Rect p = PanelRect();
    if (!Contains(p, x, y))
        return Target::Board;
    const double lx = x - p.X, ly = y - p.Y;
    const auto over = [&](const Control& c) {
        return c.Visible() &&
               Contains(TwipsToPixels(c.Left(), c.Top(), c.Width(), c.Height()), lx, ly);
    };
    // Topmost first; a disabled label lets the mouse through to what lies beneath it.
    const auto label = [&](const Label& l) { return l.Enabled() && over(l); };
    if (label(frmMain::lButton[4]))
        return static_cast<Target>(static_cast<int>(Target::Button0) + 4);
    if (label(frmMain::lMessages))
        return Target::Messages;
    for (int i = 3; i >= 0; --i)
        if (label(frmMain::lButton[i]))
            return static_cast<Target>(static_cast<int>(Target::Button0) + i);
    if (label(frmMain::lSelected))
        return Target::Selected;
    if (over(frmMain::Face))
        return Target::Face;
    if (label(frmMain::Bar))
        return Target::Bar;
    return Target::Panel;
}

void WebHost::MouseDown(double x, double y, int button, int buttons, int shift) {
    // What the first button went down on keeps the mouse until every button is up. A press
    // with no other button held starts afresh, in case a release was lost meanwhile.
    if (!holding_ || buttons == button) {
        holding_ = true;
        grab_ = HitTest(x, y);
        // The portrait takes no press: the panel beneath it does, and keeps the mouse.
        if (grab_ == Target::Face)
            grab_ = Target::Panel;
    }
    const Target t = grab_;
    if (t == Target::Board) {
        if (!boardHolding_ || buttons == button) {
            boardHolding_ = true;
            boardPressed_ = TileAt(x, y);
        }
        return;
    }
    const auto slot = static_cast<std::size_t>(t);
    if (slot < std::size(labelPressed_))
        labelPressed_[slot] = true;
    if (t == Target::Bar) {
        const Rect p = PanelRect();
        const float bx = ToTwips(x - p.X) - frmMain::Bar.Left();
        const float by = ToTwips(y - p.Y) - frmMain::Bar.Top();
        Dispatch([=] { frmMain::Bar_MouseDown(button, shift, bx, by); });
    }
}

void WebHost::MouseUp(double x, double y, int button, int buttons, int shift) {
    const Target t = holding_ ? grab_ : HitTest(x, y);
    if (buttons == 0)
        holding_ = false;
    if (t == Target::Board) {
        const int index = boardHolding_ ? boardPressed_ : -1;
        if (buttons == 0) {
            boardHolding_ = false;
            boardPressed_ = -1;
        }
        if (index < 0 || index > frmMain::Board.UBound())
            return;
        const ImageRec& r = frmMain::Board[index];
        const float tx = ToTwips(x) - r.Left, ty = ToTwips(y) - r.Top;
        const auto i = static_cast<std::int16_t>(index);
        Dispatch([=] { frmMain::Board_MouseUp(i, button, shift, tx, ty); });
        if (quit_ || Ended())
            return;
        // The mouse-up may have changed the board (a menu, a new game).
        if (Clicks(button) && index <= frmMain::Board.UBound() && TileAt(x, y) == index)
            Dispatch([=] { frmMain::Board_Click(i); });
        return;
    }
    const auto slot = static_cast<std::size_t>(t);
    if (t == Target::Panel || t == Target::Face || slot >= std::size(labelPressed_))
        return;
    const bool wasPressed = labelPressed_[slot];
    if (buttons == 0)
        labelPressed_[slot] = false;
    const Label& label = *LabelOf(t);
    const Rect p = PanelRect();
    const float lx = ToTwips(x - p.X) - label.Left(), ly = ToTwips(y - p.Y) - label.Top();
    // A click is a press and a release over the same label.
    const Rect own = TwipsToPixels(0, 0, label.Width(), label.Height());
    const bool click =
        wasPressed && Clicks(button) &&
        Contains(own, std::floor(lx / TwipsPerPixel), std::floor(ly / TwipsPerPixel));
    if (t == Target::Bar) {
        Dispatch([=] { frmMain::Bar_MouseUp(button, shift, lx, ly); });
    } else if (t == Target::Messages) {
        if (click)
            Dispatch(frmMain::lMessages_Click);
    } else if (t != Target::Selected && click) {
        const auto i =
            static_cast<std::int16_t>(static_cast<int>(t) - static_cast<int>(Target::Button0));
        Dispatch([=] { frmMain::lButton_Click(i); });
    }
}

void WebHost::MouseMove(double x, double y, int buttons, int shift) {
    const Target t = holding_ ? grab_ : HitTest(x, y);
    const Rect p = PanelRect();
    switch (t) {
    case Target::Board: {
        const int index = boardHolding_
                              ? (boardPressed_ <= frmMain::Board.UBound() ? boardPressed_ : -1)
                              : TileAt(x, y);
        if (index >= 0) {
            const ImageRec& r = frmMain::Board[index];
            const float tx = ToTwips(x) - r.Left, ty = ToTwips(y) - r.Top;
            const auto i = static_cast<std::int16_t>(index);
            Dispatch([=] { frmMain::Board_MouseMove(i, buttons, shift, tx, ty); });
        } else {
            const float fx = ToTwips(x), fy = ToTwips(y);
            Dispatch([=] { frmMain::Form_MouseMove(buttons, shift, fx, fy); });
        }
        break;
    }
    case Target::Panel: {
        const float px = ToTwips(x - p.X), py = ToTwips(y - p.Y);
        Dispatch([=] { frmMain::Tools_MouseMove(buttons, shift, px, py); });
        break;
    }
    case Target::Bar: {
        const float bx = ToTwips(x - p.X) - frmMain::Bar.Left();
        const float by = ToTwips(y - p.Y) - frmMain::Bar.Top();
        Dispatch([=] { frmMain::Bar_MouseMove(buttons, shift, bx, by); });
        break;
    }
    case Target::Face:
    case Target::Selected:
    case Target::Messages:
        // Labels and the portrait without mouse-move handlers of their own keep the event.
        break;
    default: {
        const int i = static_cast<int>(t) - static_cast<int>(Target::Button0);
        const Label& label = frmMain::lButton[i];
        const float lx = ToTwips(x - p.X) - label.Left(), ly = ToTwips(y - p.Y) - label.Top();
        const auto idx = static_cast<std::int16_t>(i);
        Dispatch([=] { frmMain::lButton_MouseMove(idx, buttons, shift, lx, ly); });
        break;
    }
    }
}

// ---------------------------------------------------------------------------------------------

std::string WebHost::Describe(bool board) const {
    std::string s = "{";
    s += "\"ended\":" + std::string(Ended() || quit_ ? "true" : "false");
    s += ",\"enabled\":" + std::string(frmMain::Form.Enabled() ? "true" : "false");
    s += ",\"tiles\":" + std::to_string(frmMain::Board.Count());
    s += ",\"rowLen\":" + std::to_string(mGlobals::RowLen);
    s += ",\"selected\":" + std::to_string(mGlobals::Selected);
    s += ",\"mode\":" + std::to_string(mGlobals::Mode);
    s += ",\"keyHeld\":" + std::to_string(frmMain::KeyHeld);
    s += ",\"panelColour\":" + std::to_string(frmMain::Tools.BackColor());
    const Rect p = PanelRect();
    s += ",\"panel\":[" + std::to_string(p.X) + "," + std::to_string(p.Y) + "," +
         std::to_string(p.W) + "," + std::to_string(p.H) + "]";
    s += ",\"selectedText\":" + JsonString(frmMain::lSelected.Caption());
    s += ",\"message\":" + JsonString(frmMain::lMessages.Caption());
    s += ",\"buttons\":[";
    for (int i = 0; i <= 4; ++i) {
        const Label& b = frmMain::lButton[i];
        const Rect r = TwipsToPixels(b.Left(), b.Top(), b.Width(), b.Height());
        s += std::string(i ? "," : "") + "{\"caption\":" + JsonString(b.Caption()) +
             ",\"visible\":" + (b.Visible() ? "true" : "false") +
             ",\"enabled\":" + (b.Enabled() ? "true" : "false") + ",\"rect\":[" +
             std::to_string(p.X + r.X) + "," + std::to_string(p.Y + r.Y) + "," +
             std::to_string(r.W) + "," + std::to_string(r.H) + "]}";
    }
    s += "]";
    if (!board)
        return s + "}";
    s += ",\"pictures\":[";
    for (int i = 0; i < frmMain::Board.Count(); ++i) {
        const ImageRec& r = frmMain::Board[i];
        s += std::string(i ? "," : "") + std::to_string(r.Picture ? r.Picture->Source : -1);
    }
    s += "],\"owners\":[";
    for (std::size_t i = 0; i < mGlobals::Tiles.size(); ++i)
        s += std::string(i ? "," : "") + std::to_string(mGlobals::Tiles[i].Owner);
    s += "]}";
    return s;
}

} // namespace tk
