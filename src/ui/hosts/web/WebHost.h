// The browser's host: the toolkit layer drawn on one HTML canvas, its input taken from a queue.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/TileGrid.h"
#include "ui/toolkit/Toolkit.h"

namespace tk {

/// The host of the WebAssembly build. Make it the active host, lay out the controls
/// (frmMain::CreateControls), run the load event, then Run: the game's event loop, which takes
/// the page's input events from the queue until the game ends. Every pause and dialog waits
/// on the same queue, so the page's JavaScript never calls into the game while it waits.
class WebHost : public Host {
public:
    WebHost();

    /// Delivers queued events to the window's handlers until the game ends.
    void Run();
    /// A short description of the window's state as JSON, for the page's tests; with `board`
    /// also the picture (resource number) and owner of every tile.
    std::string Describe(bool board) const;

    // Host: each service as ui/toolkit/Toolkit.h describes it.
    float ScreenWidth() override;
    float ScreenHeight() override;
    void Changed(const Control& control) override;
    void TileChanged(int index) override;
    void Refresh(const Control& control) override;
    void MeasureText(const Font& font, const std::string& text, float& width,
                     float& height) override;
    int PopupMenu(const std::vector<std::string>& items) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::string InputBox(const std::string& prompt, const std::string& title) override;
    void ReportFatal(const std::string& text) override;
    void PumpEvents() override;
    void PumpEventsUntil(double deadline) override;
    double Clock() override;
    std::uint64_t ClockSeed() override;
    std::string AppPath() override;
    void Quit(int exitCode) override;

    /// A rectangle in CSS pixels.
    struct Rect {
        int X = 0, Y = 0, W = 0, H = 0;
        bool Empty() const { return W <= 0 || H <= 0; }
    };

private:
    // What a pointer event went to, topmost first as the panel stacks its children.
    enum class Target { Board, Panel, Bar, Face, Selected, Button0, Messages = Button0 + 5 };
    using Grid = tk::TileGrid;

    // Painting.
    void Invalidate(const Rect& r);
    void InvalidatePanel();
    void Flush();
    void DrawTiles(const Rect& area);
    // Adds the tile's picture handle and rectangle to `batch`, when it shows.
    void DrawTile(int index, std::vector<double>& batch);
    void DrawPanel();
    void DrawLabel(const Label& label, const Rect& panel);
    Rect TileRect(int index) const;
    Rect PanelRect() const;
    const Grid& CurrentGrid() const;
    int TileAt(double x, double y) const;

    // Input.
    void Handle(const double* event);
    void HandleAll();
    void MouseDown(double x, double y, int button, int buttons, int shift);
    void MouseUp(double x, double y, int button, int buttons, int shift);
    void MouseMove(double x, double y, int buttons, int shift);
    void KeyDown(int key, int shift);
    void KeyUp(int key, int shift);
    void LostFocus();
    void DeliverMissedKeys();
    Target HitTest(double x, double y) const;
    const Label* LabelOf(Target t) const;

    std::vector<Rect> dirty_;
    std::vector<Rect> shown_; // where each tile was last drawn
    Rect panelShown_;
    std::vector<double> tileBatch_; // handle, x, y, width, height of each tile to draw
    mutable Grid grid_;
    mutable bool gridDirty_ = true;
    double width_ = 0, height_ = 0;

    bool holding_ = false; // a button is down; `grab_` takes the mouse until all are up
    Target grab_ = Target::Board;
    bool boardHolding_ = false;
    int boardPressed_ = -1;
    bool labelPressed_[11] = {};
    double pointerX_ = 0, pointerY_ = 0;
    std::set<int> held_; // keys that went down on the panel and have not come up yet
    std::vector<std::pair<int, int>> missed_; // held keys (and shift) let go while the window
                                              // took no input

    std::uint64_t seedCounter_ = 0, lastSeed_ = 0;
    bool quit_ = false;
};

} // namespace tk
