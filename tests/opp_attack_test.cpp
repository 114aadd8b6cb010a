// Opponent troops attacking the first enemy in reach: fights by level and blows on castles.
#include <vector>

#include "opponents/mOpponent.h"
#include "rules/mPublicRoutines.h"
#include "support/TestSupport.h"

using namespace mGlobals;

namespace {

// Sets up small positions by hand, runs the attack phase of opponent 2 over the whole board, and
// reads the result back from the tile records. Attacks() drives the phase and returns its pause,
// which shows whether a blow was struck, while ExpectCleared() states what a fallen piece leaves
// behind. The tests share the global board and Selected, so table-driven cases call SetUp() again
// before placing pieces. A digit at the end of a troop kind is its level, which decides both
// fights and damage.
class Attack : public testing_support::OpponentTest {
protected:
    /// Runs the attack phase of opponent 2; answers the paused time in ms.
    std::int64_t Attacks() { return PausedMs(mOpponent::AttackEnemies); }

    std::int16_t Idx(int i) const { return static_cast<std::int16_t>(i); }

    void ExpectCleared(int i) {
        EXPECT_EQ(Tile(i).Kind, KindLand) << i;
        EXPECT_EQ(Tile(i).Owner, NoOwner) << i;
        EXPECT_EQ(Tile(i).Level, 0) << i;
        EXPECT_EQ(Tile(i).Money, 0) << i;
        EXPECT_EQ(PicOf(i), 102) << i;
    }
};

TEST_F(Attack, TheFirstEnemyIsLookedForBelowAboveLeftRight) {
    struct Case {
        // The order of this list has no effect on the result: {1, 4, 3} must give 1 because above
        // is tried before left and right.
        std::vector<int> enemies; // 1 up, 2 down, 3 right, 4 left
        int expected;             // direction of the victim, 0 for none
    };
    const std::vector<Case> cases = {
        {{2, 4}, 2}, {{1, 4, 3}, 1}, {{4, 3}, 4}, {{3}, 3}, {{}, 0}, {{1, 2, 3, 4}, 2},
    };
    // `victim`: the tile the expected victim stands on; 0 for one beside tile (10, 10).
    auto check = [&](const Case& c, int victim) {
        SCOPED_TRACE(testing::Message() << c.enemies.size() << " enemies, victim " << victim);
        SetUp();
        auto offset = [&](int d) {
            return d == 1 ? -RowLen : d == 2 ? RowLen : d == 3 ? 1 : d == 4 ? -1 : 0;
        };
        // For the large board the attacker is placed backwards from the victim. With expected 2 it
        // stands at 19929 - RowLen, so the tile below it is 19929. The offsets read RowLen after
        // SetUp(), so they follow the current board.
        const int a = victim == 0 ? At(10, 10) : victim - offset(c.expected);
        PutTroop(a, KindSoldier1, 2);
        auto side = [&](int d) { return a + offset(d); };
        // Own pieces, plain land and water around are never victims.
        PutTroop(side(1), KindSoldier1, 2);
        PutCastle(side(2), 2);
        PutGround(side(3), KindWater);
        // These troops overwrite the harmless pieces on their sides. The one on the right belongs
        // to player 3 and the others to player 1, so the search must accept more than one enemy
        // owner.
        for (int d : c.enemies)
            PutTroop(side(d), KindMage1, d == 3 ? 3 : 1);
        // FindTargets() and FirstEnemyInReach() take no argument and work on the selected tile, so
        // Selected has to be set first and the targets found before the victim is asked for.
        Selected = Idx(a);
        mPublicRoutines::FindTargets();
        EXPECT_EQ(mOpponent::FirstEnemyInReach(), c.expected == 0 ? 0 : side(c.expected));
        if (victim != 0 && c.expected != 0) {
            // And the attack is made: equal levels, both fall.
            Attacks();
            ExpectCleared(victim);
            ExpectCleared(a);
        }
    };
    for (const Case& c : cases)
        check(c, 0);
    // On a board of 22,601 tiles the victim stands on tile 19929, a tile like any other.
    host.SetScreenPixels(6016, 3384);
    for (const Case& c : cases)
        check(c, 19929);
}

// The search answers 0 for "nobody", so an enemy on tile 0 looks the same as no enemy. It still
// ends the search: the soldier on the right, which the level 3 attacker would beat, is left alone
// too, and no time passes.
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

// A mage's reach is exactly two tiles in a straight line. The level 3 soldier beside it would win
// a fight, so the mage's survival also shows that no such fight took place.
TEST_F(Attack, AMageStrikesTwoTilesAwayAcrossAnythingAndNeverBesideIt) {
    const int a = At(10, 10);
    PutTroop(a, KindMage2, 2);
    PutTroop(a + 1, KindSoldier3, 1); // beside it: out of its reach
    PutGround(a - RowLen, KindWater);
    PutTroop(a - 2 * RowLen, KindSoldier1, 1); // two above, across water
    Attacks();
    EXPECT_EQ(Tile(a + 1).Kind, KindSoldier3);
    EXPECT_EQ(Tile(a - 2 * RowLen).Kind, KindLand);
    EXPECT_EQ(Tile(a).Kind, KindMage2);
}

TEST_F(Attack, FightsAreDecidedByLevel) {
    struct Case {
        std::int32_t attacker, defender;
        bool attackerLives, defenderLives;
    };
    for (const Case& c :
         {Case{KindSoldier2, KindMage1, true, false}, Case{KindSoldier1, KindMage3, false, true},
          Case{KindMage2, KindSoldier2, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.attacker << " on " << c.defender);
        SetUp();
        // The defender is placed at the attacker's own reach, two rows below for a mage and one
        // row for a soldier.
        const int a = At(10, 10), v = IsMageKind(c.attacker) ? a + 2 * RowLen : a + RowLen;
        PutTroop(a, c.attacker, 2);
        PutTroop(v, c.defender, 1);
        Tile(a).Target = 33;
        Tile(v).Target = 44;
        // A countdown of 1 would drop to 0 if defending counted as a win, so the surviving
        // defender shows that it doesn't.
        Tile(v).ToLv = 1;
        const std::int16_t attackerToLv = Tile(a).ToLv;
        const std::int64_t paused = Attacks();
        EXPECT_GE(paused, 251);
        EXPECT_LE(paused, 551);
        EXPECT_EQ(Tile(a).CanAttack, False);
        if (c.attackerLives) {
            EXPECT_EQ(Tile(a).Kind, c.attacker);
            EXPECT_EQ(Tile(a).ToLv, attackerToLv - 1);
        } else {
            ExpectCleared(a);
            EXPECT_EQ(Tile(a).Target, 33); // a dead opponent troop leaves its target behind
        }
        if (c.defenderLives) {
            EXPECT_EQ(Tile(v).Kind, c.defender);
            EXPECT_EQ(Tile(v).ToLv, 1); // not lowered by a defence
        } else {
            ExpectCleared(v);
            // The defender's target is reset when the attacker survives, but stays at 44 when both
            // fall, as with Mage2 against Soldier2.
            EXPECT_EQ(Tile(v).Target, c.attackerLives ? 0 : 44);
        }
    }
}

// A castle falls once its strength is 0 or less, and the remainder stays in Hp after the tile is
// cleared: 2 - 3 leaves -1. At -32768 the subtraction must stop at the lowest 16-bit value, as
// wrapping round would give a large positive strength.
TEST_F(Attack, BlowsWearCastlesDownByTheAttackersLevel) {
    struct Case {
        std::int32_t attacker;
        std::int16_t hp, left;
        bool falls;
    };
    for (const Case& c : {Case{KindSoldier1, 5, 4, false}, Case{KindSoldier3, 2, -1, true},
                          Case{KindMage2, 2, 0, true}, Case{KindSoldier2, -32768, -32768, true}}) {
        SCOPED_TRACE(testing::Message() << c.attacker << " on " << c.hp);
        SetUp();
        const int a = At(10, 10), v = IsMageKind(c.attacker) ? a - 2 : a - 1;
        PutTroop(a, c.attacker, 2);
        PutCastle(v, 1, 300, c.hp);
        Attacks();
        EXPECT_EQ(Tile(v).Hp, c.left);
        if (c.falls) {
            ExpectCleared(v);
        } else {
            EXPECT_EQ(Tile(v).Kind, KindCastle);
            EXPECT_EQ(Tile(v).Money, 300);
        }
        // A blow counts as a win even when the castle stands, as in the first case, where 5 drops
        // to 4.
        EXPECT_EQ(Tile(a).ToLv, Tile(a).Level); // one win off Level + 1
    }
}

// The countdown goes from 1 to 0 on the win, which triggers the raise. Whether it is paid, refused
// or impossible at level 3, the countdown restarts at the resulting level plus one: 2 for a
// refused Soldier1, 3 once it has become Soldier2.
TEST_F(Attack, AWinThatEndsTheCountdownTriesARaisePaidByTheAttackersTile) {
    struct Case {
        std::int32_t kind;
        std::int16_t money;
        std::int32_t after;
        std::int16_t toLv;
        const char* message;
    };
    for (const Case& c :
         {Case{KindSoldier1, 0, KindSoldier1, 2, " You dont have enough money to do that!"},
          Case{KindSoldier1, 100, KindSoldier2, 3, ""},
          Case{KindSoldier3, 0, KindSoldier3, 4, ""}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " with " << c.money);
        SetUp();
        // Clears the message of the previous case; an empty message reads back as a single space.
        frmMain::ShowErr("");
        const int a = At(10, 10);
        PutTroop(a, c.kind, 2);
        Tile(a).ToLv = 1;
        Tile(a).Money = c.money;
        PutCastle(a + RowLen, 1, 200, 9);
        Attacks();
        EXPECT_EQ(Tile(a).Kind, c.after);
        EXPECT_EQ(Tile(a).ToLv, c.toLv);
        if (*c.message)
            EXPECT_EQ(Message(), c.message);
        else
            EXPECT_EQ(Message(), " ");
    }
}

TEST_F(Attack, ADefenderWithItsCountdownRunOutIsPutForwardAtTheAttackersExpense) {
    const int a = At(10, 10), v = a + RowLen;
    PutTroop(a, KindSoldier1, 2);
    PutTroop(v, KindSoldier2, 1);
    // A defence doesn't lower the countdown, but one already at 0 is acted on after the fight. The
    // refused raise restarts it at level 2 + 1 = 3.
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
    // One below -32768 would wrap to 32767 and look like a long countdown. Held at the minimum, it
    // still counts as run out and restarts at 3 + 1 = 4.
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
    // A troop that finds no enemy keeps its right to attack; striking is what uses it up.
    EXPECT_EQ(Tile(c).CanAttack, True);
    // The range for a single blow: neither the barred troop nor the one without an enemy adds to
    // the pause.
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
