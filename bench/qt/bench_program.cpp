// The real program as the start-up benchmark runs it: the game's window, ended once its first frame is painted.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "ui/frmMain.h"
#include "ui/hosts/qt/QtHost.h"
#include "ui/toolkit/Services.h"

namespace {

// Ends the program once the window has been painted for the first time.
class QuitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            // Queued, so that the frame is finished and on the screen first.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool queued_ = false;
};

} // namespace

/// Starts the game as the program does (src/ui/hosts/qt/main.cpp); with
/// MORVA_BENCH_QUIT_AFTER_FIRST_PAINT=1 it ends at its first painted frame.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morva"));
    tk::CleanUpOnSignals();
    tk::QtHost host;
    tk::SetHost(&host);
    frmMain::CreateControls();
    host.BuildWindow();
    tk::Deliver(frmMain::Form_Load);
    if (tk::Ended())
        return tk::ExitCode();
    QuitAfterFirstPaint quit;
    if (!qEnvironmentVariableIsEmpty("MORVA_BENCH_QUIT_AFTER_FIRST_PAINT"))
        host.Window()->installEventFilter(&quit);
    host.ShowWindow();
    const int status = QApplication::exec();
    return tk::Ended() ? tk::ExitCode() : status;
}
