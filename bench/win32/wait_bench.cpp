// Wait(500) in the real Win32 message loop: how late each pause ends and what it costs the
// processor.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "GameWindow.h"
#include "board/mSetup.h"
#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/win32/Win32Host.h"

namespace {

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& f) {
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                                   f.dwLowDateTime) *
               1e-7;
    };
    return seconds(kernel) + seconds(user);
}

// The game window's paint messages, counted in front of its own procedure.
WNDPROC gameProc = nullptr;
long long paints = 0;

LRESULT CALLBACK CountPaints(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT)
        ++paints;
    return CallWindowProcW(gameProc, hwnd, msg, wp, lp);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

/// Shows the game's window, then times nine pauses of 500 ms, each after a tile change as the
/// opponents make them; prints bench.sh's rows.
int main() {
    tk::Win32Host host(GetModuleHandleW(nullptr));
    tk::SetHost(&host);
    frmMain::CreateControls();
    if (!host.BuildWindow())
        return 1;
    tk::Deliver(frmMain::Form_Load);
    if (tk::Ended())
        return 1;
    host.ShowWindow();
    gameProc = bench::Subclass(bench::GameWindow(), CountPaints);
    std::vector<double> late;
    double cpuTotal = 0, wallTotal = 0;
    long long pausePaints = 0;
    const bool ok = tk::Deliver([&] {
        mPublicRoutines::Wait(1000, 0); // settle
        for (int k = 0; k < 9; ++k) {
            const int tile = 100 + k * 37;
            std::int32_t kind = k % 2 ? mGlobals::KindSoldier1 : mGlobals::KindLand;
            frmMain::Board.SetPicture(tile, mSetup::TilePic(kind));
            const long long p0 = paints;
            const double c0 = CpuSeconds(), t0 = host.Clock();
            mPublicRoutines::Wait(500, 0);
            const double t1 = host.Clock(), c1 = CpuSeconds();
            late.push_back((t1 - t0 - 0.5) * 1000.0);
            cpuTotal += c1 - c0;
            wallTotal += t1 - t0;
            pausePaints += paints - p0;
        }
    });
    if (!ok || late.empty())
        return 1;
    const double worst = *std::max_element(late.begin(), late.end());
    // Processor time is counted in the system's ticks (10 ms under Wine): summed over the nine
    // pauses, not per pause.
    const double lateMedian = Median(late), cpuShare = cpuTotal / wallTotal * 100.0;
    std::printf("ROW|Win3|under Wine: Wait(500) in the Win32 message loop, time past its end "
                "(median of 9)|%.2f ms (worst %.2f)|<= 2 ms|%s\n",
                lateMedian, worst, lateMedian <= 2.0 ? "PASS" : "MISS");
    std::printf("ROW|Win4|under Wine: processor time of the game while it waits (9 pauses)"
                "|%.2f %% of a core (%.0f ms in %.1f s)|< 5 %%|%s\n",
                cpuShare, cpuTotal * 1000.0, wallTotal, cpuShare < 5.0 ? "PASS" : "MISS");
    std::printf("INFO|Win3|Wait(500) under Wine: %lld paints during the nine pauses (one tile "
                "changed before each)\n",
                pausePaints);
    std::fflush(stdout);
    return 0;
}
