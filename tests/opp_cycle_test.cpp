// The round of opponent turns: colours, messages, eliminations, the end of a game and its pace.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "opponents/mOpponent.h"
#include "ui/toolkit/Damage.h"
#include "support/TestSupport.h"

using namespace mGlobals;

namespace {

constexpr tk::Colour Human = 0x000651;
constexpr tk::Colour ColourOf[8] = {0,        Human,    0x300127, 0x032503,
                                    0x2D0001, 0x161616, 0x291607, 0x011D17};

class TurnCycle : public testing_support::GameTest {
protected:
    // What the window showed while the opponents paused.
    struct Seen {
        std::vector<tk::Colour> Colours;                         ///< panel colours, in order
        std::vector<std::pair<std::string, std::int64_t>> Texts; ///< message and its time
        bool WindowEnabled = false;
        bool ButtonShown = false;
    };

    void Record() {
        seen = Seen{};
        seenMessages = host.MessageLog.size();
        host.OnPump = [this] {
            const tk::Colour c = frmMain::Tools.BackColor();
            if (seen.Colours.empty() || seen.Colours.back() != c)
                seen.Colours.push_back(c);
            while (seenMessages < host.MessageLog.size())
                seen.Texts.emplace_back(host.MessageLog[seenMessages++],
                                        host.NowMicros - host.PumpStepMicros);
            seen.WindowEnabled = seen.WindowEnabled || frmMain::Form.Enabled();
            for (int i = 0; i <= 3; ++i)
                seen.ButtonShown = seen.ButtonShown || frmMain::lButton[i].Visible();
        };
    }

    /// The human clicks "End Turn"; false when the program ended meanwhile.
    bool EndTurn() {
        bool offered = false;
        for (const tk::Label& b : frmMain::lButton)
            offered = offered || (b.Caption() == "End Turn" && b.Visible() && b.Enabled());
        EXPECT_TRUE(offered) << "no End Turn on the panel";
        return host.ClickCaption("End Turn");
    }

    /// A blank island for the human and `players` opponents, nobody eliminated yet.
    void Blank(std::int16_t players) {
        Start();
        BlankLand();
        Players = players;
        for (auto& d : DeadPlayers)
            d = 0;
    }

    /// The messages logged since `from`, in order, without the empty line that the "End Turn"
    /// label leaves before the round begins.
    std::vector<std::string> LoggedSince(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < host.MessageLog.size(); ++i)
            if (!host.MessageLog[i].empty())
                out.push_back(host.MessageLog[i]);
        return out;
    }

    /// The number of troops `owner` has on the board, and the sum of their levels.
    std::pair<int, int> Army(std::int32_t owner) {
        std::pair<int, int> army{0, 0};
        for (int i = 0; i <= LastIndex(); ++i) {
            if (Tile(i).Owner == owner && IsTroopKind(Tile(i).Kind)) {
                ++army.first;
                army.second += Tile(i).Level;
            }
        }
        return army;
    }

    int CountCastles(std::int32_t owner) {
        int n = 0;
        for (int i = 0; i <= LastIndex(); ++i)
            n += Tile(i).Kind == KindCastle && Tile(i).Owner == owner;
        return n;
    }

    Seen seen;
    std::size_t seenMessages = 0;
};

