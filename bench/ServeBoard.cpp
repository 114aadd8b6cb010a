// The served windows' shared board: where the fixture lies, how it is put back, the commands.
#include "ServeBoard.h"

#include <cstdint>
#include <cstddef>

#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"

namespace bench {

namespace {

// PlaceServeBoard searches the board and stores the tile indexes a, b and c, which Fixture and
// Answer then read. It must have returned true before either of them is used, since until then all
// three hold -1. Answer takes one command line at a time and either rebuilds the block through
// Fixture or hands a tile's or button's rectangle to the caller's centre function.
int a = -1, b = -1, c = -1;

int At(int row, int col) { return row * mGlobals::RowLen + col; }

void MakeLand(int i) {
    mGlobals::TileRec& t = mGlobals::Tiles[static_cast<std::size_t>(i)];
    t.Kind = mGlobals::KindLand;
    t.Ground = mGlobals::KindLand;
    t.Owner = mGlobals::NoOwner;
    t.Level = 0;
    t.Money = 0;
    t.CanMove = mGlobals::True;
    t.CanAttack = mGlobals::True;
    std::int32_t land = mGlobals::KindLand;
    frmMain::Board.SetPicture(i, mSetup::TilePic(land));
}

// The flags and ToLv are set after PutPiece, so they hold whatever PutPiece writes to the record.
void PutTroop(int i, std::int32_t kind, std::int32_t owner, std::int16_t level) {
    std::int16_t index = static_cast<std::int16_t>(i);
    mSetup::PutPiece(level, index, kind, owner);
    mGlobals::TileRec& t = mGlobals::Tiles[static_cast<std::size_t>(i)];
    t.CanMove = mGlobals::True;
    t.CanAttack = mGlobals::True;
    t.ToLv = 3; // no raise in the middle of a measurement
}

} // namespace

bool PlaceServeBoard() {
    const int rows = (frmMain::Board.Count() - 1) / mGlobals::RowLen;
    // The row stays fixed and the block only slides right. The bound keeps it inside one row: with
    // RowLen 40, shift ends at 15, c0 at 35 and the last column at 38. A RowLen below 10 gives no
    // try at all.
    for (int shift = 0; shift < mGlobals::RowLen / 2 - 4; ++shift) {
        const int r0 = rows / 2, c0 = mGlobals::RowLen / 2 + shift;
        bool free = true;
        // Only a castle rules a spot out, because Fixture overwrites any other tile with land.
        for (int r = -2; r <= 2 && free; ++r)
            for (int col = -2; col <= 3 && free; ++col)
                free = mGlobals::Tiles[static_cast<std::size_t>(At(r0 + r, c0 + col))].Kind !=
                       mGlobals::KindCastle;
        if (free) {
            a = At(r0, c0);
            b = a + 1;
            c = a + mGlobals::RowLen;
            return true;
        }
    }
    return false;
}

void Fixture() {
    // Undoes At: with RowLen 40, a = 815 gives row 20, column 15.
    const int r0 = a / mGlobals::RowLen, c0 = a % mGlobals::RowLen;
    for (int r = -2; r <= 2; ++r)
        for (int col = -2; col <= 3; ++col)
            MakeLand(At(r0 + r, c0 + col));
    // Troops go down after the whole block is land, as MakeLand would wipe them.
    PutTroop(a, mGlobals::KindSoldier2, 1, 2);
    PutTroop(b, mGlobals::KindSoldier1, 2, 1);
    mGlobals::Tiles[static_cast<std::size_t>(mGlobals::HomeCastle)].Money = 30000;
    // The selection a new game starts with, the human's castle, so that selecting A always
    // changes what the window shows (selecting the tile already selected may show nothing new).
    std::int16_t home = static_cast<std::int16_t>(mGlobals::HomeCastle);
    std::int32_t castle = mGlobals::KindCastle;
    mGlobals::Selected = home;
    mPublicRoutines::FindTargets();
    frmMain::ShowSeleted(castle, home);
    mGlobals::Mode = mGlobals::ModeNone;
}

std::string Answer(const std::string& line,
                   const std::function<std::string(const tk::PxRect&)>& centre) {
    if (line == "fixture")
        return tk::Deliver(Fixture) ? "ok" : "refused";
    if (line == "pos A" || line == "pos B" || line == "pos C")
        return centre(tk::TileRect(line.back() == 'A' ? a : (line.back() == 'B' ? b : c)));
    // rfind from position 0 is a prefix test, and 11 is the prefix's length, so "pos button End
    // Turn" looks for "End Turn".
    if (line.rfind("pos button ", 0) == 0) {
        const std::string caption = line.substr(11);
        for (const tk::Label& button : frmMain::lButton)
            if (button.Caption() == caption && button.Visible() && button.Enabled())
                return centre(tk::ControlRect(button));
        return "none";
    }
    return "";
}

} // namespace bench
