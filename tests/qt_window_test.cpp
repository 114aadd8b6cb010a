// The real window offscreen: what it paints, where its input lands, the event pump and the dialogs.
//
// The window is one widget painted by the layer; these tests read its pixels (grab) and send
// it input as the windowing system does, so they prove the host's translation and drawing.
// The router's own rules (capture, held keys, the click rule) are tested on the in-memory host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/qt/QtCanvas.h"
#include "ui/hosts/qt/QtHost.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"
#include "ui/toolkit/Painter.h"

namespace {

QRgb Rgb(tk::Colour c) { return 0xFF000000u | c; }

// Counts the paint events of the window and keeps the region of the last one.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    int Paints = 0;
    QRegion Last;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            Last = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

class QtWindow : public ::testing::Test {
protected:
    void SetUp() override {
        tk::ResetEnded();
        tk::input::ResetInput();
        tk::ResetDamage();
        mGlobals::ResetGlobals();
        host = std::make_unique<tk::QtHost>();
        tk::SetHost(host.get());
        frmMain::CreateControls();
        host->BuildWindow();
        ASSERT_TRUE(tk::Deliver(frmMain::Form_Load)) << "the load event ended the program";
        host->ShowWindow();
        watch = std::make_unique<PaintWatch>(Win());
        Settle();
    }

    void TearDown() override {
        watch.reset();
        host.reset();
        tk::ResetEnded();
    }

    // Lets every pending event (expose, layout, paint) be handled. The tests change records
    // outside any window event, which the game never does: their changes are passed on here,
    // as the end of an event passes them on.
    static void Settle() {
        tk::FlushChanges();
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QWidget* Win() const { return host->Window(); }
    qreal Ratio() const { return Win()->devicePixelRatioF(); }
    // Device pixels as the logical pixels of the window that hold them.
    QRect Logical(const tk::PxRect& r) const {
        const qreal k = Ratio();
        const int x0 = static_cast<int>(std::floor(r.X / k)), y0 = static_cast<int>(std::floor(r.Y / k));
        const int x1 = static_cast<int>(std::ceil(r.Right() / k));
        const int y1 = static_cast<int>(std::ceil(r.Bottom() / k));
        return {x0, y0, x1 - x0, y1 - y0};
    }
    QRect RectOf(const tk::Control& c) const { return Logical(tk::ControlRect(c)); }
    QRect TileRect(int k) const { return Logical(tk::TileRect(k)); }
    QPoint CentreOf(const tk::PxRect& r) const {
        return QPointF((r.X + r.W / 2.0) / Ratio(), (r.Y + r.H / 2.0) / Ratio()).toPoint();
    }
    QPoint CentreOf(const tk::Control& c) const { return CentreOf(tk::ControlRect(c)); }
    // The window's pixels, one a device pixel.
    QImage Shot() const { return Win()->grab().toImage(); }
    QRgb PixelAt(const QImage& shot, double x, double y) const {
        return shot.pixel(static_cast<int>(x), static_cast<int>(y));
    }
    // The panel's pixel at (x, y) logical pixels from its corner, at scale 1.
    QRgb PanelPixel(int x, int y) const {
        const QRect panel = RectOf(frmMain::Tools);
        return Shot().pixel(panel.x() + x, panel.y() + y);
    }

    // Input goes to the window, as from the windowing system.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(Win()->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(Win()->windowHandle(), &e);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, at, button, button);
        Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void MoveTo(QPoint at, Qt::MouseButtons held = Qt::NoButton) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, held);
    }
    void Key(QEvent::Type type, int key, bool autoRepeat = false) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(Win()->windowHandle(), &e);
    }

    // A tile well away from the panel and wholly on the screen: the first one of the row
    // two above the last.
    int FreeTile() const {
        const int k = (mGlobals::LastIndex() / mGlobals::RowLen - 2) * mGlobals::RowLen;
        EXPECT_TRUE(Win()->rect().contains(TileRect(k + 2)));
        return k;
    }

    std::unique_ptr<tk::QtHost> host;
    std::unique_ptr<PaintWatch> watch;
};

// The window at any scale (the suite runs again with QT_SCALE_FACTOR 1.5 and 2): its
// screenshot read tile by tile, a click on a label, and a disabled label's grey text.
using QtWindowAtAnyScale = QtWindow;

