// The window of the bench's bare Qt programs: its background, and shown as the game shows its own.
#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace bench {

/// The game's background, which a bare window paints where the game paints its own.
inline const QColor BareBackground(0x00, 0x06, 0x51);

/// Shows `window` full screen over the whole primary screen.
inline void ShowOverScreen(QWidget& window) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(screen);
    window.showFullScreen();
    window.setGeometry(screen); // without a window manager, as the game does
}

} // namespace bench
