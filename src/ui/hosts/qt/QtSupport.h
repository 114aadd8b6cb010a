// Small helpers shared by the Qt widgets: event delivery, units, colours, fonts, texts, pictures.
#pragma once

#include <functional>
#include <string>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QRect>
#include <QString>
#include <QStringList>

#include "ui/toolkit/Toolkit.h"

namespace tk::qt {

/// Twips per logical pixel.
inline constexpr double TwipsPerPixel = 15.0;

/// Runs one window event's handler in the game through tk::Deliver; no exception ever
/// leaves it, so none can cross Qt's event dispatch. Answers false once the program has ended.
bool Dispatch(const std::function<void()>& handler);
/// Sets what runs each time a dispatched window event has returned, before the next event is
/// handled (the host puts a refresh held back during the event on the screen); empty for none.
void SetAfterEvent(std::function<void()> hook);
/// True while a dispatched window event's handler runs.
bool InDispatch();

/// The game's code for one mouse button (left 1, right 2, middle 4; 0 for any other).
int ButtonCode(Qt::MouseButton button);
/// The game's bit set of the buttons held.
int ButtonState(Qt::MouseButtons buttons);
/// The game's shift state (shift 1, control 2, alt 4).
int ShiftState(Qt::KeyboardModifiers modifiers);
/// The game's key code for a key event (Windows virtual-key numbering; 0 when unknown).
int KeyCode(const QKeyEvent& event);

/// A length in logical pixels as twips.
inline float ToTwips(double px) { return static_cast<float>(px * TwipsPerPixel); }
/// A rectangle in twips as logical pixels; edges are rounded, so rectangles that touch in
/// twips touch on the screen too.
QRect TwipsToPixels(float left, float top, float width, float height);

/// A colour 0xRRGGBB as an opaque QColor.
QColor ToQColor(tk::Colour colour);
/// The Qt font for a game font; an empty family means the application's default font.
QFont ToQFont(const tk::Font& font);
/// The lines of a text, broken at "\r\n"; a lone CR or LF shows as a blank.
QStringList TextLines(const std::string& text);

/// The picture as an image at its own size (converted once and kept in its Native slot);
/// a null image for an empty picture.
const QImage& NaturalImage(const tk::Picture& picture);
/// The picture scaled once (nearest neighbour, to keep the pixel art sharp) to `deviceSize`
/// device pixels for a screen of `devicePixelRatio`; kept in its Native slot until another
/// size is asked for.
const QImage& ScaledImage(const tk::Picture& picture, QSize deviceSize, qreal devicePixelRatio);

} // namespace tk::qt
