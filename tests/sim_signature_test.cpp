// The bench signature of the fixed seeded game against its reference: a change that alters the
// game's behaviour, on purpose or not, fails here as well as in ./bench.sh.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "sim/Signature.h"

namespace {

// The one reference. When a change alters the game's behaviour on purpose, put the new
// signature here in the same commit, and say in its message why the game now plays otherwise.
constexpr std::uint64_t ReferenceSignature = 0xd11b3702490bdbd9ULL;

TEST(BenchSignature, MatchesTheReference) {
    const sim::SignatureResult r = sim::BenchSignature();
    ASSERT_TRUE(r.Started) << "the program ended during start-up";
    EXPECT_EQ(r.Opponents, 5);
    EXPECT_EQ(r.Rounds, sim::SignatureRounds);
    char got[17];
    std::snprintf(got, sizeof got, "%016llx", static_cast<unsigned long long>(r.Hash));
    EXPECT_EQ(r.Hash, ReferenceSignature)
        << "the game's behaviour changed: signature " << got << " (" << r.Troops << " troops, "
        << static_cast<double>(r.PauseMicros) / 1e6 << " s of pauses)";
}

} // namespace
