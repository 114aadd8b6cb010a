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
    bool BuildWindow() { return window_.Create(instance_); }
    /// Shows the window with the panel holding the keyboard focus.
    void ShowWindow() { window_.Show(); }
    /// Runs the message loop until the program ends; answers its exit status.
    int Run();

    // Host: each primitive as ui/toolkit/Toolkit.h describes it.
    Display Screen() override { return window_.Screen(); }
    Canvas& Surface() override { return window_; }
    void Invalidate(const PxRect& area) override { window_.Invalidate(area); }
    void Present() override { window_.Present(); }
    /// Windows knows whether a key is down now, wherever it went down or came up.
    int KeyState(int key) override { return (GetAsyncKeyState(key) & 0x8000) ? 1 : 0; }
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
    bool PumpPending();

    HINSTANCE instance_;
    win::FormWindow window_;
    HANDLE timer_ = nullptr; // a high-resolution waitable timer for the pauses
    double tickSeconds_ = 0;
};

} // namespace tk
