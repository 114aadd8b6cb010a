// Board clicks: the armed action carried out (or ignored outside its reach), the messages,
// the counters and the check for victory after every click.
#include "support/UiTest.h"

#include <functional>
#include <vector>

#include "ui/toolkit/Toolkit.h"

using namespace mGlobals;
using frmMain::lSelected;

namespace ui_tests {
namespace {

// Drives whole board clicks through the in-memory host and reads the results back from the global
// tiles, the panel labels, the picture numbers and the message log. Each test starts from the
// board that Fresh lays. It places pieces straight into the tiles, arms a command through the
// labels, then clicks a target. The table tests call Fresh again for every case, because a click
// leaves spent flags, changed money and a moved selection behind. Fresh also wipes hand-set tiles,
// so pieces and overrides have to come after it and before the pick that reads them.
class Click : public UiTest {
protected:
    /// Puts a troop of the human on `at`, selects it and clicks `command`.
    void Arm(int at, std::int32_t kind, const char* command) {
        // The troop must stand on the tile before the pick, since the labels offered depend on
        // what the selected tile holds. An ASSERT that fails in here leaves only this helper, and
        // the calling test runs on.
        PutTroop(at, kind, 1);
        Pick(at);
        ASSERT_TRUE(host.ClickCaption(command)) << command;
    }
    // Two rows and two columns off the human's castle. On the default board, 33 tiles a row, this
    // is 12 * 33 + 12 = 408, the number the expected captions spell out. It is computed at each
    // call, so it follows RowLen when the board is resized.
    int A() const { return At(12, 12); }
};

// Follows a single won fight through everything it touches: both tiles, the lit reach, the panel,
// the mode and the log. The table tests further down check fewer of these for each case.
TEST_F(Click, TheRoadOfOneAttack) {
    const int a = A();
    PutTroop(a + 1, KindSoldier1, 2);
    Arm(a, KindSoldier2, "Attack");
    ASSERT_EQ(Mode, ModeAttack);
    // A lit soldier of level 1 shows picture 112, which is its plain 104 plus 8. Lit empty land
    // shows 111.
    ASSERT_EQ(PicOf(a + 1), 112);
    ASSERT_EQ(PicOf(a - 1), 111);
    // Remembers where the log stands, so that the lines counted below are those of the attacking
    // click alone.
    const std::size_t from = host.MessageLog.size();

    ASSERT_TRUE(host.ClickTile(a + 1));

    // The loser's tile is its ground again.
    EXPECT_EQ(Tile(a + 1).Kind, KindLand);
    // Owner and level have to go along with the kind: a level left on an empty tile would still
    // count in a later fight, as the coast test shows.
    EXPECT_EQ(Tile(a + 1).Owner, NoOwner);
    EXPECT_EQ(Tile(a + 1).Level, 0);
    EXPECT_EQ(PicOf(a + 1), 102);
    // The winner counted down and may not strike again.
    EXPECT_EQ(Tile(a).ToLv, 2);
    // The countdown fell from 3 to 2 without reaching zero, so the level stays.
    EXPECT_EQ(Tile(a).Level, 2);
    EXPECT_EQ(Tile(a).CanAttack, False);
    // An attack spends only the attack flag. That is why the second label is still usable below
    // while the first is shown but disabled.
    EXPECT_EQ(Tile(a).CanMove, True);
    // The reach is dark again and the attacker is shown.
    EXPECT_EQ(PicOf(a - 1), 102);
    EXPECT_EQ(PicOf(a + RowLen), 102);
    // The mark of a selected tile adds 24 to the plain picture: 105 for this soldier becomes 129.
    EXPECT_EQ(PicOf(a), 129);
    EXPECT_EQ(lSelected.Caption(), "Soldier  (408)\r\nPlayer 1\r\nLevel 2\r\nTo Lv: 2");
    EXPECT_EQ(Cap(0), "Attack");
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(frmMain::lButton[0].Enabled());
    EXPECT_TRUE(Usable(1));
    EXPECT_EQ(Cap(3), "End Turn");
    EXPECT_EQ(Mode, ModeNone);
    // Exactly two entries: the click first blanks the line with a single space, then writes the
    // outcome. A further message from the victory or elimination check would break this count.
    ASSERT_EQ(host.MessageLog.size(), from + 2);
    EXPECT_EQ(host.MessageLog[from], " ");
    EXPECT_EQ(host.MessageLog[from + 1], " You Killed Him");
}

// Each row arms a command, clicks one tile and states whether the click acts. The row-end cases
// matter because tiles are numbered straight on from row to row: from row 12, column 32 (428), the
// tile at row 13, column 0 is 429. It is next by number but not a neighbour on the board, so the
// move has to be ignored.
TEST_F(Click, ArmedActionsActOnlyWithinTheirReach) {
    struct Case {
        const char* what;
        int row, col;      // where the acting piece stands (castle cases: the castle)
        std::int32_t kind; // the acting troop; KindCastle for the human's castle
        std::vector<const char*> commands;
        int dr, dc;      // the clicked tile, relative to the actor
        bool enemyThere; // an enemy level-1 soldier stands on the clicked tile
        // False means that the click must leave the action armed and change neither the tile, the
        // money nor the selection.
        bool acts;
    };
    const Case cases[] = {
        {"move right", 12, 12, KindSoldier1, {"Move"}, 0, 1, false, true},
        {"move left", 12, 12, KindSoldier1, {"Move"}, 0, -1, false, true},
        {"move up", 12, 12, KindSoldier1, {"Move"}, -1, 0, false, true},
        {"move down", 12, 12, KindSoldier1, {"Move"}, 1, 0, false, true},
        {"move two away", 12, 12, KindSoldier1, {"Move"}, 0, 2, false, false},
        {"move diagonally", 12, 12, KindSoldier1, {"Move"}, 1, 1, false, false},
        {"move onto itself", 12, 12, KindSoldier1, {"Move"}, 0, 0, false, false},
        {"move across the row end", 12, 32, KindSoldier1, {"Move"}, 1, -32, false, false},
        {"mage moves one", 12, 12, KindMage1, {"Move"}, 0, 1, false, true},
        {"mage moves not two", 12, 12, KindMage1, {"Move"}, 0, 2, false, false},
        {"attack beside", 12, 12, KindSoldier2, {"Attack"}, 0, 1, true, true},
        {"attack above", 12, 12, KindSoldier2, {"Attack"}, -1, 0, true, true},
        {"attack two away", 12, 12, KindSoldier2, {"Attack"}, 0, 2, true, false},
        {"attack diagonally", 12, 12, KindSoldier2, {"Attack"}, 1, 1, true, false},
        {"mage strikes two right", 12, 12, KindMage2, {"Attack"}, 0, 2, true, true},
        {"mage strikes two up", 12, 12, KindMage2, {"Attack"}, -2, 0, true, true},
        {"mage misses beside", 12, 12, KindMage2, {"Attack"}, 0, 1, true, false},
        {"mage misses below", 12, 12, KindMage2, {"Attack"}, 1, 0, true, false},
        {"mage misses across the row end", 12, 32, KindMage2, {"Attack"}, 1, -31, true, false},
        {"soldier beside the castle", 10, 10, KindCastle, {"Train", "Soldier"}, 0, 1, false, true},
        {"soldier two away", 10, 10, KindCastle, {"Train", "Soldier"}, 0, 2, false, false},
        {"mage below the castle", 10, 10, KindCastle, {"Train", "Mage"}, 1, 0, false, true},
        {"mage two below", 10, 10, KindCastle, {"Train", "Mage"}, 2, 0, false, false},
        {"upgrade far away", 10, 10, KindCastle, {"Train", "Level Up"}, 8, 8, false, true},
    };
    // `lit`: also check that the reach is lit exactly where the click acts (a mage's reach
    // is lit across a row's end too, so the first table leaves that out).
    auto check = [&](const Case& c, bool lit) {
        SCOPED_TRACE(c.what);
        // Lays the board anew for each case. On the large board it also recomputes Home and Enemy
        // from the new row length.
        Fresh();
        const int actor = At(c.row, c.col);
        const int target = At(c.row + c.dr, c.col + c.dc);
        // The enemy is placed before the command is armed, so that lighting the reach already sees
        // it and picks 112 rather than 111.
        if (c.enemyThere)
            PutTroop(target, KindSoldier1, 2);
        // For the castle cases the actor's position, row 10 and column 10, is where Fresh has
        // already put the human's castle.
        if (c.kind != KindCastle)
            PutTroop(actor, c.kind, 1);
        Pick(actor);
        for (const char* command : c.commands)
            ASSERT_TRUE(host.ClickCaption(command)) << command;
        // Kept because a click that acts sets Mode back to ModeNone, and the checks below still
        // need to know which action ran.
        const std::int32_t armed = Mode;
        if (lit) {
            // Compares two truths: the target looks lit exactly when the click is expected to act.
            // An ignored target must therefore not look lit either.
            EXPECT_EQ(PicOf(target) == (c.enemyThere ? 112 : 111), c.acts);
        }
        const std::int32_t before = Tile(target).Kind;
        const std::int16_t money = Tile(Home).Money;

        ASSERT_TRUE(host.ClickTile(target));

        if (c.acts) {
            EXPECT_EQ(Mode, ModeNone);
            // The upgrade case has no branch here. Its target is empty land, so the end of the
            // mode is all there is to see.
            if (armed == ModeMove) {
                EXPECT_EQ(Tile(target).Kind, c.kind);
                EXPECT_EQ(Selected, target);
            } else if (armed == ModeAttack) {
                // The attackers in these tables are of level 2 and the enemy is of level 1, so a
                // blow within reach is a win.
                EXPECT_EQ(Tile(target).Kind, KindLand);
                EXPECT_EQ(Message(), " You Killed Him");
            } else if (armed == ModeTrainSoldier || armed == ModeTrainMage) {
                EXPECT_EQ(Tile(target).Owner, 1);
                EXPECT_LT(Tile(Home).Money, money);
            }
        } else {
            // An ignored click still blanks the message line but keeps the action armed, so the
            // player can aim again.
            EXPECT_EQ(Mode, armed);
            EXPECT_EQ(Tile(target).Kind, before);
            EXPECT_EQ(Tile(Home).Money, money);
            EXPECT_EQ(Selected, actor);
            EXPECT_EQ(Message(), " ");
        }
    };
    for (const Case& c : cases)
        check(c, false);

    // A board of 22,601 tiles (200 a row): tile 19929 (row 99, column 129) is a tile like its
    // neighbours, lit and reached by moves and attacks, and a troop leaves it like any other.
    host.SetScreenPixels(6016, 3384);
    // The board is built by the load event, so the new screen size counts only after another
    // Start. The two assertions below make sure that 19929 really is row 99, column 129 (99 * 200
    // + 129) before the table relies on it.
    Start();
    ASSERT_EQ(RowLen, 200);
    ASSERT_EQ(LastIndex(), 22600);
    const Case large[] = {
        {"move right onto 19929", 99, 128, KindSoldier1, {"Move"}, 0, 1, false, true},
        {"move left onto 19929", 99, 130, KindSoldier1, {"Move"}, 0, -1, false, true},
        {"move down onto 19929", 98, 129, KindSoldier1, {"Move"}, 1, 0, false, true},
        {"move up from 19929", 99, 129, KindSoldier1, {"Move"}, -1, 0, false, true},
        {"move two away onto 19929", 99, 127, KindSoldier1, {"Move"}, 0, 2, false, false},
        {"attack 19929 from the right", 99, 130, KindSoldier2, {"Attack"}, 0, -1, true, true},
        {"attack 19929 from below", 100, 129, KindSoldier2, {"Attack"}, -1, 0, true, true},
        {"attack from 19929", 99, 129, KindSoldier2, {"Attack"}, 0, 1, true, true},
        {"mage strikes 19929", 97, 129, KindMage2, {"Attack"}, 2, 0, true, true},
        {"mage strikes 19929 from the left", 99, 127, KindMage2, {"Attack"}, 0, 2, true, true},
    };
    // The reach is checked as well here: no case in this table crosses a row's end.
    for (const Case& c : large)
        check(c, true);
}

// The ignored click must not put out the lights: the neighbours keep picture 111 and the last
// label still offers "Cancel".
TEST_F(Click, ClickOutsideTheReachKeepsTheReachLit) {
    const int a = A();
    Arm(a, KindSoldier1, "Move");
    ASSERT_TRUE(host.ClickTile(a + 2));
    EXPECT_EQ(Mode, ModeMove);
    EXPECT_EQ(PicOf(a + 1), 111);
    EXPECT_EQ(PicOf(a - RowLen), 111);
    EXPECT_EQ(Cap(3), "Cancel");
}

// Moves the soldier one row down, from 408 to 441, and checks that kind, owner, mark and selection
// all arrive there and that nothing of them stays behind.
TEST_F(Click, AMoveCarriesTheTroopAndSelectsItsNewTile) {
    const int a = A();
    Arm(a, KindSoldier1, "Move");
    ASSERT_TRUE(host.ClickTile(a + RowLen));
    const int b = a + RowLen;
    EXPECT_EQ(Tile(b).Kind, KindSoldier1);
    EXPECT_EQ(Tile(b).Owner, 1);
    // The spent move travels with the troop, so the second label is shown but disabled at the new
    // place while the first stays usable.
    EXPECT_EQ(Tile(b).CanMove, False);
    EXPECT_EQ(Tile(a).Kind, KindLand);
    EXPECT_EQ(Tile(a).Owner, NoOwner);
    EXPECT_EQ(Selected, b);
    EXPECT_EQ(NearVert[1], b + RowLen); // the reach of the new place
    EXPECT_EQ(PicOf(b), 128);
    EXPECT_EQ(PicOf(a), 102);
    // This tile was lit as part of the old reach and has to be dark again, although the troop no
    // longer stands beside it.
    EXPECT_EQ(PicOf(a + 1), 102);
    EXPECT_EQ(lSelected.Caption(), "Soldier  (441)\r\nPlayer 1\r\nLevel 1\r\nTo Lv: 2");
    EXPECT_TRUE(Usable(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(frmMain::lButton[1].Enabled());
    EXPECT_EQ(Cap(3), "End Turn");
}

// Empty land and water within reach both give the refusal and disarm the attack, unlike a click
// outside the reach, which leaves it armed. The attack is not spent, so the troop may try again.
TEST_F(Click, AttackOnNothingEndsTheAttack) {
    const int a = A();
    PutGround(a + 1, KindWater);
    for (int target : {a - 1, a + 1}) {
        SCOPED_TRACE(target);
        Arm(a, KindSoldier1, "Attack");
        ASSERT_TRUE(host.ClickTile(target));
        EXPECT_EQ(Message(), " You cant attack nothing!");
        EXPECT_EQ(Mode, ModeNone);
        EXPECT_EQ(Tile(a).CanAttack, True);
        EXPECT_TRUE(Usable(0)); // the panel is left as it was
        EXPECT_EQ(PicOf(a - RowLen), 102);
        EXPECT_EQ(PicOf(a), 104); // the click took the mark away and nothing put it back
    }
}

// A blow takes the attacker's level off the castle's hit points: a mage of level 3 brings 9 down
// to 6. Each blow also takes one off the attacker's countdown. At zero or below the castle falls,
// so 1 - 2 = -1 and 1 - 1 = 0 both destroy it.
TEST_F(Click, BlowsAgainstACastle) {
    struct Case {
        std::int32_t attacker;
        std::int16_t hp, toLv;
        std::int16_t hpAfter, toLvAfter;
        const char* message;
    };
    const Case cases[] = {
        {KindSoldier1, 5, 2, 4, 1, " You damaged the castle!  The castle has 4 hp left."},
        {KindMage3, 9, 4, 6, 3, " You damaged the castle!  The castle has 6 hp left."},
        {KindSoldier2, 1, 3, -1, 2, " You destroyed the castle!"},
        {KindSoldier1, 1, 2, 0, 1, " You destroyed the castle!"},
        // The countdown runs out: the raise is tried (the troop's own empty tile cannot pay
        // for it) and the countdown is left where it fell.
        {KindSoldier1, 5, 1, 4, 0, " You damaged the castle!  The castle has 4 hp left."},
        {KindSoldier1, 5, -3, 4, -4, " You damaged the castle!  The castle has 4 hp left."},
        // A castle at the bottom of its range stays there.
        {KindSoldier3, -32767, 4, -32768, 3, " You destroyed the castle!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fresh();
        const int a = A();
        const bool mage = IsMageKind(c.attacker);
        // A mage reaches only tiles exactly two away, so its castle stands one tile further off
        // than a soldier's.
        const int castle = mage ? a + 2 : a + 1;
        PutCastle(castle, 2, 120, c.hp); // the far enemy castle keeps the game going
        PutTroop(a, c.attacker, 1);
        Tile(a).ToLv = c.toLv;
        Pick(a);
        ASSERT_TRUE(host.ClickCaption("Attack"));
        const std::int16_t level = Tile(a).Level;
        ASSERT_TRUE(host.ClickTile(castle));
        // The hit points stay on the tile even when the castle falls, so -1 can be read here. In
        // the last case -32767 - 3 would not fit in 16 bits and stops at -32768.
        EXPECT_EQ(Tile(castle).Hp, c.hpAfter);
        EXPECT_EQ(Tile(a).ToLv, c.toLvAfter);
        // The level is compared with the one before the blow: even where the countdown reaches 0
        // or goes below it, no raise comes about in these cases.
        EXPECT_EQ(Tile(a).Level, level);
        EXPECT_EQ(Tile(a).CanAttack, False);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Mode, ModeNone);
        if (c.hpAfter <= 0) {
            EXPECT_EQ(Tile(castle).Kind, KindLand);
            EXPECT_EQ(Tile(castle).Owner, NoOwner);
            // A fallen castle's money is lost with it. The branch below expects a castle that
            // still stands to keep its 120.
            EXPECT_EQ(Tile(castle).Money, 0);
            EXPECT_EQ(PicOf(castle), 102);
        } else {
            EXPECT_EQ(Tile(castle).Kind, KindCastle);
            EXPECT_EQ(Tile(castle).Money, 120);
        }
        EXPECT_FALSE(frmMain::lButton[0].Enabled());
    }
}

// The counterpart of the unpaid raises above. The countdown goes from 1 to 0, the raise costs 45
// (100 becomes 55), and the new countdown is the new level plus one, 3.
TEST_F(Click, ABlowWhoseRaiseIsPaidResetsNothing) {
    // The raise after a blow is paid by the selected tile: here the troop's own tile holds
    // money, so it rises, and the raise itself sets the new countdown.
    const int a = A();
    // This castle has no money, so the 45 cannot have come from it.
    PutCastle(a + 1, 2, 0, 5);
    PutTroop(a, KindSoldier1, 1);
    Tile(a).ToLv = 1;
    Tile(a).Money = 100;
    Pick(a);
    ASSERT_TRUE(host.ClickCaption("Attack"));
    ASSERT_TRUE(host.ClickTile(a + 1));
    EXPECT_EQ(Tile(a + 1).Hp, 4);
    EXPECT_EQ(Tile(a).Kind, KindSoldier2);
    EXPECT_EQ(Tile(a).Level, 2);
    EXPECT_EQ(Tile(a).ToLv, 3);
    EXPECT_EQ(Tile(a).Money, 55);
    EXPECT_EQ(Message(), " You damaged the castle!  The castle has 4 hp left.");
}

// The level alone decides a fight: the higher one wins, equal levels destroy both, and soldier or
// mage makes no difference. A troop's own side does not protect it either, as the second case
// shows.
TEST_F(Click, FightsBetweenTroops) {
    struct Case {
        const char* what;
        std::int32_t attacker, defender, defenderOwner;
        std::int16_t attackerToLv, defenderToLv, attackerMoney;
        // What is left afterwards: the kinds of both tiles and their countdowns.
        std::int32_t attackerKind, defenderKind;
        // A winning attacker counts down by one, 3 to 2. Once the count is out it ends at level
        // plus one whether or not the raise is paid: 3 if the soldier stays at level 2, 4 if it
        // rises to level 3. A winning defender keeps a countdown of 3, while 0 or -1 comes back as
        // level plus one. A troop that falls leaves its countdown on the tile.
        std::int16_t attackerToLvAfter, defenderToLvAfter;
        const char* message;
        const char* panel;
    };
    const Case cases[] = {
        {"win", KindSoldier2, KindMage1, 2, 3, 2, 0, KindSoldier2, KindLand, 2, 2,
         " You Killed Him", "Soldier  (408)\r\nPlayer 1\r\nLevel 2\r\nTo Lv: 2"},
        {"win against an own troop", KindMage2, KindSoldier1, 1, 3, 2, 0, KindMage2, KindLand, 2, 2,
         " You Killed Him", "Mage  (408)\r\nPlayer 1\r\nLevel 2\r\nTo Lv: 2"},
        {"win, countdown out, raise refused", KindSoldier2, KindSoldier1, 2, 1, 2, 0, KindSoldier2,
         KindLand, 3, 2, " You Killed Him", "Soldier  (408)\r\nPlayer 1\r\nLevel 2\r\nTo Lv: 3"},
        {"win, countdown out, raise paid", KindSoldier2, KindSoldier1, 2, 1, 2, 70, KindSoldier3,
         KindLand, 4, 2, " You Killed Him", "Soldier  (408)\r\nPlayer 1\r\nLevel 3\r\nTo Lv: 4"},
        {"win at the top level", KindSoldier3, KindMage2, 3, 0, 3, 0, KindSoldier3, KindLand, 4, 3,
         " You Killed Him", "Soldier  (408)\r\nPlayer 1\r\nLevel 3\r\nTo Lv: 4"},
        {"loss", KindSoldier1, KindSoldier2, 2, 2, 3, 0, KindLand, KindSoldier2, 2, 3,
         " You lost a troop!", "Land  (408)"},
        {"loss, defender's countdown out", KindSoldier1, KindSoldier2, 2, 2, 0, 0, KindLand,
         KindSoldier2, 2, 3, " You lost a troop!", "Land  (408)"},
        {"loss to a top-level defender", KindMage1, KindMage3, 2, 2, -1, 0, KindLand, KindMage3, 2,
         4, " You lost a troop!", "Land  (408)"},
        {"both fall", KindSoldier2, KindMage2, 2, 3, 3, 0, KindLand, KindLand, 3, 3,
         " They killed eachother!", "Land  (408)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        const int a = A();
        const int d = IsMageKind(c.attacker) ? a + 2 : a + 1;
        PutTroop(d, c.defender, c.defenderOwner);
        Tile(d).ToLv = c.defenderToLv;
        PutTroop(a, c.attacker, 1);
        Tile(a).ToLv = c.attackerToLv;
        // The raise is paid from the selected tile, which here is the attacker's own: 70 is enough
        // to go from level 2 to 3, and 0 is not.
        Tile(a).Money = c.attackerMoney;
        Pick(a);
        ASSERT_TRUE(host.ClickCaption("Attack"));
        ASSERT_TRUE(host.ClickTile(d));
        EXPECT_EQ(Tile(a).Kind, c.attackerKind);
        EXPECT_EQ(Tile(d).Kind, c.defenderKind);
        EXPECT_EQ(Tile(a).ToLv, c.attackerToLvAfter);
        EXPECT_EQ(Tile(d).ToLv, c.defenderToLvAfter);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(lSelected.Caption(), c.panel);
        // Holds for the lost fights too: the flag stays on the tile after the troop is gone.
        EXPECT_EQ(Tile(a).CanAttack, False);
        EXPECT_EQ(Mode, ModeNone);
        for (int t : {a, d}) {
            if (Tile(t).Kind == KindLand) {
                EXPECT_EQ(Tile(t).Owner, NoOwner);
                EXPECT_EQ(Tile(t).Level, 0);
            }
        }
        if (c.attackerKind == KindLand) {
            // The panel shows the empty tile; the last label keeps "Cancel".
            EXPECT_EQ(Cap(3), "Cancel");
            EXPECT_FALSE(Shown(0));
            // Land with the selection mark, 102 + 24: the tile stays selected although its troop
            // fell.
            EXPECT_EQ(PicOf(a), 126);
        } else {
            EXPECT_EQ(Cap(3), "End Turn");
        }
    }
}

// A coast tile within reach is not refused as land and water are. It is fought like a troop, with
// whatever level the tile holds.
TEST_F(Click, AttackOnACoastTileIsAFightAgainstItsLevel) {
    const int a = A();
    PutGround(a + 1, KindCoastUpRight);
    PutGround(a - 1, KindCoastDownLeft);
    Tile(a - 1).Level = 2; // left there by a piece of an earlier game
    Arm(a, KindSoldier1, "Attack");
    ASSERT_TRUE(host.ClickTile(a + 1));
    EXPECT_EQ(Message(), " You Killed Him");
    EXPECT_EQ(Tile(a + 1).Kind, KindLand); // its ground 0 is drawn, and stored, as land
    EXPECT_EQ(PicOf(a + 1), 102);
    // It counts as a real win, so the countdown drops from 2 to 1.
    EXPECT_EQ(Tile(a).ToLv, 1);

    Fresh();
    PutGround(a - 1, KindCoastDownLeft);
    // The same soldier of level 1 now meets a level of 2 and falls, while the coast tile keeps its
    // kind.
    Tile(a - 1).Level = 2;
    Arm(a, KindSoldier1, "Attack");
    ASSERT_TRUE(host.ClickTile(a - 1));
    EXPECT_EQ(Message(), " You lost a troop!");
    EXPECT_EQ(Tile(a - 1).Kind, KindCoastDownLeft);
    EXPECT_EQ(Tile(a).Kind, KindLand);
}

// The tile between the mage and its target is neither lit nor hit. Clicking it leaves the attack
// armed, so the second click can still strike, and the blow passes over the soldier standing
// there.
TEST_F(Click, MageStrikesExactlyTwoTilesAway) {
    const int m = A();
    PutTroop(m + 1, KindSoldier1, 2);
    PutTroop(m + 2, KindSoldier1, 2);
    Arm(m, KindMage2, "Attack");
    EXPECT_EQ(PicOf(m + 2), 112);
    EXPECT_EQ(PicOf(m + 1), 104);
    EXPECT_EQ(PicOf(m + 2 * RowLen), 111);
    ASSERT_TRUE(host.ClickTile(m + 1));
    EXPECT_EQ(Mode, ModeAttack);
    EXPECT_EQ(Tile(m + 1).Kind, KindSoldier1);
    ASSERT_TRUE(host.ClickTile(m + 2));
    EXPECT_EQ(Message(), " You Killed Him");
    EXPECT_EQ(Tile(m + 2).Kind, KindLand);
    EXPECT_EQ(Tile(m + 1).Kind, KindSoldier1);
    EXPECT_EQ(PicOf(m + 2 * RowLen), 102);
}

// A soldier costs 25 and a mage 35, and having exactly the price is enough: 25 becomes 0. The
// raises are stricter and want more than their price.
TEST_F(Click, TrainingPutsATroopDownAndPays) {
    struct Case {
        const char* command;
        std::int16_t money;
        std::int32_t kind;
        std::int16_t left;
    };
    const Case cases[] = {
        {"Soldier", 25, KindSoldier1, 0},
        {"Soldier", 34, KindSoldier1, 9},
        {"Mage", 35, KindMage1, 0},
        {"Mage", 200, KindMage1, 165},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.money));
        Fresh();
        Tile(Home).Money = c.money;
        const int t = Home - RowLen;
        Tile(t).CanAttack = False; // the tile's own flags stay as they were
        // Fresh selected the castle while it held 200, so it is picked again with the amount of
        // this case.
        Pick(Home);
        ASSERT_TRUE(host.ClickCaption("Train"));
        ASSERT_TRUE(host.ClickCaption(c.command));
        ASSERT_TRUE(host.ClickTile(t));
        EXPECT_EQ(Tile(t).Kind, c.kind);
        EXPECT_EQ(Tile(t).Level, 1);
        EXPECT_EQ(Tile(t).ToLv, 2);
        EXPECT_EQ(Tile(t).Owner, 1);
        EXPECT_EQ(Tile(t).Ground, KindLand);
        EXPECT_EQ(Tile(t).CanAttack, False);
        // A troop's plain picture has the same number as its kind, which the tests use throughout.
        EXPECT_EQ(PicOf(t), c.kind);
        EXPECT_EQ(Tile(Home).Money, c.left);
        EXPECT_EQ(Mode, ModeNone);
        EXPECT_EQ(PicOf(Home + 1), 102);
        // The castle, not the new troop, stays selected: 103 + 24 is the marked castle.
        EXPECT_EQ(PicOf(Home), 127);
        EXPECT_EQ(lSelected.Caption(),
                  "Castle  (340)\r\nPlayer 1\r\nMoney: " + std::to_string(c.left) + "\r\nHp: 5");
        EXPECT_EQ(Cap(0), "Train");
        EXPECT_EQ(Cap(3), "End Turn");
    }
}

// A tile that holds a troop is no free land, so it is not lit and un-lighting the reach does
// not draw it: the new troop's picture is all it shows.
TEST_F(Click, TrainingReplacesWhateverTheTileHeld) {
    struct Case {
        const char* command;
        std::int32_t kind;
        std::int16_t left;
    };
    const Case cases[] = {{"Soldier", KindSoldier1, 175}, {"Mage", KindMage1, 165}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Fresh();
        const int t = Home + 1;
        PutTroop(t, KindSoldier3, 2);
        ASSERT_TRUE(host.ClickCaption("Train"));
        ASSERT_TRUE(host.ClickCaption(c.command));
        ASSERT_EQ(PicOf(t), KindSoldier3);
        ASSERT_TRUE(host.ClickTile(t));
        EXPECT_EQ(Tile(t).Kind, c.kind);
        EXPECT_EQ(Tile(t).Owner, 1);
        EXPECT_EQ(Tile(t).Level, 1);
        EXPECT_EQ(PicOf(t), c.kind);
        EXPECT_EQ(Tile(Home).Money, c.left);
    }
}

// The price of 25 taken from -32760 would give -32785, below what 16 bits hold, so the money stops
// at -32768. The training still goes through, because the click does not turn it down for lack of
// money.
TEST_F(Click, TrainingMoneyStopsAtTheBottomOfItsRange) {
    Tile(Home).Money = 100;
    ASSERT_TRUE(host.ClickCaption("Train"));
    ASSERT_TRUE(host.ClickCaption("Soldier"));
    // The popup menu on the castle itself sets its money while the training stays armed.
    ASSERT_TRUE(host.PopupOnTile(Home, 1, "-32760"));
    // Both assertions guard the setup: the popup has to have changed the money without disarming
    // the training, or the click below would test something else.
    ASSERT_EQ(Tile(Home).Money, -32760);
    ASSERT_EQ(Mode, ModeTrainSoldier);
    ASSERT_TRUE(host.ClickTile(Home + 1));
    EXPECT_EQ(Tile(Home + 1).Kind, KindSoldier1);
    EXPECT_EQ(Tile(Home).Money, -32768);
    EXPECT_EQ(lSelected.Caption(), "Castle  (340)\r\nPlayer 1\r\nMoney: -32768\r\nHp: 5");
}

// The prices follow from the table: 45 and 65 for a soldier's two raises, 55 for a mage's first.
// The castle must hold more than the price, so exactly 45 is refused. A refusal ends the mode just
// as a raise does.
TEST_F(Click, UpgradeRaisesTheClickedTroopPaidByTheCastle) {
    struct Case {
        std::int32_t kind;
        std::int16_t money;
        std::int32_t kindAfter;
        std::int16_t moneyAfter;
        const char* message;
    };
    const Case cases[] = {
        {KindSoldier1, 100, KindSoldier2, 55, " "},
        {KindSoldier2, 66, KindSoldier3, 1, " "},
        {KindMage1, 56, KindMage2, 1, " "},
        {KindMage2, 75, KindMage2, 75, " You dont have enough money to do that!"},
        {KindSoldier1, 45, KindSoldier1, 45, " You dont have enough money to do that!"},
        {KindSoldier3, 500, KindSoldier3, 500, " That troop is at the highest level!"},
        {KindMage3, 500, KindMage3, 500, " That troop is at the highest level!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Fresh();
        const int t = At(20, 25); // wherever it is
        PutTroop(t, c.kind, 1);
        Tile(Home).Money = c.money;
        Pick(Home);
        ASSERT_TRUE(host.ClickCaption("Train"));
        ASSERT_TRUE(host.ClickCaption("Level Up"));
        ASSERT_EQ(PicOf(t), c.kind + 8); // its lighter picture
        ASSERT_TRUE(host.ClickTile(t));
        EXPECT_EQ(Tile(t).Kind, c.kindAfter);
        EXPECT_EQ(PicOf(t), c.kindAfter); // raised and no longer lit
        EXPECT_EQ(Tile(Home).Money, c.moneyAfter);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(Mode, ModeNone);
        EXPECT_EQ(Selected, Home);
        EXPECT_EQ(lSelected.Caption(), "Castle  (340)\r\nPlayer 1\r\nMoney: " +
                                           std::to_string(c.moneyAfter) + "\r\nHp: 5");
        EXPECT_EQ(Cap(0), "Train");
        EXPECT_EQ(Cap(3), "End Turn");
    }
}

// The targets are built by functions because Fresh wipes the board for each case. They have to run
// after it, and they read Home and Enemy at that moment.
TEST_F(Click, UpgradeRaisesNothingButTheHumansOwnTroops) {
    // Every other tile a click may land on: each keeps what it holds, the castle keeps its
    // money, and the upgrade ends as any click ends it.
    struct Case {
        const char* what;
        std::function<int()> arrange; // answers the tile clicked
    };
    const Case cases[] = {
        {"the human's own castle", [this] { return Home; }},
        {"water", [this] {
             PutGround(A(), KindWater);
             return A();
         }},
        {"land", [this] { return A(); }},
        {"a coast tile", [this] {
             PutGround(A(), KindCoastUpLeft);
             return A();
         }},
        {"an opponent's troop", [this] {
             PutTroop(A(), KindSoldier1, 2);
             return A();
         }},
        {"an opponent's castle", [this] { return Enemy; }},
        {"a castle of nobody", [this] {
             PutCastle(A(), NoOwner, 100, 5);
             return A();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        const int own = At(20, 25);
        // A troop that can be raised stands far from the target, so the test can see its light go
        // on when the upgrade is armed and go out after the click.
        PutTroop(own, KindSoldier1, 1);
        const int t = c.arrange();
        // A copy taken after the arranging and before any click, to compare the tile with
        // afterwards.
        const TileRec before = Tile(t);
        Pick(Home);
        ASSERT_TRUE(host.ClickCaption("Train"));
        ASSERT_TRUE(host.ClickCaption("Level Up"));
        ASSERT_EQ(PicOf(own), KindSoldier1 + 8);
        const std::size_t from = host.MessageLog.size();
        ASSERT_TRUE(host.ClickTile(t));
        EXPECT_EQ(Tile(t).Kind, before.Kind);
        EXPECT_EQ(Tile(t).Level, before.Level);
        EXPECT_EQ(Tile(t).Owner, before.Owner);
        EXPECT_EQ(Tile(Home).Kind, KindCastle);
        EXPECT_EQ(Tile(Home).Money, 200);
        // The elimination check runs after each click, so a lost or changed home castle would show
        // up here as the human's death.
        EXPECT_FALSE(Logged(" Player 1 died!", from));
        EXPECT_EQ(Mode, ModeNone);
        EXPECT_EQ(PicOf(own), KindSoldier1); // no longer lit
        EXPECT_EQ(Selected, Home);
        EXPECT_EQ(Cap(0), "Train");
        EXPECT_EQ(Cap(3), "End Turn");
    }
}

// Selecting works on an opponent's troop too: it takes the mark and the reach is worked out around
// it, but no command is offered besides the last label.
TEST_F(Click, AModeNoneClickSelectsAnyTile) {
    const int e = A();
    PutTroop(e, KindSoldier2, 2);
    Pick(e);
    EXPECT_EQ(Selected, e);
    EXPECT_EQ(PicOf(e), 129);
    EXPECT_EQ(PicOf(Home), 103); // the previous mark is gone
    EXPECT_EQ(NearHorz[1], e + 1);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Usable(3));
    EXPECT_EQ(Message(), " ");

    // On a board of more than 19,929 tiles, tile 19929 takes the mark and gives it up like
    // its neighbours: one tile at a time looks selected.
    host.SetScreenPixels(6016, 3384);
    Start();
    Fresh();
    // Makes sure that each tile picked below exists, the one a row under 19929 included.
    ASSERT_GT(LastIndex(), 19929 + RowLen);
    // Searches the whole board for marked pictures. Marks add 24 to the plain number, as in 126
    // for land and 127 for a castle, so a mark left behind anywhere shows up as a second entry.
    auto marked = [&] {
        std::vector<int> tinted;
        for (int i = 0; i <= LastIndex(); ++i)
            if (PicOf(i) >= 125 && PicOf(i) <= 133)
                tinted.push_back(i);
        return tinted;
    };
    // Goes back to 19929 from its neighbours, so that the tile both gains and loses the mark more
    // than once. It comes last because the reach checked after the loop is the one around it.
    for (int t : {19929, 19930, 19929, 19928, 19929 + RowLen, 19929 - RowLen, 19929}) {
        SCOPED_TRACE(t);
        Pick(t);
        EXPECT_EQ(Selected, t);
        EXPECT_EQ(marked(), std::vector<int>{t});
        EXPECT_EQ(lSelected.Caption(), "Land  (" + std::to_string(t) + ")");
    }
    EXPECT_EQ(NearHorz[1], 19930);
    EXPECT_EQ(NearVert[0], 19929 - RowLen);
}

// Sets Selected and Mode directly to combinations such as a tile number past the end, a negative
// one, or a mode of 77, and checks that the clicked troop survives each of them.
TEST_F(Click, ASelectionThatNamesNoTileIsHandledSafely) {
    const std::int32_t modes[] = {ModeMove,         ModeAttack,    ModeUpgrade,
                                  ModeTrainSoldier, ModeTrainMage, 77};
    const std::int16_t selections[] = {NoTile, 859, 20000, -5};
    for (std::int16_t s : selections) {
        for (std::int32_t m : modes) {
            SCOPED_TRACE("Selected " + std::to_string(s) + ", Mode " + std::to_string(m));
            Fresh();
            const int t = A();
            PutTroop(t, KindSoldier1, 1);
            Selected = s;
            Mode = m;
            ASSERT_TRUE(host.ClickTile(t));
            EXPECT_EQ(Tile(t).Kind, KindSoldier1);
            EXPECT_EQ(Tile(t).Owner, 1);
            // A number past the last tile is replaced by NoTile, while a negative one such as -5
            // stays as it is.
            EXPECT_EQ(Selected, s > LastIndex() ? NoTile : s);
            // An upgrade has no reach to miss, so the click is carried out, refuses the raise and
            // ends the mode. The other modes take it as a click outside the reach and stay armed.
            if (m == ModeUpgrade) {
                EXPECT_EQ(Message(), " That troop is at the highest level!");
                EXPECT_EQ(Mode, ModeNone);
            } else {
                EXPECT_EQ(Message(), " ");
                EXPECT_EQ(Mode, m);
            }
            // Cancel from there is safe as well, and a plain click selects again.
            frmMain::lButton[3].SetCaption("Cancel");
            // The caption is set by hand because the mode was not armed through the labels, which
            // would have put "Cancel" there.
            ASSERT_TRUE(host.ClickButton(3));
            EXPECT_EQ(Mode, ModeNone);
            Pick(t);
            EXPECT_EQ(Selected, t);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Victory and eliminations, checked after every click.

TEST_F(Click, TakingTheLastEnemyCastleWinsAndYesStartsANewGame) {
    // Hit points of 1 against a soldier of level 1 make this single blow take the last enemy
    // castle.
    const int a = Enemy + 1;
    Tile(Enemy).Hp = 1;
    Arm(a, KindSoldier1, "Attack");
    // The answer has to be queued before the click, since the question is asked and answered while
    // the click is still being handled.
    host.YesNoAnswers.push_back(true);
    const std::size_t from = host.MessageLog.size();
    ASSERT_TRUE(host.ClickTile(Enemy));
    EXPECT_FALSE(tk::Ended());
    ASSERT_EQ(host.Questions.size(), 1u);
    EXPECT_EQ(host.Questions[0].Title, "Morva Query");
    EXPECT_EQ(host.Questions[0].Text, "You won! Would you like to play again?");
    // "You Won!" was the last thing on the line before the question; the new game writes
    // nothing over it.
    ASSERT_GE(host.MessageLog.size(), from + 3);
    EXPECT_EQ(host.MessageLog[from + 1], " You destroyed the castle!");
    EXPECT_EQ(host.MessageLog[from + 2], " You Won!");
    EXPECT_EQ(Message(), " You Won!");
    // A new game: a fresh map with the human's castle selected.
    EXPECT_EQ(Mode, ModeNone);
    // HomeCastle is the castle of the new map. Home still names a tile of the hand-made board and
    // means nothing after the restart.
    EXPECT_EQ(Selected, HomeCastle);
    EXPECT_EQ(Tile(HomeCastle).Kind, KindCastle);
    EXPECT_EQ(Tile(HomeCastle).Owner, 1);
    EXPECT_GE(Players, 3);
    EXPECT_LE(Players, 5);
    for (auto d : DeadPlayers)
        EXPECT_EQ(d, 0);
    // A search that may match only at position 0, which tests how the caption begins without
    // fixing the lines after it.
    EXPECT_EQ(lSelected.Caption().rfind("Castle  (" + std::to_string(HomeCastle) + ")", 0), 0u);
    EXPECT_TRUE(frmMain::Form.Enabled());
    EXPECT_TRUE(host.ClickTile(HomeCastle)); // the new game takes clicks
}

TEST_F(Click, TakingTheLastEnemyCastleAndNoEndsTheProgram) {
    const int a = Enemy + RowLen;
    Tile(Enemy).Hp = 2;
    Arm(a, KindSoldier2, "Attack");
    host.YesNoAnswers.push_back(false);
    // The click answers false here because the program ended while handling it, so this must not
    // be an ASSERT_TRUE as in the other tests.
    EXPECT_FALSE(host.ClickTile(Enemy));
    EXPECT_TRUE(tk::Ended());
    EXPECT_TRUE(host.QuitCalled);
    ASSERT_EQ(host.Questions.size(), 1u);
    EXPECT_EQ(host.Questions[0].Text, "You won! Would you like to play again?");
    EXPECT_EQ(Message(), " You Won!");
}

// The castle beside the soldier falls, but the one Fresh put at Enemy still stands, so the game
// goes on and the message of the blow stays on the line.
TEST_F(Click, NoQuestionWhileAnEnemyCastleStands) {
    const int a = A();
    PutCastle(a + 1, 2, 10, 1);
    Arm(a, KindSoldier1, "Attack");
    ASSERT_TRUE(host.ClickTile(a + 1));
    EXPECT_TRUE(host.Questions.empty());
    EXPECT_EQ(Message(), " You destroyed the castle!");
}

TEST_F(Click, EveryClickEliminatesPlayersWithoutACastle) {
    // Player 3 has no castle; even a click that changes nothing finds that out.
    const int a = A();
    Arm(a, KindSoldier1, "Move");
    // Players counts the opponents, so 2 brings player 3 into the game. It is raised only after
    // arming, because the clicks in Arm run the same check and would announce the death before the
    // log and the clock are noted.
    Players = 2;
    const std::size_t from = host.MessageLog.size();
    const std::int64_t start = host.NowMicros;
    ASSERT_TRUE(host.ClickTile(a + 2));
    EXPECT_EQ(Mode, ModeMove);
    EXPECT_TRUE(Logged(" Player 3 died!", from));
    // The list is filled from the front with the numbers of the dead and is not indexed by player,
    // so player 3 lands in entry 0.
    EXPECT_EQ(DeadPlayers[0], 3);
    EXPECT_EQ(DeadPlayers[1], 0);
    // The host's clock is virtual and counts microseconds, so the pause can be measured as at
    // least 1,000,000.
    EXPECT_GE(host.NowMicros - start, 1000000); // the announcement pauses a second
}

} // namespace
} // namespace ui_tests
