// Board rules: moving a troop, fights, level raises, enemies, lighting the human's troops, pauses.
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"

using namespace mGlobals;
using frmMain::Board;
namespace rules = mPublicRoutines;

namespace {

// Tiles are numbered row by row, so a tile is written as row * Row + column, and the tiles above
// and below it are Row away. SetUp checks this width against the board that was really built,
// because the tile arithmetic below depends on it.
constexpr int Row = 33;
// Index of the last tile, not the number of tiles: 858 = 26 * 33, so indexes 0 to 857 fill 26 rows
// and tile 858 starts the next one.
constexpr int N = 858;

// Fixture for tests that lay a few pieces on blank land, call one rule and read the records,
// pictures and message line back. Several take a Snapshot before the call and compare it
// afterwards, so a rule that also writes to some other tile fails.
class Rules : public testing_support::GameTest {
protected:
    void SetUp() override {
        Start();
        BlankLand();
        ASSERT_EQ(RowLen, Row);
        // With the line emptied here, an empty Message() after a call means that the rule said
        // nothing.
        frmMain::lMessages.SetCaption("");
    }
    // Every record and picture, to show that nothing else changed.
    struct Snapshot {
        std::vector<TileRec> Records;
        std::vector<tk::Pic> Pictures;
    };
    // Records and pictures are both kept in tile order, so one index serves both lists.
    Snapshot Take() {
        Snapshot s{Tiles, {}};
        for (int i = 0; i <= LastIndex(); ++i)
            s.Pictures.push_back(Board[i].Picture);
        return s;
    }
    // An ASSERT leaves this helper but not the test that called it: the first differing tile is
    // reported, the rest are skipped, and the caller's next checks still run. An empty list
    // demands that the whole board is the same.
    void ExpectUnchangedExcept(const Snapshot& s, std::initializer_list<int> except) {
        for (int i = 0; i <= LastIndex(); ++i) {
            if (std::find(except.begin(), except.end(), i) != except.end())
                continue;
            ASSERT_TRUE(s.Records[static_cast<std::size_t>(i)] == Tile(i)) << "record " << i;
            ASSERT_EQ(s.Pictures[static_cast<std::size_t>(i)], Board[i].Picture) << "picture " << i;
        }
    }
};

// ---------------------------------------------------------------------------------------------
// MoveTroop

TEST_F(Rules, MoveTroopCarriesThePieceAndLeavesTheTileItsGround) {
    struct Case {
        const char* What;
        std::int32_t DestKind;
        Bool16 SrcMove, SrcAttack;
    };
    const Case cases[] = {
        {"onto land", KindLand, True, True},
        {"onto land, already attacked", KindLand, True, False},
        {"onto land, flags cleared", KindLand, False, False},
        {"onto water", KindWater, True, True},
        {"onto a coast", KindCoastDownRight, True, False},
        {"onto a castle", KindCastle, True, True},
        {"onto a piece", KindMage2, True, True},
    };
    // Tiles 340 and 341, side by side in row 10.
    const int src = 10 * Row + 10, dst = src + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from a fresh board, since the case before left its piece and its ground
        // on these same two tiles.
        BlankLand();
        PutTroop(src, KindSoldier2, 1);
        TileRec& s = Tile(src);
        // The two tiles get unequal values, ToLv 2 here against 6 on the destination, Hp 11
        // against 21, Money 12 against 22, so that a value taken over from the wrong tile shows.
        s.ToLv = 2;
        s.Hp = 11;
        s.Money = 12;
        s.Style = 1;
        s.Target = 300;
        s.Hunters = {401, 402};
        s.HunterCount = 2;
        s.CanMove = c.SrcMove;
        s.CanAttack = c.SrcAttack;
        PutGround(dst, c.DestKind);
        TileRec& d = Tile(dst);
        // Owner 4 is neither the piece's owner nor NoOwner, so it cannot be mistaken for the
        // result of a move.
        d.Owner = c.DestKind == KindLand ? NoOwner : 4;
        d.Level = c.DestKind == KindMage2 ? 2 : 0;
        d.ToLv = 6;
        d.Hp = 21;
        d.Money = 22;
        d.Style = 2;
        d.Target = 500;
        d.Hunters = {600};
        d.HunterCount = 1;
        // CanMove starts True, so the False found later was written by the move. CanAttack starts
        // False, so a True found later came with the piece.
        d.CanMove = True;
        d.CanAttack = False;
        const tk::Pic srcPic = Board[src].Picture, dstPic = Board[dst].Picture;
        // s and d refer to the live board and show the result after the call; s0 and d0 are copies
        // of the state before it.
        const TileRec s0 = s, d0 = d;
        const Snapshot before = Take();
        Selected = static_cast<std::int16_t>(src);

        rules::MoveTroop(static_cast<std::int16_t>(src), static_cast<std::int16_t>(dst));

        // Destination.
        EXPECT_EQ(d.Kind, s0.Kind);
        // The new Ground is what the destination's Kind was, not its old Ground. This holds for an
        // occupied tile as well: after a move onto a mage, the mage's code is the ground under the
        // piece.
        EXPECT_EQ(d.Ground, d0.Kind);
        EXPECT_EQ(d.Level, s0.Level);
        EXPECT_EQ(d.Owner, s0.Owner);
        EXPECT_EQ(d.ToLv, s0.ToLv);
        EXPECT_EQ(d.CanAttack, s0.CanAttack);
        EXPECT_EQ(d.CanMove, False);
        EXPECT_EQ(Board[dst].Picture, srcPic);
        // Source.
        EXPECT_EQ(s.Kind, s0.Ground);
        EXPECT_EQ(s.Ground, s0.Ground);
        EXPECT_EQ(s.Level, 0);
        EXPECT_EQ(s.Owner, NoOwner);
        EXPECT_EQ(s.ToLv, 0);
        // Both flags return to True on the empty tile, also in the case where the piece had spent
        // them.
        EXPECT_EQ(s.CanAttack, True);
        EXPECT_EQ(s.CanMove, True);
        // The two pictures are exchanged, and TempPic still holds the moved piece's picture
        // afterwards.
        EXPECT_EQ(Board[src].Picture, dstPic);
        EXPECT_EQ(TempPic, srcPic);
        // Properties of the tiles, not of the piece.
        for (auto [now, was] : {std::pair{&s, &s0}, std::pair{&d, &d0}}) {
            EXPECT_EQ(now->Hp, was->Hp);
            EXPECT_EQ(now->Money, was->Money);
            EXPECT_EQ(now->Style, was->Style);
            EXPECT_EQ(now->Target, was->Target);
            EXPECT_EQ(now->Hunters, was->Hunters);
            EXPECT_EQ(now->HunterCount, was->HunterCount);
        }
        // The selection stays on the tile that was left, so a caller that goes on with the piece
        // has to select its new tile.
        EXPECT_EQ(Selected, src);
        ExpectUnchangedExcept(before, {src, dst});
    }
}

