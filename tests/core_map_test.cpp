// The map generator: land walk, water, coasts, castle placement and what a new game resets.
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <vector>

#include "mapgen/mRndMap.h"

using namespace mGlobals;
using frmMain::Board;

namespace {

constexpr int Row = 33; // RowLen of the 1024 x 768 board
constexpr int N = 858;  // its last index

bool IsLandOrCastle(std::int32_t k) { return k == KindLand || k == KindCastle; }

// True when every tile for which `inSet` holds is connected to every other through tiles
// that share an edge on the screen (row and column from the index; the last tile lies in
// column 0 below the last full row).
template <class Pred> bool ConnectedOnScreen(Pred inSet) {
    const int last = LastIndex();
    std::vector<int> members;
    for (int i = 0; i <= last; ++i)
        if (inSet(i))
            members.push_back(i);
    if (members.empty())
        return true;
    std::vector<char> seen(static_cast<std::size_t>(last) + 1, 0);
    std::vector<int> stack{members.front()};
    seen[static_cast<std::size_t>(members.front())] = 1;
    std::size_t reached = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++reached;
        const int col = i % RowLen;
        int around[4] = {i - RowLen, i + RowLen, col > 0 ? i - 1 : -1,
                         col < RowLen - 1 ? i + 1 : -1};
        for (int n : around) {
            if (n < 0 || n > last || seen[static_cast<std::size_t>(n)] || !inSet(n))
                continue;
            seen[static_cast<std::size_t>(n)] = 1;
            stack.push_back(n);
        }
    }
    return reached == members.size();
}

// The coast code a water tile must get from the land around it, by the rule of the game.
std::int32_t ExpectedWaterCode(int a, const std::vector<std::int32_t>& kinds) {
    const int last = LastIndex();
    auto land = [&](int n) {
        return n >= 0 && n <= last && IsLandOrCastle(kinds[static_cast<std::size_t>(n)]);
    };
    const bool u = land(a - RowLen), d = land(a + RowLen), l = land(a - 1), r = land(a + 1);
    std::int32_t code = KindWater;
    if (u && r)
        code = KindCoastUpRight;
    if (u && l)
        code = KindCoastUpLeft;
    if (d && r)
        code = KindCoastDownRight;
    if (d && l)
        code = KindCoastDownLeft;
    return code;
}

// A castle as the map draws it: money 150 to 349, 5 to 9 hit points, style 0 to 2, neither
// move nor attack rights. The figures are gathered in `draws`, so that a run of maps can show
// that the draws reach both ends of their ranges.
struct CastleDraws {
    std::set<int> Hp, Style;
    int MinMoney = 1 << 20, MaxMoney = -(1 << 20);
};

testing::AssertionResult IsDrawnCastle(const TileRec& t, CastleDraws& draws) {
    draws.Hp.insert(t.Hp);
    draws.Style.insert(t.Style);
    draws.MinMoney = std::min(draws.MinMoney, static_cast<int>(t.Money));
    draws.MaxMoney = std::max(draws.MaxMoney, static_cast<int>(t.Money));
    if (t.Kind == KindCastle && t.Money >= 150 && t.Money <= 349 && t.Hp >= 5 && t.Hp <= 9 &&
        t.Style >= 0 && t.Style <= 2 && t.CanMove == False && t.CanAttack == False)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "kind " << t.Kind << ", money " << t.Money << ", hp " << t.Hp << ", style "
           << t.Style << ", rights " << t.CanMove << "/" << t.CanAttack;
}

class MapGen : public testing_support::GameTest {
protected:
    void AllWater() {
        for (int i = 0; i <= LastIndex(); ++i)
            PutGround(i, KindWater);
    }
    std::vector<int> Castles() {
        std::vector<int> c;
        for (int i = 0; i <= LastIndex(); ++i)
            if (Tile(i).Kind == KindCastle)
                c.push_back(i);
        return c;
    }
};

