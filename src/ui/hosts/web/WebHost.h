// The browser's host: the toolkit layer painted on one HTML canvas, its input taken from a queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace tk {

/// The layer's drawing primitives on the page's canvas, in its device pixels. Pictures are
/// batched and go to the page in one call; the batch is drawn before anything that may lie
/// over it (a fill, a text, a picture with a clip of its own), so the order stays the layer's.
class WebCanvas : public Canvas {
public:
    /// Starts painting `area`: nothing drawn until the next Flush leaves it.
    void Begin(const PxRect& area);
    void FillRect(const PxRect& r, Colour colour) override;
    void DrawPictures(const PlacedPicture* pictures, std::size_t count,
                      const PxRect& clip) override;
    void DrawText(const std::string& line, const FontPx& font, Colour colour, int x, int y,
                  const PxRect& clip) override;
    TextSize MeasureText(const std::string& line, const FontPx& font) override;
    void Flush() override;

private:
    void DrawBatch();
    PxRect area_;
    bool open_ = false;
    std::vector<double> batch_; // handle, x, y, width, height of each picture to draw
    // The page's copies of the batched pictures, kept until the batch is drawn: the layer may
    // let a picture go (a size it no longer keeps) once it has handed it over, and its handle
    // would be gone from the page by then.
    std::vector<std::shared_ptr<void>> batchHeld_;
    std::unordered_map<std::string, TextSize> measured_; // the page's answers, kept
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

    /// Delivers queued events to the layer's input router until the game ends. When the page
    /// changes size, the window is drawn scaled to fit it (tk::View), input mapped alike; the
    /// margins around it show the form's background and take no press.
    void Run();

    // Host: each service as ui/toolkit/Toolkit.h describes it.
    float ScreenWidth() override;
    float ScreenHeight() override;
    Canvas& Surface() override { return canvas_; }
    void Invalidate(const PxRect& area) override;
    void Present() override;
    int PopupMenu(const std::vector<std::string>& items) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::string InputBox(const std::string& prompt, const std::string& title) override;
    void ReportFatal(const std::string& text) override;
    void SetTitle(const std::string& title) override;
    void PumpEvents() override;
    void PumpEventsUntil(double deadline) override;
    double Clock() override;
    std::string AppPath() override;
    void Quit(int exitCode) override;

private:
    void FitView();
    void Paint();
    void Handle(const double* event);
    void HandleAll();
    void TakeDialogKeys();

    WebCanvas canvas_;
    std::vector<PxRect> pending_; // areas invalidated and not yet painted
    double layoutWidth_ = 0, layoutHeight_ = 0; // CSS pixels the window was laid out for
    PxRect screen_; // where that screen shows on the canvas, scaled to fit
    int marginPresses_ = 0; // buttons that went down in the margins around it, not yet up
    bool quit_ = false;
};

} // namespace tk
