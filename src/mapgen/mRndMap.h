// Map generation: a new random island with water, coasts and the players' castles.
#pragma once

#include <cstdint>

namespace mRndMap {

/// Islands drawn, at most, until one holds at least the human's castle.
inline constexpr int MaxIslands = 100;

/// Lays a complete new map over the board, enables the window and selects the human's castle.
void MakeMap();
/// Re-seeds the generator and resets Money, Owner, Kind and Ground of every tile (no other
/// field).
void ClearMap();
/// Grows the island by one random walk that paints a cross of land at each visited tile.
void MakeLand();
/// Turns every tile that is not land into water.
void FillWater();
/// Gives water tiles with land on two sides at a right angle their diagonal coast code.
void MakeCoasts();
/// Places one castle for the human and one for each of `opponents` computer opponents (nine at
/// most) on land apart from each other; when 10,000 draws find no room for the rest, Players
/// becomes the castles placed less one (-1 with none). Answers 0.
std::int16_t PlaceCastles(std::int16_t opponents);
/// Draws every tile's picture.
void ShowMap();
/// The length of the land walk for the current screen.
std::int16_t WalkSteps();

} // namespace mRndMap
