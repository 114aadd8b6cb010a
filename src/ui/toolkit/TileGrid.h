// The board's images read as a regular grid, so that the layer hit-tests and redraws by arithmetic.
#pragma once

#include "ui/toolkit/Toolkit.h"

namespace tk {

/// The board's images as a regular grid: element i at column i % rowLen, row i / rowLen.
/// Positions in twips. `ok` only when every image sits exactly on its place; otherwise a host
/// falls back on searching the records.
struct TileGrid {
    bool ok = false;
    int count = 0, rowLen = 0, rows = 0;
    double left = 0, top = 0, width = 0, height = 0;

    /// True when element `index` of `board` has the size and place the grid gives it.
    bool Fits(const ImageArray& board, int index) const;
};

/// Reads the grid off `board`: element 0 gives the size and origin, the first element on
/// another row the row length; every element is then checked once.
TileGrid FindTileGrid(const ImageArray& board);

/// Columns c0 to c1 and rows r0 to r1 of a grid; none when c0 > c1 or r0 > r1.
struct GridSpan {
    int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
};

/// The columns and rows of `grid` whose tiles may meet the area from (x0, y0) to (x1, y1) in
/// twips: one more on each side, for the rounding of the tiles' pixel edges.
GridSpan SpanOf(const TileGrid& grid, double x0, double y0, double x1, double y1);

/// The visible image of `board` under the point (twips), or -1: by the grid's arithmetic when
/// it holds, by the array's own search otherwise or on a rounding edge.
int TileAt(const TileGrid& grid, const ImageArray& board, float x, float y);

} // namespace tk
