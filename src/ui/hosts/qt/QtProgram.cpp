// The Qt program's start-up and event loop, one for every build of the program.
#include "ui/hosts/qt/QtProgram.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>

#include "ui/hosts/qt/QtHost.h"
#include "ui/toolkit/Services.h"

namespace tk::qt {

namespace {

// True when an environment variable holds a value.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool DisplayFound() {
#if defined(__linux__)
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fputs("morva: no graphical display found (DISPLAY is not set); start the game from "
                   "a desktop session.\n",
                   stderr);
        return false;
    }
#endif
    return true;
}

int RunProgram(QtHost& host, const WindowStart& window, int argc, char* argv[]) {
    const std::string bad = ReadArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!bad.empty()) {
        std::fprintf(stderr, "morva: %s\n", bad.c_str());
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Morva"));
    // Lets Wayland docks and task bars match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("morva"));

    // A game stopped by the desktop or a terminal leaves nothing in the temporary directory.
    CleanUpOnSignals();
    SetHost(&host);
    window.layOut();
    host.BuildWindow();
    // The load event runs before the window is first shown.
    Deliver(window.load);
    if (Ended())
        return ExitCode();
    host.ShowWindow();
    const int status = QApplication::exec();
    const int code = Ended() ? ExitCode() : status;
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

} // namespace tk::qt
