// Whole games on the in-memory host: a scripted random human against the real opponents.
#include "sim/Simulate.h"

#include <algorithm>

#include "opponents/mOpponent.h"
#include "sim/MoneyTexts.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"

using namespace mGlobals;

namespace sim {

namespace {

// Needs at least one text in the list: Below gives 0 for an empty one, which would still be used
// as an index.
std::string PickMoney(Script& s) {
    const std::vector<std::string>& texts = MoneyTexts();
    return texts[static_cast<std::size_t>(s.Below(static_cast<int>(texts.size())))];
}

} // namespace

// One roll chooses the kind of tile: 25 in 100 for the human's own, 30 for the neighbour slots, 20
// near the selection, 10 for other pieces, and the rest for any tile. A branch that finds nothing
// falls through to the last line. Without a selection, rolls 55 to 74 go to the other pieces
// instead, which then get 30 in 100.
int PickTile(Script& s) {
    const int last = LastIndex();
    const int roll = s.Below(100);
    if (roll < 25) {
        std::vector<int> own;
        for (int i = 0; i <= last; ++i)
            if (Tile(i).Owner == 1)
                own.push_back(i);
        if (!own.empty())
            return own[static_cast<std::size_t>(s.Below(static_cast<int>(own.size())))];
    } else if (roll < 55) {
        const std::int16_t reach[4] = {NearVert[0], NearVert[1], NearHorz[0], NearHorz[1]};
        // Draws one slot without looking for a filled one; an empty slot leads to the draw over
        // the whole board.
        const std::int16_t r = reach[s.Below(4)];
        if (IsTileIndex(r))
            return r;
    } else if (roll < 75 && IsTileIndex(Selected)) {
        // Pairs of row and column steps. With RowLen 20 and Selected 45, {1, 1} gives 45 + 20 + 1
        // = 66. Only the ends of the grid are checked, so a column step at the edge of a row lands
        // in the next one.
        static constexpr int Offsets[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 2},  {0, -2},
                                             {2, 0}, {-2, 0}, {1, 1}, {0, 0},  {-1, -1}};
        const auto& o = s.Pick(Offsets);
        const int t = Selected + o[0] * RowLen + o[1];
        if (t >= 0 && t <= last)
            return t;
    } else if (roll < 85) {
        std::vector<int> others;
        for (int i = 0; i <= last; ++i)
            if (Tile(i).Owner != 1 && (Tile(i).Kind == KindCastle || IsTroopKind(Tile(i).Kind)))
                others.push_back(i);
        if (!others.empty())
            return others[static_cast<std::size_t>(s.Below(static_cast<int>(others.size())))];
    }
    // The last tile lies off the screen and no pointer reaches it; everything else may.
    return s.Below(std::max(last, 1));
}

bool ClickEndTurn(tk::MemoryHost& host) {
    if (host.ClickCaption("End Turn"))
        return true;
    // The second "End Turn" is tried only if "Cancel" was reached.
    if (!tk::Ended() && host.ClickCaption("Cancel") && host.ClickCaption("End Turn"))
        return true;
    // Tries castles and troops of any owner in tile order. These are real clicks, so whatever they
    // change stays changed even when the result is false.
    for (int i = 0; i <= LastIndex() && !tk::Ended(); ++i) {
        const std::int32_t k = Tile(i).Kind;
        if ((k == KindCastle || IsTroopKind(k)) && host.ClickTile(i) &&
            host.ClickCaption("End Turn"))
            return true;
    }
    return false;
}

GameResult PlayGame(std::uint64_t seed, const Options& options) {
    GameResult result;
    tk::MemoryHost host(options.ScreenWidthPx, options.ScreenHeightPx, seed);
    host.YesNoAnswers = options.PlayAgain;
    // The game and the scripted human start from the same seed; the salt gives the human a
    // different sequence.
    Script script(seed, 0x5deece66dULL);

    long long pumpsThisEvent = 0;
    // The hook refers to locals of this function, so it is cleared before the return. Stalled is
    // set before the program is ended, which lets the result tell a hang from a normal end.
    host.OnPump = [&] {
        if (++pumpsThisEvent > options.MaxPumpsPerEvent) {
            result.Stalled = true;
            tk::End(3);
        }
    };

    std::size_t questionsSeen = 0;
    // Runs after each input. questionsSeen carries over between calls, so a question is counted
    // once even if one input brings several. The check is skipped once the program has ended.
    auto after = [&](const std::string& what) {
        ++result.Events;
        for (; questionsSeen < host.Questions.size(); ++questionsSeen) {
            const std::string& q = host.Questions[questionsSeen].Text;
            result.Questions.push_back(q);
            // True only when the text starts with these words; any other question counts as a
            // loss.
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

    // "End Turn" as a human reaches it; when nothing reaches it, the round starts directly.
    auto endTurn = [&] {
        // Counts the turn before trying it, so Turns includes the forced ones.
        ++result.Turns;
        if (ClickEndTurn(host) || tk::Ended())
            return;
        ++result.ForcedEndTurns;
        tk::Deliver(mOpponent::EndTurn);
    };

    if (host.Start()) {
        int turnBudget = 1 + script.Below(options.MaxEventsPerTurn);
        while (!tk::Ended() && result.Events < options.MaxEvents) {
            pumpsThisEvent = 0;
            // Tests before counting down: a budget of 3 allows three passes, and the fourth ends
            // the turn.
            if (turnBudget-- <= 0) {
                endTurn();
                after("End Turn");
                turnBudget = 1 + script.Below(options.MaxEventsPerTurn);
                continue;
            }
            // Labels get 40 in 100 of what the popup leaves: with PopupPercent 10 that is 36
            // labels and 54 tile clicks in 100 draws.
            if (script.Percent(options.PopupPercent)) {
                const int tile = PickTile(script);
                const int choice = script.Below(3);
                // Only choice 1 draws a money text, so the other choices leave the script's
                // sequence alone.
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
                // No event is counted, but the budget was already spent, so the loop still gets to
                // "End Turn".
                if (labels.empty())
                    continue; // nothing to press; not an input
                const int i =
                    labels[static_cast<std::size_t>(script.Below(static_cast<int>(labels.size())))];
                // Taken before the click, which may change the label.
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
    // A stall also ends the program, so it is excluded here. These flags must be read before
    // ResetEnded below.
    result.Ended = tk::Ended() && !result.Stalled;
    result.HitCap = !tk::Ended() && result.Events >= options.MaxEvents;
    result.VirtualMicros = host.NowMicros;
    host.OnPump = nullptr;
    // The ended state outlives this host; left set, it would stop the loop of a later game in the
    // same process.
    tk::ResetEnded();
    return result;
}

} // namespace sim
