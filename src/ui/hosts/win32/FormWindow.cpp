// The game's one window on Win32: a back buffer of the board and the panel, and the input routing.
#include "ui/hosts/win32/FormWindow.h"

#include <shellscalingapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "ui/frmMain.h"
#include "ui/toolkit/windows/Wide.h"

namespace tk::win {

namespace {

const wchar_t* const ClassName = L"MorvaWindow";

// Beyond this many pending rectangles one bounding rectangle is drawn instead.
constexpr std::size_t MaxDirtyRects = 64;
// Text of a disabled label: greyed, as a disabled label looks.
constexpr COLORREF DisabledText = RGB(0x80, 0x80, 0x80);

COLORREF ToColorRef(Colour c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (Empty(r))
        return RECT{0, 0, 0, 0};
    return r;
}

bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// An internal failure inside a handler (a bug, or memory running out) must not unwind into
// Windows; it ends the program the way every other fatal error does.
void FailInternal(const char* what) {
    try {
        tk::Deliver([what] { tk::Fatal(std::string("internal error: ") + what); });
    } catch (...) {
        // Reporting failed as well; nothing more can be done here safely.
    }
}

// A picture scaled once (nearest neighbour, to keep the pixel art sharp) to the size last
// asked for, as rows of 0x00RRGGBB words ready to be copied into the back buffer.
struct NativePicture {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
};

const NativePicture& ScaledOf(const Picture& picture, int w, int h) {
    if (!picture.Native)
        picture.Native = std::make_shared<NativePicture>();
    auto& native = *static_cast<NativePicture*>(picture.Native.get());
    if (native.width == w && native.height == h)
        return native;
    native.width = w;
    native.height = h;
    native.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    const int pw = picture.Width, ph = picture.Height;
    if (pw <= 0 || ph <= 0 ||
        picture.Pixels.size() < static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph))
        return native;
    // Each target pixel takes the source pixel under its centre.
    for (int y = 0; y < h; ++y) {
        const int sy = std::min(ph - 1, static_cast<int>((2LL * y + 1) * ph / (2LL * h)));
        const std::uint32_t* row = picture.Pixels.data() + static_cast<std::size_t>(sy) * pw;
        std::uint32_t* out = native.pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = row[std::min(pw - 1, static_cast<int>((2LL * x + 1) * pw / (2LL * w)))] &
                     0x00FFFFFFu;
    }
    return native;
}

// The lines of a text, broken at "\r\n"; a lone CR or LF shows as a blank.
std::vector<std::wstring> TextLines(const std::string& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        std::wstring line = Widen(text.substr(start, end == std::string::npos ? end : end - start));
        std::replace(line.begin(), line.end(), L'\r', L' ');
        std::replace(line.begin(), line.end(), L'\n', L' ');
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

int ShiftState() {
    int code = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        code |= 1;
    if (GetKeyState(VK_CONTROL) < 0)
        code |= 2;
    if (GetKeyState(VK_MENU) < 0)
        code |= 4;
    return code;
}

int ButtonState(WPARAM wp) {
    int code = 0;
    if (wp & MK_LBUTTON)
        code |= frmMain::vbLeftButton;
    if (wp & MK_RBUTTON)
        code |= frmMain::vbRightButton;
    if (wp & MK_MBUTTON)
        code |= frmMain::vbMiddleButton;
    return code;
}

bool Clicks(int button) {
    return button == frmMain::vbLeftButton || button == frmMain::vbRightButton;
}

int PrimaryDpi() {
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 0, y = 0;
    if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0)
        return static_cast<int>(x);
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace

bool Dispatch(const std::function<void()>& handler) {
    try {
        return tk::Deliver(handler);
    } catch (const std::exception& e) {
        FailInternal(e.what());
    } catch (...) {
        FailInternal("unknown exception");
    }
    return false;
}

FormWindow::FormWindow() = default;

FormWindow::~FormWindow() {
    if (hwnd_)
        DestroyWindow(hwnd_);
    for (auto& entry : fonts_)
        DeleteObject(entry.second);
    if (backDc_) {
        SelectObject(backDc_, oldBitmap_);
        DeleteDC(backDc_);
    }
    if (backBitmap_)
        DeleteObject(backBitmap_);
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
    if (!hwnd_)
        return false;

    HDC screen = GetDC(hwnd_);
    backDc_ = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = screenW_;
    info.bmiHeader.biHeight = -screenH_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    backBitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    backBits_ = static_cast<std::uint32_t*>(bits);
    ReleaseDC(hwnd_, screen);
    if (!backDc_ || !backBitmap_ || !backBits_)
        return false;
    oldBitmap_ = SelectObject(backDc_, backBitmap_);
    SetStretchBltMode(backDc_, COLORONCOLOR);

    // Everything as the records hold it now.
    shownBack_ = frmMain::Form.BackColor();
    shownEnabled_ = true;
    shownPanel_ = PanelRect();
    Dirty(RECT{0, 0, screenW_, screenH_});
    return true;
}

void FormWindow::Show() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (frmMain::Form.Enabled())
        SetFocus(hwnd_);
    Render();
    UpdateWindow(hwnd_);
}

// ---------------------------------------------------------------------------------------------
// Geometry.

RECT FormWindow::TwipsRect(double left, double top, double width, double height) const {
    // Edges are rounded, so rectangles that touch in twips touch on the screen too.
    const double k = PixelsPerTwip();
    const auto px = [k](double twips) { return static_cast<LONG>(std::lround(twips * k)); };
    return RECT{px(left), px(top), px(left + width), px(top + height)};
}

RECT FormWindow::TileRect(int index) const {
    const ImageRec& r = frmMain::Board[index];
    return TwipsRect(r.Left, r.Top, r.Width, r.Height);
}

RECT FormWindow::PanelRect() const {
    const PictureBox& t = frmMain::Tools;
    if (!t.Visible())
        return RECT{0, 0, 0, 0};
    return TwipsRect(t.Left(), t.Top(), t.Width(), t.Height());
}

RECT FormWindow::ControlRect(const Control& c) const {
    // A child of the panel: placed from the panel's pixel origin, as a child window is.
    const RECT panel = PanelRect();
    RECT r = TwipsRect(c.Left(), c.Top(), c.Width(), c.Height());
    OffsetRect(&r, panel.left, panel.top);
    return c.Visible() ? Intersect(r, panel) : RECT{0, 0, 0, 0};
}

const FormWindow::Grid& FormWindow::CurrentGrid() {
    if (gridDirty_ || grid_.count != frmMain::Board.Count()) {
        gridDirty_ = false;
        grid_ = tk::FindTileGrid(frmMain::Board);
    }
    return grid_;
}

int FormWindow::TileAt(int px, int py) {
    return tk::TileAt(CurrentGrid(), frmMain::Board, Twips(px), Twips(py));
}

// ---------------------------------------------------------------------------------------------
// Changes and drawing.

void FormWindow::Dirty(const RECT& r) {
    if (!hwnd_)
        return;
    const RECT clipped = Intersect(r, RECT{0, 0, screenW_, screenH_});
    if (Empty(clipped))
        return;
    dirty_.push_back(clipped);
    if (!renderPosted_) {
        // Drawn once the current event is over: a handler changes many things in a row.
        renderPosted_ = PostMessageW(hwnd_, MsgRender, 0, 0) != 0;
    }
}

void FormWindow::Changed(const Control& control) {
    if (!hwnd_)
        return;
    if (&control == &frmMain::Form) {
        if (control.Enabled() != shownEnabled_) {
            // Disabled, the window takes no input and goes on painting; nothing is redrawn.
            shownEnabled_ = control.Enabled();
            EnableWindow(hwnd_, shownEnabled_ ? TRUE : FALSE);
            if (shownEnabled_) {
                if (GetForegroundWindow() == hwnd_)
                    SetFocus(hwnd_);
                CheckHeldKeysLater();
            }
        }
        if (frmMain::Form.BackColor() != shownBack_) {
            shownBack_ = frmMain::Form.BackColor();
            Dirty(RECT{0, 0, screenW_, screenH_});
        }
        return;
    }
    if (&control == &frmMain::Tools) {
        const RECT now = PanelRect();
        Dirty(shownPanel_);
        Dirty(now);
        shownPanel_ = now;
        return;
    }
    const RECT now = ControlRect(control);
    auto it = shown_.find(&control);
    if (it != shown_.end()) {
        if (!EqualRect(&it->second, &now))
            Dirty(it->second);
        it->second = now;
    } else {
        shown_.emplace(&control, now);
    }
    Dirty(now);
}

void FormWindow::TileChanged(int index) {
    const int count = frmMain::Board.Count();
    if (!hwnd_ || index < 0 || index >= count)
        return;
    if (shownTiles_.size() > static_cast<std::size_t>(count)) {
        // Images were removed: whatever they showed must go.
        shownTiles_.resize(static_cast<std::size_t>(count));
        Dirty(RECT{0, 0, screenW_, screenH_});
    }
    if (shownTiles_.size() < static_cast<std::size_t>(count))
        shownTiles_.resize(static_cast<std::size_t>(count), RECT{0, 0, 0, 0});
    if (!gridDirty_ && !(grid_.ok && grid_.Fits(frmMain::Board, index)))
        gridDirty_ = true;
    const RECT now = TileRect(index);
    RECT& before = shownTiles_[static_cast<std::size_t>(index)];
    if (!Empty(before) && !EqualRect(&before, &now))
        Dirty(before);
    before = now;
    Dirty(now);
}

void FormWindow::Refresh(const Control& control) {
    (void)control;
    if (!hwnd_)
        return;
    // The back buffer holds every change once Render has run; the screen gets what is
    // invalid now, before the next event.
    Render();
    UpdateWindow(hwnd_);
}

void FormWindow::Render() {
    renderPosted_ = false;
    if (dirty_.empty() || !backDc_)
        return;
    std::vector<RECT> areas;
    areas.swap(dirty_);
    if (areas.size() > MaxDirtyRects) {
        RECT all = areas.front();
        for (const RECT& r : areas)
            UnionRect(&all, &all, &r);
        areas.assign(1, all);
    }
    for (const RECT& r : areas) {
        DrawArea(r);
        InvalidateRect(hwnd_, &r, FALSE);
    }
}

void FormWindow::DrawArea(const RECT& area) {
    SaveDC(backDc_);
    IntersectClipRect(backDc_, area.left, area.top, area.right, area.bottom);
    background_ = CreateSolidBrush(ToColorRef(frmMain::Form.BackColor()));
    const Grid& g = CurrentGrid();
    if (g.ok && g.rowLen > 0) {
        // The background only where no tile lies; a grid tile paints its whole square itself,
        // so the buffer is written once and not twice.
        const int fullRows = g.count / g.rowLen, rest = g.count % g.rowLen;
        const RECT rows = TwipsRect(g.left, g.top, g.rowLen * g.width, fullRows * g.height);
        const RECT last = TwipsRect(g.left, g.top + fullRows * g.height, rest * g.width, g.height);
        HRGN bare = CreateRectRgnIndirect(&area);
        HRGN tiles = CreateRectRgnIndirect(&rows);
        HRGN tail = CreateRectRgnIndirect(&last);
        CombineRgn(tiles, tiles, tail, RGN_OR);
        CombineRgn(bare, bare, tiles, RGN_DIFF);
        FillRgn(backDc_, bare, background_);
        DeleteObject(bare);
        DeleteObject(tiles);
        DeleteObject(tail);
    } else {
        FillRect(backDc_, &area, background_);
    }
    // GDI may hold drawing back in a batch; it must reach the pixels before they are written
    // directly.
    GdiFlush();
    DrawTiles(area);
    DeleteObject(background_);
    background_ = nullptr;
    const RECT panel = Intersect(area, PanelRect());
    if (!Empty(panel))
        DrawPanel(panel);
    RestoreDC(backDc_, -1);
}

void FormWindow::DrawPicture(const Picture& picture, const RECT& target, const RECT& clip) {
    const int w = target.right - target.left, h = target.bottom - target.top;
    const RECT part = Intersect(Intersect(target, clip), RECT{0, 0, screenW_, screenH_});
    if (w <= 0 || h <= 0 || Empty(part))
        return;
    // Copied straight into the back buffer's pixels, row by row: a tile costs thirty short
    // copies instead of a trip through GDI.
    const NativePicture& scaled = ScaledOf(picture, w, h);
    const auto columns = static_cast<std::size_t>(part.right - part.left);
    for (int y = part.top; y < part.bottom; ++y)
        std::memcpy(backBits_ + static_cast<std::size_t>(y) * screenW_ + part.left,
                    scaled.pixels.data() + static_cast<std::size_t>(y - target.top) * w +
                        (part.left - target.left),
                    columns * sizeof(std::uint32_t));
}

void FormWindow::DrawTile(int index, const RECT& area, bool fillBehind) {
    const ImageRec& r = frmMain::Board[index];
    const RECT target = TileRect(index);
    if (Empty(Intersect(target, area)))
        return;
    if (!r.Visible || !r.Picture) {
        // A hidden grid tile shows the background, which was not painted under it.
        if (fillBehind)
            FillRect(backDc_, &target, background_);
        return;
    }
    DrawPicture(*r.Picture, target, area);
}

void FormWindow::DrawTiles(const RECT& area) {
    const Grid& g = CurrentGrid();
    const int count = frmMain::Board.Count();
    if (!g.ok) {
        for (int i = 0; i < count; ++i)
            DrawTile(i, area, false);
        return;
    }
    // Only the rows and columns that meet the area; the records were checked to be a grid.
    const tk::GridSpan span =
        tk::SpanOf(g, Twips(area.left), Twips(area.top), Twips(area.right), Twips(area.bottom));
    for (int row = span.r0; row <= span.r1; ++row)
        for (int col = span.c0; col <= span.c1; ++col) {
            const int i = row * g.rowLen + col;
            if (i >= g.count)
                break;
            DrawTile(i, area, true);
        }
}

HFONT FormWindow::FontOf(const Font& font) {
    const std::uint64_t key =
        std::hash<std::string>{}(font.Family) * 31u + static_cast<std::uint64_t>(font.Size * 100);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    LOGFONTW lf{};
    // Sizes are in points at the monitor's dpi; an unnamed font is the window's default one.
    const float points = font.Size > 0 ? font.Size : 8.25f;
    lf.lfHeight = -static_cast<LONG>(std::lround(points * dpi_ / 72.0));
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring family = font.Family.empty() ? L"MS Sans Serif" : Widen(font.Family);
    wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    HFONT made = CreateFontIndirectW(&lf);
    fonts_.emplace(key, made);
    return made;
}

void FormWindow::DrawLabel(const Label& label, const RECT& panel, const RECT& area) {
    const RECT box = ControlRect(label);
    const RECT clip = Intersect(Intersect(box, panel), area);
    if (Empty(clip))
        return;
    SaveDC(backDc_);
    IntersectClipRect(backDc_, clip.left, clip.top, clip.right, clip.bottom);
    // The full rectangle, not the one clipped by the panel: text is laid out in it.
    RECT full = TwipsRect(label.Left(), label.Top(), label.Width(), label.Height());
    const RECT panelAll = PanelRect();
    OffsetRect(&full, panelAll.left, panelAll.top);
    if (label.Opaque()) {
        HBRUSH brush = CreateSolidBrush(ToColorRef(label.BackColor()));
        FillRect(backDc_, &full, brush);
        DeleteObject(brush);
    }
    const std::vector<std::wstring> lines = TextLines(label.Caption());
    if (!(lines.size() == 1 && lines.front().empty())) {
        SelectObject(backDc_, FontOf(label.TextFont()));
        SetBkMode(backDc_, TRANSPARENT);
        // The record's own flag decides the look: a window disabled as a whole keeps colours.
        SetTextColor(backDc_, label.Enabled() ? ToColorRef(label.ForeColor()) : DisabledText);
        const bool centred = label.Alignment() == Align::Center;
        if (label.AutoSize()) {
            // Drawn line by line, exactly as the host measured it.
            TEXTMETRICW tm{};
            GetTextMetricsW(backDc_, &tm);
            const int spacing = tm.tmHeight + tm.tmExternalLeading;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                SIZE size{};
                GetTextExtentPoint32W(backDc_, lines[i].c_str(), static_cast<int>(lines[i].size()),
                                      &size);
                const int width = full.right - full.left;
                const int x = full.left + (centred ? (width - size.cx) / 2 : 0);
                TextOutW(backDc_, x, full.top + static_cast<int>(i) * spacing, lines[i].c_str(),
                         static_cast<int>(lines[i].size()));
            }
        } else {
            // A label of fixed size wraps its words within its width and clips the rest.
            std::wstring text;
            for (std::size_t i = 0; i < lines.size(); ++i)
                text += (i ? L"\r\n" : L"") + lines[i];
            RECT r = full;
            DrawTextW(backDc_, text.c_str(), static_cast<int>(text.size()), &r,
                      DT_TOP | DT_WORDBREAK | DT_NOPREFIX | (centred ? DT_CENTER : DT_LEFT));
        }
    }
    RestoreDC(backDc_, -1);
}

