// The window of the bench's bare Win32 programs: borderless over the whole screen, and its loop.
#pragma once

#include <windows.h>

namespace bench {

/// The game's background, which a bare window paints where the game paints its own.
constexpr COLORREF BareBackground = RGB(0x00, 0x06, 0x51);

/// What a bare window's procedure leaves to the others: no erasing of the background (every
/// paint covers what it is given), the thread's loop ends with the window, and the rest as
/// Windows does it.
inline LRESULT BareDefaults(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

/// Registers the window class `className` of `proc` and shows one borderless window of it over
/// the whole screen, its first paint done; null when the window could not be made.
inline HWND ShowBareWindow(WNDPROC proc, const wchar_t* className, const wchar_t* title) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(0, className, title, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return nullptr;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    return hwnd;
}

/// Dispatches the thread's messages until WM_QUIT.
inline void RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace bench
