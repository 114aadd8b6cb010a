// The raw-event fuzz: random platform events straight into the input router, every check after each.
//
// It plays the platform, not a player: presses, moves and releases of any button at any point
// (off the surface, beyond any range, not numbers), releases the platform loses, keys with and
// without repeat, key-ups of keys never pressed, keys let go in another window, the focus lost
// and gained at any moment, also while the opponents play, while the hidden menu, the question
// or the "Change Money" box is open. After every top-level event it checks the game's state,
// the panel's title bar, the held keys and the drag; at every event it checks that nothing
// reaches a handler while the window takes no input.
#include "soak/RawEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "sim/Invariants.h"
#include "sim/MoneyTexts.h"
#include "sim/Simulate.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"

namespace rawfuzz {

namespace {

namespace input = tk::input;

enum class Context { Top, Pause, Menu, Question, InputBox };

const char* NameOf(Context c) {
    switch (c) {
    case Context::Top:
        return "top";
    case Context::Pause:
        return "pause";
    case Context::Menu:
        return "menu";
    case Context::Question:
        return "question";
    case Context::InputBox:
        return "input box";
    }
    return "?";
}

constexpr std::size_t LastKept = 24;

struct Screen {
    int W, H;
};
constexpr Screen Screens[] = {{1024, 768}, {800, 600}, {320, 240},
                              {1366, 768}, {640, 480}, {1920, 1080}};

class FuzzHost;

// One fuzz run: the platform as the fuzz plays it (buttons and keys physically down, the
// focus, the pointer), the host, and what the checks found.
struct Fuzz {
    explicit Fuzz(const Options& o) : Opt(o), Rng(o.Seed, 0x7261776576656e74ULL) {}
    const Options& Opt;
    Result Res;
    sim::Script Rng;
    FuzzHost* Host = nullptr;
    int Buttons = 0;       // the buttons down
    std::vector<int> Keys; // the keys down, wherever they went down
    bool Focused = true;   // the window has the keyboard focus
    bool KeyStateTells = false; // this run's host can tell a key's state
    double X = 100, Y = 100;
    int Depth = 0;         // dialogs and pauses the fuzz is inside
    long long PumpsThisEvent = 0;
    int RunTopLevel = 0;   // top-level events in this program run
    float CheckedLeft = std::numeric_limits<float>::quiet_NaN(); // where the bar was last checked
    float CheckedTop = 0;

    void Fault(const std::string& why) {
        if (Res.Faulty)
            return;
        Res.Faulty = true;
        Res.Why = why;
        Res.FaultEvent = Res.Events;
    }
    void Note(Context c, const std::string& what) {
        // Appended piece by piece: one operator+ chain here trips a false -Wrestrict of GCC 12.
        std::string line = "#";
        line += std::to_string(Res.Events);
        line += ' ';
        line += NameOf(c);
        line += ": ";
        line += what;
        if (Opt.Verbose)
            std::printf("%s\n", line.c_str());
        Res.Last.push_back(std::move(line));
        if (Res.Last.size() > LastKept)
            Res.Last.pop_front();
    }
    bool KeyDownNow(int key) const { return std::find(Keys.begin(), Keys.end(), key) != Keys.end(); }

    void Event(Context c);
    void Inject(Context c, int most);
    void PointAnywhere(double& x, double& y);
    std::string Describe(double x, double y) const;
};

Fuzz* current = nullptr;

class FuzzHost : public tk::MemoryHost {
public:
    FuzzHost(int w, int h, std::uint64_t seed) : MemoryHost(w, h, seed) {}

