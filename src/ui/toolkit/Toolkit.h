// The game's own toolkit layer: controls as records in one tree, and the platform services.
//
// Everything the game shows or asks goes through this header. The controls keep their state
// here, so the game and its tests read them the same way whatever draws them. The layer also
// does what a form's runtime does: Input.h routes the platform's raw input to the controls'
// handlers, Damage.h tracks what must be repainted and Painter.h paints it. A host (Qt, Win32,
// the web page or the in-memory host of the tests) passes its platform's events to the router,
// implements a few drawing primitives (Canvas) and its dialogs, and does what only its platform
// needs (Win32 captures the pointer while a button is held). Nothing in the layer depends on a
// real windowing toolkit, nor on the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/Island.h"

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
    /// The layer's copies of the picture at the device sizes last drawn (RenderPicture).
    mutable std::vector<std::shared_ptr<const Picture>> Sizes;
};
using Pic = std::shared_ptr<const Picture>;

/// A new empty picture object.
Pic EmptyPicture();
/// A picture of one colour (the design-time look of the first board tile).
Pic SolidPicture(int width, int height, Colour colour);

struct Font {
    std::string Family; ///< empty: the platform's default font for dialogs
    float Size = 9.0f;  ///< points
    bool operator==(const Font& o) const { return Family == o.Family && Size == o.Size; }
};

/// The free font that stands in for one of the game's fonts where that is not installed (the
/// game was drawn with Windows fonts): metric-compatible or look-alike, at the same size; empty
/// when none is named.
std::string StandInFamily(const std::string& family);

/// A rectangle in device pixels of the host's surface.
struct PxRect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
    int Right() const { return X + W; }
    int Bottom() const { return Y + H; }
    bool Contains(double x, double y) const { return x >= X && x < X + W && y >= Y && y < Y + H; }
    bool Contains(const PxRect& o) const {
        return o.Empty() || (o.X >= X && o.Y >= Y && o.Right() <= Right() && o.Bottom() <= Bottom());
    }
    bool operator==(const PxRect& o) const {
        return X == o.X && Y == o.Y && W == o.W && H == o.H;
    }
};
/// The common part of two rectangles (empty when they do not meet).
PxRect Intersect(const PxRect& a, const PxRect& b);
/// The smallest rectangle holding both (an empty one counts for nothing).
PxRect Union(const PxRect& a, const PxRect& b);
/// Adds `r` to `rects` unless one of them holds it already; beyond `most` rectangles they all
/// become the one rectangle around them.
void AddBounded(std::vector<PxRect>& rects, const PxRect& r, std::size_t most);

/// A font at a size in device pixels (the em height), as a Canvas draws it.
struct FontPx {
    std::string Family;
    double Pixels = 12;
};

/// Width and line height of one line of text, in device pixels.
struct TextSize {
    int Width = 0, Height = 0;
};

/// A picture at its device size on the surface: `Count` copies side by side from (X, Y), the
/// first copy's top left corner there (a row of tiles showing the same picture, mostly sea).
struct PlacedPicture {
    const Picture* Shown = nullptr;
    int X = 0, Y = 0;
    int Count = 1;
};

/// The drawing primitives a host implements on its surface (a back buffer, a widget, a canvas).
/// The layer decides what to draw and where; every call stays inside the area being painted.
class Canvas {
public:
    virtual ~Canvas() = default;
    /// Fills a rectangle with one opaque colour.
    virtual void FillRect(const PxRect& r, Colour colour) = 0;
    /// Copies each placed picture pixel for pixel (it is at its device size already: the layer
    /// scales, no host does), only where it meets `clip`. The pictures never overlap.
    virtual void DrawPictures(const PlacedPicture* pictures, std::size_t count,
                              const PxRect& clip) = 0;
    /// Draws one line of text with its line box's top left corner at (x, y), only inside `clip`.
    virtual void DrawText(const std::string& line, const FontPx& font, Colour colour, int x, int y,
                          const PxRect& clip) = 0;
    /// The width of one line of text and the height of a line of the font, as DrawText draws it.
    /// The layer keeps the answers (MeasureLine, Painter.h).
    virtual TextSize MeasureText(const std::string& line, const FontPx& font) = 0;
};

