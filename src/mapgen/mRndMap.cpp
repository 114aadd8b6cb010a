// Map generation: a new random island with water, coasts and the players' castles.
#include "mapgen/mRndMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"

using namespace mGlobals;
using frmMain::Board;

namespace mRndMap {

namespace {

// The walk sees a neighbour only where the images really touch; the coasts take the slots
// as they are. A slot off the board (NoTile, past the last index) touches nothing.
bool Touches(int b, std::int16_t n) {
    return IsTileIndex(n) && mPublicRoutines::IsAdjacent(Board[b], Board[n]) != 0;
}

} // namespace

void MakeMap() {
    // An island too small for even the human's castle (a screen only a tile or two wide or
    // high) would give a game without a castle, won by any click: such an island is drawn
    // again, and a screen that never holds one cannot show the game.
    const std::int16_t opponents = Players;
    for (int island = 1;; ++island) {
        ClearMap();
        MakeLand();
        FillWater();
        MakeCoasts();
        PlaceCastles(Players);
        if (Players >= 0)
            break;
        if (island >= MaxIslands)
            tk::Fatal("the screen (" +
                      std::to_string(static_cast<long long>(tk::ScreenWidth() / 15.0f)) +
                      " x " +
                      std::to_string(static_cast<long long>(tk::ScreenHeight() / 15.0f)) +
                      " pixels) is too small for the game: no island holds a castle");
        Players = opponents;
    }
    ShowMap();
    // The opponents play with the window disabled; a game that ends in their turn starts the
    // next one here, so input comes back on.
    frmMain::Form.SetEnabled(true);
    Selected = HomeCastle;
}

void ClearMap() {
    tk::Randomize();
    for (int i = 0; i <= LastIndex(); ++i) {
        TileRec& t = Tile(i);
        t.Money = 0;
        t.Owner = NoOwner;
        t.Kind = 0;
        t.Ground = 0;
    }
}

std::int16_t WalkSteps() {
    const double steps =
        static_cast<double>(tk::ScreenWidth()) / (static_cast<double>(Board[0].Width) / 2.0);
    return Sat16(static_cast<std::int32_t>(std::nearbyint(std::min(steps, 32767.0))));
}

void MakeLand() {
    const std::int16_t walkSteps = WalkSteps();
    tk::Randomize();
    int b = tk::RndTimes(LastIndex());
    for (std::int16_t step = 0; step < walkSteps; ++step) {
        Tile(b).Kind = KindLand;
        Selected = static_cast<std::int16_t>(b);
        mPublicRoutines::FindNeighbours();
        const std::int16_t around[4] = {NearVert[0], NearVert[1], NearHorz[1], NearHorz[0]};
        for (std::int16_t n : around)
            if (Touches(b, n))
                Tile(n).Kind = KindLand;
        const std::int16_t directions[4] = {NearVert[0], NearHorz[1], NearVert[1], NearHorz[0]};
        const std::int16_t next = directions[tk::RndTimes(4)];
        if (Touches(b, next))
            b = next;
    }
}

void FillWater() {
    for (int i = 0; i <= LastIndex(); ++i)
        if (Tile(i).Kind != KindLand)
            Tile(i).Kind = KindWater;
}

void MakeCoasts() {
    for (int a = 0; a <= LastIndex(); ++a) {
        if (Tile(a).Kind != KindWater)
            continue;
        Selected = static_cast<std::int16_t>(a);
        mPublicRoutines::FindNeighbours();
        const bool up = IsPlainLand(NearVert[0]), down = IsPlainLand(NearVert[1]);
        const bool left = IsPlainLand(NearHorz[0]), right = IsPlainLand(NearHorz[1]);
        // Later tests overwrite earlier ones: the last that holds gives the code.
        if (up && right)
            Tile(a).Kind = KindCoastUpRight;
        if (up && left)
            Tile(a).Kind = KindCoastUpLeft;
        if (down && right)
            Tile(a).Kind = KindCoastDownRight;
        if (down && left)
            Tile(a).Kind = KindCoastDownLeft;
    }
}

std::int16_t PlaceCastles(std::int16_t opponents) {
    tk::Randomize();
    // Slot k holds the (k + 1)-th castle; empty slots hold 0 and keep the corner clear too.
    std::int16_t castleSlots[9] = {};
    const int lastSlot = std::min<int>(opponents, 8);
    std::int16_t placed = 0;
    std::int16_t drawCount = 0;
    const int last = LastIndex();
    for (;;) {
        if (placed > opponents || placed > 8)
            break;
        const int c = tk::RndTimes(last);
        ++drawCount;
        if (drawCount >= 10000) {
            Players = static_cast<std::int16_t>(placed - 1);
            break;
        }
        bool rejected = false;
        for (int j = 0; j <= lastSlot && !rejected; ++j) {
            const int p = castleSlots[j];
            const int near[12] = {p + RowLen - 1, p + RowLen,     p + RowLen + 1, p + UpStep - 1,
                                  p + UpStep,     p + UpStep + 1, p - 3,          p - 2,
                                  p - 1,          p + 1,          p + 2,          p + 3};
            for (int n : near)
                if (c == n)
                    rejected = true;
        }
        if (rejected || Tile(c).Kind != KindLand)
            continue;
        if (placed == 0)
            HomeCastle = static_cast<std::int16_t>(c);
        castleSlots[placed] = static_cast<std::int16_t>(c);
        ++placed;
        std::int32_t castle = KindCastle;
        Board.SetPicture(c, mSetup::TilePic(castle));
        TileRec& t = Tile(c);
        t.Kind = KindCastle;
        t.Owner = placed;
        t.Money = static_cast<std::int16_t>(tk::RndTimes(200) + 150);
        t.CanAttack = False;
        t.CanMove = False;
        t.Style = tk::RndTimes(3);
        t.Hp = static_cast<std::int16_t>(tk::RndTimes(5) + 5);
    }
    return 0;
}

void ShowMap() {
    for (int i = 0; i <= LastIndex(); ++i)
        Board.SetPicture(i, mSetup::TilePic(Tile(i).Kind));
}

} // namespace mRndMap