TEST_F(MapGen, WalkLengthFollowsTheScreenWidth) {
    Start();
    for (auto [w, steps] : {std::pair{1024, 68}, std::pair{800, 53}, std::pair{1280, 85},
                            std::pair{640, 43}, std::pair{200, 13}}) {
        host.SetScreenPixels(w, 768);
        EXPECT_EQ(mRndMap::WalkSteps(), steps) << w;
    }
}

TEST_F(MapGen, CoastCodeOfAWaterTileByTheLandAroundIt) {
    Start();
    ASSERT_EQ(RowLen, Row);
    const int a = 10 * Row + 10;
    enum { U = 1, D = 2, L = 4, R = 8 };
    struct Case {
        int Land;
        std::int32_t Code;
    };
    const Case cases[] = {
        {0, 101},         {U, 101},         {D, 101},         {L, 101},
        {R, 101},         {U | D, 101},     {L | R, 101},     {U | R, 121},
        {U | L, 122},     {D | R, 123},     {D | L, 124},     {U | L | R, 122},
        {D | L | R, 124}, {U | D | R, 123}, {U | D | L, 124}, {U | D | L | R, 124},
    };
    for (const Case& c : cases) {
        AllWater();
        const int around[4] = {a - Row, a + Row, a - 1, a + 1};
        const int bits[4] = {U, D, L, R};
        for (int k = 0; k < 4; ++k)
            if (c.Land & bits[k])
                Tile(around[k]).Kind = KindLand;
        const std::vector<TileRec> before = Tiles;
        mRndMap::MakeCoasts();
        EXPECT_EQ(Tile(a).Kind, c.Code) << "land mask " << c.Land;
        // Land stays land; only water changes.
        for (int i = 0; i <= LastIndex(); ++i)
            if (before[static_cast<std::size_t>(i)].Kind != KindWater) {
                ASSERT_EQ(Tile(i).Kind, before[static_cast<std::size_t>(i)].Kind) << i;
            }
    }
    // Coast tiles count as neither land nor water: beside them a tile stays water.
    AllWater();
    for (int n : {a - Row, a + Row, a - 1, a + 1})
        Tile(n).Kind = KindCoastUpLeft;
    mRndMap::MakeCoasts();
    EXPECT_EQ(Tile(a).Kind, KindWater);
    for (int n : {a - Row, a + Row, a - 1, a + 1})
        EXPECT_EQ(Tile(n).Kind, KindCoastUpLeft);

    // On a board of 22,601 tiles, tile 19929 is land to the water on each of its sides.
    host.SetScreenPixels(6016, 3384);
    Start();
    const int t = 19929, row = RowLen;
    struct Side {
        int Water, OtherLand;
        std::int32_t Code;
    };
    for (const Side& c :
         {Side{t + 1, t + 1 - row, KindCoastUpLeft}, Side{t - 1, t - 1 - row, KindCoastUpRight},
          Side{t + row, t + row + 1, KindCoastUpRight},
          Side{t - row, t - row - 1, KindCoastDownLeft}}) {
        AllWater();
        Tile(t).Kind = KindLand;
        Tile(c.OtherLand).Kind = KindLand;
        mRndMap::MakeCoasts();
        EXPECT_EQ(Tile(c.Water).Kind, c.Code) << "water on " << c.Water;
    }
}

TEST_F(MapGen, CoastsTakeTheirNeighboursByIndexAcrossRowEnds) {
    Start();
    struct Case {
        int Tile;
        std::vector<int> Land;
        std::int32_t Code;
    };
    const int first = 10 * Row, lastCol = 10 * Row + Row - 1;
    const Case cases[] = {
        // Column 0: "left" is the last tile of the row above, at the other edge.
        {first, {first - 1, first + Row}, 124},
        {first, {first - 1, first - Row}, 122},
        // Last column: "right" is the first tile of the row below.
        {lastCol, {lastCol + 1, lastCol - Row}, 121},
        {lastCol, {lastCol + 1, lastCol + Row}, 123},
        // The top row has nothing above; tile 0 has nothing to its left either.
        {5, {4, 6}, 101},
        {5, {4, 5 + Row}, 124},
        {0, {1, Row}, 123},
        // The last tile has nothing below and nothing to its right.
        {N, {N - 1, N - Row}, 122},
        {N, {N - Row}, 101},
    };
    for (const Case& c : cases) {
        AllWater();
        for (int n : c.Land)
            Tile(n).Kind = KindLand;
        mRndMap::MakeCoasts();
        EXPECT_EQ(Tile(c.Tile).Kind, c.Code) << "tile " << c.Tile;
    }
}