/// Declares Canvas's primitives in a canvas of a host, which defines each (written once here, as
/// the class above lists them, so that no two hosts repeat the list).
#define TK_CANVAS_PRIMITIVES                                                                     \
    void FillRect(const ::tk::PxRect& r, ::tk::Colour colour) override;                         \
    void DrawPictures(const ::tk::PlacedPicture* pictures, std::size_t count,                   \
                      const ::tk::PxRect& clip) override;                                       \
    void DrawText(const std::string& line, const ::tk::FontPx& font, ::tk::Colour colour, int x, \
                  int y, const ::tk::PxRect& clip) override;                                    \
    ::tk::TextSize MeasureText(const std::string& line, const ::tk::FontPx& font) override;

/// The screen a host shows the window on, or its part the window has now.
struct Display {
    double Width = 1024, Height = 768; ///< in logical pixels (15 twips each)
    double Ratio = 1;                  ///< device pixels per logical pixel
};

/// The services of the platform: each a primitive of it, with no rule of the game's or the
/// layer's in it. One host is active at a time (SetHost).
class Host {
public:
    virtual ~Host() = default;

    // Screen and drawing.
    /// The screen or the part of it the window covers now (the layer lays the window out for
    /// the first answer of a program run and fits it to later ones).
    virtual Display Screen() = 0;
    /// The surface the layer paints on and measures text with.
    virtual Canvas& Surface() = 0;
    /// An area of the surface changed: the host paints it with PaintArea (Painter.h), at once
    /// into a back buffer or when its platform asks it to paint.
    virtual void Invalidate(const PxRect& area) = 0;
    /// What was invalidated so far reaches the screen before the next event is handled.
    virtual void Present() = 0;
    /// Whether key `key` (a layer key code) is down now: 1 or 0, or -1 when the platform
    /// cannot tell. The layer asks when the window takes input again, for keys let go where
    /// the window could not see them (in a dialog, say).
    virtual int KeyState(int key) = 0;

    // Dialogs, each modal; the layer has painted the board first and takes no input meanwhile.
    /// A popup menu at device pixel (x, y) of the surface; `items` are menu texts (an
    /// ampersand doubled, as menus that mark a shortcut with one read them). Answers the chosen
    /// item's index or -1.
    virtual int PopupMenu(const std::vector<std::string>& items, double x, double y) = 0;
    /// A Yes/No question, modal to the program at least, its text in lines; true on Yes.
    virtual bool AskYesNo(const std::string& title, const std::vector<std::string>& lines) = 0;
    /// An input box with a prompt in lines; answers the typed text, empty on cancel.
    virtual std::string InputBox(const std::string& title,
                                 const std::vector<std::string>& lines) = 0;
    /// Shows an error that ends the program (the layer has written it to stderr already).
    virtual void ShowError(const std::string& title, const std::vector<std::string>& lines) = 0;
    /// Shows `title` as the window's title, where the platform shows one (a task bar, a tab);
    /// the page also writes the current island (tk::Island) into its address.
    virtual void SetTitle(const std::string& title) = 0;

    // Time and events.
    /// Handles every pending window event, then waits for the next one until the Clock reads
    /// `until` at the latest (not at all when that time has come) and handles what came.
    virtual void WaitEvents(double until) = 0;
    /// A monotonic clock in seconds.
    virtual double Clock() = 0;

    // Files and ending.
    /// The program's own directory.
    virtual std::string AppPath() = 0;
    /// Leaves the platform's event loop with `exitCode` once the current event unwinds (the
    /// layer asks once).
    virtual void Quit(int exitCode) = 0;
};

/// Declares Host's primitives in a host, which defines each (written once here, as the class
/// above lists them, so that no two hosts repeat the list).
#define TK_HOST_PRIMITIVES                                                                       \
    ::tk::Display Screen() override;                                                            \
    ::tk::Canvas& Surface() override;                                                           \
    void Invalidate(const ::tk::PxRect& area) override;                                         \
    void Present() override;                                                                    \
    int KeyState(int key) override;                                                             \
    int PopupMenu(const std::vector<std::string>& items, double x, double y) override;          \
    bool AskYesNo(const std::string& title, const std::vector<std::string>& lines) override;    \
    std::string InputBox(const std::string& title, const std::vector<std::string>& lines)       \
        override;                                                                               \
    void ShowError(const std::string& title, const std::vector<std::string>& lines) override;   \
    void SetTitle(const std::string& title) override;                                           \
    void WaitEvents(double until) override;                                                     \
    double Clock() override;                                                                    \
    std::string AppPath() override;                                                             \
    void Quit(int exitCode) override;