TEST_F(TurnCycle, AFullCycleOnSeededMapsPlaysEveryOpponentInOrderAndPaysIncome) {
    for (std::uint64_t seed : {7u, 11u, 23u, 40u}) {
        SCOPED_TRACE(seed);
        host.SetSeed(seed);
        Start();
        ASSERT_GE(Players, 3);
        Tile(HomeCastle).Money = 100;
        const std::int16_t home = HomeCastle;
        const std::size_t from = host.MessageLog.size();
        Record();
        ASSERT_TRUE(EndTurn());

        std::vector<tk::Colour> expected;
        for (int p = 2; p <= Players + 1; ++p)
            expected.push_back(ColourOf[p]);
        EXPECT_EQ(seen.Colours, expected);
        EXPECT_FALSE(seen.WindowEnabled);
        EXPECT_FALSE(seen.ButtonShown);

        std::vector<std::string> turns;
        for (const std::string& m : LoggedSince(from))
            if (m.find("'s Turn") != std::string::npos)
                turns.push_back(m);
        std::vector<std::string> expectedTurns;
        for (int p = 2; p <= Players + 1; ++p)
            expectedTurns.push_back("  Player " + std::to_string(p) + "'s Turn");
        EXPECT_EQ(turns, expectedTurns);
        EXPECT_EQ(host.MessageLog.back(), " Your Turn");

        EXPECT_GE(Tile(home).Money, 130);
        EXPECT_LE(Tile(home).Money, 179);
        for (int i = 0; i <= LastIndex(); ++i) {
            ASSERT_EQ(Tile(i).CanMove, True) << i;
            ASSERT_EQ(Tile(i).CanAttack, True) << i;
        }
        EXPECT_EQ(CurPlayer, Players + 2);
        EXPECT_EQ(Selected, home);
        EXPECT_TRUE(frmMain::Form.Enabled());
        EXPECT_TRUE(frmMain::lButton[3].Visible());
        EXPECT_EQ(frmMain::Tools.BackColor(), Human);
        EXPECT_TRUE(host.Questions.empty());
    }
}

TEST_F(TurnCycle, AnOpponentEliminatedOnTheHumansTurnPlaysNoMore) {
    Blank(2);
    PutCastle(At(20, 5), 1);
    PutCastle(At(5, 5), 2, 200, 1, 3);
    PutTroop(At(5, 6), KindSoldier2, 1);
    PutTroop(At(9, 9), KindSoldier2, 2);
    PutCastle(At(5, 25), 3, 200, 5, 3);
    // The human's soldier takes the castle; the click's elimination check follows.
    ASSERT_TRUE(host.ClickTile(At(5, 6)));
    ASSERT_TRUE(host.ClickCaption("Attack"));
    const std::size_t log = host.MessageLog.size();
    const std::int64_t before = host.NowMicros;
    ASSERT_TRUE(host.ClickTile(At(5, 5)));
    EXPECT_GE(host.NowMicros - before, 1001 * 1000);
    EXPECT_LE(host.NowMicros - before, 1002 * 1000);
    EXPECT_EQ(LoggedSince(log),
              (std::vector<std::string>{" ", " You destroyed the castle!", " Player 2 died!"}));
    EXPECT_EQ(DeadPlayers[0], 2);
    EXPECT_EQ(Tile(At(9, 9)).Kind, KindLand);
    EXPECT_EQ(Tile(At(9, 9)).Owner, NoOwner);
    EXPECT_EQ(PicOf(At(9, 9)), 102);

    const std::size_t from = host.MessageLog.size();
    Record();
    ASSERT_TRUE(EndTurn());
    EXPECT_EQ(seen.Colours, std::vector<tk::Colour>{ColourOf[3]});
    EXPECT_EQ(LoggedSince(from), (std::vector<std::string>{"  Player 3's Turn", " Your Turn"}));
}

TEST_F(TurnCycle, AnOpponentWhoseCastleFallsToAnEarlierOpponentIsSkipped) {
    Blank(2);
    PutCastle(At(20, 5), 1);
    PutCastle(At(5, 5), 2, 0, 5, 3);
    PutTroop(At(10, 11), KindSoldier3, 2);
    PutCastle(At(10, 12), 3, 200, 2, 3);
    Tile(At(10, 11)).Target = static_cast<std::int16_t>(At(10, 12));
    PutTroop(At(15, 20), KindMage1, 3);

    const std::size_t from = host.MessageLog.size();
    Record();
    ASSERT_TRUE(EndTurn());
    EXPECT_EQ(LoggedSince(from),
              (std::vector<std::string>{"  Player 2's Turn", " Player 3 died!", " Your Turn"}));
    EXPECT_EQ(seen.Colours, std::vector<tk::Colour>{ColourOf[2]});
    EXPECT_EQ(DeadPlayers[0], 3);
    EXPECT_EQ(Tile(At(10, 12)).Kind, KindLand);
    EXPECT_EQ(Tile(At(15, 20)).Kind, KindLand);
    EXPECT_EQ(Tile(At(15, 20)).Owner, NoOwner);
    EXPECT_TRUE(host.Questions.empty());
}

