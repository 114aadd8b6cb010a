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
    TK_HOST_PRIMITIVES

private:
    bool PumpPending();

    HINSTANCE instance_;
    win::FormWindow window_;
    HANDLE timer_ = nullptr; // a high-resolution waitable timer for the pauses
    double tickSeconds_ = 0;
};

} // namespace tk