// Two moves in a row, 340 to 341 to 374. The second must uncover the coast that the first one
// stored in Ground, so this catches a Ground that is lost or carried along with the piece.
TEST_F(Rules, ATroopMovedTwiceFindsEachDestinationsOwnGround) {
    const int a = 10 * Row + 10, b = a + 1, c = b + Row;
    PutTroop(a, KindMage1, 2);
    PutGround(b, KindCoastUpLeft);
    PutGround(c, KindWater);
    Tile(b).Hp = 8;
    Tile(b).Money = 40;
    Tile(b).Style = 2;
    rules::MoveTroop(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
    EXPECT_EQ(Tile(b).Ground, KindCoastUpLeft);
    EXPECT_EQ(PicOf(a), KindCoastUpLeft); // the source shows the destination's old picture
    EXPECT_EQ(Tile(a).Kind, KindLand);
    rules::MoveTroop(static_cast<std::int16_t>(b), static_cast<std::int16_t>(c));
    // The coast comes back with its own Hp, Money and Style; nothing of it travels on.
    EXPECT_EQ(Tile(b).Kind, KindCoastUpLeft);
    EXPECT_EQ(Tile(b).Hp, 8);
    EXPECT_EQ(Tile(b).Money, 40);
    EXPECT_EQ(Tile(b).Style, 2);
    EXPECT_EQ(Tile(b).Owner, NoOwner);
    EXPECT_EQ(Tile(c).Kind, KindMage1);
    EXPECT_EQ(Tile(c).Ground, KindWater);
    EXPECT_EQ(Tile(c).Owner, 2);
    EXPECT_EQ(Tile(c).Level, 1);
    EXPECT_EQ(Tile(c).ToLv, 2);
    EXPECT_EQ(PicOf(c), KindMage1);
    // Tile b is a coast by its record but shows water, because the second move exchanged pictures
    // with c. After a move, Kind and picture may disagree until the tile is drawn again.
    EXPECT_EQ(PicOf(b), KindWater); // swapped, not redrawn
}

// ---------------------------------------------------------------------------------------------
// Duel

TEST_F(Rules, DuelComparesLevelsOnly) {
    struct Case {
        std::int32_t AKind;
        std::int16_t A;
        std::int32_t DKind;
        std::int16_t D;
        std::int32_t Result;
    };
    const Case cases[] = {
        {KindSoldier2, 2, KindMage2, 2, 2},     {KindSoldier3, 3, KindMage1, 1, 0},
        {KindMage1, 1, KindSoldier2, 2, 1},     {KindMage3, 3, KindSoldier3, 3, 2},
        {KindSoldier1, 1, KindCastle, 0, 0},    {KindLand, 0, KindLand, 0, 2},
        {KindSoldier1, -5, KindSoldier1, 1, 1},
    };
    for (const Case& c : cases) {
        TileRec a, d;
        a.Kind = c.AKind;
        a.Level = c.A;
        d.Kind = c.DKind;
        d.Level = c.D;
        EXPECT_EQ(rules::Duel(a, d), c.Result) << c.A << " against " << c.D;
    }
}

// ---------------------------------------------------------------------------------------------
// LevelUp

TEST_F(Rules, LevelUpPricesAndRaises) {
    struct Case {
        std::int32_t Kind;
        std::int16_t Level;
        std::int16_t Money;
        bool Raised;
        std::int16_t MoneyAfter;
    };
    const Case cases[] = {
        {KindSoldier1, 1, 45, false, 45},  {KindSoldier1, 1, 46, true, 1},
        {KindSoldier1, 1, 300, true, 255}, {KindSoldier2, 2, 65, false, 65},
        {KindSoldier2, 2, 66, true, 1},    {KindMage1, 1, 55, false, 55},
        {KindMage1, 1, 56, true, 1},       {KindMage2, 2, 75, false, 75},
        {KindMage2, 2, 76, true, 1},       {KindMage2, 2, 80, true, 5},
        {KindSoldier1, 1, 0, false, 0},    {KindSoldier1, 1, -100, false, -100},
    };
    const int castle = 5 * Row + 5, troop = castle + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " with " << c.Money);
        PutCastle(castle, 1, c.Money);
        PutTroop(troop, c.Kind, 1);
        Tile(troop).Level = c.Level;
        // Zero is no result of a raise, so the ToLv checked below was written by LevelUp.
        Tile(troop).ToLv = 0;
        // LevelUp is given the troop alone; the tile that pays is taken from the global Selected.
        Selected = static_cast<std::int16_t>(castle);
        frmMain::lMessages.SetCaption("");
        const Snapshot before = Take();

        // True covers both a raise and a refusal for lack of money, so a caller cannot tell from
        // the answer whether the troop rose.
        EXPECT_EQ(rules::LevelUp(static_cast<std::int16_t>(troop)), True);

        EXPECT_EQ(Tile(castle).Money, c.MoneyAfter);
        if (c.Raised) {
            EXPECT_EQ(Tile(troop).Kind, c.Kind + 1);
            EXPECT_EQ(Tile(troop).Level, c.Level + 1);
            // ToLv restarts at one more than the new level: a troop going from level 1 to 2 gets
            // 3.
            EXPECT_EQ(Tile(troop).ToLv, c.Level + 2);
            // The codes of a kind's levels follow one another, and the same number names the
            // picture, so one step up changes both.
            EXPECT_EQ(PicOf(troop), c.Kind + 1);
            EXPECT_EQ(Message(), "");
            ExpectUnchangedExcept(before, {castle, troop});
        } else {
            EXPECT_EQ(Message(), " You dont have enough money to do that!");
            ExpectUnchangedExcept(before, {});
        }
    }
}