TEST_F(MapGen, TheWalkNeverCrossesARowEndOrTheTopOfTheBoard) {
    // A board 6 tiles wide and 5 rows high, where a 13-step walk meets every edge often.
    host.SetScreenPixels(200, 150);
    Start();
    ASSERT_EQ(RowLen, 6);
    ASSERT_EQ(LastIndex(), 30);
    ASSERT_EQ(mRndMap::WalkSteps(), 13);
    int lastTileLand = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        host.SetSeed(seed);
        mRndMap::ClearMap();
        mRndMap::MakeLand();
        int land = 0;
        for (int i = 0; i <= LastIndex(); ++i) {
            const std::int32_t k = Tile(i).Kind;
            ASSERT_TRUE(k == 0 || k == KindLand) << "seed " << seed << " tile " << i;
            land += k == KindLand;
        }
        // One cross at least, and every painted tile joined to the rest on the screen: a
        // paint or a step across a row end would leave land cut off at the other edge.
        ASSERT_GE(land, 3) << "seed " << seed;
        ASSERT_TRUE(ConnectedOnScreen([&](int i) { return Tile(i).Kind == KindLand; }))
            << "seed " << seed;
        lastTileLand += Tile(LastIndex()).Kind == KindLand;
    }
    // The off-screen last tile can become land from the tile above it.
    EXPECT_GT(lastTileLand, 0);
}

// Two land tiles P and Q on water; two castles are asked for. The spacing offsets are the
// same in both directions, so whichever is drawn first, Q gets the second castle exactly
// when the offset passes.
TEST_F(MapGen, CastleSpacingByIndexOffsets) {
    Start();
    struct Case {
        int P;
        int Offset;
        bool Passes;
    };
    const int mid = 10 * Row + 10, col0 = 10 * Row, colLast = 10 * Row + Row - 1;
    const Case cases[] = {
        {mid, 2 * Row, true},
        {mid, Row + 1, false},
        {mid, Row, false},
        {mid, Row - 1, false},
        {mid, 3, false},
        {mid, 2, false},
        {mid, 1, false},
        {mid, 4, true},
        {mid, Row + 2, true},
        {mid, Row - 2, true},
        {mid, 2 * Row + 1, true},
        {mid, -Row - 1, false},
        {mid, -4, true},
        // Offsets wrap at the row ends: not touching on screen, still too close by index.
        {col0, -1, false},
        {col0, Row - 1, false},
        {colLast, 1, false},
        {colLast, -Row + 1, false},
    };
    // Several seeds, so that either tile is drawn first in some of the runs.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        for (const Case& c : cases) {
            host.SetSeed(seed);
            const int q = c.P + c.Offset;
            AllWater();
            PutGround(c.P, KindLand);
            PutGround(q, KindLand);
            Players = 1;
            EXPECT_EQ(mRndMap::PlaceCastles(1), 0);
            const std::vector<int> castles = Castles();
            if (c.Passes) {
                ASSERT_EQ(castles.size(), 2u) << "offset " << c.Offset << " from " << c.P;
                EXPECT_EQ(Players, 1);
                EXPECT_EQ(Tile(HomeCastle).Owner, 1);
                EXPECT_TRUE(HomeCastle == c.P || HomeCastle == q);
                EXPECT_EQ(Tile(c.P).Owner + Tile(q).Owner, 3);
            } else {
                ASSERT_EQ(castles.size(), 1u) << "offset " << c.Offset << " from " << c.P;
                EXPECT_EQ(Players, 0) << "offset " << c.Offset;
                EXPECT_EQ(Tile(castles[0]).Owner, 1);
                EXPECT_EQ(HomeCastle, castles[0]);
            }
        }
    }
}

