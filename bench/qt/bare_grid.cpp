// Bare Qt programs the real window's repaints and clicks are measured against, each a frameless
// full-screen window that a click makes repaint a region it was told beforehand.
//
//   morva_bench_bare_grid empty        paints nothing
//   morva_bench_bare_grid grid         the board's grid (30 px tiles from 8 px, 24 cached
//                                      pixmaps), nothing else
//   morva_bench_bare_grid grid-panel   the same grid with an opaque child where the game's
//                                      panel lies
// Lines on stdin: "full" or "area X Y W H [X Y W H ...]" (answered "ok") arm the next button
// release to repaint the whole window or that region; "loads N" (answered "ok") makes that
// release first write, read back and delete a file of a tile picture's size N times, in the
// program's directory, as the game's picture loads do; "quit" ends it. After its first frame
// it prints "ready WINDOW-ID".

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include "BareWindow.h"
#include "LoadRoundTrip.h"
#include "StdinCommands.h"
#include "ui/toolkit/Services.h"

namespace {

constexpr int Tile = 30, Margin = 8;

// The panel's place at start-up, in pixels.
const QRect PanelRect(8, 40, 281, 121);

class Panel : public QWidget {
public:
    explicit Panel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), bench::BareBackground);
    }
};

class BareGrid : public QWidget {
public:
    explicit BareGrid(bool tiles) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        if (!tiles)
            return;
        for (int k = 0; k < 24; ++k) {
            QImage image(Tile, Tile, QImage::Format_RGB32);
            for (int y = 0; y < Tile; ++y)
                for (int x = 0; x < Tile; ++x)
                    image.setPixel(x, y, qRgb((x * 8 + k * 10) & 0xFF, (y * 8) & 0xFF, k * 10));
            pixmaps_.push_back(QPixmap::fromImage(image));
        }
    }

    void Arm(const QRegion& region) { armed_ = region; }
    void ArmLoads(int n) { loads_ = n; }

    /// The first frame is on the screen.
    bool Painted() const { return painted_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        painted_ = true;
        if (pixmaps_.empty())
            return;
        QPainter painter(this);
        // As a plain program draws a grid: the tiles that meet each rectangle of the region,
        // Qt clipping them.
        const int rowLen = (width() - Margin - 1) / Tile;
        for (const QRect& area : event->region()) {
            const int c0 = std::max(0, (area.left() - Margin) / Tile);
            const int c1 = std::min(rowLen - 1, (area.right() - Margin) / Tile);
            const int r0 = area.top() / Tile, r1 = area.bottom() / Tile;
            if (area.left() < Margin)
                painter.fillRect(QRect(0, area.top(), Margin, area.height()), bench::BareBackground);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    painter.drawPixmap(Margin + c * Tile, r * Tile,
                                       pixmaps_[static_cast<std::size_t>((r * rowLen + c) % 24)]);
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (armed_.isEmpty())
            return;
        for (int i = 0; i < loads_; ++i)
            RoundTrip();
        loads_ = 0;
        update(armed_);
        armed_ = QRegion();
    }

private:
    // The file work of one picture load, in the program's folder under a name of its own.
    static void RoundTrip() {
        static const std::string path =
            tk::JoinPath(QCoreApplication::applicationDirPath().toStdString(), "~bare.jpg");
        bench::LoadRoundTrip(path);
    }

    std::vector<QPixmap> pixmaps_;
    QRegion armed_;
    int loads_ = 0;
    bool painted_ = false;
};

QRegion ParseArea(const QString& line) {
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QRegion region;
    for (int i = 1; i + 3 < parts.size(); i += 4)
        region += QRect(parts[i].toInt(), parts[i + 1].toInt(), parts[i + 2].toInt(),
                        parts[i + 3].toInt());
    return region;
}

} // namespace

/// Shows the window over the whole primary screen and answers its commands until "quit".
int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "empty" && mode != "grid" && mode != "grid-panel") {
        std::fprintf(stderr, "usage: %s empty|grid|grid-panel\n", argv[0]);
        return 2;
    }
    int qargc = 1;
    QApplication app(qargc, argv);
    BareGrid window(mode != "empty");
    if (mode == "grid-panel")
        (new Panel(&window))->setGeometry(PanelRect);
    bench::ShowOverScreen(window);

    // Ready once the first frame has been painted and handed to the window system.
    QTimer ready;
    ready.setInterval(20);
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!window.Painted())
            return;
        ready.stop();
        std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
    });
    ready.start();

    bench::StdinCommands commands([&](const std::string& text) {
        const QString line = QString::fromStdString(text).trimmed();
        if (line == QLatin1String("full"))
            window.Arm(QRegion(window.rect()));
        else if (line.startsWith(QLatin1String("area")))
            window.Arm(ParseArea(line));
        else if (line.startsWith(QLatin1String("loads ")))
            window.ArmLoads(line.mid(6).toInt());
        std::printf("ok\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