// These refusals answer False and leave the message line empty, unlike the refusal for money. The
// level decides, not the kind: a first soldier marked level 7 is refused too. The last tile, 858,
// is no valid payer, whereas 857 is.
TEST_F(Rules, LevelUpRefusesWithoutAWordAtTheTopLevelAndWithoutAPayer) {
    const int castle = 5 * Row + 5, troop = castle + 1;
    struct Case {
        const char* What;
        std::int32_t Kind;
        std::int16_t Level;
        int Selected;
    };
    const Case cases[] = {
        {"soldier at level 3", KindSoldier3, 3, castle},
        {"mage at level 3", KindMage3, 3, castle},
        {"a level above the top", KindSoldier1, 7, castle},
        {"Selected is NoTile", KindSoldier1, 1, NoTile},
        {"Selected is the last tile", KindSoldier1, 1, N},
        {"Selected is negative", KindSoldier1, 1, -1},
        // A raise past the last tile picture would leave a code that cannot be drawn.
        {"a coast at the end of the codes", KindCoastDownLeft, 0, castle},
        {"a cleared tile", 0, 0, castle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        BlankLand();
        // With 300 on the castle, every price could be paid, so a refusal in these cases has
        // another cause than money.
        PutCastle(castle, 1, 300);
        PutTroop(troop, KindSoldier1, 1);
        std::int32_t shown = c.Kind;
        Board.SetPicture(troop, mSetup::TilePic(shown));
        Tile(troop).Kind = c.Kind;
        Tile(troop).Level = c.Level;
        PutCastle(N, 1, 300); // a rich payer on the last tile changes nothing
        Selected = static_cast<std::int16_t>(c.Selected);
        frmMain::lMessages.SetCaption("");
        // Taken after the case has been laid out, so any difference found later comes from
        // LevelUp.
        const Snapshot before = Take();
        EXPECT_EQ(rules::LevelUp(static_cast<std::int16_t>(troop)), False);
        EXPECT_EQ(Message(), "");
        ExpectUnchangedExcept(before, {});
    }
    // The tile before the last is a payer like any other.
    PutCastle(N - 1, 1, 300);
    PutTroop(troop, KindSoldier1, 1);
    // Tile 857, the highest index that can pay: 300 - 45 leaves 255.
    Selected = N - 1;
    EXPECT_EQ(rules::LevelUp(static_cast<std::int16_t>(troop)), True);
    EXPECT_EQ(Tile(troop).Kind, KindSoldier2);
    EXPECT_EQ(Tile(N - 1).Money, 255);
}

TEST_F(Rules, LevelUpChargesTheTileSelectedWhateverItHolds) {
    const int troop = 8 * Row + 8;
    // The troop pays for itself and has no money: refused with the message.
    PutTroop(troop, KindSoldier1, 1);
    Selected = static_cast<std::int16_t>(troop);
    EXPECT_EQ(rules::LevelUp(static_cast<std::int16_t>(troop)), True);
    EXPECT_EQ(Message(), " You dont have enough money to do that!");
    EXPECT_EQ(Tile(troop).Kind, KindSoldier1);
    EXPECT_EQ(Tile(troop).Level, 1);
    // With money on its own tile it pays for itself.
    Tile(troop).Money = 50;
    EXPECT_EQ(rules::LevelUp(static_cast<std::int16_t>(troop)), True);
    EXPECT_EQ(Tile(troop).Kind, KindSoldier2);
    EXPECT_EQ(Tile(troop).Money, 5);
    // Another player's castle pays as well as the human's: the payer is only Selected.
    const int enemy = 12 * Row + 4;
    PutCastle(enemy, 3, 100);
    PutTroop(troop + 2, KindMage1, 1);
    Selected = static_cast<std::int16_t>(enemy);
    EXPECT_EQ(rules::LevelUp(static_cast<std::int16_t>(troop + 2)), True);
    EXPECT_EQ(Tile(troop + 2).Kind, KindMage2);
    // A first mage costs 55, so 100 - 55 leaves 45.
    EXPECT_EQ(Tile(enemy).Money, 45);
}

// The price goes by Kind and the top-level refusal by Level. A third soldier marked level 2 is
// therefore below the top, has no price, and moves on to the next code for free.
TEST_F(Rules, KindsWithoutAPriceRiseByOneCodeForNothing) {
    struct Case {
        std::int32_t Kind;
        std::int16_t Level;
    };
    const Case cases[] = {
        {KindLand, 0},   {KindCastle, 0},         {KindWater, 0},
        {KindCastle, 2}, {KindCoastDownRight, 0}, {KindSoldier3, 2},
    };
    const int payer = 3 * Row + 3, t = 6 * Row + 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " at level " << c.Level);
        // Since a payer needs more than the price, a price of zero would still refuse an empty
        // castle. The raise succeeds, so the money test is passed over for these kinds.
        PutCastle(payer, 1, 0); // no money at all: never read
        PutGround(t, c.Kind);
        Tile(t).Level = c.Level;
        Selected = static_cast<std::int16_t>(payer);
        frmMain::lMessages.SetCaption("");
        EXPECT_EQ(rules::LevelUp(static_cast<std::int16_t>(t)), True);
        EXPECT_EQ(Tile(t).Kind, c.Kind + 1);
        EXPECT_EQ(Tile(t).Level, c.Level + 1);
        EXPECT_EQ(Tile(t).ToLv, c.Level + 2);
        EXPECT_EQ(PicOf(t), c.Kind + 1);
        EXPECT_EQ(Tile(payer).Money, 0);
        EXPECT_EQ(Message(), "");
    }
}

