// The board grid: its geometry on screens of every size, the image cap and a second build.
#include "support/TestSupport.h"

#include <ostream>
#include <utility>
#include <vector>

#include "board/mSetup.h"

using namespace mGlobals;
using frmMain::Board;

namespace {

// A fresh program run up to and including the first BuildBoard, without the map, so that the
// records are exactly what the grid left in them.
void BuildFreshBoard(tk::MemoryHost& host) {
    tk::SetHost(&host);
    tk::ResetEnded();
    ResetGlobals();
    frmMain::CreateControls();
    ASSERT_TRUE(tk::Deliver(mSetup::BuildBoard)) << "the program ended while building the grid";
}

struct GridCase {
    int WidthPx, HeightPx;
    int RowLen;   // tiles per row
    int FullRows; // rows whose top is above the bottom edge
};

std::ostream& operator<<(std::ostream& os, const GridCase& c) {
    return os << c.WidthPx << "x" << c.HeightPx;
}

class GridGeometry : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridGeometry, FillsTheScreenRowByRowAndEndsWithOneTileBelowIt) {
    const GridCase c = GetParam();
    tk::MemoryHost host(c.WidthPx, c.HeightPx, 3);
    BuildFreshBoard(host);
    const float w = static_cast<float>(c.WidthPx) * 15.0f;
    const float h = static_cast<float>(c.HeightPx) * 15.0f;
    const int n = c.RowLen * c.FullRows;

    EXPECT_EQ(RowLen, c.RowLen);
    EXPECT_EQ(UpStep, -c.RowLen);
    ASSERT_EQ(LastIndex(), n);
    ASSERT_EQ(static_cast<int>(Tiles.size()), n + 1);
    EXPECT_EQ(BoardBuilt, True);

    for (int i = 0; i < n; ++i) {
        const tk::ImageRec& r = Board[i];
        const int row = i / c.RowLen, col = i % c.RowLen;
        ASSERT_EQ(r.Left, 120.0f + 450.0f * static_cast<float>(col)) << "tile " << i;
        ASSERT_EQ(r.Top, 450.0f * static_cast<float>(row)) << "tile " << i;
        ASSERT_EQ(r.Width, 450.0f);
        ASSERT_EQ(r.Height, 450.0f);
        ASSERT_TRUE(r.Visible) << "tile " << i;
        // Every image of the grid lies left of the right edge and starts above the bottom.
        ASSERT_LT(r.Left + r.Width, w) << "tile " << i;
        ASSERT_LT(r.Top, h) << "tile " << i;
    }
    // The last tile starts a row of its own, in column 0, at or below the bottom edge.
    const tk::ImageRec& last = Board[n];
    EXPECT_EQ(last.Left, 120.0f);
    EXPECT_EQ(last.Top, 450.0f * static_cast<float>(c.FullRows));
    EXPECT_GE(last.Top, h);
    EXPECT_LT(Board[n - 1].Top, h);
    EXPECT_EQ(Board[n - c.RowLen].Left, last.Left);
    // One more image in the first row would have reached the right edge.
    EXPECT_GE(120.0f + 450.0f * static_cast<float>(c.RowLen + 1), w);

    for (int i = 0; i <= n; ++i) {
        ASSERT_EQ(Tiles[static_cast<std::size_t>(i)].CanMove, True) << "tile " << i;
        ASSERT_EQ(Tiles[static_cast<std::size_t>(i)].CanAttack, True) << "tile " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GridGeometry,
    ::testing::Values(
        // A 34th image would end 4 pixels past the edge; the last row is cut by the bottom.
        GridCase{1024, 768, 33, 26},
        // The 21st row would start exactly at the bottom edge (Top 9000): it ends the grid.
        GridCase{800, 600, 26, 20},
        // 998 px = 14970 twips = 120 + 450 * 33: the 33rd image ends exactly on the right
        // edge, which already counts as reaching it.
        GridCase{998, 600, 32, 20},
        // One pixel wider, and the 33rd image fits.
        GridCase{999, 600, 33, 20}, GridCase{1366, 768, 45, 26}, GridCase{1920, 1080, 63, 36},
        GridCase{3840, 2160, 127, 72}));

TEST(GridCap, AHugeScreenStopsAtTheCapWithAWholeBoard) {
    // 255 tiles by 144 rows would be 36720 tiles: more than the 32000 images the grid grows.
    tk::MemoryHost host(7680, 4320, 3);
    BuildFreshBoard(host);
    EXPECT_EQ(RowLen, 255);
    EXPECT_EQ(UpStep, -255);
    const int n = LastIndex();
    EXPECT_LE(n, mSetup::MaxImages);
    EXPECT_GT(n, mSetup::MaxImages - RowLen);
    ASSERT_EQ(static_cast<int>(Tiles.size()), n + 1);
    // The board still ends with one tile alone at the start of a new row.
    EXPECT_EQ(n % RowLen, 0);
    EXPECT_EQ(Board[n].Left, 120.0f);
    EXPECT_EQ(Board[n].Top, Board[n - RowLen].Top + 450.0f);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(Board[i].Left, 120.0f + 450.0f * static_cast<float>(i % RowLen)) << i;
        ASSERT_EQ(Board[i].Top, 450.0f * static_cast<float>(i / RowLen)) << i;
    }
    for (int i = 0; i <= n; ++i)
        ASSERT_EQ(Tiles[static_cast<std::size_t>(i)].CanMove, True);
}

