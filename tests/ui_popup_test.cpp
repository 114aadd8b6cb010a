// The hidden popup menu: when it opens, and its three commands on the tile under the pointer.
#include "support/UiTest.h"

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

TEST_F(Popup, KillClearsAnyTileToLand) {
    const int t = At(12, 12);
    for (std::int32_t kind : {KindSoldier3, KindMage2, KindWater, KindCoastUpLeft}) {
        SCOPED_TRACE(kind);
        Fresh();
        if (IsTroopKind(kind))
            PutTroop(t, kind, 2);
        else
            PutGround(t, kind);
        TileRec& r = Tile(t);
        r.Hp = 7;
        r.Style = 2;
        r.Money = 90;
        r.CanAttack = False;
        r.CanMove = False;
        r.Target = 300;
        r.Hunters = {5, 6};
        r.HunterCount = 2;
        r.ToLv = 3;
        r.Ground = KindWater;
        const std::size_t from = host.MessageLog.size();
        ASSERT_TRUE(host.PopupOnTile(t, 0));
        EXPECT_EQ(r.Kind, KindLand);
        EXPECT_EQ(r.Ground, 0);
        EXPECT_EQ(r.Level, 0);
        EXPECT_EQ(r.Hp, 0);
        EXPECT_EQ(r.Style, 0);
        EXPECT_EQ(r.Money, 0);
        EXPECT_EQ(r.CanAttack, True);
        EXPECT_EQ(r.CanMove, True);
        EXPECT_EQ(r.Target, 0);
        EXPECT_EQ(r.Owner, 0);
        EXPECT_EQ(r.HunterCount, 0);
        EXPECT_EQ(r.ToLv, 0);
        EXPECT_EQ(r.Hunters, (std::vector<std::int16_t>{5, 6})); // left, none in use
        // The click that follows selects the land.
        EXPECT_EQ(lSelected.Caption(), "Land  (408)");
        EXPECT_EQ(PicOf(t), 126);
        // "Kill" itself says nothing; the click blanks the line.
        for (std::size_t k = from; k < host.MessageLog.size(); ++k)
            EXPECT_EQ(host.MessageLog[k], " ");
        EXPECT_EQ(Message(), " ");
    }
}

TEST_F(Popup, KillOnTheLastEnemyCastleWins) {
    host.YesNoAnswers.push_back(false);
    EXPECT_FALSE(host.PopupOnTile(Enemy, 0));
    ASSERT_EQ(host.Questions.size(), 1u);
    EXPECT_EQ(host.Questions[0].Text, "You won! Would you like to play again?");
    EXPECT_TRUE(tk::Ended());
    EXPECT_TRUE(Logged(" You Won!"));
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
        const long long changes = host.TileChanges();
        host.InputAnswers.push_back("5");
        frmMain::mnuKill_Click();
        frmMain::MnuChaMny_Click();
        frmMain::MnuUpg_Click();
        EXPECT_EQ(host.TileChanges(), changes);
        EXPECT_TRUE(host.Inputs.empty());
        EXPECT_EQ(Mode, ModeAttack);
        host.InputAnswers.clear();
    }
}

} // namespace
} // namespace ui_tests