// ---------------------------------------------------------------------------------------------
// IsEnemy

TEST_F(Rules, IsEnemyMeansACastleOrTroopOfAnotherPlayer) {
    CurPlayer = 2;
    struct Case {
        std::int32_t Kind;
        std::int32_t Owner;
        bool Enemy;
    };
    const Case cases[] = {
        {KindCastle, 2, false},
        {KindCastle, 1, true},
        {KindSoldier1, 3, true},
        {KindMage3, 1, true},
        {KindSoldier3, 2, false},
        {KindMage1, 2, false},
        {KindLand, 1, false},
        {KindWater, 3, false},
        {KindCoastUpRight, 1, false},
        {KindCoastDownLeft, 4, false},
        {0, 1, false},
        {KindSoldier2, NoOwner, true},
        {KindCastle, 0, true},
    };
    const int t = 200;
    for (const Case& c : cases) {
        // Kind and Owner are written straight into the record; the picture stays as it was, and
        // the answer does not depend on it.
        Tile(t).Kind = c.Kind;
        Tile(t).Owner = c.Owner;
        EXPECT_EQ(rules::IsEnemy(static_cast<std::int16_t>(t)), c.Enemy ? True : False)
            << "kind " << c.Kind << " of " << c.Owner;
    }
    // The human's own pieces are enemies to nobody while CurPlayer is 1.
    CurPlayer = 1;
    Tile(t).Kind = KindSoldier1;
    Tile(t).Owner = 1;
    EXPECT_EQ(rules::IsEnemy(static_cast<std::int16_t>(t)), False);
}

