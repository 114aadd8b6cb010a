// The harness build of the Windows program, for the tests and benchmarks under Wine only: switches from outside.
#include "Harness.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "opponents/mOpponent.h"
#include "ui/toolkit/Describe.h"

namespace tk::win {

namespace {

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The window as the layer describes it at the first frame, with the picture of every tile, and
// each player's panel colour: the checks' geometry and colours, on one line.
void ReportLayout() {
    std::string players;
    for (std::int16_t p = 1; p <= 7; ++p) {
        if (p > 1)
            players += ',';
        players += std::to_string(mOpponent::PanelColour(p));
    }
    std::printf("{\"window\":%s,\"players\":[%s]}\n", DescribeWindow(true).c_str(), players.c_str());
    std::fflush(stdout);
}

} // namespace

HarnessHost::HarnessHost(HINSTANCE instance) : Win32Host(instance) {
    report_ = IsSet("MORVA_REPORT_LAYOUT");
    quitAfterPaint_ = report_ || IsSet("MORVA_QUIT_AFTER_FIRST_PAINT");
}

int HarnessHost::Run() {
    if (!quitAfterPaint_)
        return Win32Host::Run();
    // The window shows its first frame once nothing of it waits to be painted.
    HWND window = FindWindowW(L"MorvaWindow", nullptr);
    MSG msg;
    while (window && GetUpdateRect(window, nullptr, FALSE) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (report_)
        ReportLayout();
    // The first frame is on the screen, and the program ends as the bare window does, without
    // taking its window down first (under Wine with no window manager that alone waits two
    // seconds for one).
    GdiFlush();
    ExitProcess(0);
}

} // namespace tk::win