class HumanCastleFalls : public TurnCycle {
protected:
    // Opponent 3 of 2, 3 and 4 holds a soldier beside the human's castle, which has 1 hp left.
    void SetUp() override {
        Blank(3);
        PutCastle(At(20, 5), 1, 200, 1);
        PutTroop(At(15, 15), KindSoldier1, 1);
        PutCastle(At(3, 3), 2, 0, 5, 3);
        PutCastle(At(3, 20), 3, 0, 5, 3);
        PutTroop(At(20, 6), KindSoldier3, 3);
        Tile(At(20, 6)).Target = static_cast<std::int16_t>(At(20, 5));
        PutCastle(At(10, 28), 4, 0, 5, 3);
        from = host.MessageLog.size();
        Record();
    }
    std::size_t from = 0;
};

TEST_F(HumanCastleFalls, TheLaterOpponentsStillPlayThenTheHumanLosesAndNoEndsTheProgram) {
    EXPECT_FALSE(EndTurn());
    EXPECT_EQ(LoggedSince(from),
              (std::vector<std::string>{"  Player 2's Turn", "  Player 3's Turn", " Player 1 died!",
                                        "  Player 4's Turn", " You Lost!"}));
    EXPECT_EQ(seen.Colours, (std::vector<tk::Colour>{ColourOf[2], ColourOf[3], ColourOf[4]}));
    EXPECT_EQ(Tile(At(15, 15)).Kind, KindLand);
    EXPECT_EQ(Tile(At(15, 15)).Owner, NoOwner);
    EXPECT_EQ(PicOf(At(15, 15)), 102);
    ASSERT_EQ(host.Questions.size(), 1u);
    EXPECT_EQ(host.Questions[0].Title, "Morva Query");
    EXPECT_EQ(host.Questions[0].Text, "You lost! Would you like to play again?");
    EXPECT_TRUE(tk::Ended());
    EXPECT_TRUE(host.QuitCalled);
    EXPECT_EQ(host.QuitCode, 0);
}

TEST_F(HumanCastleFalls, YesStartsANewGameWithNobodyEliminated) {
    host.YesNoAnswers = {true};
    ASSERT_TRUE(EndTurn());
    EXPECT_EQ(host.Questions.size(), 1u);
    EXPECT_FALSE(tk::Ended());
    EXPECT_GE(Players, 3);
    EXPECT_LE(Players, 5);
    for (int s = 0; s <= 8; ++s)
        EXPECT_EQ(DeadPlayers[s], 0);
    for (int p = 1; p <= Players + 1; ++p)
        EXPECT_EQ(CountCastles(p), 1) << p;
    EXPECT_EQ(Selected, HomeCastle);
    EXPECT_EQ(Tile(HomeCastle).Owner, 1);
    EXPECT_EQ(Mode, ModeNone);
    EXPECT_EQ(frmMain::Tools.BackColor(), Human);
    EXPECT_TRUE(frmMain::Form.Enabled());
    // The new game's castle is on the panel with its commands.
    EXPECT_TRUE(frmMain::lButton[0].Visible());
    EXPECT_TRUE(frmMain::lButton[3].Visible());
    EXPECT_NE(host.MessageLog.back(), " Your Turn");
}

TEST_F(TurnCycle, TheEndOfTheRoundTestsDefeatBeforeVictory) {
    struct Case {
        bool humanCastle;
        const char* message;
        const char* question;
    };
    for (const Case& c : {Case{true, " You Won!", "You won! Would you like to play again?"},
                          Case{false, " You Lost!", "You lost! Would you like to play again?"}}) {
        SCOPED_TRACE(c.message);
        Blank(1);
        host.Questions.clear();
        if (c.humanCastle)
            PutCastle(At(20, 5), 1);
        DeadPlayers[0] = 2; // opponent 2 has lost its castle already
        EXPECT_FALSE(EndTurn());
        EXPECT_EQ(host.MessageLog.back(), c.message);
        ASSERT_EQ(host.Questions.size(), 1u);
        EXPECT_EQ(host.Questions[0].Text, c.question);
    }
}