    int KeyState(int key) override {
        if (!current->KeyStateTells)
            return -1;
        return current->KeyDownNow(key) ? 1 : 0;
    }
    int PopupMenu(const std::vector<std::string>& items, double x, double y) override {
        Fuzz& f = *current;
        ++f.Res.Menus;
        // The menu opens on a right release while a key is held: one must be down now.
        if (f.Keys.empty())
            f.Fault("the hidden menu opened with no key held");
        f.Inject(Context::Menu, 4);
        MenuChoices.assign(1, f.Rng.Below(static_cast<int>(items.size()) + 1) - 1);
        return MemoryHost::PopupMenu(items, x, y);
    }
    bool AskYesNo(const std::string& title, const std::vector<std::string>& text) override {
        Fuzz& f = *current;
        ++f.Res.Games;
        f.Inject(Context::Question, 4);
        YesNoAnswers.assign(1, f.Rng.Percent(95));
        return MemoryHost::AskYesNo(title, text);
    }
    std::string InputBox(const std::string& title, const std::vector<std::string>& prompt) override {
        Fuzz& f = *current;
        f.Inject(Context::InputBox, 4);
        const auto& texts = sim::MoneyTexts();
        InputAnswers.assign(1, texts[static_cast<std::size_t>(
                                   f.Rng.Below(static_cast<int>(texts.size())))]);
        return MemoryHost::InputBox(title, prompt);
    }
};

// Every handler the window filled checks, as it is entered, that the window takes input.
void CheckEntry() {
    if (!input::TakesInput())
        current->Fault("a handler ran while the window took no input");
}

template <class... A> void Guard(std::function<void(A...)>& slot) {
    if (!slot)
        return;
    slot = [inner = slot](A... a) {
        CheckEntry();
        inner(a...);
    };
}

void GuardTree(tk::Control& c) {
    Guard(c.On.Click);
    Guard(c.On.MouseDown);
    Guard(c.On.MouseMove);
    Guard(c.On.MouseUp);
    Guard(c.On.KeyDown);
    Guard(c.On.KeyUp);
    for (tk::Control* child : c.Children())
        GuardTree(*child);
}

void GuardHandlers() {
    tk::Form* form = tk::MainForm();
    if (!form)
        return;
    GuardTree(*form);
    if (tk::ImageArray* board = form->Images()) {
        Guard(board->On.Click);
        Guard(board->On.MouseDown);
        Guard(board->On.MouseMove);
        Guard(board->On.MouseUp);
    }
}

// A pixel where the title bar can be taken: every pixel of what shows of it is tried until one
// hit-tests to it.
bool BarReachable() {
    const tk::PxRect r = tk::ControlRect(frmMain::Bar);
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x)
            if (input::HitTest(x + 0.5, y + 0.5).control == &frmMain::Bar)
                return true;
    return false;
}

// What a press at the middle of `r` would take.
std::string OnTop(const tk::PxRect& r) {
    const input::Target t = input::HitTest(r.X + r.W / 2 + 0.5, r.Y + r.H / 2 + 0.5);
    if (t.control)
        return t.control->Name();
    return t.tile >= 0 ? "tile " + std::to_string(t.tile) : (t.form ? "the form" : "nothing");
}

std::string Fuzz::Describe(double x, double y) const {
    char text[96];
    std::snprintf(text, sizeof text, "(%.17g, %.17g)", x, y);
    return text;
}

// A point: mostly on the surface (anywhere, on a command label, on the title bar, on a tile),
// now and then just off it, far off it, beyond any range or no number at all.
void Fuzz::PointAnywhere(double& x, double& y) {
    const tk::View& v = tk::CurrentView();
    const int roll = Rng.Below(100);
    const auto within = [&](const tk::PxRect& r) {
        x = r.X + Rng.Below(std::max(1, r.W) * 8) / 8.0;
        y = r.Y + Rng.Below(std::max(1, r.H) * 8) / 8.0;
    };
    if (roll < 30) {
        x = Rng.Below(v.Width * 4) / 4.0;
        y = Rng.Below(v.Height * 4) / 4.0;
    } else if (roll < 50) {
        within(tk::ControlRect(frmMain::lButton[Rng.Below(5)]));
    } else if (roll < 62) {
        within(tk::ControlRect(frmMain::Bar));
    } else if (roll < 68) {
        within(tk::ControlRect(frmMain::lMessages));
    } else if (roll < 84) {
        within(tk::TileRect(sim::PickTile(Rng)));
    } else if (roll < 94) {
        ++Res.OffScreen;
        x = Rng.Below(v.Width + 4000) - 2000 + Rng.Below(4) / 4.0;
        y = Rng.Below(v.Height + 4000) - 2000 + Rng.Below(4) / 4.0;
    } else {
        ++Res.OffScreen;
        static constexpr double Odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::max(),
                                         -std::numeric_limits<double>::max(),
                                         2147483647.0,
                                         -2147483648.0,
                                         4294967296.0,
                                         1.5e8,
                                         -1.5e8,
                                         1e300,
                                         std::numeric_limits<double>::denorm_min(),
                                         -0.0};
        x = Rng.Below(2) ? Rng.Pick(Odd) : Rng.Below(v.Width);
        y = Rng.Below(2) ? Rng.Pick(Odd) : Rng.Below(v.Height);
    }
}