void FormWindow::DrawPanel(const RECT& area) {
    const RECT panel = PanelRect();
    HBRUSH brush = CreateSolidBrush(ToColorRef(frmMain::Tools.BackColor()));
    FillRect(backDc_, &area, brush);
    DeleteObject(brush);
    // In creation order, so the close label lies over the title bar's right end.
    DrawLabel(frmMain::Bar, panel, area);
    const Image& face = frmMain::Face;
    if (face.Visible() && face.Picture()) {
        const RECT box = Intersect(ControlRect(face), area);
        if (!Empty(box)) {
            // The portrait at its own size in logical pixels, never stretched to the control;
            // written directly, once the panel's background has reached the pixels.
            const Picture& pic = *face.Picture();
            RECT target = TwipsRect(face.Left(), face.Top(), pic.Width * 15.0, pic.Height * 15.0);
            OffsetRect(&target, panel.left, panel.top);
            GdiFlush();
            DrawPicture(pic, target, box);
        }
    }
    DrawLabel(frmMain::lSelected, panel, area);
    for (int i = 0; i <= 3; ++i)
        DrawLabel(frmMain::lButton[i], panel, area);
    DrawLabel(frmMain::lMessages, panel, area);
    DrawLabel(frmMain::lButton[4], panel, area);

    // The raised frame and the rules, above every child.
    SaveDC(backDc_);
    IntersectClipRect(backDc_, area.left, area.top, area.right, area.bottom);
    for (const Line& line : frmMain::Lines) {
        HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(line.Color));
        HGDIOBJ old = SelectObject(backDc_, pen);
        const RECT from = TwipsRect(line.X1, line.Y1, 0, 0);
        const RECT to = TwipsRect(line.X2, line.Y2, 0, 0);
        const int x1 = panel.left + from.left, y1 = panel.top + from.top;
        const int x2 = panel.left + to.left, y2 = panel.top + to.top;
        MoveToEx(backDc_, x1, y1, nullptr);
        LineTo(backDc_, x2, y2);
        // LineTo leaves out the last pixel; a drawn line includes both ends.
        SetPixelV(backDc_, x2, y2, ToColorRef(line.Color));
        SelectObject(backDc_, old);
        DeleteObject(pen);
    }
    RestoreDC(backDc_, -1);
}

