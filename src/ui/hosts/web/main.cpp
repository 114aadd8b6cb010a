// The browser build: the game on a canvas of the page, its event loop run by the web host.
#include "ui/frmMain.h"
#include "ui/hosts/web/WebHost.h"

/// Reads the island the address asks for, lays out the window, runs the load event, then the
/// game's event loop until the game ends.
int main() {
    static tk::WebHost host;
    tk::SetHost(&host);
    host.FitView();
    host.ReadAddress();
    frmMain::CreateControls();
    tk::Deliver(frmMain::Form_Load);
    if (!tk::Ended())
        host.Run();
    return tk::ExitCode();
}
