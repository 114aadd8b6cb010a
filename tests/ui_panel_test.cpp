// The selection panel: what each kind of tile shows, the command labels it offers, and the
// message line.
#include "support/UiTest.h"

#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"

using namespace mGlobals;
using frmMain::Face;
using frmMain::lMessages;
using frmMain::lSelected;

namespace ui_tests {
namespace {

class Panel : public UiTest {
protected:
    int FaceOf() const { return Face.Picture() ? Face.Picture()->Source : -1; }
};

TEST_F(Panel, OwnCastleShowsFourLinesTrainAndEndTurn) {
    EXPECT_EQ(lSelected.Caption(), "Castle  (340)\r\nPlayer 1\r\nMoney: 200\r\nHp: 5");
    EXPECT_EQ(FaceOf(), 120);
    EXPECT_EQ(PicOf(Home), 127); // green-tinted castle marks the selection
    ExpectCastleLabels();
}

TEST_F(Panel, EnemyCastleShowsTwoLinesAndOnlyEndTurn) {
    Pick(Enemy);
    EXPECT_EQ(lSelected.Caption(), "Castle  (86)\r\nPlayer 2");
    EXPECT_EQ(FaceOf(), 120);
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(Cap(3), "End Turn");
    EXPECT_TRUE(Usable(3));
}

TEST_F(Panel, NegativeMoneyAndHpKeepTheirMinusSign) {
    Tile(Home).Money = -5;
    Tile(Home).Hp = -32768;
    Pick(Home);
    EXPECT_EQ(lSelected.Caption(), "Castle  (340)\r\nPlayer 1\r\nMoney: -5\r\nHp: -32768");
}

TEST_F(Panel, SoldierThatHasAttackedOffersMoveOnly) {
    const int s = At(12, 12);
    PutTroop(s, KindSoldier2, 1);
    Tile(s).CanAttack = False;
    Pick(s);
    EXPECT_EQ(lSelected.Caption(), "Soldier  (408)\r\nPlayer 1\r\nLevel 2\r\nTo Lv: 3");
    EXPECT_EQ(FaceOf(), 119);
    EXPECT_EQ(PicOf(s), 129);
    EXPECT_EQ(Cap(0), "Attack");
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(frmMain::lButton[0].Enabled());
    EXPECT_EQ(Cap(1), "Move");
    EXPECT_TRUE(Usable(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(Cap(3), "End Turn");
    EXPECT_TRUE(Usable(3));
}

TEST_F(Panel, MageThatHasMovedOffersAttackOnly) {
    const int m = At(12, 12);
    PutTroop(m, KindMage3, 1);
    Tile(m).CanMove = False;
    Tile(m).ToLv = -2;
    Pick(m);
    EXPECT_EQ(lSelected.Caption(), "Mage  (408)\r\nPlayer 1\r\nLevel 3\r\nTo Lv: -2");
    EXPECT_EQ(FaceOf(), 118);
    EXPECT_EQ(PicOf(m), 133);
    EXPECT_TRUE(Usable(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(frmMain::lButton[1].Enabled());
}

TEST_F(Panel, EnemyTroopOffersOnlyTheLastLabel) {
    const int s = At(12, 12);
    PutTroop(s, KindMage1, 3);
    Pick(s);
    EXPECT_EQ(lSelected.Caption(), "Mage  (408)\r\nPlayer 3\r\nLevel 1\r\nTo Lv: 2");
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_TRUE(Usable(3));
}

TEST_F(Panel, WaterAndLandKeepThePortraitAndTheLastLabel) {
    const int s = At(12, 12), w = At(0, 5), l = At(20, 20);
    PutTroop(s, KindSoldier1, 1);
    PutGround(w, KindWater);
    Pick(s);
    ASSERT_TRUE(host.ClickCaption("Attack")); // the last label now reads "Cancel"
    ASSERT_TRUE(host.ClickCaption("Cancel"));
    ASSERT_EQ(Cap(3), "End Turn");
    Mode = ModeNone;

    Pick(w);
    EXPECT_EQ(lSelected.Caption(), "Water  (5)");
    EXPECT_EQ(FaceOf(), 119);
    EXPECT_EQ(PicOf(w), 125);
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(Cap(3), "End Turn");

    // The last label keeps a caption that only an armed action gave it.
    frmMain::lButton[3].SetCaption("Cancel");
    Pick(l);
    EXPECT_EQ(lSelected.Caption(), "Land  (680)");
    EXPECT_EQ(PicOf(l), 126);
    EXPECT_EQ(PicOf(w), 101); // the click took the previous mark away
    EXPECT_EQ(Cap(3), "Cancel");
    EXPECT_EQ(FaceOf(), 119);
}

TEST_F(Panel, CoastTileLeavesTheTextAndLabelsAsTheyWere) {
    const int c = At(15, 15);
    PutGround(c, KindCoastDownLeft);
    const std::string before = lSelected.Caption();
    Pick(c);
    EXPECT_EQ(lSelected.Caption(), before);
    EXPECT_EQ(PicOf(c), 124); // no tinted coast picture: the normal one marks it
    EXPECT_FALSE(Shown(0));   // not the human's: buttons 0 to 2 hidden
    EXPECT_FALSE(frmMain::lButton[0].Enabled());
}

TEST_F(Panel, ShowErrAddsOneBlankAndRepaintsAtOnce) {
    const long long refreshes = host.Refreshes;
    frmMain::ShowErr("");
    EXPECT_EQ(lMessages.Caption(), " ");
    EXPECT_EQ(host.Refreshes, refreshes + 1);
    frmMain::ShowErr(" You don't have enough money!");
    EXPECT_EQ(lMessages.Caption(), "  You don't have enough money!");
    EXPECT_EQ(host.Refreshes, refreshes + 2);
}

TEST_F(Panel, PutCaptionShowsAndEnablesTheLabel) {
    frmMain::lButton[2].SetVisible(false);
    frmMain::lButton[2].SetEnabled(false);
    frmMain::PutCaption(2, "Level Up");
    EXPECT_TRUE(Usable(2));
    EXPECT_EQ(Cap(2), "Level Up");
}

TEST_F(Panel, ShowingANonTileChangesNoRecordOrPicture) {
    const long long changes = host.TileChanges();
    const std::int32_t kind = KindCastle;
    const std::int16_t none = NoTile;
    frmMain::ShowSeleted(kind, none);
    EXPECT_EQ(host.TileChanges(), changes);
    EXPECT_FALSE(frmMain::lButton[0].Enabled());
}

// ---------------------------------------------------------------------------------------------
// Highlighting, the touching test and the click classification.

class Highlight : public UiTest {};

TEST_F(Highlight, NothingIsLitWithoutASelection) {
    Selected = NoTile;
    NearVert[0] = At(3, 3);
    NearVert[1] = At(4, 3);
    NearHorz[0] = At(3, 2);
    NearHorz[1] = At(3, 4);
    const long long changes = host.TileChanges();
    frmMain::HighlightTiles(True);
    EXPECT_EQ(host.TileChanges(), changes);
}

TEST_F(Highlight, SoldierAtTheRowEndLightsOnlyTouchingTiles) {
    const int s = At(5, 32);
    PutTroop(s, KindSoldier1, 1);
    Pick(s);
    frmMain::HighlightTiles(True);
    EXPECT_EQ(PicOf(At(4, 32)), 111);
    EXPECT_EQ(PicOf(At(6, 32)), 111);
    EXPECT_EQ(PicOf(At(5, 31)), 111);
    EXPECT_EQ(NearHorz[1], At(6, 0));
    EXPECT_EQ(PicOf(At(6, 0)), 102); // the next row's first tile does not touch it
    // Only exactly -1 lights: 1 un-lights.
    frmMain::HighlightTiles(1);
    EXPECT_EQ(PicOf(At(4, 32)), 102);
    EXPECT_EQ(PicOf(At(5, 31)), 102);
}

TEST_F(Highlight, MageLightsEveryEntryWhetherOrNotItTouches) {
    const int m = At(5, 32);
    PutTroop(m, KindMage1, 1);
    PutCastle(At(3, 32), 2); // a castle in the reach shows its lighter picture
    Pick(m);
    frmMain::HighlightTiles(True);
    EXPECT_EQ(PicOf(At(3, 32)), 110);
    EXPECT_EQ(PicOf(At(7, 32)), 111);
    EXPECT_EQ(PicOf(At(5, 30)), 111);
    EXPECT_EQ(PicOf(At(6, 1)), 111);  // across the row's end, lit all the same
    EXPECT_EQ(PicOf(At(5, 31)), 102); // right beside the mage: not in its reach
    frmMain::HighlightTiles(False);
    EXPECT_EQ(PicOf(At(3, 32)), 103);
    EXPECT_EQ(PicOf(At(6, 1)), 102);
}

TEST_F(Highlight, CheckTilesAroundAnswersTheTouchingTest) {
    Selected = static_cast<std::int16_t>(Home);
    const std::int16_t none = NoTile, right = static_cast<std::int16_t>(Home + 1),
                       diagonal = static_cast<std::int16_t>(Home + RowLen + 1),
                       below = static_cast<std::int16_t>(Home + RowLen);
    EXPECT_EQ(frmMain::CheckTilesAround(none), 0);
    EXPECT_EQ(frmMain::CheckTilesAround(right), -1);
    EXPECT_EQ(frmMain::CheckTilesAround(below), -1);
    EXPECT_EQ(frmMain::CheckTilesAround(diagonal), 0);
    Selected = NoTile;
    EXPECT_EQ(frmMain::CheckTilesAround(right), 0);
}

TEST_F(Highlight, ExamineWhereClassifiesByMode) {
    struct Case {
        std::int32_t mode, a, b, result;
    };
    const Case cases[] = {
        {ModeMove, 1, NoOwner, 0},      {ModeMove, 1, 2, 1},    {ModeMove, 0, NoOwner, 1},
        {ModeAttack, 1, 2, 2},          {ModeAttack, 1, 4, 2},  {ModeAttack, 1, 5, 1},
        {ModeAttack, 1, 1, 1},          {ModeAttack, 2, 3, 1},  {ModeNone, 1, 2, -1},
        {ModeNone, 7, 7, -1},           {ModeUpgrade, 1, 2, 1}, {ModeTrainSoldier, 1, 2, 1},
        {ModeTrainMage, 1, NoOwner, 1}, {0, 1, 2, 1},
    };
    for (const Case& c : cases) {
        Mode = c.mode;
        EXPECT_EQ(frmMain::ExamineWhere(c.a, c.b), c.result)
            << "mode " << c.mode << " a " << c.a << " b " << c.b;
    }
}

} // namespace
} // namespace ui_tests
