// The game's one window on Win32: one back buffer the layer paints on, and the platform's input
// translated.
#include "ui/hosts/win32/FormWindow.h"

#include <shellscalingapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Painter.h"
#include "ui/toolkit/Platform.h"
#include "ui/toolkit/windows/Wide.h"

namespace tk::win {

namespace {

const wchar_t* const ClassName = L"MorvaWindow";
constexpr int RunCopies = 8;

COLORREF ToColorRef(Colour c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

RECT ToRect(const PxRect& r) { return RECT{r.X, r.Y, r.Right(), r.Bottom()}; }

// An internal failure of the host itself must not unwind into Windows; it ends the program
// the way every other fatal error does.
void FailInternal(const char* what) {
    tk::Deliver([what] { tk::Fatal(std::string("internal error: ") + what); });
}

// A picture at its device size as a bitmap compatible with the window, selected once into a
// context of its own. It holds the picture RunCopies times side by side, so that a run of
// tiles showing it in a row (the sea, mostly) is one BitBlt: each GDI call costs more than the
// pixels it copies.
struct NativePicture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    ~NativePicture() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
    }
};

HDC BitmapOf(const Picture& picture, HDC like) {
    if (picture.Native)
        return static_cast<NativePicture*>(picture.Native.get())->dc;
    auto native = std::make_shared<NativePicture>();
    picture.Native = native;
    const int w = picture.Width, h = picture.Height, stride = w * RunCopies;
    if (w <= 0 || h <= 0 ||
        picture.Pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return nullptr;
    native->bitmap = CreateCompatibleBitmap(like, stride, h);
    native->dc = native->bitmap ? CreateCompatibleDC(like) : nullptr;
    if (!native->dc)
        return nullptr;
    native->old = SelectObject(native->dc, native->bitmap);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride) *
                                      static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x)
            pixels[static_cast<std::size_t>(y) * stride + x] =
                picture.Pixels[static_cast<std::size_t>(y) * w + x % w] & 0x00FFFFFFu;
    // Top row first, four bytes a pixel.
    const BITMAPINFO info{{sizeof(BITMAPINFOHEADER), stride, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
    SetDIBitsToDevice(native->dc, 0, 0, static_cast<DWORD>(stride), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
    return native->dc;
}

int ShiftState() {
    return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// The buttons held after the event, as the message's flags tell them: 1 left, 2 right, 4 middle.
int ButtonState(WPARAM wp) {
    return ((wp & MK_LBUTTON) ? 1 : 0) | ((wp & MK_RBUTTON) ? 2 : 0) | ((wp & MK_MBUTTON) ? 4 : 0);
}

// The primary monitor's effective dpi (96 at 100 %).
int PrimaryDpi() {
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 0, y = 0;
    if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0)
        return static_cast<int>(x);
    return 96;
}

} // namespace

FormWindow::FormWindow() {
    // Labels that size themselves are measured while the controls are laid out, before the
    // window exists: the back buffer's context measures them from the start.
    backDc_ = CreateCompatibleDC(nullptr);
}

FormWindow::~FormWindow() {
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (backDc_) {
        if (oldBitmap_)
            SelectObject(backDc_, oldBitmap_);
        DeleteDC(backDc_);
    }
    if (backBitmap_)
        DeleteObject(backBitmap_);
    for (auto& entry : fonts_)
        DeleteObject(entry.second);
}

bool FormWindow::Create(HINSTANCE instance) {
    dpi_ = PrimaryDpi();
    screenW_ = GetSystemMetrics(SM_CXSCREEN);
    screenH_ = GetSystemMetrics(SM_CYSCREEN);
    if (screenW_ <= 0 || screenH_ <= 0) {
        screenW_ = 1024;
        screenH_ = 768;
    }

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // No background brush and no double clicks: every pixel comes from the back buffer, and
    // a quick second press is a press like the first.
    wc.lpszClassName = ClassName;
    RegisterClassExW(&wc);
    hwnd_ = CreateWindowExW(0, ClassName, L"Morva", WS_POPUP | WS_CLIPCHILDREN, 0, 0, screenW_,
                            screenH_, nullptr, nullptr, instance, this);
    if (!hwnd_ || !backDc_)
        return false;

    // The back buffer and the pictures in the window's own format, held by the system.
    HDC screen = GetDC(hwnd_);
    backBitmap_ = CreateCompatibleBitmap(screen, screenW_, screenH_);
    HDC measured = backDc_;
    backDc_ = CreateCompatibleDC(screen);
    ReleaseDC(hwnd_, screen);
    DeleteDC(measured);
    if (!backDc_ || !backBitmap_)
        return false;
    oldBitmap_ = SelectObject(backDc_, backBitmap_);

    // The layer lays the surface out from the monitor's size and dpi (Win32Host::Screen).
    SurfaceChanged();
    return true;
}

void FormWindow::Show() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
    FlushChanges();
    Present();
}

// ---------------------------------------------------------------------------------------------
// Painting.

void FormWindow::Invalidate(const PxRect& area) {
    if (!hwnd_ || !backBitmap_)
        return;
    PaintArea(*this, area);
    const RECT r = ToRect(area);
    InvalidateRect(hwnd_, &r, FALSE);
}

void FormWindow::Present() {
    if (hwnd_)
        UpdateWindow(hwnd_);
}

void FormWindow::FillRect(const PxRect& r, Colour colour) {
    const RECT rect = ToRect(r);
    SetDCBrushColor(backDc_, ToColorRef(colour));
    ::FillRect(backDc_, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void FormWindow::DrawPictures(const PlacedPicture* pictures, std::size_t count,
                              const PxRect& clip) {
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedPicture& p = pictures[i];
        HDC bitmap = BitmapOf(*p.Shown, backDc_);
        if (!bitmap)
            continue;
        // A run in copies of at most RunCopies tiles, each one BitBlt of the part that shows.
        const int w = p.Shown->Width;
        for (int k = 0; k < p.Count; k += RunCopies) {
            const int n = std::min(RunCopies, p.Count - k);
            const PxRect target{p.X + k * w, p.Y, n * w, p.Shown->Height};
            const PxRect part = Intersect(target, clip);
            if (!part.Empty())
                BitBlt(backDc_, part.X, part.Y, part.W, part.H, bitmap, part.X - target.X,
                       part.Y - target.Y, SRCCOPY);
        }
    }
}

HFONT FormWindow::FontOf(const FontPx& font) {
    const long size = std::lround(font.Pixels * 100.0);
    const std::string key = font.Family + '\n' + std::to_string(size);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    LOGFONTW lf{};
    // The em height in device pixels; an unnamed font is the dialogs' default one.
    lf.lfHeight = -static_cast<LONG>(std::lround(font.Pixels));
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring family = font.Family.empty() ? L"MS Sans Serif" : Widen(font.Family);
    wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    HFONT made = CreateFontIndirectW(&lf);
    fonts_.emplace(key, made);
    return made;
}

void FormWindow::DrawText(const std::string& line, const FontPx& font, Colour colour, int x, int y,
                          const PxRect& clip) {
    const std::wstring text = Widen(line);
    const RECT r = ToRect(clip);
    SelectObject(backDc_, FontOf(font));
    SetBkMode(backDc_, TRANSPARENT);
    SetTextColor(backDc_, ToColorRef(colour));
    ExtTextOutW(backDc_, x, y, ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(text.size()),
                nullptr);
}

TextSize FormWindow::MeasureText(const std::string& line, const FontPx& font) {
    const std::wstring text = Widen(line);
    SelectObject(backDc_, FontOf(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(backDc_, &tm);
    SIZE size{};
    GetTextExtentPoint32W(backDc_, text.c_str(), static_cast<int>(text.size()), &size);
    return {static_cast<int>(size.cx), static_cast<int>(tm.tmHeight + tm.tmExternalLeading)};
}

// ---------------------------------------------------------------------------------------------
// Input: translated and handed to the layer's router, which decides where it goes.

void FormWindow::Pointer(UINT msg, WPARAM wp, LPARAM lp) {
    const double x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    const int buttons = ButtonState(wp), shift = ShiftState();
    const int button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)   ? 1
                       : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) ? 2
                                                                        : 4;
    if (msg == WM_MOUSEMOVE) {
        platform::PointerMove(x, y, buttons, shift);
    } else if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
        // The window keeps the mouse while a button is held, as the router's press does.
        SetCapture(hwnd_);
        platform::PointerDown(x, y, button, buttons, shift);
    } else {
        if (buttons == 0 && GetCapture() == hwnd_)
            ReleaseCapture();
        platform::PointerUp(x, y, button, buttons, shift);
    }
}

LRESULT CALLBACK FormWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || self->hwnd_ != hwnd)
        return DefWindowProcW(hwnd, msg, wp, lp);
    try {
        return self->Handle(msg, wp, lp);
    } catch (...) {
        // Only a failure of the host itself comes here; the game's handlers are delivered.
        FailInternal("unexpected exception in the window procedure");
        return 0;
    }
}

