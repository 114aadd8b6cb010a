// An opponent's build-up: training beside its castle or upgrading a troop, by army and style.
#include <ostream>
#include <vector>

#include "opponents/mOpponent.h"
#include "support/TestSupport.h"

using namespace mGlobals;

namespace {

// Gives opponent 2 a castle and a chosen army, runs one build-up step, and checks which troop
// appeared or rose and what the castle paid. Reinforce() first looks at the number of pieces,
// castle included: up to three leads to training, while a larger army upgrades a troop if its
// average level is below two and trains otherwise. Training is further bounded by a limit that
// depends on the castle's style. The kind and side of a new troop vary from run to run, so the
// tests accept each valid outcome or repeat the step.
class BuildUp : public testing_support::OpponentTest {
protected:
    /// Runs the build-up step of opponent 2; answers the paused time in ms.
    std::int64_t Reinforce() { return PausedMs(mOpponent::Reinforce); }

    /// The tiles of opponent 2 that are troops.
    std::vector<int> Troops() {
        // Collected in ascending tile order. Castles and other players' troops are left out, so
        // the size is one less than the piece count when the opponent has one castle.
        std::vector<int> out;
        for (int i = 0; i <= LastIndex(); ++i)
            if (Tile(i).Owner == 2 && IsTroopKind(Tile(i).Kind))
                out.push_back(i);
        return out;
    }

