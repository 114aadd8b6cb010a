// The board rules: neighbourhood and reach, moving, fights, level raises, lighting and pauses.
#pragma once

#include <cstdint>

#include "state/mGlobals.h"
#include "ui/toolkit/Toolkit.h"

namespace mPublicRoutines {

/// Fills NearVert and NearHorz with the tiles one step above, below, left and right of
/// Selected by index; NoTile past either end of the board (row ends are not checked).
void FindNeighbours();
/// As FindNeighbours, keeping only the slots that hold plain land (NoTile in the others).
void FindFreeLand();
/// Fills the slots with the tiles the piece on Selected can strike, by index as
/// FindNeighbours (a mage's two steps away); nothing when Selected is not a tile.
void FindTargets();
/// -1 when image `b` lies straight beside image `a` on the screen at the reach of the piece on
/// Selected (two tiles for a mage except in ModeMove, else one), else 0.
std::int16_t IsAdjacent(const tk::ImageRec& a, const tk::ImageRec& b);
/// Moves the piece on `source` to `destination`: pictures swapped, records carried.
void MoveTroop(std::int16_t source, std::int16_t destination);
/// Clears the piece from tile `t` (a troop died, a castle fell): the tile takes back its ground,
/// and a ground of 0 is drawn, and so stored, as land.
void ClearPiece(std::int16_t t);
/// 0 when the attacker wins, 1 when the defender wins, 2 when both fall.
std::int32_t Duel(const mGlobals::TileRec& attacker, const mGlobals::TileRec& defender);
/// Raises the piece on `index` one level; a priced kind is paid by the tile Selected, which
/// must hold more than the price. Answers -1 when it rose, and also when the payer lacked the
/// money (then " You dont have enough money to do that!" is shown and nothing rises); 0 when
/// the piece cannot rise (level 3, a code with no picture above it, or no usable tile).
std::int16_t LevelUp(std::int16_t index);
/// -1 for a castle or troop of a player other than CurPlayer.
std::int16_t IsEnemy(std::int16_t index);
/// Shows the human's troops with their lighter pictures.
void LightOwnTroops();
/// Gives the human's troops their normal pictures back.
void UnlightOwnTroops();
/// Pauses `duration` milliseconds with the window taking no input: with `noEvents` 0 it
/// handles window events meanwhile, so that the board repaints; otherwise it sleeps.
void Wait(std::int32_t duration, std::int16_t noEvents);

} // namespace mPublicRoutines
