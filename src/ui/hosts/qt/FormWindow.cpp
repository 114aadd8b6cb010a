// The game's one window: frameless, covering the screen, painted by the layer and feeding its input router.
#include "ui/hosts/qt/FormWindow.h"

#include <cmath>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/hosts/qt/QtCanvas.h"
#include "ui/hosts/qt/QtSupport.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"
#include "ui/toolkit/Painter.h"

namespace tk::qt {

FormWindow::FormWindow(QtCanvas& canvas, std::function<void()> afterEvent)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), canvas_(canvas),
      afterEvent_(std::move(afterEvent)) {
    setWindowTitle(QStringLiteral("Morva"));
    // The window is the one widget, and it holds the keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The layer paints every pixel, so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FormWindow::ApplyView() {
    ratio_ = devicePixelRatioF();
    tk::View v;
    v.Scale = ratio_ / 15.0;
    v.Width = static_cast<int>(std::ceil(width() * ratio_));
    v.Height = static_cast<int>(std::ceil(height() * ratio_));
    const tk::View& now = tk::CurrentView();
    if (now.Scale != v.Scale || now.Width != v.Width || now.Height != v.Height ||
        now.OriginX != 0 || now.OriginY != 0)
        tk::SetView(v);
}

void FormWindow::Invalidate(const tk::PxRect& area) {
    // Rounded outward: every logical pixel the area touches.
    const int x0 = static_cast<int>(std::floor(area.X / ratio_));
    const int y0 = static_cast<int>(std::floor(area.Y / ratio_));
    const int x1 = static_cast<int>(std::ceil(area.Right() / ratio_));
    const int y1 = static_cast<int>(std::ceil(area.Bottom() / ratio_));
    update(QRect(x0, y0, x1 - x0, y1 - y0));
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
    if (ratio_ != 1)
        painter.scale(1 / ratio_, 1 / ratio_);
    for (const QRect& r : event->region()) {
        const tk::PxRect area{static_cast<int>(std::floor(r.x() * ratio_)),
                              static_cast<int>(std::floor(r.y() * ratio_)),
                              static_cast<int>(std::ceil((r.x() + r.width()) * ratio_)),
                              static_cast<int>(std::ceil((r.y() + r.height()) * ratio_))};
        const tk::PxRect device{area.X, area.Y, area.W - area.X, area.H - area.Y};
        canvas_.Begin(painter, device);
        tk::PaintArea(canvas_, device);
        canvas_.End();
    }
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ApplyView();
}

bool FormWindow::event(QEvent* event) {
    // Moved to a screen of another scale: the layer lays the surface out anew.
    if (event->type() == QEvent::ScreenChangeInternal && devicePixelRatioF() != ratio_)
        ApplyView();
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Closed from outside (the desktop's close shortcut): the game ends as with its close
    // label, also in the middle of a pause.
    if (!tk::Ended())
        tk::Deliver([] { tk::End(0); });
    event->accept();
}

void FormWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press asks for the keyboard too, as a click on a window does on most desktops; the
    // router does not rely on it (keys let go elsewhere are up for this press already).
    if (!hasFocus_) {
        activateWindow();
        setFocus(Qt::MouseFocusReason);
    }
    const QPointF p = event->position() * ratio_;
    tk::input::PointerDown(p.x(), p.y(), ButtonCode(event->button()), ButtonState(event->buttons()),
                           ShiftState(event->modifiers()));
    afterEvent_();
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const QPointF p = event->position() * ratio_;
    tk::input::PointerUp(p.x(), p.y(), ButtonCode(event->button()), ButtonState(event->buttons()),
                         ShiftState(event->modifiers()));
    afterEvent_();
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPointF p = event->position() * ratio_;
    tk::input::PointerMove(p.x(), p.y(), ButtonState(event->buttons()),
                           ShiftState(event->modifiers()));
    afterEvent_();
}

void FormWindow::TakeFocus() {
    if (hasFocus_)
        return;
    hasFocus_ = true;
    tk::input::FocusGained();
    afterEvent_();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // A key event reaches the window that has the keyboard, also where the platform did not
    // say it had come back (a window system may not give it back after a dialog of ours).
    TakeFocus();
    tk::input::KeyDown(KeyCode(*event), ShiftState(event->modifiers()), event->isAutoRepeat());
    afterEvent_();
}

void FormWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // A held key repeats as a release and a press each time; only the last release is real.
    if (event->isAutoRepeat())
        return;
    TakeFocus();
    tk::input::KeyUp(KeyCode(*event), ShiftState(event->modifiers()));
    afterEvent_();
}

void FormWindow::focusInEvent(QFocusEvent* event) {
    // No focus mark: the window looks the same with and without the focus.
    event->accept();
    TakeFocus();
}

void FormWindow::focusOutEvent(QFocusEvent* event) {
    event->accept();
    // A menu of the program's own takes the keyboard while it is open (the layer takes no
    // input then, and its key releases reach the router): the window keeps the focus.
    if (event->reason() == Qt::PopupFocusReason || !hasFocus_)
        return;
    hasFocus_ = false;
    tk::input::FocusLost();
}

bool FormWindow::focusNextPrevChild(bool) {
    // Tab is a key like any other here.
    return false;
}

} // namespace tk::qt
