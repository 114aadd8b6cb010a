// The toolkit layer's core: the control tree, event delivery, ending, dialogs and random numbers.
#include "ui/toolkit/Toolkit.h"

#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"
#include "ui/toolkit/Painter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <exception>

namespace tk {

namespace {

Host* activeHost = nullptr;
bool ended = false;
int exitCode = 0;
// Window events being handled now (more than one while a pause handles events).
int eventDepth = 0;
Form* mainForm = nullptr;
// Dialogs of the host's open now.
int dialogsOpen = 0;
// Whether the host has been asked to quit this program run.
bool quitAsked = false;
// The screen the window is laid out for, once the host has reported it.
bool screenKnown = false;
Display laidOut;

} // namespace

Pic EmptyPicture() { return std::make_shared<const Picture>(); }

Pic SolidPicture(int width, int height, Colour colour) {
    auto p = std::make_shared<Picture>();
    p->Width = width;
    p->Height = height;
    p->Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                     0xFF000000u | colour);
    return p;
}

std::string StandInFamily(const std::string& family) {
    struct StandIn {
        const char* Family;
        const char* Free;
    };
    static constexpr StandIn standIns[] = {{"Times New Roman", "Liberation Serif"},
                                           {"Comic Sans MS", "Comic Neue"}};
    for (const StandIn& s : standIns)
        if (family == s.Family)
            return s.Free;
    return {};
}

Host& host() {
    assert(activeHost && "no toolkit host is active");
    return *activeHost;
}

void SetHost(Host* h) {
    // Another host measures text its own way.
    if (h != activeHost)
        ForgetMeasuredText();
    activeHost = h;
}
bool HasHost() { return activeHost != nullptr; }

void End(int code) {
    if (!ended) {
        ended = true;
        exitCode = code;
    }
    throw ProgramEnd{code};
}

void Fatal(const std::string& text) {
    // Always on stderr first, where a terminal or a log keeps it whatever the display does.
    std::fprintf(stderr, "morva: %s\n", text.c_str());
    std::fflush(stderr);
    if (activeHost && !ended) {
        // The report is a dialog too, whose event loop paints the board as it is now.
        FlushChanges();
        activeHost->Present();
        input::BeginModal();
        ++dialogsOpen;
        activeHost->ShowError("Morva", SplitLines(text));
        --dialogsOpen;
        input::EndModal();
    }
    End(1);
}

void FlushChanges() {
    if (activeHost)
        FlushDamage();
}

namespace {

// The handler stack has unwound; the host sees the last board, then closes the program,
// once however many events end it.
void Ending(int code) {
    FlushChanges();
    if (activeHost && !quitAsked) {
        quitAsked = true;
        activeHost->Quit(code);
    }
}

// An internal failure inside a handler (a bug, or memory running out) must not unwind into a
// platform's frames; it ends the program the way every other fatal error does.
void FailInternal(const char* what) {
    try {
        Fatal(std::string("internal error: ") + what);
    } catch (const ProgramEnd& e) {
        Ending(e.ExitCode);
    } catch (...) {
        // Reporting failed as well; nothing more can be done here safely.
    }
}

} // namespace

