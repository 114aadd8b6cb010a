// Small helpers of the Qt host: event codes, colours, fonts, texts and pictures in Qt's terms.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QKeyEvent>

#include "ui/toolkit/Toolkit.h"

namespace tk::qt {

/// The game's code for one mouse button (left 1, right 2, middle 4; 0 for any other).
int ButtonCode(Qt::MouseButton button);
/// The game's bit set of the buttons held.
int ButtonState(Qt::MouseButtons buttons);
/// The game's shift state (shift 1, control 2, alt 4).
int ShiftState(Qt::KeyboardModifiers modifiers);
/// The layer's key code for a key event (tk::platform); 0 for a key it has none for.
int KeyCode(const QKeyEvent& event);

/// A colour 0xRRGGBB as an opaque QColor.
QColor ToQColor(tk::Colour colour);
/// The Qt font for a game font at an em size in device pixels; an empty family means the
/// application's default font.
QFont ToQFont(const tk::FontPx& font);

/// The picture as an image at its own size (converted once and kept in its Native slot);
/// a null image for an empty picture.
const QImage& NaturalImage(const tk::Picture& picture);

} // namespace tk::qt