TEST_F(TurnCycle, GameOverAsksByTheWonFlagAndEndsOnNo) {
    struct Case {
        std::int16_t won;
        const char* question;
    };
    for (const Case& c : {Case{-1, "You won! Would you like to play again?"},
                          Case{0, "You lost! Would you like to play again?"},
                          Case{1, "You lost! Would you like to play again?"}}) {
        SCOPED_TRACE(c.won);
        Start();
        host.Questions.clear();
        EXPECT_FALSE(tk::Deliver([&] { mOpponent::GameOver(c.won); }));
        ASSERT_EQ(host.Questions.size(), 1u);
        EXPECT_EQ(host.Questions[0].Title, "Morva Query");
        EXPECT_EQ(host.Questions[0].Text, c.question);
        EXPECT_TRUE(tk::Ended());
    }
}

TEST_F(TurnCycle, TheSelectedTroopKilledMeanwhileIsShownAsLand) {
    Blank(1);
    PutCastle(At(20, 5), 1);
    PutTroop(At(12, 12), KindSoldier1, 1);
    PutCastle(At(3, 3), 2, 0, 5, 3);
    PutTroop(At(12, 13), KindSoldier3, 2);
    Tile(At(12, 13)).Target = static_cast<std::int16_t>(At(12, 12));
    SelectTile(At(12, 12));
    ASSERT_TRUE(EndTurn());
    EXPECT_EQ(Selected, At(12, 12));
    EXPECT_EQ(Tile(At(12, 12)).Kind, KindLand);
    EXPECT_EQ(PicOf(At(12, 12)), 126); // the tinted land of the selection mark
    EXPECT_EQ(host.MessageLog.back(), " Your Turn");
}

TEST_F(TurnCycle, AnOpponentWithTwoCastlesPlaysATurnForEachThenTheNextOpponent) {
    // The first turn of opponent 2 trains one troop at each of its castles (its style allows
    // six pieces); the second, with four pieces of two levels, raises the first troop. The
    // same message twice in a row shows once.
    Blank(2);
    PutCastle(At(20, 5), 1);
    PutCastle(At(3, 3), 2, 200, 5, 0);
    PutCastle(At(12, 25), 2, 200, 5, 0);
    PutCastle(At(6, 14), 3, 0, 5, 3);
    const std::size_t from = host.MessageLog.size();
    const std::int64_t before = host.NowMicros;
    Record();
    ASSERT_TRUE(EndTurn());
    EXPECT_EQ(LoggedSince(from),
              (std::vector<std::string>{"  Player 2's Turn", "  Player 3's Turn", " Your Turn"}));
    EXPECT_EQ(seen.Colours, (std::vector<tk::Colour>{ColourOf[2], ColourOf[3]}));
    EXPECT_EQ(CountCastles(2), 2);
    EXPECT_EQ(Army(2), (std::pair<int, int>{2, 3}));
    // Three turns, each opened by its half-second pause, two trainings and a raise of as long.
    EXPECT_GE(host.NowMicros - before, 6 * 500 * 1000);
    EXPECT_EQ(DeadPlayers[0], 0);
    EXPECT_TRUE(host.Questions.empty());
}

