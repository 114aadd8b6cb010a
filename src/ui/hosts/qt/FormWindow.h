// The game's one window: frameless, covering the screen, painted by the layer and feeding its input
// router.
#pragma once

#include <QWidget>

#include "ui/toolkit/Toolkit.h"

namespace tk::qt {

class QtCanvas;

/// The top-level window of the program's form. It is one widget: the layer paints the board
/// and the panel on it through `canvas`, and its mouse, key and focus events go to the layer
/// at device pixels.
class FormWindow : public QWidget {
public:
    explicit FormWindow(QtCanvas& canvas);

    /// Schedules a repaint of `area` (device pixels): the logical pixels it meets.
    void Invalidate(const tk::PxRect& area);
    /// Paints what is scheduled now and puts it on the screen.
    void PaintNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    /// A mouse event at device pixels, to the layer.
    void Pointer(QMouseEvent& event);
    QtCanvas& canvas_;
};

} // namespace tk::qt
