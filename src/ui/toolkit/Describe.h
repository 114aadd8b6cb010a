// The window as a harness reads it: every named control, the panels' lines and the board.
#pragma once

#include <string>
#include <vector>

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Toolkit.h"

namespace tk {

/// One named control as a harness sees it, in device pixels of the host's surface.
struct ControlView {
    std::string Name;
    Control::Kind Kind = Control::Kind::Label;
    PxRect Rect;  ///< where it shows now: empty when it or a container is hidden
    PxRect Place; ///< where it lies shown or not, inside its container
    bool Visible = false, Enabled = false;
    bool HasBack = false; ///< labels and picture boxes
    Colour Back = 0;
    // Labels only.
    Colour Fore = 0;
    bool Opaque = false;
    std::string Caption;
    /// Whether any of it shows.
    bool Shown() const { return !Rect.Empty(); }
};

/// One of a panel's fixed lines as it shows (the part inside its panel), both ends included.
struct LineView {
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Colour Color = 0;
};

/// The whole window as a harness sees it.
struct WindowView {
    bool Made = false; ///< false before the window is made: everything else is empty then
    int Width = 0, Height = 0;
    double Ratio = 1; ///< device pixels per logical pixel
    Colour FormBack = 0;
    bool FormEnabled = false;
    std::vector<ControlView> Controls; ///< in the order the window's tree holds them
    std::vector<LineView> Lines;
    // The board, when the window has one.
    bool HasBoard = false;
    PxRect Tile;          ///< the first image's rectangle on the surface
    double Cell[4] = {};  ///< the grid's first cell unrounded: x, y, width, height
    int RowLen = 0, Rows = 0, Count = 0;
    std::vector<int> Pictures; ///< each image's resource number, 0 when hidden (on request)
    /// The control named `name`, or null.
    const ControlView* Find(const std::string& name) const;
};

/// The program's window as it stands; with `pictures`, each tile's picture too.
WindowView ReadWindow(bool pictures);

/// The control named `name` as ReadWindow gives it, without reading the rest of the window;
/// an entry with an empty Name when there is none.
ControlView ReadControl(const std::string& name);

/// ReadWindow as JSON, colours as 0xRRGGBB numbers:
///   "view":     {"width", "height", "ratio"};
///   "form":     {"back", "enabled"};
///   "controls": {NAME: {"kind", "rect", "place", "shown", "visible", "enabled", "back" and,
///               for labels, "caption", "fore", "opaque"}}, rectangles as [x, y, w, h];
///   "lines":    [[x1, y1, x2, y2, colour]];
///   "board":    {"tile", "cell", "rowLen", "rows", "count"} and, with `pictures`,
///               "pictures".
/// An empty object before the window is made. Test programs read the window through it alone.
std::string DescribeWindow(bool pictures);

} // namespace tk
