// The selection panel: what each kind of tile shows, the command labels it offers, and the
// message line.
#include "support/UiTest.h"

#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"
#include "ui/toolkit/Damage.h"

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

// A command label as the player finds it: its caption and whether it takes a click; a label
// without a caption is hidden.
struct Command {
    const char* Caption;
    bool Enabled;
};
constexpr Command Hidden{nullptr, false};

// What a plain click on each kind of tile shows: the panel's text, the portrait, the tile's
// selection mark and the command labels. Each case first selects a troop of the human's and
// puts "Cancel" on the last label: a kind without a portrait or labels of its own keeps what
// the troop showed, and only a castle or a troop gives the last label "End Turn" again.
TEST_F(Panel, ShowsEachKindOfTile) {
    const int soldier = At(14, 14), mage = At(22, 8);
    PutTroop(soldier, KindSoldier1, 1);
    PutTroop(mage, KindMage1, 1);
    const int debt = At(16, 16), attacked = At(12, 12), moved = At(12, 20),
              enemySoldier = At(18, 5), enemyMage = At(8, 25), water = At(0, 5), land = At(20, 20),
              coast = At(15, 15);
    PutCastle(debt, 1, -5, -32768);
    PutTroop(attacked, KindSoldier2, 1);
    Tile(attacked).CanAttack = False;
    PutTroop(moved, KindMage3, 1);
    Tile(moved).CanMove = False;
    Tile(moved).ToLv = -2;
    PutTroop(enemySoldier, KindSoldier3, 2);
    PutTroop(enemyMage, KindMage1, 3);
    PutGround(water, KindWater);
    PutGround(coast, KindCoastDownLeft);

    struct Case {
        const char* Name;
        int Tile;
        int Before; // the human's troop selected first
        const char* Caption;
        int Face;
        int Mark;
        Command Commands[3];
        const char* Last;
    };
    const Case cases[] = {
        {"own castle",
         Home,
         soldier,
         "Castle  (340)\r\nPlayer 1\r\nMoney: 200\r\nHp: 5",
         120,
         127,
         {{"Train", true}, Hidden, Hidden},
         "End Turn"},
        {"own castle in debt",
         debt,
         soldier,
         "Castle  (544)\r\nPlayer 1\r\nMoney: -5\r\nHp: -32768",
         120,
         127,
         {{"Train", true}, Hidden, Hidden},
         "End Turn"},
        {"enemy castle",
         Enemy,
         soldier,
         "Castle  (86)\r\nPlayer 2",
         120,
         127,
         {Hidden, Hidden, Hidden},
         "End Turn"},
        {"own soldier that has attacked",
         attacked,
         mage,
         "Soldier  (408)\r\nPlayer 1\r\nLevel 2\r\nTo Lv: 3",
         119,
         129,
         {{"Attack", false}, {"Move", true}, Hidden},
         "End Turn"},
        {"own mage that has moved",
         moved,
         soldier,
         "Mage  (416)\r\nPlayer 1\r\nLevel 3\r\nTo Lv: -2",
         118,
         133,
         {{"Attack", true}, {"Move", false}, Hidden},
         "End Turn"},
        {"enemy soldier",
         enemySoldier,
         mage,
         "Soldier  (599)\r\nPlayer 2\r\nLevel 3\r\nTo Lv: 4",
         119,
         130,
         {Hidden, Hidden, Hidden},
         "End Turn"},
        {"enemy mage",
         enemyMage,
         soldier,
         "Mage  (289)\r\nPlayer 3\r\nLevel 1\r\nTo Lv: 2",
         118,
         131,
         {Hidden, Hidden, Hidden},
         "End Turn"},
        {"water", water, soldier, "Water  (5)", 119, 125, {Hidden, Hidden, Hidden}, "Cancel"},
        {"land", land, mage, "Land  (680)", 118, 126, {Hidden, Hidden, Hidden}, "Cancel"},
        // No tinted coast picture: the normal one marks it; the text stays the troop's.
        {"coast",
         coast,
         soldier,
         "Soldier  (476)\r\nPlayer 1\r\nLevel 1\r\nTo Lv: 2",
         119,
         124,
         {Hidden, Hidden, Hidden},
         "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Pick(c.Before);
        frmMain::lButton[3].SetCaption("Cancel");
        Pick(c.Tile);
        EXPECT_EQ(Selected, c.Tile);
        EXPECT_EQ(lSelected.Caption(), c.Caption);
        EXPECT_EQ(FaceOf(), c.Face);
        EXPECT_EQ(PicOf(c.Tile), c.Mark);
        EXPECT_EQ(PicOf(c.Before), Tile(c.Before).Kind); // the click took the troop's mark away
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Command& want = c.Commands[i];
            EXPECT_EQ(Shown(i), want.Caption != nullptr);
            if (want.Caption) {
                EXPECT_EQ(Cap(i), want.Caption);
                EXPECT_EQ(frmMain::lButton[i].Enabled(), want.Enabled);
            }
        }
        EXPECT_EQ(Cap(3), c.Last);
        EXPECT_TRUE(Usable(3));
    }
}