/// The active host.
Host& host();
/// Makes `h` the active host; the caller keeps it alive.
void SetHost(Host* h);
/// True while a host is active.
bool HasHost();

/// Thrown to end the program at once; caught where a window event enters the game.
struct ProgramEnd {
    int ExitCode = 0;
};

/// Ends the program at once with `exitCode`: nothing after the call runs.
[[noreturn]] void End(int exitCode = 0);
/// Reports `text` as the reason the program cannot go on, then ends it with exit status 1.
[[noreturn]] void Fatal(const std::string& text);
/// Runs one window event's handler; an End inside it reaches the host as Quit, and any other
/// exception ends the program with a fatal report, so that none crosses a platform's frames.
/// Answers false when the program has ended. What the handler changed reaches the host's
/// surface when it returns (or earlier, at a pump, a Refresh or a dialog).
bool Deliver(const std::function<void()>& handler);
/// True while a window event's handler runs.
bool InEvent();
/// True once End has been called.
bool Ended();
/// The exit status passed to End.
int ExitCode();
/// Forgets an earlier End (the in-memory host starts a new program run).
void ResetEnded();

/// Passes everything changed so far to the host's surface (FlushDamage, then the host's
/// Invalidate); the layer calls it before every pump, Refresh and dialog.
void FlushChanges();
/// Handles every pending window event now (and ends at once if the program has ended meanwhile).
void DoEvents();
/// DoEvents inside a pause that ends at `deadline` (a Timer reading).
void DoEventsUntil(double deadline);
/// Monotonic seconds.
double Timer();

/// The width of the screen the window is laid out for, in twips: the host's screen as first
/// reported in this program run.
float ScreenWidth();
/// Its height in twips.
float ScreenHeight();
/// The host's surface changed size or scale, or is shown first: the layer lays the view out
/// anew, the screen the window was laid out for scaled to fit the surface, centred, in the
/// surface's device pixels (rounded up to whole ones).
void SurfaceChanged();
/// Where the screen the window was laid out for shows on the surface (device pixels); the
/// margins around it show the form's colour and take no press.
PxRect ScreenRect();
/// Forgets the screen laid out for (a new program run on the in-memory host).
void ResetScreen();
/// The lines a text shows in a dialog or on a label: split at "\r\n", a lone CR or LF shown as a
/// blank.
std::vector<std::string> SplitLines(const std::string& text);
/// `lines` joined into one text with `separator` between them (a dialog's text as its platform
/// breaks lines).
std::string JoinLines(const std::vector<std::string>& lines, const char* separator);

// Dialogs: the host's, with the changes so far painted first, since a dialog's own event loop
// paints the board while it waits. While one is open the window takes no input; keys let go
// meanwhile come up once it has closed.
/// The popup menu at the pointer; answers the chosen item's index or -1.
int PopupMenu(const std::vector<std::string>& items);
/// A menu item's text as a host's menu takes it: an ampersand doubled, so that it shows as one.
std::string MenuText(const std::string& item);
/// True while one of the host's dialogs (a menu, a question, an input box, an error) is open.
bool DialogOpen();
/// A Yes/No question, modal to the program at least; true on Yes.
bool AskYesNo(const std::string& title, const std::string& text);
/// An input box; answers the typed text, empty on cancel.
std::string InputBox(const std::string& prompt, const std::string& title);

/// Names the game in the window's title (and on the page, in its address).
void SetTitle(const std::string& title);

// Random numbers and island numbers: ui/toolkit/Island.h.

// ---------------------------------------------------------------------------------------------
// Controls. Positions and sizes are in twips, relative to the control's container. A container
// holds its children in stacking order, the last one on top; the board's images lie on the
// form's own surface, beneath every control.

/// A control's event handlers, filled by the window that creates it. Coordinates are twips
/// within the control; Button is the button that changed (1 left, 2 right, 4 middle) or, for
/// moves, the buttons held; Shift the shift state (1 shift, 2 control, 4 alt).
struct Events {
    std::function<void()> Click;
    std::function<void(int Button, int Shift, float X, float Y)> MouseDown, MouseMove, MouseUp;
    std::function<void(int KeyCode, int Shift)> KeyDown, KeyUp;
};