int PickKey(sim::Script& s) {
    static constexpr int Keys[] = {65, 90, 16, 17, 18, 13, 27, 32, 112, 123, 0, 255, 65535, -1};
    return s.Pick(Keys);
}

// One raw event in context `c`, checked: inside a dialog or a pause it must reach nothing; at
// the top level what follows it is checked by the caller.
void Fuzz::Event(Context c) {
    ++Res.Events;
    switch (c) {
    case Context::Top:
        ++Res.TopLevel;
        break;
    case Context::Pause:
        ++Res.InPauses;
        break;
    case Context::Menu:
        ++Res.InMenus;
        break;
    case Context::Question:
        ++Res.InQuestions;
        break;
    case Context::InputBox:
        ++Res.InInputBoxes;
        break;
    }
    const bool mustDrop = c != Context::Top;
    const int shift = Rng.Below(8);
    int roll = Rng.Below(100);
    if (roll >= 90)
        roll = 50; // a right click on a tile, once more
    bool reached = false;
    bool pointer = false, noButtons = false;
    double x = 0, y = 0;
    if (roll < 30) {
        PointAnywhere(x, y);
        X = x;
        Y = y;
        pointer = true;
        noButtons = Buttons == 0;
        Note(c, "move to " + Describe(x, y) + " buttons " + std::to_string(Buttons));
        reached = input::PointerMove(x, y, Buttons, shift).Any();
    } else if (roll < 50) {
        static constexpr int Each[] = {1, 2, 4};
        const int b = Rng.Pick(Each);
        PointAnywhere(x, y);
        X = x;
        Y = y;
        pointer = true;
        if (Buttons & b) {
            // Released: passed on, or lost by the platform.
            Buttons &= ~b;
            noButtons = Buttons == 0;
            if (Rng.Percent(10)) {
                ++Res.LostReleases;
                pointer = false;
                Note(c, "button " + std::to_string(b) + " let go, the release lost");
            } else {
                Note(c, "up " + std::to_string(b) + " at " + Describe(x, y) + " buttons " +
                            std::to_string(Buttons));
                reached = input::PointerUp(x, y, b, Buttons, shift).Any();
            }
        } else {
            Buttons |= b;
            Note(c, "down " + std::to_string(b) + " at " + Describe(x, y) + " buttons " +
                        std::to_string(Buttons));
            reached = input::PointerDown(x, y, b, Buttons, shift).Any();
        }
    } else if (roll < 62) {
        // A right press or release on a tile: with a key held, the hidden menu.
        const tk::PxRect r = tk::TileRect(sim::PickTile(Rng));
        x = r.X + r.W / 2.0;
        y = r.Y + r.H / 2.0;
        const int b = Rng.Percent(80) ? 2 : 1;
        if (!(Buttons & b)) {
            Buttons |= b;
            Note(c, "down " + std::to_string(b) + " on a tile at " + Describe(x, y));
            reached = input::PointerDown(x, y, b, Buttons, shift).Any();
        } else {
            Buttons &= ~b;
            noButtons = Buttons == 0;
            Note(c, "up " + std::to_string(b) + " on a tile at " + Describe(x, y));
            reached = input::PointerUp(x, y, b, Buttons, shift).Any();
        }
        X = x;
        Y = y;
        pointer = true;
    } else if (roll < 80) {
        const int key = Rng.Percent(70) && !Keys.empty()
                            ? Keys[static_cast<std::size_t>(Rng.Below(static_cast<int>(Keys.size())))]
                            : PickKey(Rng);
        if (!KeyDownNow(key)) {
            Keys.push_back(key);
            // Keys go to the window that has the focus; another window takes the rest.
            Note(c, "key down " + std::to_string(key) + (Focused ? "" : " (in another window)"));
            if (Focused)
                reached = input::KeyDown(key, shift, false);
        } else if (Rng.Percent(40)) {
            Note(c, "key " + std::to_string(key) + " repeats");
            if (Focused)
                reached = input::KeyDown(key, shift, true);
        } else {
            Keys.erase(std::remove(Keys.begin(), Keys.end(), key), Keys.end());
            // Let go where the window cannot see it: in another window, or (where the host
            // can tell a key's state) with no event at all.
            if (!Focused || (KeyStateTells && Rng.Percent(15))) {
                ++Res.UnseenKeyUps;
                Note(c, "key " + std::to_string(key) + " let go unseen");
            } else {
                Note(c, "key up " + std::to_string(key));
                reached = input::KeyUp(key, shift);
            }
        }
    } else if (roll < 84) {
        const int key = PickKey(Rng);
        if (!KeyDownNow(key)) {
            Note(c, "key up " + std::to_string(key) + " never pressed");
            reached = input::KeyUp(key, shift);
        }
    } else {
        if (Focused) {
            Focused = false;
            Note(c, "focus lost");
            input::FocusLost();
            if (c == Context::Top && input::TakesInput() && frmMain::Dragging == mGlobals::True)
                Fault("the panel is still dragged after the focus was lost");
        } else {
            Focused = true;
            Note(c, "focus gained");
            input::FocusGained();
        }
    }
    if (mustDrop && reached)
        Fault(std::string("an event reached the game during the ") + NameOf(c));
    if (c != Context::Top || Res.Faulty || tk::Ended() || !input::TakesInput())
        return;
    if (pointer) {
        // The pointer's input came after every key let go: none may count as held.
        if (frmMain::KeyHeld == mGlobals::True && Keys.empty())
            Fault("a key let go still counts as held after pointer input");
        if (noButtons && frmMain::Dragging == mGlobals::True)
            Fault("the panel is dragged with no button held");
    }
}

