// The real program's host: the toolkit layer's window as one Qt 6 widget, and Qt's dialogs, clock and event loop.
#include "ui/hosts/qt/QtHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include "ui/hosts/qt/FormWindow.h"
#include "ui/hosts/qt/QtSupport.h"
#include "ui/toolkit/Input.h"

namespace tk {

namespace {

// The game was drawn with Windows fonts; where they are missing, metric-compatible or
// look-alike free fonts stand in, at the same sizes in points.
void InstallFontSubstitutes() {
    const QStringList families = QFontDatabase::families();
    const auto has = [&](const char* family) {
        return families.contains(QLatin1String(family), Qt::CaseInsensitive);
    };
    if (!has("Times New Roman"))
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
    if (!has("Comic Sans MS"))
        QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
}

QScreen* Screen() { return QGuiApplication::primaryScreen(); }

// A message box can only be answered where someone can see it.
bool DisplayUsable() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen"));
}

// Dialogs of the game come before everything else on the desktop, the full-screen window too.
void OnTop(QWidget& dialog) {
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    dialog.setWindowModality(Qt::ApplicationModal);
}

// While a dialog or menu of the program has the keyboard, the key releases it sees reach the
// input router: the key held to open the hidden menu is mostly let go there, and without this
// the game would think it held for good.
class ModalKeyWatch : public QObject {
public:
    ModalKeyWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~ModalKeyWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    ModalKeyWatch(const ModalKeyWatch&) = delete;
    ModalKeyWatch& operator=(const ModalKeyWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt offers one key event to several receivers in turn; the router takes a release
        // once, for a key it saw go down.
        if (event->type() == QEvent::KeyRelease) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (!key.isAutoRepeat())
                tk::input::KeyUp(qt::KeyCode(key), qt::ShiftState(key.modifiers()));
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QtHost::QtHost() {
    InstallFontSubstitutes();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    wake_.setInterval(1);
}

QtHost::~QtHost() {
    if (HasHost() && &host() == this)
        SetHost(nullptr);
    window_.reset();
}

void QtHost::BuildWindow() {
    window_ = std::make_unique<qt::FormWindow>(canvas_, [this] { PaintChanges(); });
    const QRect screen = Screen() ? Screen()->geometry() : QRect(0, 0, 1024, 768);
    window_->setGeometry(screen);
    window_->ApplyView();
    window_->setWindowTitle(QString::fromStdString(title_));
}

void QtHost::ShowWindow() {
    if (!window_)
        return;
    const QRect screen = Screen() ? Screen()->geometry() : window_->geometry();
    window_->setGeometry(screen);
    window_->showFullScreen();
    // Without a window manager a full-screen request alone leaves the window at its old size.
    window_->setGeometry(screen);
    window_->ApplyView();
    // Without a screen there is nothing to raise, and the offscreen platform says so on stderr.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window_->raise();
        window_->activateWindow();
    }
    window_->setFocus(Qt::OtherFocusReason);
}

QWidget* QtHost::Window() const { return window_.get(); }

float QtHost::ScreenWidth() {
    return Screen() ? static_cast<float>(Screen()->geometry().width()) * 15.0f : 0.0f;
}

float QtHost::ScreenHeight() {
    return Screen() ? static_cast<float>(Screen()->geometry().height()) * 15.0f : 0.0f;
}

void QtHost::Invalidate(const PxRect& area) {
    // Before the window exists the records alone hold the state; its first paint shows them.
    if (window_)
        window_->Invalidate(area);
}

void QtHost::Present() {
    // Everything that changed is painted and put on the screen in one go. Inside a window
    // event the paint waits until the game next lets the window run: the end of the event, a
    // pause or a dialog, each of which shows it before anything else happens. Painting at
    // every call instead cost each click a paint, a flush and a round trip to the X server
    // per Refresh, for pixels that the next one covered again at once.
    refreshHeld_ = true;
    if (!InEvent())
        PaintChanges();
}

void QtHost::PaintHeldRefresh() {
    if (refreshHeld_)
        PaintChanges();
}

void QtHost::PaintChanges() {
    refreshHeld_ = false;
    if (window_)
        window_->PaintNow();
}

int QtHost::PopupMenu(const std::vector<std::string>& items) {
    PaintHeldRefresh();
    // No parent, as for the dialogs: the menu must not depend on the window's state.
    QMenu menu;
    std::vector<QAction*> actions;
    for (const std::string& item : items) {
        // Menu texts are plain: an ampersand is not a mnemonic.
        QString text = QString::fromStdString(item);
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        actions.push_back(menu.addAction(text));
    }
    ModalKeyWatch keys;
    double x = 0, y = 0;
    input::PointerPosition(x, y);
    QPoint at = QCursor::pos();
    if (window_) {
        const qreal ratio = window_->devicePixelRatioF();
        at = window_->mapToGlobal(QPointF(x / ratio, y / ratio)).toPoint();
    }
    QAction* chosen = menu.exec(at);
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == chosen)
            return static_cast<int>(i);
    return -1;
}

bool QtHost::AskYesNo(const std::string& title, const std::string& text) {
    PaintHeldRefresh();
    // No parent: the window may be disabled while the question is asked.
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title),
                    qt::TextLines(text).join(QLatin1Char('\n')),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    OnTop(box);
    ModalKeyWatch keys;
    return box.exec() == QMessageBox::Yes;
}

