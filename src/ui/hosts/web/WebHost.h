// The browser's host: the toolkit layer painted on one HTML canvas, its input taken from a queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace tk {

/// The layer's drawing primitives on the page's canvas, in its device pixels; the pictures of
/// one call go to the page in one call.
class WebCanvas : public Canvas {
public:
    /// Starts painting `area`: nothing drawn until End leaves it.
    void Begin(const PxRect& area);
    /// Ends painting the area.
    void End();
    TK_CANVAS_PRIMITIVES

private:
    std::vector<double> batch_; // handle, x, y, width, height of each picture to draw
};

/// The host of the WebAssembly build. Make it the active host, lay out the controls, run the
/// load event, then Run: the game's event loop, which takes the page's input events from the
/// queue until the game ends. Every pause and dialog waits on the same queue, so the page's
/// JavaScript never calls into the game while it waits.
class WebHost : public Host {
public:
    WebHost();

    /// Reads the island the page's address asks for (`?island=N`); a bad number is a line on
    /// the page over a fresh game.
    void ReadAddress();

    /// Handles the page's queued events until the game ends. When the page changes size, the
    /// layer fits the window laid out for its first size to it (tk::SurfaceChanged).
    void Run();

    /// Lays the surface out for the page as it is now and sizes the canvas to it.
    void FitView();

    // Host: each primitive as ui/toolkit/Toolkit.h describes it.
    TK_HOST_PRIMITIVES

private:
    void Handle(const double* event);

    WebCanvas canvas_;
};

} // namespace tk
