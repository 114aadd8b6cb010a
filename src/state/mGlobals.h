// The whole state of a game: the tile records, the codes and the globals every module shares.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace mGlobals {

/// Booleans are 16-bit: -1 for true, 0 for false.
using Bool16 = std::int16_t;
inline constexpr Bool16 True = -1;
inline constexpr Bool16 False = 0;

/// One record per board image. The fields come in the order and widths of the game's design,
/// except that the hunters are a growing list (a vector), so a record is not one fixed block of
/// bytes; two records are equal when every field is.
struct TileRec {
    std::int16_t ToLv = 0;             ///< wins still needed for the next level
    std::int16_t Hp = 0;               ///< hit points of a castle
    std::int32_t Kind = 0;             ///< tile code of what stands on the tile
    std::int32_t Ground = 0;           ///< tile code under the piece
    std::int16_t Target = 0;           ///< an opponent troop's target tile; 0 = none
    std::vector<std::int16_t> Hunters; ///< troops that chose this tile as their target
    std::int16_t HunterCount = 0;
    std::int32_t Style = 0; ///< a castle's play style, 0 to 2
    std::int16_t Level = 0; ///< a troop's level, 1 to 3
    Bool16 CanMove = 0;
    Bool16 CanAttack = 0;
    std::int16_t Money = 0; ///< a castle's money (any tile's, set through the popup menu)
    std::int32_t Owner = 0; ///< player number of the piece on the tile

    bool operator==(const TileRec&) const = default;
};

// Tile codes.
inline constexpr std::int32_t KindWater = 101;
inline constexpr std::int32_t KindLand = 102;
inline constexpr std::int32_t KindCastle = 103;
inline constexpr std::int32_t KindSoldier1 = 104;
inline constexpr std::int32_t KindSoldier2 = 105;
inline constexpr std::int32_t KindSoldier3 = 106;
inline constexpr std::int32_t KindMage1 = 107;
inline constexpr std::int32_t KindMage2 = 108;
inline constexpr std::int32_t KindMage3 = 109;
inline constexpr std::int32_t KindCoastUpRight = 121;
inline constexpr std::int32_t KindCoastUpLeft = 122;
inline constexpr std::int32_t KindCoastDownRight = 123;
inline constexpr std::int32_t KindCoastDownLeft = 124;

// Sentinels. NoTile must never name a real tile: the largest screens build boards of more
// than 19,929 tiles (6016 x 3384 has 22,601), so it lies above the last index the grid can
// ever reach (the image cap, 32000), and every test for it also holds for any index past the
// board. The grid's own code checks the cap against it.
inline constexpr std::int16_t NoTile = 32767;
inline constexpr std::int32_t NoOwner = 1928;

// Action modes. Mode is only ever compared with these six values, never with a tile index, so
// ModeNone may share its number with a tile.
inline constexpr std::int32_t ModeNone = 19929;
inline constexpr std::int32_t ModeMove = 1;
inline constexpr std::int32_t ModeAttack = 2;
inline constexpr std::int32_t ModeUpgrade = 3;
inline constexpr std::int32_t ModeTrainSoldier = 4;
inline constexpr std::int32_t ModeTrainMage = 5;

/// True for the codes of a soldier or mage (104 to 109).
constexpr bool IsTroopKind(std::int32_t k) { return k >= KindSoldier1 && k <= KindMage3; }
/// True for the codes of a mage (107 to 109).
constexpr bool IsMageKind(std::int32_t k) { return k >= KindMage1 && k <= KindMage3; }
/// True for every code that has a tile picture (101 to 124).
constexpr bool HasTilePicture(std::int32_t k) { return k >= 101 && k <= 124; }

extern std::vector<TileRec> Tiles;  ///< Tiles[i] describes Board(i)
extern tk::Pic TilePics[25];        ///< slot k: the picture of resource 100 + k
extern tk::Pic TempPic;             ///< spare picture used while two tiles swap pictures
extern std::int16_t RowLen;         ///< tiles per board row
extern std::int16_t UpStep;         ///< -RowLen
extern std::int16_t Selected;       ///< the selected tile, and the reference tile of the rules
extern std::int32_t Mode;           ///< the human's pending action
extern std::int16_t Players;        ///< number of computer opponents
extern std::int16_t NearVert[2];    ///< tile above (0) and below (1) the reference tile
extern std::int16_t NearHorz[2];    ///< tile left (0) and right (1) of the reference tile
extern Bool16 BoardBuilt;           ///< the board images exist
extern std::int16_t CurPlayer;      ///< the opponent whose turn is being played
extern std::int16_t DeadPlayers[9]; ///< eliminated players in order; 0 = free slot
extern std::int16_t HomeCastle;     ///< the human's castle

/// The last index of the board (the upper bound of Board and Tiles).
int LastIndex();
/// True when `i` indexes a tile record.
inline bool IsTileIndex(int i) { return i >= 0 && i < static_cast<int>(Tiles.size()); }

/// The record of tile `i`, an index the caller has checked.
inline TileRec& Tile(int i) { return Tiles[static_cast<std::size_t>(i)]; }
/// True when `i` is a tile of plain land; NoTile and indexes off the board are not.
inline bool IsPlainLand(int i) { return i != NoTile && IsTileIndex(i) && Tile(i).Kind == KindLand; }

/// Clamps a wide intermediate result into a 16-bit field: the fields saturate, never wrap.
constexpr std::int16_t Sat16(std::int32_t v) {
    return static_cast<std::int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

/// Puts every global back to its state at program start (a new program run in a test).
void ResetGlobals();

} // namespace mGlobals
