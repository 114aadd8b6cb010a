// The real program as the start-up benchmark runs it: the game's window, ended once its first frame is painted.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "ui/frmMain.h"
#include "ui/hosts/qt/QtHost.h"
#include "ui/hosts/qt/QtProgram.h"

namespace {

// Ends the program once the host's window has been painted for the first time. It watches the
// whole application, since the window is built inside the program's start-up.
class QuitAfterFirstPaint : public QObject {
public:
    explicit QuitAfterFirstPaint(const tk::QtHost& host) : host_(host) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !queued_ && watched == host_.Window()) {
            queued_ = true;
            // Queued, so that the frame is finished and on the screen first.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const tk::QtHost& host_;
    bool queued_ = false;
};

} // namespace

/// Runs the game as the program does; with MORVA_BENCH_QUIT_AFTER_FIRST_PAINT=1 it ends at its
/// first painted frame.
int main(int argc, char* argv[]) {
    if (!tk::qt::DisplayFound())
        return 1;
    QApplication app(argc, argv);
    tk::QtHost host;
    QuitAfterFirstPaint quit(host);
    if (!qEnvironmentVariableIsEmpty("MORVA_BENCH_QUIT_AFTER_FIRST_PAINT"))
        QApplication::instance()->installEventFilter(&quit);
    return tk::qt::RunProgram(host, {frmMain::CreateControls, frmMain::Form_Load}, argc, argv);
}
