// The game's one window on Win32: one back buffer the layer paints on, and the platform's input
// translated.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "ui/toolkit/Toolkit.h"

namespace tk::win {

/// The borderless window over the primary monitor, and the canvas the layer paints on: one
/// back buffer the size of the window, a bitmap compatible with the window's device, so that
/// the system holds its pixels. What the layer invalidates is painted into it at once and only
/// that rectangle is invalidated; WM_PAINT copies the invalid part and does nothing else.
class FormWindow : public Canvas {
public:
    FormWindow();
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    /// Creates the hidden window over the primary monitor and gives the layer its view;
    /// false when Windows refuses.
    bool Create(HINSTANCE instance);
    /// Shows the window, takes the keyboard focus and brings it to the screen at once.
    void Show();
    /// The window handle (null before Create).
    HWND Handle() const { return hwnd_; }

    /// The primary monitor in logical pixels of 96 dpi, as the layer counts them.
    Display Screen() const { return {screenW_ * 96.0 / dpi_, screenH_ * 96.0 / dpi_, dpi_ / 96.0}; }

    /// Paints `area` into the back buffer and invalidates it on the window.
    void Invalidate(const PxRect& area);
    /// What was invalidated reaches the screen now.
    void Present();

    // Canvas: GDI on the back buffer.
    TK_CANVAS_PRIMITIVES

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    void Pointer(UINT msg, WPARAM wp, LPARAM lp);
    HFONT FontOf(const FontPx& font);

    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    int screenW_ = 1024, screenH_ = 768;
    HDC backDc_ = nullptr; // the back buffer's device context; measures text before Create
    HBITMAP backBitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::unordered_map<std::string, HFONT> fonts_;
};

} // namespace tk::win
