// The game's own toolkit layer: controls as plain records, and the platform services behind them.
//
// Everything the game shows or asks goes through this header. The controls keep their state
// here, so the game and its tests read them the same way whatever draws them; a change is
// passed to the active Host, which draws it (Qt) or merely records it (the in-memory host).
// Nothing in this header or in the engine depends on a real windowing toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tk {

/// Colours are 0xRRGGBB.
using Colour = std::uint32_t;

/// A decoded picture. Shared: one picture may be shown by several images at once.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;    ///< 0xAARRGGBB, row by row
    int Source = 0;                       ///< resource number it came from; 0 for made-up pictures
    mutable std::shared_ptr<void> Native; ///< the drawing host's cached copy, if any
};
using Pic = std::shared_ptr<const Picture>;

/// A new empty picture object.
Pic EmptyPicture();
/// A picture of one colour (the design-time look of the first board tile).
Pic SolidPicture(int width, int height, Colour colour);

struct Font {
    std::string Family;
    float Size = 9.0f; ///< points
};

class Control;

/// The services of the platform. One host is active at a time (SetHost).
class Host {
public:
    virtual ~Host() = default;

    // Screen and window.
    /// The primary screen's full width in twips.
    virtual float ScreenWidth() = 0;
    /// The primary screen's full height in twips.
    virtual float ScreenHeight() = 0;
    /// A control's look or place changed; redraw it when convenient.
    virtual void Changed(const Control& control) = 0;
    /// Board image `index` changed (picture, place or visibility); redraw only its rectangle.
    virtual void TileChanged(int index) = 0;
    /// Repaint a control now, before the next event is handled.
    virtual void Refresh(const Control& control) = 0;
    /// Width and height in twips that `text` takes in `font` (lines split at "\r\n").
    virtual void MeasureText(const Font& font, const std::string& text, float& width,
                             float& height) = 0;

    // Dialogs.
    /// Shows a popup menu at the pointer; answers the chosen item's index or -1.
    virtual int PopupMenu(const std::vector<std::string>& items) = 0;
    /// A Yes/No question modal to the whole system; true on Yes.
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
    /// An input box; answers the typed text, empty on cancel.
    virtual std::string InputBox(const std::string& prompt, const std::string& title) = 0;
    /// Reports an error that ends the program.
    virtual void ReportFatal(const std::string& text) = 0;

    // Time and events.
    /// Handles every pending window event; blocks at most about a millisecond when idle.
    virtual void PumpEvents() = 0;
    /// As PumpEvents, for a pause that ends at `deadline` (a Clock reading): a host may wait
    /// for the next event up to that time instead of about a millisecond.
    virtual void PumpEventsUntil(double deadline) {
        (void)deadline;
        PumpEvents();
    }
    /// A monotonic clock in seconds.
    virtual double Clock() = 0;
    /// A fresh 64-bit value to seed the random generator from, different on every call.
    virtual std::uint64_t ClockSeed() = 0;

    // Files.
    /// The program's own directory.
    virtual std::string AppPath() = 0;

    // Ending.
    /// Asks the platform to end the program once the current event unwinds.
    virtual void Quit(int exitCode) = 0;
};

/// The active host.
Host& host();
/// Makes `h` the active host; the caller keeps it alive.
void SetHost(Host* h);

/// Thrown to end the program at once; caught where a window event enters the game.
struct ProgramEnd {
    int ExitCode = 0;
};

/// Ends the program at once with `exitCode`: nothing after the call runs.
[[noreturn]] void End(int exitCode = 0);
/// Reports `text` as the reason the program cannot go on, then ends it with exit status 1.
[[noreturn]] void Fatal(const std::string& text);
/// Runs one window event's handler; an End inside it reaches the host as Quit. Answers false
/// when the program has ended. Board images changed by the handler reach the host once each,
/// with their last state, when it returns (or earlier, at a pump, a Refresh or a dialog).
bool Deliver(const std::function<void()>& handler);
/// Passes every board image change still held back to the host now, once per image. The layer
/// calls it before every pump, Refresh and dialog, since each of them may paint the board.
void FlushTileChanges();
/// True once End has been called.
bool Ended();
/// The exit status passed to End.
int ExitCode();
/// Forgets an earlier End (the in-memory host starts a new program run).
void ResetEnded();

/// Handles every pending window event now (and ends at once if the program has ended meanwhile).
void DoEvents();
/// DoEvents inside a pause that ends at `deadline` (a Timer reading).
void DoEventsUntil(double deadline);
/// Monotonic seconds.
double Timer();

// Dialogs: the host's, with the board's held-back changes passed to it first, since a dialog's
// own event loop paints the board while it waits.
/// The popup menu at the pointer; answers the chosen item's index or -1.
int PopupMenu(const std::vector<std::string>& items);
/// A Yes/No question modal to the whole system; true on Yes.
bool AskYesNo(const std::string& title, const std::string& text);
/// An input box; answers the typed text, empty on cancel.
std::string InputBox(const std::string& prompt, const std::string& title);

