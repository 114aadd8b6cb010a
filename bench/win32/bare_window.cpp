// The benchmarks' bare Win32 program: one borderless window over the screen, only its background.
#include <windows.h>

#include "BareWindow.h"

namespace {

bool quitAfterPaint = false;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        // The game's background colour and nothing else, as the bare Qt window paints it.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(bench::BareBackground);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        if (quitAfterPaint) {
            GdiFlush();
            ExitProcess(0);
        }
        return 0;
    }
    default:
        return bench::BareDefaults(hwnd, msg, wp, lp);
    }
}

} // namespace

/// Shows the window and runs its message loop; with MORVA_BENCH_QUIT_AFTER_FIRST_PAINT set it
/// ends after the first paint, as the game does for the start-up figure.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t flag[8];
    quitAfterPaint = GetEnvironmentVariableW(L"MORVA_BENCH_QUIT_AFTER_FIRST_PAINT", flag, 8) > 0;
    if (!bench::ShowBareWindow(Proc, L"MorvaBareWindow", L"Bare"))
        return 1;
    bench::RunMessageLoop();
    return 0;
}
