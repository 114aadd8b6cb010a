// The board's images read as a regular grid.
#include "ui/toolkit/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

// Twips held in single precision: sums of tile sizes may differ in the last bits.
bool Same(double a, double b) { return std::fabs(a - b) < 0.01; }

} // namespace

bool TileGrid::Fits(const ImageArray& board, int index) const {
    if (index >= count || rowLen <= 0)
        return false;
    const ImageRec& r = board[index];
    return Same(r.Width, width) && Same(r.Height, height) &&
           Same(r.Left, left + (index % rowLen) * width) &&
           Same(r.Top, top + (index / rowLen) * height);
}

TileGrid FindTileGrid(const ImageArray& board) {
    TileGrid grid;
    grid.count = board.Count();
    if (grid.count == 0)
        return grid;
    const ImageRec& first = board[0];
    if (first.Width <= 0 || first.Height <= 0)
        return grid;
    grid.left = first.Left;
    grid.top = first.Top;
    grid.width = first.Width;
    grid.height = first.Height;
    grid.rowLen = grid.count;
    for (int i = 1; i < grid.count; ++i)
        if (!Same(board[i].Top, first.Top)) {
            grid.rowLen = i;
            break;
        }
    grid.rows = (grid.count + grid.rowLen - 1) / grid.rowLen;
    // Every record is checked once here, so that the grid arithmetic can be trusted.
    for (int i = 0; i < grid.count; ++i)
        if (!grid.Fits(board, i))
            return grid;
    grid.ok = true;
    return grid;
}

GridSpan SpanOf(const TileGrid& g, double x0, double y0, double x1, double y1) {
    GridSpan s;
    s.c0 = std::max(0, static_cast<int>(std::floor((x0 - g.left) / g.width)) - 1);
    s.c1 = std::min(g.rowLen - 1, static_cast<int>(std::floor((x1 - g.left) / g.width)) + 1);
    s.r0 = std::max(0, static_cast<int>(std::floor((y0 - g.top) / g.height)) - 1);
    s.r1 = std::min(g.rows - 1, static_cast<int>(std::floor((y1 - g.top) / g.height)) + 1);
    return s;
}

int TileAt(const TileGrid& g, const ImageArray& board, float x, float y) {
    if (g.ok) {
        const double cf = std::floor((x - g.left) / g.width);
        const double rf = std::floor((y - g.top) / g.height);
        // Written so that a position that is no number finds no tile either.
        if (!(cf >= 0 && rf >= 0 && cf < g.rowLen && rf < g.rows))
            return -1;
        const int index = static_cast<int>(rf) * g.rowLen + static_cast<int>(cf);
        if (index >= g.count)
            return -1;
        const ImageRec& r = board[index];
        // Tiles of a regular grid do not overlap, so the one found is the only candidate; a
        // point on a rounding edge is left to the exact search.
        if (x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height)
            return r.Visible ? index : -1;
    }
    return board.HitTest(x, y);
}

} // namespace tk
