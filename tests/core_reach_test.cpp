// Neighbourhood and reach: the slot rule by index, free land, a piece's targets and adjacency.
#include "support/TestSupport.h"

#include <string>
#include <utility>

#include "rules/mPublicRoutines.h"

using namespace mGlobals;
using frmMain::Board;
namespace rules = mPublicRoutines;

namespace {

constexpr int N = 858;  // last index of the 1024 x 768 board
constexpr int Row = 33; // its RowLen
constexpr std::int16_t X = NoTile;

class Reach : public testing_support::GameTest {
protected:
    void SetUp() override {
        Start();
        BlankLand();
        ASSERT_EQ(LastIndex(), N);
        ASSERT_EQ(RowLen, Row);
    }
    bool Adjacent(int a, int b) { return rules::IsAdjacent(Board[a], Board[b]) == True; }
    // Above, below, left, right.
    void ExpectSlots(int up, int down, int left, int right, const std::string& what) {
        EXPECT_EQ(NearVert[0], up) << what << ": above";
        EXPECT_EQ(NearVert[1], down) << what << ": below";
        EXPECT_EQ(NearHorz[0], left) << what << ": left";
        EXPECT_EQ(NearHorz[1], right) << what << ": right";
    }
};

TEST_F(Reach, TheSlotRuleGuardsOnlyTheEndsOfTheBoard) {
    struct Case {
        int Sel, Up, Down, Left, Right;
    };
    const Case cases[] = {
        {0, X, Row, X, 1},                       // first tile
        {N, N - Row, X, N - 1, X},               // last tile, alone below the screen
        {Row - 1, X, 2 * Row - 1, Row - 2, Row}, // end of the first row: right is the next row
        {Row, 0, 2 * Row, Row - 1, Row + 1},     // start of the second row: left is the row above
        {N - Row, N - 2 * Row, N, N - Row - 1, N - Row + 1}, // above the last tile
        {N - 1, N - 1 - Row, X, N - 2, N}, // nothing below the end of the last full row
        {N - Row + 1, N - 2 * Row + 1, X, N - Row, N - Row + 2},
        {400, 400 - Row, 400 + Row, 399, 401},
    };
    for (const Case& c : cases) {
        Selected = static_cast<std::int16_t>(c.Sel);
        rules::FindNeighbours();
        ExpectSlots(c.Up, c.Down, c.Left, c.Right, "FindNeighbours at " + std::to_string(c.Sel));
        // On plain land the free land is the same; for a soldier the targets too.
        rules::FindFreeLand();
        ExpectSlots(c.Up, c.Down, c.Left, c.Right, "FindFreeLand at " + std::to_string(c.Sel));
        PutTroop(c.Sel, KindSoldier2, 1);
        rules::FindTargets();
        ExpectSlots(c.Up, c.Down, c.Left, c.Right, "FindTargets at " + std::to_string(c.Sel));
        PutGround(c.Sel, KindLand);
    }
}

TEST_F(Reach, AMageStrikesExactlyTwoTilesAwayAndMovesOne) {
    const int m = 10 * Row + 10;
    PutTroop(m, KindMage1, 1);
    Selected = static_cast<std::int16_t>(m);
    Mode = ModeAttack;
    rules::FindTargets();
    ExpectSlots(m - 2 * Row, m + 2 * Row, m - 2, m + 2, "mage targets");
    struct Case {
        std::int32_t Mode;
        int Other;
        bool Adjacent;
    };
    const Case cases[] = {
        {ModeAttack, m + 1, false},      {ModeAttack, m + 2, true},
        {ModeAttack, m - 2, true},       {ModeAttack, m + 2 * Row, true},
        {ModeAttack, m - 2 * Row, true}, {ModeAttack, m + Row, false},
        {ModeAttack, m + 3, false},      {ModeNone, m + 2, true},
        {ModeUpgrade, m + 1, false},     {ModeMove, m + 1, true},
        {ModeMove, m + 2, false},        {ModeMove, m - Row, true},
        {ModeMove, m + 2 * Row, false},
    };
    for (const Case& c : cases) {
        Mode = c.Mode;
        EXPECT_EQ(Adjacent(m, c.Other), c.Adjacent) << "mode " << c.Mode << ", tile " << c.Other;
    }
    // Every mage level reaches the same way.
    for (std::int32_t k : {KindMage2, KindMage3}) {
        PutTroop(m, k, 1);
        Mode = ModeAttack;
        rules::FindTargets();
        ExpectSlots(m - 2 * Row, m + 2 * Row, m - 2, m + 2, "mage " + std::to_string(k));
        EXPECT_TRUE(Adjacent(m, m + 2));
    }
}

TEST_F(Reach, AMageAtARowEndGetsSlotsInTheNextRowThatAreNotInReach) {
    Mode = ModeAttack;
    for (int m : {10 * Row + Row - 1, 10 * Row + Row - 2}) {
        PutTroop(m, KindMage2, 1);
        Selected = static_cast<std::int16_t>(m);
        rules::FindTargets();
        EXPECT_EQ(NearHorz[1], m + 2);
        EXPECT_FALSE(Adjacent(m, m + 2)) << m;
        PutGround(m, KindLand);
    }
    // At the start of a row the left slots lie at the end of the row above.
    for (int m : {10 * Row, 10 * Row + 1}) {
        PutTroop(m, KindMage2, 1);
        Selected = static_cast<std::int16_t>(m);
        rules::FindTargets();
        EXPECT_EQ(NearHorz[0], m - 2);
        EXPECT_FALSE(Adjacent(m, m - 2)) << m;
        PutGround(m, KindLand);
    }
    // A mage near the top and the first tiles has no slot beyond the board.
    PutTroop(1, KindMage1, 1);
    Selected = 1;
    rules::FindTargets();
    ExpectSlots(X, 1 + 2 * Row, X, 3, "mage on tile 1");
}

TEST_F(Reach, IsAdjacentIsTrueOnlyForTilesSharingAnEdgeOnScreen) {
    struct Case {
        int A, B;
        bool Adjacent;
    };
    const Case cases[] = {
        {400, 400, false}, // itself
        {400, 401, true},
        {401, 400, true},
        {400, 400 + Row, true},
        {400, 400 - Row, true},
        {400, 401 + Row, false},
        {400, 399 + Row, false},
        {400, 401 - Row, false},
        {400, 399 - Row, false}, // the four diagonals
        {Row - 1, Row, false},
        {Row, Row - 1, false}, // across a row end
        {2 * Row - 1, 2 * Row, false},
        {N - Row, N, true}, // the last tile lies below the first of the last full row
        {N - 1, N, false},  // but not beside the end of that row
        {0, 1, true},
        {0, Row, true},
        {400, 402, false},
    };
    for (const Case& c : cases) {
        Selected = static_cast<std::int16_t>(c.A); // plain land: reach 1 in every mode
        for (std::int32_t mode : {ModeNone, ModeMove, ModeAttack}) {
            Mode = mode;
            EXPECT_EQ(Adjacent(c.A, c.B), c.Adjacent) << c.A << " and " << c.B << ", mode " << mode;
        }
    }
    // The reach comes from the tile Selected, not from the first image.
    PutTroop(400, KindMage1, 1);
    Selected = 400;
    Mode = ModeAttack;
    EXPECT_TRUE(Adjacent(500, 502));
    EXPECT_FALSE(Adjacent(500, 501));
    // A Selected without a record answers false.
    Selected = NoTile;
    EXPECT_FALSE(Adjacent(400, 401));
}

TEST_F(Reach, FindTargetsWithoutASelectedTileKeepsTheSlots) {
    auto check = [&](const std::string& board) {
        NearVert[0] = 11;
        NearVert[1] = 12;
        NearHorz[0] = 13;
        NearHorz[1] = 14;
        for (std::int16_t sel :
             {NoTile, static_cast<std::int16_t>(-1), static_cast<std::int16_t>(LastIndex() + 1)}) {
            Selected = sel;
            rules::FindTargets();
            ExpectSlots(11, 12, 13, 14, board + ", Selected " + std::to_string(sel));
            EXPECT_FALSE(Adjacent(400, 401)) << board; // and nothing is within its reach
        }
    };
    check("1024x768");
    // On the largest boards too (22,601 tiles, and the cap's 31,876), NoTile names no tile.
    for (const auto& [w, h] : {std::pair{6016, 3384}, std::pair{7680, 4320}}) {
        host.SetScreenPixels(w, h);
        Start();
        ASSERT_GT(LastIndex(), 19929);
        check(std::to_string(w) + "x" + std::to_string(h));
    }
}

TEST_F(Reach, ACastleOrAPlainTileTargetsLikeItsNeighbours) {
    const int s = 300;
    for (std::int32_t k :
         {KindCastle, KindSoldier1, KindSoldier3, KindWater, KindLand, KindCoastUpLeft}) {
        Tile(s).Kind = k;
        Selected = s;
        rules::FindNeighbours();
        const std::int16_t v0 = NearVert[0], v1 = NearVert[1], h0 = NearHorz[0], h1 = NearHorz[1];
        NearVert[0] = NearVert[1] = NearHorz[0] = NearHorz[1] = 0;
        rules::FindTargets();
        ExpectSlots(v0, v1, h0, h1, "kind " + std::to_string(k));
    }
}

TEST_F(Reach, FreeLandIsPlainLandAndNothingElse) {
    const int s = 400;
    Selected = s;
    for (std::int32_t k :
         {0, KindWater, KindCastle, KindSoldier1, KindSoldier2, KindSoldier3, KindMage1, KindMage2,
          KindMage3, KindCoastUpRight, KindCoastUpLeft, KindCoastDownRight, KindCoastDownLeft}) {
        for (int n : {s - Row, s + Row, s - 1, s + 1})
            Tile(n).Kind = k;
        rules::FindFreeLand();
        ExpectSlots(X, X, X, X, "neighbours of kind " + std::to_string(k));
    }
    // Mixed: only the land slot survives, whatever the direction.
    Tile(s - Row).Kind = KindWater;
    Tile(s + Row).Kind = KindCoastDownLeft;
    Tile(s - 1).Kind = KindLand;
    Tile(s + 1).Kind = KindCastle;
    rules::FindFreeLand();
    ExpectSlots(X, X, s - 1, X, "mixed");
    Tile(s - 1).Kind = KindMage1;
    Tile(s + 1).Kind = KindLand;
    rules::FindFreeLand();
    ExpectSlots(X, X, X, s + 1, "mixed");
    // What stands on Selected itself does not matter.
    Tile(s).Kind = KindWater;
    rules::FindFreeLand();
    ExpectSlots(X, X, X, s + 1, "from water");
}

} // namespace
