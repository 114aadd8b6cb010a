// The input router: a host's raw mouse, key and focus events, turned into the controls' events.
#pragma once

#include "ui/toolkit/Toolkit.h"

namespace tk::input {

/// What a pointer event reached.
struct Target {
    Control* control = nullptr; ///< a control, or null
    int tile = -1;              ///< a board image, or -1
    bool form = false;          ///< the form's bare background
    bool Any() const { return control || tile >= 0 || form; }
    bool operator==(const Target& o) const {
        return control == o.control && tile == o.tile && form == o.form;
    }
};

/// The topmost thing under a device pixel: the controls in stacking order (hidden and
/// disabled ones let the mouse through), then the board's images, then the form.
Target HitTest(double x, double y);

// Pointer events, at device pixels of the surface (fractions allowed). `button` is the button
// that changed (1 left, 2 right, 4 middle), `buttons` those held after the event, `shift` the
// shift state (1 shift, 2 control, 4 alt). Each answers what the event went to (nothing when
// the window took no input).
//
// Any double is taken: a coordinate that is no number gives way to the pointer's last one,
// any other is held within reach of the surface, and a handler is told of points on the
// surface only (while the pointer holds the mouse off the screen, its last pixel there).
//
// What the first button went down on keeps the mouse until every button is up: its moves and
// its mouse-ups go there. A press whose release the platform lost (the focus lost, a dialog
// opened, input while the window takes none, a lone press of another button, a move with no
// button held) still gives a control its mouse-up. A label's click is a press and a release of
// the left or right button over the same label; a board image gets its mouse-up and then, if
// the pointer is still over it or that mouse-up opened a menu or dialog, its click. Nothing
// arrives while the window is disabled or a dialog is open.

/// A button went down.
Target PointerDown(double x, double y, int button, int buttons, int shift);
/// The pointer moved.
Target PointerMove(double x, double y, int buttons, int shift);
/// A button came up. `clicked` (if given) tells whether a click was delivered.
Target PointerUp(double x, double y, int button, int buttons, int shift, bool* clicked = nullptr);
/// Where the pointer was last seen (device pixels), for menus shown at the pointer.
void PointerPosition(double& x, double& y);

// Keys go to the form's focus control. A key held down repeats on most platforms: a repeat is
// no new key down. A key let go while the window took no input (disabled, a menu or dialog
// open, the focus elsewhere) counts as let go, with its key-up, as soon as the window takes
// input again, with or without the focus, and before any pointer input; so does a held key
// the host reports up (Host::KeyState, asked then and before every pointer event).

/// A key went down; `repeat` when the platform says it is the key's auto-repeat. Answers
/// whether the key reached a handler.
bool KeyDown(int key, int shift, bool repeat = false);
/// A key came up, wherever the platform saw it (a dialog of the program included).
bool KeyUp(int key, int shift);
/// The window lost the keyboard focus: every held key counts as let go.
void FocusLost();
/// The window has the keyboard focus again.
void FocusGained();
/// True while key `key` went down on the window and has not come up.
bool KeyIsHeld(int key);
/// True while the window takes pointer input (enabled, shown, no dialog open, not ended).
bool TakesInput();

/// A dialog or menu of the program opens or closes (the layer's dialog calls do this).
void BeginModal();
void EndModal();
/// The form's enabled or visible state changed (the layer calls it).
void WindowChanged();
/// Called by the layer when an event's handler has returned and when the window is enabled:
/// delivers the key-ups missed meanwhile once no handler runs.
void AfterEvent();
/// Forgets every press, held key and dialog (a new program run on the in-memory host).
void ResetInput();

} // namespace tk::input
