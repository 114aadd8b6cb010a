// Soak runs: whole program runs of a random human who tries every input, checked after each one.
#pragma once

#include <cstdint>
#include <string>

namespace soak {

struct Options {
    int WidthPx = 1024; ///< screen size in pixels
    int HeightPx = 768;
    int MaxEvents = 2000;       ///< the human's inputs in one program run, at most
    int YesPercent = 80;        ///< share of Yes answers to the end-of-game question
    int PauseInputPercent = 25; ///< share of the pumps in a pause that try an input
    /// A single input whose pauses pump more often than this (on the virtual clock) hangs.
    long long MaxPumpsPerEvent = 1'000'000;
    bool Verbose = false; ///< print every input
    /// The program's directory; empty: one of the run's own, which must be empty at the end.
    std::string AppPath;
};

/// What one program run did; added up over many runs.
struct Stats {
    long long Runs = 0;        ///< program runs (start until the end or the input cap)
    long long Games = 0;       ///< maps played: the first one and one more per Yes
    long long Events = 0;      ///< the human's inputs, those dropped included
    long long PauseInputs = 0; ///< inputs tried during pauses (all must be dropped)
    long long EndTurns = 0;    ///< "End Turn" clicks that started a round
    long long Popups = 0;      ///< popup menus opened
    long long MoneyTexts = 0;  ///< answers typed into "Change Money"
    long long Wins = 0, Losses = 0;
    long long Closes = 0; ///< runs ended by the close label "X"
    long long HitCap = 0; ///< runs stopped at the input cap
    long long MaxPumpsInEvent = 0;
    long long VirtualSeconds = 0;
    void Add(const Stats& o);
};

struct RunResult {
    Stats S;
    bool Faulty = false;
    int FaultEvent = 0;     ///< number of the input after which a check failed
    std::string FaultInput; ///< what that input was
    std::string FaultWhy;   ///< what was broken
};

/// Plays one program run from start, seeded with `seed`, checking everything after each input.
/// It stops at the first broken check.
RunResult PlayRun(std::uint64_t seed, const Options& options);

/// "seed S, input N (what)" of the input being handled, for a crash report; always readable.
const char* CurrentInput();
/// Counts the inputs handled so far in this process (the real-time watchdog reads it).
std::uint64_t InputsHandled();

} // namespace soak
