// A hand-made board for the player-interface tests: plain land, the human's castle and one
// far enemy castle, with the human's castle selected as a click would select it.
#pragma once

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace ui_tests {

class UiTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        Start();
        Fresh();
    }

    /// Lays the board anew: land, the two castles, nothing armed, the castle selected.
    void Fresh() {
        BlankLand();
        mGlobals::Mode = mGlobals::ModeNone;
        // One opponent, so the death check after every click finds every player alive.
        mGlobals::Players = 1;
        for (auto& d : mGlobals::DeadPlayers)
            d = 0;
        Home = At(10, 10);
        Enemy = At(2, 20); // clear of the panel, so that a click reaches it
        PutCastle(Home, 1, 200, 5);
        PutCastle(Enemy, 2, 200, 5);
        ASSERT_TRUE(host.ClickTile(Home));
        ASSERT_EQ(mGlobals::Selected, Home);
    }

    /// The caption of command label `i`.
    static const std::string& Cap(int i) { return frmMain::lButton[i].Caption(); }
    static bool Shown(int i) { return frmMain::lButton[i].Visible(); }
    static bool Usable(int i) {
        return frmMain::lButton[i].Visible() && frmMain::lButton[i].Enabled();
    }
    /// The labels of the human's castle with nothing armed: "Train" and "End Turn", both
    /// usable, and the two between them hidden.
    static void ExpectCastleLabels() {
        EXPECT_EQ(Cap(0), "Train");
        EXPECT_TRUE(Usable(0));
        EXPECT_FALSE(Shown(1));
        EXPECT_FALSE(Shown(2));
        EXPECT_EQ(Cap(3), "End Turn");
        EXPECT_TRUE(Usable(3));
    }
    /// Selects tile `i` by a plain left click in ModeNone.
    void Pick(int i) { ASSERT_TRUE(host.ClickTile(i)); }
    /// True when the message line showed `text` at some point since `from`.
    bool Logged(const std::string& text, std::size_t from = 0) const {
        for (std::size_t k = from; k < host.MessageLog.size(); ++k)
            if (host.MessageLog[k] == text)
                return true;
        return false;
    }

    int Home = 0;
    int Enemy = 0;
};

} // namespace ui_tests