    int Castle(std::int16_t money, std::int32_t style = 0) {
        const int c = At(10, 10);
        PutCastle(c, 2, money, 5, style);
        return c;
    }
};

// A castle alone with some money, and whether it trains: it does with more than 25.
struct AloneCase {
    std::int16_t Money;
    bool Trains;
};

std::ostream& operator<<(std::ostream& os, const AloneCase& c) { return os << c.Money; }

class Alone : public BuildUp, public testing::WithParamInterface<AloneCase> {};

TEST_P(Alone, ACastleAloneTrainsWithMoreThanTwentyFive) {
    const AloneCase& c = GetParam();
    const int home = Castle(c.Money);
    const std::int64_t paused = Reinforce();
    const std::vector<int> troops = Troops();
    if (!c.Trains) {
        EXPECT_TRUE(troops.empty());
        EXPECT_EQ(Tile(home).Money, c.Money);
        EXPECT_EQ(paused, 0);
        return;
    }
    ASSERT_EQ(troops.size(), 1u);
    const int t = troops[0];
    EXPECT_TRUE(t == home - 1 || t == home + 1 || t == home - RowLen || t == home + RowLen);
    const TileRec& troop = Tile(t);
    EXPECT_TRUE(troop.Kind == KindSoldier1 || troop.Kind == KindMage1);
    EXPECT_EQ(troop.Level, 1);
    EXPECT_EQ(troop.ToLv, 2);
    EXPECT_EQ(troop.Ground, KindLand);
    EXPECT_EQ(PicOf(t), troop.Kind);
    EXPECT_EQ(Tile(home).Money, c.Money - (troop.Kind == KindSoldier1 ? 25 : 35));
    EXPECT_GE(paused, 501);
    EXPECT_LE(paused, 502);
}

INSTANTIATE_TEST_SUITE_P(Money, Alone,
                         testing::Values(AloneCase{26, true}, AloneCase{25, false},
                                         AloneCase{300, true}, AloneCase{0, false}));

TEST_F(BuildUp, SoldiersAndMagesAreBothTrainedAndAMageCanLeaveMinusNine) {
    bool soldier = false, mage = false;
    // Each program run plays the island it starts with: every attempt starts another one.
    for (int attempt = 0; attempt < 40 && !(soldier && mage); ++attempt) {
        host.SetSeed(static_cast<std::uint64_t>(attempt) + 1);
        SetUp();
        const int home = Castle(26);
        Reinforce();
        const std::vector<int> troops = Troops();
        ASSERT_EQ(troops.size(), 1u);
        if (Tile(troops[0]).Kind == KindMage1) {
            mage = true;
            EXPECT_EQ(Tile(home).Money, -9);
        } else {
            soldier = true;
            EXPECT_EQ(Tile(home).Money, 1);
        }
    }
    EXPECT_TRUE(soldier);
    EXPECT_TRUE(mage);
}

TEST_F(BuildUp, ABoxedInCastleTriesFiftyTimesAndGetsItsMoneyBack) {
    const int home = Castle(200);
    PutGround(home - 1, KindWater);
    PutGround(home + 1, KindCoastUpLeft);
    PutTroop(home - RowLen, KindSoldier3, 1);
    PutCastle(home + RowLen, 3);
    const std::int64_t paused = Reinforce();
    EXPECT_TRUE(Troops().empty());
    EXPECT_EQ(Tile(home).Money, 200);
    EXPECT_EQ(paused, 0);
}

class LargeBoardBuildUp : public BuildUp {
protected:
    void SetUp() override {
        host.SetScreenPixels(6016, 3384);
        BuildUp::SetUp();
    }
};

// One free side is enough, also when it is tile 19929 of a board of 22,601 tiles.
TEST_F(LargeBoardBuildUp, ACastleWithOneFreeSideTrainsThere) {
    ASSERT_EQ(LastIndex(), 22600);
    const int below = 19929 + RowLen;
    PutCastle(below, 2, 200);
    PutGround(below - 1, KindWater);
    PutGround(below + 1, KindCoastUpLeft);
    PutTroop(below + RowLen, KindSoldier3, 1);
    Reinforce();
    EXPECT_EQ(Troops(), std::vector<int>{19929});
    EXPECT_LT(Tile(below).Money, 200);
}

TEST_F(BuildUp, ACastleOnTheTopRowTrainsOnlyOnTheBoard) {
    // Each program run plays the island it starts with: every attempt starts another one, so
    // that the sides are drawn in other orders.
    for (int attempt = 0; attempt < 12; ++attempt) {
        host.SetSeed(static_cast<std::uint64_t>(attempt) + 1);
        SetUp();
        const int home = 5;
        PutCastle(home, 2, 200);
        PutGround(home - 1, KindWater);
        PutGround(home + 1, KindWater);
        Reinforce();
        const std::vector<int> troops = Troops();
        ASSERT_EQ(troops.size(), 1u);
        EXPECT_EQ(troops[0], home + RowLen);
    }
}

// A castle of a style with two troops, and whether it trains a third.
struct ThreeCase {
    std::int32_t Style;
    bool Trains;
};

std::ostream& operator<<(std::ostream& os, const ThreeCase& c) { return os << "style " << c.Style; }

class ThreePieces : public BuildUp, public testing::WithParamInterface<ThreeCase> {};

TEST_P(ThreePieces, TakeTheTrainingBranchAndStyleOneStopsThere) {
    const ThreeCase& c = GetParam();
    const int home = Castle(200, c.Style);
    PutTroop(At(15, 3), KindSoldier1, 2);
    PutTroop(At(16, 3), KindMage1, 2);
    const std::int64_t paused = Reinforce();
    EXPECT_EQ(Troops().size(), c.Trains ? 3u : 2u);
    // The two troops are never upgraded in this branch.
    EXPECT_EQ(Tile(At(15, 3)).Kind, KindSoldier1);
    EXPECT_EQ(Tile(At(16, 3)).Kind, KindMage1);
    if (!c.Trains) {
        EXPECT_EQ(Tile(home).Money, 200);
        EXPECT_EQ(paused, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, ThreePieces,
                         testing::Values(ThreeCase{1, false}, ThreeCase{0, true},
                                         ThreeCase{2, true}, ThreeCase{7, false}));

// Two castles of opponent 2: the first trains, and the second then counts the pieces again,
// the new troop among them, against the limit of its own style. The castles' styles, the
// troops before, and how many are trained.
struct TwoCastlesCase {
    std::int32_t First, Second;
    int TroopsBefore;
    int Trained;
};

std::ostream& operator<<(std::ostream& os, const TwoCastlesCase& c) {
    return os << "styles " << c.First << ", " << c.Second << " with " << c.TroopsBefore
              << " troops";
}

class TwoCastles : public BuildUp, public testing::WithParamInterface<TwoCastlesCase> {};

TEST_P(TwoCastles, EachTrainsOnlyWhileThePiecesAsTheyAreNowAreBelowItsLimit) {
    const TwoCastlesCase& c = GetParam();
    const int first = At(10, 10), second = At(10, 20);
    PutCastle(first, 2, 200, 5, c.First);
    PutCastle(second, 2, 200, 5, c.Second);
    for (int k = 0; k < c.TroopsBefore; ++k)
        PutTroop(At(15, 3 + 2 * k), KindSoldier1, 2);
    const std::int64_t paused = PausedMs(mOpponent::TrainTroops);
    ASSERT_EQ(Troops().size(), static_cast<std::size_t>(c.TroopsBefore + c.Trained));
    EXPECT_GE(paused, 500 * c.Trained);
    EXPECT_LE(paused, 502 * c.Trained);
    // The castle that stopped kept its money.
    const bool secondTrained = c.Trained == 2 || c.First == 7;
    EXPECT_EQ(Tile(second).Money < 200, secondTrained);
    EXPECT_EQ(Tile(first).Money < 200, c.First != 7);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TwoCastles,
    testing::Values(
        TwoCastlesCase{1, 1, 0, 1}, // 2 pieces: the first trains to 3, the limit of the second
        TwoCastlesCase{2, 1, 0, 1}, // the same with a first castle of style 2
        TwoCastlesCase{0, 0, 3, 1}, // 5 pieces: the first trains to 6, the limit of the second
        TwoCastlesCase{0, 0, 0, 2}, // 2 pieces: both train, to 4 of 6
        TwoCastlesCase{1, 0, 0, 2}, // 2 pieces: the first trains to its limit of 3, the second has 6
        TwoCastlesCase{7, 1, 0, 1}  // the first castle trains none, the second up to 3
        ));

// Four pieces with three levels average 0.75, so an upgrade is due. Troops are searched by tile
// index, not in the order they were placed, and the castle pays 55 for Mage1 to become Mage2.
TEST_F(BuildUp, ALargerArmyBelowAnAverageOfTwoUpgradesItsFirstTroop) {
    const int home = Castle(200);
    PutTroop(At(15, 3), KindSoldier1, 2);
    PutTroop(At(14, 8), KindMage1, 2); // lower index: this one is upgraded
    PutTroop(At(16, 3), KindSoldier1, 2);
    const std::int64_t paused = Reinforce();
    EXPECT_EQ(Tile(At(14, 8)).Kind, KindMage2);
    EXPECT_EQ(Tile(At(14, 8)).Level, 2);
    EXPECT_EQ(Tile(At(14, 8)).ToLv, 3);
    EXPECT_EQ(Tile(At(15, 3)).Kind, KindSoldier1);
    EXPECT_EQ(Tile(home).Money, 200 - 55);
    EXPECT_EQ(Troops().size(), 3u);
    EXPECT_GE(paused, 501);
    EXPECT_LE(paused, 502);
}

TEST_F(BuildUp, AnUpgradeTheCastleCannotPayIsRefusedAndNothingIsTrained) {
    // 45 is too little for the upgrade but above the 25 that training asks for, and five pieces
    // are below the limit of 6. That no troop appears therefore shows that a refused upgrade
    // doesn't fall back to training.
    const int home = Castle(45);
    PutTroop(At(15, 3), KindSoldier3, 2); // level 3 is passed over
    PutTroop(At(15, 5), KindSoldier1, 2);
    PutTroop(At(16, 3), KindSoldier2, 2);
    PutTroop(At(17, 3), KindMage1, 2);
    // 7 levels on 5 pieces: 1.4, below 2.
    const std::int64_t paused = Reinforce();
    EXPECT_EQ(Message(), " You dont have enough money to do that!");
    EXPECT_EQ(Tile(At(15, 5)).Kind, KindSoldier1);
    EXPECT_EQ(Tile(home).Money, 45);
    EXPECT_EQ(Troops().size(), 4u);
    // The pause is spent even though the upgrade was refused.
    EXPECT_GE(paused, 501);
}

// An army of troops beside a rich castle, and whether its average level below two upgrades a
// troop rather than training one.
struct AverageCase {
    std::vector<std::int32_t> Kinds;
    bool Upgrades;
};

std::ostream& operator<<(std::ostream& os, const AverageCase& c) {
    return os << c.Kinds.size() << " troops";
}

class Average : public BuildUp, public testing::WithParamInterface<AverageCase> {};

TEST_P(Average, DecidesBetweenUpgradeAndTraining) {
    const AverageCase& c = GetParam();
    const int home = Castle(500);
    for (std::size_t k = 0; k < c.Kinds.size(); ++k)
        PutTroop(At(15 + static_cast<int>(k), 3), c.Kinds[k], 2);
    const std::size_t before = Troops().size();
    std::int32_t levels = 0;
    for (int t : Troops())
        levels += Tile(t).Level;
    Reinforce();
    std::int32_t after = 0;
    for (int t : Troops())
        after += Tile(t).Level;
    if (c.Upgrades) {
        EXPECT_EQ(Troops().size(), before);
        EXPECT_EQ(after, levels + 1);
    } else if (before + 1 < 6) {
        EXPECT_EQ(Troops().size(), before + 1); // trained
    } else {
        EXPECT_EQ(Troops().size(), before); // at the limit of 6 pieces: nothing at all
        EXPECT_EQ(after, levels);
        EXPECT_EQ(Tile(home).Money, 500);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Armies, Average,
    testing::Values(
        AverageCase{{KindSoldier3, KindSoldier3, KindMage2}, false},                         // 8 / 4 = 2
        AverageCase{{KindSoldier3, KindMage2, KindSoldier2}, true},                          // 7 / 4
        AverageCase{{KindSoldier3, KindSoldier3, KindSoldier3, KindMage3, KindMage3}, false} // 15 / 6
        ));

TEST_F(BuildUp, UpgradeTroopAnswersWhetherItFoundATroopBelowLevelThree) {
    const int home = Castle(500);
    PutTroop(At(15, 3), KindSoldier3, 2);
    PutTroop(At(15, 5), KindMage3, 2);
    PutTroop(At(18, 5), KindSoldier1, 3); // another player's troop is never upgraded
    std::int16_t found = 0;
    ASSERT_TRUE(tk::Deliver([&] { found = mOpponent::UpgradeTroop(); }));
    EXPECT_EQ(found, False);
    EXPECT_EQ(Tile(At(18, 5)).Kind, KindSoldier1);
    PutTroop(At(20, 5), KindSoldier2, 2);
    // Clears the selection so that the check below proves the call itself selected the paying
    // castle.
    Selected = 0;
    ASSERT_TRUE(tk::Deliver([&] { found = mOpponent::UpgradeTroop(); }));
    EXPECT_EQ(found, True);
    EXPECT_EQ(Selected, home);
    EXPECT_EQ(Tile(At(20, 5)).Kind, KindSoldier3);
    EXPECT_EQ(Tile(home).Money, 500 - 65);
}

// The sum is 2 + 3 + 1 = 6 over three pieces; the mage of player 3 counts in neither.
TEST_F(BuildUp, CountsAndLevelsIncludeTheCastle) {
    const int home = Castle(500);
    Tile(home).Level = 2; // a castle keeps its tile's level from an earlier game
    PutTroop(At(15, 3), KindSoldier3, 2);
    PutTroop(At(16, 3), KindMage1, 2);
    PutTroop(At(17, 3), KindMage1, 3);
    EXPECT_EQ(mOpponent::CountPieces(), 3);
    EXPECT_EQ(mOpponent::SumLevels(), 6);
}

TEST_F(BuildUp, ANewTroopKeepsTheFlagsItsTileHeld) {
    const int home = Castle(200);
    // The new troop may land on any of the four sides, so all of them get the same flags. Training
    // sets kind, level and countdown but leaves CanMove and CanAttack as they were.
    for (int side : {home - 1, home + 1, home - RowLen, home + RowLen}) {
        Tile(side).CanMove = False;
        Tile(side).CanAttack = True;
    }
    Reinforce();
    const std::vector<int> troops = Troops();
    ASSERT_EQ(troops.size(), 1u);
    EXPECT_EQ(Tile(troops[0]).CanMove, False);
    EXPECT_EQ(Tile(troops[0]).CanAttack, True);
}

} // namespace
