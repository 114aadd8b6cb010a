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
};

// Lists CurPlayer's pieces in one walk.
void ListOwnPieces(OwnPieces& own) {
    own.At.clear();
    own.Castle = -1;
    own.FirstTarget = -1;
    const std::int32_t p = CurPlayer;
    const int last = LastIndex();
    std::int32_t n = 0;
    std::int32_t levels = 0;
    for (int i = 0; i <= last; ++i) {
        const TileRec& t = Tile(i);
        const std::int32_t owner = t.Owner;
        if (owner == p) {
            own.At.push_back(i);
            ++n;
            levels = Sat16(levels + t.Level);
            if (own.Castle < 0 && t.Kind == KindCastle)
                own.Castle = i;
        } else if (own.FirstTarget < 0 && owner != NoOwner && owner != 0 && i < last) {
            own.FirstTarget = i;
        }
    }
    own.Count = Sat16(n);
    own.Levels = Sat16(levels);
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
std::int16_t UpgradeTroopAmong(const OwnPieces& own) {
    if (own.Castle >= 0)
        Selected = static_cast<std::int16_t>(own.Castle);
    for (const std::int32_t i : own.At) {
        const TileRec& t = Tile(i);
        if (t.Owner != CurPlayer)
            continue;
        if (t.Kind == KindSoldier1 || t.Kind == KindSoldier2 || t.Kind == KindMage1 ||
            t.Kind == KindMage2) {
            mPublicRoutines::LevelUp(static_cast<std::int16_t>(i));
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
        const std::int16_t pieces = countKnown ? own.Count : CountPieces();
        if (pieces < StyleLimit(Tile(a).Style)) {
            const int tile = TrainBeside(static_cast<std::int16_t>(a));
            if (tile >= 0)
                placed.push_back(tile);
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
    // the list's walk found is asked first; only when it has changed hands is the board
    // searched again.
    bool anyTarget =
        own.FirstTarget >= 0 && own.FirstTarget < u && IsTargetable(Tile(own.FirstTarget));
    for (int b = 0; b < u && !anyTarget; ++b)
        anyTarget = IsTargetable(Tile(b));
    if (!anyTarget)
        return;

    for (const std::int32_t a : own.At) {
        if (Tile(a).Owner != CurPlayer || Tile(a).Target != 0 || Tile(a).Kind == KindCastle)
            continue;
        int b = tk::RndTimes(u);
        while (!IsTargetable(Tile(b)))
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
            }
        }
        Wait(200 + tk::RndTimes(400), 0);
    }
    AddTiles(own, reached);
}

// AttackEnemies among the tiles `own` lists, which hold every piece CurPlayer has: an attack
// only ever takes tiles from it.
void AttackEnemiesAmong(const OwnPieces& own) {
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
        Tile(a).CanAttack = False;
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
    for (; p <= last; ++p) {
        CurPlayer = static_cast<std::int16_t>(p);
        if (IsDead(CurPlayer))
            continue;
        const int lastTile = LastIndex();
        for (int i = 0; i <= lastTile; ++i) {
            if (Tile(i).Owner != CurPlayer || Tile(i).Kind != KindCastle)
                continue;
            // One list of the player's pieces serves the whole turn. It is made here, beside
            // the walk that found the castle, while the records are still in the caches; the
            // pause that follows changes no tile.
            OwnPieces own;
            ListOwnPieces(own);
            ShowPlayerColour(CurPlayer);
            frmMain::ShowErr(" Player " + std::to_string(CurPlayer) + "'s Turn");
            frmMain::lSelected.Refresh();
            Wait(500, 0);
            ReinforceAmong(own);
            ChooseTargetsAmong(own);
            MarchTroopsAmong(own);
            AttackEnemiesAmong(own);
            CheckDeaths();
        }
    }
    // Past the loop CurPlayer names no opponent until the next End Turn.
    CurPlayer = Sat16(p);

    ShowButtons(True);
    if (!HumanHasCastle()) {
        frmMain::ShowErr("You Lost!");
        frmMain::lSelected.Refresh();
        GameOver(False);
        return;
    }
    if (!EnemyCastlesLeft()) {
        frmMain::ShowErr("You Won!");
        frmMain::lSelected.Refresh();
        GameOver(True);
        return;
    }
    ResetMoves();
    CollectIncome();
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

void CheckDeaths() {
    const int last = Players + 1;
    if (last < 1)
        return;
    // Every board click ends here, so one walk of the board finds the castles of all players
    // at once. A death changes the board (and pauses with events), so the walk is made again
    // for the players after it.
    std::vector<char> hasCastle;
    bool known = false;
    for (int p = 1; p <= last; ++p) {
        if (!known) {
            hasCastle.assign(static_cast<std::size_t>(last) + 1, 0);
            const int lastTile = LastIndex();
            for (int i = 0; i <= lastTile; ++i) {
                const TileRec& t = Tile(i);
                if (t.Kind == KindCastle && t.Owner >= p && t.Owner <= last)
                    hasCastle[static_cast<std::size_t>(t.Owner)] = 1;
            }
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
