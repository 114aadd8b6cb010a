// The bare Qt program the game's start-up and memory are measured against: a frameless
// full-screen window that paints its background and quits right after its first paint.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "BareWindow.h"

namespace {

class BareWindow : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), bench::BareBackground);
        // Queued, so that the frame is finished and flushed before the program ends.
        if (!quitting_) {
            quitting_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool quitting_ = false;
};

} // namespace

/// Shows the window over the whole primary screen and runs until its first paint.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    BareWindow window;
    bench::ShowOverScreen(window);
    return QApplication::exec();
}
