// The painter: the form's background, the board's images and the panel, drawn through a Canvas.
#pragma once

#include <string>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace tk {

/// Paints everything that shows in `area` (device pixels) onto `canvas`: the form's
/// background, the board's images, then the controls in stacking order, each panel with its
/// children and then its fixed lines. Ends with the canvas's Flush.
void PaintArea(Canvas& canvas, const PxRect& area);

/// The font a label is drawn in at the view's scale.
FontPx FontAt(const Font& font, double pixelsPerTwip);
/// The lines a text shows: split at "\r\n" (a lone CR or LF shows as a blank); with
/// `wrapWidth` > 0 each line's words are also wrapped within that many pixels, a word too long
/// for a line standing alone on one.
std::vector<std::string> TextLines(Canvas& canvas, const std::string& text, const FontPx& font,
                                   int wrapWidth);
/// The size in twips that `text` takes in `font` (lines split at "\r\n"), measured at the
/// logical scale (15 twips a pixel), as a label that sizes itself to its text takes it.
void MeasureText(const Font& font, const std::string& text, float& width, float& height);
/// The colour of the text of a disabled label.
inline constexpr Colour DisabledText = 0x808080;

} // namespace tk
