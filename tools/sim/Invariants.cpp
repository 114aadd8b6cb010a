// The invariants of a game between two inputs, checked by the simulator, the soak and tests.
#include "sim/Invariants.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

#include "board/mSetup.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/toolkit/Services.h"
#include "ui/toolkit/Toolkit.h"

using namespace mGlobals;
namespace fs = std::filesystem;

namespace sim {

namespace {

std::string Num(long long v) { return std::to_string(v); }

bool IsMode(std::int32_t m) {
    return m == ModeNone || m == ModeMove || m == ModeAttack || m == ModeUpgrade ||
           m == ModeTrainSoldier || m == ModeTrainMage;
}

} // namespace

std::string CheckState(bool windowMustTakeInput) {
    std::string broken;
    const int last = LastIndex();
    if (static_cast<int>(Tiles.size()) != last + 1)
        broken += "Tiles has " + Num(static_cast<long long>(Tiles.size())) + " records for " +
                  Num(last + 1) + " images; ";
    if (last < 1 || RowLen < 1 || UpStep != -RowLen)
        broken +=
            "grid RowLen " + Num(RowLen) + " UpStep " + Num(UpStep) + " last " + Num(last) + "; ";
    if (Players < 0 || Players > 5)
        broken += "Players is " + Num(Players) + "; ";
    std::vector<int> castles(static_cast<std::size_t>(std::max<int>(Players, 0) + 2), 0);
    for (int i = 0; i <= last && IsTileIndex(i); ++i) {
        const TileRec& t = Tile(i);
        // Built only for a report: the checks run after every input.
        auto at = [i] { return "tile " + Num(i) + " "; };
        if (!HasTilePicture(t.Kind))
            broken += at() + "has Kind " + Num(t.Kind) + " (no picture); ";
        if (t.Ground != 0 && !HasTilePicture(t.Ground))
            broken += at() + "has Ground " + Num(t.Ground) + "; ";
        if (t.Level < 0 || t.Level > 3)
            broken += at() + "has Level " + Num(t.Level) + "; ";
        if (t.ToLv > 4) // set to Level + 1 at most, then only counted down
            broken += at() + "has ToLv " + Num(t.ToLv) + "; ";
        if (t.Hp > 9) // castles start with 5 to 9 and only lose hit points
            broken += at() + "has Hp " + Num(t.Hp) + "; ";
        if (t.HunterCount < 0 || t.HunterCount > static_cast<int>(t.Hunters.size()))
            broken += at() + "has HunterCount " + Num(t.HunterCount) + " of " +
                      Num(static_cast<long long>(t.Hunters.size())) + "; ";
        if (t.Target < 0 || t.Target > last)
            broken += at() + "targets " + Num(t.Target) + "; ";
        for (int h = 0; h < t.HunterCount && h < static_cast<int>(t.Hunters.size()); ++h)
            if (!IsTileIndex(t.Hunters[static_cast<std::size_t>(h)]))
                broken += at() + "has hunter " + Num(t.Hunters[static_cast<std::size_t>(h)]) + "; ";
        if (t.CanMove != True && t.CanMove != False)
            broken += at() + "CanMove " + Num(t.CanMove) + "; ";
        if (t.CanAttack != True && t.CanAttack != False)
            broken += at() + "CanAttack " + Num(t.CanAttack) + "; ";
        if (t.Kind != KindCastle)
            continue;
        // A castle of nobody (NoOwner, or 0 after the popup's Kill) is allowed: a Level Up or
        // Upgrade of a land tile raises it to the castle code, and a troop parked on a castle
        // and moved on leaves the castle code behind without an owner.
        if (t.Owner == NoOwner || t.Owner == 0)
            continue;
        if (t.Owner < 1 || t.Owner > Players + 1)
            broken += at() + "is a castle of player " + Num(t.Owner) + "; ";
        else if (++castles[static_cast<std::size_t>(t.Owner)] > 1)
            broken += "player " + Num(t.Owner) + " owns a second castle on " + Num(i) + "; ";
    }
    // Each eliminated player once, in the slots that are searched, and owning nothing; every
    // player without a castle eliminated (every input that can take one ends in CheckDeaths).
    const int lastSlot = std::min<int>(Players, 8);
    std::set<int> dead;
    for (int s = 0; s <= 8; ++s) {
        const int p = DeadPlayers[s];
        if (p == 0)
            continue;
        if (s > lastSlot)
            broken += "DeadPlayers slot " + Num(s) + " holds " + Num(p) + "; ";
        if (p < 1 || p > Players + 1)
            broken += "DeadPlayers holds player " + Num(p) + "; ";
        if (!dead.insert(p).second)
            broken += "DeadPlayers holds player " + Num(p) + " twice; ";
    }
    for (int p = 1; p <= Players + 1; ++p) {
        const bool isDead = dead.count(p) != 0;
        if (!isDead && castles[static_cast<std::size_t>(p)] == 0)
            broken += "player " + Num(p) + " has no castle but is not eliminated; ";
        // The human, eliminated on its own turn, plays on until "End Turn" finds the defeat,
        // and a training it had armed may still put a troop down; an opponent never plays again.
        if (isDead && p != 1)
            for (int i = 0; i <= last && IsTileIndex(i); ++i)
                if (Tile(i).Owner == p) {
                    broken += "eliminated player " + Num(p) + " owns tile " + Num(i) + "; ";
                    break;
                }
    }
    if (!IsTileIndex(Selected) && Selected != NoTile)
        broken += "Selected is " + Num(Selected) + "; ";
    if (!IsMode(Mode))
        broken += "Mode is " + Num(Mode) + "; ";
    for (std::int16_t n : {NearVert[0], NearVert[1], NearHorz[0], NearHorz[1]})
        if (n != NoTile && !IsTileIndex(n))
            broken += "a neighbour slot holds " + Num(n) + "; ";
    if (windowMustTakeInput && (!frmMain::Form.Enabled() || !frmMain::Form.Visible()))
        broken += "the window takes no input on the human's turn; ";
    // No temporary picture is left where a load may write one: the program's directory, then
    // the private one. A picture is a plain file that starts as a JPEG does; what someone else
    // put under that name (the fault tests plant files, links and directories) is not one.
    std::string why;
    for (const std::string& dir : {tk::host().AppPath(), tk::PrivateTempDir(why)}) {
        if (dir.empty())
            continue;
        const std::string temp = tk::JoinPath(dir, mSetup::TempFileName);
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(temp, ec)))
            continue;
        std::ifstream in(temp, std::ios::binary);
        unsigned char head[3] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        if (in && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
            broken += "a picture is left at " + temp + "; ";
    }
    return broken;
}

} // namespace sim
