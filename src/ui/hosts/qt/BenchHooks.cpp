// What the benchmarks need from the real program, built into it only when the benchmarks are built.
#include "ui/hosts/qt/BenchHooks.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tk::qt {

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

void InstallBenchHooks(QWidget& window) {
    const char* quit = std::getenv("MORVA_BENCH_QUIT_AFTER_FIRST_PAINT");
    if (quit && *quit)
        window.installEventFilter(new QuitAfterFirstPaint);
}

} // namespace tk::qt
