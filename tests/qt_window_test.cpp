// The real window offscreen: placement, painting, input routing, the event pump and the dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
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
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/qt/BoardWidget.h"
#include "ui/hosts/qt/PanelWidgets.h"
#include "ui/hosts/qt/QtHost.h"
#include "ui/hosts/qt/QtSupport.h"

namespace {

using tk::qt::BoardWidget;

QRgb Rgb(tk::Colour c) { return 0xFF000000u | c; }

class QtWindow : public ::testing::Test {
protected:
    void SetUp() override {
        tk::ResetEnded();
        mGlobals::ResetGlobals();
        host = std::make_unique<tk::QtHost>();
        tk::SetHost(host.get());
        frmMain::CreateControls();
        host->BuildWindow();
        ASSERT_TRUE(tk::qt::Dispatch(frmMain::Form_Load)) << "the load event ended the program";
        host->ShowWindow();
        Settle();
    }

    void TearDown() override {
        host.reset();
        tk::ResetEnded();
    }

    // Lets every pending event (expose, layout, paint) be handled.
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QWidget* Win() const { return host->Window(); }
    BoardWidget* Board() const { return host->BoardView(); }
    QWidget* Widget(const tk::Control& c) const { return host->WidgetOf(c); }
    QPoint CentreOf(const tk::Control& c) const {
        QWidget* w = Widget(c);
        return w->mapTo(Win(), w->rect().center());
    }

    // Input goes to the window, as from the windowing system, so that Qt picks the widget
    // under the point (stacking, disabled widgets, the implicit grab while a button is held).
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
        EXPECT_TRUE(Board()->rect().contains(Board()->TileRect(k + 2)));
        return k;
    }

    std::unique_ptr<tk::QtHost> host;
};

TEST_F(QtWindow, CoversThePrimaryScreenWithoutAFrame) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Win()->geometry(), screen);
    EXPECT_TRUE(Win()->isVisible());
    EXPECT_TRUE(Win()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Board()->geometry(), QRect(QPoint(0, 0), screen.size()));
    EXPECT_FLOAT_EQ(host->ScreenWidth(), static_cast<float>(screen.width() * 15));
    EXPECT_FLOAT_EQ(host->ScreenHeight(), static_cast<float>(screen.height() * 15));
    // The board follows the screen: 30-pixel tiles from 8 pixels in, one row per 30 pixels.
    EXPECT_EQ(mGlobals::RowLen, (screen.width() - 8 - 1) / 30);
    // Outside the tiles the window's background shows.
    const QImage shot = Board()->grab(QRect(0, 0, 8, screen.height())).toImage();
    EXPECT_EQ(shot.pixel(3, screen.height() / 2), Rgb(frmMain::FormColour));
}

TEST_F(QtWindow, PanelSitsWhereItIsLaidOutAndHoldsTheFocus) {
    QWidget* panel = host->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(8, 40, 281, 121));
    EXPECT_EQ(Widget(frmMain::Bar)->geometry(), QRect(0, 0, 281, 17));
    EXPECT_EQ(Widget(frmMain::lButton[4])->geometry(), QRect(260, 1, 17, 15));
    EXPECT_EQ(Widget(frmMain::lButton[0])->geometry(), QRect(192, 24, 97, 17));
    EXPECT_EQ(Widget(frmMain::Face)->geometry(), QRect(0, 16, 87, 85));
    // The close label lies over the title bar, so a point on it belongs to it.
    EXPECT_EQ(Win()->childAt(CentreOf(frmMain::lButton[4])), Widget(frmMain::lButton[4]));
    EXPECT_EQ(Win()->focusWidget(), panel);
    EXPECT_EQ(panel->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(Board()->focusPolicy(), Qt::NoFocus);
    for (const auto& b : frmMain::lButton)
        EXPECT_EQ(Widget(b)->focusPolicy(), Qt::NoFocus);
    // The panel's background and its white top edge, drawn above the title bar.
    const QImage shot = panel->grab().toImage();
    EXPECT_EQ(shot.pixel(150, 0), Rgb(0xFFFFFF));
    EXPECT_EQ(shot.pixel(150, 8), Rgb(frmMain::BarColour));
    EXPECT_EQ(shot.pixel(278, 60), Rgb(0x404040)); // the right edge
    EXPECT_EQ(shot.pixel(230, 112), Rgb(frmMain::FormColour));
}