TEST(GridCap, AScreenWhoseFirstRowNeverEndsStillGetsARowLength) {
    // A first row longer than the cap: the grid stops inside it and closes it there.
    tk::MemoryHost host(1000000, 10, 3);
    BuildFreshBoard(host);
    const int n = LastIndex();
    EXPECT_EQ(n, mSetup::MaxImages);
    EXPECT_EQ(RowLen, n);
    EXPECT_EQ(UpStep, -n);
    ASSERT_EQ(static_cast<int>(Tiles.size()), n + 1);
    EXPECT_EQ(Board[n].Left, 120.0f);
    EXPECT_EQ(Board[n].Top, 450.0f);
    EXPECT_EQ(Board[n - 1].Top, 0.0f);
}

TEST(GridCap, AGameStartsOnTheLargestBoards) {
    for (auto [w, h] : {std::pair{7680, 4320}, std::pair{1000000, 10}}) {
        tk::MemoryHost host(w, h, 11);
        ASSERT_TRUE(host.Start()) << w << "x" << h;
        EXPECT_EQ(Tiles[static_cast<std::size_t>(HomeCastle)].Kind, KindCastle);
        EXPECT_EQ(Selected, HomeCastle);
        EXPECT_EQ(static_cast<int>(Tiles.size()), LastIndex() + 1);
    }
}

class SecondBuild : public testing_support::GameTest {};

TEST_F(SecondBuild, ChangesNoImageNorRecordAndReloadsEveryPicture) {
    Start();
    // Marks that a rebuild would wipe.
    Tile(5).CanMove = False;
    Tile(6).CanAttack = False;
    Tile(7).Level = 3;
    Tile(8).Hunters = {1, 2};
    Tile(8).HunterCount = 2;
    const std::vector<TileRec> before = Tiles;
    std::vector<tk::ImageRec> images;
    for (int i = 0; i <= LastIndex(); ++i)
        images.push_back(Board[i]);
    tk::Pic oldPics[25];
    for (int k = 0; k <= 24; ++k)
        oldPics[k] = TilePics[k];
    const std::int16_t rowLen = RowLen, upStep = UpStep;

    ASSERT_TRUE(tk::Deliver(mSetup::BuildBoard));

    EXPECT_EQ(BoardBuilt, True);
    EXPECT_EQ(RowLen, rowLen);
    EXPECT_EQ(UpStep, upStep);
    ASSERT_EQ(LastIndex(), 858);
    ASSERT_EQ(Tiles.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_TRUE(before[i] == Tiles[i]) << "record " << i << " changed";
    }
    EXPECT_EQ(Tile(5).CanMove, False);
    EXPECT_EQ(Tile(6).CanAttack, False);
    for (int i = 0; i <= LastIndex(); ++i) {
        const tk::ImageRec &a = images[static_cast<std::size_t>(i)], &b = Board[i];
        ASSERT_TRUE(a.Left == b.Left && a.Top == b.Top && a.Width == b.Width &&
                    a.Height == b.Height && a.Visible == b.Visible && a.Picture == b.Picture)
            << "image " << i << " changed";
    }
    EXPECT_FALSE(TilePics[0]);
    for (int k = 1; k <= 24; ++k) {
        ASSERT_TRUE(TilePics[k]);
        EXPECT_NE(TilePics[k], oldPics[k]) << "slot " << k << " was not reloaded";
        EXPECT_EQ(TilePics[k]->Source, 100 + k);
    }
}

} // namespace