TEST_F(MapGen, TheTilesNearTheFirstTileNeverGetACastleButTileZeroCan) {
    Start();
    struct Case {
        int Tile;
        bool Castle;
    };
    const Case cases[] = {
        {0, true},        {1, false},   {2, false},       {3, false},      {4, true},
        {Row - 1, false}, {Row, false}, {Row + 1, false}, {Row + 2, true}, {Row - 2, true},
        {N - 1, true},    {N, false}, // the last tile is never drawn
    };
    for (const Case& c : cases) {
        AllWater();
        PutGround(c.Tile, KindLand);
        HomeCastle = 77;
        Players = 0;
        mRndMap::PlaceCastles(0);
        if (c.Castle) {
            EXPECT_EQ(Tile(c.Tile).Kind, KindCastle) << c.Tile;
            EXPECT_EQ(Tile(c.Tile).Owner, 1);
            EXPECT_EQ(HomeCastle, c.Tile);
            EXPECT_EQ(Players, 0);
        } else {
            EXPECT_EQ(Tile(c.Tile).Kind, KindLand) << c.Tile;
            EXPECT_EQ(Tile(c.Tile).Owner, NoOwner);
            // Not even the first castle: HomeCastle keeps its value, no opponent is left.
            EXPECT_EQ(HomeCastle, 77);
            EXPECT_EQ(Players, -1);
        }
    }
}

TEST_F(MapGen, OnlyPlainLandTakesACastle) {
    Start();
    const int t = 10 * Row + 10;
    for (std::int32_t k : {0, KindWater, KindCastle, KindSoldier1, KindMage3, KindCoastUpRight,
                           KindCoastUpLeft, KindCoastDownRight, KindCoastDownLeft}) {
        AllWater();
        PutGround(t, k);
        Tile(t).Kind = k; // drawing has turned a 0 into land
        HomeCastle = 77;
        mRndMap::PlaceCastles(0);
        EXPECT_TRUE(Castles().empty() || k == KindCastle) << k;
        EXPECT_EQ(Tile(t).Kind, k);
        EXPECT_EQ(Tile(t).Owner, NoOwner) << k;
        EXPECT_EQ(HomeCastle, 77) << k;
    }
}

