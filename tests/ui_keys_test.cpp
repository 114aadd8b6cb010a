// The held-key policy of the input router on the real window: a key let go where the window
// could not see it counts as let go as soon as the window takes input again, and not before.
#include "support/UiTest.h"

#include <string>
#include <vector>

#include "ui/toolkit/Input.h"

using namespace mGlobals;
using frmMain::Tools;
namespace input = tk::input;

namespace ui_tests {
namespace {

constexpr int KeyA = 65, KeyShift = 16;

class Keys : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Wrap();
    }

    /// A fresh run and board, with the key handlers wrapped again.
    void Restart() {
        Start();
        Fresh();
        Wrap();
    }

    // The key events the game's panel receives are logged; the game still handles them.
    void Wrap() {
        Downs.clear();
        Ups.clear();
        auto down = Tools.On.KeyDown;
        Tools.On.KeyDown = [this, down](int key, int shift) {
            Downs.push_back(key);
            down(key, shift);
        };
        auto up = Tools.On.KeyUp;
        Tools.On.KeyUp = [this, up](int key, int shift) {
            Ups.push_back(key);
            up(key, shift);
        };
    }

    /// The keys go up where the window cannot take them: no handler runs, and the game still
    /// counts them as held.
    void LetGoHere(const std::vector<int>& keys) {
        for (int key : keys)
            EXPECT_FALSE(input::KeyUp(key, 0)) << key;
        CheckStillHeld();
    }

    /// While the window takes no input, nothing has come up yet.
    void CheckStillHeld() {
        ++Checks;
        EXPECT_EQ(frmMain::KeyHeld, True);
        EXPECT_TRUE(Ups.empty());
    }

    std::vector<int> Downs, Ups;
    int Checks = 0;
};

TEST_F(Keys, AKeyLetGoUnseenComesUpWhenTheWindowTakesInputAgain) {
    // Where the keys go up, and how the window gets its input back.
    enum class Where {
        OpponentsRound,
        Menu,
        InputBox,
        Question,
        FocusLost,
        FocusLostThenClick,
        HostSaysUp,
        HostCannotTell
    };
    struct Row {
        const char* what;
        Where where;
        std::vector<int> keys;
        int keyState; // what the host's KeyState answers
        bool letGo;   // the key counts as let go afterwards
    };
    const Row rows[] = {
        {"let go during the opponents' round", Where::OpponentsRound, {KeyA}, -1, true},
        {"let go during the popup menu", Where::Menu, {KeyA}, -1, true},
        {"let go during the input box (Change Money)", Where::InputBox, {KeyA}, -1, true},
        {"let go during the question at the end of a game", Where::Question, {KeyA}, -1, true},
        {"let go with the focus lost", Where::FocusLost, {KeyA}, -1, true},
        {"let go with the focus lost, a right click before the focus is back",
         Where::FocusLostThenClick, {KeyA}, -1, true},
        {"two keys let go during the popup menu", Where::Menu, {KeyShift, KeyA}, -1, true},
        {"never seen going up, the host says it is up", Where::HostSaysUp, {KeyA}, 0, true},
        {"never seen going up, the host says it is down", Where::HostCannotTell, {KeyA}, 1,
         false},
        {"never seen going up, the host cannot tell", Where::HostCannotTell, {KeyA}, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Restart();
        Checks = 0;
        host.KeyStateAnswer = row.keyState;
        for (int key : row.keys)
            ASSERT_TRUE(host.KeyDown(key));
        ASSERT_EQ(frmMain::KeyHeld, True);
        bool released = false;
        const auto letGoOnce = [&] {
            if (!released) {
                released = true;
                LetGoHere(row.keys);
            } else {
                CheckStillHeld();
            }
        };
        switch (row.where) {
        case Where::OpponentsRound:
            host.OnPump = letGoOnce; // every pause of the round after the first checks too
            ASSERT_TRUE(host.ClickCaption("End Turn"));
            host.OnPump = nullptr;
            ASSERT_GT(Checks, 1);
            break;
        case Where::Menu:
        case Where::HostSaysUp:
        case Where::HostCannotTell:
            host.OnDialog = [&](const char*) {
                if (row.where == Where::Menu)
                    letGoOnce();
                else
                    CheckStillHeld();
            };
            host.MenuChoices.push_back(-1);
            ASSERT_TRUE(host.ClickTile(At(12, 12), 2));
            // The host is asked before the press and the release are handled: a key it says
            // is up opens no menu.
            ASSERT_EQ(Checks, row.where == Where::HostSaysUp ? 0 : 1);
            break;
        case Where::InputBox:
            host.OnDialog = [&](const char* which) {
                if (std::string(which) == "input")
                    letGoOnce();
            };
            host.MenuChoices.push_back(1);
            ASSERT_TRUE(host.ClickTile(At(12, 12), 2));
            ASSERT_EQ(Checks, 1);
            EXPECT_EQ(host.Inputs.size(), 1u);
            break;
        case Where::Question:
            host.OnDialog = [&](const char* which) {
                if (std::string(which) == "question")
                    letGoOnce();
            };
            // "Kill" on the last enemy castle wins the game; Yes plays another.
            host.MenuChoices.push_back(0);
            host.YesNoAnswers.push_back(true);
            ASSERT_TRUE(host.ClickTile(Enemy, 2));
            ASSERT_EQ(Checks, 1);
            EXPECT_EQ(host.Questions.size(), 1u);
            break;
        case Where::FocusLost:
            input::FocusLost();
            // Without the focus the platform sends no key-up; the key counts as let go once
            // the focus is back.
            CheckStillHeld();
            input::FocusGained();
            break;
        case Where::FocusLostThenClick: {
            // The pointer reaches the window before the keyboard focus does (a window system
            // that gives the focus after the press, or none at all): the key let go elsewhere
            // opens no menu.
            input::FocusLost();
            CheckStillHeld();
            const int menus = host.MenusShown;
            ASSERT_TRUE(host.ClickTile(At(12, 12), 2));
            EXPECT_EQ(host.MenusShown, menus);
            EXPECT_EQ(Ups, row.keys);
            input::FocusGained();
            break;
        }
        }
        host.OnDialog = nullptr;
        EXPECT_EQ(Ups, row.letGo ? row.keys : std::vector<int>{});
        EXPECT_EQ(frmMain::KeyHeld, row.letGo ? False : True);
        for (int key : row.keys)
            EXPECT_EQ(input::KeyIsHeld(key), !row.letGo) << key;
        // A later right click opens the menu only while the key still counts as held.
        const int menus = host.MenusShown;
        ASSERT_TRUE(host.ClickTile(At(14, 14), 2));
        EXPECT_EQ(host.MenusShown, menus + (row.letGo ? 0 : 1));
    }
    host.KeyStateAnswer = -1;
}

TEST_F(Keys, AnAutoRepeatIsNoSecondKeyDown) {
    ASSERT_TRUE(input::KeyDown(KeyA, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(input::KeyDown(KeyA, 0, true));
    EXPECT_EQ(Downs, std::vector<int>{KeyA});
    EXPECT_TRUE(input::KeyUp(KeyA, 0));
    EXPECT_EQ(Ups, std::vector<int>{KeyA});
    EXPECT_EQ(frmMain::KeyHeld, False);
    // A press after the release is a key down again.
    ASSERT_TRUE(input::KeyDown(KeyA, 0, true));
    EXPECT_EQ(Downs, (std::vector<int>{KeyA, KeyA}));
    EXPECT_EQ(frmMain::KeyHeld, True);
    EXPECT_TRUE(input::KeyUp(KeyA, 0));
}

} // namespace
} // namespace ui_tests
