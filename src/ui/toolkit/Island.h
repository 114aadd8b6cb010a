// The game's one random generator and the island numbers its draws come from.
//
// Every game is an island: one number from which its map, its castles and every later draw of
// that game follow. Each time the game re-seeds the generator it takes the next seed of its
// island's own sequence, so the same island with the same clicks plays the same game on every
// host. A game started without a number takes one from the clock; the game after it, the
// island that follows its own (NextIsland), so a whole run of games replays from its first
// number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tk {

/// The island numbers a player can name: 1 to 2^31 - 1, a whole number that every platform
/// (and a page's address) holds exactly.
constexpr std::uint32_t FirstIsland = 1;
constexpr std::uint32_t LastIsland = 2147483647;

/// The island the generator draws from now (0 before the first).
std::uint64_t Island();
/// Makes `island` the one the generator draws from, its sequence from its first seed. The
/// in-memory host also seeds with numbers beyond the players' range.
void SetIsland(std::uint64_t island);
/// The next game begun (BeginIsland) is `island`, as a program's start asks for it.
void AskIsland(std::uint64_t island);
/// Forgets an island asked for and not yet begun.
void ForgetAskedIsland();
/// Begins a new game's island and answers it: the one asked for if any, else the island that
/// follows the current one, else (the program's first game) one from the clock.
std::uint64_t BeginIsland();
/// An island number from the clock, other than the last one it gave.
std::uint32_t ClockIsland();
/// The island that follows `island`: always the same one, never `island` itself.
std::uint32_t NextIsland(std::uint64_t island);
/// The `n`-th seed (from 1) of `island`'s sequence.
std::uint64_t IslandSeed(std::uint64_t island, std::uint64_t n);

/// Reads an island number as a player writes it: decimal digits only, FirstIsland to
/// LastIsland. When it is one, asks for that island and answers an empty text; else answers
/// one line saying what is wrong.
std::string ReadIsland(const std::string& text);
/// Reads a program's arguments (those after its name): none, or `--island N` (also
/// `--island=N`). Answers an empty text when they are good, the island asked for; else one
/// line saying what is wrong.
std::string ReadArguments(const std::vector<std::string>& args);

/// Seeds the generator with the next seed of the current island's sequence, where the game
/// re-seeds "from the clock".
void Randomize();
/// Seeds the generator with a fixed value (tests, benchmarks).
void SeedRandom(std::uint64_t seed);
/// A uniform single-precision draw in [0, 1).
float Rnd();
/// Mixes the bits of `x` well (SplitMix64): turns clock readings and counters into seeds.
std::uint64_t Mix64(std::uint64_t x);
/// A draw times `n`, rounded down: 0 to n - 1. The product is taken in double precision, since
/// in single precision the largest draws times a large n round up to n itself.
int RndTimes(int n);

} // namespace tk
