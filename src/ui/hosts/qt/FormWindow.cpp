// The game's one window: frameless, covering the screen, holding the board and the tool panel.
#include "ui/hosts/qt/FormWindow.h"

#include <QCloseEvent>
#include <QPalette>

#include "ui/frmMain.h"
#include "ui/hosts/qt/BoardWidget.h"
#include "ui/hosts/qt/PanelWidgets.h"
#include "ui/hosts/qt/QtSupport.h"

namespace tk::qt {

FormWindow::FormWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Morva"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    board_ = new BoardWidget(this);
}

void FormWindow::Sync() {
    const QColor colour = ToQColor(frmMain::Form.BackColor());
    if (palette().color(QPalette::Window) != colour) {
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        board_->BackgroundChanged();
    }
    // A disabled window takes no input but goes on painting.
    const bool enabled = frmMain::Form.Enabled();
    if (isEnabled() != enabled)
        setEnabled(enabled);
    if (enabled && tools_)
        tools_->TakeFocus();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    board_->setGeometry(rect());
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Closed from outside (the desktop's close shortcut): the game ends as with its close
    // label, also when it is in the middle of a busy wait.
    if (!tk::Ended())
        Dispatch([] { tk::End(0); });
    event->accept();
}

void FormWindow::changeEvent(QEvent* event) {
    // Disabled for the opponents' round, the window looks as it did: Qt's default would
    // repaint all of it, board and panel, on both changes.
    if (event->type() != QEvent::EnabledChange)
        QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && tools_)
        tools_->TakeFocus();
}

} // namespace tk::qt
