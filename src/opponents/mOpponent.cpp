// The turn cycle and the computer opponents: their build-up, marching and attacks.
#include "opponents/mOpponent.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"

using namespace mGlobals;
using frmMain::Board;
using mPublicRoutines::Wait;

namespace mOpponent {

namespace {

// The panel's colour for each player; the human's is the window's own colour.
struct PlayerColour {
    std::int16_t Player;
    tk::Colour Colour;
};
constexpr PlayerColour PlayerColours[] = {
    {2, 0x300127}, {3, 0x032503}, {4, 0x2D0001}, {5, 0x161616}, {6, 0x291607}, {7, 0x011D17},
};

// How many pieces (castle included) a castle of each style trains up to; other styles train none.
std::int16_t StyleLimit(std::int32_t style) {
    switch (style) {
    case 0:
        return 6;
    case 1:
        return 3;
    case 2:
        return 6;
    default:
        return 0;
    }
}

// The last slot of DeadPlayers that is searched and filled.
int LastDeadSlot() { return Players < 8 ? Players : 8; }

// A troop's experience counter runs down with every win; at the end of it the troop is put
// forward for a raise (paid by the tile Selected) and the counter starts again.
void CountDownWin(int i) {
    TileRec& t = Tile(i);
    t.ToLv = Sat16(t.ToLv - 1);
    if (t.ToLv <= 0) {
        mPublicRoutines::LevelUp(static_cast<std::int16_t>(i));
        t.ToLv = Sat16(t.Level + 1);
    }
}

// A tile a troop may pick as its target: one held by some other player.
bool IsTargetable(const TileRec& t) {
    return t.Owner != CurPlayer && t.Owner != NoOwner && t.Owner != 0;
}

std::int16_t Slot(std::int16_t direction) {
    switch (direction) {
    case 1:
        return NearVert[0];
    case 2:
        return NearVert[1];
    case 3:
        return NearHorz[1];
    case 4:
        return NearHorz[0];
    default:
        return NoTile;
    }
}

// The lists a round keeps of the board. Each phase of a turn used to walk all the tile records
// (up to 32,000 of 64 bytes, mostly water and empty land) for the few that CurPlayer owns, and
// a turn made about ten such walks, each after a pause that left the records out of the
// processor's caches. During a round no input arrives (the window is disabled, and a pause
// drops what comes), so a tile changes only where the round itself changes it: a training or
// a step puts a piece there, a death clears it, a raise adds one to its code. One walk at the
// start of the round therefore serves all of it, as long as every phase notes the tiles it
// changes (NoteChange). Every tile a list names is tested again, as it is then, before
// anything is done with it or counted.
struct BoardLists {
    /// In board order, once each: every tile that can hold a piece of any player or a castle of
    /// anyone. The walk puts in each tile with an owner (neither 0 nor NoOwner) or a castle, and
    /// NoteChange each tile changed after it; any other tile has kept its code and its owner of
    /// nobody, so this list answers what a walk of the board would: the players' pieces, the
    /// castles, the deaths, the tiles a troop may draw as its target.
    std::vector<std::int32_t> Held;
    /// In board order, once each: every tile CurPlayer owns, and perhaps some it has lost
    /// since. Made from Held as a player's turns begin; NoteChange adds the tiles it gains.
    std::vector<std::int32_t> Own;
    /// True while the lists are in use and kept up to date (see ListsInUse).
    bool Open = false;
};
BoardLists Lists;

// Lists CurPlayer's tiles from the tiles that can hold one.
void ListOwn() {
    Lists.Own.clear();
    for (const std::int32_t i : Lists.Held)
        if (Tile(i).Owner == CurPlayer)
            Lists.Own.push_back(i);
}

// Lists, in one walk of the board, every tile that can hold a piece or a castle, and then
// CurPlayer's tiles.
void ListBoard() {
    Lists.Held.clear();
    for (int i = 0, last = LastIndex(); i <= last; ++i) {
        const TileRec& t = Tile(i);
        if (t.Kind == KindCastle || (t.Owner != NoOwner && t.Owner != 0))
            Lists.Held.push_back(i);
    }
    ListOwn();
}

// The lists for as long as it lives. The round (EndTurn) holds them from its start to its end;
// a phase run while no round plays (nothing keeps the lists then, as the human's clicks change
// the board) lists the board for the length of its call. A phase that another calls uses the
// lists of its caller. A program that ends inside a round unwinds through it, so the next run
// starts with the lists closed.
struct ListsInUse {
    ListsInUse() : Mine(!Lists.Open) {
        if (Mine) {
            ListBoard();
            Lists.Open = true;
        }
    }
    ~ListsInUse() {
        if (Mine)
            Lists.Open = false;
    }
    ListsInUse(const ListsInUse&) = delete;
    ListsInUse& operator=(const ListsInUse&) = delete;
    const bool Mine;
};

// Puts `i` into the sorted list `tiles` unless it is there already.
void Insert(std::vector<std::int32_t>& tiles, std::int32_t i) {
    const auto at = std::lower_bound(tiles.begin(), tiles.end(), i);
    if (at == tiles.end() || *at != i)
        tiles.insert(at, i);
}

// Notes that the round changed the record of tile `i`, which may therefore hold a piece or a
// castle now, and be CurPlayer's.
void NoteChange(std::int32_t i) {
    Insert(Lists.Held, i);
    if (Tile(i).Owner == CurPlayer)
        Insert(Lists.Own, i);
}

// Calls `visit` for the tiles that can hold a piece or a castle, in board order, until it
// answers false: the tiles the lists name while they are in use, else every tile of the board.
template <class Visit> void VisitHeld(Visit visit) {
    if (Lists.Open) {
        for (const std::int32_t i : Lists.Held)
            if (!visit(i))
                return;
        return;
    }
    for (int i = 0, last = LastIndex(); i <= last; ++i)
        if (!visit(i))
            return;
}

// IsTargetable for tile `i`, whose record is read only when the lists name it: no other tile
// has an owner.
bool Targetable(int i) {
    return std::binary_search(Lists.Held.begin(), Lists.Held.end(), i) && IsTargetable(Tile(i));
}

// The first castle of CurPlayer after tile `after`, as a walk of the board from there would
// find it now; -1 when there is none.
int OwnCastleAfter(int after) {
    for (const std::int32_t i : Lists.Own) {
        const TileRec& t = Tile(i);
        if (i > after && t.Owner == CurPlayer && t.Kind == KindCastle)
            return i;
    }
    return -1;
}

// Marks in hasCastle each player from `first` to `last` who owns a castle.
void MarkCastles(std::vector<char>& hasCastle, int first, int last) {
    hasCastle.assign(static_cast<std::size_t>(last) + 1, 0);
    // Only the living players' castles decide anything, so the walk ends once each of them
    // has shown one: a click ends here, and the castles mostly lie well before the last rows.
    int wanted = 0;
    for (int q = first; q <= last; ++q)
        wanted += IsDead(static_cast<std::int16_t>(q)) ? 0 : 1;
    VisitHeld([&](int i) {
        const TileRec& t = Tile(i);
        if (t.Kind == KindCastle && t.Owner >= first && t.Owner <= last) {
            char& seen = hasCastle[static_cast<std::size_t>(t.Owner)];
            if (!seen && !IsDead(static_cast<std::int16_t>(t.Owner)))
                --wanted;
            seen = 1;
        }
        return wanted > 0;
    });
}

// -1 when some castle is the human's (`human` true) or is not the human's (`human` false).
std::int16_t AnyCastle(bool human) {
    bool found = false;
    VisitHeld([&](int i) {
        const TileRec& t = Tile(i);
        found = t.Kind == KindCastle && (t.Owner == 1) == human;
        return !found;
    });
    return found ? True : False;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Turn cycle.

void EndTurn() {
    const std::int16_t saved = Selected;
    frmMain::Form.SetEnabled(false);
    ShowButtons(False);

    const int last = Players + 1;
    int p = 2;
    bool humanLives = false;
    bool enemiesLeft = false;
    {
        // One walk of the board lists it for the whole round (see BoardLists).
        const ListsInUse round;
        for (; p <= last; ++p) {
            CurPlayer = static_cast<std::int16_t>(p);
            if (IsDead(CurPlayer))
                continue;
            ListOwn();
            // A turn is played for each castle of the player, in board order; a castle after
            // one is sought as the board is after that castle's turn.
            for (int castle = OwnCastleAfter(-1); castle >= 0; castle = OwnCastleAfter(castle)) {
                ShowPlayerColour(CurPlayer);
                frmMain::ShowErr(" Player " + std::to_string(CurPlayer) + "'s Turn");
                frmMain::lSelected.Refresh();
                Wait(500, 0);
                Reinforce();
                ChooseTargets();
                MarchTroops();
                AttackEnemies();
                CheckDeaths();
            }
        }
        // Past the loop CurPlayer names no opponent until the next End Turn.
        CurPlayer = Sat16(p);

        ShowButtons(True);
        humanLives = HumanHasCastle() == True;
        enemiesLeft = humanLives && EnemyCastlesLeft() == True;
    }
    if (!humanLives) {
        frmMain::ShowErr("You Lost!");
        frmMain::lSelected.Refresh();
        GameOver(False);
        return;
    }
    if (!enemiesLeft) {
        frmMain::ShowErr("You Won!");
        frmMain::lSelected.Refresh();
        GameOver(True);
        return;
    }
    ResetMovesAndCollectIncome();
    Selected = saved;
    frmMain::lButton[3].SetVisible(true);
    frmMain::Form.SetEnabled(true);
    frmMain::Tools.SetBackColor(frmMain::FormColour);
    frmMain::Repaint();
    if (IsTileIndex(saved)) {
        const std::int32_t kind = Tile(saved).Kind;
        frmMain::ShowSeleted(kind, saved);
    }
    frmMain::ShowErr("Your Turn");
}

void GameOver(std::int16_t Won) {
    const std::string text =
        std::string(Won == True ? "You won!" : "You lost!") + " Would you like to play again?";
    if (!tk::AskYesNo("Morva Query", text))
        tk::End(0);

    for (auto& d : DeadPlayers)
        d = 0;
    // The same set-up as at start-up, on the board that exists.
    frmMain::StartGame();
    frmMain::Tools.SetBackColor(frmMain::FormColour);
}

std::int16_t EnemyCastlesLeft() { return AnyCastle(false); }

std::int16_t HumanHasCastle() { return AnyCastle(true); }

void CheckDeaths() {
    const int last = Players + 1;
    if (last < 1)
        return;
    // Every board click ends here, so one look finds the castles of all players at once. A
    // death changes the board (and pauses with events), so the look is made again for the
    // players after it.
    std::vector<char> hasCastle;
    bool known = false;
    for (int p = 1; p <= last; ++p) {
        if (!known) {
            MarkCastles(hasCastle, p, last);
            known = true;
        }
        const auto player = static_cast<std::int16_t>(p);
        if (!hasCastle[static_cast<std::size_t>(p)] && !IsDead(player)) {
            KillPlayer(player);
            AddDead(player);
            known = false;
        }
    }
}

std::int16_t IsDead(std::int16_t p) {
    for (int s = 0; s <= LastDeadSlot(); ++s)
        if (DeadPlayers[s] == p)
            return True;
    return False;
}

void AddDead(std::int16_t p) {
    for (int s = 0; s <= LastDeadSlot(); ++s) {
        if (DeadPlayers[s] == 0) {
            DeadPlayers[s] = p;
            return;
        }
    }
}

void KillPlayer(std::int16_t p) {
    frmMain::ShowErr("Player " + std::to_string(p) + " died!");
    Wait(1000, 0);
    for (int i = 0, last = LastIndex(); i <= last; ++i) {
        TileRec& t = Tile(i);
        if (t.Owner != p)
            continue;
        t.Kind = KindLand;
        t.Level = 0;
        t.Money = 0;
        t.Owner = NoOwner;
        std::int32_t land = KindLand;
        Board.SetPicture(i, mSetup::TilePic(land));
    }
}

tk::Colour PanelColour(std::int16_t p) {
    for (const PlayerColour& c : PlayerColours)
        if (c.Player == p)
            return c.Colour;
    return frmMain::FormColour;
}

void ShowPlayerColour(std::int16_t p) {
    for (const PlayerColour& c : PlayerColours) {
        if (c.Player == p) {
            frmMain::Tools.SetBackColor(c.Colour);
            frmMain::Tools.Refresh();
            return;
        }
    }
}

void ShowButtons(std::int16_t Visible) {
    for (int i = 0; i <= 3; ++i)
        frmMain::lButton[i].SetVisible(Visible != 0);
}

void ResetMovesAndCollectIncome() {
    // One walk of the board for both: the income reads none of the rights given back, and the
    // draws come in the order of the castles on the board. The generator is re-seeded before
    // the rights are given back rather than between the two; no other draw and no pause lies
    // between those places.
    tk::Randomize();
    for (int i = 0, last = LastIndex(); i <= last; ++i) {
        TileRec& t = Tile(i);
        t.CanMove = True;
        t.CanAttack = True;
        if (t.Kind == KindCastle)
            t.Money = Sat16(t.Money + tk::RndTimes(50) + 30);
    }
}

// ---------------------------------------------------------------------------------------------
// Build-up.

void Reinforce() {
    const ListsInUse lists;
    const std::int16_t pieces = CountPieces();
    const std::int16_t levels = SumLevels();
    if (pieces == 0 || levels == 0) {
        TrainTroops();
    } else if (pieces <= 3 || static_cast<double>(levels) / static_cast<double>(pieces) >= 2.0) {
        TrainTroops();
    } else if (UpgradeTroop() == 0) {
        TrainTroops();
    }
}

std::int16_t CountPieces() {
    const ListsInUse lists;
    std::int32_t n = 0;
    for (const std::int32_t i : Lists.Own)
        if (Tile(i).Owner == CurPlayer)
            ++n;
    return Sat16(n);
}

std::int16_t SumLevels() {
    const ListsInUse lists;
    std::int32_t sum = 0;
    for (const std::int32_t i : Lists.Own)
        if (Tile(i).Owner == CurPlayer)
            sum = Sat16(sum + Tile(i).Level);
    return Sat16(sum);
}

std::int16_t UpgradeTroop() {
    const ListsInUse lists;
    const int castle = OwnCastleAfter(-1);
    if (castle >= 0)
        Selected = static_cast<std::int16_t>(castle);
    const auto below3 = std::find_if(Lists.Own.begin(), Lists.Own.end(), [](std::int32_t i) {
        const TileRec& t = Tile(i);
        return t.Owner == CurPlayer && (t.Kind == KindSoldier1 || t.Kind == KindSoldier2 ||
                                        t.Kind == KindMage1 || t.Kind == KindMage2);
    });
    if (below3 == Lists.Own.end())
        return False;
    const std::int32_t troop = *below3;
    mPublicRoutines::LevelUp(static_cast<std::int16_t>(troop));
    NoteChange(troop);
    Wait(500, 0);
    return True;
}

void TrainTroops() {
    const ListsInUse lists;
    // A training adds a troop to the list, never a castle: the castles are those listed now.
    const std::vector<std::int32_t> own = Lists.Own;
    for (const std::int32_t a : own) {
        const TileRec& t = Tile(a);
        if (t.Owner != CurPlayer || t.Kind != KindCastle || t.Money <= 25)
            continue;
        Selected = static_cast<std::int16_t>(a);
        mPublicRoutines::FindTargets();
        // Counted again for every castle: the one before may have trained.
        if (CountPieces() < StyleLimit(Tile(a).Style))
            TrainAt(static_cast<std::int16_t>(a));
    }
}

void TrainAt(std::int16_t c) {
    const ListsInUse lists;
    tk::Randomize();
    const bool soldier = static_cast<int>(2.0f * tk::Rnd()) == 0;
    std::int32_t kind = soldier ? KindSoldier1 : KindMage1;
    const std::int16_t price = soldier ? 25 : 35;

    TileRec& castle = Tile(c);
    const std::int16_t money = castle.Money;
    castle.Money = Sat16(castle.Money - price);

    // The four sides in the order of the drawn number: below, above, right, left.
    const std::int16_t sides[4] = {NearVert[1], NearVert[0], NearHorz[1], NearHorz[0]};
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::int16_t tile = sides[tk::RndTimes(4)];
        if (IsFreeLand(tile)) {
            std::int16_t level = 1;
            std::int32_t owner = CurPlayer;
            mSetup::PutPiece(level, tile, kind, owner);
            NoteChange(tile);
            Wait(500, 0);
            return;
        }
    }
    Tile(c).Money = money;
}

// ---------------------------------------------------------------------------------------------
// Targets and marching.

void ChooseTargets() {
    const ListsInUse lists;
    tk::Randomize();
    const int u = LastIndex();
    // The draw below repeats until it meets another player's tile, so it runs only when one
    // exists among the tiles it can draw (the last tile never is): a board without one (the
    // popup's Kill or an elimination can leave such a board) gives no troop a target.
    bool anyTarget = false;
    for (std::size_t k = 0; k < Lists.Held.size() && Lists.Held[k] < u && !anyTarget; ++k)
        anyTarget = IsTargetable(Tile(Lists.Held[k]));
    if (!anyTarget)
        return;

    // Choosing targets changes only the targets and the hunters, never who holds a tile, its
    // kind or its level.
    for (const std::int32_t a : Lists.Own) {
        if (Tile(a).Owner != CurPlayer || Tile(a).Target != 0 || Tile(a).Kind == KindCastle)
            continue;
        // Most draws meet water or empty land: they are answered from the short list of tiles
        // that can have an owner rather than from a record far off in memory.
        int b = tk::RndTimes(u);
        while (!Targetable(b))
            b = tk::RndTimes(u);
        Tile(a).Target = static_cast<std::int16_t>(b);
        TileRec& target = Tile(b);
        const std::size_t at =
            static_cast<std::size_t>(target.HunterCount < 0 ? 0 : target.HunterCount);
        target.Hunters.resize(at + 1);
        target.Hunters[at] = static_cast<std::int16_t>(a);
        target.HunterCount = Sat16(static_cast<std::int32_t>(at) + 1);
    }
}

void MarchTroops() {
    const ListsInUse lists;
    const int castle = OwnCastleAfter(-1);
    if (castle < 0)
        return;
    Selected = static_cast<std::int16_t>(castle);
    mPublicRoutines::FindTargets();

    bool march = false;
    switch (Tile(castle).Style) {
    case 0:
        march = true;
        break;
    case 1:
        march = SumLevels() >= 2 || CastleBoxedIn();
        break;
    case 2:
        march = SumLevels() >= 3 || CastleBoxedIn();
        break;
    default:
        march = CastleBoxedIn() != 0;
        break;
    }
    if (!march)
        return;

    // The troops as they stand before the march, in board order. A step takes a troop onto
    // free land, which joins the list for the attacks; a troop that steps onto a tile the
    // walk has still to reach could not move again, so the walk need not meet it there.
    const std::vector<std::int32_t> own = Lists.Own;
    for (const std::int32_t a : own) {
        const TileRec& t = Tile(a);
        if (t.Owner != CurPlayer || t.CanMove != True || t.Kind == KindLand ||
            t.Kind == KindCastle || t.Kind == KindWater || t.Target == 0)
            continue;
        Selected = static_cast<std::int16_t>(a);
        mPublicRoutines::FindTargets();
        const std::int16_t target = Tile(a).Target;
        if (target != NearVert[1] && target != NearHorz[0] && target != NearHorz[1] &&
            target != NearVert[0]) {
            mPublicRoutines::FindFreeLand();
            frmMain::HighlightTiles(True);
            Wait(250 + tk::RndTimes(300), 0);
            frmMain::HighlightTiles(False);
            const std::int16_t d = StepToward(static_cast<std::int16_t>(a), target);
            if (d >= 1 && d <= 4) {
                const std::int16_t to = Slot(d);
                mPublicRoutines::MoveTroop(static_cast<std::int16_t>(a), to);
                NoteChange(a);
                NoteChange(to);
            }
        }
        Wait(200 + tk::RndTimes(400), 0);
    }
}

std::int16_t StepToward(std::int16_t a, std::int16_t t) {
    if (!IsTileIndex(a) || !IsTileIndex(t))
        return 0;
    const tk::ImageRec& troop = Board[a];
    const tk::ImageRec& goal = Board[t];
    // Close the distance between the rows first, then within the row; sidestep left before
    // right, and step back only when nothing else is free.
    static constexpr std::int16_t TowardRight[4] = {3, 1, 2, 4};
    static constexpr std::int16_t TowardLeft[4] = {4, 1, 2, 3};
    static constexpr std::int16_t Downward[4] = {2, 4, 3, 1};
    static constexpr std::int16_t Upward[4] = {1, 4, 3, 2};
    const std::int16_t* order;
    if (troop.Top == goal.Top)
        order = troop.Left + troop.Width < goal.Left ? TowardRight : TowardLeft;
    else if (troop.Top < goal.Top)
        order = Downward;
    else
        order = Upward;
    for (int k = 0; k < 4; ++k)
        if (IsFreeLand(Slot(order[k])))
            return order[k];
    return 0;
}

std::int16_t CastleBoxedIn() {
    if (IsFreeLand(NearHorz[1]) || IsFreeLand(NearVert[1]) || IsFreeLand(NearVert[0]) ||
        IsFreeLand(NearHorz[0]))
        return False;
    return True;
}

std::int16_t IsFreeLand(std::int16_t i) { return IsPlainLand(i) ? True : False; }

// ---------------------------------------------------------------------------------------------
// Attacks.

void AttackEnemies() {
    const ListsInUse lists;
    // An attack only ever takes tiles from CurPlayer, so the troops listed now are all that
    // can attack.
    const std::vector<std::int32_t> own = Lists.Own;
    for (const std::int32_t a : own) {
        const TileRec& t = Tile(a);
        if (t.CanAttack != True || t.Owner != CurPlayer || t.Kind == KindWater ||
            t.Kind == KindCastle)
            continue;
        Selected = static_cast<std::int16_t>(a);
        mPublicRoutines::FindTargets();
        const std::int16_t v = FirstEnemyInReach();
        if (v == 0)
            continue;
        frmMain::HighlightTiles(True);
        Wait(250 + tk::RndTimes(300), 0);
        frmMain::HighlightTiles(False);
        ResolveAttack(static_cast<std::int16_t>(a), v);
        NoteChange(a);
        NoteChange(v);
        Tile(a).CanAttack = False;
    }
}

std::int16_t FirstEnemyInReach() {
    const std::int16_t order[4] = {NearVert[1], NearVert[0], NearHorz[0], NearHorz[1]};
    for (std::int16_t v : order)
        if (v != NoTile && mPublicRoutines::IsEnemy(v))
            return v;
    return 0;
}

void ResolveAttack(std::int16_t a, std::int16_t v) {
    TileRec& attacker = Tile(a);
    TileRec& victim = Tile(v);
    if (victim.Kind == KindCastle) {
        victim.Hp = Sat16(victim.Hp - attacker.Level);
        CountDownWin(a);
        if (victim.Hp <= 0)
            mPublicRoutines::ClearPiece(v);
    } else {
        switch (mPublicRoutines::Duel(attacker, victim)) {
        case 0:
            mPublicRoutines::ClearPiece(v);
            victim.Target = 0;
            CountDownWin(a);
            Board.SetPicture(v, mSetup::TilePic(victim.Kind));
            break;
        case 1:
            mPublicRoutines::ClearPiece(a);
            if (victim.ToLv <= 0) {
                mPublicRoutines::LevelUp(v);
                victim.ToLv = Sat16(victim.Level + 1);
            }
            break;
        default:
            mPublicRoutines::ClearPiece(v);
            mPublicRoutines::ClearPiece(a);
            break;
        }
    }
    attacker.CanAttack = False;
}

} // namespace mOpponent
