// Soak runs: whole program runs of a random human who tries every input, checked after each one.
#include "soak/Soak.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "sim/Invariants.h"
#include "sim/MoneyTexts.h"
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

// The in-memory host, answering the dialogs from the human's script: each answer is drawn
// when the dialog opens, so that it is exactly the one the verbose replay shows.
class SoakHost : public tk::MemoryHost {
public:
    SoakHost(int w, int h, std::uint64_t seed, Script& s, const Options& o)
        : MemoryHost(w, h, seed), script_(s), options_(o) {}
    bool AskYesNo(const std::string& title, const std::vector<std::string>& text) override {
        const bool yes = script_.Percent(options_.YesPercent);
        yesAnswers += yes;
        YesNoAnswers.assign(1, yes);
        return MemoryHost::AskYesNo(title, text);
    }
    std::string InputBox(const std::string& title, const std::vector<std::string>& prompt) override {
        ++moneyTexts;
        const auto& t = sim::MoneyTexts();
        InputAnswers.assign(1,
                            t[static_cast<std::size_t>(script_.Below(static_cast<int>(t.size())))]);
        if (options_.Verbose)
            std::printf("   typed \"%s\"\n", InputAnswers.back().substr(0, 40).c_str());
        return MemoryHost::InputBox(title, prompt);
    }
    int PopupMenu(const std::vector<std::string>& items, double x, double y) override {
        ++popups;
        // -1 dismisses the menu.
        MenuChoices.assign(1, script_.Below(static_cast<int>(items.size()) + 1) - 1);
        return MemoryHost::PopupMenu(items, x, y);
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

// One program run as its steps see it: the human's script and the host it plays on, what the
// checks found, and the input being made.
struct RunState {
    RunState(std::uint64_t seed, const Options& options)
        : Seed(seed), Opt(options), Human(seed, 0x50a4c0ffeeULL),
          Host(options.WidthPx, options.HeightPx, seed, Human, options) {}
    std::uint64_t Seed;
    const Options& Opt;
    Script Human;
    SoakHost Host;
    RunResult Result;
    std::string AppDir; ///< the run's own program directory; empty: the caller's
    int EventNo = 0;    ///< number of the human's input being made
    std::string What = "start-up";
    long long PumpsThisEvent = 0;
    bool InPauseInput = false; ///< an input tried during a pause is being made
    Snapshot Before;           ///< the tiles after the last input
    long long MoneyTextsBefore = 0;
    int TurnBudget = 0;        ///< inputs left until the human ends the turn
    std::size_t Questions = 0; ///< end-of-game questions counted so far
};

// Keeps the first broken check of the run, with the input after which it broke.
void Fault(RunState& r, const std::string& why) {
    if (r.Result.Faulty)
        return;
    r.Result.Faulty = true;
    r.Result.FaultEvent = r.EventNo;
    r.Result.FaultInput = r.What;
    r.Result.FaultWhy = why;
}

// Names the input being made, for a crash report.
void ShowCurrent(const RunState& r) {
    std::snprintf(currentInput, sizeof currentInput, "seed %llu, screen %dx%d, input %d (%s)",
                  static_cast<unsigned long long>(r.Seed), r.Opt.WidthPx, r.Opt.HeightPx, r.EventNo,
                  r.What.c_str());
}

// A human who keeps clicking during a pause: one random input; true when it arrived.
bool TryInputDuringPause(RunState& r) {
    Script& s = r.Human;
    SoakHost& host = r.Host;
    switch (s.Below(9)) {
    case 0:
        return host.ClickTile(PickTile(s), PickButton(s));
    case 1:
        return host.ClickButton(s.Below(5));
    case 2:
        return host.ClickCaption("End Turn");
    case 3:
        return host.KeyDown(PickKey(s));
    case 4:
        return host.KeyUp(PickKey(s));
    case 5:
        return host.DragBar(10, 10, PickCoord(s), PickCoord(s), PickButton(s));
    case 6:
        return host.ClickMessages();
    case 7:
        return host.HoverButton(s.Below(5)) || host.HoverTile(PickTile(s));
    default:
        return host.KeyDown(PickKey(s)) || host.ClickTile(PickTile(s), 2);
    }
}

// Every pump of a pause: a hang counter on the virtual clock, and now and then an input, none
// of which may arrive, since the window is disabled while the game pauses.
void OnPausePump(RunState& r) {
    if (++r.PumpsThisEvent > r.Opt.MaxPumpsPerEvent) {
        Fault(r, "the input did not end within " + Num(r.Opt.MaxPumpsPerEvent) +
                     " pumps of the event loop");
        tk::End(3);
    }
    if (r.InPauseInput || !r.Human.Percent(r.Opt.PauseInputPercent))
        return;
    if (frmMain::Form.Enabled()) {
        Fault(r, "the window takes input during a pause");
        tk::End(3);
    }
    r.InPauseInput = true;
    ++r.Result.S.PauseInputs;
    const bool arrived = TryInputDuringPause(r);
    r.InPauseInput = false;
    if (arrived) {
        Fault(r, "an input arrived during a pause");
        tk::End(3);
    }
}

// After every input: no error report, a normal end only, the game's invariants, and no value
// that wrapped around since the last input.
void CheckAfterInput(RunState& r) {
    ++inputsHandled;
    Stats& st = r.Result.S;
    st.MaxPumpsInEvent = std::max(st.MaxPumpsInEvent, r.PumpsThisEvent);
    if (!r.Host.FatalReports.empty()) {
        Fault(r, "error report: " + r.Host.FatalReports.front());
        return;
    }
    if (tk::Ended()) {
        if (tk::ExitCode() != 0)
            Fault(r, "the program ended with exit status " + Num(tk::ExitCode()));
        return;
    }
    std::string why = sim::CheckState(true);
    why += r.Before.Compare(r.Host.moneyTexts != r.MoneyTextsBefore);
    r.MoneyTextsBefore = r.Host.moneyTexts;
    if (!why.empty())
        Fault(r, why);
    r.Before.Take();
}

// The program directory, the pauses' step and the pumps' watch, then the program's start.
void StartProgram(RunState& r) {
    SoakHost& host = r.Host;
    r.Result.S.Runs = 1;
    if (!r.Opt.AppPath.empty())
        host.SetAppPath(r.Opt.AppPath);
    r.AppDir = r.Opt.AppPath.empty() ? host.AppPath() : std::string();
    // Pauses take their virtual time in steps of 20 ms: still many pumps in every pause, and
    // far fewer to run through.
    host.PumpStepMicros = 20000;
    host.OnPump = [&r] { OnPausePump(r); };
    ShowCurrent(r);
    if (!host.Start()) {
        Fault(r, host.FatalReports.empty() ? "the program ended during start-up"
                                           : "error report: " + host.FatalReports.front());
    } else {
        CheckAfterInput(r);
        r.Result.S.Games = 1;
    }
    r.TurnBudget = 1 + r.Human.Below(30);
}

// One input of the human, drawn at random: "End Turn" when the turn's budget runs out, else a
// tile, a command label, rarely the close label, the hidden menu, a hover, a drag of the bar, a
// key or the message line. Names it in `What`; true when it reached the game.
bool MakeRandomInput(RunState& r) {
    Script& s = r.Human;
    SoakHost& host = r.Host;
    const int roll = s.Below(1000);
    bool arrived = false;
    if (--r.TurnBudget <= 0) {
        r.What = "End Turn";
        ShowCurrent(r);
        arrived = sim::ClickEndTurn(host);
        r.TurnBudget = 1 + s.Below(30);
        if (arrived)
            ++r.Result.S.EndTurns;
    } else if (roll < 330) {
        const int tile = PickTile(s);
        const int button = PickButton(s);
        r.What = "click tile " + Num(tile) + " button " + Num(button);
        ShowCurrent(r);
        arrived = host.ClickTile(tile, button);
    } else if (roll < 600) {
        const int b = s.Below(4);
        r.What = "label " + Num(b) + " \"" + frmMain::lButton[b].Caption() + "\"";
        ShowCurrent(r);
        arrived = host.ClickButton(b);
    } else if (roll < 601 && s.Below(20) == 0) {
        // Rarely: each close ends the program run.
        r.What = "close label X";
        ShowCurrent(r);
        host.ClickButton(4);
        arrived = tk::Ended();
        r.Result.S.Closes += arrived;
    } else if (roll < 700) {
        const int tile = PickTile(s);
        r.What = "popup on tile " + Num(tile);
        ShowCurrent(r);
        arrived = host.KeyDown(PickKey(s)) && host.ClickTile(tile, 2);
        host.KeyUp(PickKey(s));
    } else if (roll < 780) {
        const int k = s.Below(8);
        r.What = "hover " + Num(k);
        ShowCurrent(r);
        if (k <= 4)
            arrived = host.HoverButton(k);
        else if (k == 5)
            arrived = host.HoverBackground();
        else if (k == 6)
            arrived = host.HoverPanel();
        else
            arrived = host.HoverTile(PickTile(s));
    } else if (roll < 830) {
        const float x0 = PickCoord(s), y0 = PickCoord(s);
        const float x1 = PickCoord(s), y1 = PickCoord(s);
        const int button = PickButton(s);
        r.What = "drag bar button " + Num(button);
        ShowCurrent(r);
        arrived = host.DragBar(x0, y0, x1, y1, button);
    } else if (roll < 930) {
        const bool down = s.Percent(60);
        const int key = PickKey(s);
        r.What = std::string(down ? "key down " : "key up ") + Num(key);
        ShowCurrent(r);
        arrived = down ? host.KeyDown(key) : host.KeyUp(key);
    } else if (roll < 970) {
        r.What = "click message line";
        ShowCurrent(r);
        arrived = host.ClickMessages();
    } else {
        const int tile = PickTile(s);
        r.What = "right click tile " + Num(tile);
        ShowCurrent(r);
        arrived = host.ClickTile(tile, 2);
    }
    return arrived;
}

// One step of the run: an input, the games it ended counted, and every check after it.
void PlayStep(RunState& r) {
    Stats& st = r.Result.S;
    ++r.EventNo;
    r.PumpsThisEvent = 0;
    const bool arrived = MakeRandomInput(r);
    if (r.Opt.Verbose)
        std::printf("%d: %s%s\n", r.EventNo, r.What.c_str(), arrived ? "" : " (dropped)");
    ++st.Events;
    for (; r.Questions < r.Host.Questions.size(); ++r.Questions) {
        const bool won = r.Host.Questions[r.Questions].Text.rfind("You won!", 0) == 0;
        st.Wins += won;
        st.Losses += !won;
    }
    CheckAfterInput(r);
    if (r.Opt.Verbose && r.Result.Faulty)
        std::printf("broken: %s\n", r.Result.FaultWhy.c_str());
}

// The run's totals from the host, and nothing of the run left in its own program directory.
void FinishRun(RunState& r) {
    Stats& st = r.Result.S;
    // A new map after every Yes.
    st.Games += r.Host.yesAnswers;
    st.Popups = r.Host.popups;
    st.MoneyTexts = r.Host.moneyTexts;
    st.HitCap = !tk::Ended() && !r.Result.Faulty;
    st.VirtualSeconds = r.Host.NowMicros / 1000000;
    if (!r.Result.Faulty && !r.AppDir.empty()) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(r.AppDir, ec)) {
            Fault(r, "left behind: " + e.path().string());
            break;
        }
    }
    r.Host.OnPump = nullptr;
    tk::ResetEnded();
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
    RunState r(seed, options);
    StartProgram(r);
    while (!r.Result.Faulty && !tk::Ended() && r.EventNo < options.MaxEvents)
        PlayStep(r);
    FinishRun(r);
    return r.Result;
}

} // namespace soak
