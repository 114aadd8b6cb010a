// The board rules: neighbourhood and reach, moving, fights, level raises, lighting and pauses.
#include "rules/mPublicRoutines.h"

#include <chrono>
#include <thread>

#include "board/mSetup.h"
#include "ui/frmMain.h"

using namespace mGlobals;
using frmMain::Board;

namespace mPublicRoutines {

namespace {

// The shared slot rule: the four tiles at distance d by index, guarded only at the two ends of
// the whole board. Row ends are not checked: that is what IsAdjacent is for. The sums are
// taken wide, so a board near the 16-bit limit gives NoTile rather than a wrapped index.
void SlotRule(int d) {
    const int last = LastIndex();
    const int sel = Selected;
    const int below = sel + d * RowLen;
    NearVert[1] = below > last ? NoTile : static_cast<std::int16_t>(below);
    const int above = sel + d * UpStep;
    NearVert[0] = above < 0 ? NoTile : static_cast<std::int16_t>(above);
    const int left = sel - d;
    NearHorz[0] = left < 0 ? NoTile : static_cast<std::int16_t>(left);
    const int right = sel + d;
    NearHorz[1] = right > last ? NoTile : static_cast<std::int16_t>(right);
}

// Keeps a slot only when it holds plain land.
void KeepLand(std::int16_t& slot) {
    if (slot != NoTile && !IsPlainLand(slot))
        slot = NoTile;
}

// What a raise of each priced kind costs; every other kind is raised for nothing.
struct Price {
    std::int32_t Kind;
    std::int16_t Cost;
};
constexpr Price Prices[] = {
    {KindSoldier1, 45},
    {KindSoldier2, 65},
    {KindMage1, 55},
    {KindMage2, 75},
};

} // namespace

void FindNeighbours() { SlotRule(1); }

void FindFreeLand() {
    SlotRule(1);
    KeepLand(NearVert[1]);
    KeepLand(NearVert[0]);
    KeepLand(NearHorz[0]);
    KeepLand(NearHorz[1]);
}

void FindTargets() {
    if (!IsTileIndex(Selected))
        return;
    SlotRule(IsMageKind(Tile(Selected).Kind) ? 2 : 1);
}

std::int16_t IsAdjacent(const tk::ImageRec& a, const tk::ImageRec& b) {
    if (!IsTileIndex(Selected))
        return False;
    const float k = (Mode != ModeMove && IsMageKind(Tile(Selected).Kind)) ? 2.0f : 1.0f;
    // Each sum is rounded to single precision before the exact comparison: the grid puts
    // equal tiles edge to edge at whole positions, so true neighbours match exactly.
    const float aRight = a.Left + k * a.Width;
    const float bRight = b.Left + k * b.Width;
    if ((aRight == b.Left || bRight == a.Left) && a.Top == b.Top)
        return True;
    const float bBottom = b.Top + k * b.Height;
    const float aBottom = a.Top + k * a.Height;
    if (a.Left == b.Left && (bBottom == a.Top || aBottom == b.Top))
        return True;
    return False;
}

void MoveTroop(std::int16_t source, std::int16_t destination) {
    frmMain::HighlightTiles(0);

    TempPic = Board[source].Picture;
    Board.SetPicture(source, Board[destination].Picture);
    Board.SetPicture(destination, TempPic);

    TileRec& src = Tile(source);
    TileRec& dst = Tile(destination);
    const std::int32_t kind = src.Kind;
    // A Ground of 0 (under a castle, and under every tile of a fresh map) is land the moment
    // it is drawn; the swapped picture means it is not drawn here, so land is stored at once,
    // or the tile would keep a code without a picture.
    src.Kind = src.Ground == 0 ? KindLand : src.Ground;
    dst.Ground = dst.Kind;
    dst.Kind = kind;

    dst.Level = src.Level;
    dst.Owner = src.Owner;
    dst.ToLv = src.ToLv;
    src.ToLv = 0;

    dst.CanAttack = src.CanAttack;
    dst.CanMove = src.CanMove;
    src.CanAttack = True;
    src.CanMove = True;

    src.Owner = NoOwner;
    src.Level = 0;

    dst.CanMove = False;
}

void ClearPiece(std::int16_t t) {
    TileRec& r = Tile(t);
    r.Kind = r.Ground;
    r.Level = 0;
    r.Money = 0;
    r.Owner = NoOwner;
    Board.SetPicture(t, mSetup::TilePic(r.Kind));
}

std::int32_t Duel(const TileRec& attacker, const TileRec& defender) {
    if (attacker.Level > defender.Level)
        return 0;
    if (attacker.Level < defender.Level)
        return 1;
    return 2;
}

std::int16_t LevelUp(std::int16_t index) {
    // Selected pays. NoTile, the last tile itself and anything past it are refused; so is a
    // negative index, which names no tile at all.
    if (Selected < 0 || Selected >= LastIndex() || !IsTileIndex(index))
        return False;
    TileRec& piece = Tile(index);
    if (piece.Level > 2)
        return False;
    // A raise adds one to any code, so a tile at the end of the picture table cannot rise:
    // it would get a code that cannot be drawn.
    const std::int32_t raised = piece.Kind + 1;
    if (!HasTilePicture(raised))
        return False;
    for (const Price& p : Prices) {
        if (piece.Kind != p.Kind)
            continue;
        TileRec& payer = Tile(Selected);
        if (payer.Money > p.Cost) {
            payer.Money = static_cast<std::int16_t>(payer.Money - p.Cost);
        } else {
            frmMain::ShowErr("You dont have enough money to do that!");
            return True;
        }
        break;
    }
    piece.Level = static_cast<std::int16_t>(piece.Level + 1);
    piece.ToLv = static_cast<std::int16_t>(piece.Level + 1);
    piece.Kind = raised;
    Board.SetPicture(index, mSetup::TilePic(piece.Kind));
    return True;
}

std::int16_t IsEnemy(std::int16_t index) {
    if (!IsTileIndex(index))
        return False;
    const TileRec& t = Tile(index);
    return (t.Kind >= KindCastle && t.Kind <= KindMage3 && t.Owner != CurPlayer) ? True : False;
}

void LightOwnTroops() {
    for (int i = 0, last = LastIndex(); i <= last; ++i) {
        const TileRec& t = Tile(i);
        if (t.Owner == 1 && t.Kind != KindCastle)
            Board.SetPicture(i, mSetup::LitPic(t.Kind));
    }
}

void UnlightOwnTroops() {
    for (int i = 0, last = LastIndex(); i <= last; ++i) {
        TileRec& t = Tile(i);
        if (t.Owner == 1 && t.Kind != KindCastle)
            Board.SetPicture(i, mSetup::TilePic(t.Kind));
    }
}

void Wait(std::int32_t duration, std::int16_t noEvents) {
    if (duration <= 0)
        return;
    if (noEvents != 0) {
        // No event may be handled, and the layer's only way to wait is its pump, which handles
        // them: the pause sleeps on the standard steady clock instead, which the real hosts'
        // clocks keep pace with, so no core spins (on a browser page, which cannot block its
        // one thread, the standard sleep is itself a loop on the clock). The in-memory host's
        // clock moves only with its pumps, so there the pause takes real time and no virtual
        // time. Nothing is handled meanwhile, so no input can arrive either.
        std::this_thread::sleep_for(std::chrono::milliseconds(duration));
        return;
    }
    // The pause handles events so that the board repaints, but none of them may be the
    // human's. The opponents pause with the window disabled; an elimination found after the
    // human's own click pauses with it enabled, and a click then would run inside the first
    // one (the same player eliminated twice, a second game started under the first). So the
    // window takes no input during the pause and gets its state back afterwards.
    struct InputOff {
        bool Was = frmMain::Form.Enabled();
        InputOff() { frmMain::Form.SetEnabled(false); }
        ~InputOff() { frmMain::Form.SetEnabled(Was); }
        InputOff(const InputOff&) = delete;
        InputOff& operator=(const InputOff&) = delete;
    } inputOff;
    // A monotonic clock: a pause over midnight (or a change of the system time) still ends
    // once the time has passed. The pump is told when the pause ends, so that the real hosts
    // sleep until the next event or that time, in one piece, instead of waking every
    // millisecond; the pause does not overrun.
    const double start = tk::Timer();
    const double end = start + static_cast<double>(duration) / 1000.0;
    double elapsed = 0;
    while (static_cast<double>(duration) / 1000.0 > elapsed) {
        elapsed = tk::Timer() - start;
        tk::DoEventsUntil(end);
    }
}

} // namespace mPublicRoutines
