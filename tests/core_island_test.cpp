// Island numbers: one number replays a game, its title names it, and bad numbers are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "opponents/mOpponent.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"

using namespace mGlobals;

namespace {

// Every tile's record and picture, the number of opponents and the selection.
std::string BoardText() {
    std::string s = "players " + std::to_string(Players) + " selected " + std::to_string(Selected) +
                    " tiles " + std::to_string(frmMain::Board.Count()) + "\n";
    for (int i = 0; i < frmMain::Board.Count(); ++i) {
        const TileRec& t = Tiles[static_cast<std::size_t>(i)];
        const tk::ImageRec& r = frmMain::Board[i];
        // Hit points and a style belong to a castle; other tiles keep what a game before left.
        const bool castle = t.Kind == KindCastle;
        for (const int v : {t.Kind, t.Owner, static_cast<int>(t.Level), static_cast<int>(t.Money),
                            castle ? static_cast<int>(t.Hp) : 0, castle ? t.Style : 0,
                            r.Picture ? r.Picture->Source : 0})
            s += std::to_string(v) + ' ';
        s += '\n';
    }
    return s;
}

// The board, every message shown so far and the time the pauses took.
std::string GameText(const tk::MemoryHost& host) {
    std::string s = BoardText() + "paused " + std::to_string(host.NowMicros) + "\n";
    for (const std::string& m : host.MessageLog)
        s += m + "\n";
    return s;
}

struct Played {
    std::vector<std::string> Steps; // the game after each step
    bool Trained = false;           // a soldier stood beside the castle after the training
    int RowLen = 0;
};

// One program run on `island` with a fixed round of clicks: the start, a soldier trained on
// the first lit tile beside the castle that the panel leaves uncovered, then two rounds of the
// opponents.
Played Play(std::uint64_t island, int widthPx = 1024, int heightPx = 768) {
    Played p;
    tk::MemoryHost host(widthPx, heightPx, island);
    if (!host.Start())
        return p;
    p.RowLen = RowLen;
    p.Steps.push_back(GameText(host));
    const int castle = Selected;
    host.ClickCaption("Train");
    host.ClickCaption("Soldier");
    for (const int t : {NearVert[0], NearVert[1], NearHorz[0], NearHorz[1]}) {
        if (t >= 0 && t < frmMain::Board.Count() &&
            Tiles[static_cast<std::size_t>(t)].Kind == KindLand && host.ClickTile(t)) {
            p.Trained = Tiles[static_cast<std::size_t>(t)].Kind == KindSoldier1;
            break;
        }
    }
    host.ClickTile(castle);
    p.Steps.push_back(GameText(host));
    for (int round = 0; round < 2; ++round) {
        host.ClickCaption("End Turn");
        p.Steps.push_back(GameText(host));
    }
    return p;
}

TEST(Island, TheSameIslandWithTheSameClicksPlaysTheSameGame) {
    const Played a = Play(48213), b = Play(48213);
    ASSERT_EQ(a.Steps.size(), 4u);
    EXPECT_TRUE(a.Trained);
    EXPECT_EQ(a.Steps, b.Steps);
    // The opponents played: their rounds changed the board.
    EXPECT_NE(a.Steps[1], a.Steps[3]);
}

TEST(Island, AnotherScreenWithTheSameBoardPlaysTheSameGame) {
    const Played a = Play(48213, 1024, 768), b = Play(48213, 1020, 772);
    ASSERT_EQ(a.RowLen, b.RowLen);
    ASSERT_EQ(a.Steps.size(), b.Steps.size());
    EXPECT_EQ(a.Steps, b.Steps);
}

TEST(Island, DifferentIslandsDiffer) {
    const Played a = Play(48213), b = Play(48214), c = Play(1);
    ASSERT_FALSE(a.Steps.empty());
    ASSERT_FALSE(b.Steps.empty());
    ASSERT_FALSE(c.Steps.empty());
    EXPECT_NE(a.Steps[0], b.Steps[0]);
    EXPECT_NE(a.Steps[0], c.Steps[0]);
    EXPECT_NE(b.Steps[0], c.Steps[0]);
}

TEST(Island, TheTitleNamesTheIsland) {
    tk::MemoryHost host(1024, 768, 48213);
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(host.Title, "Morva - island 48213");
    EXPECT_EQ(tk::Island(), 48213u);
}

TEST(Island, YesStartsTheIslandThatFollowsUnderItsNumber) {
    const std::uint32_t next = tk::NextIsland(48213);
    EXPECT_NE(next, 48213u);
    EXPECT_GE(next, tk::FirstIsland);
    EXPECT_LE(next, tk::LastIsland);
    std::string fresh, freshRound;
    {
        tk::MemoryHost host(1024, 768, next);
        ASSERT_TRUE(host.Start());
        fresh = BoardText();
        ASSERT_TRUE(host.ClickCaption("End Turn"));
        freshRound = BoardText();
    }
    tk::MemoryHost host(1024, 768, 48213);
    ASSERT_TRUE(host.Start());
    const std::string first = BoardText();
    host.YesNoAnswers.push_back(true);
    ASSERT_TRUE(tk::Deliver([] { mOpponent::GameOver(True); }));
    EXPECT_EQ(host.Title, "Morva - island " + std::to_string(next));
    EXPECT_EQ(tk::Island(), next);
    // The new game is that island as a program started with its number plays it, also once
    // the opponents have played.
    EXPECT_NE(BoardText(), first);
    EXPECT_EQ(BoardText(), fresh);
    ASSERT_TRUE(host.ClickCaption("End Turn"));
    EXPECT_EQ(BoardText(), freshRound);
    // And the one after it follows on.
    host.YesNoAnswers.push_back(true);
    ASSERT_TRUE(tk::Deliver([] { mOpponent::GameOver(False); }));
    EXPECT_EQ(host.Title, "Morva - island " + std::to_string(tk::NextIsland(next)));
}

TEST(Island, AGameStartedWithoutANumberTakesOneFromTheClock) {
    std::uint32_t last = 0;
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t n = tk::ClockIsland();
        EXPECT_GE(n, tk::FirstIsland);
        EXPECT_LE(n, tk::LastIsland);
        EXPECT_NE(n, last);
        last = n;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading a number

struct Reading {
    std::vector<std::string> Args;
    std::uint64_t Island; // the island asked for, 0 when the arguments are bad
};

TEST(Island, ArgumentsNameAnIslandOrSayWhatIsWrong) {
    const Reading cases[] = {
        {{"--island", "48213"}, 48213},
        {{"--island=48213"}, 48213},
        {{"--island", "1"}, 1},
        {{"--island", "2147483647"}, 2147483647},
        {{"--island", "0007"}, 7},
        {{"--island", "0"}, 0},
        {{"--island", "2147483648"}, 0},
        {{"--island", "99999999999999999999999999"}, 0},
        {{"--island", ""}, 0},
        {{"--island="}, 0},
        {{"--island"}, 0},
        {{"--island", "12x"}, 0},
        {{"--island", "x12"}, 0},
        {{"--island", " 12"}, 0},
        {{"--island", "12 "}, 0},
        {{"--island", "-5"}, 0},
        {{"--island", "+5"}, 0},
        {{"--island", "1.5"}, 0},
        {{"--island", "1e3"}, 0},
        {{"--island", "0x10"}, 0},
        {{"--island", "5", "--island", "6"}, 0},
        {{"--seed", "5"}, 0},
        {{"5"}, 0},
    };
    for (const Reading& c : cases) {
        std::string shown;
        for (const std::string& a : c.Args)
            shown += "[" + a + "]";
        tk::ForgetAskedIsland();
        tk::SetIsland(3);
        const std::string why = tk::ReadArguments(c.Args);
        const std::uint64_t begun = tk::BeginIsland();
        if (c.Island != 0) {
            EXPECT_EQ(why, "") << shown;
            EXPECT_EQ(begun, c.Island) << shown;
        } else {
            EXPECT_NE(why, "") << shown;
            EXPECT_EQ(why.find('\n'), std::string::npos) << shown;
            // A bad number asks for nothing: the next game is a new island.
            EXPECT_EQ(begun, tk::NextIsland(3)) << shown;
        }
    }
    tk::ForgetAskedIsland();
    EXPECT_EQ(tk::ReadArguments({}), "");
    EXPECT_EQ(tk::BeginIsland(), tk::NextIsland(tk::NextIsland(3)));
}

TEST(Island, ABadNumberIsQuotedOnOneShortLineWithTheRange) {
    const std::string junk = "12\n\x01" + std::string(200, 'z');
    const std::string why = tk::ReadIsland(junk);
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_EQ(why.find('\x01'), std::string::npos);
    EXPECT_LT(why.size(), 120u) << why;
    EXPECT_NE(why.find("\"12??zz"), std::string::npos) << why;
    for (const std::string& bad : {std::string("12x"), std::string("0"), std::string("")}) {
        const std::string w = tk::ReadIsland(bad);
        EXPECT_NE(w.find("1 to 2147483647"), std::string::npos) << w;
    }
    // A cut never splits a letter of several bytes: this one is kept whole.
    const std::string cut = tk::ReadIsland(std::string(23, 'a') + "\xd0\x9c\xd0\xbe");
    EXPECT_NE(cut.find("a\xd0\x9c...\""), std::string::npos) << cut;
    tk::ForgetAskedIsland();
}

} // namespace
