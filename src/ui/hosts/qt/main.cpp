// The real program: the game in a full-screen Qt window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>

#include "ui/frmMain.h"
#include "ui/hosts/qt/QtHost.h"
#include "ui/toolkit/Services.h"

namespace {

// True when an environment variable holds a value.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

/// Starts the game: checks for a display and the arguments (`--island N`), builds the window,
/// runs the load event, then the event loop; answers the program's exit status (2 for bad
/// arguments).
int main(int argc, char* argv[]) {
#if defined(__linux__)
    // Without a display Qt would abort with a message about plugins; one clear line is better.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fputs("morva: no graphical display found (DISPLAY is not set); start the game from "
                   "a desktop session.\n",
                   stderr);
        return 1;
    }
#endif
    // Qt takes its own options out of the arguments; the rest are the game's.
    QApplication app(argc, argv);
    const std::string bad = tk::ReadArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!bad.empty()) {
        std::fprintf(stderr, "morva: %s\n", bad.c_str());
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Morva"));
    // Lets Wayland docks and task bars match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("morva"));

    // A game stopped by the desktop or a terminal leaves nothing in the temporary directory.
    tk::CleanUpOnSignals();
    tk::QtHost host;
    tk::SetHost(&host);
    frmMain::CreateControls();
    host.BuildWindow();
    // The load event runs before the window is first shown.
    tk::Deliver(frmMain::Form_Load);
    if (tk::Ended())
        return tk::ExitCode();
    host.ShowWindow();
    const int status = QApplication::exec();
    const int code = tk::Ended() ? tk::ExitCode() : status;
    // Qt 6.4's Wayland platform can wait forever in its own teardown: its reading thread waits
    // for a read of the display connection that the event loop had begun when it was left.
    // The window is closed and the game keeps nothing, so under Wayland the process ends here,
    // through the ordinary exit handlers (which remove the private temporary directory).
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::exit(code);
    }
    return code;
}
