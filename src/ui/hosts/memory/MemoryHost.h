// The in-memory host: no display, a virtual clock, a seedable generator, scripted dialogs, a
// recording canvas.
//
// Tests, benchmarks and simulations run the real game on it. It drives the window the way a
// user would, through the layer's input router at device pixels (so a hidden, disabled or
// covered control gets nothing, as on a screen), answers the dialogs from scripts, records what
// the game asked and showed, and paints through the layer's painter into a canvas that records
// what it was asked to draw.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"
#include "ui/toolkit/Toolkit.h"

namespace tk {

/// A canvas that draws nothing and records every call. Its text is a fixed-pitch stand-in:
/// 6 by 13 pixels a character in the dialogs' font of 11 pixels, in proportion in others.
class RecordingCanvas : public Canvas {
public:
    struct Op {
        enum Kind { Fill, Picture, Words } What = Fill;
        PxRect Rect; ///< the filled rectangle, the picture's target, the text's line box
        PxRect Clip; ///< where the picture or text may show
        tk::Colour Color = 0;
        int Source = 0;                    ///< the picture's resource number
        std::vector<std::uint32_t> Pixels; ///< the picture's pixels as copied, with KeepPixels
        std::string Text;
        FontPx TextFont;
    };
    std::vector<Op> Ops;
    bool Recording = false;
    /// Whether a picture's op keeps the pixels it was given (what a screen would show there).
    bool KeepPixels = false;

    TK_CANVAS_PRIMITIVES
};

class MemoryHost : public Host {
public:
    /// A host for a screen of `widthPx` x `heightPx` pixels (15 twips each); it becomes the
    /// active host, and its program runs play island `seed` (tk::AskIsland), which the
    /// generator draws from at once.
    MemoryHost(int widthPx = 1024, int heightPx = 768, std::uint64_t seed = 1);
    ~MemoryHost() override;
    MemoryHost(const MemoryHost&) = delete;
    MemoryHost& operator=(const MemoryHost&) = delete;

    /// Starts a fresh program run: every global reset, the controls laid out, the load event.
    /// Answers false when the program ended during start-up.
    bool Start();

    // Driving the window like a user, through the router at device pixels. Each answers false
    // when the input did not reach what it was aimed at (the window or the control disabled,
    // hidden or covered, the program ended).
    /// Press and release of `button` over board tile `index` (a part of it that no control
    /// covers): mouse up, then, for the left and the right button, click.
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
    /// What an input is aimed at: the control named `Name` as the layer's description of the
    /// window gives it (tk::ReadControl), board tile `Tile`, or else the form's bare background.
    struct Aim {
        std::string Name;
        int Tile = -1;
    };
    /// A device pixel of the surface where `aim` lies uncovered, if there is one.
    bool PointOver(const Aim& aim, double& x, double& y) const;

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
    std::string Title; ///< the window's title as the game last set it
    bool QuitCalled = false;
    int QuitCode = 0;
    long long Presents = 0; ///< Present calls: the screen asked to show what was drawn, at once
    long long Pumps = 0;
    std::vector<std::string> MessageLog; ///< every text the message line showed, in order
    long long Invalidates = 0; ///< Invalidate calls, each area counted as often as it was passed
    /// The areas invalidated since the last Paint (at most 256; beyond, one around them all).
    std::vector<PxRect> Invalidated;
    /// Paints the invalidated areas into Canvas, whose Ops then hold what was drawn.
    void Paint();
    /// Paints the whole surface into Canvas afresh.
    void PaintAll();
    RecordingCanvas Canvas;
    /// Called with every dialog as it opens ("menu", "question", "input", "fatal"): tests see
    /// what had reached the surface by then.
    std::function<void(const char*)> OnDialog;

    // The clock.
    std::int64_t NowMicros = 0;
    std::int64_t PumpStepMicros = 1000;
    /// Called on every pump of the event loop (for input during pauses).
    std::function<void()> OnPump;

    // Settings.
    void SetScreenPixels(int widthPx, int heightPx);
    void SetAppPath(std::string dir) { appPath_ = std::move(dir); }
    /// The island of the next program run (and of the generator's draws from now on).
    void SetSeed(std::uint64_t seed);
    /// What KeyState answers for every key (-1: cannot tell, as on most platforms).
    int KeyStateAnswer = -1;

    // Host.
    TK_HOST_PRIMITIVES

private:
    bool Click(const Aim& aim, int button);
    bool Hover(const Aim& aim);
    void ApplyView();
    /// Notes the message line's text when it reaches the surface, if it is new.
    void NoteMessage();
    int widthPx_, heightPx_;
    std::uint64_t seed_;
    std::string appPath_;
    std::string ownDir_;
    std::string lastMessage_;
};

/// The program's start-up on the in-memory host: every global reset and the window's controls
/// laid out (main.cpp, the only file of the host that knows the game's window).
void StartProgram();
/// The window's load event, as the program's start-up delivers it.
void LoadProgram();

} // namespace tk
