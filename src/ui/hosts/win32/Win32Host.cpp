// The native Windows program's host: the toolkit layer on Win32, GDI and the system's dialogs.
#include "ui/hosts/win32/Win32Host.h"

#include <algorithm>
#include <cmath>

#include "ui/hosts/win32/InputBox.h"
#include "ui/toolkit/Platform.h"
#include "ui/toolkit/windows/Wide.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace tk {

using win::Narrow;
using win::Widen;

Win32Host::Win32Host(HINSTANCE instance) : instance_(instance) {
    platform::ResetPlatform();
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

Display Win32Host::Screen() { return window_.Screen(); }
Canvas& Win32Host::Surface() { return window_; }
void Win32Host::Invalidate(const PxRect& area) { window_.Invalidate(area); }
void Win32Host::Present() { window_.Present(); }
// Windows knows whether a key is down now, wherever it went down or came up.
int Win32Host::KeyState(int key) { return (GetAsyncKeyState(key) & 0x8000) ? 1 : 0; }

int Win32Host::Run() {
    MSG msg{};
    BOOL got = 0;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // WM_QUIT carries the exit status.
    return tk::Ended() ? tk::ExitCode() : got == 0 ? static_cast<int>(msg.wParam) : 0;
}

namespace {

// A dialog's text: its lines as Windows breaks them.
std::wstring Joined(const std::vector<std::string>& lines) {
    return Widen(JoinLines(lines, "\r\n"));
}

} // namespace

int Win32Host::PopupMenu(const std::vector<std::string>& items, double x, double y) {
    HWND hwnd = window_.Handle();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        AppendMenuW(menu, MF_STRING, i + 1, Widen(items[i]).c_str());
    POINT at{static_cast<LONG>(x), static_cast<LONG>(y)};
    ClientToScreen(hwnd, &at);
    // The menu closes when the user clicks elsewhere only if its owner is in the foreground.
    SetForegroundWindow(hwnd);
    const int chosen = static_cast<int>(TrackPopupMenuEx(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x,
        at.y, hwnd, nullptr));
    PostMessageW(hwnd, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen > 0 ? chosen - 1 : -1;
}

bool Win32Host::AskYesNo(const std::string& title, const std::vector<std::string>& lines) {
    // Owned by the window (which it disables meanwhile) and in front of every other window.
    const int answer =
        MessageBoxW(window_.Handle(), Joined(lines).c_str(), Widen(title).c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1 | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    return answer == IDYES;
}

std::string Win32Host::InputBox(const std::string& title, const std::vector<std::string>& lines) {
    return Narrow(win::AskText(window_.Handle(), Joined(lines), Widen(title)));
}

void Win32Host::ShowError(const std::string& title, const std::vector<std::string>& lines) {
    MessageBoxW(window_.Handle(), Joined(lines).c_str(), Widen(title).c_str(),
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

void Win32Host::WaitEvents(double until) {
    if (!PumpPending())
        return;
    const double left = std::min(until - Clock(), 3600.0);
    if (!(left > 0))
        return;
    // Sleeps until a message arrives or the time is up: a pause spins no core.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(left * 1e7);
    if (timer_ && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
        MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        CancelWaitableTimer(timer_);
    } else {
        // Whole milliseconds, rounded up: a wait rounded down to 0 would return at once.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::ceil(left * 1000.0)),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    PumpPending();
}

double Win32Host::Clock() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * tickSeconds_;
}

std::string Win32Host::AppPath() {
    // Wide all the way: the folder may hold any letters (a user name with accents); a path
    // holds at most 32767 of them.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    const std::size_t slash = path.find_last_of(L"\\/");
    return Narrow(slash == std::wstring::npos ? std::wstring() : path.substr(0, slash));
}

void Win32Host::Quit(int exitCode) {
    if (window_.Handle())
        ::ShowWindow(window_.Handle(), SW_HIDE);
    PostQuitMessage(exitCode);
}

} // namespace tk
