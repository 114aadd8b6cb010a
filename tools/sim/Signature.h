// The bench signature: one number for the game's behaviour in a fixed seeded game.
#pragma once

#include <cstdint>

namespace sim {

/// What one signature game did, and the hash of where it ended.
struct SignatureResult {
    bool Started = false;         ///< false when the program ended during start-up
    std::uint64_t Hash = 0;       ///< the whole board, the panel and every message, hashed
    int Opponents = 0;            ///< the game's number of opponents
    int Rounds = 0;               ///< rounds of opponent turns played
    int Troops = 0;               ///< troops on the board at the end
    std::int64_t PauseMicros = 0; ///< the virtual time the pauses took
};

/// The seed, screen and rounds of the signature game: a seed whose first game has five
/// opponents and lasts beyond twenty rounds of a passive human.
constexpr std::uint64_t SignatureSeed = 2;
constexpr int SignatureWidthPx = 1920;
constexpr int SignatureHeightPx = 1080;
constexpr int SignatureRounds = 10;

/// Starts a program run on the in-memory host with the signature seed and screen, has the
/// human end the turn `SignatureRounds` times (a game that ends starts the next one), and
/// hashes every tile record and picture, the selection, the panel, the clock and every
/// message shown. Any change of the game's behaviour changes the hash.
SignatureResult BenchSignature();

} // namespace sim
