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

// CurPlayer's pieces as one walk of the board found them. Each phase of a turn used to walk all
// the tile records (up to 32,000 of 64 bytes, mostly water and empty land) for the few that
// CurPlayer owns, and a turn made about ten such walks, each after a pause that left the
// records out of the processor's caches. Within a turn a tile changes hands only where the
// turn itself puts it (a trained troop, a step) or takes it (a death), and no input arrives
// during a pause, so one list made at the start of a phase serves the phases after it; every
// tile in it is tested again, as it is then, before anything is done with it.
struct OwnPieces {
    std::vector<std::int32_t> At; ///< the tiles CurPlayer owned, in board order
    std::int16_t Count = 0;       ///< how many, as CountPieces answers
    std::int16_t Levels = 0;      ///< their levels' sum, as SumLevels answers
    int Castle = -1;              ///< the first castle among them, as the castle walks found it
    int FirstTarget = -1;         ///< the first tile before the last that IsTargetable, or -1
    /// In board order, once each: every tile that can hold a piece of any player or a castle of
    /// anyone. The walk puts in each tile with an owner (neither 0 nor NoOwner) or a castle;
    /// MayNowHold adds each tile whose record the round changes after it. Any other tile has
    /// kept its code and its owner of nobody, so until the round ends this list answers what a
    /// walk of the board would: the next player's pieces, the castles, the deaths, the tiles a
    /// troop may draw as its target.
    std::vector<std::int32_t> Held;
};

// Notes that the round changed the record of tile `i`, which may therefore hold a piece or a
// castle now: a training or a step puts a piece there, a piece cleared off a tile leaves what
// lay under it, and a raise adds one to any code.
void MayNowHold(OwnPieces& own, std::int32_t i) {
    const auto at = std::lower_bound(own.Held.begin(), own.Held.end(), i);
    if (at == own.Held.end() || *at != i)
        own.Held.insert(at, i);
}

// IsTargetable for tile `i`, whose record is read only when `own.Held` names it: no other tile
// has an owner.
bool TargetableAmong(const OwnPieces& own, int i) {
    return std::binary_search(own.Held.begin(), own.Held.end(), i) && IsTargetable(Tile(i));
}

// Starts CurPlayer's list; Take then offers the tiles in board order, and Finish ends it.
void StartList(OwnPieces& own) {
    own.At.clear();
    own.Castle = -1;
    own.FirstTarget = -1;
}

// Offers tile `i` to CurPlayer's list; `levels` and `n` carry the sums of the tiles before it.
void Take(OwnPieces& own, int i, int last, std::int32_t& n, std::int32_t& levels) {
    const TileRec& t = Tile(i);
    const std::int32_t owner = t.Owner;
    if (owner == CurPlayer) {
        own.At.push_back(i);
        ++n;
        levels = Sat16(levels + t.Level);
        if (own.Castle < 0 && t.Kind == KindCastle)
            own.Castle = i;
    } else if (own.FirstTarget < 0 && owner != NoOwner && owner != 0 && i < last) {
        own.FirstTarget = i;
    }
}

// Ends CurPlayer's list with the count and the levels' sum that Take carried.
void Finish(OwnPieces& own, std::int32_t n, std::int32_t levels) {
    own.Count = Sat16(n);
    own.Levels = Sat16(levels);
}

// Lists CurPlayer's pieces in one walk, and every tile that holds a piece or a castle.
void ListOwnPieces(OwnPieces& own) {
    StartList(own);
    own.Held.clear();
    const int last = LastIndex();
    std::int32_t n = 0;
    std::int32_t levels = 0;
    for (int i = 0; i <= last; ++i) {
        const TileRec& t = Tile(i);
        if (t.Kind == KindCastle || (t.Owner != NoOwner && t.Owner != 0))
            own.Held.push_back(i);
        Take(own, i, last, n, levels);
    }
    Finish(own, n, levels);
}

// ListOwnPieces for the player whose turn it now is, from the tiles `own.Held` names: the same
// tiles in the same order as the walk, as every other tile is without an owner.
void ListAmongHeld(OwnPieces& own) {
    StartList(own);
    const int last = LastIndex();
    std::int32_t n = 0;
    std::int32_t levels = 0;
    for (const std::int32_t i : own.Held)
        Take(own, i, last, n, levels);
    Finish(own, n, levels);
}

