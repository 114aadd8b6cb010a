// The raw-event fuzz, bounded: a few hundred thousand platform events in every context, every
// check after each (tools/soak/run_rawfuzz.sh runs the long one).
#include <gtest/gtest.h>

#include "soak/RawEvents.h"

namespace {

TEST(RawEvents, ABoundedRunBreaksNoCheckInAnyContext) {
    rawfuzz::Options o;
    o.Seed = 1;
    o.Events = 300000;
    const rawfuzz::Result r = rawfuzz::Run(o);
    EXPECT_FALSE(r.Faulty) << rawfuzz::Report(o, r);
    // The last top-level event may bring a few more inside its dialogs and pauses.
    EXPECT_GE(r.Events, o.Events);
    // Every context and every kind of trouble was tried, so the checks had something to see.
    EXPECT_GT(r.InPauses, 0);
    EXPECT_GT(r.InMenus, 0);
    EXPECT_GT(r.InQuestions, 0);
    EXPECT_GT(r.InInputBoxes, 0);
    EXPECT_GT(r.LostReleases, 0);
    EXPECT_GT(r.UnseenKeyUps, 0);
    EXPECT_GT(r.OffScreen, 0);
}

} // namespace
