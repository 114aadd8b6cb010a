// The native Windows program's host: the toolkit layer on Win32, GDI and the system's dialogs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/hosts/win32/FormWindow.h"
#include "ui/toolkit/Toolkit.h"

namespace tk {

/// The host of morva.exe: it translates Windows' messages for the layer's router and draws
/// what the layer paints (FormWindow), and shows the system's dialogs. Make it the active
/// host with SetHost, lay out the controls, then BuildWindow, the load event, ShowWindow and
/// Run.
class Win32Host : public Host {
public:
    explicit Win32Host(HINSTANCE instance);
    ~Win32Host() override;
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    /// Creates the hidden window over the primary monitor; false when Windows refuses.
    bool BuildWindow();
    /// Shows the window with the panel holding the keyboard focus.
    void ShowWindow();
    /// Runs the message loop until the program ends; answers its exit status.
    int Run();
    /// The window (for the benchmarks).
    win::FormWindow& Window() { return window_; }

    // Host: each service as ui/toolkit/Toolkit.h describes it.
    float ScreenWidth() override;
    float ScreenHeight() override;
    Canvas& Surface() override { return window_; }
    void Invalidate(const PxRect& area) override;
    void Present() override;
    void Changed(const Control& control) override;
    int KeyState(int key) override;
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
    bool PumpPending();
    void WaitForMessage(double seconds);

    HINSTANCE instance_;
    win::FormWindow window_;
    HANDLE timer_ = nullptr; // a high-resolution waitable timer for the pauses
    double tickSeconds_ = 0;
    bool quitRequested_ = false;
    int quitCode_ = 0;
};

} // namespace tk
