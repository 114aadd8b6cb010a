// The hidden popup menu: when it opens, and its three commands on the tile under the pointer.
#include "support/UiTest.h"

#include <functional>

#include "opponents/mOpponent.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"
#include "ui/toolkit/Toolkit.h"

using namespace mGlobals;
using frmMain::lSelected;

namespace ui_tests {
namespace {

class Popup : public UiTest {
protected:
    const std::string Refusal = " Please type a whole number from -32768 to 32767.";
};

TEST_F(Popup, OpensOnlyOnARightButtonReleaseWhileAKeyIsHeld) {
    const int t = At(12, 12);
    // `button` is what a platform reports as released: one button, or a chord of several.
    struct Case {
        bool keyHeld;
        int button;
        bool opens;
        bool clicks; // only the left and the right button click
    };
    const Case cases[] = {
        {false, 2, false, true}, {true, 1, false, true},  {true, 4, false, false},
        {true, 3, false, false}, {true, 6, false, false}, {true, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.keyHeld) + ", button " + std::to_string(c.button));
        Fresh();
        const int shown = host.MenusShown;
        if (c.keyHeld) {
            ASSERT_TRUE(host.KeyDown(16));
        }
        ASSERT_TRUE(host.ClickTile(t, c.button));
        ASSERT_TRUE(host.KeyUp(16));
        EXPECT_EQ(host.MenusShown, shown + (c.opens ? 1 : 0));
        // Either way a left or right release is also a click: the tile is selected.
        EXPECT_EQ(Selected, c.clicks ? t : Home);
        EXPECT_EQ(lSelected.Caption(), c.clicks ? "Land  (408)" : "Castle  (340)\r\nPlayer 1\r\nMoney: 200\r\nHp: 5");
    }
}

TEST_F(Popup, AnyOtherKeyFlagValueOpensNothing) {
    frmMain::KeyHeld = 1; // only exactly -1 counts
    ASSERT_TRUE(host.ClickTile(At(12, 12), 2));
    EXPECT_EQ(host.MenusShown, 0);
}

TEST_F(Popup, ADismissedMenuStillMovesTheSelection) {
    const int s = At(12, 12), b = At(15, 15);
    PutTroop(s, KindSoldier1, 1);
    Pick(s);
    ASSERT_TRUE(host.ClickCaption("Attack"));
    ASSERT_TRUE(host.PopupOnTile(b, -1));
    EXPECT_EQ(host.MenusShown, 1);
    EXPECT_EQ(Selected, b);
    EXPECT_EQ(Mode, ModeAttack); // the armed attack now goes on from the new selection
    EXPECT_EQ(PicOf(s), 128);    // the old mark is not touched
}

// "Kill" turns any tile into land of nobody's: the click that follows the menu selects it as
// land with no command of the human's, and once the selection moves on it shows the land
// picture. A castle killed is its owner's only one, so the death check of that click eliminates
// the owner and every piece of theirs.
TEST_F(Popup, KillLeavesLandOfNobodysOnEveryKindOfTile) {
    const int t = At(12, 12), human = At(5, 5), opponent = At(5, 25);
    struct Case {
        const char* Name;
        int Tile;
        std::int32_t Kind, Owner;
        int Eliminated; // the player whose castle it was, or 0
    };
    const Case cases[] = {
        {"own castle", Home, KindCastle, 1, 1},    {"enemy castle", Enemy, KindCastle, 2, 2},
        {"own soldier 1", t, KindSoldier1, 1, 0},  {"own soldier 2", t, KindSoldier2, 1, 0},
        {"own soldier 3", t, KindSoldier3, 1, 0},  {"enemy mage 1", t, KindMage1, 2, 0},
        {"enemy mage 2", t, KindMage2, 2, 0},      {"enemy mage 3", t, KindMage3, 2, 0},
        {"water", t, KindWater, NoOwner, 0},       {"land", t, KindLand, NoOwner, 0},
        {"coast", t, KindCoastUpLeft, NoOwner, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        // A second opponent keeps the game going when a castle goes; a troop of the human and
        // one of opponent 2 stand elsewhere.
        Players = 2;
        PutCastle(At(20, 25), 3);
        PutTroop(human, KindSoldier1, 1);
        PutTroop(opponent, KindSoldier1, 2);
        if (c.Kind == KindCastle)
            PutCastle(c.Tile, c.Owner);
        else if (IsTroopKind(c.Kind))
            PutTroop(c.Tile, c.Kind, c.Owner);
        else
            PutGround(c.Tile, c.Kind);
        TileRec& r = Tile(c.Tile);
        r.Style = 2;
        r.ToLv = 3;
        r.Hunters = {5, 6};
        r.HunterCount = 2;
        const std::size_t from = host.MessageLog.size();
        // The release that opens the menu is an event of its own, and the board it leaves
        // shows land there at once; the click that comes with the release follows.
        const int menus = host.MenusShown;
        host.MenuChoices.push_back(0);
        ASSERT_TRUE(host.KeyDown());
        ASSERT_TRUE(tk::Deliver([&] {
            frmMain::Board_MouseUp(static_cast<std::int16_t>(c.Tile), frmMain::vbRightButton, 0, 0,
                                   0);
        }));
        EXPECT_EQ(PicOf(c.Tile), 102);
        ASSERT_TRUE(host.ClickTile(c.Tile));
        ASSERT_TRUE(host.KeyUp());
        EXPECT_EQ(host.MenusShown, menus + 1);
        EXPECT_EQ(Selected, c.Tile);
        EXPECT_EQ(lSelected.Caption(), "Land  (" + std::to_string(c.Tile) + ")");
        EXPECT_EQ(PicOf(c.Tile), 126);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(Shown(i)) << i;
        // "Kill" itself says nothing; the click blanks the line, the death check names the dead.
        const std::string died = " Player " + std::to_string(c.Eliminated) + " died!";
        for (std::size_t k = from; k < host.MessageLog.size(); ++k) {
            if (host.MessageLog[k] != died || c.Eliminated == 0) {
                EXPECT_EQ(host.MessageLog[k], " ");
            }
        }
        EXPECT_EQ(Logged(died, from), c.Eliminated != 0);
        EXPECT_EQ(Tile(human).Kind, c.Eliminated == 1 ? KindLand : KindSoldier1);
        EXPECT_EQ(Tile(opponent).Kind, c.Eliminated == 2 ? KindLand : KindSoldier1);
        EXPECT_FALSE(tk::Ended());
        Pick(At(20, 20));
        EXPECT_EQ(PicOf(c.Tile), 102);
        // Nothing in play reads a land tile's countdown, its play style or the hunters listed
        // on it before a piece's arrival or a new choice overwrites them; what Kill leaves in
        // them is read from the record.
        EXPECT_EQ(r.ToLv, 0);
        EXPECT_EQ(r.Style, 0);
        EXPECT_EQ(r.Hunters, (std::vector<std::int16_t>{5, 6}));
    }
}

TEST_F(Popup, KillOnTheHumansCastleLosesTheGameAtTheEndOfTheRound) {
    ASSERT_TRUE(host.PopupOnTile(Home, 0));
    EXPECT_TRUE(Logged(" Player 1 died!"));
    EXPECT_TRUE(host.Questions.empty());
    // The last label still reads "End Turn": the opponents play, and then the human has lost.
    EXPECT_FALSE(host.ClickCaption("End Turn"));
    EXPECT_TRUE(Logged(" You Lost!"));
    ASSERT_EQ(host.Questions.size(), 1u);
    EXPECT_EQ(host.Questions[0].Text, "You lost! Would you like to play again?");
    EXPECT_TRUE(tk::Ended());
}

// A troop put down on a killed tile keeps the tile's flags and pays its raises from the tile's
// money: both are as on a fresh tile, whatever the piece before had done or held.
TEST_F(Popup, ATroopTrainedOnAKilledTileStartsAfresh) {
    const int t = Home + 1;
    PutTroop(t, KindSoldier1, 1);
    Tile(t).CanMove = False;
    Tile(t).CanAttack = False;
    ASSERT_TRUE(host.PopupOnTile(t, 1, "90"));
    ASSERT_EQ(Tile(t).Money, 90);
    ASSERT_TRUE(host.PopupOnTile(t, 0));
    Pick(Home);
    ASSERT_TRUE(host.ClickCaption("Train"));
    ASSERT_TRUE(host.ClickCaption("Soldier"));
    ASSERT_TRUE(host.ClickTile(t));
    Pick(t);
    EXPECT_EQ(lSelected.Caption(), "Soldier  (341)\r\nPlayer 1\r\nLevel 1\r\nTo Lv: 2");
    EXPECT_EQ(Cap(0), "Attack");
    EXPECT_TRUE(Usable(0));
    EXPECT_EQ(Cap(1), "Move");
    EXPECT_TRUE(Usable(1));
    // Its own tile pays for the raise, and holds nothing.
    const std::size_t from = host.MessageLog.size();
    ASSERT_TRUE(host.PopupOnTile(t, 2));
    EXPECT_TRUE(Logged(" You dont have enough money to do that!", from));
    EXPECT_EQ(lSelected.Caption(), "Soldier  (341)\r\nPlayer 1\r\nLevel 1\r\nTo Lv: 2");
}

// The opponents list who hunts a tile from its count of hunters: on a killed tile the list
// begins anew with the first troop that chooses the new piece there.
TEST_F(Popup, TheHuntersOfAKilledTileAreCountedAfresh) {
    const int t = Home + 1;
    PutTroop(t, KindSoldier1, 1);
    Tile(t).Hunters = {5, 6};
    Tile(t).HunterCount = 2;
    ASSERT_TRUE(host.PopupOnTile(t, 0));
    Pick(Home);
    ASSERT_TRUE(host.ClickCaption("Train"));
    ASSERT_TRUE(host.ClickCaption("Soldier"));
    ASSERT_TRUE(host.ClickTile(t));
    // Opponent 2's troops, far off and without targets, choose among the human's tiles.
    std::vector<int> hunters;
    for (int col = 0; col < 16; col += 2)
        hunters.push_back(At(22, col));
    for (int h : hunters)
        PutTroop(h, KindSoldier1, 2);
    CurPlayer = 2;
    ASSERT_TRUE(tk::Deliver(mOpponent::ChooseTargets));
    std::vector<std::int16_t> chose;
    for (int h : hunters)
        if (Tile(h).Target == t)
            chose.push_back(static_cast<std::int16_t>(h));
    ASSERT_FALSE(chose.empty()) << "no troop chose the new soldier";
    EXPECT_EQ(Tile(t).Hunters, chose);
    EXPECT_EQ(Tile(t).HunterCount, static_cast<std::int16_t>(chose.size()));
}

// A level-3 troop killed leaves a tile of level 0 with nobody's hit points and a ground of
// land: "Upgrade" raises the tile itself (to the next code, a castle of player 0), and one blow
// of a level-1 soldier destroys that castle and leaves land.
TEST_F(Popup, AKilledTileIsRaisedFromNothing) {
    const int t = Home + 2, soldier = Home + 1;
    PutTroop(t, KindSoldier3, 2);
    Tile(t).Hp = 7;
    Tile(t).Ground = KindWater;
    ASSERT_TRUE(host.PopupOnTile(t, 0));
    const std::size_t from = host.MessageLog.size();
    ASSERT_TRUE(host.PopupOnTile(t, 2));
    EXPECT_FALSE(Logged(" That troop is at the highest level!", from));
    EXPECT_EQ(lSelected.Caption(), "Castle  (342)\r\nPlayer 0");
    EXPECT_EQ(PicOf(t), 127);

    PutTroop(soldier, KindSoldier1, 1);
    Pick(soldier);
    ASSERT_TRUE(host.ClickCaption("Attack"));
    ASSERT_TRUE(host.ClickTile(t));
    EXPECT_TRUE(Logged(" You destroyed the castle!", from));
    EXPECT_EQ(PicOf(t), 102);
    Pick(t);
    EXPECT_EQ(lSelected.Caption(), "Land  (342)");
}

// A troop an opponent trains on a killed tile chooses its own target: the one left on the tile
// by the piece before is gone. Opponent 2's castle has one free side, where the human kills a
// piece that had a target in the far corner; the new troop marches toward the human's castle.
TEST_F(Popup, AnOpponentsTroopTrainedOnAKilledTileChoosesItsOwnTarget) {
    const int side = Enemy + RowLen;
    for (int w : {Enemy - RowLen, Enemy - 1, Enemy + 1})
        PutGround(w, KindWater);
    PutTroop(side, KindSoldier1, 1);
    Tile(side).Target = static_cast<std::int16_t>(At(0, 32));
    ASSERT_TRUE(host.PopupOnTile(side, 0));
    Pick(Home);
    ASSERT_TRUE(host.ClickCaption("End Turn"));
    ASSERT_EQ(Tile(side).Kind, KindLand) << "the troop trained there did not march";
    EXPECT_EQ(Tile(side + RowLen).Owner, 2); // one step down, toward the castle at (10, 10)
    EXPECT_TRUE(IsTroopKind(Tile(side + RowLen).Kind));
}

TEST_F(Popup, KillOnTheLastEnemyCastleWins) {
    host.YesNoAnswers.push_back(false);
    EXPECT_FALSE(host.PopupOnTile(Enemy, 0));
    ASSERT_EQ(host.Questions.size(), 1u);
    EXPECT_EQ(host.Questions[0].Text, "You won! Would you like to play again?");
    EXPECT_TRUE(tk::Ended());
    EXPECT_TRUE(Logged(" You Won!"));
}

// The menu's commands are finished by the click that follows them: whether or not the release
// that opened the menu stayed on the tile, eliminations, victory and the panel come as they
// would after a click there.
TEST_F(Popup, TheMenusCommandIsFinishedWhereverTheReleaseFell) {
    struct Where {
        const char* what;
        std::function<void(double&, double&)> release; // from the pressed tile's centre
    };
    const Where wheres[] = {
        {"on the tile", [](double&, double&) {}},
        {"on the next tile", [](double& x, double&) { x += 30; }},
        {"over the panel", [](double& x, double& y) {
             const tk::PxRect p = tk::ControlRect(frmMain::Tools);
             x = p.X + p.W / 2.0;
             y = p.Y + p.H / 2.0;
         }},
        {"off the screen", [](double& x, double&) { x = -500; }},
    };
    for (const Where& w : wheres) {
        for (const bool last : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (last ? ", the last enemy castle" : ", one of two"));
            Start();
            Fresh();
            const int other = At(20, 30), troop = At(21, 30);
            int target = Enemy;
            if (!last) {
                // A second opponent with a troop: killing its castle eliminates it alone.
                Players = 2;
                PutCastle(other, 3, 100, 5);
                PutTroop(troop, KindSoldier2, 3);
                target = other;
            }
            const int menus = host.MenusShown;
            const std::size_t questions = host.Questions.size();
            const tk::PxRect r = tk::TileRect(target);
            double x = r.X + r.W / 2.0, y = r.Y + r.H / 2.0;
            const double px = x, py = y;
            w.release(x, y);
            host.MenuChoices.push_back(0);
            host.YesNoAnswers.push_back(false);
            const std::size_t from = host.MessageLog.size();
            ASSERT_TRUE(host.KeyDown());
            ASSERT_TRUE(tk::input::PointerDown(px, py, 2, 2, 0).tile == target);
            tk::input::PointerUp(x, y, 2, 0, 0);
            EXPECT_EQ(host.MenusShown, menus + 1);
            EXPECT_EQ(mGlobals::Tile(target).Kind, KindLand);
            if (last) {
                EXPECT_TRUE(Logged(" You Won!", from));
                ASSERT_EQ(host.Questions.size(), questions + 1);
                EXPECT_TRUE(tk::Ended());
                continue;
            }
            host.KeyUp();
            EXPECT_TRUE(Logged(" Player 3 died!", from));
            EXPECT_EQ(mOpponent::IsDead(3), True);
            EXPECT_EQ(mGlobals::Tile(troop).Kind, KindLand); // its troops went with it
            EXPECT_EQ(host.Questions.size(), questions);
            EXPECT_EQ(Selected, target);
            EXPECT_EQ(lSelected.Caption(), "Land  (" + std::to_string(target) + ")");
        }
    }
}

TEST_F(Popup, ChangeMoneyTakesWhatAPlayerTypes) {
    struct Case {
        const char* text;
        std::int16_t money;
    };
    const Case cases[] = {
        {"500", 500},
        {" 500 ", 500},
        {"-12", -12},
        {"+7", 7},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"32767", 32767},
        {"-32768", -32768},
        {"32767.4", 32767},
        {"2.5", 2},
        {"3.5", 4},
        {"0.5", 0},
        {"1.5", 2},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.51", 3},
        {"2.4999999", 2},
        {"5.", 5},
        {".5", 0},
        {".6", 1},
        {"-32768.5", -32768},
        {"-32767.5", -32768},
        {"2.50000000000000000000001", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        Fresh();
        const std::size_t asked = host.Inputs.size();
        ASSERT_TRUE(host.PopupOnTile(Home, 1, c.text));
        ASSERT_EQ(host.Inputs.size(), asked + 1);
        EXPECT_EQ(host.Inputs.back().Title, "Change Money");
        EXPECT_EQ(host.Inputs.back().Text,
                  "What would you like to change the ammount of money to?");
        EXPECT_EQ(Tile(Home).Money, c.money);
        // The click that follows the menu shows the castle with its new money.
        EXPECT_EQ(lSelected.Caption(),
                  "Castle  (340)\r\nPlayer 1\r\nMoney: " + std::to_string(c.money) + "\r\nHp: 5");
        EXPECT_EQ(Message(), " ");
    }
}

TEST_F(Popup, ChangeMoneyRefusesEverythingElse) {
    const char* cases[] = {
        "abc",
        "12abc",
        "1e9",
        "1E3",
        "0x10",
        "1,5",
        "1 000",
        "NaN",
        "nan",
        "inf",
        "-inf",
        "Infinity",
        "--5",
        "+-5",
        "- 5",
        "+",
        "-",
        ".",
        "-.",
        "1.2.3",
        "..5",
        "\t5",
        "5\t",
        "5\n",
        "\r\n7",
        "  ",
        "$5",
        "5$",
        "32768",
        "-32769",
        "32767.5",
        "-32768.6",
        "99999",
        "4294967296",
        "99999999999999999999999",
        "\xef\xbc\x95",
        "5\xc2\xa0",
        "true",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        Fresh();
        Tile(Home).Money = 123;
        ASSERT_TRUE(host.PopupOnTile(Home, 1, text));
        EXPECT_EQ(Tile(Home).Money, 123);
        EXPECT_TRUE(Logged(Refusal));
        // The refusal outlives the blanking of the click that follows, which still selects.
        EXPECT_EQ(Message(), Refusal);
        EXPECT_EQ(Selected, Home);
        EXPECT_EQ(lSelected.Caption(), "Castle  (340)\r\nPlayer 1\r\nMoney: 123\r\nHp: 5");
    }
    // Long strings and strings with control characters inside are refused too.
    const std::string longs[] = {std::string(100, '1'), std::string(70, '0') + "5",
                                 std::string("5\0", 2), std::string(10000, ' ') + "5"};
    for (const std::string& text : longs) {
        Fresh();
        Tile(Home).Money = 123;
        ASSERT_TRUE(host.PopupOnTile(Home, 1, text));
        EXPECT_EQ(Tile(Home).Money, 123);
        EXPECT_EQ(Message(), Refusal);
    }
}

TEST_F(Popup, CancellingChangeMoneyKeepsTheMoneyAndSaysSo) {
    Tile(Home).Money = 123;
    const std::size_t from = host.MessageLog.size();
    ASSERT_TRUE(host.PopupOnTile(Home, 1, ""));
    EXPECT_EQ(Tile(Home).Money, 123);
    EXPECT_EQ(host.Inputs.size(), 1u);
    EXPECT_FALSE(Logged(Refusal, from));
    // The click that follows the menu keeps the note readable.
    EXPECT_EQ(Message(), " The money was not changed.");
}

TEST_F(Popup, ARefusalGivesWayToTheClicksOwnMessageAndDoesNotLinger) {
    // An upgrade is armed; the click that follows the menu carries it out and reports.
    const int t = At(12, 12);
    PutTroop(t, KindSoldier3, 1);
    ASSERT_TRUE(host.ClickCaption("Train"));
    ASSERT_TRUE(host.ClickCaption("Level Up"));
    ASSERT_TRUE(host.PopupOnTile(t, 1, "lots"));
    EXPECT_TRUE(Logged(Refusal));
    EXPECT_EQ(Message(), " That troop is at the highest level!");
    // The next plain click blanks the line as usual.
    ASSERT_TRUE(host.PopupOnTile(t, 1, "oops"));
    ASSERT_EQ(Message(), Refusal);
    Pick(Home);
    EXPECT_EQ(Message(), " ");
}

TEST_F(Popup, ChangedMoneyPaysForTraining) {
    ASSERT_TRUE(host.PopupOnTile(Home, 1, "500"));
    ASSERT_TRUE(host.ClickCaption("Train"));
    ASSERT_TRUE(host.ClickCaption("Mage"));
    ASSERT_TRUE(host.ClickTile(Home + 1));
    EXPECT_EQ(Tile(Home).Money, 465);
    EXPECT_EQ(Tile(Home + 1).Kind, KindMage1);
}

TEST_F(Popup, UpgradeRaisesThePieceAndItsOwnTilePays) {
    const int t = At(12, 12);
    PutTroop(t, KindSoldier1, 2);
    ASSERT_TRUE(host.PopupOnTile(t, 1, "100"));
    ASSERT_EQ(Tile(t).Money, 100);
    Mode = ModeTrainSoldier; // an armed action ends with the upgrade
    ASSERT_TRUE(host.PopupOnTile(t, 2));
    EXPECT_EQ(Tile(t).Kind, KindSoldier2);
    EXPECT_EQ(Tile(t).Level, 2);
    EXPECT_EQ(Tile(t).ToLv, 3);
    EXPECT_EQ(Tile(t).Money, 55);
    EXPECT_EQ(Mode, ModeNone);
    EXPECT_EQ(lSelected.Caption(), "Soldier  (408)\r\nPlayer 2\r\nLevel 2\r\nTo Lv: 3");
}

TEST_F(Popup, UpgradeRefusals) {
    const int t = At(12, 12);
    struct Case {
        std::int32_t kind;
        const char* logged;
    };
    const Case cases[] = {
        {KindSoldier3, " That troop is at the highest level!"},
        {KindMage1, " You dont have enough money to do that!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        Fresh();
        PutTroop(t, c.kind, 1);
        Tile(t).CanMove = False;
        const std::size_t from = host.MessageLog.size();
        ASSERT_TRUE(host.PopupOnTile(t, 2));
        EXPECT_EQ(Tile(t).Kind, c.kind);
        EXPECT_TRUE(Logged(c.logged, from));
        EXPECT_EQ(Mode, ModeNone);
        // The click that follows blanks the line and selects the troop.
        EXPECT_EQ(Message(), " ");
        EXPECT_EQ(Selected, t);
        EXPECT_EQ(PicOf(t), c.kind + 24);
        EXPECT_TRUE(Usable(0));
        EXPECT_FALSE(frmMain::lButton[1].Enabled());
    }
}

TEST_F(Popup, UpgradeLightsNoTroopAfterward) {
    const int t = At(12, 12), other = At(14, 14);
    PutTroop(t, KindMage1, 1);
    PutTroop(other, KindSoldier1, 1);
    ASSERT_TRUE(host.ClickCaption("Train"));
    ASSERT_TRUE(host.ClickCaption("Level Up"));
    ASSERT_EQ(PicOf(other), 112);
    ASSERT_TRUE(host.PopupOnTile(t, 2));
    EXPECT_EQ(Mode, ModeNone);
    EXPECT_EQ(PicOf(other), 104);
}

TEST_F(Popup, CommandsWithoutATileDoNothing) {
    for (std::int16_t s : {NoTile, static_cast<std::int16_t>(-1), static_cast<std::int16_t>(900)}) {
        SCOPED_TRACE(s);
        Selected = s;
        Mode = ModeAttack;
        const std::vector<const tk::Picture*> pictures = BoardPictures();
        host.InputAnswers.push_back("5");
        frmMain::mnuKill_Click();
        frmMain::MnuChaMny_Click();
        frmMain::MnuUpg_Click();
        EXPECT_EQ(BoardPictures(), pictures);
        EXPECT_TRUE(host.Inputs.empty());
        EXPECT_EQ(Mode, ModeAttack);
        host.InputAnswers.clear();
    }
}

} // namespace
} // namespace ui_tests