LRESULT FormWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        // The back buffer is painted already: a repaint costs one copy, whatever caused it.
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, backDc_, ps.rcPaint.left, ps.rcPaint.top,
               SRCCOPY);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // Shown at another size (the desktop or another program resized it): the layer paints
        // the whole surface into the back buffer anew, and the copies show that.
        if (wp != SIZE_MINIMIZED) {
            SetView(CurrentView());
            FlushChanges();
        }
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Pointer(msg, wp, lp);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Bit 30: the key was down already, an auto-repeat.
        platform::KeyDown(static_cast<int>(wp & 0xFF), ShiftState(), (lp & (1L << 30)) != 0);
        // Alt and F10 are keys like any other on the panel; Alt+F4 still closes the window.
        return msg == WM_SYSKEYDOWN ? DefWindowProcW(hwnd_, msg, wp, lp) : 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        platform::KeyUp(static_cast<int>(wp & 0xFF), ShiftState());
        return msg == WM_SYSKEYUP ? DefWindowProcW(hwnd_, msg, wp, lp) : 0;
    case WM_KILLFOCUS:
    case WM_SETFOCUS:
        platform::FocusChanged(msg == WM_SETFOCUS);
        return 0;
    case WM_CLOSE:
    case WM_ENDSESSION:
        // Closed from outside (Alt+F4, the session ending).
        if (msg == WM_CLOSE || wp)
            platform::CloseRequested();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

} // namespace tk::win
