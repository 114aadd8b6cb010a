// The real program's host: the toolkit layer's window as one Qt 6 widget, and Qt's dialogs, clock
// and event loop.
#include "ui/hosts/qt/QtHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include "ui/hosts/qt/FormWindow.h"
#include "ui/hosts/qt/QtSupport.h"
#include "ui/toolkit/Platform.h"

namespace tk {

namespace {

QString Joined(const std::vector<std::string>& lines) {
    return QString::fromStdString(JoinLines(lines, "\n"));
}

// Dialogs of the game come before everything else on the desktop, the full-screen window too;
// no parent, since the window may be disabled meanwhile. (QWidget's own modality setter:
// QMessageBox's resets the window flags.)
int Exec(QDialog& dialog) {
    QWidget& widget = dialog;
    widget.setWindowFlags(widget.windowFlags() | Qt::WindowStaysOnTopHint);
    widget.setWindowModality(Qt::ApplicationModal);
    return dialog.exec();
}

QRect ScreenGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QtHost::QtHost() {
    platform::ResetPlatform();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QCoreApplication::instance()->installEventFilter(this);
}

QtHost::~QtHost() {
    QCoreApplication::instance()->removeEventFilter(this);
    if (HasHost() && &host() == this)
        SetHost(nullptr);
    window_.reset();
}

void QtHost::BuildWindow() {
    window_ = std::make_unique<qt::FormWindow>(canvas_);
    window_->setGeometry(ScreenGeometry());
    SurfaceChanged();
    window_->setWindowTitle(QString::fromStdString(title_));
}

void QtHost::ShowWindow() {
    if (!window_)
        return;
    window_->showFullScreen();
    // Without a window manager a full-screen request alone leaves the window at its old size.
    window_->setGeometry(ScreenGeometry());
    SurfaceChanged();
    // Without a screen there is nothing to raise, and the offscreen platform says so on stderr.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window_->raise();
        window_->activateWindow();
    }
    window_->setFocus(Qt::OtherFocusReason);
}

QWidget* QtHost::Window() const { return window_.get(); }

Canvas& QtHost::Surface() { return canvas_; }

int QtHost::KeyState(int key) { return std::count(down_.begin(), down_.end(), key) ? 1 : 0; }

double QtHost::Clock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Display QtHost::Screen() {
    const QRect r = window_ ? window_->rect() : ScreenGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = window_  ? window_->devicePixelRatioF()
                         : screen ? screen->devicePixelRatio()
                                  : 1;
    return {static_cast<double>(r.width()), static_cast<double>(r.height()), ratio};
}

void QtHost::Invalidate(const PxRect& area) {
    // Before the window exists the records alone hold the state; its first paint shows them.
    if (window_)
        window_->Invalidate(area);
}

void QtHost::Present() {
    // Inside a window event the paint waits until the game next lets Qt run (the end of the
    // event, a pause or a dialog, each of which paints first): painting at every call cost a
    // click a paint, a flush and a round trip to the X server per Refresh, for pixels that the
    // next one covered again at once.
    if (window_ && !InEvent())
        window_->PaintNow();
}

bool QtHost::eventFilter(QObject* watched, QEvent* event) {
    // Qt offers one key event to several receivers in turn: the set holds each key once.
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto& e = *static_cast<QKeyEvent*>(event);
        const int key = qt::KeyCode(e);
        down_.erase(std::remove(down_.begin(), down_.end(), key), down_.end());
        if (type == QEvent::KeyPress || e.isAutoRepeat())
            down_.push_back(key);
    }
    return QObject::eventFilter(watched, event);
}

int QtHost::PopupMenu(const std::vector<std::string>& items, double x, double y) {
    QMenu menu;
    std::vector<QAction*> actions;
    for (const std::string& item : items)
        actions.push_back(menu.addAction(QString::fromStdString(item)));
    QPoint at = QCursor::pos();
    if (window_) {
        const qreal ratio = window_->devicePixelRatioF();
        at = window_->mapToGlobal(QPointF(x / ratio, y / ratio)).toPoint();
    }
    const auto chosen = std::find(actions.begin(), actions.end(), menu.exec(at));
    return chosen == actions.end() ? -1 : static_cast<int>(chosen - actions.begin());
}

bool QtHost::AskYesNo(const std::string& title, const std::vector<std::string>& lines) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), Joined(lines),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    return Exec(box) == QMessageBox::Yes;
}

std::string QtHost::InputBox(const std::string& title, const std::vector<std::string>& lines) {
    QInputDialog dialog;
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(Joined(lines));
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (Exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.textValue().toStdString();
}

void QtHost::ShowError(const std::string& title, const std::vector<std::string>& lines) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), Joined(lines),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    Exec(box);
}

void QtHost::SetTitle(const std::string& title) {
    title_ = title;
    if (window_)
        window_->setWindowTitle(QString::fromStdString(title));
}

void QtHost::WaitEvents(double until) {
    // The first round also paints what the event asked to show: Qt hands out its posted
    // events, the repaint among them, before anything else.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double left = until - Clock();
    if (!(left > 0))
        return;
    // Sleep until the next event or the time, in one piece. Timers count whole milliseconds,
    // rounded up here: a wait rounded down ends short of its time, and the pause waits again.
    wake_.start(static_cast<int>(std::ceil(std::min(left, 3600.0) * 1000.0)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

std::string QtHost::AppPath() {
    // Every picture load asks for it, and Qt builds the answer anew from the executable's
    // path each time (about 18 us of a click's load); the program does not move while it runs.
    if (appPath_.empty())
        appPath_ = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
    return appPath_;
}

void QtHost::Quit(int exitCode) {
    if (window_)
        window_->close();
    // Outside a running event loop (the load event, tests) there is nothing to leave, and an
    // exit now would make the next loop end at once; main returns the code itself then.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
}

} // namespace tk