// ---------------------------------------------------------------------------------------------
// Input.

FormWindow::Hit FormWindow::HitTest(int x, int y) {
    const RECT panel = PanelRect();
    if (Contains(panel, x, y)) {
        // Topmost first; a hidden or disabled label lets the mouse through to the panel.
        const auto over = [&](const Control& c) {
            return c.Visible() && c.Enabled() && Contains(ControlRect(c), x, y);
        };
        if (over(frmMain::lButton[4]))
            return {Target::Button, 4};
        if (over(frmMain::lMessages))
            return {Target::Messages, -1};
        for (int i = 3; i >= 0; --i)
            if (over(frmMain::lButton[i]))
                return {Target::Button, i};
        if (over(frmMain::lSelected))
            return {Target::Plain, -1};
        if (frmMain::Face.Visible() && Contains(ControlRect(frmMain::Face), x, y))
            return {Target::Face, -1};
        if (over(frmMain::Bar))
            return {Target::Bar, -1};
        return {Target::Panel, -1};
    }
    const int tile = TileAt(x, y);
    if (tile >= 0)
        return {Target::Tile, tile};
    return {Target::Form, -1};
}

void FormWindow::MouseDown(int button, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    // What the first button went down on keeps the mouse until every button is up, as a
    // control does: its moves and its mouse-up go there. A press with no other button held
    // starts afresh, in case a release was lost while the window was disabled.
    if (!holding_ || ButtonState(wp) == button) {
        holding_ = true;
        pressed_ = HitTest(x, y);
        SetCapture(hwnd_);
    }
    if (pressed_.target == Target::Bar) {
        const RECT bar = ControlRect(frmMain::Bar);
        const float bx = Twips(x - bar.left), by = Twips(y - bar.top);
        const int shift = ShiftState();
        Dispatch([=] { frmMain::Bar_MouseDown(button, shift, bx, by); });
    }
}

