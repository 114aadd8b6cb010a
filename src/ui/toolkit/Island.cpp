// The game's one random generator and the island numbers its draws come from.
#include "ui/toolkit/Island.h"

#include <chrono>
#include <cmath>
#include <random>

namespace tk {

namespace {

// PCG32: small, fast and good enough for a game; its state is two 64-bit words, the position
// in its sequence and the sequence (stream) itself, both set by a seed.
struct Pcg32 {
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t inc = 0xda3e39cb94b95bdbULL;

    void Seed(std::uint64_t seed) {
        state = 0;
        inc = (seed << 1u) | 1u;
        Next();
        state += seed ^ 0x9e3779b97f4a7c15ULL;
        Next();
    }
    std::uint32_t Next() {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

Pcg32 rng;

std::uint64_t island = 0;    // the island drawn from now
std::uint64_t seedsUsed = 0; // seeds of its sequence taken so far
bool haveIsland = false;
std::uint64_t asked = 0;
bool haveAsked = false;
std::uint32_t lastClockIsland = 0;
std::uint64_t clockCalls = 0;

// A number into the players' range.
std::uint32_t InRange(std::uint64_t x) {
    return static_cast<std::uint32_t>(FirstIsland + x % (LastIsland - FirstIsland + 1ULL));
}

const std::string Range =
    "a whole number from " + std::to_string(FirstIsland) + " to " + std::to_string(LastIsland);

// What the player wrote, quoted on one line and kept short: a page's address may hold anything.
std::string Quoted(const std::string& text) {
    constexpr std::size_t Longest = 24;
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Cut at the start of a character, never inside one.
        if (shown.size() >= Longest && (c & 0xC0) != 0x80) {
            shown += "...";
            break;
        }
        shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    return "\"" + shown + "\"";
}

} // namespace

std::uint64_t Island() { return island; }

void SetIsland(std::uint64_t n) {
    island = n;
    seedsUsed = 0;
    haveIsland = true;
}

void AskIsland(std::uint64_t n) {
    asked = n;
    haveAsked = true;
}

void ForgetAskedIsland() { haveAsked = false; }

std::uint64_t BeginIsland() {
    std::uint64_t n = 0;
    if (haveAsked)
        n = asked;
    else if (haveIsland)
        n = NextIsland(island);
    else
        n = ClockIsland();
    haveAsked = false;
    SetIsland(n);
    return n;
}

std::uint32_t ClockIsland() {
    using namespace std::chrono;
    std::uint64_t x =
        static_cast<std::uint64_t>(system_clock::now().time_since_epoch().count()) ^
        Mix64(static_cast<std::uint64_t>(steady_clock::now().time_since_epoch().count())) ^
        Mix64(++clockCalls);
    // Two programs started in the same tick of a coarse clock still get different islands
    // where the platform has a source of its own.
    try {
        std::random_device device;
        x ^= Mix64((static_cast<std::uint64_t>(device()) << 32) ^ device());
    } catch (...) {
    }
    std::uint32_t n = InRange(Mix64(x));
    while (n == lastClockIsland)
        n = InRange(Mix64(n));
    lastClockIsland = n;
    return n;
}

std::uint32_t NextIsland(std::uint64_t from) {
    // A sequence of its own beside the island's seeds, so the next island tells nothing of
    // this one's draws.
    std::uint32_t n = InRange(Mix64(from ^ 0x6a09e667f3bcc909ULL));
    while (n == from)
        n = InRange(Mix64(n));
    return n;
}

std::uint64_t IslandSeed(std::uint64_t n, std::uint64_t k) {
    return Mix64(n * 0x100000001b3ULL + k);
}

std::string ReadIsland(const std::string& text) {
    if (text.empty())
        return "no island number given: give " + Range;
    std::uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return Quoted(text) + " is not an island number: give " + Range;
        // Beyond the range the value only has to stay beyond it.
        n = n > LastIsland ? n : n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n < FirstIsland || n > LastIsland)
        return "there is no island " + Quoted(text) + ": give " + Range;
    AskIsland(n);
    return {};
}

namespace {

// The arguments read, the island asked for as soon as it is read.
std::string ReadOptions(const std::vector<std::string>& args) {
    const std::string option = "--island";
    bool named = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value;
        if (a == option) {
            if (i + 1 >= args.size())
                return option + " needs an island number: " + Range;
            value = args[++i];
        } else if (a.rfind(option + "=", 0) == 0) {
            value = a.substr(option.size() + 1);
        } else {
            return "unknown argument " + Quoted(a) + ": the only option is " + option + " N";
        }
        if (named)
            return option + " is given more than once";
        named = true;
        const std::string why = ReadIsland(value);
        if (!why.empty())
            return why;
    }
    return {};
}

} // namespace

std::string ReadArguments(const std::vector<std::string>& args) {
    const std::string why = ReadOptions(args);
    // Bad arguments ask for nothing, also when a good number came before the fault.
    if (!why.empty())
        ForgetAskedIsland();
    return why;
}

void Randomize() { rng.Seed(IslandSeed(island, ++seedsUsed)); }

void SeedRandom(std::uint64_t seed) { rng.Seed(seed); }

float Rnd() {
    // 24 random bits give every float in [0, 1) on an even grid, never 1 itself.
    return static_cast<float>(rng.Next() >> 8) * (1.0f / 16777216.0f);
}

std::uint64_t Mix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

int RndTimes(int n) {
    return static_cast<int>(std::floor(static_cast<double>(Rnd()) * static_cast<double>(n)));
}

} // namespace tk