// ---------------------------------------------------------------------------------------------
// Lighting the human's troops

TEST_F(Rules, LightingShowsOnlyTheHumansTroopsLighterAndUnlightingRestoresThem) {
    const int castle = 4 * Row + 4, enemyCastle = 20 * Row + 20;
    PutCastle(castle, 1);
    PutCastle(enemyCastle, 2);
    struct Piece {
        int Tile;
        std::int32_t Kind, Owner;
        // A lit picture lies 8 codes above the normal one: the first soldier goes from 104 to 112,
        // the third mage from 109 to 117.
        int Lit; // the picture while lit; the normal one when not the human's
    };
    const Piece pieces[] = {
        {castle + 1, KindSoldier1, 1, 112},      {castle + 2, KindSoldier2, 1, 113},
        {castle + 3, KindSoldier3, 1, 114},      {castle + Row, KindMage1, 1, 115},
        {castle + Row + 1, KindMage2, 1, 116},   {castle + Row + 2, KindMage3, 1, 117},
        {enemyCastle + 1, KindSoldier1, 2, 104}, {enemyCastle + 2, KindMage3, 3, 109},
    };
    for (const Piece& p : pieces)
        PutTroop(p.Tile, p.Kind, p.Owner);
    CurPlayer = 2; // whoever's turn it is, owner 1 is lit
    const Snapshot before = Take();

    rules::LightOwnTroops();
    for (const Piece& p : pieces)
        EXPECT_EQ(PicOf(p.Tile), p.Lit) << "tile " << p.Tile;
    EXPECT_EQ(PicOf(castle), KindCastle);
    EXPECT_EQ(Board[castle].Picture, before.Pictures[static_cast<std::size_t>(castle)]);
    // The human's troops are the tiles allowed to differ. Elsewhere the picture must be the same
    // one as before, and no record may change anywhere, since lighting touches pictures alone.
    std::vector<int> lit;
    for (const Piece& p : pieces)
        if (p.Owner == 1)
            lit.push_back(p.Tile);
    for (int i = 0; i <= LastIndex(); ++i) {
        ASSERT_TRUE(before.Records[static_cast<std::size_t>(i)] == Tile(i)) << i;
        if (std::find(lit.begin(), lit.end(), i) == lit.end()) {
            ASSERT_EQ(Board[i].Picture, before.Pictures[static_cast<std::size_t>(i)]) << i;
        }
    }

    rules::UnlightOwnTroops();
    // Every picture is the one it showed before, the very same picture object.
    ExpectUnchangedExcept(before, {});
}