TEST_F(QtWindow, TilesShowTheirPictures) {
    const int checked[] = {0, mGlobals::RowLen + 3, FreeTile(), mGlobals::HomeCastle};
    for (int k : checked) {
        SCOPED_TRACE("tile " + std::to_string(k));
        const tk::ImageRec& rec = frmMain::Board[k];
        ASSERT_TRUE(rec.Visible);
        ASSERT_TRUE(rec.Picture);
        ASSERT_EQ(rec.Picture->Width, 32);
        const QRect r = Board()->TileRect(k);
        EXPECT_EQ(r.size(), QSize(30, 30));
        const QImage shot = Board()->grab(r).toImage();
        // Nearest-neighbour scaling: the shown pixel is one of the picture's pixels nearby.
        const int probes[][2] = {{4, 4}, {15, 15}, {25, 20}};
        for (const auto& p : probes) {
            const QRgb shown = shot.pixel(p[0], p[1]);
            bool found = false;
            const int sx = p[0] * 32 / 30, sy = p[1] * 32 / 30;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int x = std::clamp(sx + dx, 0, 31), y = std::clamp(sy + dy, 0, 31);
                    found = (rec.Picture->Pixels[static_cast<std::size_t>(y * 32 + x)] |
                             0xFF000000u) == shown;
                }
            EXPECT_TRUE(found) << "pixel " << p[0] << "," << p[1] << " shows " << std::hex << shown;
        }
    }
    // A new picture shows on its tile only.
    const int k = FreeTile();
    frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0x123456));
    Settle();
    const QImage tile = Board()->grab(Board()->TileRect(k)).toImage();
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 30; x += 7)
            EXPECT_EQ(tile.pixel(x, y), Rgb(0x123456));
    const QImage next = Board()->grab(Board()->TileRect(k + 1)).toImage();
    EXPECT_NE(next.pixel(15, 15), Rgb(0x123456));
}

TEST_F(QtWindow, TileChangeRepaintsOnlyThatTile) {
    const int k = FreeTile() + 2;
    const int before = Board()->PaintCount();
    frmMain::Board.SetPicture(k, tk::SolidPicture(32, 32, 0x00FF00));
    Settle();
    EXPECT_EQ(Board()->PaintCount(), before + 1);
    EXPECT_EQ(Board()->LastPaintRegion(), QRegion(Board()->TileRect(k)));
    EXPECT_EQ(Board()->TilesDrawnLastPaint(), 1);
}