// Takes `own` to the board as it is now, from the listed tiles alone: those CurPlayer no longer
// holds leave the list, and the count, the levels and the castle are made again (in board
// order, as the walks make them). Right only while the list holds every tile CurPlayer owns.
void Tidy(OwnPieces& own) {
    const std::int32_t p = CurPlayer;
    std::int32_t n = 0;
    std::int32_t levels = 0;
    own.Castle = -1;
    std::size_t kept = 0;
    for (const std::int32_t i : own.At) {
        const TileRec& t = Tile(i);
        if (t.Owner != p)
            continue;
        own.At[kept++] = i;
        ++n;
        levels = Sat16(levels + t.Level);
        if (own.Castle < 0 && t.Kind == KindCastle)
            own.Castle = i;
    }
    own.At.resize(kept);
    own.Count = Sat16(n);
    own.Levels = Sat16(levels);
}

// Adds tiles that have become CurPlayer's to the list, keeping it in board order.
void AddTiles(OwnPieces& own, const std::vector<std::int32_t>& tiles) {
    if (tiles.empty())
        return;
    own.At.insert(own.At.end(), tiles.begin(), tiles.end());
    std::sort(own.At.begin(), own.At.end());
    own.At.erase(std::unique(own.At.begin(), own.At.end()), own.At.end());
}

// UpgradeTroop on a board that has not changed since `own` was listed.
std::int16_t UpgradeTroopAmong(OwnPieces& own) {
    if (own.Castle >= 0)
        Selected = static_cast<std::int16_t>(own.Castle);
    for (const std::int32_t i : own.At) {
        const TileRec& t = Tile(i);
        if (t.Owner != CurPlayer)
            continue;
        if (t.Kind == KindSoldier1 || t.Kind == KindSoldier2 || t.Kind == KindMage1 ||
            t.Kind == KindMage2) {
            mPublicRoutines::LevelUp(static_cast<std::int16_t>(i));
            MayNowHold(own, i);
            Wait(500, 0);
            return True;
        }
    }
    return False;
}

// TrainAt, answering the tile the new troop stands on, or -1 when none was placed.
int TrainBeside(std::int16_t c) {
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
            Wait(500, 0);
            return tile;
        }
    }
    Tile(c).Money = money;
    return -1;
}

// CountPieces, among the tiles `own.Held` names.
std::int16_t CountAmongHeld(const OwnPieces& own) {
    std::int32_t n = 0;
    for (const std::int32_t i : own.Held)
        if (Tile(i).Owner == CurPlayer)
            ++n;
    return Sat16(n);
}

// TrainTroops on a board that has not changed since `own` was listed. A training adds no
// castle, so the list still holds every castle; only the count of pieces must be made again
// once a troop may have been placed. The new troops join the list.
void TrainTroopsAmong(OwnPieces& own) {
    bool countKnown = true;
    std::vector<std::int32_t> placed;
    for (const std::int32_t a : own.At) {
        const TileRec& t = Tile(a);
        if (t.Owner != CurPlayer || t.Kind != KindCastle || t.Money <= 25)
            continue;
        Selected = static_cast<std::int16_t>(a);
        mPublicRoutines::FindTargets();
        const std::int16_t pieces = countKnown ? own.Count : CountAmongHeld(own);
        if (pieces < StyleLimit(Tile(a).Style)) {
            const int tile = TrainBeside(static_cast<std::int16_t>(a));
            if (tile >= 0) {
                placed.push_back(tile);
                MayNowHold(own, tile);
            }
            countKnown = false;
        }
    }
    AddTiles(own, placed);
}

// Reinforce on a board that has not changed since `own` was listed.
void ReinforceAmong(OwnPieces& own) {
    const std::int16_t pieces = own.Count;
    const std::int16_t levels = own.Levels;
    if (pieces == 0 || levels == 0) {
        TrainTroopsAmong(own);
    } else if (pieces <= 3 || static_cast<double>(levels) / static_cast<double>(pieces) >= 2.0) {
        TrainTroopsAmong(own);
    } else if (UpgradeTroopAmong(own) == 0) {
        TrainTroopsAmong(own);
    }
}

