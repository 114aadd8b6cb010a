// The board grid of tile images, the tile pictures and the placing of new pieces.
#include "board/mSetup.h"

#include <cstdint>

#include "state/mGlobals.h"
#include "ui/toolkit/Services.h"
#include "ui/frmMain.h"

using namespace mGlobals;
using frmMain::Board;

namespace mSetup {

// However large the screen, the last index stays below the "no tile" sentinel, so that no
// real tile is ever taken for none.
static_assert(MaxImages < NoTile, "NoTile must lie past the last index of the largest board");

namespace {

// Writes the bytes to a new temporary file in `dir`, loads it and deletes it. Answers false
// (with the reason) only when the file could not be made, so that the caller may try
// another directory; a picture that does not decode ends the program.
bool RoundTrip(const std::string& dir, int id, const std::vector<std::uint8_t>& bytes, tk::Pic& out,
               std::string& why) {
    const std::string path = tk::JoinPath(dir, TempFileName);
    if (!tk::WriteNewFile(path, bytes, why)) {
        why = path + ": " + why;
        return false;
    }
    std::vector<std::uint8_t> back;
    std::string err;
    if (!tk::ReadWholeFile(path, back, err)) {
        std::string ignored;
        tk::DeleteFile(path, ignored);
        tk::Fatal("cannot read the temporary picture file " + path + ": " + err);
    }
    tk::Pic pic = tk::DecodeJpeg(back, err);
    std::string delErr;
    const bool deleted = tk::DeleteFile(path, delErr);
    if (!pic)
        tk::Fatal("picture resource " + std::to_string(id) +
                  " of type CUSTOM cannot be loaded: " + err);
    if (!deleted)
        tk::Fatal("cannot delete the temporary picture file " + path + ": " + delErr);
    auto tagged = std::make_shared<tk::Picture>(*pic);
    tagged->Source = id;
    out = std::move(tagged);
    return true;
}

} // namespace

tk::Pic LoadResPicture(int id) {
    std::vector<std::uint8_t> bytes;
    if (!tk::ReadResource(id, "CUSTOM", bytes))
        tk::Fatal("picture resource " + std::to_string(id) + " of type CUSTOM is missing");
    tk::Pic pic;
    std::string why;
    // The program's own directory first, on every load, as the game always did; an installed
    // game cannot write there, and a name already taken is never written through, so a
    // private directory of this user's is the second route.
    if (RoundTrip(tk::host().AppPath(), id, bytes, pic, why))
        return pic;
    const std::string firstWhy = why;
    std::string dirWhy;
    const std::string dir = tk::PrivateTempDir(dirWhy);
    if (dir.empty())
        tk::Fatal("cannot write the temporary picture file (" + firstWhy +
                  "), and no private temporary directory could be made: " + dirWhy);
    if (!RoundTrip(dir, id, bytes, pic, why))
        tk::Fatal("cannot write the temporary picture file: " +
                  (firstWhy.empty() ? why : firstWhy + "; " + why));
    return pic;
}

void BuildBoard() {
    if (!BoardBuilt) {
        const float screenW = tk::ScreenWidth();
        const float screenH = tk::ScreenHeight();
        int a = 0;
        bool broke = false;
        bool capped = false;
        for (;;) {
            if (a >= MaxImages) {
                capped = true;
                break;
            }
            ++a;
            Board.Load(a);
            const tk::ImageRec& prev = Board[a - 1];
            const float prevTop = prev.Top;
            const float prevHeight = prev.Height;
            Board.SetLeft(a, prev.Left + prev.Width);
            const tk::ImageRec& cur = Board[a];
            if (cur.Left + cur.Width >= screenW) {
                if (!broke) {
                    broke = true;
                    RowLen = static_cast<std::int16_t>(a);
                    UpStep = static_cast<std::int16_t>(-a);
                }
                Board.SetTop(a, prevTop + prevHeight);
                Board.SetLeft(a, RowMargin);
            } else {
                Board.SetTop(a, prevTop);
            }
            Board.SetVisible(a, true);
            if (Board[a].Top >= screenH)
                break;
        }
        if (capped) {
            // A screen of more than 32000 tiles: end the board, like every other board, with
            // one tile alone at the start of a new row, so that RowLen, UpStep and the last
            // index keep their meaning. Without any row break the single row ends here.
            if (!broke) {
                RowLen = static_cast<std::int16_t>(a);
                UpStep = static_cast<std::int16_t>(-a);
                Board.SetTop(a, Board[0].Top + Board[0].Height);
                Board.SetLeft(a, RowMargin);
            } else {
                const int last = (a / RowLen) * RowLen;
                Board.Truncate(last);
                a = last;
            }
            // The rest of its row does not exist, so it stays out of sight.
            Board.SetVisible(a, false);
        }
        Tiles.resize(static_cast<std::size_t>(a) + 1);
        for (int i = 0; i <= Board.UBound(); ++i) {
            Tiles[static_cast<std::size_t>(i)].CanMove = True;
            Tiles[static_cast<std::size_t>(i)].CanAttack = True;
        }
    }
    BoardBuilt = True;
    LoadTilePics();
}

void LoadTilePics() {
    for (int k = 1; k <= 24; ++k)
        TilePics[k] = LoadResPicture(100 + k);
}

tk::Pic TilePic(std::int32_t& code) {
    if (code == 0)
        code = KindLand;
    // Codes past either end of the table have no slot at all. The code 100 names slot 0,
    // which is never filled: it answers that slot's picture, the empty one of a new game (no
    // caller passes it; an image given it shows nothing).
    if (code < 100 || code > 124)
        tk::Fatal("there is no tile picture for the code " + std::to_string(code));
    return TilePics[code - 100];
}

namespace {

constexpr std::int32_t LitCode(std::int32_t code) {
    switch (code) {
    case 102:
        return 111;
    case 103:
        return 110;
    case 104:
        return 112;
    case 105:
        return 113;
    case 106:
        return 114;
    case 107:
        return 115;
    case 108:
        return 116;
    case 109:
        return 117;
    default:
        return code;
    }
}

constexpr std::int32_t TintedCode(std::int32_t code) {
    return code >= 101 && code <= 109 ? code + 24 : code;
}

static_assert(TintedCode(101) == 125 && TintedCode(109) == 133 && TintedCode(121) == 121);
static_assert(LitCode(103) == 110 && LitCode(109) == 117 && LitCode(101) == 101);

} // namespace

tk::Pic LitPic(std::int32_t code) { return LoadResPicture(LitCode(code)); }

tk::Pic TintedPic(std::int32_t code) { return LoadResPicture(TintedCode(code)); }

void PutPiece(std::int16_t& level, std::int16_t& index, std::int32_t& code, std::int32_t& owner) {
    Board.SetPicture(index, TilePic(code));
    TileRec& t = Tiles[static_cast<std::size_t>(index)];
    t.Kind = code;
    t.Ground = KindLand;
    t.Owner = owner;
    t.Level = level;
    t.ToLv = Sat16(level + 1);
}

} // namespace mSetup
