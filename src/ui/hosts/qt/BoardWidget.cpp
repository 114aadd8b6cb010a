// The board: one widget that draws every tile image of frmMain::Board and routes its mouse input.
#include "ui/hosts/qt/BoardWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/frmMain.h"
#include "ui/hosts/qt/QtSupport.h"

namespace tk::qt {

namespace {

// Beyond this many tiles changed between two paints the whole board is repainted: a region
// of thousands of small pieces costs Qt more to build and clip than the pixels it saves.
constexpr int MaxTileUpdates = 64;

} // namespace

BoardWidget::BoardWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Every pixel is painted here (background and tiles), so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect BoardWidget::TileRect(int index) const {
    const tk::ImageRec& r = frmMain::Board[index];
    return TwipsToPixels(r.Left, r.Top, r.Width, r.Height);
}

void BoardWidget::TileChanged(int index) {
    const int count = frmMain::Board.Count();
    if (index < 0 || index >= count)
        return;
    if (!isVisible()) {
        // Nothing of the board is on the screen yet (the load event builds it before the
        // window is shown): its first paint draws every tile as it is then.
        shownStale_ = true;
        gridDirty_ = true;
        return;
    }
    if (count < lastCount_) {
        // Images were removed: whatever they showed must go.
        shown_.resize(static_cast<std::size_t>(count));
        update();
        wholePending_ = true;
    }
    lastCount_ = count;
    if (shown_.size() < static_cast<std::size_t>(count))
        shown_.resize(static_cast<std::size_t>(count));
    const QRect now = TileRect(index);
    if (!gridDirty_ && !(grid_.ok && grid_.Fits(frmMain::Board, index) &&
                         now == grid_.Rect(index % grid_.rowLen, index / grid_.rowLen)))
        gridDirty_ = true;

    QRect& before = shown_[static_cast<std::size_t>(index)];
    const QRect left = before;
    before = now;
    if (wholePending_)
        return;
    if (++updatesSincePaint_ > MaxTileUpdates) {
        wholePending_ = true;
        update();
        return;
    }
    if (!left.isEmpty() && left != now)
        update(left);
    update(now);
}

void BoardWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shownStale_)
        return;
    // What the first paint will show is where every tile is now.
    shownStale_ = false;
    const int count = frmMain::Board.Count();
    shown_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        shown_[static_cast<std::size_t>(i)] = TileRect(i);
    lastCount_ = count;
}

void BoardWidget::changeEvent(QEvent* event) {
    // The board looks the same enabled or disabled: the window is disabled for every
    // opponents' round and every pause, and a repaint of the whole screen each time would
    // cost far more than the round's own drawing. Qt's default repaints on that change.
    if (event->type() == QEvent::EnabledChange)
        return;
    QWidget::changeEvent(event);
}

void BoardWidget::BackgroundChanged() { update(); }

const BoardWidget::Grid& BoardWidget::CurrentGrid() const {
    const int count = frmMain::Board.Count();
    if (!gridDirty_ && grid_.count == count)
        return grid_;
    gridDirty_ = false;
    grid_ = Grid{};
    static_cast<tk::TileGrid&>(grid_) = tk::FindTileGrid(frmMain::Board);
    if (grid_.rowLen <= 0)
        return grid_;
    // The pixel edges, rounded as TwipsToPixels rounds each tile's own.
    const auto px = [](double twips) {
        return static_cast<int>(std::lround(twips / TwipsPerPixel));
    };
    grid_.colPx.resize(static_cast<std::size_t>(grid_.rowLen) + 1);
    for (int c = 0; c <= grid_.rowLen; ++c)
        grid_.colPx[static_cast<std::size_t>(c)] = px(grid_.left + c * grid_.width);
    grid_.rowPx.resize(static_cast<std::size_t>(grid_.rows) + 1);
    for (int r = 0; r <= grid_.rows; ++r)
        grid_.rowPx[static_cast<std::size_t>(r)] = px(grid_.top + r * grid_.height);
    // The records sit on the grid in twips; the arithmetic below must hold to the pixel too.
    if (grid_.ok)
        for (int i = 0; i < count; ++i)
            if (TileRect(i) != grid_.Rect(i % grid_.rowLen, i / grid_.rowLen)) {
                grid_.ok = false;
                break;
            }
    return grid_;
}

int BoardWidget::TileAt(QPointF pos) const {
    return tk::TileAt(CurrentGrid(), frmMain::Board, ToTwips(pos.x()), ToTwips(pos.y()));
}

void BoardWidget::DrawTile(QPainter& painter, int index, const QRect& target, bool fillBehind) {
    // A tile that meets several rectangles of the paint region is drawn in each, clipped to
    // it, so that each pixel is written once; it counts as one tile drawn.
    int& stamp = drawnIn_[static_cast<std::size_t>(index)];
    const bool first = stamp != paintCount_;
    stamp = paintCount_;
    const tk::ImageRec& r = frmMain::Board[index];
    if (target.isEmpty())
        return;
    if (!r.Visible || !r.Picture) {
        if (fillBehind)
            painter.fillRect(target, background_);
        return;
    }
    if (r.Picture.get() != last_.picture || target.size() != last_.size) {
        const QSize device(static_cast<int>(std::lround(target.width() * dpr_)),
                           static_cast<int>(std::lround(target.height() * dpr_)));
        const QImage& scaled = ScaledImage(*r.Picture, device, dpr_);
        last_.picture = r.Picture.get();
        last_.size = target.size();
        last_.image = scaled.isNull() ? nullptr : &scaled;
        last_.opaque = last_.image && !scaled.hasAlphaChannel();
        last_.exact = last_.image && scaled.deviceIndependentSize().toSize() == target.size();
    }
    if (fillBehind && !last_.opaque)
        painter.fillRect(target, background_);
    if (!last_.image)
        return;
    // Pre-scaled to the tile's size, the picture is a plain copy onto the screen.
    if (last_.exact)
        painter.drawImage(target.topLeft(), *last_.image);
    else
        painter.drawImage(target, *last_.image);
    if (first)
        ++tilesDrawn_;
}

