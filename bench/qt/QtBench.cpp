// Probes of the real Qt window: board painting (offscreen), Wait in the Qt event loop, set-up,
// and the real window served to the X client that clicks it from outside.
//
//   morva_bench_qt paint [benchmark flags]   rows 3: a full repaint against a bare QPainter
//                                            loop, and the area a one-tile change repaints
//   morva_bench_qt wait                      row 6: Wait(500) on a real display: lateness,
//                                            processor use and the paints during the pause
//   morva_bench_qt setup                     row 12: set-up per added tile, the real window
//                                            against the in-memory host, side by side
//   morva_bench_qt serve                     the game's window on a fixed seeded board for
//                                            morva_bench_x (rows 9 to 11); see Serve below
//   morva_bench_qt clicks [RUNS]             row 10's clicks timed inside that window, for
//                                            profiling (no X server in the time)
// The screen is whatever Qt is given (the ./bench script sets the display and its size).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "BenchSupport.h"
#include "ServeBoard.h"
#include "StdinCommands.h"
#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"
#include "ui/hosts/qt/QtHost.h"
#include "ui/hosts/qt/QtSupport.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Painter.h"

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

// Counts the paint events of the window and keeps the region of the last one.
class PaintWatch : public QObject {
public:
    int Paints = 0;
    QRegion Last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            Last = static_cast<QPaintEvent*>(event)->region();
        }
        return QObject::eventFilter(watched, event);
    }
};

// The game's window, started as the real program starts it.
struct Game {
    std::unique_ptr<tk::QtHost> host;
    PaintWatch watch;

    bool Start() {
        tk::ResetEnded();
        tk::ResetScreen(); // each window of this run is laid out for its own screen
        mGlobals::ResetGlobals();
        host = std::make_unique<tk::QtHost>();
        tk::SetHost(host.get());
        frmMain::CreateControls();
        host->BuildWindow();
        if (!tk::Deliver(frmMain::Form_Load))
            return false;
        Show();
        Settle();
        return true;
    }
    void Show() {
        host->Window()->installEventFilter(&watch);
        host->ShowWindow();
    }
    QWidget& Window() const { return *host->Window(); }
};

// A rectangle of device pixels as the logical pixels of the window that hold it.
QRect Logical(const tk::PxRect& r) {
    const double k = tk::CurrentView().Ratio();
    const int x0 = static_cast<int>(std::floor(r.X / k)), y0 = static_cast<int>(std::floor(r.Y / k));
    const int x1 = static_cast<int>(std::ceil(r.Right() / k));
    const int y1 = static_cast<int>(std::ceil(r.Bottom() / k));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Counts the pictures the layer draws, and draws nothing.
class CountingCanvas : public tk::Canvas {
public:
    explicit CountingCanvas(tk::Canvas& measure) : measure_(measure) {}
    int Pictures = 0;
    void FillRect(const tk::PxRect&, tk::Colour) override {}
    void DrawPictures(const tk::PlacedPicture* pictures, std::size_t count,
                      const tk::PxRect&) override {
        for (std::size_t i = 0; i < count; ++i)
            Pictures += pictures[i].Count;
    }
    void DrawText(const std::string&, const tk::FontPx&, tk::Colour, int, int,
                  const tk::PxRect&) override {}
    tk::TextSize MeasureText(const std::string& line, const tk::FontPx& font) override {
        return measure_.MeasureText(line, font);
    }

private:
    tk::Canvas& measure_;
};

// The board's pictures a paint of `region` (logical pixels) draws.
int PicturesPainted(const QRegion& region) {
    const double k = tk::CurrentView().Ratio();
    CountingCanvas counting(tk::host().Surface());
    for (const QRect& r : region) {
        const int x0 = static_cast<int>(std::floor(r.x() * k)), y0 = static_cast<int>(std::floor(r.y() * k));
        tk::PaintArea(counting, {x0, y0, static_cast<int>(std::ceil((r.x() + r.width()) * k)) - x0,
                                 static_cast<int>(std::ceil((r.y() + r.height()) * k)) - y0});
    }
    return counting.Pictures;
}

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
    QWidget& board = game->Window();
    QImage target(board.size(), QImage::Format_RGB32);
    QImage bare(board.size(), QImage::Format_RGB32);
    board.render(&target);
    const int tiles = PicturesPainted(QRegion(board.rect()));
    const QRect first = Logical(tk::TileRect(0));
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
    QWidget& board = game->Window();
    for (auto _ : state)
        board.repaint();
}

