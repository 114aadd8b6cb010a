// What a host reports of its platform: input, focus, size and closing, with the layer's rules
// applied once for every host.
#pragma once

namespace tk::platform {

// The layer's key codes: the Windows virtual-key numbering, which the game's handlers read
// (letters and digits are their capitals' codes, F1 is 112, ...). A host translates its
// platform's keys into them; a key it cannot name is reported as 0 and goes nowhere.

/// The key code of a character key by the character it types on a US keyboard (".", ",",
/// "-", "/", ...), or 0 for a character no key of its own types.
int KeyOfCharacter(char32_t c);

// Pointer events at device pixels of the surface (fractions allowed): `button` the button that
// changed (1 left, 2 right, 4 middle), `buttons` those held after the event, `shift` the shift
// state (1 shift, 2 control, 4 alt). A press in the margins around the screen the window was
// laid out for is on no part of the window, nor is its release. What an event changed is on
// the screen when it returns.

/// A button went down.
void PointerDown(double x, double y, int button, int buttons, int shift);
/// A button came up.
void PointerUp(double x, double y, int button, int buttons, int shift);
/// The pointer moved.
void PointerMove(double x, double y, int buttons, int shift);
/// A key went down (`repeat`: the platform's auto-repeat of a held key). A key event also
/// tells that the window has the keyboard.
void KeyDown(int key, int shift, bool repeat);
/// A key came up.
void KeyUp(int key, int shift);
/// The window has or has lost the keyboard focus, as the platform said; the router hears of
/// each change once, and a dialog of the program taking the keyboard is no loss.
void FocusChanged(bool has);
/// Forgets what the platform reported before (a host makes a new window).
void ResetPlatform();
/// The platform asks the window to close (the desktop's close shortcut, the session ending):
/// the game ends as with its close label, also in the middle of a pause.
void CloseRequested();

} // namespace tk::platform