// Up to `most` events inside a dialog or a pause.
void Fuzz::Inject(Context c, int most) {
    ++Depth;
    const int n = Rng.Below(most + 1);
    for (int i = 0; i < n && !Res.Faulty && !tk::Ended(); ++i)
        Event(c);
    --Depth;
}

// After every top-level event: an end only with status 0 (then a new program run), no error
// report, the game's state, the title bar within reach.
void CheckTop(Fuzz& f) {
    FuzzHost& host = *f.Host;
    if (!host.FatalReports.empty()) {
        f.Fault("error report: " + host.FatalReports.front());
        return;
    }
    if (tk::Ended()) {
        if (tk::ExitCode() != 0)
            f.Fault("the program ended with exit status " + std::to_string(tk::ExitCode()));
        return;
    }
    const std::string why = sim::CheckState(true);
    if (!why.empty()) {
        f.Fault(why);
        return;
    }
    // The bar is looked at again whenever the panel has moved.
    if (frmMain::Tools.Left() == f.CheckedLeft && frmMain::Tools.Top() == f.CheckedTop)
        return;
    f.CheckedLeft = frmMain::Tools.Left();
    f.CheckedTop = frmMain::Tools.Top();
    if (!BarReachable()) {
        const tk::PxRect bar = tk::FullRect(frmMain::Bar);
        const tk::View& v = tk::CurrentView();
        f.Fault("no pixel of the screen takes the panel's title bar (the bar at " +
                std::to_string(bar.X) + "," + std::to_string(bar.Y) + " size " +
                std::to_string(bar.W) + "x" + std::to_string(bar.H) + " on a screen of " +
                std::to_string(v.Width) + "x" + std::to_string(v.Height) + ", shown " +
                std::to_string(tk::ControlRect(frmMain::Bar).W) + "x" +
                std::to_string(tk::ControlRect(frmMain::Bar).H) + ", over it " +
                OnTop(tk::ControlRect(frmMain::Bar)) + ")");
    }
}

