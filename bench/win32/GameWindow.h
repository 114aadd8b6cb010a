// The bench's Win32 programs find the game's window and watch its paints through Windows itself.
#pragma once

#include <windows.h>

namespace bench {

/// The game's window: the visible top-level window of this thread (a message-only window is
/// never top-level), found through Windows rather than the host's insides.
inline HWND GameWindow() {
    static HWND found = nullptr;
    if (!found)
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND hwnd, LPARAM) -> BOOL {
                if (!IsWindowVisible(hwnd))
                    return TRUE;
                found = hwnd;
                return FALSE;
            },
            0);
    return found;
}

/// Puts `proc` in front of the window procedure of `hwnd`; answers the one it replaced, for
/// `proc` to call (CallWindowProcW).
inline WNDPROC Subclass(HWND hwnd, WNDPROC proc) {
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

} // namespace bench
