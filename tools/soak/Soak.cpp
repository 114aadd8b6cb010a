// Soak runs: whole program runs of a random human who tries every input, checked after each one.
#include "soak/Soak.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "sim/Invariants.h"
#include "sim/Simulate.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"

using namespace mGlobals;
namespace fs = std::filesystem;

namespace soak {

namespace {

using sim::PickTile;
using sim::Script;

std::atomic<std::uint64_t> inputsHandled{0};
char currentInput[512] = "no input yet";

// What a player might type into "Change Money": numbers at and past the edges of the field,
// and everything that is not a whole number.
std::vector<std::string> MoneyTexts() {
    std::vector<std::string> t = {
        "",
        " ",
        "   ",
        "\t",
        "abc",
        "1e9",
        "-40000",
        "40000",
        "32767.5",
        "0x10",
        "1,5",
        "NaN",
        "nan",
        "inf",
        "-inf",
        "+",
        "-",
        ".",
        "-.",
        "1.",
        ".5",
        "0.5",
        "1.5",
        "2.5",
        "-0.5",
        "-0",
        "+7",
        "  42  ",
        "12.5",
        "13.5",
        "-32768",
        "32767",
        "-32769",
        "32768",
        "-32768.4",
        "-32768.5",
        "32767.4",
        "32766.5",
        "0",
        "500",
        "-5",
        "25",
        "35",
        "46",
        "76",
        "99999999999999999999",
        "00000000000000000000000000000000000000000000000000000000000000000000000000000012",
        "1 2",
        "12a",
        "a12",
        "--5",
        "+-5",
        "5-",
        "1.2.3",
        "\x01\x02\x03",
        "\r\n",
        "7\n",
        "\x7f",
        std::string("1\0"
                    "2",
                    3),
        "\xef\xbc\x95",
        "\xd9\xa1\xd9\xa2",
        "1\xc2\xa0",
        "\xff\xfe",
    };
    t.push_back(std::string(1000, '9'));
    t.push_back(std::string(100000, 'a'));
    t.push_back("1." + std::string(5000, '0') + "1");
    t.push_back(std::string(300, ' ') + "9" + std::string(300, ' '));
    return t;
}

const std::vector<std::string>& Texts() {
    static const std::vector<std::string> t = MoneyTexts();
    return t;
}

// The in-memory host, answering the dialogs from the human's script: each answer is drawn
// when the dialog opens, so that it is exactly the one the verbose replay shows.
class SoakHost : public tk::MemoryHost {
public:
    SoakHost(int w, int h, std::uint64_t seed, Script& s, const Options& o)
        : MemoryHost(w, h, seed), script_(s), options_(o) {}
    bool AskYesNo(const std::string& title, const std::string& text) override {
        const bool yes = script_.Percent(options_.YesPercent);
        yesAnswers += yes;
        YesNoAnswers.assign(1, yes);
        return MemoryHost::AskYesNo(title, text);
    }
    std::string InputBox(const std::string& prompt, const std::string& title) override {
        ++moneyTexts;
        const auto& t = Texts();
        InputAnswers.assign(1,
                            t[static_cast<std::size_t>(script_.Below(static_cast<int>(t.size())))]);
        if (options_.Verbose)
            std::printf("   typed \"%s\"\n", InputAnswers.back().substr(0, 40).c_str());
        return MemoryHost::InputBox(prompt, title);
    }
    int PopupMenu(const std::vector<std::string>& items) override {
        ++popups;
        // -1 dismisses the menu.
        MenuChoices.assign(1, script_.Below(static_cast<int>(items.size()) + 1) - 1);
        return MemoryHost::PopupMenu(items);
    }
    long long moneyTexts = 0, popups = 0, yesAnswers = 0;

private:
    Script& script_;
    const Options& options_;
};

std::string Num(long long v) { return std::to_string(v); }

// Values that jumped from one end of a 16-bit field to the other in one input have wrapped.
bool Wrapped(std::int16_t before, std::int16_t after) {
    return (before >= 30000 && after <= -30000) || (before <= -30000 && after >= 30000);
}

struct Snapshot {
    std::vector<std::int16_t> Money, Hp, ToLv;
    void Take() {
        const std::size_t n = Tiles.size();
        Money.resize(n);
        Hp.resize(n);
        ToLv.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            Money[i] = Tiles[i].Money;
            Hp[i] = Tiles[i].Hp;
            ToLv[i] = Tiles[i].ToLv;
        }
    }
    /// `moneyTyped`: "Change Money" set an amount in this input, which may be anything.
    std::string Compare(bool moneyTyped) const {
        std::string broken;
        for (std::size_t i = 0; i < Money.size() && i < Tiles.size(); ++i) {
            const TileRec& t = Tiles[i];
            if ((!moneyTyped && Wrapped(Money[i], t.Money)) || Wrapped(Hp[i], t.Hp) ||
                Wrapped(ToLv[i], t.ToLv))
                broken += "tile " + Num(static_cast<long long>(i)) + " wrapped (Money " +
                          Num(Money[i]) + " -> " + Num(t.Money) + ", Hp " + Num(Hp[i]) + " -> " +
                          Num(t.Hp) + ", ToLv " + Num(ToLv[i]) + " -> " + Num(t.ToLv) + "); ";
        }
        return broken;
    }
};

int PickButton(Script& s) {
    const int roll = s.Below(100);
    return roll < 80 ? 1 : (roll < 95 ? 2 : frmMain::vbMiddleButton);
}

int PickKey(Script& s) {
    static constexpr int Keys[] = {65,  90,  16, 17,  18,    13, 27, 32,
                                   112, 123, 0,  255, 65535, -1, 9,  46};
    return s.Pick(Keys);
}

float PickCoord(Script& s) {
    static constexpr float Coords[] = {0.0f,    10.0f, 127.5f, 128.5f, 4215.0f,
                                       -300.0f, 1e6f,  -1e6f,  33.25f};
    return s.Below(3) == 0 ? s.Pick(Coords) : static_cast<float>(s.Below(6000) - 1000);
}

} // namespace

