// Storage for the shared game state.
#include "state/mGlobals.h"

#include "ui/frmMain.h"

namespace mGlobals {

// Defines the one copy of the state that the rules and turns share, starting out just as
// ResetGlobals leaves it.
std::vector<TileRec> Tiles;
tk::Pic TilePics[25];
tk::Pic TempPic;
std::int16_t RowLen = 0;
std::int16_t UpStep = 0;
std::int16_t Selected = 0;
std::int32_t Mode = 0;
std::int16_t Players = 0;
std::int16_t NearVert[2] = {0, 0};
std::int16_t NearHorz[2] = {0, 0};
Bool16 BoardBuilt = False;
std::int16_t CurPlayer = 0;
std::int16_t DeadPlayers[9] = {};
std::int16_t HomeCastle = 0;

// Measured on the board images, not on Tiles, so ResetGlobals does not change it.
int LastIndex() { return frmMain::Board.UBound(); }

void ResetGlobals() {
    Tiles.clear();
    for (auto& p : TilePics)
        p.reset();
    TempPic.reset();
    RowLen = UpStep = Selected = 0;
    Mode = 0;
    Players = 0;
    // 0 is a real tile index, unlike NoTile, so the slots mean nothing until SlotRule fills them.
    NearVert[0] = NearVert[1] = NearHorz[0] = NearHorz[1] = 0;
    BoardBuilt = False;
    CurPlayer = 0;
    for (auto& d : DeadPlayers)
        d = 0;
    HomeCastle = 0;
}

} // namespace mGlobals
