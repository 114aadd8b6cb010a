// Whole games on the in-memory host: a scripted random human against the real opponents.
#include "sim/Simulate.h"

#include <map>

#include "opponents/mOpponent.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"

using namespace mGlobals;

namespace sim {

namespace {

std::vector<int> HumanPieces() {
    std::vector<int> out;
    for (int i = 0; i <= LastIndex(); ++i)
        if (Tiles[static_cast<std::size_t>(i)].Owner == 1)
            out.push_back(i);
    return out;
}

std::vector<int> PiecesOfAnyone() {
    std::vector<int> out;
    for (int i = 0; i <= LastIndex(); ++i) {
        const std::int32_t k = Tiles[static_cast<std::size_t>(i)].Kind;
        if (k == KindCastle || IsTroopKind(k))
            out.push_back(i);
    }
    return out;
}

// A tile worth clicking: one of the human's pieces, one near the selection, or any.
int PickTile(Script& s) {
    const int last = LastIndex();
    const int roll = s.Below(100);
    if (roll < 30) {
        const std::vector<int> own = HumanPieces();
        if (!own.empty())
            return own[static_cast<std::size_t>(s.Below(static_cast<int>(own.size())))];
    }
    if (roll < 75 && IsTileIndex(Selected)) {
        static constexpr int Offsets[][2] = {{0, 1},  {0, -1}, {1, 0},  {-1, 0}, {0, 2},
                                             {0, -2}, {2, 0},  {-2, 0}, {1, 1},  {0, 0}};
        const auto& o = Offsets[s.Below(10)];
        const int t = Selected + o[0] * RowLen + o[1];
        if (t >= 0 && t <= last)
            return t;
    }
    return s.Below(last + 1);
}

std::string PickMoney(Script& s) {
    static const char* const Texts[] = {"500", "0",     "-40000", "40000", "abc",
                                        "",    "32767", "-5",     "12.5"};
    return Texts[s.Below(9)];
}

} // namespace

std::string CheckInvariants(bool allowOwnerless) {
    std::string broken;
    std::map<std::int32_t, int> castles;
    for (int i = 0; i <= LastIndex(); ++i) {
        const TileRec& t = Tiles[static_cast<std::size_t>(i)];
        if (!HasTilePicture(t.Kind))
            broken += "tile " + std::to_string(i) + " has Kind " + std::to_string(t.Kind) + "; ";
        if (t.Kind != KindCastle)
            continue;
        const bool nobody = t.Owner == NoOwner || t.Owner == 0;
        if (nobody && allowOwnerless)
            continue;
        if (t.Owner < 1 || t.Owner > Players + 1)
            broken += "castle " + std::to_string(i) + " owned by " + std::to_string(t.Owner) + "; ";
        else if (++castles[t.Owner] > 1)
            broken += "player " + std::to_string(t.Owner) + " owns a second castle on " +
                      std::to_string(i) + "; ";
    }
    if (!frmMain::Form.Enabled())
        broken += "the window is disabled on the human's turn; ";
    return broken;
}

GameResult PlayGame(std::uint64_t seed, const Options& options) {
    GameResult result;
    tk::MemoryHost host(options.ScreenWidthPx, options.ScreenHeightPx, seed);
    host.YesNoAnswers = options.PlayAgain;
    Script script(seed, 0x5deece66dULL);

    long long pumpsThisEvent = 0;
    host.OnPump = [&] {
        if (++pumpsThisEvent > options.MaxPumpsPerEvent) {
            result.Stalled = true;
            tk::End(3);
        }
    };

    std::size_t questionsSeen = 0;
    auto after = [&](const std::string& what) {
        ++result.Events;
        for (; questionsSeen < host.Questions.size(); ++questionsSeen) {
            const std::string& q = host.Questions[questionsSeen].Text;
            result.Questions.push_back(q);
            if (q.rfind("You won!", 0) == 0)
                ++result.HumanWins;
            else
                ++result.HumanLosses;
        }
        if (tk::Ended())
            return;
        if (options.Check)
            options.Check(Event{result.Events, what});
    };

    // "End Turn" is on the panel while a castle or troop is shown and no action is armed.
    auto endTurn = [&] {
        ++result.Turns;
        if (host.ClickCaption("End Turn"))
            return;
        if (!tk::Ended() && host.ClickCaption("Cancel") && host.ClickCaption("End Turn"))
            return;
        for (int i : PiecesOfAnyone()) {
            if (tk::Ended())
                return;
            if (host.ClickTile(i) && host.ClickCaption("End Turn"))
                return;
        }
        if (tk::Ended())
            return;
        ++result.ForcedEndTurns;
        tk::Deliver(mOpponent::EndTurn);
    };

    if (host.Start()) {
        int turnBudget = 1 + script.Below(options.MaxEventsPerTurn);
        while (!tk::Ended() && result.Events < options.MaxEvents) {
            pumpsThisEvent = 0;
            if (turnBudget-- <= 0) {
                endTurn();
                after("End Turn");
                turnBudget = 1 + script.Below(options.MaxEventsPerTurn);
                continue;
            }
            if (script.Percent(options.PopupPercent)) {
                const int tile = PickTile(script);
                const int choice = script.Below(3);
                host.PopupOnTile(tile, choice, choice == 1 ? PickMoney(script) : "");
                after("popup " + std::to_string(choice) + " on tile " + std::to_string(tile));
            } else if (script.Percent(40)) {
                std::vector<int> labels;
                for (int i = 0; i <= 3; ++i) {
                    const tk::Label& b = frmMain::lButton[i];
                    if (b.Visible() && b.Enabled() && b.Caption() != "End Turn" &&
                        !b.Caption().empty())
                        labels.push_back(i);
                }
                if (labels.empty())
                    continue; // nothing to press; not an input
                const int i =
                    labels[static_cast<std::size_t>(script.Below(static_cast<int>(labels.size())))];
                const std::string caption = frmMain::lButton[i].Caption();
                host.ClickButton(i);
                after("label " + caption);
            } else {
                const int tile = PickTile(script);
                host.ClickTile(tile);
                after("click tile " + std::to_string(tile));
            }
        }
    }
    result.Ended = tk::Ended() && !result.Stalled;
    result.HitCap = !tk::Ended() && result.Events >= options.MaxEvents;
    result.VirtualMicros = host.NowMicros;
    host.OnPump = nullptr;
    tk::ResetEnded();
    return result;
}

} // namespace sim