// Every pixel of every tile on the screen is the layer's own rendering of its picture at the
// tile's size, and a level-1 soldier among them shows both its eyes.
TEST_F(QtWindowAtAnyScale, ScreenshotShowsEveryTilesPictureTileByTile) {
    const int soldier = FreeTile() + 1;
    frmMain::Board.SetPicture(soldier, mGlobals::TilePics[4]); // the level-1 soldier, 104
    Settle();
    const QImage shot = Shot();
    ASSERT_EQ(shot.width(), tk::CurrentView().Width);
    ASSERT_EQ(shot.height(), tk::CurrentView().Height);
    EXPECT_DOUBLE_EQ(tk::CurrentView().Scale, Ratio() / 15.0);
    const tk::PxRect panel = tk::ControlRect(frmMain::Tools);
    int checked = 0;
    for (int k = 0; k <= frmMain::Board.UBound(); ++k) {
        const tk::ImageRec& rec = frmMain::Board[k];
        const tk::PxRect r = tk::TileRect(k);
        if (!rec.Visible || !rec.Picture || !tk::Intersect(r, panel).Empty() ||
            r.Right() > shot.width() || r.Bottom() > shot.height())
            continue;
        SCOPED_TRACE("tile " + std::to_string(k));
        const std::shared_ptr<const tk::Picture> want = tk::RenderPicture(*rec.Picture, r.W, r.H);
        ASSERT_EQ(want->Width, r.W);
        for (int y = 0; y < r.H; ++y)
            for (int x = 0; x < r.W; ++x) {
                const QRgb shown = shot.pixel(r.X + x, r.Y + y);
                const QRgb drawn = want->Pixels[static_cast<std::size_t>(y * r.W + x)] | 0xFF000000u;
                ASSERT_EQ(shown, drawn) << "pixel " << x << "," << y << " of the tile";
            }
        ++checked;
    }
    EXPECT_GT(checked, 100);
    // The soldier's face row: two dark eyes with its skin between them.
    const tk::PxRect face = tk::TileRect(soldier);
    for (int y = 0; y < face.H; ++y) {
        if (tk::SourcePixel(y, face.H, 32) != 7)
            continue;
        int eyes = 0;
        bool dark = false;
        for (int x = 0; x < face.W; ++x) {
            const int sx = tk::SourcePixel(x, face.W, 32);
            if (sx < 14 || sx > 19)
                continue;
            const QRgb p = shot.pixel(face.X + x, face.Y + y);
            const bool d = qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
            eyes += d && !dark;
            dark = d;
        }
        EXPECT_EQ(eyes, 2) << "row " << y << " of the soldier";
    }
    // Outside the tiles the window's background shows.
    EXPECT_EQ(shot.pixel(2, shot.height() / 2), Rgb(frmMain::FormColour));
}

TEST_F(QtWindowAtAnyScale, ARealClickLandsOnTheLabelUnderIt) {
    // The close label lies over the title bar's right end.
    Click(CentreOf(frmMain::lButton[4]));
    EXPECT_TRUE(tk::Ended());
    EXPECT_FALSE(Win()->isVisible());
}

TEST_F(QtWindowAtAnyScale, ADisabledLabelShowsGreyText) {
    tk::Label& info = frmMain::lSelected;
    info.SetCaption("Soldier  (1)\r\nMoney: 250");
    info.SetForeColor(0x0000FF);
    const auto colours = [&] {
        Settle();
        const QImage shot = Shot();
        const tk::PxRect r = tk::ControlRect(info);
        std::set<QRgb> seen;
        for (int y = r.Y; y < r.Bottom(); ++y)
            for (int x = r.X; x < r.Right(); ++x)
                seen.insert(shot.pixel(x, y));
        return seen;
    };
    const std::set<QRgb> enabled = colours();
    EXPECT_TRUE(enabled.count(Rgb(0x0000FF)));
    EXPECT_FALSE(enabled.count(Rgb(tk::DisabledText)));
    info.SetEnabled(false);
    const std::set<QRgb> disabled = colours();
    EXPECT_TRUE(disabled.count(Rgb(tk::DisabledText)));
    EXPECT_FALSE(disabled.count(Rgb(0x0000FF)));
}

// Every device pixel of an area the layer invalidates lies in the region Qt then paints, also
// where the area's edges fall inside a logical pixel (odd device pixels at a ratio of 2, as
// after a drag of the panel by an odd number of them): its far edges round outward too.
TEST_F(QtWindowAtAnyScale, AnInvalidatedAreaIsPaintedToItsLastDevicePixel) {
    const qreal k = Ratio();
    const tk::PxRect areas[] = {{101, 51, 34, 17}, {7, 9, 1, 1}, {200, 100, 3, 5}, {300, 301, 11, 2}};
    for (const tk::PxRect& a : areas) {
        SCOPED_TRACE(std::to_string(a.X) + "," + std::to_string(a.Y) + " " + std::to_string(a.W) +
                     "x" + std::to_string(a.H));
        const int paints = watch->Paints;
        host->Invalidate(a);
        Settle();
        ASSERT_GT(watch->Paints, paints);
        // The painted region in device pixels, each rectangle as the paint event takes it.
        const auto painted = [&](int x, int y) {
            for (const QRect& r : watch->Last)
                if (x >= std::floor(r.x() * k) && x < std::ceil((r.x() + r.width()) * k) &&
                    y >= std::floor(r.y() * k) && y < std::ceil((r.y() + r.height()) * k))
                    return true;
            return false;
        };
        for (const auto& [x, y] : {std::pair{a.X, a.Y}, {a.Right() - 1, a.Y}, {a.X, a.Bottom() - 1},
                                    {a.Right() - 1, a.Bottom() - 1}})
            EXPECT_TRUE(painted(x, y)) << x << "," << y;
    }
}