// One tile changes its picture: the paint that follows covers that tile's rectangle alone.
void CheckOneTileRepaint() {
    QWidget& board = game->Window();
    Settle();
    const int i = MiddleTile();
    const int before = game->watch.Paints;
    const tk::Pic old = frmMain::Board[i].Picture;
    const tk::Pic lit = mSetup::LitPic(mGlobals::Tiles[static_cast<std::size_t>(i)].Kind);
    tk::Deliver([&] { frmMain::Board.SetPicture(i, lit); });
    Settle();
    const QRegion region = game->watch.Last;
    long long area = 0;
    for (const QRect& r : region)
        area += static_cast<long long>(r.width()) * r.height();
    const QRect tile = Logical(tk::TileRect(i));
    const long long tileArea = static_cast<long long>(tile.width()) * tile.height();
    const int paints = game->watch.Paints - before;
    const int drawn = PicturesPainted(region);
    tk::Deliver([&] { frmMain::Board.SetPicture(i, old); });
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
    const QSize size = g.Window().size();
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
    const int paints0 = game->watch.Paints;
    const double cpu0 = CpuSeconds();
    const double t0 = tk::Timer();
    tk::Deliver([&] {
        frmMain::Board.SetPicture(tile, pic);
        mPublicRoutines::Wait(500, 0);
    });
    const double t1 = tk::Timer();
    const double cpu1 = CpuSeconds();
    return {(t1 - t0 - 0.5) * 1000.0, (cpu1 - cpu0) / (t1 - t0), game->watch.Paints - paints0};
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
        tk::Deliver([&] { frmMain::Board.SetPicture(other, flip ? lit : otherNormal); });
    });
    ticker.start(40);
    std::vector<double> tickPaints, tickCpu;
    for (int k = 0; k < 3; ++k) {
        const WaitSample s = OneWait(tile, k % 2 ? normal : lit);
        tickPaints.push_back(s.Paints);
        tickCpu.push_back(s.CpuShare);
    }
    ticker.stop();
    tk::Deliver([&] {
        frmMain::Board.SetPicture(tile, normal);
        frmMain::Board.SetPicture(other, otherNormal);
    });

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

// ---------------------------------------------------------------------------------------------
// A real window with a reproducible game, for the set-up row and the X client.

// The Qt host on the island the in-memory host plays with the same seed, so that both set up
// the same game; it may report a smaller screen than the display's, for a board of fewer tiles
// in the same window.
class SeededQtHost : public tk::QtHost {
public:
    explicit SeededQtHost(std::uint64_t seed, int widthPx = 0, int heightPx = 0)
        : widthPx_(widthPx), heightPx_(heightPx) {
        tk::AskIsland(seed);
    }

    tk::Display Screen() override {
        tk::Display d = QtHost::Screen();
        if (widthPx_ > 0) {
            d.Width = widthPx_;
            d.Height = heightPx_;
        }
        return d;
    }
    // The window enabled again (the round is over) shows: the panel's changes come with it.
    void Invalidate(const tk::PxRect& area) override {
        QtHost::Invalidate(area);
        if (frmMain::Form.Enabled() != enabled_) {
            enabled_ = frmMain::Form.Enabled();
            if (enabled_ && OnEnabled)
                OnEnabled();
        }
    }
    std::function<void()> OnEnabled;

private:
    int widthPx_, heightPx_;
    bool enabled_ = true;
};

// The load event on a fresh real window (built and not shown, as the program runs it) for a
// screen of `w` x `h` pixels: its time in seconds and the tiles made.
double QtSetup(int w, int h, int& tiles) {
    tk::ResetEnded();
    tk::ResetScreen(); // each window of this run is laid out for its own screen
    mGlobals::ResetGlobals();
    auto host = std::make_unique<SeededQtHost>(3, w, h);
    tk::SetHost(host.get());
    const auto t0 = Clock::now();
    frmMain::CreateControls();
    host->BuildWindow();
    const bool ok = tk::Deliver(frmMain::Form_Load);
    const double s = Seconds(t0, Clock::now());
    tiles = frmMain::Board.Count();
    return ok ? s : -1;
}

