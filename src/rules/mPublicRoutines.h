// The board rules: neighbourhood and reach, moving, fights, level raises, lighting and pauses.
#pragma once

#include <cstdint>

#include "state/mGlobals.h"
#include "ui/toolkit/Toolkit.h"

namespace mPublicRoutines {

/// Fills NearVert and NearHorz with the tiles at distance 1 from Selected.
void FindNeighbours();
/// Fills the slots with the tiles at distance 1 from Selected that are plain land.
void FindFreeLand();
/// Fills the slots with the tiles the piece on Selected can strike (mages: distance 2).
void FindTargets();
/// -1 when image `b` lies within reach of image `a` on the screen, else 0.
std::int16_t IsAdjacent(const tk::ImageRec& a, const tk::ImageRec& b);
/// Moves the piece on `source` to `destination`: pictures swapped, records carried.
void MoveTroop(std::int16_t source, std::int16_t destination);
/// Clears the piece from tile `t` (a troop died, a castle fell): the tile takes back its ground,
/// and a ground of 0 is drawn, and so stored, as land.
void ClearPiece(std::int16_t t);
/// 0 when the attacker wins, 1 when the defender wins, 2 when both fall.
std::int32_t Duel(const mGlobals::TileRec& attacker, const mGlobals::TileRec& defender);
/// Raises the piece on `index` one level, paid by the tile Selected; false when it cannot rise.
std::int16_t LevelUp(std::int16_t index);
/// -1 for a castle or troop of a player other than CurPlayer.
std::int16_t IsEnemy(std::int16_t index);
/// Shows the human's troops with their lighter pictures.
void LightOwnTroops();
/// Gives the human's troops their normal pictures back.
void UnlightOwnTroops();
/// Pauses `duration` milliseconds while the window goes on painting.
void Wait(std::int32_t duration, std::int16_t noEvents);

} // namespace mPublicRoutines
