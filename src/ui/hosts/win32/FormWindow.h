// The game's one window on Win32: a back buffer of the board and the panel, and the input routing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ui/toolkit/TileGrid.h"
#include "ui/toolkit/Toolkit.h"

namespace tk::win {

/// Messages the window posts to itself.
inline constexpr UINT MsgRender = WM_APP + 1;    ///< draw the pending changes into the back buffer
inline constexpr UINT MsgCheckKeys = WM_APP + 2; ///< held keys let go elsewhere come up now

/// Runs one window event's handler in the game through tk::Deliver; no exception ever leaves
/// it, so none can cross a Windows frame (DispatchMessage, TrackPopupMenu, DialogBox).
/// Answers false once the program has ended.
bool Dispatch(const std::function<void()>& handler);

/// The borderless window over the primary monitor. Every change of a control is drawn into
/// one back buffer (a DIB section the size of the window) and only its rectangle is
/// invalidated; WM_PAINT copies the invalid part of the back buffer and does nothing else.
class FormWindow {
public:
    FormWindow();
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    /// Creates the hidden window over the primary monitor; false when Windows refuses.
    bool Create(HINSTANCE instance);
    /// Shows the window, takes the keyboard focus and paints it at once.
    void Show();
    /// The window handle (null before Create).
    HWND Handle() const { return hwnd_; }

    /// Dots per inch of the primary monitor (96 at 100 %).
    int Dpi() const { return dpi_; }
    /// Physical pixels of the primary monitor.
    int ScreenWidthPx() const { return screenW_; }
    int ScreenHeightPx() const { return screenH_; }
    /// Twips as physical pixels at the window's dpi.
    double PixelsPerTwip() const { return dpi_ / 1440.0; }

    /// A control record changed: redraw what it covered and what it covers now.
    void Changed(const Control& control);
    /// Board image `index` changed.
    void TileChanged(int index);
    /// Brings the back buffer up to date and copies `control`'s part to the screen now.
    void Refresh(const Control& control);
    /// Draws every pending change into the back buffer and invalidates those rectangles.
    void Render();

    /// The GDI font for a game font at the window's dpi (made once, kept for the run).
    HFONT FontOf(const Font& font);

    /// After a menu or a dialog had the keyboard: keys held on the panel that are up now
    /// come up on the panel too, once the current event is over.
    void CheckHeldKeysLater();

    /// Paint events handled so far (for the start-up benchmark).
    long long Paints() const { return paints_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

    // Drawing.
    RECT TwipsRect(double left, double top, double width, double height) const;
    RECT TileRect(int index) const;
    RECT ControlRect(const Control& control) const;
    RECT PanelRect() const;
    void Dirty(const RECT& r);
    void DrawArea(const RECT& area);
    void DrawTiles(const RECT& area);
    void DrawTile(int index, const RECT& area, bool fillBehind);
    void DrawPanel(const RECT& area);
    void DrawLabel(const Label& label, const RECT& panel, const RECT& area);
    void DrawPicture(const Picture& picture, const RECT& target, const RECT& clip);

    // The tiles as a regular grid (element i at column i % rowLen, row i / rowLen), as the
    // board lays them out; checked once, so that hit tests and redraws need no search.
    using Grid = tk::TileGrid;
    const Grid& CurrentGrid();
    int TileAt(int x, int y);

    // Input.
    enum class Target { None, Form, Tile, Panel, Bar, Button, Messages, Face, Plain };
    struct Hit {
        Target target = Target::None;
        int index = -1;
    };
    Hit HitTest(int x, int y);
    void MouseDown(int button, WPARAM wp, LPARAM lp);
    void MouseUp(int button, WPARAM wp, LPARAM lp);
    void MouseMove(WPARAM wp, LPARAM lp);
    void Key(bool down, WPARAM wp, LPARAM lp);
    void DeliverMissedKeyUps();
    /// A length in physical pixels as twips.
    float Twips(int px) const { return static_cast<float>(px * 1440.0 / dpi_); }

    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    int screenW_ = 1024, screenH_ = 768;
    HDC backDc_ = nullptr;
    HBITMAP backBitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* backBits_ = nullptr; // the back buffer's pixels, top row first
    HBRUSH background_ = nullptr;       // the window's colour while an area is drawn
    std::vector<RECT> dirty_;
    bool renderPosted_ = false;
    std::vector<RECT> shownTiles_;
    std::unordered_map<const Control*, RECT> shown_;
    RECT shownPanel_{};
    Colour shownBack_ = 0;
    bool shownEnabled_ = true;
    Grid grid_;
    bool gridDirty_ = true;
    std::unordered_map<std::uint64_t, HFONT> fonts_;

    Hit pressed_;
    bool holding_ = false;
    std::vector<int> heldKeys_; // keys that went down on the panel and have not come up yet
    long long paints_ = 0;
};

} // namespace tk::win