TEST_F(Rules, LightingWithoutTroopsChangesNoPicture) {
    PutCastle(4 * Row + 4, 1);
    PutCastle(20 * Row + 20, 2);
    // An opponent's troop is on the board, so a routine that lit any troop at all would be
    // noticed.
    PutTroop(20 * Row + 21, KindSoldier3, 2);
    const Snapshot before = Take();
    const std::vector<const tk::Picture*> pictures = BoardPictures();
    rules::LightOwnTroops();
    EXPECT_EQ(BoardPictures(), pictures);
    rules::UnlightOwnTroops();
    EXPECT_EQ(BoardPictures(), pictures);
    ExpectUnchangedExcept(before, {});
}

// ---------------------------------------------------------------------------------------------
// Wait

TEST_F(Rules, WaitOfNothingOrLessReturnsAtOnce) {
    for (std::int32_t d : {0, -1, -500, INT_MIN}) {
        const long long pumps = host.Pumps;
        const std::int64_t now = host.NowMicros;
        rules::Wait(d, False);
        EXPECT_EQ(host.Pumps, pumps) << d;
        EXPECT_EQ(host.NowMicros, now) << d;
    }
}

// Each pump moves the clock on by the step. With 7000 microseconds, 71 pumps reach 497000 and the
// 72nd reaches 504000; one more pump gives 511000, inside the bound of 514000.
TEST_F(Rules, WaitPausesForTheDurationAndKeepsHandlingEvents) {
    for (std::int64_t step : {1000, 7000, 300000}) {
        host.PumpStepMicros = step;
        std::vector<std::int64_t> pumpTimes;
        host.OnPump = [&] { pumpTimes.push_back(host.NowMicros); };
        const std::int64_t start = host.NowMicros;
        ASSERT_TRUE(tk::Deliver([] { rules::Wait(500, False); }));
        // The handler refers to pumpTimes, which ends with this pass of the loop, so it must be
        // taken off before then.
        host.OnPump = nullptr;
        const std::int64_t took = host.NowMicros - start;
        // It ends at the first reading at or past half a second, with one more pump after it.
        EXPECT_GE(took, 500000) << "step " << step;
        EXPECT_LE(took, 500000 + 2 * step) << "step " << step;
        ASSERT_FALSE(pumpTimes.empty());
        // Events were handled all through the pause, not only at its end.
        std::int64_t previous = start;
        for (std::int64_t t : pumpTimes) {
            // No gap may exceed a single step, which shows that the pause does not sit through
            // several steps without pumping.
            EXPECT_LE(t - previous, step);
            previous = t;
        }
        EXPECT_GE(pumpTimes.size(), static_cast<std::size_t>(500000 / step));
    }
}