TEST_F(QtWindow, CoversThePrimaryScreenWithoutAFrame) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Win()->geometry(), screen);
    EXPECT_TRUE(Win()->isVisible());
    EXPECT_TRUE(Win()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(tk::CurrentView().Width, screen.width());
    EXPECT_EQ(tk::CurrentView().Height, screen.height());
    EXPECT_FLOAT_EQ(tk::ScreenWidth(), static_cast<float>(screen.width() * 15));
    EXPECT_FLOAT_EQ(tk::ScreenHeight(), static_cast<float>(screen.height() * 15));
    // The board follows the screen: 30-pixel tiles from 8 pixels in, one row per 30 pixels.
    EXPECT_EQ(mGlobals::RowLen, (screen.width() - 8 - 1) / 30);
    // Outside the tiles the window's background shows.
    EXPECT_EQ(Shot().pixel(3, screen.height() / 2), Rgb(frmMain::FormColour));
}

TEST_F(QtWindow, PanelSitsWhereItIsLaidOutAndHoldsTheFocus) {
    EXPECT_EQ(RectOf(frmMain::Tools), QRect(8, 40, 281, 121));
    EXPECT_EQ(RectOf(frmMain::Bar), QRect(8, 40, 281, 17));
    EXPECT_EQ(RectOf(frmMain::lButton[4]), QRect(268, 41, 17, 15));
    EXPECT_EQ(Logical(tk::FullRect(frmMain::lButton[0])), QRect(200, 64, 97, 17));
    EXPECT_EQ(RectOf(frmMain::Face), QRect(8, 56, 87, 85));
    // The close label lies over the title bar, so a point on it belongs to it.
    const QPoint close = CentreOf(frmMain::lButton[4]);
    EXPECT_EQ(tk::input::HitTest(close.x(), close.y()).control, &frmMain::lButton[4]);
    // The window is the one widget, and it holds the keyboard focus for the panel.
    EXPECT_EQ(QApplication::focusWidget(), Win());
    EXPECT_EQ(Win()->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(Win()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(tk::MainForm()->Focus(), &frmMain::Tools);
    // The panel's background and its white top edge, drawn above the title bar.
    EXPECT_EQ(PanelPixel(150, 0), Rgb(0xFFFFFF));
    EXPECT_EQ(PanelPixel(150, 8), Rgb(frmMain::BarColour));
    EXPECT_EQ(PanelPixel(278, 60), Rgb(0x404040)); // the right edge
    EXPECT_EQ(PanelPixel(230, 112), Rgb(frmMain::FormColour));
}

TEST_F(QtWindow, ANewPictureShowsOnItsTileOnly) {
    const int k = FreeTile();
    frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0x123456));
    Settle();
    const QImage shot = Shot();
    const QRect r = TileRect(k);
    EXPECT_EQ(r.size(), QSize(30, 30));
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 30; x += 7)
            EXPECT_EQ(shot.pixel(r.x() + x, r.y() + y), Rgb(0x123456));
    const QRect next = TileRect(k + 1);
    EXPECT_NE(shot.pixel(next.center()), Rgb(0x123456));
}

TEST_F(QtWindow, TileChangeRepaintsOnlyThatTile) {
    const int k = FreeTile() + 2;
    const int before = watch->Paints;
    frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0x00FF00));
    Settle();
    EXPECT_EQ(watch->Paints, before + 1);
    EXPECT_EQ(watch->Last, QRegion(TileRect(k)));
}

TEST_F(QtWindow, HiddenEmptyOrMovedTilesLeaveTheBackground) {
    const int k = FreeTile() + 4;
    const QRect place = TileRect(k);
    const QPoint mid = place.center();
    const auto shownAt = [&](QPoint p) {
        Settle();
        return Shot().pixel(p);
    };
    frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0xFF0000));
    EXPECT_EQ(shownAt(mid), Rgb(0xFF0000));
    frmMain::Board.SetVisible(k, false);
    EXPECT_EQ(shownAt(mid), Rgb(frmMain::FormColour));
    frmMain::Board.SetVisible(k, true);
    frmMain::Board.SetPicture(k, tk::EmptyPicture());
    EXPECT_EQ(shownAt(mid), Rgb(frmMain::FormColour));
    // Moved two pixels down, off the grid: its old top rows show the background, and the
    // tiles keep their pictures.
    frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0xFF0000));
    frmMain::Board.SetTop(k, frmMain::Board[k].Top + 30.0f);
    EXPECT_EQ(shownAt(place.topLeft() + QPoint(10, 0)), Rgb(frmMain::FormColour));
    EXPECT_EQ(shownAt(place.topLeft() + QPoint(10, 2)), Rgb(0xFF0000));
    const QPoint on = place.topLeft() + QPoint(10, 2), off = place.topLeft() + QPoint(10, 0);
    EXPECT_EQ(tk::input::HitTest(on.x(), on.y()).tile, k);
    EXPECT_EQ(tk::input::HitTest(off.x(), off.y()).tile, -1);
}

TEST_F(QtWindow, FullRepaintShowsTheSamePixels) {
    const QImage before = Shot();
    const int paints = watch->Paints;
    Win()->repaint();
    EXPECT_EQ(watch->Paints, paints + 1);
    EXPECT_EQ(watch->Last, QRegion(Win()->rect()));
    EXPECT_EQ(Shot(), before);
}

