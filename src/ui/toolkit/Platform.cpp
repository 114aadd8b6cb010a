// What a host reports of its platform, passed to the router with the layer's rules applied once.
#include "ui/toolkit/Platform.h"

#include "ui/toolkit/Input.h"
#include "ui/toolkit/Toolkit.h"

namespace tk::platform {

namespace {

// What the router was last told of the keyboard focus.
bool focused = true;
// Buttons that went down in the margins around the screen and are not up yet.
int marginPresses = 0;

// What the event changed reaches the screen before the next one is handled.
void Shown() {
    if (HasHost() && !Ended()) {
        FlushChanges();
        host().Present();
    }
}

} // namespace

int KeyOfCharacter(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
        return static_cast<int>(c);
    if (c >= 'a' && c <= 'z')
        return static_cast<int>(c - 'a' + 'A');
    // The punctuation keys of a US keyboard, as Windows numbers them.
    struct Key {
        char32_t Shown;
        int Code;
    };
    static constexpr Key keys[] = {{';', 186},  {'=', 187}, {',', 188}, {'-', 189},
                                   {'.', 190},  {'/', 191}, {'`', 192}, {'[', 219},
                                   {'\\', 220}, {']', 221}, {'\'', 222}};
    for (const Key& k : keys)
        if (k.Shown == c)
            return k.Code;
    return 0;
}

void PointerDown(double x, double y, int button, int buttons, int shift) {
    if (!ScreenRect().Contains(x, y)) {
        marginPresses |= button;
        return;
    }
    input::PointerDown(x, y, button, buttons, shift);
    Shown();
}

void PointerUp(double x, double y, int button, int buttons, int shift) {
    if (marginPresses & button) {
        marginPresses &= ~button;
        return;
    }
    input::PointerUp(x, y, button, buttons, shift);
    Shown();
}

void PointerMove(double x, double y, int buttons, int shift) {
    input::PointerMove(x, y, buttons, shift);
    Shown();
}

void KeyDown(int key, int shift, bool repeat) {
    // A key event reaches the window that has the keyboard, also where the platform did not
    // say it had come back (a window system may not give it back after a dialog of ours).
    FocusChanged(true);
    if (key > 0)
        input::KeyDown(key, shift, repeat);
    Shown();
}

void KeyUp(int key, int shift) {
    FocusChanged(true);
    if (key > 0)
        input::KeyUp(key, shift);
    Shown();
}

void FocusChanged(bool has) {
    // A dialog or menu of the program takes the keyboard while it is open; the keys let go in
    // it come up when it closes (the router asks the host's KeyState then).
    if (has == focused || (!has && DialogOpen()))
        return;
    focused = has;
    if (has)
        input::FocusGained();
    else
        input::FocusLost();
    Shown();
}

void ResetPlatform() {
    focused = true;
    marginPresses = 0;
}

void CloseRequested() {
    if (!Ended())
        Deliver([] { End(0); });
}

} // namespace tk::platform