TEST_F(TurnCycle, ASecondCastlesTurnDecidesFromTheBoardTheFirstTurnLeft) {
    // Opponent 2 holds castles A and B and one soldier, far from every enemy but, in the second
    // case, for the human's stronger soldier below it. Its first turn trains; B's turn, which
    // follows at once, must count the troops that turn trained and not the soldier it lost.
    struct Case {
        const char* name;
        std::int32_t styleA;
        bool soldierFalls;  // the soldier cannot move and dies attacking the human's soldier
        int troops, levels; // opponent 2's troops after the round, and their levels' sum
    };
    const Case cases[] = {
        // 3 pieces: A and B each train (5); B's turn finds 5 pieces of 3 levels and raises
        // a troop. Without the new troops it would find 3 pieces and train twice more.
        {"the new troops count", 0, false, 3, 4},
        // 3 pieces: A (style 1) is at its limit, B trains (4); the soldier falls (3). B's turn
        // finds 3 pieces and trains again. Counting the fallen soldier it would find 4 pieces
        // and raise the new troop instead.
        {"the fallen soldier does not", 1, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blank(2);
        PutCastle(At(20, 5), 1);
        PutCastle(At(3, 3), 2, 200, 5, c.styleA);
        PutCastle(At(3, 12), 2, 200, 5, 0);
        PutCastle(At(20, 28), 3, 0, 5, 3);
        const int soldier = At(10, 20);
        PutTroop(soldier, KindSoldier1, 2);
        if (c.soldierFalls) {
            Tile(soldier).CanMove = False;
            PutTroop(soldier + RowLen, KindSoldier3, 1);
        }
        const std::size_t from = host.MessageLog.size();
        ASSERT_TRUE(EndTurn());
        EXPECT_EQ(LoggedSince(from), (std::vector<std::string>{"  Player 2's Turn",
                                                               "  Player 3's Turn", " Your Turn"}));
        if (c.soldierFalls) {
            EXPECT_EQ(Tile(soldier).Kind, KindLand);
            EXPECT_EQ(Tile(soldier + RowLen).Kind, KindSoldier3);
        }
        EXPECT_EQ(Army(2), (std::pair<int, int>{c.troops, c.levels}));
    }
}

TEST_F(TurnCycle, TheRoundEndsInVictoryWhenNoOpponentHasACastleToPlay) {
    // Opponent 2 holds a troop but no castle and is not yet eliminated: it plays no turn, and
    // the round's end finds no castle but the human's.
    Blank(1);
    PutCastle(At(20, 5), 1);
    PutTroop(At(8, 8), KindSoldier1, 2);
    const std::size_t from = host.MessageLog.size();
    EXPECT_FALSE(EndTurn());
    EXPECT_EQ(LoggedSince(from), (std::vector<std::string>{" You Won!"}));
    ASSERT_EQ(host.Questions.size(), 1u);
    EXPECT_EQ(host.Questions[0].Text, "You won! Would you like to play again?");
}

TEST_F(TurnCycle, CheckDeathsWithEveryoneAliveShowsNothingAndDoesNotPause) {
    Blank(2);
    PutCastle(At(20, 5), 1);
    PutCastle(At(3, 3), 2);
    PutCastle(At(3, 20), 3);
    const std::size_t log = host.MessageLog.size();
    const std::int64_t before = host.NowMicros;
    ASSERT_TRUE(tk::Deliver(mOpponent::CheckDeaths));
    EXPECT_EQ(host.MessageLog.size(), log);
    EXPECT_EQ(host.NowMicros, before);
    EXPECT_EQ(DeadPlayers[0], 0);
}

// Every living player's castle is sought to the board's last tile, and a castle left to a
// player who is already dead neither keeps anyone alive nor ends the search early.
TEST_F(TurnCycle, CheckDeathsSeeksEachLivingPlayersCastleToTheLastTile) {
    Blank(2);
    PutCastle(At(3, 3), 3);
    PutCastle(At(3, 20), 2);
    PutCastle(static_cast<std::int16_t>(LastIndex()), 1);
    DeadPlayers[0] = 3;
    const std::size_t log = host.MessageLog.size();
    ASSERT_TRUE(tk::Deliver(mOpponent::CheckDeaths));
    EXPECT_EQ(host.MessageLog.size(), log) << Message();
    EXPECT_EQ(DeadPlayers[1], 0);
    EXPECT_EQ(Tile(LastIndex()).Kind, KindCastle);
}

TEST_F(TurnCycle, TheLastOpponentIsEliminatedLikeTheOthers) {
    Blank(2);
    PutCastle(At(20, 5), 1);
    PutCastle(At(3, 3), 2);
    PutTroop(At(8, 8), KindMage2, 3);
    ASSERT_TRUE(tk::Deliver(mOpponent::CheckDeaths));
    EXPECT_EQ(Message(), " Player 3 died!");
    EXPECT_EQ(DeadPlayers[0], 3);
    EXPECT_EQ(Tile(At(8, 8)).Kind, KindLand);
    EXPECT_EQ(Tile(At(8, 8)).Level, 0);
    EXPECT_EQ(mOpponent::IsDead(3), True);
    EXPECT_EQ(mOpponent::IsDead(2), False);
}

TEST_F(TurnCycle, DeadPlayersFillsOnlyTheSlotsUpToPlayers) {
    Start();
    Players = 3;
    for (auto& d : DeadPlayers)
        d = 0;
    for (std::int16_t p : {4, 2, 1, 3, 5})
        mOpponent::AddDead(p);
    EXPECT_EQ((std::vector<std::int16_t>(DeadPlayers, DeadPlayers + 9)),
              (std::vector<std::int16_t>{4, 2, 1, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mOpponent::IsDead(5), False);
    DeadPlayers[5] = 6; // beyond the searched slots
    EXPECT_EQ(mOpponent::IsDead(6), False);
    EXPECT_EQ(mOpponent::IsDead(3), True);
}

// The panel shows whose turn it is by its colour on the screen: set for players 2 to 7, it is
// painted before the caller goes on; any other number leaves the panel as the screen showed it.
TEST_F(TurnCycle, EachPlayersColourIsPaintedOnThePanelAtOnceAndOtherNumbersKeepIt) {
    Start();
    using Op = tk::RecordingCanvas::Op;
    const tk::PxRect panel = tk::ControlRect(frmMain::Tools);
    // The colour of the panel's own fill in the last paint; 1 for none.
    auto panelFill = [&] {
        tk::Colour fill = 1;
        for (const Op& op : host.Canvas.Ops)
            if (op.What == Op::Fill && op.Rect == panel)
                return op.Color;
        return fill;
    };
    struct Case {
        std::int16_t Player;
        tk::Colour Painted; ///< 1: nothing painted, the panel keeps its colour
    };
    const Case cases[] = {
        {2, 0x300127}, {3, 0x032503}, {4, 0x2D0001}, {5, 0x161616}, {6, 0x291607},
        {7, 0x011D17}, {1, 1},        {0, 1},        {-1, 1},       {8, 1},
        {9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Player);
        frmMain::Tools.SetBackColor(Human);
        host.PaintAll();
        tk::Colour during = 0;
        ASSERT_TRUE(tk::Deliver([&] {
            mOpponent::ShowPlayerColour(c.Player);
            host.Paint();
            during = panelFill();
        }));
        EXPECT_EQ(during, c.Painted);
        EXPECT_EQ(frmMain::Tools.BackColor(), c.Painted == 1 ? Human : c.Painted);
        // The whole screen painted afresh shows the panel in the colour it now has.
        host.PaintAll();
        EXPECT_EQ(panelFill(), c.Painted == 1 ? Human : c.Painted);
    }
}

// The command labels go from the screen while the opponents play and come back after; the
// close label "X" stays all along and takes its click.
TEST_F(TurnCycle, ShowButtonsLeavesTheCloseLabelAlone) {
    Start();
    using Op = tk::RecordingCanvas::Op;
    auto painted = [&] {
        host.PaintAll();
        std::vector<std::string> words;
        for (const Op& op : host.Canvas.Ops)
            if (op.What == Op::Words)
                for (int i = 0; i <= 4; ++i)
                    if (op.Clip == tk::ControlRect(frmMain::lButton[i]))
                        words.push_back(op.Text);
        return words;
    };
    ASSERT_EQ(painted(), (std::vector<std::string>{"Train", "End Turn", "X"}));
    mOpponent::ShowButtons(False);
    EXPECT_EQ(painted(), std::vector<std::string>{"X"});
    for (int i = 0; i <= 3; ++i)
        EXPECT_FALSE(host.ClickButton(i)) << i;
    mOpponent::ShowButtons(1); // any non-zero value shows them
    EXPECT_EQ(painted(), (std::vector<std::string>{"Train", "End Turn", "X"}));
    EXPECT_FALSE(host.ClickButton(4)); // the close label ends the program
    EXPECT_TRUE(tk::Ended());
}

TEST_F(TurnCycle, IncomeIsThirtyToSeventyNineForEveryCastleAndSaturates) {
    Blank(2);
    PutCastle(At(20, 5), 1, 0);
    PutCastle(At(3, 3), 2, -32768);
    PutCastle(At(3, 20), 3, 32760);
    PutCastle(At(12, 12), NoOwner, 5); // a castle of nobody is paid all the same
    PutTroop(At(8, 8), KindSoldier1, 2);
    Tile(At(8, 8)).Money = 7;
    PutGround(At(9, 9), KindWater);
    std::vector<int> gains;
    for (int round = 0; round < 40; ++round) {
        Tile(At(20, 5)).Money = 0;
        Tile(At(3, 3)).Money = -32768;
        Tile(At(12, 12)).Money = 5;
        for (int i : {At(8, 8), At(9, 9), At(3, 3), At(7, 7)}) {
            Tile(i).CanMove = False;
            Tile(i).CanAttack = False;
        }
        mOpponent::ResetMovesAndCollectIncome();
        gains.push_back(Tile(At(20, 5)).Money);
        gains.push_back(Tile(At(3, 3)).Money + 32768);
        gains.push_back(Tile(At(12, 12)).Money - 5);
        EXPECT_EQ(Tile(At(3, 20)).Money, 32767);
        for (int i : {At(8, 8), At(9, 9), At(3, 3), At(7, 7)}) {
            EXPECT_EQ(Tile(i).CanMove, True) << i;
            EXPECT_EQ(Tile(i).CanAttack, True) << i;
        }
    }
    EXPECT_GE(*std::min_element(gains.begin(), gains.end()), 30);
    EXPECT_LE(*std::max_element(gains.begin(), gains.end()), 79);
    EXPECT_LT(*std::min_element(gains.begin(), gains.end()), 40);
    EXPECT_GT(*std::max_element(gains.begin(), gains.end()), 69);
    EXPECT_EQ(Tile(At(8, 8)).Money, 7);
}

TEST_F(TurnCycle, ARoundPaysItsIncomeUpTo32767) {
    // The human's castle, which no opponent spends from, and two castles of a style that
    // trains nothing.
    Blank(2);
    PutCastle(At(20, 5), 1, 32760);
    PutCastle(At(3, 3), 2, -32768, 5, 3);
    PutCastle(At(3, 20), 3, 32740, 5, 3);
    ASSERT_TRUE(EndTurn());
    EXPECT_EQ(host.MessageLog.back(), " Your Turn");
    EXPECT_EQ(Tile(At(20, 5)).Money, 32767);
    EXPECT_GE(Tile(At(3, 3)).Money, -32768 + 30);
    EXPECT_LE(Tile(At(3, 3)).Money, -32768 + 79);
    EXPECT_EQ(Tile(At(3, 20)).Money, 32767);
}

TEST_F(TurnCycle, ThePausesOfAScriptedTurnLieWithinTheirRanges) {
    // Opponent 2: no money, one soldier that steps up toward the human's castle and then
    // attacks the human's stronger soldier; opponent 3 has no castle and is eliminated.
    std::vector<std::int64_t> totals;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        host.SetSeed(seed);
        Blank(2);
        PutCastle(At(3, 10), 1);
        PutTroop(At(10, 10), KindSoldier3, 1);
        PutCastle(At(20, 2), 2, 0);
        PutTroop(At(12, 10), KindSoldier1, 2);
        Tile(At(12, 10)).Target = static_cast<std::int16_t>(At(3, 10));
        PutTroop(At(22, 25), KindSoldier1, 3);
        Record();
        const std::int64_t start = host.NowMicros;
        ASSERT_TRUE(EndTurn());
        const std::int64_t end = host.NowMicros;

        EXPECT_EQ(Tile(At(11, 10)).Kind, KindLand); // the soldier stepped up and died there
        EXPECT_EQ(Tile(At(12, 10)).Kind, KindLand);
        EXPECT_EQ(Tile(At(10, 10)).Kind, KindSoldier3);
        ASSERT_EQ(seen.Texts.size(), 2u);
        EXPECT_EQ(seen.Texts[0].first, "  Player 2's Turn");
        EXPECT_EQ(seen.Texts[1].first, " Player 3 died!");
        EXPECT_EQ(seen.Texts[0].second, start);
        // The turn's pause, the lit land, the march and the attack. Each pause ends at the
        // first pump step at or past its time: 1 ms more, or 2 when the clock's seconds round
        // just below it.
        const std::int64_t turn = seen.Texts[1].second - seen.Texts[0].second;
        EXPECT_GE(turn, (500 + 250 + 200 + 250 + 4) * 1000);
        EXPECT_LE(turn, (500 + 549 + 599 + 549 + 8) * 1000);
        EXPECT_GE(end - seen.Texts[1].second, 1001 * 1000);
        EXPECT_LE(end - seen.Texts[1].second, 1002 * 1000);
        totals.push_back(end - start);
    }
    EXPECT_LT(*std::min_element(totals.begin(), totals.end()),
              *std::max_element(totals.begin(), totals.end()));
}

} // namespace