TEST_F(QtWindow, RefreshPaintsWhatChangedAtOnceAndNothingElse) {
    Settle();
    const int before = watch->Paints;
    const int k = FreeTile();
    frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0x00FF00));
    frmMain::lSelected.Refresh();
    EXPECT_EQ(watch->Paints, before + 1) << "painted before Refresh returns";
    EXPECT_EQ(watch->Last, QRegion(TileRect(k)));
    frmMain::Form.Refresh();
    frmMain::lSelected.Refresh();
    Settle();
    EXPECT_EQ(watch->Paints, before + 1) << "nothing changed since";
    // Disabling and enabling the window changes nothing on the screen.
    frmMain::Form.SetEnabled(false);
    frmMain::Form.SetEnabled(true);
    Settle();
    EXPECT_EQ(watch->Paints, before + 1);
}

TEST_F(QtWindow, AWindowEventsChangesArePaintedOnceAtItsEnd) {
    Settle();
    const int before = watch->Paints;
    const int k = FreeTile();
    // A real key event whose handler changes a tile, refreshes and changes a label.
    auto saved = frmMain::Tools.On.KeyDown;
    int paintsInside = -1;
    frmMain::Tools.On.KeyDown = [&](int, int) {
        frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0x00FF00));
        frmMain::lSelected.Refresh();
        paintsInside = watch->Paints;
        frmMain::lMessages.SetCaption(frmMain::lMessages.Caption() + " new");
    };
    Key(QEvent::KeyPress, Qt::Key_Q);
    frmMain::Tools.On.KeyDown = saved;
    EXPECT_EQ(paintsInside, before) << "held until the event ends";
    EXPECT_EQ(watch->Paints, before + 1) << "painted as the event ends";
    EXPECT_TRUE(watch->Last.contains(TileRect(k).center()));
    const QRect messages = RectOf(frmMain::lMessages);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(watch->Last.intersects(messages));
    Settle();
    EXPECT_EQ(watch->Paints, before + 1) << "in one paint";
    Key(QEvent::KeyRelease, Qt::Key_Q);
}

TEST_F(QtWindow, IdleWindowDoesNotRepaint) {
    const int before = watch->Paints;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < end)
        tk::DoEvents();
    EXPECT_EQ(watch->Paints, before);
}

// A message shown inside a window event, then a pause of the game: the pause puts the message
// on the screen before it goes on (the window system's pixels, not a paint made to look), and
// in one paint with the board's change before it. Each pause: a pump, a pump until a moment,
// and the game's Wait, looked at from a timer while it waits.
TEST_F(QtWindow, APauseInsideAnEventShowsWhatWasRefreshedBeforeIt) {
    enum class Pause { Pump, PumpUntil, Wait };
    const auto onScreen = [&] {
        return QGuiApplication::primaryScreen()->grabWindow(Win()->winId()).toImage();
    };
    for (const Pause pause : {Pause::Pump, Pause::PumpUntil, Pause::Wait}) {
        SCOPED_TRACE(pause == Pause::Pump        ? "pump"
                     : pause == Pause::PumpUntil ? "pump until"
                                                 : "wait");
        frmMain::ShowErr("");
        Settle();
        const int k = FreeTile();
        const QImage before = onScreen();
        QImage seen;
        const int paintsBefore = watch->Paints;
        int paintsSeen = -1;
        const auto look = [&] {
            seen = onScreen();
            paintsSeen = watch->Paints;
        };
        auto saved = frmMain::Tools.On.KeyDown;
        frmMain::Tools.On.KeyDown = [&](int, int) {
            frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0x0000FF));
            frmMain::ShowErr("Move troop where?");
            switch (pause) {
            case Pause::Pump:
                tk::DoEvents();
                look();
                break;
            case Pause::PumpUntil:
                tk::DoEventsUntil(tk::Timer() + 0.005);
                look();
                break;
            case Pause::Wait:
                QTimer::singleShot(20, look);
                mPublicRoutines::Wait(100, 0);
                break;
            }
        };
        Key(QEvent::KeyPress, Qt::Key_Q);
        frmMain::Tools.On.KeyDown = saved;
        Key(QEvent::KeyRelease, Qt::Key_Q);
        Settle();
        ASSERT_EQ(seen.size(), before.size()) << "nothing seen during the pause";
        // The message line as the window shows it once the event is over.
        const QRect line = RectOf(frmMain::lMessages);
        EXPECT_EQ(paintsSeen, paintsBefore + 1);
        EXPECT_NE(seen.copy(line), before.copy(line)) << "the message was not on the screen";
        EXPECT_EQ(seen.copy(line), Shot().copy(line));
        EXPECT_EQ(seen.pixel(TileRect(k).center()), Rgb(0x0000FF));
    }
}

TEST_F(QtWindow, PumpingAnIdleWindowSleepsBriefly) {
    constexpr int pumps = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pumps; ++i)
        tk::DoEvents();
    const double each =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        pumps;
    // About a millisecond each: not a spin, and not a long sleep either (bounds kept loose).
    EXPECT_GE(each, 0.5);
    EXPECT_LE(each, 50.0);
}

