// The browser build: the game on a canvas of the page, its event loop run by the web host.
#include <emscripten.h>

#include <string>

#include "ui/frmMain.h"
#include "ui/hosts/web/WebHost.h"

namespace {

tk::WebHost* activeHost = nullptr;

} // namespace

/// The window's state as JSON for the page's tests, with every tile's picture and owner when
/// `board` is not 0; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morva_describe(int board) {
    static std::string text;
    text = activeHost ? activeHost->Describe(board != 0) : "{}";
    return text.c_str();
}

/// Lays out the window, runs the load event, then the game's event loop until the game ends.
int main() {
    static tk::WebHost host;
    activeHost = &host;
    tk::SetHost(&host);
    frmMain::CreateControls();
    try {
        tk::Deliver(frmMain::Form_Load);
    } catch (...) {
        tk::Deliver([] { tk::Fatal("internal error while the game started"); });
    }
    if (!tk::Ended())
        host.Run();
    return tk::ExitCode();
}
