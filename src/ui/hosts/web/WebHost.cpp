// The browser's host: the toolkit layer painted on one HTML canvas, its input taken from a queue.
#include "ui/hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ui/hosts/web/WebBridge.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"
#include "ui/toolkit/Painter.h"

namespace tk {

namespace {

// The page's event types, as pre.js queues them.
enum EventType {
    EvPointerDown = 1,
    EvPointerUp,
    EvPointerMove,
    EvKeyDown,
    EvKeyUp,
    EvBlur,
    EvResize,
    EvFocus
};

// Beyond this many areas waiting to be painted, one area around them all is painted instead.
constexpr std::size_t MaxPending = 64;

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

} // namespace

// ---------------------------------------------------------------------------------------------
// The canvas

void WebCanvas::Begin(const PxRect& area) {
    Flush();
    area_ = area;
    open_ = true;
    js_push_clip(area.X, area.Y, area.W, area.H);
}

void WebCanvas::DrawBatch() {
    if (batch_.empty())
        return;
    // A whole board is some nine hundred pictures: they go to the page in one call.
    js_draw_pictures(batch_.data(), static_cast<int>(batch_.size() / 5));
    batch_.clear();
    batchHeld_.clear();
}

void WebCanvas::FillRect(const PxRect& r, Colour colour) {
    DrawBatch();
    js_fill_rect(r.X, r.Y, r.W, r.H, colour);
}

void WebCanvas::DrawPictures(const PlacedPicture* pictures, std::size_t count,
                             const PxRect& clip) {
    // With the area's own clip, the pictures join the batch; with one of their own (the
    // portrait), the batch so far is drawn first and they go alone.
    const bool batched = open_ && clip == area_;
    if (!batched)
        DrawBatch();
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedPicture& p = pictures[i];
        const int id = PictureId(*p.Shown);
        const int w = p.Shown->Width, h = p.Shown->Height;
        if (batched && id != 0)
            batchHeld_.push_back(p.Shown->Native);
        for (int k = 0; id != 0 && k < p.Count; ++k) {
            const int x = p.X + k * w;
            if (batched)
                batch_.insert(batch_.end(), {static_cast<double>(id), static_cast<double>(x),
                                             static_cast<double>(p.Y), static_cast<double>(w),
                                             static_cast<double>(h)});
            else
                js_draw_picture(id, x, p.Y, w, h, clip.X, clip.Y, clip.W, clip.H);
        }
    }
}

void WebCanvas::DrawText(const std::string& line, const FontPx& font, Colour colour, int x, int y,
                         const PxRect& clip) {
    DrawBatch();
    js_draw_text(line.c_str(), font.Family.c_str(), font.Pixels, colour, x, y, clip.X, clip.Y,
                 clip.W, clip.H);
}

TextSize WebCanvas::MeasureText(const std::string& line, const FontPx& font) {
    // The painter measures every line, and every word of a wrapped one, at each paint; the
    // page's answer for a line in a font never changes.
    std::string key = font.Family;
    key += '\x1f';
    key += std::to_string(font.Pixels);
    key += '\x1f';
    key += line;
    if (const auto it = measured_.find(key); it != measured_.end())
        return it->second;
    double w = 0, h = 0;
    js_measure_text(line.c_str(), font.Family.c_str(), font.Pixels, &w, &h);
    const TextSize size{static_cast<int>(w), static_cast<int>(h)};
    if (measured_.size() > 4096)
        measured_.clear();
    measured_.emplace(std::move(key), size);
    return size;
}

