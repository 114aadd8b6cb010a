// The board: one widget that draws every tile image of frmMain::Board and routes its mouse input.
#pragma once

#include <vector>

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "ui/toolkit/TileGrid.h"
#include "ui/toolkit/Toolkit.h"

class QPainter;

namespace tk::qt {

/// Draws all board images (there may be 32,000 of them) and the window background around
/// them, and turns mouse input into the board's and the window's events.
class BoardWidget : public QWidget {
public:
    /// A board covering `parent`; it never takes the keyboard focus.
    explicit BoardWidget(QWidget* parent);

    /// Board image `index` changed: schedules a repaint of its rectangle (and of the one it
    /// left, if it moved).
    void TileChanged(int index);
    /// The background colour changed: schedules a repaint of everything.
    void BackgroundChanged();

    /// The topmost visible tile under `pos` (logical pixels), or -1. Uses the regular grid
    /// when the records form one, and the board's own HitTest otherwise.
    int TileAt(QPointF pos) const;
    /// The rectangle in logical pixels that tile `index` covers.
    QRect TileRect(int index) const;

    /// Paint events handled so far (for tests).
    int PaintCount() const { return paintCount_; }
    /// The region of the last paint event (for tests).
    const QRegion& LastPaintRegion() const { return lastRegion_; }
    /// How many tiles the last paint event drew (for tests).
    int TilesDrawnLastPaint() const { return tilesDrawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The tiles as a regular grid, with the pixel edges of its columns and rows.
    struct Grid : tk::TileGrid {
        std::vector<int> colPx, rowPx; // the pixel edges of the columns and rows
        /// The rectangle of the tile at column `c` and row `r`, in logical pixels.
        QRect Rect(int c, int r) const {
            const auto cc = static_cast<std::size_t>(c), rr = static_cast<std::size_t>(r);
            return {colPx[cc], rowPx[rr], colPx[cc + 1] - colPx[cc], rowPx[rr + 1] - rowPx[rr]};
        }
    };

    const Grid& CurrentGrid() const;
    static QRegion GridArea(const Grid& grid);
    void DrawTiles(QPainter& painter, const QRect& area);
    void DrawTile(QPainter& painter, int index, const QRect& target, bool fillBehind);

    mutable Grid grid_;
    mutable bool gridDirty_ = true;
    std::vector<QRect> shown_; // where each tile was last reported, to repaint what it left
    std::vector<int> drawnIn_; // the paint event that last drew each tile
    int lastCount_ = 0;
    bool shownStale_ = true; // tiles changed while the board was not on the screen
    int updatesSincePaint_ = 0;
    bool wholePending_ = false; // the whole board is already due for a repaint
    qreal dpr_ = 1;
    // The picture the last tile drawn showed, at its size: runs of tiles share one (the sea,
    // the land), so its lookup is done once a run.
    struct LastPicture {
        const tk::Picture* picture = nullptr;
        QSize size;
        const QImage* image = nullptr;
        bool opaque = false, exact = false;
    };
    LastPicture last_;
    bool holding_ = false; // a button is held since it went down on the board
    int pressed_ = -1;     // the tile it went down on, or -1 for the background
    int paintCount_ = 0;
    int tilesDrawn_ = 0;
    QRegion lastRegion_;
    QColor background_;
};

} // namespace tk::qt
