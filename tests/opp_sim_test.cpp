// Whole seeded games of a random human against the opponents end without hanging and keep the
// board sound after every input.
#include <gtest/gtest.h>

#include "sim/Invariants.h"
#include "sim/Simulate.h"

namespace {

TEST(Simulation, SeededGamesPlayToTheEndKeepingTheInvariants) {
    int finished = 0, turns = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        sim::Options options;
        options.MaxEvents = 6000;
        int broken = 0;
        // Broken counts every unsound state, but the short-circuit reports only the first three of
        // each seed, so one early fault does not flood the log; the total still shows in the check
        // after the game.
        options.Check = [&](const sim::Event& e) {
            const std::string why = sim::CheckState();
            if (!why.empty() && broken++ < 3)
                ADD_FAILURE() << "after input " << e.Number << " (" << e.What << "): " << why;
        };
        const sim::GameResult r = sim::PlayGame(seed, options);
        EXPECT_FALSE(r.Stalled);
        EXPECT_EQ(broken, 0);
        EXPECT_GT(r.Turns, 0);
        EXPECT_EQ(r.ForcedEndTurns, 0); // "End Turn" could always be reached on the panel
        turns += r.Turns;
        if (r.Ended) {
            ++finished;
            // A failed assertion here leaves the whole test, so the remaining seeds and the final
            // count are skipped.
            ASSERT_EQ(r.Questions.size(), 1u);
            EXPECT_EQ(r.HumanWins + r.HumanLosses, 1);
        }
    }
    // A game cut off by the event cap passes the loop's checks without raising the count, so it is
    // caught only here.
    EXPECT_EQ(finished, 20) << "over " << turns << " rounds";
}

TEST(Simulation, YesStartsAnotherGameThatIsPlayedOnToo) {
    sim::Options options;
    options.MaxEvents = 12000;
    options.PlayAgain = {true};
    int broken = 0;
    options.Check = [&](const sim::Event&) { broken += !sim::CheckState().empty(); };
    const sim::GameResult r = sim::PlayGame(101, options);
    EXPECT_FALSE(r.Stalled);
    EXPECT_EQ(broken, 0);
    EXPECT_TRUE(r.Ended);
    // One question for each finished game: the single yes answers the first, and the second comes
    // after the replay.
    EXPECT_EQ(r.Questions.size(), 2u);
}

TEST(Simulation, GamesWithThePopupMenuNeverHang) {
    for (std::uint64_t seed = 200; seed < 206; ++seed) {
        SCOPED_TRACE(seed);
        sim::Options options;
        options.MaxEvents = 1500;
        options.PopupPercent = 15;
        const sim::GameResult r = sim::PlayGame(seed, options);
        EXPECT_FALSE(r.Stalled);
        // With only 1500 events a game may be cut short, so reaching the cap counts as a pass too.
        EXPECT_TRUE(r.Ended || r.HitCap);
        EXPECT_GT(r.Events, 0);
    }
}

} // namespace
