// The game's one window: frameless, covering the screen, painted by the layer and feeding its input router.
#pragma once

#include <functional>

#include <QWidget>

#include "ui/toolkit/Toolkit.h"

namespace tk::qt {

class QtCanvas;

/// The top-level window of the program's form. It is one widget: the layer paints the board
/// and the panel on it through `canvas`, and its mouse, key and focus events go to the
/// layer's input router at device pixels. After each event `afterEvent` runs (the host puts
/// what the event changed on the screen).
class FormWindow : public QWidget {
public:
    FormWindow(QtCanvas& canvas, std::function<void()> afterEvent);

    /// Gives the layer the window's surface: its size and scale in device pixels.
    void ApplyView();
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
    /// The window has the keyboard (again): the router hears of it once.
    void TakeFocus();

    QtCanvas& canvas_;
    std::function<void()> afterEvent_;
    qreal ratio_ = 1;      // device pixels per logical pixel, as last given to the layer
    bool hasFocus_ = true; // what the router was last told of the keyboard focus
};

} // namespace tk::qt
