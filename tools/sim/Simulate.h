// Whole games on the in-memory host: a scripted random human against the real opponents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tk {
class MemoryHost;
}

namespace sim {

/// The scripted human's own generator, apart from the game's, so that its choices do not
/// shift the game's draws. Plain modulo keeps the sequence the same on every standard library,
/// so a seed replays anywhere; `salt` keeps the simulator's and the soak's humans apart.
class Script {
public:
    Script(std::uint64_t seed, std::uint64_t salt) : rng_(seed ^ salt) {}
    /// 0 to n - 1 (0 when n is not positive).
    int Below(int n) {
        return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n));
    }
    /// True `p` times in a hundred.
    bool Percent(int p) { return Below(100) < p; }
    /// One element of `a`.
    template <class T, std::size_t N> const T& Pick(const T (&a)[N]) {
        return a[Below(static_cast<int>(N))];
    }

private:
    std::mt19937_64 rng_;
};

/// One input of the scripted human, as passed to the check after it.
struct Event {
    int Number = 0;   ///< counted from 1 within one PlayGame
    std::string What; ///< e.g. "click tile 412", "label Attack", "End Turn"
};

struct Options {
    int MaxEvents = 3000;      ///< the human's inputs in one PlayGame, at most
    int MaxEventsPerTurn = 10; ///< a turn ends after 1 to this many inputs
    int PopupPercent = 0;      ///< share of inputs that use the hidden popup menu
    /// Answers to the end-of-game questions in order; No (the program ends) once they run out.
    std::deque<bool> PlayAgain;
    int ScreenWidthPx = 1024;
    int ScreenHeightPx = 768;
    /// A pause that pumps more often than this within one input counts as a hang.
    long long MaxPumpsPerEvent = 20'000'000;
    /// Called after every input while the program still runs.
    std::function<void(const Event&)> Check;
};

struct GameResult {
    bool Ended = false;   ///< the program ended (No to the question)
    bool HitCap = false;  ///< stopped at MaxEvents with the program still running
    bool Stalled = false; ///< an input pumped past MaxPumpsPerEvent
    int Events = 0;       ///< inputs made
    int Turns = 0;        ///< rounds of opponent turns started by "End Turn"
    int ForcedEndTurns =
        0;               ///< rounds started directly because no "End Turn" label could be reached
    int HumanWins = 0;   ///< questions that began "You won!"
    int HumanLosses = 0; ///< questions that began "You lost!"
    std::int64_t VirtualMicros = 0;     ///< the host's clock at the end
    std::vector<std::string> Questions; ///< every end-of-game question, in order
};

/// Plays from program start until the program ends or an input cap is reached.
GameResult PlayGame(std::uint64_t seed, const Options& options = {});

/// A tile a human would try to click: one of the human's pieces, one of the reach in the
/// neighbour slots, one near the selection, another player's piece, or any tile but the last
/// (it lies off the screen, where no pointer reaches).
int PickTile(Script& s);

/// Clicks "End Turn" as a human reaches it: on the panel, after "Cancel", or after selecting
/// a piece; false when none of these reached it (or the program ended).
bool ClickEndTurn(tk::MemoryHost& host);

} // namespace sim
