// The board grid of tile images, the tile pictures and the placing of new pieces.
#pragma once

#include <cstdint>
#include <string>

#include "ui/toolkit/Toolkit.h"

namespace mSetup {

/// Tiles are 450 twips square; every row starts 120 twips from the left screen edge.
inline constexpr float TileSize = 450.0f;
inline constexpr float RowMargin = 120.0f;
/// The grid grows by at most this many images beyond the first.
inline constexpr int MaxImages = 32000;
/// Name of the temporary picture file, in the program's directory or else the private one.
inline constexpr const char* TempFileName = "~temp.jpg";

/// Creates the grid on the first call of a run, then (every call) reloads the tile pictures.
void BuildBoard();
/// Loads the 24 tile pictures (resources 101 to 124) into TilePics.
void LoadTilePics();
/// The picture of tile code `code`; a 0 is first turned into 102 in the caller's variable, and
/// a code below 100 or above 124 ends the program; 100 answers slot 0, which is never filled.
tk::Pic TilePic(std::int32_t& code);
/// The lighter picture of `code`, freshly loaded.
tk::Pic LitPic(std::int32_t code);
/// The green-tinted picture of `code`, freshly loaded.
tk::Pic TintedPic(std::int32_t code);
/// Puts a new piece on tile `index`: its picture, and Kind, Ground (land), Owner, Level and
/// ToLv (Level + 1) of its record; the other fields stay as they were.
void PutPiece(std::int16_t& level, std::int16_t& index, std::int32_t& code, std::int32_t& owner);
/// Loads resource `id` through the temporary file, as every picture is loaded.
tk::Pic LoadResPicture(int id);

} // namespace mSetup