void Stats::Add(const Stats& o) {
    Runs += o.Runs;
    Games += o.Games;
    Events += o.Events;
    PauseInputs += o.PauseInputs;
    EndTurns += o.EndTurns;
    Popups += o.Popups;
    MoneyTexts += o.MoneyTexts;
    Wins += o.Wins;
    Losses += o.Losses;
    Closes += o.Closes;
    HitCap += o.HitCap;
    MaxPumpsInEvent = std::max(MaxPumpsInEvent, o.MaxPumpsInEvent);
    VirtualSeconds += o.VirtualSeconds;
}

const char* CurrentInput() { return currentInput; }
std::uint64_t InputsHandled() { return inputsHandled.load(); }

RunResult PlayRun(std::uint64_t seed, const Options& options) {
    RunResult result;
    Stats& st = result.S;
    st.Runs = 1;
    Script script(seed, 0x50a4c0ffeeULL);
    SoakHost host(options.WidthPx, options.HeightPx, seed, script, options);
    if (!options.AppPath.empty())
        host.SetAppPath(options.AppPath);
    const std::string appDir = options.AppPath.empty() ? host.AppPath() : std::string();
    // Pauses take their virtual time in steps of 20 ms: still many pumps in every pause, and
    // far fewer to run through.
    host.PumpStepMicros = 20000;

    int eventNo = 0;
    std::string what = "start-up";
    auto fault = [&](const std::string& why) {
        if (result.Faulty)
            return;
        result.Faulty = true;
        result.FaultEvent = eventNo;
        result.FaultInput = what;
        result.FaultWhy = why;
    };
    auto setCurrent = [&] {
        std::snprintf(currentInput, sizeof currentInput, "seed %llu, screen %dx%d, input %d (%s)",
                      static_cast<unsigned long long>(seed), options.WidthPx, options.HeightPx,
                      eventNo, what.c_str());
    };

    // The pauses: a hang counter on the virtual clock, and a human who keeps clicking; none of
    // it may arrive, since the window is disabled while the game pauses.
    long long pumpsThisEvent = 0;
    bool inPauseInput = false;
    host.OnPump = [&] {
        if (++pumpsThisEvent > options.MaxPumpsPerEvent) {
            fault("the input did not end within " + Num(options.MaxPumpsPerEvent) +
                  " pumps of the event loop");
            tk::End(3);
        }
        if (inPauseInput || !script.Percent(options.PauseInputPercent))
            return;
        if (frmMain::Form.Enabled()) {
            fault("the window takes input during a pause");
            tk::End(3);
        }
        inPauseInput = true;
        ++st.PauseInputs;
        bool arrived = false;
        switch (script.Below(9)) {
        case 0:
            arrived = host.ClickTile(PickTile(script), PickButton(script));
            break;
        case 1:
            arrived = host.ClickButton(script.Below(5));
            break;
        case 2:
            arrived = host.ClickCaption("End Turn");
            break;
        case 3:
            arrived = host.KeyDown(PickKey(script));
            break;
        case 4:
            arrived = host.KeyUp(PickKey(script));
            break;
        case 5:
            arrived =
                host.DragBar(10, 10, PickCoord(script), PickCoord(script), PickButton(script));
            break;
        case 6:
            arrived = host.ClickMessages();
            break;
        case 7:
            arrived = host.HoverButton(script.Below(5)) || host.HoverTile(PickTile(script));
            break;
        default:
            arrived = host.KeyDown(PickKey(script)) || host.ClickTile(PickTile(script), 2);
            break;
        }
        inPauseInput = false;
        if (arrived) {
            fault("an input arrived during a pause");
            tk::End(3);
        }
    };

    Snapshot before;
    long long moneyTextsBefore = 0;
    auto check = [&](bool humanMayAct) {
        ++inputsHandled;
        st.MaxPumpsInEvent = std::max(st.MaxPumpsInEvent, pumpsThisEvent);
        if (!host.FatalReports.empty()) {
            fault("error report: " + host.FatalReports.front());
            return;
        }
        if (tk::Ended()) {
            if (tk::ExitCode() != 0)
                fault("the program ended with exit status " + Num(tk::ExitCode()));
            return;
        }
        std::string why = sim::CheckState(humanMayAct);
        why += before.Compare(host.moneyTexts != moneyTextsBefore);
        moneyTextsBefore = host.moneyTexts;
        if (!why.empty())
            fault(why);
        before.Take();
    };

    setCurrent();
    if (!host.Start()) {
        fault(host.FatalReports.empty() ? "the program ended during start-up"
                                        : "error report: " + host.FatalReports.front());
    } else {
        check(true);
        st.Games = 1;
    }
    std::size_t questions = 0;
    int turnBudget = 1 + script.Below(30);
    while (!result.Faulty && !tk::Ended() && eventNo < options.MaxEvents) {
        ++eventNo;
        pumpsThisEvent = 0;
        const int roll = script.Below(1000);
        bool arrived = false;
        if (--turnBudget <= 0) {
            what = "End Turn";
            setCurrent();
            arrived = sim::ClickEndTurn(host);
            turnBudget = 1 + script.Below(30);
            if (arrived)
                ++st.EndTurns;
        } else if (roll < 330) {
            const int tile = PickTile(script);
            const int button = PickButton(script);
            what = "click tile " + Num(tile) + " button " + Num(button);
            setCurrent();
            arrived = host.ClickTile(tile, button);
        } else if (roll < 600) {
            const int b = script.Below(4);
            what = "label " + Num(b) + " \"" + frmMain::lButton[b].Caption() + "\"";
            setCurrent();
            arrived = host.ClickButton(b);
        } else if (roll < 601 && script.Below(20) == 0) {
            // Rarely: each close ends the program run.
            what = "close label X";
            setCurrent();
            host.ClickButton(4);
            arrived = tk::Ended();
            st.Closes += arrived;
        } else if (roll < 700) {
            const int tile = PickTile(script);
            what = "popup on tile " + Num(tile);
            setCurrent();
            arrived = host.KeyDown(PickKey(script)) && host.ClickTile(tile, 2);
            host.KeyUp(PickKey(script));
        } else if (roll < 780) {
            const int k = script.Below(8);
            what = "hover " + Num(k);
            setCurrent();
            if (k <= 4)
                arrived = host.HoverButton(k);
            else if (k == 5)
                arrived = host.HoverBackground();
            else if (k == 6)
                arrived = host.HoverPanel();
            else
                arrived = host.HoverTile(PickTile(script));
        } else if (roll < 830) {
            const float x0 = PickCoord(script), y0 = PickCoord(script);
            const float x1 = PickCoord(script), y1 = PickCoord(script);
            const int button = PickButton(script);
            what = "drag bar button " + Num(button);
            setCurrent();
            arrived = host.DragBar(x0, y0, x1, y1, button);
        } else if (roll < 930) {
            const bool down = script.Percent(60);
            const int key = PickKey(script);
            what = std::string(down ? "key down " : "key up ") + Num(key);
            setCurrent();
            arrived = down ? host.KeyDown(key) : host.KeyUp(key);
        } else if (roll < 970) {
            what = "click message line";
            setCurrent();
            arrived = host.ClickMessages();
        } else {
            const int tile = PickTile(script);
            what = "right click tile " + Num(tile);
            setCurrent();
            arrived = host.ClickTile(tile, 2);
        }
        (void)arrived;
        if (options.Verbose)
            std::printf("%d: %s%s\n", eventNo, what.c_str(), arrived ? "" : " (dropped)");
        ++st.Events;
        for (; questions < host.Questions.size(); ++questions) {
            const bool won = host.Questions[questions].Text.rfind("You won!", 0) == 0;
            st.Wins += won;
            st.Losses += !won;
        }
        check(true);
        if (options.Verbose && result.Faulty)
            std::printf("broken: %s\n", result.FaultWhy.c_str());
    }
    // A new map after every Yes.
    st.Games += host.yesAnswers;
    st.Popups = host.popups;
    st.MoneyTexts = host.moneyTexts;
    st.HitCap = !tk::Ended() && !result.Faulty;
    st.VirtualSeconds = host.NowMicros / 1000000;
    if (!result.Faulty && !appDir.empty()) {
        // Nothing of the run may be left in the program's directory.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(appDir, ec)) {
            fault("left behind: " + e.path().string());
            break;
        }
    }
    host.OnPump = nullptr;
    tk::ResetEnded();
    return result;
}

} // namespace soak
