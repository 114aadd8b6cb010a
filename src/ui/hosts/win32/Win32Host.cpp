// The native Windows program's host: the toolkit layer on Win32, GDI and the system's dialogs.
#include "ui/hosts/win32/Win32Host.h"

#include <algorithm>
#include <cstdio>

#include "ui/hosts/win32/InputBox.h"
#include "ui/toolkit/windows/Wide.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace tk {

using win::Narrow;
using win::Widen;

Win32Host::Win32Host(HINSTANCE instance) : instance_(instance) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    tickSeconds_ = 1.0 / static_cast<double>(frequency.QuadPart);
    // A pause must end within a millisecond or two of its time; the ordinary timer of
    // Windows ticks every 15.6 ms, the high-resolution one (Windows 10 1803 on) does not.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    if (!timer_)
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

Win32Host::~Win32Host() {
    SetHost(nullptr);
    if (timer_)
        CloseHandle(timer_);
}

bool Win32Host::BuildWindow() { return window_.Create(instance_); }

void Win32Host::ShowWindow() { window_.Show(); }

int Win32Host::Run() {
    MSG msg;
    int status = 0;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            status = static_cast<int>(msg.wParam);
            break;
        }
        if (got < 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return tk::Ended() ? tk::ExitCode() : status;
}

float Win32Host::ScreenWidth() {
    return static_cast<float>(window_.ScreenWidthPx() * 1440.0 / window_.Dpi());
}

float Win32Host::ScreenHeight() {
    return static_cast<float>(window_.ScreenHeightPx() * 1440.0 / window_.Dpi());
}

void Win32Host::Invalidate(const PxRect& area) { window_.Invalidate(area); }

void Win32Host::Present() { window_.Present(); }

void Win32Host::Changed(const Control& control) {
    if (control.KindOf() == Control::Kind::Form)
        window_.FormChanged(static_cast<const Form&>(control));
}

int Win32Host::KeyState(int key) {
    // Windows knows whether a key is down now, wherever it went down or came up.
    return (GetAsyncKeyState(key) & 0x8000) ? 1 : 0;
}

int Win32Host::PopupMenu(const std::vector<std::string>& items) {
    HWND hwnd = window_.Handle();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Menu texts are plain: an ampersand is not a mnemonic.
        std::wstring text = Widen(items[i]);
        for (std::size_t p = text.find(L'&'); p != std::wstring::npos; p = text.find(L'&', p + 2))
            text.insert(p, 1, L'&');
        AppendMenuW(menu, MF_STRING, i + 1, text.c_str());
    }
    POINT at{};
    GetCursorPos(&at);
    // The menu closes when the user clicks elsewhere only if its owner is in the foreground.
    SetForegroundWindow(hwnd);
    const int chosen = static_cast<int>(TrackPopupMenuEx(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x,
        at.y, hwnd, nullptr));
    PostMessageW(hwnd, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen > 0 ? chosen - 1 : -1;
}

bool Win32Host::AskYesNo(const std::string& title, const std::string& text) {
    // Owned by the window (which it disables meanwhile) and in front of every other window.
    const int answer =
        MessageBoxW(window_.Handle(), Widen(text).c_str(), Widen(title).c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1 | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    return answer == IDYES;
}

std::string Win32Host::InputBox(const std::string& prompt, const std::string& title) {
    return Narrow(win::AskText(window_.Handle(), Widen(prompt), Widen(title)));
}

void Win32Host::ReportFatal(const std::string& text) {
    std::fprintf(stderr, "morva: %s\n", text.c_str());
    std::fflush(stderr);
    MessageBoxW(window_.Handle(), Widen(text).c_str(), L"Morva",
                MB_OK | MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND);
}

void Win32Host::SetTitle(const std::string& title) {
    if (window_.Handle())
        SetWindowTextW(window_.Handle(), Widen(title).c_str());
}

bool Win32Host::PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The loop that ends the program is further out: it must see the message too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void Win32Host::WaitForMessage(double seconds) {
    // Sleeps until a message arrives or the time is up: a pause spins no core.
    if (timer_) {
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(seconds * 1e7);
        if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
            MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            CancelWaitableTimer(timer_);
            return;
        }
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(seconds * 1000.0), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}

void Win32Host::PumpEvents() {
    if (!PumpPending())
        return;
    WaitForMessage(0.001);
    PumpPending();
}

void Win32Host::PumpEventsUntil(double deadline) {
    if (!PumpPending())
        return;
    // Sleep in one piece until the next message or a millisecond before the end of the pause;
    // the rest is left to the caller's loop: quick pumps that do not sleep.
    const double left = deadline - Clock();
    if (!(left >= 0.002))
        return;
    WaitForMessage(std::min(left, 3600.0) - 0.001);
    PumpPending();
}

double Win32Host::Clock() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * tickSeconds_;
}

std::string Win32Host::AppPath() {
    // Wide all the way: the folder may hold any letters (a user name with accents).
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return Narrow(slash == std::wstring::npos ? std::wstring() : path.substr(0, slash));
}

void Win32Host::Quit(int exitCode) {
    if (quitRequested_)
        return;
    quitRequested_ = true;
    quitCode_ = exitCode;
    if (window_.Handle())
        ::ShowWindow(window_.Handle(), SW_HIDE);
    PostQuitMessage(exitCode);
}

} // namespace tk