TEST_F(MapGen, ACrowdedMapStopsAtTheDrawLimitAndLowersPlayers) {
    Start();
    const int spots[3] = {5 * Row + 5, 10 * Row + 20, 20 * Row + 8};
    AllWater();
    for (int s : spots) {
        PutGround(s, KindLand);
        // Fields the castle must leave alone.
        Tile(s).Ground = 77;
        Tile(s).Level = 2;
        Tile(s).ToLv = 4;
        Tile(s).Target = 19;
        Tile(s).Hunters = {3};
        Tile(s).HunterCount = 1;
    }
    Players = 5;
    EXPECT_EQ(mRndMap::PlaceCastles(5), 0);
    EXPECT_EQ(Players, 2);
    std::set<std::int32_t> owners;
    CastleDraws draws;
    for (int s : spots) {
        const TileRec& t = Tile(s);
        ASSERT_EQ(t.Kind, KindCastle) << s;
        owners.insert(t.Owner);
        EXPECT_EQ(PicOf(s), KindCastle);
        EXPECT_TRUE(IsDrawnCastle(t, draws)) << s;
        EXPECT_EQ(t.Ground, 77);
        EXPECT_EQ(t.Level, 2);
        EXPECT_EQ(t.ToLv, 4);
        EXPECT_EQ(t.Target, 19);
        EXPECT_EQ(t.Hunters, std::vector<std::int16_t>{3});
        EXPECT_EQ(t.HunterCount, 1);
    }
    EXPECT_EQ(owners, (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Tile(HomeCastle).Owner, 1);
    EXPECT_EQ(Castles().size(), 3u);
}

TEST_F(MapGen, ANewGameResetsOnlyMoneyOwnerKindAndGround) {
    Start();
    for (int i = 0; i <= LastIndex(); ++i) {
        TileRec& t = Tile(i);
        t.ToLv = 9;
        t.Hp = 3;
        t.Ground = KindSoldier1;
        t.Target = 17;
        t.Hunters = {4, 5};
        t.HunterCount = 2;
        t.Style = 1;
        t.Level = 2;
        t.CanMove = False;
        t.CanAttack = False;
        t.Money = 999;
        t.Owner = 5;
    }
    frmMain::Form.SetEnabled(false);
    Selected = 3;
    Players = 3;
    ASSERT_TRUE(tk::Deliver(mRndMap::MakeMap));
    EXPECT_TRUE(frmMain::Form.Enabled());
    EXPECT_EQ(Selected, HomeCastle);
    int castles = 0;
    for (int i = 0; i <= LastIndex(); ++i) {
        const TileRec& t = Tile(i);
        // Carried over on every tile, castles included.
        ASSERT_EQ(t.ToLv, 9) << i;
        ASSERT_EQ(t.Target, 17) << i;
        ASSERT_EQ(t.Hunters, (std::vector<std::int16_t>{4, 5})) << i;
        ASSERT_EQ(t.HunterCount, 2) << i;
        ASSERT_EQ(t.Level, 2) << i;
        ASSERT_EQ(t.Ground, 0) << i;
        if (t.Kind == KindCastle) {
            ++castles;
            continue;
        }
        ASSERT_EQ(t.Money, 0) << i;
        ASSERT_EQ(t.Owner, NoOwner) << i;
        ASSERT_EQ(t.Hp, 3) << i;
        ASSERT_EQ(t.Style, 1) << i;
        ASSERT_EQ(t.CanMove, False) << i;
        ASSERT_EQ(t.CanAttack, False) << i;
    }
    EXPECT_EQ(castles, Players + 1);
}

TEST_F(MapGen, CastlesStandOnlyOnTilesThatWereLandAfterTheCoasts) {
    host.SetScreenPixels(640, 480); // small and often crowded
    Start();
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        host.SetSeed(seed);
        mRndMap::ClearMap();
        mRndMap::MakeLand();
        mRndMap::FillWater();
        mRndMap::MakeCoasts();
        std::vector<std::int32_t> before;
        for (int i = 0; i <= LastIndex(); ++i)
            before.push_back(Tile(i).Kind);
        Players = 5;
        mRndMap::PlaceCastles(Players);
        int castles = 0;
        for (int i = 0; i <= LastIndex(); ++i) {
            if (Tile(i).Kind == KindCastle) {
                ++castles;
                ASSERT_EQ(before[static_cast<std::size_t>(i)], KindLand) << "seed " << seed;
            } else {
                ASSERT_EQ(Tile(i).Kind, before[static_cast<std::size_t>(i)]) << "seed " << seed;
            }
        }
        ASSERT_EQ(castles, Players + 1) << "seed " << seed;
    }
}

struct Screen {
    int W, H;
};

std::ostream& operator<<(std::ostream& os, const Screen& s) { return os << s.W << "x" << s.H; }

class MapProperty : public ::testing::TestWithParam<Screen> {};