bool Deliver(const std::function<void()>& handler) {
    if (ended)
        return false;
    struct Depth {
        Depth() { ++eventDepth; }
        ~Depth() { --eventDepth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };
    try {
        {
            Depth depth;
            handler();
        }
        FlushChanges();
    } catch (const ProgramEnd& e) {
        Ending(e.ExitCode);
        return false;
    } catch (const std::exception& e) {
        FailInternal(e.what());
        return false;
    } catch (...) {
        FailInternal("unknown exception");
        return false;
    }
    if (eventDepth == 0)
        input::AfterEvent();
    return !ended;
}

bool InEvent() { return eventDepth > 0; }
bool Ended() { return ended; }
int ExitCode() { return exitCode; }
void ResetEnded() {
    ended = false;
    exitCode = 0;
    quitAsked = false;
}

namespace {

// A pump: what changed is painted by it, then the host handles its events up to `until`.
void Pump(double until) {
    FlushChanges();
    host().WaitEvents(until);
    // An event handled in the pump may have ended the program; the code that is waiting
    // must not go on with the game.
    if (ended)
        throw ProgramEnd{exitCode};
}

} // namespace

void DoEvents() {
    // Handles what is pending; when idle it sleeps about a millisecond, not spinning.
    Pump(host().Clock() + 0.001);
}

void DoEventsUntil(double deadline) {
    // The host sleeps until the next event or the deadline itself. A platform's timer may wake
    // it up to about a millisecond late; a pause that ends that much late is not seen, while
    // pumping without sleeping through its last millisecond would keep a core busy for it.
    Pump(deadline);
}

namespace {

// A dialog of the host's, with the changes so far on the screen first (the dialog's own event
// loop may not paint the board before it shows) and the window taking no input while it is
// open.
template <typename F> auto Modal(F&& dialog) {
    FlushChanges();
    host().Present();
    struct Open {
        Open() {
            input::BeginModal();
            ++dialogsOpen;
        }
        ~Open() {
            --dialogsOpen;
            input::EndModal();
        }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open;
    return dialog();
}

} // namespace

bool DialogOpen() { return dialogsOpen > 0; }

std::string MenuText(const std::string& item) {
    // The game's menu items are plain words: an ampersand is one, not a shortcut's mark.
    std::string text;
    for (char c : item) {
        text += c;
        if (c == '&')
            text += '&';
    }
    return text;
}

int PopupMenu(const std::vector<std::string>& items) {
    std::vector<std::string> texts;
    for (const std::string& item : items)
        texts.push_back(MenuText(item));
    double x = 0, y = 0;
    input::PointerPosition(x, y);
    const int chosen = Modal([&] { return host().PopupMenu(texts, x, y); });
    return chosen >= 0 && chosen < static_cast<int>(items.size()) ? chosen : -1;
}

bool AskYesNo(const std::string& title, const std::string& text) {
    return Modal([&] { return host().AskYesNo(title, SplitLines(text)); });
}

std::string InputBox(const std::string& prompt, const std::string& title) {
    return Modal([&] { return host().InputBox(title, SplitLines(prompt)); });
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        std::replace(line.begin(), line.end(), '\r', ' ');
        std::replace(line.begin(), line.end(), '\n', ' ');
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

std::string JoinLines(const std::vector<std::string>& lines, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? separator : "") + lines[i];
    return text;
}

namespace {

const Display& LaidOut() {
    if (!screenKnown) {
        laidOut = host().Screen();
        screenKnown = true;
    }
    return laidOut;
}

} // namespace

float ScreenWidth() { return static_cast<float>(LaidOut().Width * 15.0); }
float ScreenHeight() { return static_cast<float>(LaidOut().Height * 15.0); }

void ResetScreen() { screenKnown = false; }

void SurfaceChanged() {
    const Display& layout = LaidOut();
    const Display now = host().Screen();
    // The window laid out for the first screen, scaled to fit the surface as it is now, its
    // aspect kept and centred; a part of a device pixel still shows, so the surface is rounded
    // up (a hair below a whole number, left by the arithmetic, is that number).
    const double fit = layout.Width > 0 && layout.Height > 0
                           ? std::min(now.Width / layout.Width, now.Height / layout.Height)
                           : 1.0;
    View v;
    v.Scale = now.Ratio * fit / 15.0;
    v.Width = static_cast<int>(std::ceil(now.Width * now.Ratio - 1e-6));
    v.Height = static_cast<int>(std::ceil(now.Height * now.Ratio - 1e-6));
    v.OriginX = std::floor((v.Width - layout.Width * 15.0 * v.Scale) / 2.0 + 1e-6);
    v.OriginY = std::floor((v.Height - layout.Height * 15.0 * v.Scale) / 2.0 + 1e-6);
    const View& shown = CurrentView();
    if (shown.Scale != v.Scale || shown.Width != v.Width || shown.Height != v.Height ||
        shown.OriginX != v.OriginX || shown.OriginY != v.OriginY)
        SetView(v);
}

PxRect ScreenRect() {
    const View& v = CurrentView();
    if (!screenKnown)
        return {0, 0, v.Width, v.Height};
    // What lies beyond the screen in twips (the lone tile below the last row, the rest of that
    // row) stays off the surface, as on a screen of that size.
    const int x = static_cast<int>(v.OriginX), y = static_cast<int>(v.OriginY);
    const PxRect r{x, y, Edge(v.OriginX, laidOut.Width * 15.0) - x,
                   Edge(v.OriginY, laidOut.Height * 15.0) - y};
    return Intersect(r, {0, 0, v.Width, v.Height});
}

double Timer() { return host().Clock(); }


void SetTitle(const std::string& title) { host().SetTitle(title); }

// ---------------------------------------------------------------------------------------------

PxRect Intersect(const PxRect& a, const PxRect& b) {
    const int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const int x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PxRect Union(const PxRect& a, const PxRect& b) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    const int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const int x1 = std::max(a.Right(), b.Right()), y1 = std::max(a.Bottom(), b.Bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

void AddBounded(std::vector<PxRect>& rects, const PxRect& r, std::size_t most) {
    if (r.Empty())
        return;
    for (const PxRect& p : rects)
        if (p.Contains(r))
            return;
    if (rects.size() >= most) {
        PxRect all = r;
        for (const PxRect& p : rects)
            all = Union(all, p);
        rects.assign(1, all);
        return;
    }
    rects.push_back(r);
}

void SetMainForm(Form* form) { mainForm = form; }
Form* MainForm() { return mainForm; }

Control::~Control() {
    ForgetControl(*this);
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Control* child : children_)
        child->parent_ = nullptr;
    if (mainForm == this)
        mainForm = nullptr;
}

void Control::Add(Control& child) {
    if (child.parent_) {
        auto& siblings = child.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &child), siblings.end());
    }
    child.parent_ = this;
    children_.push_back(&child);
    child.Notify();
}

void Control::Notify() const {
    if (!activeHost)
        return;
    ControlChanged(*this);
    if (kind_ == Kind::Form)
        input::WindowChanged();
}
void Control::Move(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Notify();
}

void Control::SetLeft(float v) {
    if (left_ != v) {
        left_ = v;
        Notify();
    }
}
void Control::SetTop(float v) {
    if (top_ != v) {
        top_ = v;
        Notify();
    }
}
void Control::SetWidth(float v) {
    if (width_ != v) {
        width_ = v;
        Notify();
    }
}
void Control::SetHeight(float v) {
    if (height_ != v) {
        height_ = v;
        Notify();
    }
}
void Control::SetVisible(bool v) {
    if (visible_ != v) {
        visible_ = v;
        Notify();
    }
}
void Control::SetEnabled(bool v) {
    if (enabled_ != v) {
        enabled_ = v;
        Notify();
    }
}
void Control::Refresh() const {
    if (!activeHost)
        return;
    FlushChanges();
    activeHost->Present();
}

void Form::SetBackColor(Colour c) {
    if (backColor_ != c) {
        backColor_ = c;
        Notify();
    }
}

void PictureBox::SetBackColor(Colour c) {
    if (backColor_ != c) {
        backColor_ = c;
        Notify();
    }
}

void PictureBox::SetLines(std::vector<Line> lines) {
    lines_ = std::move(lines);
    Notify();
}

void Label::Fit() {
    if (!autoSize_ || !activeHost)
        return;
    float w = width_, h = height_;
    MeasureText(font_, caption_, w, h);
    width_ = w;
    height_ = h;
}

void Label::SetCaption(const std::string& text) {
    if (caption_ == text)
        return;
    caption_ = text;
    Fit();
    Notify();
}
void Label::SetOpaque(bool opaque) {
    if (opaque_ != opaque) {
        opaque_ = opaque;
        Notify();
    }
}
void Label::SetBackColor(Colour c) {
    if (backColor_ != c) {
        backColor_ = c;
        Notify();
    }
}
void Label::SetForeColor(Colour c) {
    if (foreColor_ != c) {
        foreColor_ = c;
        Notify();
    }
}
void Label::SetFont(Font f) {
    font_ = std::move(f);
    Fit();
    Notify();
}
void Label::SetAlignment(Align a) {
    align_ = a;
    Notify();
}
void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    Fit();
    Notify();
}

