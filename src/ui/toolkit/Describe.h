// The window as a harness reads it: every named control, the panels' lines and the board, as JSON.
#pragma once

#include <string>

namespace tk {

/// The program's window as JSON, in device pixels of the host's surface, colours as 0xRRGGBB
/// numbers:
///   "view":     {"width", "height", "ratio"}: the surface, and device pixels per logical pixel;
///   "form":     {"back", "enabled"};
///   "controls": {NAME: {"kind", "rect", "place", "shown", "visible", "enabled", "back" and,
///               for labels, "caption", "fore", "opaque"}} for every named control, where
///               "rect" is where it shows now (empty when it or a container is hidden) and
///               "place" where it lies shown or not, inside its container;
///   "lines":    [[x1, y1, x2, y2, colour]] the panels' fixed lines, both ends included;
///   "board":    {"tile", "cell", "rowLen", "rows", "count"}: the first image's rectangle on
///               the surface, the grid's first cell unrounded (x, y, width, height, for aiming
///               at any tile by arithmetic) and the grid, and with `pictures`, "pictures": each
///               image's resource number, 0 when hidden.
/// An empty object before the window is made. Test programs read the window through it alone.
std::string DescribeWindow(bool pictures);

} // namespace tk
