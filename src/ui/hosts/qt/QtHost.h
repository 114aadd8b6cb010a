// The real program's host: the toolkit layer's window as one Qt 6 widget, and Qt's dialogs, clock
// and event loop.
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
class QtHost : public Host, private QObject {
public:
    /// A host with no window yet.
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

    // Host: each primitive as ui/toolkit/Toolkit.h describes it.
    TK_HOST_PRIMITIVES

private:
    /// Every key event of the program, a dialog's too: which keys are down (KeyState).
    bool eventFilter(QObject* watched, QEvent* event) override;

    qt::QtCanvas canvas_;
    std::unique_ptr<qt::FormWindow> window_;
    QTimer wake_;                 // ends a wait for events at its time
    std::vector<int> down_;       // the keys down, as the key events told
    std::string title_ = "Morva"; // the window's title, also for a window built later
    std::string appPath_;         // the program's directory, once asked for
};

} // namespace tk