// ChooseTargets among the tiles `own` lists, which hold every piece CurPlayer has; the list is
// tidied for the march and the attacks. Choosing targets changes only the targets and the
// hunters, never who holds a tile, its kind or its level.
void ChooseTargetsAmong(OwnPieces& own) {
    tk::Randomize();
    const int u = LastIndex();
    Tidy(own);
    // The draw below repeats until it meets another player's tile, so it runs only when one
    // exists among the tiles it can draw (the last tile never is): a board without one (the
    // popup's Kill or an elimination can leave such a board) gives no troop a target. The tile
    // the list found is asked first; only when it has changed hands are the other tiles that
    // can have an owner searched.
    bool anyTarget =
        own.FirstTarget >= 0 && own.FirstTarget < u && IsTargetable(Tile(own.FirstTarget));
    for (std::size_t k = 0; k < own.Held.size() && !anyTarget; ++k)
        anyTarget = own.Held[k] < u && IsTargetable(Tile(own.Held[k]));
    if (!anyTarget)
        return;

    for (const std::int32_t a : own.At) {
        if (Tile(a).Owner != CurPlayer || Tile(a).Target != 0 || Tile(a).Kind == KindCastle)
            continue;
        // Most draws meet water or empty land: they are answered from the short list of tiles
        // that can have an owner rather than from a record far off in memory.
        int b = tk::RndTimes(u);
        while (!TargetableAmong(own, b))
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

// MarchTroops on a board whose holders, kinds and levels have not changed since `own` was
// listed or tidied. A step takes a troop onto free land, which joins the list (in board order) for
// the attacks; a tile a troop left is tested again, and no longer CurPlayer's, wherever the list is
// used. A troop that steps onto a tile the walk has still to reach cannot move again, so the list
// need not hold it during the march.
void MarchTroopsAmong(OwnPieces& own) {
    const int castle = own.Castle;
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
        march = own.Levels >= 2 || CastleBoxedIn();
        break;
    case 2:
        march = own.Levels >= 3 || CastleBoxedIn();
        break;
    default:
        march = CastleBoxedIn() != 0;
        break;
    }
    if (!march)
        return;

    std::vector<std::int32_t> reached;
    for (const std::int32_t a : own.At) {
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
                reached.push_back(to);
                MayNowHold(own, a);
                MayNowHold(own, to);
            }
        }
        Wait(200 + tk::RndTimes(400), 0);
    }
    AddTiles(own, reached);
}

// AttackEnemies among the tiles `own` lists, which hold every piece CurPlayer has: an attack
// only ever takes tiles from it.
void AttackEnemiesAmong(OwnPieces& own) {
    for (const std::int32_t a : own.At) {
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
        MayNowHold(own, a);
        MayNowHold(own, v);
        Tile(a).CanAttack = False;
    }
}

// Marks in hasCastle each player from `first` to `last` who owns a castle: among the tiles
// `mayHold` names (any order, repeats allowed), or on the whole board when it is null.
void MarkCastles(std::vector<char>& hasCastle, int first, int last,
                 const std::vector<std::int32_t>* mayHold) {
    hasCastle.assign(static_cast<std::size_t>(last) + 1, 0);
    const auto mark = [&](const TileRec& t) {
        if (t.Kind == KindCastle && t.Owner >= first && t.Owner <= last)
            hasCastle[static_cast<std::size_t>(t.Owner)] = 1;
    };
    if (mayHold) {
        for (const std::int32_t i : *mayHold)
            mark(Tile(i));
        return;
    }
    // Only the living players' castles decide anything, so the walk ends once each of them
    // has shown one: a click ends here, and the castles mostly lie well before the last rows.
    int wanted = 0;
    for (int q = first; q <= last; ++q)
        wanted += IsDead(static_cast<std::int16_t>(q)) ? 0 : 1;
    for (int i = 0, lastTile = LastIndex(); i <= lastTile && wanted > 0; ++i) {
        const TileRec& t = Tile(i);
        if (t.Kind != KindCastle || t.Owner < first || t.Owner > last)
            continue;
        char& seen = hasCastle[static_cast<std::size_t>(t.Owner)];
        if (!seen && !IsDead(static_cast<std::int16_t>(t.Owner)))
            --wanted;
        seen = 1;
    }
}

