// The Qt program's start-up and event loop, one for every build of the program.
#pragma once

namespace tk {
class QtHost;
} // namespace tk

namespace tk::qt {

/// True where Qt can open a display; else false, after one line on stderr that says so (Qt
/// itself would abort with a message about plugins). Call before the QApplication exists.
bool DisplayFound();
/// The program's window as its start-up makes it: `layOut` builds the form's controls and
/// `load` is its load event (main.cpp names the game's; the host knows no window of its own).
struct WindowStart {
    void (*layOut)();
    void (*load)();
};
/// The program, once the QApplication has taken its own options out of the arguments: reads
/// the game's (`--island N`), names the application, makes `host` the active host, lays out
/// `window`, builds the host's window, runs the load event, then shows the window and runs the
/// event loop until the program ends. Answers the program's exit status (2 for bad arguments).
int RunProgram(QtHost& host, const WindowStart& window, int argc, char* argv[]);

} // namespace tk::qt
