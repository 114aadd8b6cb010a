// The painter: the form's background, the board's images and the panel, drawn through a Canvas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace tk {

/// Paints everything that shows in `area` (device pixels) onto `canvas`: the form's
/// background, the board's images, then the controls in stacking order, each panel with its
/// children and then its fixed lines; the margins around the screen the window was laid out
/// for show the form's colour.
void PaintArea(Canvas& canvas, const PxRect& area);

/// The source pixel that pixel `i` of a row (or column) `targetLen` device pixels long takes
/// from one `sourceLen` pixels long: the pixel under its centre, or where the centre falls on
/// the edge between two source pixels, the first of them (see docs/ARCHITECTURE.md).
int SourcePixel(int i, int targetLen, int sourceLen);
/// The layer's one rendering of `picture` at `width` x `height` device pixels, by SourcePixel
/// across and down; every host copies it pixel for pixel. Made once a size and kept with the
/// picture (the few sizes last asked for); at the picture's own size, the picture itself (the
/// pointer then owns nothing: it is good while the picture lives).
std::shared_ptr<const Picture> RenderPicture(const Picture& picture, int width, int height);

/// The width and line height of `line` in `font` on `canvas`: measured by the canvas once and
/// kept by font and text, so that no host keeps measurements of its own.
TextSize MeasureLine(Canvas& canvas, const std::string& line, const FontPx& font);
/// Forgets the kept measurements (a new host, or its fonts changed).
void ForgetMeasuredText();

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
