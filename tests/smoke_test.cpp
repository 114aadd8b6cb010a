// The program starts on the in-memory host and lays out a full board.
#include "support/TestSupport.h"

using namespace mGlobals;

namespace {

class Smoke : public testing_support::GameTest {};

TEST_F(Smoke, StartsWithAMapAndTheHumansCastleSelected) {
    Start();
    EXPECT_EQ(RowLen, 33);
    EXPECT_EQ(LastIndex(), 858);
    EXPECT_EQ(Selected, HomeCastle);
    EXPECT_EQ(Tile(HomeCastle).Kind, KindCastle);
    EXPECT_EQ(Tile(HomeCastle).Owner, 1);
    EXPECT_TRUE(frmMain::Form.Enabled());
    EXPECT_EQ(Mode, ModeNone);
}

} // namespace
