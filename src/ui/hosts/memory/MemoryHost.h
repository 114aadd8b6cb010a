// The in-memory host: no display, a virtual clock, a seedable generator and scripted dialogs.
//
// Tests, benchmarks and simulations run the real game on it. It drives the window's own event
// handlers the way a user would (input is dropped while the window or a label is disabled or
// hidden), answers the dialogs from scripts, and records what the game asked and showed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace tk {

class MemoryHost : public Host {
public:
    /// A host for a screen of `widthPx` x `heightPx` pixels (15 twips each); it becomes the
    /// active host and seeds the generator with `seed`.
    MemoryHost(int widthPx = 1024, int heightPx = 768, std::uint64_t seed = 1);
    ~MemoryHost() override;
    MemoryHost(const MemoryHost&) = delete;
    MemoryHost& operator=(const MemoryHost&) = delete;

    /// Starts a fresh program run: every global reset, the controls laid out, the load event.
    /// Answers false when the program ended during start-up.
    bool Start();

    // Driving the window like a user. Each answers false when the input did not arrive
    // (window or control disabled or hidden, program ended).
    /// Press and release of `button` over board tile `index`: mouse up, then click.
    bool ClickTile(int index, int button = 1);
    /// Click on command label `index` (0 to 4).
    bool ClickButton(int index);
    /// Click on the first visible, enabled command label with `caption`.
    bool ClickCaption(const std::string& caption);
    /// Mouse move over command label `index`.
    bool HoverButton(int index);
    /// Mouse move over the window background, the panel or a tile.
    bool HoverBackground();
    bool HoverPanel();
    bool HoverTile(int index);
    /// Drags the title bar from (x0, y0) to (x1, y1), bar coordinates in twips.
    bool DragBar(float x0, float y0, float x1, float y1, int button = 1);
    /// Click on the message line.
    bool ClickMessages();
    /// A key pressed or released on the panel.
    bool KeyDown(int keyCode = 65);
    bool KeyUp(int keyCode = 65);
    /// Holds a key, right-clicks tile `index` (opening the popup menu) and releases the key.
    bool PopupOnTile(int index, int menuChoice, const std::string& input = "");

    // Scripts for the dialogs; when one runs dry the answer is No, an empty text (cancel)
    // and no menu choice.
    std::deque<bool> YesNoAnswers;
    std::deque<std::string> InputAnswers;
    std::deque<int> MenuChoices;

    // What the game did.
    struct Question {
        std::string Title, Text;
    };
    std::vector<Question> Questions;
    std::vector<Question> Inputs; ///< prompt and title of every input box
    int MenusShown = 0;
    std::vector<std::string> FatalReports;
    bool QuitCalled = false;
    int QuitCode = 0;
    long long TileChanges = 0;
    long long Refreshes = 0;
    long long Pumps = 0;
    std::vector<std::string> MessageLog; ///< every text the message line showed, in order

    // The clock.
    std::int64_t NowMicros = 0;
    std::int64_t PumpStepMicros = 1000;
    /// Called on every pump of the event loop (for input during pauses).
    std::function<void()> OnPump;

    // Settings.
    void SetScreenPixels(int widthPx, int heightPx);
    void SetAppPath(std::string dir) { appPath_ = std::move(dir); }
    void SetSeed(std::uint64_t seed);

    // Host.
    float ScreenWidth() override;
    float ScreenHeight() override;
    void Changed(const Control& control) override;
    void TileChanged(int index) override;
    void Refresh(const Control& control) override;
    void MeasureText(const Font& font, const std::string& text, float& width,
                     float& height) override;
    int PopupMenu(const std::vector<std::string>& items) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::string InputBox(const std::string& prompt, const std::string& title) override;
    void ReportFatal(const std::string& text) override;
    void PumpEvents() override;
    double Clock() override;
    std::uint64_t ClockSeed() override;
    std::string AppPath() override;
    void Quit(int exitCode) override;

private:
    bool WindowTakesInput() const;
    float widthTwips_, heightTwips_;
    std::uint64_t seed_;
    std::uint64_t seedCounter_ = 0;
    std::string appPath_;
    std::string ownDir_;
    std::string lastMessage_;
};

/// The `n`-th seed (from 1) the in-memory host seeded with `seed` gives the game: the same
/// seed gives the same game on any host that seeds this way.
std::uint64_t SeededClock(std::uint64_t seed, std::uint64_t n);

} // namespace tk
