// The input router: hit testing in stacking order, the mouse capture, clicks, held keys and focus.
#include "ui/toolkit/Input.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/toolkit/Damage.h"

namespace tk::input {

namespace {

constexpr int LeftButton = 1, RightButton = 2;

bool holding = false; // a button is down; `grab` has the mouse until every button is up
Target grab;
int grabButton = 0;   // the button whose press took the mouse
double pointerX = 0, pointerY = 0;
int modalDepth = 0;
long long modalsOpened = 0; // menus and dialogs opened so far
// A press whose release the platform lost (the focus went, a dialog took the mouse, the
// release never came): the control that had the mouse still hears its mouse-up, once the
// window takes input and no handler runs.
Target lost;
int lostButton = 0;
bool focused = true;
std::vector<int> held; // keys that went down on the window and have not come up yet
struct Missed {
    int Key, Shift;
};
std::vector<Missed> missed; // held keys let go while the window took no input
bool checkHeld = false;     // when input comes back, ask the host which held keys are still down

// Only the left and the right button click.
bool Clicks(int button) { return button == LeftButton || button == RightButton; }

// The farthest a position may lie off the surface, in device pixels: far beyond any screen,
// and small enough that no sum of such positions, their twips or their pixel edges overflows.
constexpr double FarOff = 1 << 24;

// A host's position made safe: a coordinate that is no number is dropped, and the pointer's
// last one stands in (the event's buttons are still real: a release must still end a press);
// each is held within FarOff of the surface.
void Clean(double& x, double& y) {
    if (!std::isfinite(x))
        x = pointerX;
    if (!std::isfinite(y))
        y = pointerY;
    const View& v = CurrentView();
    x = std::clamp(x, -FarOff, v.Width + FarOff);
    y = std::clamp(y, -FarOff, v.Height + FarOff);
}

// Where a handler is told the pointer is: on the surface. The pointer may leave the form's
// screen while it holds the mouse (a second monitor, a page in a smaller browser window), but
// what it holds stays where the screen's last pixel was: a panel dragged by its title bar then
// keeps the point the player holds on the screen, under the pointer's way back in.
void OnSurface(double& x, double& y) {
    const View& v = CurrentView();
    x = std::clamp(x, 0.0, std::max(0.0, v.Width - 1.0));
    y = std::clamp(y, 0.0, std::max(0.0, v.Height - 1.0));
}

ImageArray* Board() {
    Form* form = MainForm();
    return form ? form->Images() : nullptr;
}

// The topmost visible, enabled control under the point among `c`'s children, else `c`.
Control* Deepest(Control& c, double x, double y) {
    const auto& children = c.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Control& child = **it;
        if (child.Visible() && child.Enabled() && ControlRect(child).Contains(x, y))
            return Deepest(child, x, y);
    }
    return &c;
}

// Twips within a control from a device pixel.
void Within(const Target& t, double x, double y, float& tx, float& ty) {
    const View& v = CurrentView();
    if (t.tile >= 0) {
        const ImageRec& r = (*Board())[t.tile];
        tx = static_cast<float>((x - v.OriginX) / v.Scale) - r.Left;
        ty = static_cast<float>((y - v.OriginY) / v.Scale) - r.Top;
        return;
    }
    if (t.form) {
        tx = static_cast<float>((x - v.OriginX) / v.Scale);
        ty = static_cast<float>((y - v.OriginY) / v.Scale);
        return;
    }
    const PxRect r = FullRect(*t.control);
    tx = static_cast<float>((x - r.X) / v.Scale);
    ty = static_cast<float>((y - r.Y) / v.Scale);
}

bool TileExists(int tile) {
    const ImageArray* board = Board();
    return board && tile >= 0 && tile <= board->UBound();
}

using MouseSlot = std::function<void(int, int, float, float)> Events::*;
using ArraySlot = std::function<void(std::int16_t, int, int, float, float)> ArrayEvents::*;

// Delivers one mouse event to what `t` names, if it has a handler for it; false once the
// program has ended.
bool Send(const Target& t, MouseSlot slot, ArraySlot arraySlot, int button, int shift, double x,
          double y) {
    OnSurface(x, y);
    float tx = 0, ty = 0;
    if (t.tile >= 0) {
        if (!TileExists(t.tile))
            return true;
        const auto& handler = Board()->On.*arraySlot;
        if (!handler)
            return true;
        Within(t, x, y, tx, ty);
        const auto i = static_cast<std::int16_t>(t.tile);
        return Deliver([&] { handler(i, button, shift, tx, ty); });
    }
    Control* c = t.control ? t.control : (t.form ? MainForm() : nullptr);
    if (!c || !(c->On.*slot))
        return true;
    Within(t, x, y, tx, ty);
    const auto handler = c->On.*slot; // a copy: the handler may refill the slot
    return Deliver([&] { handler(button, shift, tx, ty); });
}

bool KeysTaken() {
    if (!TakesInput() || !focused)
        return false;
    const Form* form = MainForm();
    const Control* focus = form ? form->Focus() : nullptr;
    for (const Control* c = focus; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return focus != nullptr;
}

void Forget(int key) { held.erase(std::remove(held.begin(), held.end(), key), held.end()); }

// Every held key counts as let go; its key-up waits until the window takes input again.
void LetGoAll() {
    for (int key : held)
        missed.push_back({key, 0});
    held.clear();
}

// The control that holds the mouse hears the release the platform lost, now or as soon as the
// window takes input. A board image gets none: a mouse-up there acts on the tile, and no
// player released anything over it.
void DropPress() {
    if (holding && grab.control) {
        lost = grab;
        lostButton = grabButton;
    }
    holding = false;
    grab = {};
}

// Every held key the host says is up counts as let go unseen: its key-up waits in `missed`.
void MissKeysNowUp() {
    if (!HasHost())
        return;
    for (int key : std::vector<int>(held))
        if (host().KeyState(key) == 0) {
            Forget(key);
            missed.push_back({key, 0});
        }
}

// Delivers a lost release, if one waits and the window can take it; false once the program
// has ended.
bool DeliverLost() {
    if (!lost.Any() || InEvent() || !TakesInput())
        return true;
    const Target t = lost;
    lost = {};
    return Send(t, &Events::MouseUp, &ArrayEvents::MouseUp, lostButton, 0, pointerX, pointerY);
}

// The focus control's key-ups of the keys let go unseen, whether or not the window has the
// keyboard focus (pointer input is taken without it); false once the program has ended.
bool DeliverMissed() {
    while (!missed.empty() && TakesInput()) {
        const Form* form = MainForm();
        Control* focus = form ? form->Focus() : nullptr;
        for (const Control* c = focus; c; c = c->Parent())
            if (!c->Visible() || !c->Enabled())
                return true;
        if (!focus)
            return true;
        const Missed m = missed.front();
        missed.erase(missed.begin());
        if (focus->On.KeyUp) {
            const auto handler = focus->On.KeyUp;
            if (!Deliver([&] { handler(m.Key, m.Shift); }))
                return false;
        }
    }
    return true;
}

// Before any pointer input is handled: keys that are up count as up. A key let go where the
// window could not see it (another window had the focus, which is when the platform sends no
// key-up) must not count as held for a press or a release that comes before the focus does;
// the host is asked, where it can tell, about every key still counted as held. Then a release
// the platform lost is delivered. False once the program has ended.
bool Settle() {
    if (InEvent() || !TakesInput())
        return true;
    MissKeysNowUp();
    return DeliverMissed() && DeliverLost();
}

// The start of every pointer event: its position made safe and kept as the pointer's. Pointer
// input while the window takes none reaches nothing, and a press it interrupted is over; else
// a press whose release the platform lost (`releaseLost`, as the event's buttons tell) ends,
// and Settle runs. False when the event goes no further: no input taken, or the program ended.
bool Arrive(double& x, double& y, bool releaseLost) {
    Clean(x, y);
    pointerX = x;
    pointerY = y;
    OnSurface(pointerX, pointerY);
    if (!TakesInput()) {
        DropPress();
        return false;
    }
    if (releaseLost)
        DropPress();
    return Settle();
}

} // namespace

bool TakesInput() {
    const Form* form = MainForm();
    return !Ended() && modalDepth == 0 && form && form->Enabled() && form->Visible();
}

Target HitTest(double x, double y) {
    Target t;
    Form* form = MainForm();
    if (!form)
        return t;
    Control* c = Deepest(*form, x, y);
    if (c != form) {
        t.control = c;
        return t;
    }
    t.tile = TileAtPixel(x, y);
    t.form = t.tile < 0;
    return t;
}

Target PointerDown(double x, double y, int button, int buttons, int shift) {
    // A press with no other button held starts afresh: the release of the last one was lost.
    if (!Arrive(x, y, holding && buttons == button))
        return {};
    if (!holding) {
        holding = true;
        grab = HitTest(x, y);
        grabButton = button;
    }
    const Target t = grab;
    Send(t, &Events::MouseDown, &ArrayEvents::MouseDown, button, shift, x, y);
    return t;
}

Target PointerMove(double x, double y, int buttons, int shift) {
    // A move with no button held: whatever held the mouse lost its release.
    if (!Arrive(x, y, holding && buttons == 0))
        return {};
    const Target t = holding ? grab : HitTest(x, y);
    Send(t, &Events::MouseMove, &ArrayEvents::MouseMove, buttons, shift, x, y);
    return t;
}

Target PointerUp(double x, double y, int button, int buttons, int shift, bool* clicked) {
    if (clicked)
        *clicked = false;
    if (!Arrive(x, y, false))
        return {};
    const bool taken = TakesInput();
    const Target t = holding && taken ? grab : Target{};
    if (buttons == 0) {
        holding = false;
        grab = {};
    }
    if (!t.Any())
        return {};
    const long long opened = modalsOpened;
    if (!Send(t, &Events::MouseUp, &ArrayEvents::MouseUp, button, shift, x, y))
        return t;
    if (!Clicks(button) || !TakesInput())
        return t;
    // What lies on top under the pointer now (after the mouse-up, which may have changed
    // the board or the panel). The release went to the pressed target all the same; a control
    // lying over it now only keeps the click from it.
    const Target over = HitTest(x, y);
    if (t.tile >= 0) {
        // The click goes to the image only if the pointer is still over it, not over the
        // panel lying on part of it. A release that opened a menu or a dialog clicks the image
        // wherever it fell: the player's gesture went on in the dialog, and what was chosen
        // there is finished by the click, as if the release had stayed on the tile.
        const bool stayed = over.tile == t.tile || modalsOpened != opened;
        if (TileExists(t.tile) && stayed && Board()->On.Click) {
            const auto handler = Board()->On.Click;
            const auto i = static_cast<std::int16_t>(t.tile);
            if (clicked)
                *clicked = true;
            Deliver([&] { handler(i); });
        }
        return t;
    }
    // A click is a press and a release over the same control, still shown and enabled (the
    // hit test passes over hidden and disabled ones) and not covered there by another.
    Control* c = t.control;
    if (c && c->On.Click && over.control == c) {
        const auto handler = c->On.Click;
        if (clicked)
            *clicked = true;
        Deliver(handler);
    }
    return t;
}

void PointerPosition(double& x, double& y) {
    x = pointerX;
    y = pointerY;
}

bool KeyDown(int key, int shift, bool repeat) {
    if (!KeysTaken())
        return false;
    const bool isHeld = KeyIsHeld(key);
    // The platform repeats a key held down; the game sees one key down until the release.
    if (repeat && isHeld)
        return false;
    if (!isHeld)
        held.push_back(key);
    Control* focus = MainForm()->Focus();
    if (focus->On.KeyDown) {
        const auto handler = focus->On.KeyDown;
        Deliver([&] { handler(key, shift); });
    }
    return true;
}

bool KeyUp(int key, int shift) {
    if (!KeysTaken()) {
        if (KeyIsHeld(key)) {
            Forget(key);
            missed.push_back({key, shift});
        }
        return false;
    }
    Forget(key);
    Control* focus = MainForm()->Focus();
    if (focus->On.KeyUp) {
        const auto handler = focus->On.KeyUp;
        Deliver([&] { handler(key, shift); });
    }
    return true;
}

void FocusLost() {
    focused = false;
    // The platform sends no key-up to a window without the focus, nor the release of a press.
    LetGoAll();
    DropPress();
    DeliverLost();
}

void FocusGained() {
    focused = true;
    checkHeld = true;
    AfterEvent();
}

bool KeyIsHeld(int key) { return std::find(held.begin(), held.end(), key) != held.end(); }

void BeginModal() {
    ++modalDepth;
    ++modalsOpened;
    // The menu or dialog takes the mouse: the press it interrupted is over.
    DropPress();
}

void EndModal() {
    if (modalDepth > 0)
        --modalDepth;
    checkHeld = true;
}

void WindowChanged() {
    // Enabled again (the opponents' round is over): the keys let go meanwhile come up.
    checkHeld = true;
    AfterEvent();
}

void AfterEvent() {
    if (InEvent() || !DeliverLost() || !TakesInput())
        return;
    // A key let go where the window could not see it (in a dialog's own loop, say) is up now
    // if the platform says so.
    if (checkHeld)
        MissKeysNowUp();
    checkHeld = false;
    // Also without the keyboard focus: pointer input is taken without it, and the keys let go
    // meanwhile must not count as held for it.
    DeliverMissed();
}

void ResetInput() {
    holding = false;
    grab = {};
    grabButton = 0;
    lost = {};
    lostButton = 0;
    modalDepth = 0;
    modalsOpened = 0;
    focused = true;
    held.clear();
    missed.clear();
    checkHeld = false;
}

} // namespace tk::input