TEST_F(QtWindow, HiddenEmptyOrMovedTilesLeaveTheBackground) {
    const int k = FreeTile() + 4;
    const QRect place = Board()->TileRect(k);
    const QPoint mid = place.center();
    const auto shownAt = [&](QPoint p) {
        Settle();
        return Board()->grab(QRect(p, QSize(1, 1))).toImage().pixel(0, 0);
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
    EXPECT_EQ(Board()->TileAt(place.topLeft() + QPoint(10, 2)), k);
    EXPECT_EQ(Board()->TileAt(place.topLeft() + QPoint(10, 0)), -1);
}

TEST_F(QtWindow, FullRepaintDrawsEachExposedTileOnce) {
    Board()->repaint();
    // The opaque panel is cut out of the board's paint region by Qt; every tile that meets
    // the rest is drawn, and just once even where it meets several of its rectangles.
    const QRegion& region = Board()->LastPaintRegion();
    EXPECT_GT(region.rectCount(), 1);
    int exposed = 0;
    for (int i = 0; i <= frmMain::Board.UBound(); ++i)
        if (frmMain::Board[i].Visible && region.intersects(Board()->TileRect(i)))
            ++exposed;
    EXPECT_GT(exposed, 100);
    EXPECT_EQ(Board()->TilesDrawnLastPaint(), exposed);
}

TEST_F(QtWindow, RefreshPaintsWhatChangedAtOnceAndNothingElse) {
    Settle();
    const int before = Board()->PaintCount();
    frmMain::Board.SetPicture(FreeTile(), tk::SolidPicture(32, 32, 0x00FF00));
    frmMain::lSelected.Refresh();
    EXPECT_EQ(Board()->PaintCount(), before + 1) << "painted before Refresh returns";
    frmMain::Form.Refresh();
    frmMain::lSelected.Refresh();
    Settle();
    EXPECT_EQ(Board()->PaintCount(), before + 1) << "nothing changed since";
    // Disabling and enabling the window changes nothing on the screen.
    frmMain::Form.SetEnabled(false);
    frmMain::Form.SetEnabled(true);
    Settle();
    EXPECT_EQ(Board()->PaintCount(), before + 1);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

TEST_F(QtWindow, AWindowEventsChangesArePaintedOnceAtItsEnd) {
    Settle();
    const int before = Board()->PaintCount();
    PaintCounter same(Widget(frmMain::lSelected)), changed(Widget(frmMain::lMessages));
    ASSERT_TRUE(Widget(frmMain::lSelected)->isVisible());
    ASSERT_TRUE(Widget(frmMain::lMessages)->isVisible());
    tk::qt::Dispatch([&] {
        frmMain::Board.SetPicture(FreeTile(), tk::SolidPicture(32, 32, 0x00FF00));
        frmMain::lSelected.Refresh();
        EXPECT_EQ(Board()->PaintCount(), before) << "held until the event ends";
        // Changed and changed back within the event: nothing to repaint.
        const std::string caption = frmMain::lSelected.Caption();
        frmMain::lSelected.SetCaption(caption + " and more");
        frmMain::lSelected.SetCaption(caption);
        frmMain::lMessages.SetCaption(frmMain::lMessages.Caption() + " new");
    });
    EXPECT_EQ(Board()->PaintCount(), before + 1) << "painted as the event ends";
    EXPECT_EQ(changed.Paints, 1);
    Settle();
    EXPECT_EQ(Board()->PaintCount(), before + 1) << "in one paint";
    EXPECT_EQ(changed.Paints, 1);
    EXPECT_EQ(same.Paints, 0);
}

TEST_F(QtWindow, IdleWindowDoesNotRepaint) {
    const int before = Board()->PaintCount();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < end)
        host->PumpEvents();
    EXPECT_EQ(Board()->PaintCount(), before);
}

TEST_F(QtWindow, PumpingAnIdleWindowSleepsBriefly) {
    constexpr int pumps = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pumps; ++i)
        host->PumpEvents();
    const double each =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        pumps;
    // About a millisecond each: not a spin, and not a long sleep either (bounds kept loose).
    EXPECT_GE(each, 0.5);
    EXPECT_LE(each, 50.0);
}

TEST_F(QtWindow, CloseLabelEndsTheProgram) {
    Click(CentreOf(frmMain::lButton[4]));
    EXPECT_TRUE(tk::Ended());
    EXPECT_EQ(tk::ExitCode(), 0);
    EXPECT_TRUE(host->QuitRequested());
    EXPECT_EQ(host->QuitCode(), 0);
    EXPECT_FALSE(Win()->isVisible());
}

