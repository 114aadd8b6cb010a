// The command labels: what each caption does at once and which action it arms.
#include "support/UiTest.h"

#include "ui/toolkit/Toolkit.h"

using namespace mGlobals;
using frmMain::lMessages;

namespace ui_tests {
namespace {

// Clicks the command labels through the test host and checks what the game shows afterwards. Each
// test puts money or troops on the board, clicks a caption and reads back the armed Mode, the
// message line, the label captions and the tile pictures. A command such as "Soldier" or "Attack"
// only arms a Mode and lights tiles, and "Cancel" disarms it and brings the former labels back.
// The tests start with the castle at Home selected, so "Train" can be clicked without picking a
// tile first.
class Commands : public UiTest {};

TEST_F(Commands, TrainOffersSoldierMageLevelUpAndCancel) {
    ASSERT_TRUE(host.ClickCaption("Train"));
    const char* expected[] = {"Soldier", "Mage", "Level Up", "Cancel"};
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(Cap(i), expected[i]);
        EXPECT_TRUE(Usable(i)) << i;
    }
    // "Train" only swaps the four labels; nothing is armed until one of the new captions is
    // clicked.
    EXPECT_EQ(Mode, ModeNone);
}

TEST_F(Commands, TrainingNeedsThePriceExactly) {
    struct Case {
        std::int16_t money;
        const char* command;
        std::int32_t armed; // the Mode afterwards; ModeNone when refused
    };
    // The rows sit on both sides of each price: 25 arms the Soldier and 24 does not, 35 arms the
    // Mage and 34 does not. The 34 that still buys a Soldier shows that each command checks its
    // own price, and -1 that a negative purse is refused.
    const Case cases[] = {
        {25, "Soldier", ModeTrainSoldier}, {24, "Soldier", ModeNone},
        {34, "Soldier", ModeTrainSoldier}, {34, "Mage", ModeNone},
        {35, "Mage", ModeTrainMage},       {-1, "Mage", ModeNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " with " + std::to_string(c.money));
        Tile(Home).Money = c.money;
        Pick(Home);
        ASSERT_TRUE(host.ClickCaption("Train"));
        ASSERT_TRUE(host.ClickCaption(c.command));
        EXPECT_EQ(Mode, c.armed);
        if (c.armed == ModeNone) {
            EXPECT_EQ(Message(), "  You don't have enough money!");
            EXPECT_EQ(PicOf(Home + 1), 102);
        } else {
            EXPECT_EQ(Message(), " Put troop where?");
            EXPECT_EQ(PicOf(Home + 1), 111); // the free land around the castle is lit
            // Tiles are numbered row by row, so one RowLen less is the tile directly above the
            // castle.
            EXPECT_EQ(PicOf(Home - RowLen), 111);
        }
        EXPECT_EQ(Tile(Home).Money, c.money); // paid only when the troop is put down
        // Disarms before the next row: a refusal leaves Mode alone, so a Mode still armed by one
        // row could show up in a refused one after it.
        ASSERT_TRUE(host.ClickCaption("Cancel"));
    }
}

TEST_F(Commands, RefusedTrainingLeavesTheArmedModeAsItWas) {
    // 30 lies between the two prices, enough for the Soldier's 25 but not for the Mage's 35.
    Tile(Home).Money = 30;
    Pick(Home);
    ASSERT_TRUE(host.ClickCaption("Train"));
    ASSERT_TRUE(host.ClickCaption("Soldier"));
    ASSERT_EQ(Mode, ModeTrainSoldier);
    ASSERT_TRUE(host.ClickCaption("Mage"));
    EXPECT_EQ(Mode, ModeTrainSoldier);
    EXPECT_EQ(Message(), "  You don't have enough money!");
}

TEST_F(Commands, LevelUpListsFiveLinesAndLightsOwnTroops) {
    const int mine = At(15, 15), theirs = At(16, 16);
    PutTroop(mine, KindMage2, 1);
    PutTroop(theirs, KindSoldier1, 2);
    ASSERT_TRUE(host.ClickCaption("Train"));
    // Counted after "Train", so that only the "Level Up" click is measured.
    const long long presents = host.Presents;
    ASSERT_TRUE(host.ClickCaption("Level Up"));
    EXPECT_EQ(Message(), " Upgrade what troop?\r\n  Soldier Lv. 1 35$\r\n  Soldier Lv. 2 45$\r\n"
                         "  Mage Lv. 1 45$\r\n  Mage Lv. 2 55$");
    EXPECT_EQ(host.Presents, presents); // set directly: no forced repaint
    EXPECT_EQ(Mode, ModeUpgrade);
    EXPECT_EQ(PicOf(mine), 116);
    EXPECT_EQ(PicOf(theirs), 104);
    EXPECT_EQ(PicOf(Home), 127); // the castle keeps its mark

    ASSERT_TRUE(host.ClickCaption("Cancel"));
    EXPECT_EQ(Mode, ModeNone);
    EXPECT_EQ(PicOf(mine), 108);
    EXPECT_EQ(Message(), "");
    ExpectCastleLabels();
}

TEST_F(Commands, CancelRightAfterTrainRestoresTheCastlesLabels) {
    ASSERT_TRUE(host.ClickCaption("Train"));
    ASSERT_TRUE(host.ClickCaption("Cancel"));
    ExpectCastleLabels();
    EXPECT_EQ(Mode, ModeNone);
    EXPECT_EQ(PicOf(Home), 127);
}

TEST_F(Commands, AttackArmsTheStrikeAndLightsTheReach) {
    const int s = At(12, 12);
    PutTroop(s, KindSoldier1, 1);
    // An enemy on the right and free land on the left, so both lit pictures appear: 113 for the
    // target, 111 for empty ground.
    PutTroop(s + 1, KindSoldier2, 2);
    Pick(s);
    const long long presents = host.Presents;
    ASSERT_TRUE(host.ClickCaption("Attack"));
    EXPECT_EQ(Mode, ModeAttack);
    EXPECT_EQ(Message(), " Attack where?");
    EXPECT_EQ(host.Presents, presents);
    EXPECT_EQ(Cap(3), "Cancel");
    EXPECT_EQ(PicOf(s + 1), 113);
    EXPECT_EQ(PicOf(s - 1), 111);
    // The labels keep their states: "Attack" and "Move" stay on offer.
    EXPECT_TRUE(Usable(0));
    EXPECT_TRUE(Usable(1));
}

TEST_F(Commands, MoveAfterAttackLeavesTheAttackReachLit) {
    const int s = At(12, 12);
    PutTroop(s, KindSoldier1, 1);
    PutTroop(s + 1, KindSoldier2, 2);
    Pick(s);
    ASSERT_TRUE(host.ClickCaption("Attack"));
    ASSERT_TRUE(host.ClickCaption("Move"));
    EXPECT_EQ(Mode, ModeMove);
    EXPECT_EQ(Message(), " Move troop where?");
    EXPECT_EQ(Cap(3), "Cancel");
    EXPECT_EQ(NearHorz[1], NoTile); // the enemy is no free land
    EXPECT_EQ(PicOf(s - 1), 111);
    // Cancel restores only the reach worked out last, here the one for "Move". The tile on the
    // left belongs to it and returns to 102.
    ASSERT_TRUE(host.ClickCaption("Cancel"));
    EXPECT_EQ(PicOf(s - 1), 102);
    EXPECT_EQ(PicOf(s + 1), 113); // lit by the attack, outside the last reach
    EXPECT_EQ(Cap(0), "Attack");
    EXPECT_EQ(Cap(3), "End Turn");
}

TEST_F(Commands, EndTurnEmptiesTheMessageLineFirst) {
    frmMain::ShowErr("something");
    // The log's size before the click is the index of the first message the click writes.
    const std::size_t from = host.MessageLog.size();
    host.YesNoAnswers.push_back(true); // should the turn end the game, play on
    ASSERT_TRUE(host.ClickCaption("End Turn"));
    ASSERT_GT(host.MessageLog.size(), from);
    EXPECT_EQ(host.MessageLog[from], "");
}

TEST_F(Commands, CloseLabelEndsTheProgram) {
    // The click reports false once the program has ended, hence the inverted assertion.
    ASSERT_FALSE(host.ClickButton(4));
    EXPECT_TRUE(tk::Ended());
    EXPECT_TRUE(host.QuitCalled);
    EXPECT_EQ(host.QuitCode, 0);
    EXPECT_TRUE(host.Questions.empty());
}

TEST_F(Commands, CaptionsAreMatchedWholeAndCaseSensitive) {
    // Near misses of real captions: empty, wrong case, a trailing space, an extra character, and a
    // small "x" for the closing "X".
    for (const char* caption : {"", "train", "Train ", "Attack!", "x"}) {
        SCOPED_TRACE(caption);
        frmMain::lButton[0].SetCaption(caption);
        const std::string before = Message();
        const std::string c1 = Cap(1), c3 = Cap(3);
        ASSERT_TRUE(host.ClickButton(0));
        EXPECT_EQ(Mode, ModeNone);
        EXPECT_EQ(Message(), before);
        EXPECT_EQ(Cap(1), c1);
        EXPECT_EQ(Cap(3), c3);
        EXPECT_FALSE(tk::Ended());
    }
}

TEST_F(Commands, TheCloseCaptionWorksOnAnyLabel) {
    frmMain::lButton[2].SetCaption("X");
    // With the castle selected this label is hidden, so it must be shown before it can be clicked.
    frmMain::lButton[2].SetVisible(true);
    ASSERT_FALSE(host.ClickButton(2));
    EXPECT_TRUE(tk::Ended());
}

} // namespace
} // namespace ui_tests