void FormWindow::MouseUp(int button, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    const Hit hit = holding_ ? pressed_ : Hit{};
    if (ButtonState(wp) == 0) {
        holding_ = false;
        pressed_ = Hit{};
        if (GetCapture() == hwnd_)
            ReleaseCapture();
    }
    const int shift = ShiftState();
    switch (hit.target) {
    case Target::Tile: {
        const int index = hit.index;
        if (index < 0 || index > frmMain::Board.UBound())
            return;
        const ImageRec& r = frmMain::Board[index];
        const float tx = Twips(x) - r.Left, ty = Twips(y) - r.Top;
        const auto i = static_cast<std::int16_t>(index);
        if (!Dispatch([=] { frmMain::Board_MouseUp(i, button, shift, tx, ty); }))
            return;
        // Both the left and the right button click; the mouse-up may have changed the board.
        if (Clicks(button) && index <= frmMain::Board.UBound() && TileAt(x, y) == index)
            Dispatch([=] { frmMain::Board_Click(i); });
        return;
    }
    case Target::Bar: {
        const RECT bar = ControlRect(frmMain::Bar);
        const float bx = Twips(x - bar.left), by = Twips(y - bar.top);
        Dispatch([=] { frmMain::Bar_MouseUp(button, shift, bx, by); });
        return;
    }
    case Target::Button: {
        // A click is a press and a release over the same label.
        const Label& label = frmMain::lButton[hit.index];
        if (Clicks(button) && label.Visible() && label.Enabled() &&
            Contains(ControlRect(label), x, y)) {
            const auto i = static_cast<std::int16_t>(hit.index);
            Dispatch([=] { frmMain::lButton_Click(i); });
        }
        return;
    }
    case Target::Messages:
        if (Clicks(button) && frmMain::lMessages.Enabled() &&
            Contains(ControlRect(frmMain::lMessages), x, y))
            Dispatch(frmMain::lMessages_Click);
        return;
    default:
        return;
    }
}