// A pause that ends between two whole milliseconds sleeps to its end in one wait, as the
// game's pause asks: a wait cut short at the millisecond before would have it wait again.
TEST_F(QtWindow, AnIdleWaitLastsToItsTimeInOnePiece) {
    for (const double ms : {0.4, 1.4, 2.6, 5.5}) {
        SCOPED_TRACE(ms);
        const double until = host->Clock() + ms / 1000.0;
        int waits = 0;
        while (host->Clock() < until && waits < 100) {
            host->WaitEvents(until);
            ++waits;
        }
        EXPECT_EQ(waits, 1);
    }
}

TEST_F(QtWindow, CloseLabelEndsTheProgram) {
    Click(CentreOf(frmMain::lButton[4]));
    EXPECT_TRUE(tk::Ended());
    EXPECT_EQ(tk::ExitCode(), 0);
    EXPECT_FALSE(Win()->isVisible());
}

TEST_F(QtWindow, DisabledLabelRaisesNoClick) {
    frmMain::lButton[4].SetEnabled(false);
    Click(CentreOf(frmMain::lButton[4]));
    EXPECT_FALSE(tk::Ended());
    frmMain::lButton[4].SetEnabled(true);
    Click(CentreOf(frmMain::lButton[4]), Qt::RightButton);
    EXPECT_TRUE(tk::Ended());
}

