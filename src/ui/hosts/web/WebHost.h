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
    void FillRect(const PxRect& r, Colour colour) override;
    void DrawPictures(const PlacedPicture* pictures, std::size_t count,
                      const PxRect& clip) override;
    void DrawText(const std::string& line, const FontPx& font, Colour colour, int x, int y,
                  const PxRect& clip) override;
    TextSize MeasureText(const std::string& line, const FontPx& font) override;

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
    Display Screen() override;
    Canvas& Surface() override { return canvas_; }
    void Invalidate(const PxRect& area) override;
    void Present() override;
    int KeyState(int key) override;
    int PopupMenu(const std::vector<std::string>& items, double x, double y) override;
    bool AskYesNo(const std::string& title, const std::vector<std::string>& lines) override;
    std::string InputBox(const std::string& title, const std::vector<std::string>& lines) override;
    void ShowError(const std::string& title, const std::vector<std::string>& lines) override;
    void SetTitle(const std::string& title) override;
    void WaitEvents(double until) override;
    double Clock() override;
    std::string AppPath() override;
    void Quit(int exitCode) override;

private:
    void Handle(const double* event);

    WebCanvas canvas_;
};

} // namespace tk