void BoardWidget::DrawTiles(QPainter& painter, const QRect& area) {
    const Grid& g = CurrentGrid();
    if (!g.ok) {
        for (int i = 0; i < frmMain::Board.Count(); ++i) {
            if (!frmMain::Board[i].Visible)
                continue;
            const QRect target = TileRect(i);
            if (target.intersects(area))
                DrawTile(painter, i, target, false);
        }
        return;
    }
    // Only the rows and columns that meet the area; the records were checked to be a grid.
    const auto first = [](const std::vector<int>& edges, int from) {
        return static_cast<int>(std::upper_bound(edges.begin(), edges.end(), from) -
                                edges.begin()) -
               1;
    };
    const int c0 = std::max(0, first(g.colPx, area.left()));
    const int c1 = std::min(g.rowLen - 1, first(g.colPx, area.right()));
    const int r0 = std::max(0, first(g.rowPx, area.top()));
    const int r1 = std::min(g.rows - 1, first(g.rowPx, area.bottom()));
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const int i = row * g.rowLen + col;
            if (i >= g.count)
                break;
            DrawTile(painter, i, g.Rect(col, row), true);
        }
}

QRegion BoardWidget::GridArea(const Grid& g) {
    const int fullRows = g.count / g.rowLen, rest = g.count % g.rowLen;
    QRegion area(TwipsToPixels(static_cast<float>(g.left), static_cast<float>(g.top),
                               static_cast<float>(g.rowLen * g.width),
                               static_cast<float>(fullRows * g.height)));
    if (rest > 0)
        area += TwipsToPixels(static_cast<float>(g.left),
                              static_cast<float>(g.top + fullRows * g.height),
                              static_cast<float>(rest * g.width), static_cast<float>(g.height));
    return area;
}

void BoardWidget::paintEvent(QPaintEvent* event) {
    ++paintCount_;
    tilesDrawn_ = 0;
    updatesSincePaint_ = 0;
    wholePending_ = false;
    lastRegion_ = event->region();
    background_ = ToQColor(frmMain::Form.BackColor());
    dpr_ = devicePixelRatioF();
    last_ = LastPicture{};
    if (drawnIn_.size() < static_cast<std::size_t>(frmMain::Board.Count()))
        drawnIn_.resize(static_cast<std::size_t>(frmMain::Board.Count()), 0);
    QPainter painter(this);
    const Grid& g = CurrentGrid();
    // The background only where no tile lies; a grid tile paints its whole square itself,
    // so the screen is written once and not twice.
    const QRegion background = g.ok ? lastRegion_ - GridArea(g) : lastRegion_;
    // One rectangle of the region at a time, and the clip that one rectangle alone. The
    // panel lying on the board leaves a region of several rectangles, and with such a clip
    // Qt fills every tile span by span; with a single rectangle each tile is a plain copy.
    for (const QRect& r : lastRegion_) {
        painter.setClipRect(r);
        for (const QRect& b : background.intersected(r))
            painter.fillRect(b, background_);
        DrawTiles(painter, r);
    }
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
    // What the first button went down on keeps the mouse until every button is up, as a
    // control does: its moves and its mouse-up go there. A press with no other button held
    // starts afresh, in case a release was lost while the window was disabled.
    if (!holding_ || event->buttons() == event->button()) {
        holding_ = true;
        pressed_ = TileAt(event->position());
    }
    event->accept();
}

void BoardWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const int index = holding_ ? pressed_ : -1;
    if (event->buttons() == Qt::NoButton) {
        holding_ = false;
        pressed_ = -1;
    }
    if (index < 0 || index > frmMain::Board.UBound())
        return;
    const float x = ToTwips(event->position().x()), y = ToTwips(event->position().y());
    const int button = ButtonCode(event->button());
    const int shift = ShiftState(event->modifiers());
    const auto i = static_cast<std::int16_t>(index);
    const tk::ImageRec& r = frmMain::Board[index];
    const float tx = x - r.Left, ty = y - r.Top;
    if (!Dispatch([=] { frmMain::Board_MouseUp(i, button, shift, tx, ty); }))
        return;
    // Both the left and the right button click; the mouse-up may have changed the board.
    if ((button == frmMain::vbLeftButton || button == frmMain::vbRightButton) &&
        index <= frmMain::Board.UBound() && TileAt(event->position()) == index)
        Dispatch([=] { frmMain::Board_Click(i); });
}

void BoardWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPointF pos = event->position();
    const float x = ToTwips(pos.x()), y = ToTwips(pos.y());
    const int buttons = ButtonState(event->buttons());
    const int shift = ShiftState(event->modifiers());
    const int index =
        holding_ ? (pressed_ <= frmMain::Board.UBound() ? pressed_ : -1) : TileAt(pos);
    if (index >= 0) {
        const tk::ImageRec& r = frmMain::Board[index];
        const auto i = static_cast<std::int16_t>(index);
        const float tx = x - r.Left, ty = y - r.Top;
        Dispatch([=] { frmMain::Board_MouseMove(i, buttons, shift, tx, ty); });
    } else {
        // The board widget lies at the window's origin, so its coordinates are the window's.
        const QPointF p = mapTo(window(), pos.toPoint()) + (pos - pos.toPoint());
        const float fx = ToTwips(p.x()), fy = ToTwips(p.y());
        Dispatch([=] { frmMain::Form_MouseMove(buttons, shift, fx, fy); });
    }
}

} // namespace tk::qt
