// Screens of every size, ordinary, odd and degenerate: the grid holds, Tiles covers the board,
// the image cap is handled, and whole games are played on each; a screen without room for
// any castle ends with one clear report.
#include "support/TestSupport.h"

#include <filesystem>
#include <ostream>

#include "opponents/mOpponent.h"
#include "rules/mPublicRoutines.h"
#include "sim/Invariants.h"
#include "soak/Soak.h"

using namespace mGlobals;
using frmMain::Board;

namespace {

struct Screen {
    int W, H;
};

std::ostream& operator<<(std::ostream& os, const Screen& s) { return os << s.W << "x" << s.H; }

// A screen and the grid it gets: tiles per row, the index of the last tile (the one alone
// below the last row) and whether the cap of 32,000 images cut the board short. The first row
// breaks at the first image whose right edge reaches the screen's edge (at the latest the
// second image), rows go on while their top is above the bottom edge, and a board past the cap
// is cut back to its last whole row.
struct GridOf {
    int W, H;
    int RowLen, Last;
    bool Capped;
};

std::ostream& operator<<(std::ostream& os, const GridOf& g) { return os << g.W << "x" << g.H; }

class AnyScreen : public ::testing::TestWithParam<GridOf> {};

TEST_P(AnyScreen, TheGridHoldsAndWholeGamesArePlayed) {
    const GridOf e = GetParam();
    const Screen s{e.W, e.H};
    {
        tk::MemoryHost host(s.W, s.H, 5);
        ASSERT_TRUE(host.Start()) << (host.FatalReports.empty() ? "" : host.FatalReports[0]);
        EXPECT_EQ(RowLen, e.RowLen);
        EXPECT_EQ(UpStep, -e.RowLen);
        ASSERT_EQ(LastIndex(), e.Last);
        ASSERT_EQ(static_cast<int>(Tiles.size()), e.Last + 1);
        for (int i = 0; i < e.Last; ++i) {
            ASSERT_EQ(Board[i].Left, 120.0f + 450.0f * static_cast<float>(i % e.RowLen)) << i;
            ASSERT_EQ(Board[i].Top, 450.0f * static_cast<float>(i / e.RowLen)) << i;
        }
        // The board ends with one tile alone in column 0 of a new row, below the last row.
        const tk::ImageRec& last = Board[e.Last];
        EXPECT_EQ(last.Left, 120.0f);
        EXPECT_EQ(last.Top, 450.0f * static_cast<float>(e.Last / e.RowLen));
        EXPECT_EQ(e.Last % e.RowLen, 0);
        if (!e.Capped) {
            EXPECT_GE(last.Top, s.H * 15.0f);
        }
        // Neighbours by index touch on the screen exactly within a row and a column.
        Mode = ModeNone;
        for (int i = 0; i + 1 <= e.Last && i < 3 * e.RowLen + 2; ++i) {
            Selected = static_cast<std::int16_t>(i);
            // With one tile a row the next index is the tile below.
            const bool touches = e.RowLen == 1 || (i + 1) / e.RowLen == i / e.RowLen;
            EXPECT_EQ(mPublicRoutines::IsAdjacent(Board[i], Board[i + 1]) == True, touches) << i;
            if (i + e.RowLen <= e.Last) {
                EXPECT_EQ(mPublicRoutines::IsAdjacent(Board[i], Board[i + e.RowLen]), True) << i;
            }
        }
        // A game is set up: the human's castle is selected, every castle fits the players.
        EXPECT_GE(Players, 0);
        EXPECT_EQ(Tiles[static_cast<std::size_t>(HomeCastle)].Kind, KindCastle);
        EXPECT_EQ(Tiles[static_cast<std::size_t>(HomeCastle)].Owner, 1);
        EXPECT_EQ(sim::CheckState(), "");
    }
    // And whole games are played on it, every input checked.
    for (std::uint64_t seed : {11u, 12u}) {
        soak::Options o;
        o.WidthPx = s.W;
        o.HeightPx = s.H;
        o.MaxEvents = 250;
        const soak::RunResult r = soak::PlayRun(seed, o);
        EXPECT_FALSE(r.Faulty) << "seed " << seed << ", input " << r.FaultEvent << " ("
                               << r.FaultInput << "): " << r.FaultWhy;
        EXPECT_GT(r.S.Events, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AnyScreen,
    ::testing::Values(
        GridOf{320, 240, 10, 80, false}, GridOf{640, 480, 21, 336, false},
        GridOf{800, 600, 26, 520, false}, GridOf{1024, 768, 33, 858, false},
        GridOf{1280, 1024, 42, 1470, false}, GridOf{1366, 768, 45, 1170, false},
        GridOf{1920, 1080, 63, 2268, false}, GridOf{2560, 1080, 85, 3060, false},
        GridOf{3840, 2160, 127, 9144, false},
        // 255 a row and 144 rows would be 36,720 images: cut back to 125 whole rows.
        GridOf{7680, 4320, 255, 31875, true},
        // One row high, one column wide, narrower than a tile, one tile square: a row of its
        // own holds the lone last tile all the same.
        GridOf{1920, 20, 63, 63, false}, GridOf{1920, 1, 63, 63, false},
        GridOf{40, 1080, 1, 36, false}, GridOf{37, 600, 1, 20, false},
        GridOf{8, 768, 1, 26, false},
        // A first row longer than the cap allows: the cap closes it.
        GridOf{1000000, 10, 32000, 32000, true}),
    [](const auto& info) {
        return std::to_string(info.param.W) + "x" + std::to_string(info.param.H);
    });

// Screens on which the walk lays no land or no castle ever finds room: there is no game to
// show, and the program says so once and ends, leaving nothing behind.
class NoRoom : public ::testing::TestWithParam<Screen> {};

TEST_P(NoRoom, EndsWithOneReportAndNoGame) {
    const Screen s = GetParam();
    tk::MemoryHost host(s.W, s.H, 5);
    EXPECT_FALSE(host.Start());
    EXPECT_TRUE(tk::Ended());
    EXPECT_EQ(tk::ExitCode(), 1);
    EXPECT_TRUE(host.QuitCalled);
    ASSERT_EQ(host.FatalReports.size(), 1u);
    EXPECT_NE(host.FatalReports[0].find("too small"), std::string::npos) << host.FatalReports[0];
    EXPECT_EQ(host.Questions.size(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(host.AppPath()));
    // It gave up after a bounded number of islands, not by a hang.
    EXPECT_LT(host.Pumps, 10);
    tk::ResetEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, NoRoom, ::testing::Values(Screen{1, 1}, Screen{1, 1080}, Screen{7, 768}, Screen{38, 30}),
    [](const auto& info) {
        return std::to_string(info.param.W) + "x" + std::to_string(info.param.H);
    });

// A board that only now and then holds a castle draws its island again rather than starting
// a game without one: on a screen one tile wide every start and every new game has the
// human's castle.
TEST(NarrowScreen, EveryNewGameHasTheHumansCastle) {
    tk::MemoryHost host(40, 1080, 9);
    for (int i = 0; i < 40; ++i)
        host.YesNoAnswers.push_back(true);
    ASSERT_TRUE(host.Start());
    for (int game = 0; game < 40; ++game) {
        ASSERT_GE(Players, 0) << game;
        ASSERT_EQ(Tiles[static_cast<std::size_t>(HomeCastle)].Kind, KindCastle) << game;
        ASSERT_EQ(Tiles[static_cast<std::size_t>(HomeCastle)].Owner, 1) << game;
        ASSERT_TRUE(tk::Deliver([] { mOpponent::GameOver(True); })) << game;
    }
}

} // namespace
