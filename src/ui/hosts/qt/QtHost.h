// The real program's host: the toolkit layer's window as one Qt 6 widget, and Qt's dialogs, clock and event loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>

#include "ui/hosts/qt/QtCanvas.h"
#include "ui/toolkit/Toolkit.h"

class QWidget;

namespace tk {

namespace qt {
class FormWindow;
} // namespace qt

/// The host of the real program. Needs a QApplication; make it the active host with SetHost,
/// lay out the controls (the program's start-up), then BuildWindow, the load event and
/// ShowWindow.
class QtHost : public Host {
public:
    /// A host with no window yet; maps the game's fonts to installed ones where missing.
    QtHost();
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    /// Creates the window over the primary screen and gives the layer its surface.
    void BuildWindow();
    /// Shows the window frameless over the whole primary screen, holding the keyboard focus.
    void ShowWindow();

    /// The top-level window (null before BuildWindow).
    QWidget* Window() const;
    /// True once Quit was called, and the exit status it was given.
    bool QuitRequested() const { return quitRequested_; }
    int QuitCode() const { return quitCode_; }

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
    /// Paints and puts on the screen everything that changed so far if a Refresh inside the
    /// current window event asked for it (a dialog shows it before it opens).
    void PaintHeldRefresh();
    /// Paints and puts on the screen everything that changed so far, in one go; runs at the
    /// end of every window event, so that what the event changed shows before the next one.
    void PaintChanges();

    qt::QtCanvas canvas_;
    std::unique_ptr<qt::FormWindow> window_;
    QTimer wake_; // wakes an idle event pump after about a millisecond, or at a pause's deadline
    std::string title_ = "Morva"; // the window's title, also for a window built later
    std::string appPath_; // the program's directory, once asked for
    bool refreshHeld_ = false; // a Refresh inside a window event waits for its end
    bool quitRequested_ = false;
    int quitCode_ = 0;
};

} // namespace tk