TEST_P(MapProperty, EverySeededMapIsWhole) {
    const Screen s = GetParam();
    tk::MemoryHost host(s.W, s.H, 1);
    std::set<int> playerCounts;
    CastleDraws draws;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        host.SetSeed(seed * 7919);
        ASSERT_TRUE(host.Start()) << "seed " << seed;
        const int last = LastIndex();
        const int rowLen = RowLen;
        ASSERT_GE(Players, 0) << "seed " << seed;
        ASSERT_LE(Players, 5);
        playerCounts.insert(Players);

        std::vector<std::int32_t> kinds;
        std::vector<int> castles;
        for (int i = 0; i <= last; ++i) {
            const TileRec& t = Tiles[static_cast<std::size_t>(i)];
            kinds.push_back(t.Kind);
            ASSERT_TRUE(t.Kind == KindWater || t.Kind == KindLand || t.Kind == KindCastle ||
                        (t.Kind >= KindCoastUpRight && t.Kind <= KindCoastDownLeft))
                << "seed " << seed << " tile " << i << " kind " << t.Kind;
            ASSERT_EQ(t.Ground, 0);
            if (i != Selected) {
                ASSERT_EQ(frmMain::Board[i].Picture ? frmMain::Board[i].Picture->Source : -1,
                          t.Kind)
                    << "seed " << seed << " tile " << i;
            }
            if (t.Kind == KindCastle) {
                castles.push_back(i);
                ASSERT_TRUE(IsDrawnCastle(t, draws)) << "seed " << seed << " tile " << i;
                ASSERT_EQ(t.Level, 0); // the first game of a run
            } else {
                ASSERT_EQ(t.Owner, NoOwner);
                ASSERT_EQ(t.Money, 0);
                ASSERT_EQ(t.CanMove, True);
                ASSERT_EQ(t.CanAttack, True);
            }
        }
        // Players + 1 castles, one for each of the players 1 to Players + 1.
        ASSERT_EQ(static_cast<int>(castles.size()), Players + 1) << "seed " << seed;
        std::set<std::int32_t> owners;
        for (int c : castles)
            owners.insert(Tiles[static_cast<std::size_t>(c)].Owner);
        ASSERT_EQ(static_cast<int>(owners.size()), Players + 1);
        ASSERT_EQ(*owners.begin(), 1);
        ASSERT_EQ(*owners.rbegin(), Players + 1);
        // Spacing by index, and the tiles kept clear by the empty slots.
        const std::set<int> tooClose = {1, 2, 3, rowLen - 1, rowLen, rowLen + 1};
        for (std::size_t a = 0; a < castles.size(); ++a) {
            ASSERT_FALSE(tooClose.count(castles[a])) << "seed " << seed;
            ASSERT_LT(castles[a], last);
            for (std::size_t b = a + 1; b < castles.size(); ++b)
                ASSERT_FALSE(tooClose.count(std::abs(castles[a] - castles[b])))
                    << "seed " << seed << ": castles at " << castles[a] << " and " << castles[b];
        }
        // Every water tile has the coast code its land neighbours give it (castles stood on
        // land when the coasts were made), and the island is one piece on the screen.
        for (int i = 0; i <= last; ++i)
            if (!IsLandOrCastle(kinds[static_cast<std::size_t>(i)])) {
                ASSERT_EQ(kinds[static_cast<std::size_t>(i)], ExpectedWaterCode(i, kinds))
                    << "seed " << seed << " tile " << i;
            }
        ASSERT_TRUE(ConnectedOnScreen([&](int i) {
            return IsLandOrCastle(kinds[static_cast<std::size_t>(i)]);
        })) << "seed "
            << seed;

        ASSERT_EQ(Selected, HomeCastle);
        ASSERT_EQ(Tiles[static_cast<std::size_t>(HomeCastle)].Owner, 1);
        ASSERT_TRUE(frmMain::Form.Enabled());
        ASSERT_EQ(Mode, ModeNone);
    }
    // The draw of 3 to 5 opponents shows up over the seeds, and the castles' draws reach both
    // ends of their ranges.
    EXPECT_GE(playerCounts.size(), 2u);
    EXPECT_EQ(draws.Hp, (std::set<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(draws.Style, (std::set<int>{0, 1, 2}));
    EXPECT_LT(draws.MinMoney, 160);
    EXPECT_GT(draws.MaxMoney, 339);
}

INSTANTIATE_TEST_SUITE_P(Screens, MapProperty,
                         ::testing::Values(Screen{640, 480}, Screen{1024, 768}, Screen{1366, 768},
                                           Screen{1920, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.W) + "x" +
                                    std::to_string(info.param.H);
                         });

} // namespace
