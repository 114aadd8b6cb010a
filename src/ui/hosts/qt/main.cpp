// The real program: the game in a full-screen Qt window.
#include <QApplication>

#include "ui/frmMain.h"
#include "ui/hosts/qt/QtHost.h"
#include "ui/hosts/qt/QtProgram.h"

/// Starts the game: checks for a display and the arguments (`--island N`), builds the window,
/// runs the load event, then the event loop; answers the program's exit status (2 for bad
/// arguments).
int main(int argc, char* argv[]) {
    if (!tk::qt::DisplayFound())
        return 1;
    // Qt takes its own options out of the arguments; the rest are the game's.
    QApplication app(argc, argv);
    tk::QtHost host;
    return tk::qt::RunProgram(host, {frmMain::CreateControls, frmMain::Form_Load}, argc, argv);
}
