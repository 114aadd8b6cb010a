// The game's one window: frameless, covering the screen, painted by the layer and feeding its input
// router.
#include "ui/hosts/qt/FormWindow.h"

#include <cmath>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/hosts/qt/QtCanvas.h"
#include "ui/hosts/qt/QtSupport.h"
#include "ui/toolkit/Painter.h"
#include "ui/toolkit/Platform.h"

namespace tk::qt {

namespace {

// Logical pixels of the widget and device pixels of the layer, rounded outward.
int Down(double v) { return static_cast<int>(std::floor(v)); }
int Up(double v) { return static_cast<int>(std::ceil(v)); }

} // namespace

FormWindow::FormWindow(QtCanvas& canvas)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), canvas_(canvas) {
    // The window is the one widget, and it holds the keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The layer paints every pixel, so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FormWindow::Invalidate(const tk::PxRect& area) {
    const double k = devicePixelRatioF();
    update(QRect(QPoint(Down(area.X / k), Down(area.Y / k)),
                 QPoint(Up(area.Right() / k) - 1, Up(area.Bottom() / k) - 1)));
}

void FormWindow::PaintNow() {
    // A note to repaint left by Qt itself would cost a second paint and flush after the
    // first: taken in first, it is part of the one paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void FormWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // One unit a device pixel: the layer places every edge itself.
    const double k = devicePixelRatioF();
    if (k != 1)
        painter.scale(1 / k, 1 / k);
    for (const QRect& r : event->region()) {
        const int x = Down(r.x() * k), y = Down(r.y() * k);
        const tk::PxRect area{x, y, Up((r.x() + r.width()) * k) - x,
                              Up((r.y() + r.height()) * k) - y};
        canvas_.Begin(painter, area);
        tk::PaintArea(canvas_, area);
        canvas_.End();
    }
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    tk::SurfaceChanged();
}

bool FormWindow::event(QEvent* event) {
    // Moved to a screen of another scale: the layer lays the surface out anew.
    if (event->type() == QEvent::ScreenChangeInternal)
        tk::SurfaceChanged();
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    tk::platform::CloseRequested();
    event->accept();
}

void FormWindow::mousePressEvent(QMouseEvent* event) { Pointer(*event); }
void FormWindow::mouseReleaseEvent(QMouseEvent* event) { Pointer(*event); }
void FormWindow::mouseMoveEvent(QMouseEvent* event) { Pointer(*event); }

void FormWindow::Pointer(QMouseEvent& event) {
    event.accept();
    const QPointF p = event.position() * devicePixelRatioF();
    const int button = ButtonCode(event.button()), buttons = ButtonState(event.buttons());
    const int shift = ShiftState(event.modifiers());
    // A quick second press comes as a double click (through mousePressEvent): a press too.
    if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick) {
        // A press asks for the keyboard too, as a click on a window does on most desktops.
        if (!hasFocus()) {
            activateWindow();
            setFocus(Qt::MouseFocusReason);
        }
        tk::platform::PointerDown(p.x(), p.y(), button, buttons, shift);
    } else if (event.type() == QEvent::MouseButtonRelease) {
        tk::platform::PointerUp(p.x(), p.y(), button, buttons, shift);
    } else {
        tk::platform::PointerMove(p.x(), p.y(), buttons, shift);
    }
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    tk::platform::KeyDown(KeyCode(*event), ShiftState(event->modifiers()), event->isAutoRepeat());
}

void FormWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // A held key repeats as a release and a press each time; only the last release is real.
    if (!event->isAutoRepeat())
        tk::platform::KeyUp(KeyCode(*event), ShiftState(event->modifiers()));
}

void FormWindow::focusInEvent(QFocusEvent* event) {
    // No focus mark: the window looks the same with and without the focus.
    event->accept();
    tk::platform::FocusChanged(true);
}

void FormWindow::focusOutEvent(QFocusEvent* event) {
    event->accept();
    tk::platform::FocusChanged(false);
}

bool FormWindow::focusNextPrevChild(bool) {
    // Tab is a key like any other here.
    return false;
}

} // namespace tk::qt
