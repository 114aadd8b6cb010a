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
#include "ui/toolkit/Painter.h"
#include "ui/toolkit/Platform.h"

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

void WebCanvas::Begin(const PxRect& area) { js_push_clip(area.X, area.Y, area.W, area.H); }

void WebCanvas::End() { js_pop_clip(); }

void WebCanvas::FillRect(const PxRect& r, Colour colour) {
    js_fill_rect(r.X, r.Y, r.W, r.H, colour);
}

void WebCanvas::DrawPictures(const PlacedPicture* pictures, std::size_t count, const PxRect& clip) {
    // A whole board is some nine hundred pictures: they go to the page in one call.
    batch_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedPicture& p = pictures[i];
        const int id = PictureId(*p.Shown);
        const int w = p.Shown->Width, h = p.Shown->Height;
        for (int k = 0; id != 0 && k < p.Count; ++k)
            batch_.insert(batch_.end(), {static_cast<double>(id), static_cast<double>(p.X + k * w),
                                         static_cast<double>(p.Y), static_cast<double>(w),
                                         static_cast<double>(h)});
    }
    js_push_clip(clip.X, clip.Y, clip.W, clip.H);
    js_draw_pictures(batch_.data(), static_cast<int>(batch_.size() / 5));
    js_pop_clip();
}

void WebCanvas::DrawText(const std::string& line, const FontPx& font, Colour colour, int x, int y,
                         const PxRect& clip) {
    js_draw_text(line.c_str(), font.Family.c_str(), font.Pixels, colour, x, y, clip.X, clip.Y,
                 clip.W, clip.H);
}

TextSize WebCanvas::MeasureText(const std::string& line, const FontPx& font) {
    double w = 0, h = 0;
    js_measure_text(line.c_str(), font.Family.c_str(), font.Pixels, &w, &h);
    return {static_cast<int>(w), static_cast<int>(h)};
}

// ---------------------------------------------------------------------------------------------
// Screen and painting

WebHost::WebHost() { platform::ResetPlatform(); }

void WebHost::FitView() {
    // The layer lays the surface out for the page as it is now; the canvas takes its size.
    SurfaceChanged();
    js_canvas_fit(CurrentView().Width, CurrentView().Height);
}

Canvas& WebHost::Surface() { return canvas_; }

Display WebHost::Screen() { return {js_page_width(), js_page_height(), js_pixel_ratio()}; }

void WebHost::Invalidate(const PxRect& area) {
    // Drawn on the canvas at once; the browser shows it when the game next waits.
    canvas_.Begin(area);
    PaintArea(canvas_, area);
    canvas_.End();
}

void WebHost::Present() {}

int WebHost::KeyState(int key) { return js_key_state(key); }

// ---------------------------------------------------------------------------------------------
// Dialogs

namespace {

std::string Joined(const std::vector<std::string>& lines) { return JoinLines(lines, "\n"); }

} // namespace

int WebHost::PopupMenu(const std::vector<std::string>& items, double x, double y) {
    const double ratio = js_pixel_ratio();
    return js_popup_menu(Joined(items).c_str(), x / ratio, y / ratio);
}

bool WebHost::AskYesNo(const std::string& title, const std::vector<std::string>& lines) {
    return js_ask_yes_no(title.c_str(), Joined(lines).c_str()) != 0;
}

std::string WebHost::InputBox(const std::string& title, const std::vector<std::string>& lines) {
    char* typed = js_input_box(Joined(lines).c_str(), title.c_str());
    std::string text = typed ? typed : "";
    std::free(typed);
    return text;
}

void WebHost::ShowError(const std::string& title, const std::vector<std::string>& lines) {
    (void)title;
    js_report_fatal(Joined(lines).c_str());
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

// ---------------------------------------------------------------------------------------------
// Time, events and ending

void WebHost::Run() {
    double event[6] = {};
    while (!Ended())
        if (js_wait_event(-1, event)) {
            Handle(event);
            WaitEvents(0);
        }
}

void WebHost::WaitEvents(double until) {
    // What is queued first; then, until the time, the next event (the browser runs meanwhile:
    // it paints, and no core spins); then what came with it.
    double event[6] = {};
    while (!Ended() && js_wait_event(0, event))
        Handle(event);
    const double left = until - Clock();
    if (Ended() || !(left > 0))
        return;
    if (js_wait_event(std::min(left, 3600.0) * 1000.0, event))
        Handle(event);
    while (!Ended() && js_wait_event(0, event))
        Handle(event);
}

double WebHost::Clock() { return emscripten_get_now() / 1000.0; }

std::string WebHost::AppPath() { return "/"; }

void WebHost::Quit(int exitCode) { js_game_ended(exitCode); }

// ---------------------------------------------------------------------------------------------
// Input: the page's events, translated for the layer.

void WebHost::Handle(const double* e) {
    const auto arg = [&](int i) { return static_cast<int>(e[i]); };
    switch (arg(0)) {
    case EvPointerDown:
        platform::PointerDown(e[1], e[2], arg(3), arg(4), arg(5));
        break;
    case EvPointerUp:
        platform::PointerUp(e[1], e[2], arg(3), arg(4), arg(5));
        break;
    case EvPointerMove:
        platform::PointerMove(e[1], e[2], arg(4), arg(5));
        break;
    case EvKeyDown:
        platform::KeyDown(arg(1), arg(2), e[3] != 0);
        break;
    case EvKeyUp:
        platform::KeyUp(arg(1), arg(2));
        break;
    case EvBlur:
    case EvFocus:
        platform::FocusChanged(arg(0) == EvFocus);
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
