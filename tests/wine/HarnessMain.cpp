// morva_harness: morva.exe's start-up on the harness host, for the checks and benchmarks under Wine only.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "ui/frmMain.h"
#include "ui/toolkit/windows/Wide.h"

/// Starts the game as morva.exe does (`--island N` read the same way), on the harness host.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    std::vector<std::string> args;
    int n = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        for (int i = 1; i < n; ++i)
            args.push_back(tk::win::Narrow(wide[i]));
        LocalFree(wide);
    }
    if (!tk::ReadArguments(args).empty())
        return 2;
    tk::win::HarnessHost host(instance);
    tk::SetHost(&host);
    frmMain::CreateControls();
    if (!host.BuildWindow())
        return 1;
    tk::Deliver(frmMain::Form_Load);
    if (tk::Ended())
        return tk::ExitCode();
    host.ShowWindow();
    return host.Run();
}