TEST_F(QtWindow, PressAndReleaseOverDifferentLabelsIsNoClick) {
    Mouse(QEvent::MouseButtonPress, CentreOf(frmMain::lButton[4]), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, CentreOf(frmMain::Bar), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(tk::Ended());
}

TEST_F(QtWindow, DisabledWindowTakesNoInputButPaints) {
    frmMain::Form.SetEnabled(false);
    Click(CentreOf(frmMain::lButton[4]));
    EXPECT_FALSE(tk::Ended());
    const int before = watch->Paints;
    frmMain::Board.SetPicture(FreeTile(), tk::SolidPicture(32, 32, 0xFF0000));
    Settle();
    EXPECT_GT(watch->Paints, before);
    EXPECT_EQ(Shot().pixel(TileRect(FreeTile()).center()), Rgb(0xFF0000));

    frmMain::Form.SetEnabled(true);
    EXPECT_EQ(QApplication::focusWidget(), Win());
    Click(CentreOf(frmMain::lButton[4]));
    EXPECT_TRUE(tk::Ended());
}

TEST_F(QtWindow, MouseMovesReachTheRightHandlers) {
    MoveTo(CentreOf(frmMain::lButton[4]));
    EXPECT_TRUE(frmMain::lButton[4].Opaque());
    MoveTo(CentreOf(frmMain::lButton[3]));
    EXPECT_TRUE(frmMain::lButton[3].Opaque());
    EXPECT_FALSE(frmMain::lButton[4].Opaque());
    // Over the panel's background the command labels are cleared.
    MoveTo(RectOf(frmMain::Tools).topLeft() + QPoint(230, 112));
    EXPECT_FALSE(frmMain::lButton[3].Opaque());
    // Over a tile, and over the window background beside the tiles, too.
    MoveTo(CentreOf(frmMain::lButton[3]));
    MoveTo(TileRect(FreeTile()).center());
    EXPECT_FALSE(frmMain::lButton[3].Opaque());
    MoveTo(CentreOf(frmMain::lButton[3]));
    MoveTo(QPoint(3, Win()->height() / 2));
    EXPECT_FALSE(frmMain::lButton[3].Opaque());
}

TEST_F(QtWindow, FastTileLookupAgreesWithHitTest) {
    const QSize size = Win()->size();
    for (int y = 0; y < size.height(); y += 7)
        for (int x = 0; x < size.width(); x += 11) {
            const double px = x + 0.5, py = y + 0.5;
            ASSERT_EQ(tk::TileAtPixel(px, py),
                      frmMain::Board.HitTest(static_cast<float>(px * 15), static_cast<float>(py * 15)))
                << "at " << x << "," << y;
        }
    // Exactly on a tile's edges.
    const QRect r = TileRect(FreeTile());
    EXPECT_EQ(tk::TileAtPixel(r.left(), r.top()), FreeTile());
    EXPECT_EQ(tk::TileAtPixel(r.left() + 30, r.top()), FreeTile() + 1);
}

TEST_F(QtWindow, DraggingTheTitleBarMovesThePanel) {
    const QPoint grab = RectOf(frmMain::Tools).topLeft() + QPoint(40, 5);
    const QImage before = Shot();
    Mouse(QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
    MoveTo(grab + QPoint(20, 10), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, grab + QPoint(20, 10), Qt::RightButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(frmMain::Tools.Left(), 120.0f + 300.0f);
    EXPECT_FLOAT_EQ(frmMain::Tools.Top(), 600.0f + 150.0f);
    EXPECT_EQ(RectOf(frmMain::Tools), QRect(28, 50, 281, 121));
    EXPECT_EQ(frmMain::Dragging, 0);
    // The panel shows at its new place: its white top edge moved with it.
    Settle();
    const QImage after = Shot();
    EXPECT_EQ(after.pixel(28 + 150, 50), Rgb(0xFFFFFF));
    EXPECT_EQ(before.pixel(8 + 150, 40), Rgb(0xFFFFFF));
    EXPECT_NE(after.pixel(8 + 150, 40), Rgb(0xFFFFFF));
}

TEST_F(QtWindow, MessageLineSizesItselfAndItsClickFitsThePanel) {
    frmMain::ShowErr("one\r\ntwo\r\nthree");
    float w = 0, h = 0;
    tk::MeasureText(frmMain::lMessages.TextFont(), frmMain::lMessages.Caption(), w, h);
    EXPECT_FLOAT_EQ(frmMain::lMessages.Height(), h);
    EXPECT_EQ(Logical(tk::FullRect(frmMain::lMessages)).height() * 15, static_cast<int>(h));
    // Near its top: a three-line message reaches past the panel's bottom edge.
    Click(Logical(tk::FullRect(frmMain::lMessages)).topLeft() + QPoint(5, 3));
    EXPECT_FLOAT_EQ(frmMain::Tools.Height(), h + 1710.0f);
    EXPECT_EQ(RectOf(frmMain::Tools).height(), static_cast<int>((h + 1710.0f) / 15.0f));
}

TEST_F(QtWindow, MeasureTextCountsLinesInTwips) {
    const tk::Font font{"", 8.25f};
    float w0 = -1, h0 = -1, w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    tk::MeasureText(font, "", w0, h0);
    tk::MeasureText(font, "Move troop where?", w1, h1);
    tk::MeasureText(font, "Move troop where?\r\nx", w2, h2);
    EXPECT_EQ(w0, 0.0f);
    EXPECT_GT(h0, 0.0f);
    EXPECT_EQ(h1, h0);
    EXPECT_GT(w1, 0.0f);
    EXPECT_EQ(w2, w1);
    EXPECT_GT(h2, h1 * 1.5f);
    EXPECT_EQ(static_cast<int>(w1) % 15, 0);
    EXPECT_EQ(static_cast<int>(h2) % 15, 0);
    // As Qt measures the font: a larger font takes more room.
    float wBig = 0, hBig = 0;
    tk::MeasureText(tk::Font{"", 16.5f}, "Move troop where?", wBig, hBig);
    EXPECT_GT(wBig, w1 * 1.5f);
    EXPECT_GT(hBig, h1 * 1.5f);
}

TEST_F(QtWindow, KeysHeldOnThePanelIgnoreAutoRepeat) {
    Key(QEvent::KeyPress, Qt::Key_A);
    EXPECT_EQ(frmMain::KeyHeld, -1);
    Key(QEvent::KeyRelease, Qt::Key_A, true);
    Key(QEvent::KeyPress, Qt::Key_A, true);
    EXPECT_EQ(frmMain::KeyHeld, -1);
    Key(QEvent::KeyRelease, Qt::Key_A);
    EXPECT_EQ(frmMain::KeyHeld, 0);
    // Tab is a key like the others and leaves the focus where it is.
    Key(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_EQ(frmMain::KeyHeld, -1);
    EXPECT_EQ(QApplication::focusWidget(), Win());
    Key(QEvent::KeyRelease, Qt::Key_Tab);
    EXPECT_EQ(frmMain::KeyHeld, 0);
}

TEST_F(QtWindow, KeyLetGoWhileAMenuOrADialogIsOpenComesUpOnThePanel) {
    // The key held for the hidden menu is mostly let go while the menu, the input box that
    // follows it or a question has the keyboard.
    enum class Holder { Menu, InputBox, Question };
    for (const Holder holder : {Holder::Menu, Holder::InputBox, Holder::Question}) {
        SCOPED_TRACE(holder == Holder::Menu       ? "menu"
                     : holder == Holder::InputBox ? "input box"
                                                  : "question");
        Key(QEvent::KeyPress, Qt::Key_A);
        ASSERT_EQ(frmMain::KeyHeld, -1);
        QTimer::singleShot(0, [holder] {
            QWidget* open = holder == Holder::Menu ? QApplication::activePopupWidget()
                                                   : QApplication::activeModalWidget();
            ASSERT_NE(open, nullptr);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
            QApplication::sendEvent(open, &up);
            if (auto* dialog = qobject_cast<QDialog*>(open))
                dialog->reject();
            else
                open->close();
        });
        // Inside a window event, as the game opens them.
        tk::Deliver([holder] {
            switch (holder) {
            case Holder::Menu:
                EXPECT_EQ(tk::PopupMenu(frmMain::MenuItems), -1);
                break;
            case Holder::InputBox:
                EXPECT_EQ(tk::InputBox("What would you like to change the ammount of money to?",
                                       "Change Money"),
                          "");
                break;
            case Holder::Question:
                EXPECT_FALSE(tk::AskYesNo("Morva Query", "You won! Would you like to play again?"));
                break;
            }
        });
        Settle();
        EXPECT_EQ(frmMain::KeyHeld, 0);
    }
}

TEST_F(QtWindow, KeyLetGoWhileTheWindowIsDisabledComesUpWhenItTakesInputAgain) {
    // A key held through the opponents' turns, let go while they play.
    Key(QEvent::KeyPress, Qt::Key_B);
    ASSERT_EQ(frmMain::KeyHeld, -1);
    frmMain::Form.SetEnabled(false);
    Key(QEvent::KeyRelease, Qt::Key_B);
    Settle();
    EXPECT_EQ(frmMain::KeyHeld, -1) << "no input reaches the game while the window is disabled";
    frmMain::Form.SetEnabled(true);
    Settle();
    EXPECT_EQ(frmMain::KeyHeld, 0) << "a later right click would open the hidden menu";
}

TEST_F(QtWindow, ControlChangesShowOnTheWindow) {
    // A hidden label shows what lies beneath it and takes no click; shown, it does both again.
    tk::Label& close = frmMain::lButton[4];
    const QRect at = RectOf(close);
    const auto shot = [&] {
        Settle();
        return Shot().copy(at);
    };
    const QImage shown = shot();
    const std::string caption = close.Caption();
    close.SetCaption("");
    const QImage empty = shot();
    ASSERT_NE(empty, shown);
    close.SetCaption(caption);
    close.SetVisible(false);
    EXPECT_EQ(shot(), empty);
    Click(CentreOf(tk::FullRect(close)));
    EXPECT_FALSE(tk::Ended()) << "a hidden label was clicked";
    close.SetVisible(true);
    EXPECT_EQ(shot(), shown);

    frmMain::Tools.SetBackColor(0x00FF00);
    Settle();
    EXPECT_EQ(PanelPixel(230, 112), Rgb(0x00FF00));
    frmMain::Bar.SetBackColor(0x0000FF);
    frmMain::Bar.Refresh();
    EXPECT_EQ(PanelPixel(150, 8), Rgb(0x0000FF));
}

// Every change of a label's caption, and of the colour beneath it (the panel's, or the title
// bar's under the close label), shows; a look shown again comes back as it was.
TEST_F(QtWindow, LabelsShowEachLookAndWhatLiesBeneathThem) {
    const QRect info = RectOf(frmMain::lSelected);
    const auto shot = [&](const QRect& r) {
        Settle();
        return Shot().copy(r);
    };
    const std::string caption = frmMain::lSelected.Caption();
    const QImage first = shot(info);
    frmMain::lSelected.SetCaption("Mage  (1)\r\nPlayer 2");
    EXPECT_NE(shot(info), first);
    frmMain::lSelected.SetCaption(caption);
    EXPECT_EQ(shot(info), first);

    // A corner of the transparent label where no text lies.
    const QPoint corner(info.width() - 3, info.height() - 3);
    ASSERT_EQ(first.pixel(corner), Rgb(frmMain::Tools.BackColor()));
    frmMain::Tools.SetBackColor(0x00FF00);
    EXPECT_EQ(shot(info).pixel(corner), Rgb(0x00FF00));

    const QRect close = RectOf(frmMain::lButton[4]);
    ASSERT_TRUE(RectOf(frmMain::Bar).contains(close));
    frmMain::Bar.SetBackColor(0x0000FF);
    EXPECT_EQ(shot(close).pixel(0, close.height() - 2), Rgb(0x0000FF));
}

// Two commands meet in one row of pixels; the upper one is transparent there, so the lower
// one's look shows through it, and must follow that look when it changes.
TEST_F(QtWindow, ALabelShowsTheLabelBeneathWhereTheyMeet) {
    tk::Label* a = &frmMain::lButton[0];
    tk::Label* b = &frmMain::lButton[1];
    const auto& kids = frmMain::Tools.Children();
    if (std::find(kids.begin(), kids.end(), a) > std::find(kids.begin(), kids.end(), b))
        std::swap(a, b);
    tk::Label &lower = *a, &upper = *b;
    for (tk::Label* l : {&lower, &upper}) {
        l->SetCaption("Move");
        l->SetOpaque(false);
        l->SetVisible(true);
    }
    Settle();
    const QRect meet = RectOf(lower) & RectOf(upper);
    ASSERT_FALSE(meet.isEmpty()) << "the commands no longer meet";
    // The captions are centred: the first columns hold no text (the first is a rule).
    const auto at = [&] {
        Settle();
        return Shot().pixel(meet.topLeft() + QPoint(3, 0));
    };
    EXPECT_EQ(at(), Rgb(frmMain::Tools.BackColor()));
    lower.SetBackColor(0x00FF00);
    lower.SetOpaque(true);
    EXPECT_EQ(at(), Rgb(0x00FF00));
    lower.SetOpaque(false);
    EXPECT_EQ(at(), Rgb(frmMain::Tools.BackColor()));
}

// The fatal report: one line on stderr, then a message box that ends the program when closed.
TEST_F(QtWindow, FatalReportGoesToStandardErrorThenToAMessageBox) {
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tk::Deliver([] { tk::Fatal("picture resource 999 of type CUSTOM is missing"); }));
    // First on stderr (the offscreen platform may add notes of its own after it).
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                  "morva: picture resource 999 of type CUSTOM is missing\n", 0),
              0u);
    EXPECT_EQ(shown, QStringLiteral("picture resource 999 of type CUSTOM is missing"));
    EXPECT_TRUE(tk::Ended());
    EXPECT_EQ(tk::ExitCode(), 1);
}

TEST_F(QtWindow, TheTitleNamesTheIsland) {
    EXPECT_EQ(Win()->windowTitle().toStdString(),
              "Morva - island " + std::to_string(tk::Island()));
    host->SetTitle("Morva - island 48213");
    EXPECT_EQ(Win()->windowTitle(), QStringLiteral("Morva - island 48213"));
}

TEST_F(QtWindow, ClockRunsOnAndTheProgramKnowsItsFolder) {
    const double t0 = host->Clock();
    EXPECT_GE(host->Clock(), t0);
    EXPECT_FALSE(host->AppPath().empty());
}

// Each of the host's dialogs opened for real and answered through its own widget, as a player
// would: the game's call answers what was chosen, and a dialog dismissed answers nothing.
TEST_F(QtWindow, EachDialogAnswersWhatThePlayerChose) {
    struct Case {
        const char* What;
        std::function<std::string()> Ask;  ///< the game's call, its answer as text
        std::function<void(QWidget*)> Act; ///< what the player does in the open dialog
        bool Popup;                        ///< a menu: the active popup, not a modal dialog
        std::string Answer;
    };
    const auto question = [] { return tk::AskYesNo("Morva Query", "Play again?") ? "yes" : "no"; };
    const auto input = [] { return tk::InputBox("How much money?", "Change Money"); };
    const auto menu = [] { return std::to_string(tk::PopupMenu(frmMain::MenuItems)); };
    const auto press = [](QMessageBox::StandardButton which) {
        return [which](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Morva Query"));
            EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
            box->button(which)->click();
        };
    };
    const auto type = [](const char* text, bool accept) {
        return [text, accept](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->textValue().isEmpty());
            dialog->setTextValue(QString::fromUtf8(text));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        };
    };
    const Case cases[] = {
        {"Yes", question, press(QMessageBox::Yes), false, "yes"},
        {"No", question, press(QMessageBox::No), false, "no"},
        {"250 typed", input, type("250", true), false, "250"},
        {"7 typed and cancelled", input, type("7", false), false, ""},
        {"the second item", menu,
         [](QWidget* w) {
             auto* m = qobject_cast<QMenu*>(w);
             ASSERT_NE(m, nullptr);
             ASSERT_EQ(m->actions().size(), 3);
             m->setActiveAction(m->actions().at(1));
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(m, &enter);
         },
         true, "1"},
        {"the menu closed", menu,
         [](QWidget* w) {
             auto* m = qobject_cast<QMenu*>(w);
             ASSERT_NE(m, nullptr);
             m->close();
         },
         true, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        bool acted = false;
        QTimer::singleShot(0, [&] {
            acted = true;
            c.Act(c.Popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget());
        });
        EXPECT_EQ(c.Ask(), c.Answer);
        EXPECT_TRUE(acted);
    }
}

TEST_F(QtWindow, HeldKeyAndRightReleaseOpenTheMenuAndChangeMoneyTakesTheTypedAmount) {
    // The whole road of the hidden menu through real events: a key held on the panel, the
    // right button released over the human's castle, "Change Money" chosen in the real menu,
    // 500 typed into the real input box; the click that follows shows the new amount.
    const int castle = mGlobals::HomeCastle;
    const QPoint at = CentreOf(tk::TileRect(castle));
    // The map is random: keep the panel off the castle by putting it in the other half.
    if (at.y() < Win()->height() / 2)
        frmMain::Tools.SetTop(static_cast<float>(Win()->height() - 150) * 15.0f);
    Settle();
    ASSERT_FALSE(RectOf(frmMain::Tools).contains(at));
    Key(QEvent::KeyPress, Qt::Key_M);
    ASSERT_EQ(frmMain::KeyHeld, -1);
    bool menuSeen = false, boxSeen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menuSeen = true;
        ASSERT_EQ(menu->actions().size(), 3);
        EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Change Money"));
        // The input box opens from the chosen item, while the menu's call is still running.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            boxSeen = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Change Money"));
            EXPECT_EQ(dialog->labelText(),
                      QStringLiteral("What would you like to change the ammount of money to?"));
            dialog->setTextValue(QStringLiteral("500"));
            dialog->accept();
        });
        menu->setActiveAction(menu->actions().at(1));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    Click(at, Qt::RightButton);
    Settle();
    Key(QEvent::KeyRelease, Qt::Key_M);
    EXPECT_TRUE(menuSeen);
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(mGlobals::Tiles[static_cast<std::size_t>(castle)].Money, 500);
    EXPECT_EQ(mGlobals::Selected, castle);
    EXPECT_NE(frmMain::lSelected.Caption().find("Money: 500"), std::string::npos)
        << frmMain::lSelected.Caption();
}

} // namespace
