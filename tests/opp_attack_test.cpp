// Opponent troops attacking the first enemy in reach: fights by level and blows on castles.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "opponents/mOpponent.h"
#include "rules/mPublicRoutines.h"
#include "support/TestSupport.h"

using namespace mGlobals;

namespace {

// Base of the attack tests. A test places pieces, lets opponent 2 attack through Attacks and reads
// the tiles back; the paused time shows whether any blow was struck, since a phase without one
// takes 0 ms.
class Attack : public testing_support::OpponentTest {
protected:
    /// Runs the attack phase of opponent 2; answers the paused time in ms.
    std::int64_t Attacks() { return PausedMs(mOpponent::AttackEnemies); }

    // Selected holds a 16-bit index; the largest one used here, 22600, fits.
    std::int16_t Idx(int i) const { return static_cast<std::int16_t>(i); }

    // A fallen piece leaves plain land with no owner, level or money. Hp and Target are not
    // checked here because they can survive the fall.
    void ExpectCleared(int i) {
        EXPECT_EQ(Tile(i).Kind, KindLand) << i;
        EXPECT_EQ(Tile(i).Owner, NoOwner) << i;
        EXPECT_EQ(Tile(i).Level, 0) << i;
        EXPECT_EQ(Tile(i).Money, 0) << i;
        EXPECT_EQ(PicOf(i), 102) << i;
    }
};

// Around an attacker: enemies on some sides (1 up, 2 down, 3 right, 4 left), the direction of
// the first one looked for (0 for none), and whether the attacker stands on a board of 22,601
// tiles with the victim on tile 19929, a tile like any other.
struct FirstEnemyCase {
    std::vector<int> Enemies;
    int Expected;
    bool Large;
};

std::ostream& operator<<(std::ostream& os, const FirstEnemyCase& c) {
    os << "enemies";
    for (int d : c.Enemies)
        os << " " << d;
    return os << ", first " << c.Expected << (c.Large ? ", large board" : "");
}

class FirstEnemy : public Attack, public testing::WithParamInterface<FirstEnemyCase> {
protected:
    void SetUp() override {
        // The board gets its size from the screen during SetUp, so the screen has to be set first.
        if (GetParam().Large)
            host.SetScreenPixels(6016, 3384);
        Attack::SetUp();
    }
};

// The order is below, above, left, right. With enemies above, left and right the one above is
// taken; with all four, the one below.
TEST_P(FirstEnemy, IsLookedForBelowAboveLeftRight) {
    const FirstEnemyCase& c = GetParam();
    ASSERT_EQ(LastIndex(), c.Large ? 22600 : 858);
    auto offset = [&](int d) {
        return d == 1 ? -RowLen : d == 2 ? RowLen : d == 3 ? 1 : d == 4 ? -1 : 0;
    };
    const int victim = c.Large ? 19929 : 0;
    // On the large board the attacker is placed so that the expected victim falls on tile 19929.
    // When none is expected the offset is 0 and the attacker stands there itself.
    const int a = victim == 0 ? At(10, 10) : victim - offset(c.Expected);
    PutTroop(a, KindSoldier1, 2);
    auto side = [&](int d) { return a + offset(d); };
    // Own pieces, plain land and water around are never victims.
    PutTroop(side(1), KindSoldier1, 2);
    PutCastle(side(2), 2);
    PutGround(side(3), KindWater);
    // The enemies go down last and replace the own pieces or water on their sides. The one on the
    // right belongs to player 3, so enemies of two owners are covered.
    for (int d : c.Enemies)
        PutTroop(side(d), KindMage1, d == 3 ? 3 : 1);
    // Neither call below takes a tile: the attacker is passed in Selected, which must be set
    // before FindTargets.
    Selected = Idx(a);
    mPublicRoutines::FindTargets();
    // The answer is a tile index, and 0 stands for no enemy.
    EXPECT_EQ(mOpponent::FirstEnemyInReach(), c.Expected == 0 ? 0 : side(c.Expected));
    if (victim != 0 && c.Expected != 0) {
        // And the attack is made: equal levels, both fall.
        Attacks();
        ExpectCleared(victim);
        ExpectCleared(a);
    }
}

// Six arrangements on two boards give twelve cases.
std::vector<FirstEnemyCase> FirstEnemyCases() {
    const std::vector<std::pair<std::vector<int>, int>> around = {
        {{2, 4}, 2}, {{1, 4, 3}, 1}, {{4, 3}, 4}, {{3}, 3}, {{}, 0}, {{1, 2, 3, 4}, 2},
    };
    std::vector<FirstEnemyCase> cases;
    for (bool large : {false, true})
        for (const auto& [enemies, first] : around)
            cases.push_back({enemies, first, large});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sides, FirstEnemy, testing::ValuesIn(FirstEnemyCases()));

// Since 0 also means that nobody was found, an enemy on tile 0 looks like none. The left side
// comes before the right, so the search ends there and the soldier on tile 2 is spared as well.
TEST_F(Attack, AnEnemyOnTileZeroIsNeverAttacked) {
    PutCastle(0, 1, 200, 5);
    const int a = 1;
    PutTroop(a, KindSoldier3, 2);
    PutTroop(a + 1, KindSoldier1, 1); // on the right: behind tile 0 in the order
    Selected = Idx(a);
    mPublicRoutines::FindTargets();
    EXPECT_EQ(mOpponent::FirstEnemyInReach(), 0);
    EXPECT_EQ(Attacks(), 0);
    EXPECT_EQ(Tile(0).Hp, 5);
    EXPECT_EQ(Tile(a + 1).Kind, KindSoldier1);
}

TEST_F(Attack, AMageStrikesTwoTilesAwayAcrossAnythingAndNeverBesideIt) {
    const int a = At(10, 10);
    PutTroop(a, KindMage2, 2);
    PutTroop(a + 1, KindSoldier3, 1); // beside it: out of its reach
    PutGround(a - RowLen, KindWater);
    PutTroop(a - 2 * RowLen, KindSoldier1, 1); // two above, across water
    Attacks();
    EXPECT_EQ(Tile(a + 1).Kind, KindSoldier3);
    EXPECT_EQ(Tile(a - 2 * RowLen).Kind, KindLand);
    // The winner stays where it was and does not move onto the tile it cleared.
    EXPECT_EQ(Tile(a).Kind, KindMage2);
}

struct FightCase {
    std::int32_t Attacker, Defender;
    bool AttackerLives, DefenderLives;
};

std::ostream& operator<<(std::ostream& os, const FightCase& c) {
    return os << c.Attacker << " on " << c.Defender;
}

class Fight : public Attack, public testing::WithParamInterface<FightCase> {};

TEST_P(Fight, IsDecidedByLevel) {
    const FightCase& c = GetParam();
    // A mage reaches exactly two tiles away, a soldier one, so the victim's distance follows the
    // attacker's kind.
    const int a = At(10, 10), v = IsMageKind(c.Attacker) ? a + 2 * RowLen : a + RowLen;
    PutTroop(a, c.Attacker, 2);
    PutTroop(v, c.Defender, 1);
    // Marker values that show, after the fight, whose Target was reset.
    Tile(a).Target = 33;
    Tile(v).Target = 44;
    Tile(v).ToLv = 1;
    const std::int16_t attackerToLv = Tile(a).ToLv;
    const std::int64_t paused = Attacks();
    EXPECT_GE(paused, 251);
    EXPECT_LE(paused, 551);
    // The attack is spent whatever the outcome.
    EXPECT_EQ(Tile(a).CanAttack, False);
    if (c.AttackerLives) {
        EXPECT_EQ(Tile(a).Kind, c.Attacker);
        EXPECT_EQ(Tile(a).ToLv, attackerToLv - 1);
    } else {
        ExpectCleared(a);
        EXPECT_EQ(Tile(a).Target, 33); // a dead opponent troop leaves its target behind
    }
    if (c.DefenderLives) {
        EXPECT_EQ(Tile(v).Kind, c.Defender);
        EXPECT_EQ(Tile(v).ToLv, 1); // not lowered by a defence
    } else {
        ExpectCleared(v);
        // The victim's Target is reset when the attacker survives; when both fall it keeps its 44.
        EXPECT_EQ(Tile(v).Target, c.AttackerLives ? 0 : 44);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Fight,
                         testing::Values(FightCase{KindSoldier2, KindMage1, true, false},
                                         FightCase{KindSoldier1, KindMage3, false, true},
                                         FightCase{KindMage2, KindSoldier2, false, false}));

struct BlowCase {
    std::int32_t Attacker;
    std::int16_t Hp, Left;
    bool Falls;
};

std::ostream& operator<<(std::ostream& os, const BlowCase& c) {
    return os << c.Attacker << " on " << c.Hp << " hp";
}

class Blow : public Attack, public testing::WithParamInterface<BlowCase> {};

// A blow takes the attacker's level off Hp, and the castle falls at 0 or below: 5 - 1 leaves 4 and
// it stands, 2 - 3 leaves -1 and it falls. Hp keeps that last value on the cleared tile. At -32768
// there is nothing left to take in 16 bits, so the value stays.
TEST_P(Blow, WearsTheCastleDownByTheAttackersLevel) {
    const BlowCase& c = GetParam();
    const int a = At(10, 10), v = IsMageKind(c.Attacker) ? a - 2 : a - 1;
    PutTroop(a, c.Attacker, 2);
    PutCastle(v, 1, 300, c.Hp);
    Attacks();
    EXPECT_EQ(Tile(v).Hp, c.Left);
    if (c.Falls) {
        ExpectCleared(v);
    } else {
        EXPECT_EQ(Tile(v).Kind, KindCastle);
        EXPECT_EQ(Tile(v).Money, 300);
    }
    EXPECT_EQ(Tile(a).ToLv, Tile(a).Level); // one win off Level + 1
}

INSTANTIATE_TEST_SUITE_P(Castles, Blow,
                         testing::Values(BlowCase{KindSoldier1, 5, 4, false},
                                         BlowCase{KindSoldier3, 2, -1, true},
                                         BlowCase{KindMage2, 2, 0, true},
                                         BlowCase{KindSoldier2, -32768, -32768, true}));

struct RaiseCase {
    std::int32_t Kind;
    std::int16_t Money;
    std::int32_t After;
    std::int16_t ToLv;
    const char* Message; ///< the message line afterwards, past the blank ShowErr puts first
};

std::ostream& operator<<(std::ostream& os, const RaiseCase& c) {
    return os << c.Kind << " with " << c.Money;
}

class WinRaise : public Attack, public testing::WithParamInterface<RaiseCase> {};

// A win that ends the countdown tries a raise paid by the attacker's own tile.
TEST_P(WinRaise, IsTriedAndPaidByTheAttackersTile) {
    const RaiseCase& c = GetParam();
    // Puts the single blank on the message line, so a case without a message compares equal to a
    // blank alone.
    frmMain::ShowErr("");
    const int a = At(10, 10);
    PutTroop(a, c.Kind, 2);
    // One win away from a raise: the blow takes this to 0.
    Tile(a).ToLv = 1;
    Tile(a).Money = c.Money;
    // With 9 Hp the castle survives even a level 3 blow, so a blow counts as a win without felling
    // it.
    PutCastle(a + RowLen, 1, 200, 9);
    Attacks();
    EXPECT_EQ(Tile(a).Kind, c.After);
    // The countdown restarts at Level + 1 whether or not the raise succeeded: 2 after a refusal at
    // level 1, 3 after a rise to level 2, 4 at the top level, where the refusal is silent.
    EXPECT_EQ(Tile(a).ToLv, c.ToLv);
    EXPECT_EQ(Message(), std::string(" ") + c.Message);
}

INSTANTIATE_TEST_SUITE_P(
    Countdowns, WinRaise,
    testing::Values(RaiseCase{KindSoldier1, 0, KindSoldier1, 2,
                              "You dont have enough money to do that!"},
                    RaiseCase{KindSoldier1, 100, KindSoldier2, 3, ""},
                    RaiseCase{KindSoldier3, 0, KindSoldier3, 4, ""}));

TEST_F(Attack, ADefenderWithItsCountdownRunOutIsPutForwardAtTheAttackersExpense) {
    const int a = At(10, 10), v = a + RowLen;
    PutTroop(a, KindSoldier1, 2);
    PutTroop(v, KindSoldier2, 1);
    // A defence does not lower ToLv, but a defender that wins is still checked for a countdown
    // that has run out.
    Tile(v).ToLv = 0;
    Attacks();
    ExpectCleared(a);
    EXPECT_EQ(Tile(v).Kind, KindSoldier2); // the land the attacker left pays nothing
    EXPECT_EQ(Tile(v).ToLv, 3);
    EXPECT_EQ(Message(), " You dont have enough money to do that!");
}

TEST_F(Attack, ExperienceCountersSaturate) {
    const int a = At(10, 10);
    PutTroop(a, KindSoldier3, 2);
    // One less than -32768 does not fit 16 bits, so the counter must stay at its lowest value. It
    // counts as run out, the level 3 soldier cannot rise, and the countdown restarts at 4.
    Tile(a).ToLv = -32768;
    PutCastle(a + 1, 1, 200, 9);
    Attacks();
    EXPECT_EQ(Tile(a).ToLv, 4);
    EXPECT_EQ(Tile(a + 1).Hp, 6);
}

TEST_F(Attack, EachTroopThatMayAttackStrikesOnceAndOthersCostNoTime) {
    const int a = At(10, 10), b = At(15, 15), c = At(20, 20);
    PutTroop(a, KindSoldier3, 2);
    PutTroop(a + RowLen, KindSoldier1, 1);
    PutTroop(a - 1, KindSoldier1, 1); // left: not attacked this turn
    PutTroop(b, KindSoldier3, 2);
    Tile(b).CanAttack = False;
    PutTroop(b + 1, KindSoldier1, 1);
    PutTroop(c, KindSoldier3, 2); // nobody in reach
    const std::int64_t paused = Attacks();
    ExpectCleared(a + RowLen);
    EXPECT_EQ(Tile(a - 1).Kind, KindSoldier1);
    EXPECT_EQ(Tile(b + 1).Kind, KindSoldier1);
    // A troop that finds nobody keeps its right to attack.
    EXPECT_EQ(Tile(c).CanAttack, True);
    // The same range as for a single fight, so the blocked and the idle troop added no pause.
    EXPECT_GE(paused, 251);
    EXPECT_LE(paused, 551);
}

TEST_F(Attack, OpponentsFightEachOtherAsWellAsTheHuman) {
    const int a = At(10, 10);
    PutTroop(a, KindSoldier2, 2);
    PutTroop(a + RowLen, KindMage1, 3);
    Attacks();
    ExpectCleared(a + RowLen);
}

} // namespace
