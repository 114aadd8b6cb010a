// The page's tests' view of the game: the layer's description of the window and a few of the game's own records, as JSON.
//
// The product's page does not carry it: the tests' page (morva_web_test, tools/web.sh
// test-build) is the site the tests, the benchmarks and the screenshot use.
#include <emscripten.h>

#include <string>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/web/WebBridge.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Toolkit.h"

/// The window as the layer describes it (with every tile's picture when `board` is not 0), the
/// page's device pixels per CSS pixel, and the game's records the tests ask about: valid until
/// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morva_describe(int board) {
    static std::string text;
    text = "{\"window\":" + tk::DescribeWindow(board != 0);
    text += ",\"dpr\":" + std::to_string(js_pixel_ratio());
    text += ",\"ended\":" + std::string(tk::Ended() ? "true" : "false");
    text += ",\"rowLen\":" + std::to_string(mGlobals::RowLen);
    text += ",\"selected\":" + std::to_string(mGlobals::Selected);
    text += ",\"mode\":" + std::to_string(mGlobals::Mode);
    text += ",\"keyHeld\":" + std::to_string(frmMain::KeyHeld);
    if (board) {
        text += ",\"owners\":[";
        for (std::size_t i = 0; i < mGlobals::Tiles.size(); ++i) {
            if (i)
                text += ',';
            text += std::to_string(mGlobals::Tiles[i].Owner);
        }
        text += "]";
    }
    text += "}";
    return text.c_str();
}
