// The real program's host: the toolkit layer drawn and driven by Qt 6 Widgets.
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
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include "ui/frmMain.h"
#include "ui/hosts/qt/BoardWidget.h"
#include "ui/hosts/qt/FormWindow.h"
#include "ui/hosts/qt/PanelWidgets.h"
#include "ui/hosts/qt/QtSupport.h"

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

// While a dialog or menu has the keyboard, watches for the release of keys held on the panel.
class ModalKeyWatch : public QObject {
public:
    explicit ModalKeyWatch(qt::ToolsWidget* panel) : panel_(panel) {
        if (panel_)
            QCoreApplication::instance()->installEventFilter(this);
    }
    ~ModalKeyWatch() override {
        if (panel_)
            QCoreApplication::instance()->removeEventFilter(this);
    }
    ModalKeyWatch(const ModalKeyWatch&) = delete;
    ModalKeyWatch& operator=(const ModalKeyWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && watched != panel_)
            panel_->KeyReleasedElsewhere(*static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    QPointer<qt::ToolsWidget> panel_;
};

} // namespace

QtHost::QtHost() {
    InstallFontSubstitutes();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    wake_.setInterval(1);
    qt::SetAfterEvent([this] { PaintChanges(); });
}

QtHost::~QtHost() {
    qt::SetAfterEvent({});
    SetHost(nullptr);
    widgets_.clear();
    window_.reset();
}

void QtHost::BuildWindow() {
    widgets_.clear();
    window_ = std::make_unique<qt::FormWindow>();
    qt::FormWindow& w = *window_;
    const QRect screen = Screen() ? Screen()->geometry() : QRect(0, 0, 1024, 768);
    w.setGeometry(screen);

    auto* tools = new qt::ToolsWidget(frmMain::Tools, &w);
    w.SetTools(tools);
    widgets_[&frmMain::Tools] = tools;

    // Stacking follows creation: the close label lies over the title bar's right end.
    using Role = qt::LabelWidget::Role;
    widgets_[&frmMain::Bar] = new qt::LabelWidget(frmMain::Bar, Role::TitleBar, -1, tools);
    widgets_[&frmMain::Face] = new qt::FaceWidget(frmMain::Face, tools);
    widgets_[&frmMain::lSelected] = new qt::LabelWidget(frmMain::lSelected, Role::Plain, -1, tools);
    for (int i = 0; i <= 3; ++i)
        widgets_[&frmMain::lButton[i]] =
            new qt::LabelWidget(frmMain::lButton[i], Role::Command, i, tools);
    widgets_[&frmMain::lMessages] =
        new qt::LabelWidget(frmMain::lMessages, Role::Messages, -1, tools);
    widgets_[&frmMain::lButton[4]] =
        new qt::LabelWidget(frmMain::lButton[4], Role::Command, 4, tools);
    tools->FinishChildren();

    for (auto& entry : widgets_)
        entry.second->Sync();
    w.Sync();
}

void QtHost::ShowWindow() {
    if (!window_)
        return;
    const QRect screen = Screen() ? Screen()->geometry() : window_->geometry();
    window_->setGeometry(screen);
    window_->showFullScreen();
    // Without a window manager a full-screen request alone leaves the window at its old size.
    window_->setGeometry(screen);
    // Without a screen there is nothing to raise, and the offscreen platform says so on stderr.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window_->raise();
        window_->activateWindow();
    }
    window_->Tools()->TakeFocus();
}

QWidget* QtHost::Window() const { return window_.get(); }
qt::BoardWidget* QtHost::BoardView() const { return window_ ? window_->Board() : nullptr; }
qt::ToolsWidget* QtHost::Panel() const { return window_ ? window_->Tools() : nullptr; }

QWidget* QtHost::WidgetOf(const Control& control) const {
    if (&control == &frmMain::Form)
        return window_.get();
    auto it = widgets_.find(&control);
    return it == widgets_.end() ? nullptr : it->second;
}

float QtHost::ScreenWidth() { return Screen() ? qt::ToTwips(Screen()->geometry().width()) : 0.0f; }

float QtHost::ScreenHeight() {
    return Screen() ? qt::ToTwips(Screen()->geometry().height()) : 0.0f;
}

void QtHost::Changed(const Control& control) {
    // Before the window exists the records alone hold the state; BuildWindow takes it over.
    if (!window_)
        return;
    if (&control == &frmMain::Form) {
        window_->Sync();
        return;
    }
    auto it = widgets_.find(&control);
    if (it != widgets_.end())
        it->second->Sync();
}

void QtHost::TileChanged(int index) {
    if (window_)
        window_->Board()->TileChanged(index);
}

void QtHost::Refresh(const Control& control) {
    // Everything that changed is painted and put on the screen in one go: the control itself
    // when it changed, and whatever else waits. A control that did not change already shows
    // what it should, and several calls in a row (the panel's colour, the message line, the
    // selection, as each opponent's turn begins) cost one paint and not three. Inside a window
    // event the paint waits until the game next lets the window run: the end of the event, a
    // pause or a dialog, each of which shows it before anything else happens. Painting at
    // every call instead cost each click a paint, a flush and a round trip to the X server
    // per Refresh, for pixels that the next one covered again at once.
    (void)control;
    refreshHeld_ = true;
    if (!qt::InDispatch())
        PaintHeldRefresh();
}

void QtHost::PaintHeldRefresh() {
    // The labels changed so far get their repaint scheduled in any case: a pause or a dialog
    // paints what is scheduled.
    if (refreshHeld_)
        PaintChanges();
    else
        qt::LabelWidget::UpdateChangedLooks();
}

void QtHost::PaintChanges() {
    refreshHeld_ = false;
    qt::LabelWidget::UpdateChangedLooks();
    if (!window_)
        return;
    // Showing or hiding a label leaves Qt a note to repaint what lay beneath it later, which
    // would cost a second paint and flush of its own after the first: taken in first, it is
    // part of the one paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(window_.get(), QEvent::UpdateRequest);
}

void QtHost::MeasureText(const Font& font, const std::string& text, float& width, float& height) {
    const QFontMetrics fm(qt::ToQFont(font));
    const QStringList lines = qt::TextLines(text);
    int w = 0;
    for (const QString& line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    // As the label draws it: one line spacing between lines, a full line for the last one.
    const int h = static_cast<int>(lines.size() - 1) * fm.lineSpacing() + fm.height();
    width = qt::ToTwips(w);
    height = qt::ToTwips(h);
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
    ModalKeyWatch keys(Panel());
    QAction* chosen = menu.exec(QCursor::pos());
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
    ModalKeyWatch keys(Panel());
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
    ModalKeyWatch keys(Panel());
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

void QtHost::PumpEvents() {
    PaintHeldRefresh();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // With nothing pending, wait for the next event or the timer, whichever comes first: a
    // busy wait of the game then sleeps instead of spinning while the window keeps painting.
    wake_.start(1);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

void QtHost::PumpEventsUntil(double deadline) {
    PaintHeldRefresh();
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

std::uint64_t QtHost::ClockSeed() {
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::uint64_t seed = Mix64(ticks ^ Mix64(++seedCounter_));
    while (seed == lastSeed_)
        seed = Mix64(seed + 1);
    lastSeed_ = seed;
    return seed;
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