TEST_F(QtWindow, DisabledLabelRaisesNoClick) {
    frmMain::lButton[4].SetEnabled(false);
    EXPECT_FALSE(Widget(frmMain::lButton[4])->isEnabled());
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
    EXPECT_FALSE(Win()->isEnabled());
    Click(CentreOf(frmMain::lButton[4]));
    EXPECT_FALSE(tk::Ended());
    const int before = Board()->PaintCount();
    frmMain::Board.SetPicture(FreeTile(), tk::SolidPicture(32, 32, 0xFF0000));
    Settle();
    EXPECT_GT(Board()->PaintCount(), before);

    frmMain::Form.SetEnabled(true);
    EXPECT_TRUE(Win()->isEnabled());
    EXPECT_EQ(Win()->focusWidget(), host->Panel());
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
    MoveTo(host->Panel()->mapTo(Win(), QPoint(230, 112)));
    EXPECT_FALSE(frmMain::lButton[3].Opaque());
    // Over a tile, and over the window background beside the tiles, too.
    MoveTo(CentreOf(frmMain::lButton[3]));
    MoveTo(Board()->TileRect(FreeTile()).center());
    EXPECT_FALSE(frmMain::lButton[3].Opaque());
    MoveTo(CentreOf(frmMain::lButton[3]));
    MoveTo(QPoint(3, Win()->height() / 2));
    EXPECT_FALSE(frmMain::lButton[3].Opaque());
}

TEST_F(QtWindow, FastTileLookupAgreesWithHitTest) {
    const QSize size = Board()->size();
    for (int y = 0; y < size.height(); y += 7)
        for (int x = 0; x < size.width(); x += 11) {
            const QPointF p(x + 0.5, y + 0.5);
            ASSERT_EQ(Board()->TileAt(p),
                      frmMain::Board.HitTest(tk::qt::ToTwips(p.x()), tk::qt::ToTwips(p.y())))
                << "at " << x << "," << y;
        }
    // Exactly on a tile's edges.
    const QRect r = Board()->TileRect(FreeTile());
    EXPECT_EQ(Board()->TileAt(r.topLeft()), FreeTile());
    EXPECT_EQ(Board()->TileAt(QPointF(r.left() + 30, r.top())), FreeTile() + 1);
}