// CheckDeaths, with the castles sought among `mayHold` (as MarkCastles) instead of the whole
// board. A death clears the player's tiles to land, which makes no castle anywhere, so the
// same tiles serve the players after it.
void CheckDeathsAmong(const std::vector<std::int32_t>* mayHold) {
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
            MarkCastles(hasCastle, p, last, mayHold);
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

// The first castle of CurPlayer after tile `after` among the tiles `own.Held` names, as a
// walk of the board from `after` on would find it; -1 when there is none.
int NextOwnCastle(const OwnPieces& own, int after) {
    int next = -1;
    for (const std::int32_t i : own.Held) {
        const TileRec& t = Tile(i);
        if (i > after && (next < 0 || i < next) && t.Kind == KindCastle && t.Owner == CurPlayer)
            next = i;
    }
    return next;
}

// HumanHasCastle (human true) or EnemyCastlesLeft (human false) among the tiles `mayHold`
// names, which hold every castle on the board.
std::int16_t CastleAmong(const std::vector<std::int32_t>& mayHold, bool human) {
    for (const std::int32_t i : mayHold) {
        const TileRec& t = Tile(i);
        if (t.Kind == KindCastle && (t.Owner == 1) == human)
            return True;
    }
    return False;
}

// ResetMoves and then CollectIncome in one walk of the board: the income reads none of the
// rights given back, and the draws come in the order of CollectIncome's own walk. The generator
// is re-seeded before the rights are given back rather than after; no other draw and no pause
// lies between the two places.
void ResetMovesAndCollectIncome() {
    tk::Randomize();
    for (int i = 0, last = LastIndex(); i <= last; ++i) {
        TileRec& t = Tile(i);
        t.CanMove = True;
        t.CanAttack = True;
        if (t.Kind == KindCastle)
            t.Money = Sat16(t.Money + tk::RndTimes(50) + 30);
    }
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
    // The pieces of the player whose turn it is, and the tiles that can hold a piece or a
    // castle. The first player to play walks the board for them; after that they stay known to
    // the end of the round, as no input arrives during its pauses: a turn notes every tile it
    // changes, a death only clears a player's tiles to land, and a player without a castle
    // changes nothing.
    OwnPieces own;
    bool held = false;
    for (; p <= last; ++p) {
        CurPlayer = static_cast<std::int16_t>(p);
        if (IsDead(CurPlayer))
            continue;
        // A turn is played for each castle of the player, in board order. The list of the
        // player's pieces finds its first castle as a walk of the board would; the pause that
        // follows changes no tile. A castle after it is sought as it is after the turn, and its
        // turn lists again.
        if (held) {
            ListAmongHeld(own);
        } else {
            ListOwnPieces(own);
            held = true;
        }
        int castle = own.Castle;
        while (castle >= 0) {
            ShowPlayerColour(CurPlayer);
            frmMain::ShowErr(" Player " + std::to_string(CurPlayer) + "'s Turn");
            frmMain::lSelected.Refresh();
            Wait(500, 0);
            ReinforceAmong(own);
            ChooseTargetsAmong(own);
            MarchTroopsAmong(own);
            AttackEnemiesAmong(own);
            CheckDeathsAmong(&own.Held);
            castle = NextOwnCastle(own, castle);
            if (castle >= 0)
                ListAmongHeld(own);
        }
    }
    // Past the loop CurPlayer names no opponent until the next End Turn.
    CurPlayer = Sat16(p);

    ShowButtons(True);
    if (!(held ? CastleAmong(own.Held, true) : HumanHasCastle())) {
        frmMain::ShowErr("You Lost!");
        frmMain::lSelected.Refresh();
        GameOver(False);
        return;
    }
    if (!(held ? CastleAmong(own.Held, false) : EnemyCastlesLeft())) {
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

std::int16_t EnemyCastlesLeft() {
    const int last = LastIndex();
    for (int i = 0; i <= last; ++i)
        if (Tile(i).Kind == KindCastle && Tile(i).Owner != 1)
            return True;
    return False;
}

std::int16_t HumanHasCastle() {
    const int last = LastIndex();
    for (int i = 0; i <= last; ++i)
        if (Tile(i).Kind == KindCastle && Tile(i).Owner == 1)
            return True;
    return False;
}

void CheckDeaths() { CheckDeathsAmong(nullptr); }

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

void ResetMoves() {
    for (int i = 0, last = LastIndex(); i <= last; ++i) {
        Tile(i).CanMove = True;
        Tile(i).CanAttack = True;
    }
}

void CollectIncome() {
    tk::Randomize();
    for (int i = 0, last = LastIndex(); i <= last; ++i) {
        TileRec& t = Tile(i);
        if (t.Kind == KindCastle)
            t.Money = Sat16(t.Money + tk::RndTimes(50) + 30);
    }
}

// ---------------------------------------------------------------------------------------------
// Build-up.

void Reinforce() {
    OwnPieces own;
    ListOwnPieces(own);
    ReinforceAmong(own);
}

std::int16_t CountPieces() {
    std::int32_t n = 0;
    for (int i = 0, last = LastIndex(); i <= last; ++i)
        if (Tile(i).Owner == CurPlayer)
            ++n;
    return Sat16(n);
}

std::int16_t SumLevels() {
    std::int32_t sum = 0;
    for (int i = 0, last = LastIndex(); i <= last; ++i)
        if (Tile(i).Owner == CurPlayer)
            sum = Sat16(sum + Tile(i).Level);
    return Sat16(sum);
}

std::int16_t UpgradeTroop() {
    OwnPieces own;
    ListOwnPieces(own);
    return UpgradeTroopAmong(own);
}

void TrainTroops() {
    OwnPieces own;
    ListOwnPieces(own);
    TrainTroopsAmong(own);
}

void TrainAt(std::int16_t c) { TrainBeside(c); }

// ---------------------------------------------------------------------------------------------
// Targets and marching.

void ChooseTargets() {
    OwnPieces own;
    ListOwnPieces(own);
    ChooseTargetsAmong(own);
}

void MarchTroops() {
    OwnPieces own;
    ListOwnPieces(own);
    MarchTroopsAmong(own);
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
    OwnPieces own;
    ListOwnPieces(own);
    AttackEnemiesAmong(own);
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