// Random numbers: one generator for the whole game.
/// Seeds the generator from the host's clock.
void Randomize();
/// Seeds the generator with a fixed value (tests, benchmarks).
void SeedRandom(std::uint64_t seed);
/// A uniform single-precision draw in [0, 1).
float Rnd();
/// Mixes the bits of `x` well (SplitMix64): turns clock readings and counters into seeds.
std::uint64_t Mix64(std::uint64_t x);
/// A draw times `n`, rounded down: 0 to n - 1. The product is taken in double precision, since
/// in single precision the largest draws times a large n round up to n itself.
int RndTimes(int n);

// ---------------------------------------------------------------------------------------------
// Controls. Positions and sizes are in twips, relative to the control's container.

class Control {
public:
    virtual ~Control() = default;
    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    bool Visible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    const std::string& Name() const { return name_; }

    void SetName(std::string name) { name_ = std::move(name); }
    void Move(float left, float top, float width, float height);
    void SetLeft(float v);
    void SetTop(float v);
    void SetWidth(float v);
    void SetHeight(float v);
    void SetVisible(bool v);
    void SetEnabled(bool v);
    /// Repaints the control at once.
    void Refresh() const;

protected:
    void Notify() const;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    std::string name_;
};

/// The window itself: background colour, enabled state.
class Form : public Control {
public:
    Colour BackColor() const { return backColor_; }
    void SetBackColor(Colour c);

private:
    Colour backColor_ = 0;
};

enum class Align { Left, Center };

class Label : public Control {
public:
    const std::string& Caption() const { return caption_; }
    bool Opaque() const { return opaque_; }
    Colour BackColor() const { return backColor_; }
    Colour ForeColor() const { return foreColor_; }
    const Font& TextFont() const { return font_; }
    Align Alignment() const { return align_; }
    bool AutoSize() const { return autoSize_; }

    /// Sets the caption; a label that sizes itself to its text is measured again.
    void SetCaption(const std::string& text);
    void SetOpaque(bool opaque);
    void SetBackColor(Colour c);
    void SetForeColor(Colour c);
    void SetFont(Font f);
    void SetAlignment(Align a);
    void SetAutoSize(bool on);

private:
    void Fit();
    std::string caption_;
    bool opaque_ = false, autoSize_ = false;
    Colour backColor_ = 0, foreColor_ = 0xFFFFFF;
    Font font_;
    Align align_ = Align::Left;
};

/// A picture box: a container with a background, the keyboard focus and key events.
class PictureBox : public Control {
public:
    Colour BackColor() const { return backColor_; }
    void SetBackColor(Colour c);

private:
    Colour backColor_ = 0;
};

/// A fixed line drawn on a picture box (1 pixel wide).
struct Line {
    std::string Name;
    float X1, Y1, X2, Y2;
    Colour Color;
};

/// A single image control (not part of the board).
class Image : public Control {
public:
    const Pic& Picture() const { return picture_; }
    void SetPicture(Pic p);

private:
    Pic picture_;
};

/// One board image: a light record, drawn by the host with all the others.
struct ImageRec {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = false;
    Pic Picture;
};

/// The board's control array of stretched images. Element 0 exists from the start.
/// Inside a window event a change of an element reaches the host once, at the end of the
/// event, however often the element changed; outside any event it reaches the host at once.
class ImageArray {
public:
    ImageArray() = default;
    ~ImageArray();
    ImageArray(const ImageArray&) = delete;
    ImageArray& operator=(const ImageArray&) = delete;

    /// Makes element 0, the design-time image.
    void Init(const ImageRec& first);
    /// The last index (the upper bound of the array).
    int UBound() const { return static_cast<int>(items_.size()) - 1; }
    int Count() const { return static_cast<int>(items_.size()); }
    /// Creates element `index` (= Count()) as a hidden copy of element 0.
    void Load(int index);
    /// Removes the elements above `last`.
    void Truncate(int last);
    const ImageRec& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    const ImageRec& Item(int i) const { return items_[static_cast<std::size_t>(i)]; }

    void SetPicture(int i, Pic p);
    void SetLeft(int i, float v);
    void SetTop(int i, float v);
    void SetVisible(int i, bool v);

    /// The topmost visible element whose rectangle holds the point (twips), or -1.
    int HitTest(float x, float y) const;

    /// Passes the changes held back to the host, once per element, in the order of their
    /// first change (see FlushTileChanges).
    void FlushChanges();

private:
    void Changed(int i);
    std::vector<ImageRec> items_;
    std::vector<std::uint8_t> held_; // 1 where a change waits for the end of the event
    std::vector<int> heldOrder_;     // those elements, in the order of their first change
};

} // namespace tk