// The end comes at the first pump at or past 0.1 s of a 0.5 s pause. Control must not come back to
// the line after Wait, and Deliver reports the end by answering false.
TEST_F(Rules, AProgramEndDuringAPauseStopsThePause) {
    host.OnPump = [&] {
        if (host.NowMicros >= 100000)
            tk::End(0);
    };
    bool afterwards = false;
    EXPECT_FALSE(tk::Deliver([&] {
        rules::Wait(500, False);
        afterwards = true;
    }));
    host.OnPump = nullptr;
    EXPECT_FALSE(afterwards);
    EXPECT_LT(host.NowMicros, 200000);
    tk::ResetEnded();
}

// With the no-events flag the pause handles nothing and sleeps: it reads no clock in a loop.
// The in-memory clock moves only with pumps, so a loop on it would never end; after many
// readings this host moves it on by itself, so that such a loop ends and is seen.
TEST(WaitWithoutEvents, SleepsThroughThePauseAndHandlesNothing) {
    // Every 100,000th reading adds a whole second, far more than the 30 ms asked for, so a loop on
    // the clock finishes and its readings give it away.
    struct Counting : tk::MemoryHost {
        long long Readings = 0;
        double Clock() override {
            if (++Readings % 100000 == 0)
                NowMicros += 1000000;
            return MemoryHost::Clock();
        }
    } host;
    ASSERT_TRUE(host.Start());
    int handled = 0;
    host.OnPump = [&] { ++handled; };
    const long long readings = host.Readings;
    // Real time is measured here, because a sleep does not move the in-memory clock.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tk::Deliver([] { rules::Wait(30, True); }));
    const auto slept = std::chrono::steady_clock::now() - start;
    host.OnPump = nullptr;
    EXPECT_EQ(handled, 0);
    // Two readings are allowed, enough for one before and one after the sleep.
    EXPECT_LE(host.Readings - readings, 2) << "the pause spun on the clock";
    // There is no upper bound, since the system may wake a sleeping thread late.
    EXPECT_GE(slept, std::chrono::milliseconds(30)) << "the pause ended early";
    EXPECT_TRUE(frmMain::Form.Enabled());
}

} // namespace
