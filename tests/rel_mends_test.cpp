// Faults the soak found, each on a small hand-made board: a pause that took input, and a move
// that left a tile without a picture code.
#include "support/TestSupport.h"

#include <algorithm>
#include <ostream>

#include "sim/Invariants.h"

using namespace mGlobals;

namespace {

class SoakMends : public testing_support::GameTest {
protected:
    // The human's castle, two opponents' castles, nobody eliminated.
    void ThreeCastles() {
        Start();
        BlankLand();
        PutCastle(At(2, 20), 1);
        PutCastle(At(8, 8), 2);
        PutCastle(At(14, 14), 3);
        Players = 2;
        std::fill(std::begin(DeadPlayers), std::end(DeadPlayers), std::int16_t{0});
        SelectTile(At(2, 20));
    }
};

// Clearing an opponent's last castle on the human's own turn eliminates it, and the death
// pauses a second with events handled. Input during that pause ran a click inside the click:
// the same player was eliminated twice.
TEST_F(SoakMends, NoInputArrivesDuringTheEliminationPauseOfTheHumansClick) {
    ThreeCastles();
    int tries = 0, arrived = 0, enabledPumps = 0;
    host.OnPump = [&] {
        ++tries;
        enabledPumps += frmMain::Form.Enabled();
        arrived += host.ClickTile(At(2, 20));
        arrived += host.ClickTile(At(20, 20), 2);
        arrived += host.KeyDown();
        arrived += host.ClickButton(0) + host.ClickButton(3);
        arrived += host.ClickMessages();
    };
    ASSERT_TRUE(host.PopupOnTile(At(14, 14), 0)); // "Kill" on player 3's castle
    host.OnPump = nullptr;

    EXPECT_GT(tries, 0) << "the death did not pause";
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(enabledPumps, 0) << "the window took input during the pause";
    EXPECT_EQ(std::count(std::begin(DeadPlayers), std::end(DeadPlayers), 3), 1);
    EXPECT_EQ(std::count(host.MessageLog.begin(), host.MessageLog.end(), " Player 3 died!"), 1);
    // The human's turn goes on: the window takes input again.
    EXPECT_TRUE(frmMain::Form.Enabled());
    EXPECT_TRUE(host.ClickTile(At(2, 20)));
    EXPECT_EQ(sim::CheckState(), "");
}

// An armed move continues from whatever tile the popup menu selected. A tile of a fresh map,
// and a castle, stand on Ground 0; moving away from one left the code 0 in its record, and
// the next look at that tile asked for picture 0 and ended the program.
struct MoveSource {
    const char* Name;
    bool Castle; // the human's castle rather than a plain tile of land
};

std::ostream& operator<<(std::ostream& os, const MoveSource& m) { return os << m.Name; }

class MoveFromGroundZero : public SoakMends, public ::testing::WithParamInterface<MoveSource> {};

TEST_P(MoveFromGroundZero, LeavesLandThatCanBeSelected) {
    ThreeCastles();
    const int troop = At(10, 10);
    PutTroop(troop, KindSoldier1, 1);
    const int source = GetParam().Castle ? At(2, 20) : At(10, 12);
    const int destination = source + 1;
    ASSERT_EQ(Tile(source).Ground, 0);

    ASSERT_TRUE(host.ClickTile(troop));
    ASSERT_TRUE(host.ClickCaption("Move"));
    ASSERT_TRUE(host.PopupOnTile(source, -1)); // the menu is dismissed; Selected moved
    ASSERT_EQ(Selected, source);
    ASSERT_EQ(Mode, ModeMove);
    ASSERT_TRUE(host.ClickTile(destination));

    EXPECT_EQ(Tile(source).Kind, KindLand);
    EXPECT_EQ(Tile(source).Owner, NoOwner);
    EXPECT_EQ(Tile(destination).Kind, GetParam().Castle ? KindCastle : KindLand);
    EXPECT_EQ(sim::CheckState(), "");
    ASSERT_TRUE(host.ClickTile(source));
    EXPECT_TRUE(host.FatalReports.empty());
    EXPECT_FALSE(tk::Ended());
    EXPECT_EQ(frmMain::lSelected.Caption(), "Land  (" + std::to_string(source) + ")");
}

INSTANTIATE_TEST_SUITE_P(Sources, MoveFromGroundZero,
                         ::testing::Values(MoveSource{"LandOfAFreshMap", false},
                                           MoveSource{"TheHumansCastle", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