void FormWindow::MouseMove(WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    const int buttons = ButtonState(wp), shift = ShiftState();
    Hit hit = holding_ ? pressed_ : HitTest(x, y);
    switch (hit.target) {
    case Target::Tile: {
        if (hit.index > frmMain::Board.UBound())
            return;
        const ImageRec& r = frmMain::Board[hit.index];
        const auto i = static_cast<std::int16_t>(hit.index);
        const float tx = Twips(x) - r.Left, ty = Twips(y) - r.Top;
        Dispatch([=] { frmMain::Board_MouseMove(i, buttons, shift, tx, ty); });
        return;
    }
    case Target::Form: {
        const float fx = Twips(x), fy = Twips(y);
        Dispatch([=] { frmMain::Form_MouseMove(buttons, shift, fx, fy); });
        return;
    }
    case Target::Panel: {
        const RECT panel = PanelRect();
        const float px = Twips(x - panel.left), py = Twips(y - panel.top);
        Dispatch([=] { frmMain::Tools_MouseMove(buttons, shift, px, py); });
        return;
    }
    case Target::Bar: {
        // The bar moves with the panel: its own coordinates, wherever it is now.
        const RECT bar = ControlRect(frmMain::Bar);
        const float bx = Twips(x - bar.left), by = Twips(y - bar.top);
        Dispatch([=] { frmMain::Bar_MouseMove(buttons, shift, bx, by); });
        return;
    }
    case Target::Button: {
        const Label& label = frmMain::lButton[hit.index];
        const RECT panel = PanelRect();
        const RECT own = TwipsRect(label.Left(), label.Top(), 0, 0);
        const float lx = Twips(x - panel.left - own.left), ly = Twips(y - panel.top - own.top);
        const auto i = static_cast<std::int16_t>(hit.index);
        Dispatch([=] { frmMain::lButton_MouseMove(i, buttons, shift, lx, ly); });
        return;
    }
    default:
        // The portrait, the description and the message line have no mouse-move handler.
        return;
    }
}

