// Opponent troops choosing targets and marching toward them, one tile a turn.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <set>
#include <vector>

#include "opponents/mOpponent.h"
#include "rules/mPublicRoutines.h"
#include "support/TestSupport.h"

using namespace mGlobals;

namespace {

class March : public testing_support::OpponentTest {
protected:
    void SetUp() override {
        OpponentTest::SetUp();
        for (auto& d : DeadPlayers)
            d = 0;
    }

    /// Runs `phase` as opponent 2; answers the paused time in ms.
    std::int64_t Run(void (*phase)()) { return PausedMs(phase); }

    std::int16_t Idx(int i) const { return static_cast<std::int16_t>(i); }

    /// The direction StepToward picks for a troop on `a` heading for `t`.
    std::int16_t Step(int a, int t) {
        Selected = Idx(a);
        mPublicRoutines::FindFreeLand();
        return mOpponent::StepToward(Idx(a), Idx(t));
    }
};

// A troop on tile (10, 10) heading for a target at a row and column, some of its sides made
// water (1 up, 2 down, 3 right, 4 left), and the direction it steps; on a board of 22,601
// tiles every chosen step leads onto tile 19929, free land like any other.
struct StepCase {
    int TargetRow, TargetCol;
    std::vector<int> Blocked;
    std::int16_t Expected;
    bool Large;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) {
    os << "target " << c.TargetRow << "," << c.TargetCol << " blocked";
    for (int d : c.Blocked)
        os << " " << d;
    return os << (c.Large ? ", large board" : "");
}

class StepToward : public March, public testing::WithParamInterface<StepCase> {
protected:
    void SetUp() override {
        if (GetParam().Large)
            host.SetScreenPixels(6016, 3384);
        March::SetUp();
    }
};

TEST_P(StepToward, ClosesTheRowsFirstThenTheRowAndSidestepsLeftBeforeRight) {
    const StepCase& c = GetParam();
    auto offset = [&](int d) {
        return d == 1 ? -RowLen : d == 2 ? RowLen : d == 3 ? 1 : d == 4 ? -1 : 0;
    };
    const int onto = c.Large ? 19929 : 0;
    const int a = onto == 0 ? At(10, 10) : onto - offset(c.Expected);
    PutTroop(a, KindSoldier1, 2);
    for (int d : c.Blocked)
        PutGround(a + offset(d), KindWater);
    EXPECT_EQ(Step(a, a + At(c.TargetRow - 10, c.TargetCol - 10)), c.Expected);
}

std::vector<StepCase> StepCases() {
    struct Row {
        int targetRow, targetCol;
        std::vector<int> blocked;
        std::int16_t expected;
    };
    const std::vector<Row> rows = {
        {10, 20, {}, 3},
        {10, 20, {3}, 1},
        {10, 20, {3, 1}, 2},
        {10, 20, {3, 1, 2}, 4},
        {10, 20, {1, 2, 3, 4}, 0},
        {10, 2, {}, 4},
        {10, 2, {4}, 1},
        {10, 2, {4, 1}, 2},
        {10, 2, {4, 1, 2}, 3},
        {10, 11, {}, 4}, // right beside it: not "further right"
        {20, 10, {}, 2},
        {20, 10, {2}, 4},
        {20, 10, {2, 4}, 3},
        {20, 10, {2, 4, 3}, 1},
        {11, 0, {}, 2},
        {2, 30, {}, 1},
        {2, 30, {1}, 4},
        {2, 30, {1, 4}, 3},
        {2, 30, {1, 4, 3}, 2},
        {9, 32, {}, 1},
    };
    std::vector<StepCase> cases;
    for (bool large : {false, true})
        for (const Row& r : rows)
            cases.push_back({r.targetRow, r.targetCol, r.blocked, r.expected, large});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, StepToward, testing::ValuesIn(StepCases()));

// On the board of 22,601 tiles the march takes such a step: a troop below tile 19929 heading
// up steps onto it.
class LargeBoardMarch : public March {
protected:
    void SetUp() override {
        host.SetScreenPixels(6016, 3384);
        March::SetUp();
    }
};

TEST_F(LargeBoardMarch, ATroopStepsOntoTile19929) {
    ASSERT_EQ(LastIndex(), 22600);
    PutCastle(At(50, 50), 2);
    PutCastle(At(10, 129), 1);
    const int a = 19929 + RowLen;
    PutTroop(a, KindSoldier1, 2);
    Tile(a).Target = Idx(At(10, 129));
    Run(mOpponent::MarchTroops);
    EXPECT_EQ(Tile(19929).Kind, KindSoldier1);
    EXPECT_EQ(Tile(19929).Owner, 2);
    EXPECT_EQ(Tile(a).Kind, KindLand);
}

TEST_F(March, StepTowardNeverTakesASideOffTheBoardOrAPiece) {
    const int a = At(0, 5);
    PutTroop(a, KindSoldier1, 2);
    PutTroop(a + 1, KindMage1, 3);
    EXPECT_EQ(Step(a, At(0, 20)), 2); // right is a piece, up is off the board
    PutGround(a + RowLen, KindCoastDownLeft);
    EXPECT_EQ(Step(a, At(0, 20)), 4);
}

// The castle's style, the further troops of the army (without targets), whether the castle is
// boxed in, and whether the troop with a target marches.
struct ArmyCase {
    std::int32_t Style;
    std::vector<std::int32_t> Others;
    bool Boxed;
    bool Marches;
};

std::ostream& operator<<(std::ostream& os, const ArmyCase& c) {
    return os << "style " << c.Style << ", " << c.Others.size() << " others"
              << (c.Boxed ? ", boxed in" : "");
}

class Army : public March, public testing::WithParamInterface<ArmyCase> {};

TEST_P(Army, MarchesByStyleLevelsAndABoxedInCastle) {
    const ArmyCase& c = GetParam();
    const int home = At(20, 3);
    PutCastle(home, 2, 0, 5, c.Style);
    if (c.Boxed)
        for (int side : {home - 1, home + 1, home - RowLen, home + RowLen})
            PutGround(side, KindWater);
    PutCastle(At(5, 15), 1);
    const int a = At(15, 15);
    PutTroop(a, KindSoldier1, 2);
    Tile(a).Target = Idx(At(5, 15));
    for (std::size_t k = 0; k < c.Others.size(); ++k)
        PutTroop(At(22, 10 + 2 * static_cast<int>(k)), c.Others[k], 2);
    const std::int64_t paused = Run(mOpponent::MarchTroops);
    if (c.Marches) {
        EXPECT_EQ(Tile(a - RowLen).Kind, KindSoldier1);
        EXPECT_EQ(Tile(a - RowLen).Owner, 2);
        EXPECT_EQ(Tile(a).Kind, KindLand);
        EXPECT_GE(paused, 250 + 200 + 2);
        EXPECT_LE(paused, 549 + 599 + 4);
    } else {
        EXPECT_EQ(Tile(a).Kind, KindSoldier1);
        EXPECT_EQ(paused, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, Army,
    testing::Values(ArmyCase{0, {}, false, true}, ArmyCase{1, {}, false, false},
                    ArmyCase{1, {}, true, true}, ArmyCase{1, {KindSoldier1}, false, true},
                    ArmyCase{2, {KindSoldier1}, false, false},
                    ArmyCase{2, {KindSoldier1}, true, true},
                    ArmyCase{2, {KindSoldier1, KindMage1}, false, true},
                    ArmyCase{4, {KindSoldier3, KindMage3}, false, false},
                    ArmyCase{4, {}, true, true}));

// A troop of a kind, its target some columns to its left, and whether it steps: a soldier
// beside its target and a mage two away stay; a mage beside it steps.
struct InReachCase {
    std::int32_t Kind;
    int TargetOffsetCols;
    bool Steps;
};

std::ostream& operator<<(std::ostream& os, const InReachCase& c) {
    return os << c.Kind << " at " << c.TargetOffsetCols;
}

class InReach : public March, public testing::WithParamInterface<InReachCase> {};

TEST_P(InReach, ATroopWithItsTargetInReachStaysButStillPauses) {
    const InReachCase& c = GetParam();
    PutCastle(At(20, 3), 2, 0);
    const int a = At(10, 10);
    PutTroop(a, c.Kind, 2);
    Tile(a).Target = Idx(a - c.TargetOffsetCols);
    const std::int64_t paused = Run(mOpponent::MarchTroops);
    EXPECT_EQ(Tile(a).Kind == c.Kind, !c.Steps);
    if (c.Steps) {
        EXPECT_GE(paused, 250 + 200 + 2);
    } else {
        EXPECT_GE(paused, 201);
        EXPECT_LE(paused, 601);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, InReach,
                         testing::Values(InReachCase{KindSoldier2, 1, false},
                                         InReachCase{KindMage1, 2, false},
                                         InReachCase{KindMage1, 1, true},
                                         InReachCase{KindSoldier1, 2, true}));

TEST_F(March, ATroopWithNoLandAroundStaysAfterBothPauses) {
    PutCastle(At(20, 3), 2, 0);
    const int a = At(10, 10);
    PutTroop(a, KindSoldier1, 2);
    Tile(a).Target = Idx(At(2, 2));
    for (int side : {a - 1, a + 1, a - RowLen, a + RowLen})
        PutGround(side, KindWater);
    const std::int64_t paused = Run(mOpponent::MarchTroops);
    EXPECT_EQ(Tile(a).Kind, KindSoldier1);
    EXPECT_GE(paused, 250 + 200 + 2);
    EXPECT_LE(paused, 549 + 599 + 4);
}

TEST_F(March, OnlyTroopsThatMayMoveAndHaveATargetMarchAndEachMovesOnce) {
    PutCastle(At(20, 3), 2, 0);
    const int right = At(10, 10), idle = At(14, 10), tired = At(16, 10), human = At(18, 10);
    PutTroop(right, KindSoldier1, 2);
    Tile(right).Target = Idx(At(10, 30)); // further right in its row
    PutTroop(idle, KindSoldier1, 2);      // no target
    PutTroop(tired, KindMage1, 2);
    Tile(tired).Target = Idx(At(2, 2));
    Tile(tired).CanMove = False;
    PutTroop(human, KindSoldier1, 1);
    Tile(human).Target = Idx(At(2, 2)); // a target on another player's troop moves nothing
    Run(mOpponent::MarchTroops);
    EXPECT_EQ(Tile(right + 1).Kind, KindSoldier1);
    EXPECT_EQ(Tile(right + 1).CanMove, False);
    EXPECT_EQ(Tile(right + 2).Kind, KindLand);
    // The target stays behind on the tile the troop left.
    EXPECT_EQ(Tile(right).Target, At(10, 30));
    EXPECT_EQ(Tile(right + 1).Target, 0);
    EXPECT_EQ(Tile(idle).Kind, KindSoldier1);
    EXPECT_EQ(Tile(tired).Kind, KindMage1);
    EXPECT_EQ(Tile(human).Kind, KindSoldier1);
}

TEST_F(March, ATargetOnTileZeroCountsAsNone) {
    PutCastle(At(20, 3), 2, 0);
    PutCastle(0, 1);
    const int a = At(10, 10);
    PutTroop(a, KindSoldier1, 2);
    Tile(a).Target = 0;
    EXPECT_EQ(Run(mOpponent::MarchTroops), 0);
    EXPECT_EQ(Tile(a).Kind, KindSoldier1);
}

TEST_F(March, ATroopThatSteppedDrawsANewTargetAndJoinsItsHunters) {
    PutCastle(At(20, 3), 2, 0);
    const int human = At(3, 20);
    PutCastle(human, 1);
    const int a = At(10, 20);
    PutTroop(a, KindSoldier1, 2);
    Tile(a).Target = Idx(human);
    Run(mOpponent::MarchTroops);
    ASSERT_EQ(Tile(a - RowLen).Kind, KindSoldier1);
    ASSERT_EQ(Tile(a - RowLen).Target, 0);
    Run(mOpponent::ChooseTargets);
    EXPECT_EQ(Tile(a - RowLen).Target, human); // the only tile of another player
    ASSERT_EQ(Tile(human).HunterCount, 1);
    EXPECT_EQ(Tile(human).Hunters[0], a - RowLen);
}

TEST_F(March, ChooseTargetsListsTheHuntersInTheOrderOfChoice) {
    const int home = At(20, 3);
    PutCastle(home, 2, 0);
    const int human = At(5, 5);
    PutCastle(human, 1);
    // Entries left over from before the tile was cleared are overwritten from position 0.
    Tile(human).Hunters = {400, 401, 402};
    Tile(human).HunterCount = 0;
    const int first = At(8, 8), second = At(12, 2), busy = At(9, 9);
    PutTroop(first, KindSoldier1, 2);
    PutTroop(second, KindMage2, 2);
    PutTroop(busy, KindSoldier1, 2);
    Tile(busy).Target = 77;
    Run(mOpponent::ChooseTargets);
    EXPECT_EQ(Tile(first).Target, human);
    EXPECT_EQ(Tile(second).Target, human);
    EXPECT_EQ(Tile(busy).Target, 77);
    EXPECT_EQ(Tile(home).Target, 0); // the castle gets none
    EXPECT_EQ(Tile(human).HunterCount, 2);
    EXPECT_EQ(Tile(human).Hunters, (std::vector<std::int16_t>{Idx(first), Idx(second)}));
}

TEST_F(March, TargetsAreTilesOfOtherPlayersButNeverTheLastTile) {
    PutCastle(At(20, 3), 2, 0);
    const int human = At(5, 5), rival = At(7, 25), odd = At(2, 30);
    PutCastle(human, 1);
    PutTroop(rival, KindMage1, 3);
    Tile(odd).Owner = 77; // an owner number of no player is another player's all the same
    const int last = LastIndex();
    PutTroop(last, KindSoldier1, 1);
    Tile(At(9, 0)).Owner = 0; // cleared by the popup's Kill
    std::vector<int> troops;
    for (int k = 0; k < 30; ++k) {
        troops.push_back(At(12 + k / 10, 2 + 3 * (k % 10)));
        PutTroop(troops.back(), KindSoldier1, 2);
    }
    Run(mOpponent::ChooseTargets);
    std::set<int> drawn;
    for (int t : troops)
        drawn.insert(Tile(t).Target);
    EXPECT_EQ(drawn, (std::set<int>{human, rival, odd}));
}

TEST_F(March, WithNoTileOfAnotherPlayerToDrawNoTroopGetsATarget) {
    struct Case {
        const char* name;
        bool onLastTile; // the only other piece stands on the never-drawn last tile
    };
    for (const Case& c : {Case{"nobody else", false}, Case{"only the last tile", true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        PutCastle(At(20, 3), 2, 0);
        Tile(At(5, 5)).Owner = 0;
        if (c.onLastTile)
            PutTroop(LastIndex(), KindSoldier2, 1);
        const int a = At(10, 10);
        PutTroop(a, KindSoldier1, 2);
        Run(mOpponent::ChooseTargets);
        EXPECT_EQ(Tile(a).Target, 0);
        EXPECT_EQ(Tile(LastIndex()).HunterCount, 0);
    }
}

TEST_F(March, ARoundWithNoOneLeftToHuntEndsInsteadOfDrawingForever) {
    // The human's own castle falls on the human's own turn, and the click's check eliminates
    // the human with all its pieces; the only opponent left has a troop without a target and
    // no tile of another player to draw. Two routes: the popup's Kill (owner 0), and an attack
    // of the human's own soldier on the human's own castle, with no hidden menu at all.
    enum class Route { PopupKill, OwnSoldier };
    for (const Route route : {Route::PopupKill, Route::OwnSoldier}) {
        SCOPED_TRACE(route == Route::PopupKill ? "the popup's Kill" : "the human's own soldier");
        SetUp();
        const std::size_t questions = host.Questions.size();
        Players = 1;
        PutCastle(At(20, 3), 2, 0);
        const int a = At(10, 10);
        PutTroop(a, KindSoldier1, 2);
        const int home = At(5, 5);
        if (route == Route::PopupKill) {
            PutCastle(home, 1);
            ASSERT_TRUE(host.ClickTile(home));
            ASSERT_TRUE(host.PopupOnTile(home, 0));
            EXPECT_EQ(Tile(home).Owner, 0);
        } else {
            PutCastle(home, 1, 200, 1);
            const int soldier = home + 1;
            PutTroop(soldier, KindSoldier1, 1);
            ASSERT_TRUE(host.ClickTile(soldier));
            ASSERT_TRUE(host.ClickCaption("Attack"));
            const std::size_t from = host.MessageLog.size();
            ASSERT_TRUE(host.ClickTile(home));
            EXPECT_NE(std::find(host.MessageLog.begin() + static_cast<std::ptrdiff_t>(from),
                                host.MessageLog.end(), " You destroyed the castle!"),
                      host.MessageLog.end());
            EXPECT_NE(Tile(home).Kind, KindCastle);
            EXPECT_EQ(Tile(soldier).Owner, NoOwner); // gone with its player
        }
        EXPECT_EQ(DeadPlayers[0], 1);
        EXPECT_FALSE(host.ClickCaption("End Turn"));
        EXPECT_EQ(Tile(a).Target, 0);
        EXPECT_EQ(host.MessageLog.back(), " You Lost!");
        ASSERT_EQ(host.Questions.size(), questions + 1);
        EXPECT_EQ(host.Questions.back().Text, "You lost! Would you like to play again?");
    }
}

TEST_F(March, CastleBoxedInAndIsFreeLand) {
    const int home = At(10, 10);
    PutCastle(home, 2);
    Selected = Idx(home);
    mPublicRoutines::FindTargets();
    EXPECT_EQ(mOpponent::CastleBoxedIn(), False);
    PutGround(home - 1, KindWater);
    PutGround(home + 1, KindCoastUpRight);
    PutTroop(home - RowLen, KindSoldier1, 1);
    EXPECT_EQ(mOpponent::CastleBoxedIn(), False);
    PutCastle(home + RowLen, 3);
    EXPECT_EQ(mOpponent::CastleBoxedIn(), True);
    EXPECT_EQ(mOpponent::IsFreeLand(NoTile), False);
    EXPECT_EQ(mOpponent::IsFreeLand(Idx(At(3, 3))), True);
    EXPECT_EQ(mOpponent::IsFreeLand(Idx(home - 1)), False);
}

} // namespace
