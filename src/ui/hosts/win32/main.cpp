// The native Windows program: the game in a full-screen Win32 window.
#include <windows.h>

#include "ui/frmMain.h"
#include "ui/hosts/win32/Win32Host.h"
#include "ui/toolkit/windows/Wide.h"

#ifdef MORVA_HARNESS
// The harness build of the tests and benchmarks (tests/wine/Harness.h): the same program with
// a few switches from outside. morva.exe itself has none.
#include "Harness.h"
using ProgramHost = tk::win::HarnessHost;
#else
using ProgramHost = tk::Win32Host;
#endif

/// Starts the game: builds the window, runs the load event, shows the window and runs the
/// message loop; answers the program's exit status.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ProgramHost host(instance);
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