void WebCanvas::Flush() {
    DrawBatch();
    if (open_) {
        js_pop_clip();
        open_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Screen and painting

WebHost::WebHost() { FitView(); }

void WebHost::FitView() {
    js_canvas_fit();
    const double width = js_page_width(), height = js_page_height();
    if (layoutWidth_ <= 0 || layoutHeight_ <= 0) {
        layoutWidth_ = width;
        layoutHeight_ = height;
    }
    // The window laid out for the page's first size, scaled to fit the page as it is now,
    // its aspect kept and centred; the margin shows the form's background.
    const double fit = std::min(width / layoutWidth_, height / layoutHeight_);
    View v;
    v.Scale = js_pixel_ratio() * fit / 15.0;
    v.Width = js_canvas_width();
    v.Height = js_canvas_height();
    v.OriginX = std::floor((v.Width - layoutWidth_ * 15.0 * v.Scale) / 2.0);
    v.OriginY = std::floor((v.Height - layoutHeight_ * 15.0 * v.Scale) / 2.0);
    SetView(v);
    // The screen the window was laid out for, on the canvas: what lies beyond it in twips (the
    // lone tile below the last row, the rest of that row) stays off the page, as on a screen.
    const int right = Edge(v.OriginX, layoutWidth_ * 15.0);
    const int bottom = Edge(v.OriginY, layoutHeight_ * 15.0);
    screen_ = {static_cast<int>(v.OriginX), static_cast<int>(v.OriginY),
               right - static_cast<int>(v.OriginX), bottom - static_cast<int>(v.OriginY)};
}

// The size the window was laid out for: the board is built once, for the page's first size.
float WebHost::ScreenWidth() { return static_cast<float>(layoutWidth_ * 15.0); }
float WebHost::ScreenHeight() { return static_cast<float>(layoutHeight_ * 15.0); }

void WebHost::Invalidate(const PxRect& area) {
    // Areas of several flushes wait for the next paint: bounded as the layer bounds its own.
    AddBounded(pending_, area, MaxPending);
}

void WebHost::Paint() {
    const std::vector<PxRect> areas = std::move(pending_);
    pending_.clear();
    const Form* form = MainForm();
    const PxRect& s = screen_;
    for (const PxRect& a : areas) {
        const PxRect inside = Intersect(a, s);
        if (!inside.Empty()) {
            canvas_.Begin(inside);
            PaintArea(canvas_, inside);
            canvas_.Flush();
        }
        if (!form || inside == a)
            continue;
        // The margins around the screen show the form's background, as its bare parts do.
        const PxRect margins[] = {
            Intersect(a, {a.X, a.Y, a.W, s.Y - a.Y}),
            Intersect(a, {a.X, s.Bottom(), a.W, a.Bottom() - s.Bottom()}),
            Intersect(a, {a.X, s.Y, s.X - a.X, s.H}),
            Intersect(a, {s.Right(), s.Y, a.Right() - s.Right(), s.H})};
        for (const PxRect& m : margins)
            if (!m.Empty())
                canvas_.FillRect(m, form->BackColor());
    }
}

void WebHost::Present() { Paint(); }

// ---------------------------------------------------------------------------------------------
// Dialogs

void WebHost::TakeDialogKeys() {
    // The keys let go while the page's overlay had the keyboard reach the router while the
    // dialog still counts as open: it delivers them once the window takes input again.
    double event[6] = {};
    while (js_take_dialog_key(event))
        input::KeyUp(static_cast<int>(event[1]), static_cast<int>(event[2]));
}

int WebHost::PopupMenu(const std::vector<std::string>& items) {
    // The board as it is now stays on the screen while the page waits for the answer.
    Paint();
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i)
        joined += (i ? "\n" : "") + items[i];
    double x = 0, y = 0;
    input::PointerPosition(x, y);
    const double ratio = js_pixel_ratio();
    const int chosen = js_popup_menu(joined.c_str(), x / ratio, y / ratio);
    TakeDialogKeys();
    return chosen >= 0 && chosen < static_cast<int>(items.size()) ? chosen : -1;
}

bool WebHost::AskYesNo(const std::string& title, const std::string& text) {
    Paint();
    const bool yes = js_ask_yes_no(title.c_str(), text.c_str()) != 0;
    TakeDialogKeys();
    return yes;
}

std::string WebHost::InputBox(const std::string& prompt, const std::string& title) {
    Paint();
    char* typed = js_input_box(prompt.c_str(), title.c_str());
    std::string text = typed ? typed : "";
    std::free(typed);
    TakeDialogKeys();
    return text;
}

void WebHost::ReadAddress() {
    char* asked = js_island_asked();
    if (!asked)
        return;
    const std::string why = ReadIsland(asked);
    std::free(asked);
    if (!why.empty())
        js_show_notice((why + ". Playing a new island instead.").c_str());
}

void WebHost::SetTitle(const std::string& title) {
    js_set_title(title.c_str(), std::to_string(Island()).c_str());
}

void WebHost::ReportFatal(const std::string& text) {
    std::fprintf(stderr, "morva: %s\n", text.c_str());
    js_report_fatal(text.c_str());
}

// ---------------------------------------------------------------------------------------------
// Time, events and ending

void WebHost::Run() {
    while (!quit_ && !Ended()) {
        Paint();
        double event[6] = {};
        if (js_wait_event(-1, event)) {
            Handle(event);
            HandleAll();
        }
    }
}

void WebHost::HandleAll() {
    double event[6] = {};
    while (!quit_ && js_wait_event(0, event))
        Handle(event);
}

void WebHost::PumpEvents() {
    HandleAll();
    Paint();
    // Give the browser its turn (painting, input) for about a millisecond.
    double event[6] = {};
    if (!quit_ && js_wait_event(1, event))
        Handle(event);
    HandleAll();
}

void WebHost::PumpEventsUntil(double deadline) {
    HandleAll();
    Paint();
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

std::string WebHost::AppPath() { return "/"; }

void WebHost::Quit(int exitCode) {
    if (quit_)
        return;
    quit_ = true;
    Paint();
    js_game_ended(exitCode);
}

// ---------------------------------------------------------------------------------------------
// Input: the page's events, translated for the layer's router, which does the rest.

void WebHost::Handle(const double* e) {
    const auto type = static_cast<int>(e[0]);
    const auto arg = [&](int i) { return static_cast<int>(e[i]); };
    switch (type) {
    case EvPointerDown:
        // A press in the margins around the screen is on no part of the window, nor is its
        // release.
        if (!screen_.Contains(e[1], e[2]))
            marginPresses_ |= arg(3);
        else
            input::PointerDown(e[1], e[2], arg(3), arg(4), arg(5));
        break;
    case EvPointerUp:
        if (marginPresses_ & arg(3))
            marginPresses_ &= ~arg(3);
        else
            input::PointerUp(e[1], e[2], arg(3), arg(4), arg(5));
        break;
    case EvPointerMove:
        input::PointerMove(e[1], e[2], arg(4), arg(5));
        break;
    case EvKeyDown:
        input::KeyDown(arg(1), arg(2), e[3] != 0);
        break;
    case EvKeyUp:
        input::KeyUp(arg(1), arg(2));
        break;
    case EvBlur:
        input::FocusLost();
        break;
    case EvFocus:
        input::FocusGained();
        break;
    case EvResize:
        FitView();
        FlushChanges();
        break;
    default:
        break;
    }
}

} // namespace tk
