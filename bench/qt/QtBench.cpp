// Probes of the real Qt window: board painting (offscreen), and Wait in the Qt event loop.
//
//   morva_bench_qt paint [benchmark flags]   rows 3: a full repaint against a bare QPainter
//                                            loop, and the area a one-tile change repaints
//   morva_bench_qt wait                      row 6: Wait(500) on a real display: lateness,
//                                            processor use and the paints during the pause
// The screen is whatever Qt is given (the ./bench script sets the display and its size).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "BenchSupport.h"
#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/qt/BoardWidget.h"
#include "ui/hosts/qt/QtHost.h"
#include "ui/hosts/qt/QtSupport.h"

using bench::Fmt;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Handles every pending event (expose, layout, paint) a few times over.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The game's window, started as the real program starts it.
struct Game {
    std::unique_ptr<tk::QtHost> host;

    bool Start() {
        tk::ResetEnded();
        mGlobals::ResetGlobals();
        host = std::make_unique<tk::QtHost>();
        tk::SetHost(host.get());
        frmMain::CreateControls();
        host->BuildWindow();
        if (!tk::qt::Dispatch(frmMain::Form_Load))
            return false;
        host->ShowWindow();
        Settle();
        return true;
    }
    tk::qt::BoardWidget& Board() const { return *host->BoardView(); }
};

Game* game = nullptr;

// A tile in the middle of the board, far from the tool panel.
int MiddleTile() {
    const int rows = (frmMain::Board.Count() - 1) / mGlobals::RowLen;
    return (rows / 2) * mGlobals::RowLen + mGlobals::RowLen / 2;
}

// ---------------------------------------------------------------------------------------------
// Row 3: painting.

