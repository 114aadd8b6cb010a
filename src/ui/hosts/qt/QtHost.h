// The real program's host: the toolkit layer drawn and driven by Qt 6 Widgets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QTimer>

#include "ui/toolkit/Toolkit.h"

class QWidget;

namespace tk {

namespace qt {
class BoardWidget;
class ControlWidget;
class FormWindow;
class ToolsWidget;
} // namespace qt

/// The host of the real program. Needs a QApplication; make it the active host with SetHost,
/// lay out the controls (frmMain::CreateControls), then BuildWindow, the load event and
/// ShowWindow.
class QtHost : public Host {
public:
    /// A host with no window yet; maps the game's fonts to installed ones where missing.
    QtHost();
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    /// Creates the window and a widget for every control of frmMain, as they are laid out now.
    void BuildWindow();
    /// Shows the window frameless over the whole primary screen, the panel holding the focus.
    void ShowWindow();

    /// The top-level window (null before BuildWindow).
    QWidget* Window() const;
    /// The board widget (null before BuildWindow).
    qt::BoardWidget* BoardView() const;
    /// The tool panel widget (null before BuildWindow).
    qt::ToolsWidget* Panel() const;
    /// The widget that shows `control`, or null.
    QWidget* WidgetOf(const Control& control) const;
    /// True once Quit was called, and the exit status it was given.
    bool QuitRequested() const { return quitRequested_; }
    int QuitCode() const { return quitCode_; }

    // Host: each service as ui/Toolkit.h describes it.
    float ScreenWidth() override;
    float ScreenHeight() override;
    void Changed(const Control& control) override;
    void TileChanged(int index) override;
    void Refresh(const Control& control) override;
    void MeasureText(const Font& font, const std::string& text, float& width,
                     float& height) override;
    int PopupMenu(const std::vector<std::string>& items) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    std::string InputBox(const std::string& prompt, const std::string& title) override;
    void ReportFatal(const std::string& text) override;
    void PumpEvents() override;
    void PumpEventsUntil(double deadline) override;
    double Clock() override;
    std::uint64_t ClockSeed() override;
    std::string AppPath() override;
    void Quit(int exitCode) override;

private:
    /// Schedules the repaints that the labels changed so far need, and paints and puts on the
    /// screen everything that changed if a Refresh asked for it.
    void PaintHeldRefresh();
    /// Paints and puts on the screen everything that changed so far, in one go; runs at the
    /// end of every window event, so that what the event changed shows before the next one.
    void PaintChanges();

    std::unique_ptr<qt::FormWindow> window_;
    std::unordered_map<const Control*, qt::ControlWidget*> widgets_;
    QTimer wake_; // wakes an idle event pump after about a millisecond
    std::uint64_t seedCounter_ = 0;
    std::uint64_t lastSeed_ = 0;
    std::string appPath_; // the program's directory, once asked for
    bool refreshHeld_ = false; // a Refresh inside a window event waits for its end
    bool quitRequested_ = false;
    int quitCode_ = 0;
};

} // namespace tk