void StartRun(Fuzz& f) {
    FuzzHost& host = *f.Host;
    const Screen s = Screens[static_cast<std::size_t>(f.Rng.Below(static_cast<int>(std::size(Screens))))];
    host.SetScreenPixels(s.W, s.H);
    host.SetSeed(f.Opt.Seed * 1000003 + static_cast<std::uint64_t>(f.Res.Runs));
    ++f.Res.Runs;
    f.Buttons = 0;
    f.Keys.clear();
    f.Focused = true;
    f.KeyStateTells = f.Rng.Percent(50);
    f.RunTopLevel = 0;
    f.CheckedLeft = std::numeric_limits<float>::quiet_NaN();
    f.Note(Context::Top, "program run " + std::to_string(f.Res.Runs) + " on " + std::to_string(s.W) +
                             "x" + std::to_string(s.H) +
                             (f.KeyStateTells ? ", the host tells key states" : ""));
    if (!host.Start()) {
        f.Fault("the program ended during start-up");
        return;
    }
    GuardHandlers();
    CheckTop(f);
}

} // namespace

Result Run(const Options& options) {
    Fuzz f(options);
    current = &f;
    FuzzHost host(1024, 768, options.Seed);
    f.Host = &host;
    host.PumpStepMicros = 20000;
    host.OnPump = [&f] {
        if (++f.PumpsThisEvent > 1'000'000) {
            f.Fault("an event did not end within a million pumps of the event loop");
            tk::End(3);
        }
        if (input::TakesInput()) {
            f.Fault("the window takes input during a pump of the event loop");
            return;
        }
        if (f.Depth == 0 && f.Rng.Percent(10))
            f.Inject(Context::Pause, 1);
    };
    StartRun(f);
    while (!f.Res.Faulty && f.Res.Events < options.Events) {
        if (tk::Ended() || f.RunTopLevel >= options.RunEvents) {
            StartRun(f);
            continue;
        }
        f.PumpsThisEvent = 0;
        ++f.RunTopLevel;
        f.Event(Context::Top);
        f.Res.Paused += f.PumpsThisEvent > 0;
        if (!f.Res.Faulty)
            CheckTop(f);
    }
    host.OnPump = nullptr;
    tk::ResetEnded();
    current = nullptr;
    return f.Res;
}

std::string Report(const Options& options, const Result& r) {
    std::string text = "raw-event fuzz, seed " + std::to_string(options.Seed) + ": after event " +
                       std::to_string(r.FaultEvent) + ": " + r.Why + "\nthe last events:\n";
    for (const std::string& line : r.Last)
        text += "  " + line + "\n";
    text += "replay: morva_rawfuzz --seed " + std::to_string(options.Seed) + " --events " +
            std::to_string(r.FaultEvent) + " --verbose\n";
    return text;
}

} // namespace rawfuzz