// The same on the in-memory host.
double MemorySetup(int w, int h, int& tiles) {
    tk::MemoryHost host(w, h, 3);
    const auto t0 = Clock::now();
    const bool ok = host.Start();
    const double s = Seconds(t0, Clock::now());
    tiles = frmMain::Board.Count();
    return ok ? s : -1;
}

// Row 12: the set-up of a 1920 x 1080 board and of the board of the whole display (the
// largest, 7680 x 4320, reaches the 32,000-tile cap) on both hosts, alternated; the cost of
// each added tile leaves the fixed part (the 24 picture loads) out.
int RunSetup() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int bigW = screen.width(), bigH = screen.height();
    std::vector<double> qSmall, qBig, mSmall, mBig;
    int tSmall = 0, tBig = 0, tiles = 0;
    bool ok = true;
    for (int k = 0; k < 15; ++k) {
        // Each host and size in turn, starting one further on every time.
        for (int j = 0; j < 4; ++j) {
            switch ((j + k) % 4) {
            case 0:
                qSmall.push_back(QtSetup(1920, 1080, tSmall));
                ok = ok && qSmall.back() > 0;
                break;
            case 1:
                qBig.push_back(QtSetup(bigW, bigH, tBig));
                ok = ok && qBig.back() > 0;
                break;
            case 2:
                mSmall.push_back(MemorySetup(1920, 1080, tiles));
                ok = ok && mSmall.back() > 0 && tiles == tSmall;
                break;
            default:
                mBig.push_back(MemorySetup(bigW, bigH, tiles));
                ok = ok && mBig.back() > 0 && tiles == tBig;
                break;
            }
        }
        tk::SetHost(nullptr);
    }
    const double added = tBig - tSmall;
    const double qt = (bench::Median(qBig) - bench::Median(qSmall)) * 1e9 / added;
    const double mem = (bench::Median(mBig) - bench::Median(mSmall)) * 1e9 / added;
    const double ratio = mem > 0 ? qt / mem : 0;
    bench::Row(
        "12", Fmt("set-up per added tile, real window / in-memory, 1920x1080 to %dx%d", bigW, bigH),
        Fmt("%.2f (%.1f ns / %.1f ns)", ratio, qt, mem), "<= 2",
        ok && added > 0 && ratio > 0 && ratio <= 2);
    bench::Info("12", Fmt("real window: %d tiles %.0f us, %d tiles %.0f us; in-memory: %.0f us, "
                          "%.0f us",
                          tSmall, bench::Median(qSmall) * 1e6, tBig, bench::Median(qBig) * 1e6,
                          bench::Median(mSmall) * 1e6, bench::Median(mBig) * 1e6));
    return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Serve: the game's window for morva_bench_x, which clicks it with XTest and watches the
// screen. A seeded game (five opponents) with the block of ServeBoard.h in the middle of the
// board. Lines on stdin, each answered on stdout: the commands of bench::Answer, and
//   full             the next click, swallowed, repaints the whole window  -> ok
//   quit
// and "enabled" whenever the window takes input again (the end of an opponents' round).
// After the window's first frame it prints "ready WINDOW-ID".

// Swallows the next press and release and repaints the whole window instead.
class FullRepaintOnClick : public QObject {
public:
    bool Armed = false;
    QWidget* Window = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!Armed)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonPress)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            Armed = false;
            // The window is one widget: all of it, board and panel, is painted anew.
            Window->update();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string CentreOf(const QWidget& w, const tk::PxRect& r) {
    const double k = tk::CurrentView().Ratio();
    const QPoint p = w.mapToGlobal(QPointF((r.X + r.W / 2.0) / k, (r.Y + r.H / 2.0) / k)).toPoint();
    return Fmt("at %d %d", p.x(), p.y());
}

std::string Answer(const std::string& line, FullRepaintOnClick& full) {
    if (line == "full") {
        full.Armed = true;
        return "ok";
    }
    const std::string shared = bench::Answer(
        line, [](const tk::PxRect& r) { return CentreOf(game->Window(), r); });
    return shared.empty() ? "unknown " + line : shared;
}

