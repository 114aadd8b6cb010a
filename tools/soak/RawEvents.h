// The raw-event fuzz: random platform events straight into the input router, every check after each.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace rawfuzz {

struct Options {
    std::uint64_t Seed = 1;
    long long Events = 100000;  ///< router calls in all, those made inside dialogs and pauses included
    int RunEvents = 4000;       ///< a program run is started afresh after this many top-level events
    bool Verbose = false;       ///< print every event
};

/// What a fuzz run did.
struct Result {
    long long Events = 0;       ///< router calls made
    long long TopLevel = 0;     ///< of them at the top level, each followed by every check
    long long InPauses = 0;     ///< made during the opponents' pauses (none may reach a handler)
    long long InMenus = 0;      ///< made while the hidden menu was open
    long long InQuestions = 0;  ///< made during the end-of-game question
    long long InInputBoxes = 0; ///< made while the "Change Money" box was open
    long long Runs = 0;         ///< program runs started
    long long Menus = 0;        ///< hidden menus opened
    long long Games = 0;        ///< end-of-game questions asked
    long long Paused = 0;       ///< top-level events in which the game paused (the opponents, an elimination)
    long long LostReleases = 0; ///< button releases the platform never passed on
    long long UnseenKeyUps = 0; ///< keys let go where the window could not see them
    long long OffScreen = 0;    ///< pointer events off the surface, beyond any range, or not numbers
    bool Faulty = false;
    std::string Why;            ///< the first broken check
    long long FaultEvent = 0;   ///< the number of the router call after which it broke
    std::deque<std::string> Last; ///< the last events, oldest first
};

/// Plays `options.Events` raw events from `options.Seed` on the in-memory host (one seed, one
/// sequence: a failure replays alike), stopping at the first broken check.
Result Run(const Options& options);

/// Everything about a failed run a developer needs: the seed, the event, what broke, the last
/// events and the command that replays it.
std::string Report(const Options& options, const Result& result);

} // namespace rawfuzz