std::string QtHost::InputBox(const std::string& prompt, const std::string& title) {
    PaintHeldRefresh();
    QInputDialog dialog;
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(qt::TextLines(prompt).join(QLatin1Char('\n')));
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(QString());
    OnTop(dialog);
    ModalKeyWatch keys;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue().toStdString();
}

void QtHost::ReportFatal(const std::string& text) {
    std::fprintf(stderr, "morva: %s\n", text.c_str());
    std::fflush(stderr);
    if (DisplayUsable()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Morva"),
                        QString::fromStdString(text), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        OnTop(box);
        box.exec();
    }
}

void QtHost::SetTitle(const std::string& title) {
    title_ = title;
    if (window_)
        window_->setWindowTitle(QString::fromStdString(title));
}

void QtHost::PumpEvents() {
    // A refresh held inside the event needs no paint of its own here: the layer has asked for
    // the repaint before the pump, and Qt hands out its posted events, the repaint among
    // them, before anything else the pump handles.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // With nothing pending, wait for the next event or the timer, whichever comes first: a
    // pause of the game then sleeps instead of spinning while the window keeps painting.
    wake_.start(1);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

void QtHost::PumpEventsUntil(double deadline) {
    // As in PumpEvents, the first round paints what the event refreshed.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Sleep until the next event or the end of the pause. Each wake-up costs the processor
    // far more than handling the events, so a pause sleeps in one piece. Timers count whole
    // milliseconds and fire up to about one late, so the sleep ends a millisecond early; the
    // last moment is slept through precisely (quick pumps there would spin, and an opponents'
    // round holds dozens of pauses), and the caller's next pump handles what came meanwhile.
    const double left = deadline - Clock();
    if (!(left > 0))
        return;
    if (left < 0.002) {
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
        return;
    }
    const int ms = static_cast<int>(std::min(left, 3600.0) * 1000.0) - 1;
    wake_.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

double QtHost::Clock() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string QtHost::AppPath() {
    // Every picture load asks for it, and Qt builds the answer anew from the executable's
    // path each time (about 18 us of a click's load); the program does not move while it runs.
    if (appPath_.empty())
        appPath_ = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
    return appPath_;
}

void QtHost::Quit(int exitCode) {
    if (quitRequested_)
        return;
    quitRequested_ = true;
    quitCode_ = exitCode;
    if (window_)
        window_->close();
    // Outside a running event loop (the load event, tests) there is nothing to leave, and an
    // exit now would make the next loop end at once; main returns the code itself then.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
}

} // namespace tk