// The served game: the seeded window on the fixed board, shown; false when there is none.
bool StartServed(Game& g, std::unique_ptr<SeededQtHost> host) {
    tk::ResetEnded();
    tk::ResetScreen(); // each window of this run is laid out for its own screen
    mGlobals::ResetGlobals();
    g.host = std::move(host);
    tk::SetHost(g.host.get());
    frmMain::CreateControls();
    g.host->BuildWindow();
    if (!tk::Deliver(frmMain::Form_Load) || !bench::PlaceServeBoard()) {
        std::fprintf(stderr, "bench: no game to serve\n");
        return false;
    }
    game = &g;
    tk::Deliver(bench::Fixture);
    g.Show();
    return true;
}

int RunServe() {
    auto host = std::make_unique<SeededQtHost>(2);
    SeededQtHost* seeded = host.get();
    seeded->OnEnabled = [] { Say("enabled"); };
    Game g;
    if (!StartServed(g, std::move(host)))
        return 1;

    FullRepaintOnClick full;
    full.Window = g.host->Window();
    qApp->installEventFilter(&full);

    QTimer ready;
    ready.setInterval(20);
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (g.watch.Paints == 0)
            return;
        ready.stop();
        Say(Fmt("ready %llu", static_cast<unsigned long long>(g.host->Window()->winId())));
    });
    ready.start();

    bench::StdinCommands commands([&](const std::string& line) { Say(Answer(line, full)); });
    const int rc = QApplication::exec();
    game = nullptr;
    return tk::Ended() ? 1 : rc;
}

// ---------------------------------------------------------------------------------------------
// Clicks timed inside the window, for profiling the program's own share of row 10: the served
// game's tile select, lit move and "Attack" as Qt mouse events sent to the window, each timed
// from its release to the end of its paint and flush (the X server's work and the way there
// left out), many times over; the medians in microseconds.

void SendMouse(QWidget& w, QEvent::Type type, QPoint at) {
    // To the window, as from the window system.
    const bool press = type == QEvent::MouseButtonPress;
    QMouseEvent e(type, w.mapFromGlobal(QPointF(at)), QPointF(at),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.windowHandle(), &e);
}

// One click at `at`; its release's time in microseconds.
double TimedClick(QWidget& w, QPoint at) {
    SendMouse(w, QEvent::MouseMove, at);
    SendMouse(w, QEvent::MouseButtonPress, at);
    Settle();
    const auto t0 = Clock::now();
    SendMouse(w, QEvent::MouseButtonRelease, at);
    const double us = Seconds(t0, Clock::now()) * 1e6;
    Settle();
    return us;
}

int RunClicks(int runs) {
    Game g;
    if (!StartServed(g, std::make_unique<SeededQtHost>(2)))
        return 1;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QWidget& w = g.Window();
    FullRepaintOnClick unused;
    const auto pos = [&](const std::string& what) {
        int x = 0, y = 0;
        std::sscanf(Answer("pos " + what, unused).c_str(), "at %d %d", &x, &y);
        return QPoint(x, y);
    };
    enum { Select, Move, Attack, Cases };
    std::vector<double> t[Cases];
    for (int k = 0; k < runs; ++k)
        for (int c = 0; c < Cases; ++c) {
            tk::Deliver(bench::Fixture);
            Settle();
            const QPoint a = pos("A");
            if (c == Select) {
                t[c].push_back(TimedClick(w, a));
                continue;
            }
            TimedClick(w, a);
            if (c == Move) {
                TimedClick(w, pos("button Move"));
                t[c].push_back(TimedClick(w, pos("C")));
            } else {
                t[c].push_back(TimedClick(w, pos("button Attack")));
                TimedClick(w, pos("button Cancel"));
            }
        }
    const char* names[Cases] = {"a tile select", "a lit move", "\"Attack\""};
    for (int c = 0; c < Cases; ++c)
        std::printf("%s: %.1f us (median of %zu)\n", names[c], bench::Median(t[c]),
                    t[c].size());
    game = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "paint" && mode != "wait" && mode != "setup" && mode != "serve" &&
        mode != "clicks") {
        std::fprintf(stderr, "usage: %s paint|wait|setup|serve|clicks [benchmark flags | runs]\n",
                     argv[0]);
        return 2;
    }
    int qargc = 1;
    QApplication app(qargc, argv);
    if (mode == "clicks")
        return RunClicks(argc > 2 ? std::max(1, std::atoi(argv[2])) : 200);
    if (mode == "setup")
        return RunSetup();
    if (mode == "serve")
        return RunServe();
    return mode == "paint" ? RunPaint(argc - 1, argv + 1) : RunWait(argc - 1, argv + 1);
}