TEST_F(QtWindow, DraggingTheTitleBarMovesThePanel) {
    const QPoint grab = host->Panel()->mapTo(Win(), QPoint(40, 5));
    Mouse(QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
    MoveTo(grab + QPoint(20, 10), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, grab + QPoint(20, 10), Qt::RightButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(frmMain::Tools.Left(), 120.0f + 300.0f);
    EXPECT_FLOAT_EQ(frmMain::Tools.Top(), 600.0f + 150.0f);
    EXPECT_EQ(host->Panel()->geometry(), QRect(28, 50, 281, 121));
    EXPECT_EQ(frmMain::Dragging, 0);
}

TEST_F(QtWindow, MessageLineSizesItselfAndItsClickFitsThePanel) {
    frmMain::ShowErr("one\r\ntwo\r\nthree");
    float w = 0, h = 0;
    host->MeasureText(frmMain::lMessages.TextFont(), frmMain::lMessages.Caption(), w, h);
    EXPECT_FLOAT_EQ(frmMain::lMessages.Height(), h);
    EXPECT_EQ(Widget(frmMain::lMessages)->height() * 15, static_cast<int>(h));
    // Near its top: a three-line message reaches past the panel's bottom edge.
    Click(Widget(frmMain::lMessages)->mapTo(Win(), QPoint(5, 3)));
    EXPECT_FLOAT_EQ(frmMain::Tools.Height(), h + 1710.0f);
    EXPECT_EQ(host->Panel()->height(), static_cast<int>((h + 1710.0f) / 15.0f));
}

TEST_F(QtWindow, MeasureTextCountsLinesInTwips) {
    const tk::Font font{"", 8.25f};
    float w0 = -1, h0 = -1, w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    host->MeasureText(font, "", w0, h0);
    host->MeasureText(font, "Move troop where?", w1, h1);
    host->MeasureText(font, "Move troop where?\r\nx", w2, h2);
    EXPECT_EQ(w0, 0.0f);
    EXPECT_GT(h0, 0.0f);
    EXPECT_EQ(h1, h0);
    EXPECT_GT(w1, 0.0f);
    EXPECT_EQ(w2, w1);
    EXPECT_GT(h2, h1 * 1.5f);
    EXPECT_EQ(static_cast<int>(w1) % 15, 0);
    EXPECT_EQ(static_cast<int>(h2) % 15, 0);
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
    EXPECT_EQ(Win()->focusWidget(), host->Panel());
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
        switch (holder) {
        case Holder::Menu:
            EXPECT_EQ(host->PopupMenu(frmMain::MenuItems), -1);
            break;
        case Holder::InputBox:
            EXPECT_EQ(host->InputBox("What would you like to change the ammount of money to?",
                                     "Change Money"),
                      "");
            break;
        case Holder::Question:
            EXPECT_FALSE(host->AskYesNo("Morva Query", "You won! Would you like to play again?"));
            break;
        }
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

TEST_F(QtWindow, ControlChangesReachTheirWidgets) {
    // A hidden label shows what lies beneath it and takes no click; shown, it does both again.
    tk::Label& close = frmMain::lButton[4];
    const QRect at = Widget(close)->geometry();
    const auto shot = [&] { return host->Panel()->grab(at).toImage(); };
    const QImage shown = shot();
    const std::string caption = close.Caption();
    close.SetCaption("");
    Settle();
    const QImage empty = shot();
    ASSERT_NE(empty, shown);
    close.SetCaption(caption);
    close.SetVisible(false);
    Settle();
    EXPECT_EQ(shot(), empty);
    Click(CentreOf(close));
    EXPECT_FALSE(tk::Ended()) << "a hidden label was clicked";
    close.SetVisible(true);
    Settle();
    EXPECT_EQ(shot(), shown);

    frmMain::Tools.SetBackColor(0x00FF00);
    Settle();
    EXPECT_EQ(host->Panel()->grab().toImage().pixel(230, 112), Rgb(0x00FF00));
    frmMain::Bar.SetBackColor(0x0000FF);
    frmMain::Bar.Refresh();
    EXPECT_EQ(host->Panel()->grab().toImage().pixel(150, 8), Rgb(0x0000FF));
}

// A label's look is painted once and copied on later repaints: every change of its caption,
// and of the colour beneath it (the panel's, or the title bar's under the close label), must
// still show, and a look shown again comes back as it was.
TEST_F(QtWindow, LabelsShowEachLookAndWhatLiesBeneathThem) {
    QWidget* panel = host->Panel();
    const QRect info = Widget(frmMain::lSelected)->geometry();
    const auto shot = [&](const QRect& r) { return panel->grab(r).toImage(); };
    const std::string caption = frmMain::lSelected.Caption();
    const QImage first = shot(info);
    frmMain::lSelected.SetCaption("Mage  (1)\r\nPlayer 2");
    Settle();
    EXPECT_NE(shot(info), first);
    frmMain::lSelected.SetCaption(caption);
    Settle();
    EXPECT_EQ(shot(info), first);

    // A corner of the transparent label where no text lies.
    const QPoint corner(info.width() - 3, info.height() - 3);
    ASSERT_EQ(first.pixel(corner), Rgb(frmMain::Tools.BackColor()));
    frmMain::Tools.SetBackColor(0x00FF00);
    Settle();
    EXPECT_EQ(shot(info).pixel(corner), Rgb(0x00FF00));

    const QRect close = Widget(frmMain::lButton[4])->geometry();
    ASSERT_TRUE(Widget(frmMain::Bar)->geometry().contains(close));
    frmMain::Bar.SetBackColor(0x0000FF);
    Settle();
    EXPECT_EQ(shot(close).pixel(0, close.height() - 2), Rgb(0x0000FF));
}

// Two commands meet in one row of pixels; the upper one is transparent there, so the lower
// one's look shows through it, and must follow that look when it changes.
TEST_F(QtWindow, ALabelShowsTheLabelBeneathWhereTheyMeet) {
    QWidget* panel = host->Panel();
    tk::Label* a = &frmMain::lButton[0];
    tk::Label* b = &frmMain::lButton[1];
    const QObjectList& kids = panel->children();
    if (kids.indexOf(Widget(*a)) > kids.indexOf(Widget(*b)))
        std::swap(a, b);
    tk::Label &lower = *a, &upper = *b;
    for (tk::Label* l : {&lower, &upper}) {
        l->SetCaption("Move");
        l->SetOpaque(false);
        l->SetVisible(true);
    }
    Settle();
    const QRect meet = Widget(lower)->geometry() & Widget(upper)->geometry();
    ASSERT_FALSE(meet.isEmpty()) << "the commands no longer meet";
    // The captions are centred: the first columns hold no text (the first is a rule).
    const auto at = [&] {
        return panel->grab(QRect(meet.topLeft() + QPoint(3, 0), QSize(1, 1))).toImage().pixel(0, 0);
    };
    EXPECT_EQ(at(), Rgb(frmMain::Tools.BackColor()));
    lower.SetBackColor(0x00FF00);
    lower.SetOpaque(true);
    Settle();
    EXPECT_EQ(at(), Rgb(0x00FF00));
    lower.SetOpaque(false);
    Settle();
    EXPECT_EQ(at(), Rgb(frmMain::Tools.BackColor()));
}

TEST_F(QtWindow, FatalReportGoesToStandardErrorOffscreen) {
    testing::internal::CaptureStderr();
    host->ReportFatal("picture resource 999 of type CUSTOM is missing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "morva: picture resource 999 of type CUSTOM is missing\n");
}

TEST_F(QtWindow, ClockSeedsDiffer) {
    EXPECT_NE(host->ClockSeed(), host->ClockSeed());
    const double t0 = host->Clock();
    EXPECT_GE(host->Clock(), t0);
    EXPECT_FALSE(host->AppPath().empty());
}

TEST_F(QtWindow, YesNoQuestionAnswersTheButtonChosen) {
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(host->AskYesNo("Morva Query", "Play again?"));
    EXPECT_EQ(title, QStringLiteral("Morva Query"));
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(host->AskYesNo("Morva Query", "Play again?"));
}

TEST_F(QtWindow, InputBoxAnswersTheTextOrNothingOnCancel) {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->textValue().isEmpty());
        dialog->setTextValue(QStringLiteral("250"));
        dialog->accept();
    });
    EXPECT_EQ(host->InputBox("How much money?", "Change Money"), "250");
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(QStringLiteral("7"));
        dialog->reject();
    });
    EXPECT_EQ(host->InputBox("How much money?", "Change Money"), "");
}

TEST_F(QtWindow, PopupMenuAnswersTheChosenItem) {
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 3);
        menu->setActiveAction(menu->actions().at(1));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    EXPECT_EQ(host->PopupMenu(frmMain::MenuItems), 1);
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menu->close();
    });
    EXPECT_EQ(host->PopupMenu(frmMain::MenuItems), -1);
}

TEST_F(QtWindow, HeldKeyAndRightReleaseOpenTheMenuAndChangeMoneyTakesTheTypedAmount) {
    // The whole road of the hidden menu through real events: a key held on the panel, the
    // right button released over the human's castle, "Change Money" chosen in the real menu,
    // 500 typed into the real input box; the click that follows shows the new amount.
    const int castle = mGlobals::HomeCastle;
    const QPoint at = Board()->mapTo(Win(), Board()->TileRect(castle).center());
    // The map is random: keep the panel off the castle by putting it in the other half.
    if (at.y() < Win()->height() / 2)
        frmMain::Tools.SetTop(static_cast<float>(Win()->height() - 150) * 15.0f);
    Settle();
    ASSERT_FALSE(Widget(frmMain::Tools)->geometry().contains(at));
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