// ShowErr puts its words on the message line with one blank before them, and they reach the
// screen before the handler goes on: what the host has been told to repaint by then, painted,
// shows them. A caption set without it shows only once the event has ended.
TEST_F(Panel, ShowErrShowsItsWordsBeforeTheHandlerGoesOn) {
    using Op = tk::RecordingCanvas::Op;
    const tk::PxRect line = tk::ControlRect(lMessages);
    // Paints what is due and answers whether a line of text containing `words` was drawn.
    auto painted = [&](const std::string& words) {
        host.Paint();
        for (const Op& op : host.Canvas.Ops)
            if (op.What == Op::Words && op.Text.find(words) != std::string::npos)
                return true;
        return false;
    };
    lMessages.SetCaption("Before");
    host.PaintAll();
    bool blankShown = false, errorShown = false, plainShown = true;
    ASSERT_TRUE(tk::Deliver([&] {
        frmMain::ShowErr("");
        for (const tk::PxRect& area : host.Invalidated)
            blankShown = blankShown || !tk::Intersect(area, line).Empty();
        blankShown = blankShown && lMessages.Caption() == " ";
        frmMain::ShowErr(" You don't have enough money!");
        errorShown = painted("  You don't have enough money!");
        lSelected.SetCaption("Later");
        plainShown = painted("Later");
    }));
    EXPECT_EQ(lMessages.Caption(), "  You don't have enough money!");
    EXPECT_TRUE(blankShown);
    EXPECT_TRUE(errorShown);
    EXPECT_FALSE(plainShown);
    EXPECT_TRUE(painted("Later"));
}

// A caption put on a hidden, disabled label makes it one the player can use: a click on it does
// what its caption says.
TEST_F(Panel, PutCaptionMakesTheLabelOneAClickUses) {
    frmMain::lButton[2].SetVisible(false);
    frmMain::lButton[2].SetEnabled(false);
    ASSERT_FALSE(host.ClickButton(2));
    frmMain::PutCaption(2, "Level Up");
    EXPECT_EQ(Cap(2), "Level Up");
    ASSERT_TRUE(host.ClickButton(2));
    EXPECT_EQ(Mode, ModeUpgrade);
    EXPECT_EQ(lMessages.Caption().rfind(" Upgrade what troop?", 0), 0u) << lMessages.Caption();
}

TEST_F(Panel, ShowingANonTileChangesNoRecordOrPicture) {
    const std::vector<const tk::Picture*> before = BoardPictures();
    const std::int32_t kind = KindCastle;
    const std::int16_t none = NoTile;
    frmMain::ShowSeleted(kind, none);
    EXPECT_EQ(BoardPictures(), before);
    EXPECT_FALSE(frmMain::lButton[0].Enabled());
}

// ---------------------------------------------------------------------------------------------
// Highlighting and the touching test.

class Highlight : public UiTest {};

TEST_F(Highlight, NothingIsLitWithoutASelection) {
    Selected = NoTile;
    NearVert[0] = At(3, 3);
    NearVert[1] = At(4, 3);
    NearHorz[0] = At(3, 2);
    NearHorz[1] = At(3, 4);
    const std::vector<const tk::Picture*> before = BoardPictures();
    frmMain::HighlightTiles(True);
    EXPECT_EQ(BoardPictures(), before);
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

// The click classification is one of the window's public methods; a board click asks it only
// with nothing armed, so its answers in the other modes show on no screen and are held here:
// the move's "free land", the attack's "an enemy piece" (owners 2 to 4 only), 1 for the rest.
TEST_F(Highlight, ExamineWhereAnswersByMode) {
    struct Case {
        std::int32_t Mode, A, B, Answer;
    };
    const Case cases[] = {
        {ModeNone, 1, 2, -1},          {ModeNone, 0, 0, -1},      {ModeMove, 1, NoOwner, 0},
        {ModeMove, 1, 2, 1},           {ModeMove, 0, NoOwner, 1}, {ModeAttack, 1, 2, 2},
        {ModeAttack, 1, 4, 2},         {ModeAttack, 1, 5, 1},     {ModeAttack, 2, 3, 1},
        {ModeTrainSoldier, 1, 2, 1},   {ModeUpgrade, 1, NoOwner, 1},
    };
    for (const Case& c : cases) {
        Mode = c.Mode;
        EXPECT_EQ(frmMain::ExamineWhere(c.A, c.B), c.Answer) << c.Mode << " " << c.A << " " << c.B;
    }
    Mode = ModeNone;
}

} // namespace
} // namespace ui_tests