class ImageArray;

class Control {
public:
    enum class Kind { Form, PictureBox, Label, Image };

    explicit Control(Kind kind) : kind_(kind) {}
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind KindOf() const { return kind_; }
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
    /// The screen shows every change made so far before the next event is handled (every
    /// control's, not only this one's: they share one surface).
    void Refresh() const;

    /// The container, or null for the form.
    Control* Parent() const { return parent_; }
    /// The children, bottom first.
    const std::vector<Control*>& Children() const { return children_; }
    /// Puts `child` into this container, on top of the children already there.
    void Add(Control& child);

    /// The handlers; an empty one means the control has no handler for that event.
    Events On;

    /// Where the layer last showed the control (device pixels) and how it looked then; the
    /// damage tracker's record.
    mutable PxRect Shown;
    mutable std::string ShownLook;

protected:
    void Notify() const;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    std::string name_;

private:
    Kind kind_;
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
};

/// The window itself: background colour, enabled state, the board's images on its surface and
/// the control that holds the keyboard focus.
class Form : public Control {
public:
    Form() : Control(Kind::Form) {}
    Colour BackColor() const { return backColor_; }
    void SetBackColor(Colour c);
    /// The image array drawn on the form's surface (the board), or null.
    ImageArray* Images() const { return images_; }
    void SetImages(ImageArray* images) { images_ = images; }
    /// The control that gets the key events.
    Control* Focus() const { return focus_; }
    void SetFocus(Control* c) { focus_ = c; }

private:
    Colour backColor_ = 0;
    ImageArray* images_ = nullptr;
    Control* focus_ = nullptr;
};

/// Makes `form` the program's window, whose tree the router, damage tracker and painter walk.
void SetMainForm(Form* form);
/// The program's window, or null before it has been made.
Form* MainForm();

enum class Align { Left, Center };

class Label : public Control {
public:
    Label() : Control(Kind::Label) {}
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

/// A fixed line drawn on a picture box, above its children: horizontal or vertical, one
/// logical pixel wide, both ends included.
struct Line {
    std::string Name;
    float X1, Y1, X2, Y2;
    Colour Color;
};

/// A picture box: a container with a background and its fixed lines.
class PictureBox : public Control {
public:
    PictureBox() : Control(Kind::PictureBox) {}
    Colour BackColor() const { return backColor_; }
    void SetBackColor(Colour c);
    const std::vector<Line>& Lines() const { return lines_; }
    void SetLines(std::vector<Line> lines);

private:
    Colour backColor_ = 0;
    std::vector<Line> lines_;
};

/// A single image control (not part of the board): its picture at the picture's own size in
/// logical pixels (15 twips each) from its top left corner, never stretched, clipped to it.
class Image : public Control {
public:
    Image() : Control(Kind::Image) {}
    const Pic& Picture() const { return picture_; }
    void SetPicture(Pic p);

private:
    Pic picture_;
};

/// One board image: a light record, drawn by the layer with all the others.
struct ImageRec {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = false;
    Pic Picture;
};

/// The handlers of a control array: each receives the member's index first.
struct ArrayEvents {
    std::function<void(std::int16_t Index)> Click;
    std::function<void(std::int16_t Index, int Button, int Shift, float X, float Y)> MouseDown,
        MouseMove, MouseUp;
};

/// The board's control array of stretched images. Element 0 exists from the start.
/// A change of an element is held back and reaches the damage tracker once, with the
/// element's last state, when the changes are flushed (FlushChanges).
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

    /// The members' handlers.
    ArrayEvents On;

    /// Hands the elements changed since the last call to `changed`, once each, in the order
    /// of their first change; `removed` is true when elements were removed meanwhile.
    void TakeChanges(std::vector<int>& changed, bool& removed);

private:
    void Changed(int i);
    std::vector<ImageRec> items_;
    std::vector<std::uint8_t> held_; // 1 where a change waits for the next flush
    std::vector<int> heldOrder_;     // those elements, in the order of their first change
    bool removed_ = false;
};

} // namespace tk