void Image::SetPicture(Pic p) {
    picture_ = std::move(p);
    Notify();
}

// ---------------------------------------------------------------------------------------------

ImageArray::~ImageArray() = default;

void ImageArray::Changed(int i) {
    // Held until the next flush, once per element with its last state: placing a new tile and
    // giving it a picture is one change to draw, not four.
    const auto k = static_cast<std::size_t>(i);
    if (held_.size() <= k)
        held_.resize(items_.size() > k ? items_.size() : k + 1, 0);
    if (held_[k])
        return;
    held_[k] = 1;
    heldOrder_.push_back(i);
}

void ImageArray::TakeChanges(std::vector<int>& changed, bool& removed) {
    changed.clear();
    changed.swap(heldOrder_);
    for (int i : changed)
        held_[static_cast<std::size_t>(i)] = 0;
    // Elements removed meanwhile are gone.
    changed.erase(std::remove_if(changed.begin(), changed.end(), [&](int i) { return i >= Count(); }),
                  changed.end());
    removed = removed_;
    removed_ = false;
}

void ImageArray::Init(const ImageRec& first) {
    removed_ = removed_ || items_.size() > 1;
    items_.clear();
    items_.push_back(first);
    held_.clear();
    heldOrder_.clear();
    Changed(0);
}

void ImageArray::Load(int index) {
    assert(index == Count());
    (void)index;
    // A new member starts as a copy of member 0 but hidden, as a control array's new member does.
    ImageRec copy = items_.front();
    copy.Visible = false;
    items_.push_back(copy);
}

void ImageArray::Truncate(int last) {
    if (last + 1 < Count()) {
        items_.resize(static_cast<std::size_t>(last + 1));
        removed_ = true;
    }
}

void ImageArray::SetPicture(int i, Pic p) {
    items_[static_cast<std::size_t>(i)].Picture = std::move(p);
    Changed(i);
}

void ImageArray::SetLeft(int i, float v) {
    items_[static_cast<std::size_t>(i)].Left = v;
    Changed(i);
}

void ImageArray::SetTop(int i, float v) {
    items_[static_cast<std::size_t>(i)].Top = v;
    Changed(i);
}

void ImageArray::SetVisible(int i, bool v) {
    items_[static_cast<std::size_t>(i)].Visible = v;
    Changed(i);
}

int ImageArray::HitTest(float x, float y) const {
    // Later images lie on top of earlier ones, so search from the end.
    for (int i = UBound(); i >= 0; --i) {
        const ImageRec& r = items_[static_cast<std::size_t>(i)];
        if (r.Visible && x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height)
            return i;
    }
    return -1;
}

} // namespace tk