void FormWindow::Key(bool down, WPARAM wp, LPARAM lp) {
    const int key = static_cast<int>(wp & 0xFF);
    const int shift = ShiftState();
    if (down) {
        // A held key repeats; the game must see one key down until the real release.
        if (lp & (1L << 30))
            return;
        if (std::find(heldKeys_.begin(), heldKeys_.end(), key) == heldKeys_.end())
            heldKeys_.push_back(key);
        Dispatch([=] { frmMain::Tools_KeyDown(key, shift); });
    } else {
        heldKeys_.erase(std::remove(heldKeys_.begin(), heldKeys_.end(), key), heldKeys_.end());
        Dispatch([=] { frmMain::Tools_KeyUp(key, shift); });
    }
}

void FormWindow::CheckHeldKeysLater() {
    if (hwnd_ && !heldKeys_.empty())
        PostMessageW(hwnd_, MsgCheckKeys, 0, 0);
}

void FormWindow::DeliverMissedKeyUps() {
    // A key let go while a menu or a dialog had the keyboard, or while the window was
    // disabled (the opponents' turns), never reached the panel; without this the game
    // would think it held for good, and every right click would open the hidden menu.
    if (!IsWindowEnabled(hwnd_))
        return;
    const std::vector<int> held = heldKeys_;
    for (int key : held) {
        if (GetAsyncKeyState(key) & 0x8000)
            continue;
        heldKeys_.erase(std::remove(heldKeys_.begin(), heldKeys_.end(), key), heldKeys_.end());
        const int shift = ShiftState();
        if (!Dispatch([=] { frmMain::Tools_KeyUp(key, shift); }))
            return;
    }
}

