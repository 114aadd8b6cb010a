// The game's window under Wine for morva_bench_x: the real Win32 window of morva.exe on the
// seeded board, with the bench's commands read from standard input.
//
// A seeded game (five opponents) with the block of ServeBoard.h in the middle of the board.
// Lines on stdin: the commands of bench::Answer, and "quit"; "enabled" is said whenever the
// window takes input again (the end of an opponents' round). Once the window is on the screen
// it says "ready X-WINDOW".
#include <windows.h>

#include <string>

#include "GameWindow.h"
#include "ServeBoard.h"
#include "StdinLines.h"
#include "ui/frmMain.h"
#include "ui/hosts/win32/Win32Host.h"
#include "ui/toolkit/Island.h"

namespace {

bool ready = false, enabled = true;

// The game's own share of a click, for the log: from the release reaching the window to the
// end of the first paint after it (the copy into the window's surface; Wine's copy of the
// surface to the X server comes after it, and the X client sees only the sum).
WNDPROC gameProc = nullptr;
LARGE_INTEGER releasedAt{}, ticks{};
bool awaitingPaint = false;

double MsSince(const LARGE_INTEGER& t0) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - t0.QuadPart) * 1000.0 /
           static_cast<double>(ticks.QuadPart);
}

LRESULT CALLBACK Traced(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONUP) {
        QueryPerformanceCounter(&releasedAt);
        awaitingPaint = true;
    }
    const LRESULT result = CallWindowProcW(gameProc, hwnd, msg, wp, lp);
    if (msg == WM_PAINT && awaitingPaint) {
        awaitingPaint = false;
        const std::string line =
            "serve: release to the end of its first paint " + std::to_string(MsSince(releasedAt)) +
            " ms\n";
        DWORD n = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &n,
                  nullptr);
    }
    return result;
}

std::string Centre(const tk::PxRect& r) {
    POINT p{r.X + r.W / 2, r.Y + r.H / 2};
    ClientToScreen(bench::GameWindow(), &p);
    return "at " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// The commands' own window (message-only): lines, and a timer that watches the form's state.
LRESULT CALLBACK Commands(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == bench::WM_BENCH_LINE) {
        const std::string* line = reinterpret_cast<const std::string*>(lp);
        if (*line == "quit")
            ExitProcess(0);
        const std::string answer = bench::Answer(*line, Centre);
        bench::Say(answer.empty() ? "unknown " + *line : answer);
        delete line;
        return 0;
    }
    if (msg == WM_TIMER) {
        if (!ready) {
            // The message loop runs: the window has had its first paint.
            ready = true;
            bench::SayReady(bench::GameWindow());
        }
        // Polled rather than told: a round lasts seconds, and its end is waited for, not timed.
        const bool now = frmMain::Form.Enabled();
        if (now && !enabled)
            bench::Say("enabled");
        enabled = now;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

/// Builds and shows the seeded window as morva.exe does, then runs its message loop.
int main() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The island the in-memory host plays with seed 2, as the Qt window's served board.
    tk::AskIsland(2);
    tk::Win32Host host(instance);
    tk::SetHost(&host);
    frmMain::CreateControls();
    if (!host.BuildWindow())
        return 1;
    if (!tk::Deliver(frmMain::Form_Load) || tk::Ended() || !bench::PlaceServeBoard())
        return 1;
    tk::Deliver(bench::Fixture);
    host.ShowWindow();
    QueryPerformanceFrequency(&ticks);
    gameProc = bench::Subclass(bench::GameWindow(), Traced);

    WNDCLASSW wc{};
    wc.lpfnWndProc = Commands;
    wc.hInstance = instance;
    wc.lpszClassName = L"MorvaBenchCommands";
    RegisterClassW(&wc);
    const HWND commands = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, instance, nullptr);
    if (!commands)
        return 1;
    SetTimer(commands, 1, 25, nullptr);
    bench::PostStdinLines(commands);
    return host.Run();
}