// The 24 tile pictures as pixmaps already at the tile's size on the screen, as a bare program
// would cache them.
std::vector<QPixmap> CachedPixmaps(QSize size) {
    std::vector<QPixmap> out;
    for (int k = 1; k <= 24; ++k) {
        const tk::Pic& p = mGlobals::TilePics[k];
        out.push_back(QPixmap::fromImage(
            tk::qt::NaturalImage(*p).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    return out;
}

// A full repaint of the board into `target` (its own paint event, the whole rectangle), and
// beside it, in alternating order, a bare loop that draws as many cached pixmaps with
// QPainter on the same kind of image, and nothing else (no background). Counter "ratio": the median
// of the per-iteration ratios.
void BM_FullRepaint(benchmark::State& state) {
    tk::qt::BoardWidget& board = game->Board();
    QImage target(board.size(), QImage::Format_RGB32);
    QImage bare(board.size(), QImage::Format_RGB32);
    board.render(&target);
    const int tiles = board.TilesDrawnLastPaint();
    const QRect first = board.TileRect(0);
    const std::vector<QPixmap> pixmaps = CachedPixmaps(first.size());
    const int rowLen = mGlobals::RowLen;
    const auto bareLoop = [&] {
        QPainter painter(&bare);
        for (int i = 0; i < tiles; ++i)
            painter.drawPixmap(first.left() + (i % rowLen) * first.width(),
                               first.top() + (i / rowLen) * first.height(),
                               pixmaps[static_cast<std::size_t>(i) % pixmaps.size()]);
    };
    std::vector<double> ratios, bareTimes;
    bool bareFirst = false;
    for (auto _ : state) {
        double b = 0;
        if (bareFirst) {
            const auto t0 = Clock::now();
            bareLoop();
            b = Seconds(t0, Clock::now());
        }
        const auto t0 = Clock::now();
        board.render(&target);
        const double g = Seconds(t0, Clock::now());
        if (!bareFirst) {
            const auto t1 = Clock::now();
            bareLoop();
            b = Seconds(t1, Clock::now());
        }
        bareFirst = !bareFirst;
        state.SetIterationTime(g);
        ratios.push_back(g / b);
        bareTimes.push_back(b * 1e6);
    }
    state.counters["ratio"] = bench::Median(ratios);
    state.counters["bare_us"] = bench::Median(bareTimes);
    state.counters["tiles"] = tiles;
}

// The same full repaint through the window system: repaint() paints into the backing store and
// flushes it to the screen.
void BM_WindowRepaint(benchmark::State& state) {
    tk::qt::BoardWidget& board = game->Board();
    for (auto _ : state)
        board.repaint();
}

// One tile changes its picture: the paint that follows covers that tile's rectangle alone.
void CheckOneTileRepaint() {
    tk::qt::BoardWidget& board = game->Board();
    Settle();
    const int i = MiddleTile();
    const int before = board.PaintCount();
    const tk::Pic old = frmMain::Board[i].Picture;
    const tk::Pic lit = mSetup::LitPic(mGlobals::Tiles[static_cast<std::size_t>(i)].Kind);
    frmMain::Board.SetPicture(i, lit);
    Settle();
    const QRegion region = board.LastPaintRegion();
    long long area = 0;
    for (const QRect& r : region)
        area += static_cast<long long>(r.width()) * r.height();
    const QRect tile = board.TileRect(i);
    const long long tileArea = static_cast<long long>(tile.width()) * tile.height();
    const int paints = board.PaintCount() - before;
    const int drawn = board.TilesDrawnLastPaint();
    frmMain::Board.SetPicture(i, old);
    Settle();
    const long long screen = static_cast<long long>(board.width()) * board.height();
    bench::Row("3b", "one tile changed: area painted / the tile's area",
               Fmt("%.2f (%lld of %lld px, %d tile drawn, %d paint)",
                   tileArea ? static_cast<double>(area) / static_cast<double>(tileArea) : 0.0, area,
                   screen, drawn, paints),
               "1.00, one tile", paints == 1 && area == tileArea && drawn == 1);
}

int RunPaint(int argc, char** argv) {
    Game g;
    if (!g.Start()) {
        std::fprintf(stderr, "bench: the game ended during start-up\n");
        return 1;
    }
    game = &g;
    CheckOneTileRepaint();
    benchmark::RegisterBenchmark("BM_FullRepaint", BM_FullRepaint)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3);
    benchmark::RegisterBenchmark("BM_WindowRepaint", BM_WindowRepaint)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3);
    bench::CollectingReporter reporter;
    bench::RunAll(argc, argv, reporter, 7);
    const bench::Result full = reporter.Get("BM_FullRepaint");
    const bench::Result window = reporter.Get("BM_WindowRepaint");
    const double ratio = full.Counters.count("ratio") ? full.Counters.at("ratio") : 0;
    const double bareUs = full.Counters.count("bare_us") ? full.Counters.at("bare_us") : 0;
    const QSize size = g.Board().size();
    bench::Row("3",
               Fmt("full repaint of a %dx%d board, %.0f tiles / bare QPainter loop", size.width(),
                   size.height(), full.Counters.count("tiles") ? full.Counters.at("tiles") : 0.0),
               Fmt("%.2f (%.0f us / %.0f us)", ratio, full.Micros, bareUs), "<= 1.3",
               full.Found && ratio > 0 && ratio <= 1.3);
    bench::Info("3", Fmt("the same repaint through the window system (backing store and flush): "
                         "%.0f us",
                         window.Micros));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Row 6: Wait in the Qt event loop.

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct WaitSample {
    double LateMs, CpuShare;
    int Paints;
};

// One Wait(500) as the opponents make it: a tile changed just before, then the pause.
WaitSample OneWait(int tile, const tk::Pic& pic) {
    tk::qt::BoardWidget& board = game->Board();
    frmMain::Board.SetPicture(tile, pic);
    const int paints0 = board.PaintCount();
    const double cpu0 = CpuSeconds();
    const double t0 = tk::Timer();
    tk::qt::Dispatch([] { mPublicRoutines::Wait(500, 0); });
    const double t1 = tk::Timer();
    const double cpu1 = CpuSeconds();
    return {(t1 - t0 - 0.5) * 1000.0, (cpu1 - cpu0) / (t1 - t0), board.PaintCount() - paints0};
}

void WaitProbe() {
    const int tile = MiddleTile();
    const std::int32_t kind = mGlobals::Tiles[static_cast<std::size_t>(tile)].Kind;
    const tk::Pic normal = frmMain::Board[tile].Picture;
    const tk::Pic lit = mSetup::LitPic(kind);

    // Pauses with one change before each, as in the opponents' turns.
    std::vector<double> late, cpu;
    int leastPaints = 1 << 30;
    for (int k = 0; k < 9; ++k) {
        const WaitSample s = OneWait(tile, k % 2 ? normal : lit);
        late.push_back(s.LateMs);
        cpu.push_back(s.CpuShare);
        leastPaints = std::min(leastPaints, s.Paints);
    }
    // Pauses while something changes the board every 40 ms: the window goes on painting.
    QTimer ticker;
    bool flip = false;
    const int other = tile + 2;
    const tk::Pic otherNormal = frmMain::Board[other].Picture;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        flip = !flip;
        frmMain::Board.SetPicture(other, flip ? lit : otherNormal);
    });
    ticker.start(40);
    std::vector<double> tickPaints, tickCpu;
    for (int k = 0; k < 3; ++k) {
        const WaitSample s = OneWait(tile, k % 2 ? normal : lit);
        tickPaints.push_back(s.Paints);
        tickCpu.push_back(s.CpuShare);
    }
    ticker.stop();
    frmMain::Board.SetPicture(tile, normal);
    frmMain::Board.SetPicture(other, otherNormal);

    const double lateMed = bench::Median(late);
    const double lateMax = *std::max_element(late.begin(), late.end());
    const double cpuMed = bench::Median(cpu) * 100.0;
    bench::Row("6", "Wait(500) in the Qt event loop: time past its end",
               Fmt("%.2f ms (worst %.2f ms of %zu)", lateMed, lateMax, late.size()), "<= 2 ms",
               lateMed <= 2.0 && lateMed >= 0.0);
    bench::Row("6b", "Wait(500): processor use while it waits", Fmt("%.2f %% of a core", cpuMed),
               "< 5 %", cpuMed < 5.0);
    bench::Row("6c", "Wait(500): paints during the pause (change before it; change every 40 ms)",
               Fmt("at least %d; %.0f per pause", leastPaints, bench::Median(tickPaints)),
               ">= 1; ~12", leastPaints >= 1 && bench::Median(tickPaints) >= 6);
    bench::Info("6", Fmt("with the 40 ms changes the pause uses %.2f %% of a core",
                         bench::Median(tickCpu) * 100.0));
}

int RunWait(int argc, char** argv) {
    (void)argc;
    (void)argv;
    Game g;
    if (!g.Start()) {
        std::fprintf(stderr, "bench: the game ended during start-up\n");
        return 1;
    }
    game = &g;
    // Give the window time to be mapped and painted before measuring.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Measured from inside the running event loop, where the game's pauses happen.
    QTimer::singleShot(0, [] {
        WaitProbe();
        QCoreApplication::quit();
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "paint") != 0 && std::strcmp(argv[1], "wait") != 0)) {
        std::fprintf(stderr, "usage: %s paint|wait [benchmark flags]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    int qargc = 1;
    QApplication app(qargc, argv);
    return mode == "paint" ? RunPaint(argc - 1, argv + 1) : RunWait(argc - 1, argv + 1);
}