// ---------------------------------------------------------------------------------------------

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
        // The back buffer is drawn already: a repaint costs one copy, whatever caused it.
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, backDc_, ps.rcPaint.left, ps.rcPaint.top,
               SRCCOPY);
        EndPaint(hwnd_, &ps);
        ++paints_;
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case MsgRender:
        Render();
        return 0;
    case MsgCheckKeys:
        DeliverMissedKeyUps();
        return 0;
    case WM_SETFOCUS:
        CheckHeldKeysLater();
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(wp, lp);
        return 0;
    case WM_LBUTTONDOWN:
        MouseDown(frmMain::vbLeftButton, wp, lp);
        return 0;
    case WM_RBUTTONDOWN:
        MouseDown(frmMain::vbRightButton, wp, lp);
        return 0;
    case WM_MBUTTONDOWN:
        MouseDown(frmMain::vbMiddleButton, wp, lp);
        return 0;
    case WM_LBUTTONUP:
        MouseUp(frmMain::vbLeftButton, wp, lp);
        return 0;
    case WM_RBUTTONUP:
        MouseUp(frmMain::vbRightButton, wp, lp);
        return 0;
    case WM_MBUTTONUP:
        MouseUp(frmMain::vbMiddleButton, wp, lp);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd_) {
            // A menu or a dialog took the mouse: the press it interrupted is over.
            holding_ = false;
            pressed_ = Hit{};
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        Key(msg == WM_KEYDOWN, wp, lp);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Alt and F10 are keys like any other on the panel; Alt+F4 still closes the window.
        Key(msg == WM_SYSKEYDOWN, wp, lp);
        return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_CLOSE:
    case WM_ENDSESSION:
        // Closed from outside (Alt+F4, the session ending): the game ends as with its close
        // label, also in the middle of a pause.
        if (msg == WM_CLOSE || wp)
            if (!tk::Ended())
                Dispatch([] { tk::End(0); });
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

} // namespace tk::win
