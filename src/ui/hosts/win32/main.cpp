// The native Windows program: the game in a full-screen Win32 window.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/frmMain.h"
#include "ui/hosts/win32/Win32Host.h"
#include "ui/toolkit/windows/Wide.h"

namespace {

// The program's arguments after its name, as UTF-8.
std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    int n = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        for (int i = 1; i < n; ++i)
            args.push_back(tk::win::Narrow(wide[i]));
        LocalFree(wide);
    }
    return args;
}

// Says why the arguments are bad: on the standard error of the console or the shell the
// program was started from, or, started from a shortcut with neither, in a message box.
void SayBadArguments(const std::string& why) {
    const std::string line = "morva: " + why;
    if (!GetStdHandle(STD_ERROR_HANDLE)) {
        if (!AttachConsole(ATTACH_PARENT_PROCESS) || !std::freopen("CONOUT$", "w", stderr)) {
            MessageBoxW(nullptr, tk::win::Widen(why).c_str(), L"Morva", MB_OK | MB_ICONERROR);
            return;
        }
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

/// Starts the game: reads the arguments (`--island N`), builds the window, runs the load
/// event, shows the window and runs the message loop; answers the program's exit status (2 for
/// bad arguments).
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::string bad = tk::ReadArguments(Arguments());
    if (!bad.empty()) {
        SayBadArguments(bad);
        return 2;
    }
    tk::Win32Host host(instance);
    tk::SetHost(&host);
    frmMain::CreateControls();
    if (!host.BuildWindow()) {
        const std::string why = tk::win::ErrorText(GetLastError());
        tk::Deliver([&] { tk::Fatal("the game's window could not be created: " + why); });
        return 1;
    }
    // The load event runs before the window is first shown.
    tk::Deliver(frmMain::Form_Load);
    if (tk::Ended())
        return tk::ExitCode();
    host.ShowWindow();
    return host.Run();
}
