// The harness build of the Windows program, for the tests and benchmarks under Wine only: switches from outside.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/hosts/win32/Win32Host.h"

namespace tk::win {

/// morva.exe's host with two switches, read from the environment at start-up:
///   MORVA_QUIT_AFTER_FIRST_PAINT  the program ends once its first frame is on the screen (the
///                                 start-up and memory benchmarks);
///   MORVA_REPORT_LAYOUT           as that, printing first the layer's description of the
///                                 window with every tile's picture, and the players' colours,
///                                 as one line of JSON (the checks' geometry).
class HarnessHost : public Win32Host {
public:
    explicit HarnessHost(HINSTANCE instance);
    /// Runs the message loop as Win32Host::Run does, unless a switch ends it at the first frame.
    int Run();

private:
    bool quitAfterPaint_ = false, report_ = false;
};

} // namespace tk::win
