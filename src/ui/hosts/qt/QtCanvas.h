// The Qt host's drawing primitives: the layer's Canvas over a QPainter, in device pixels.
#pragma once

#include <string>
#include <unordered_map>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include "ui/toolkit/Toolkit.h"

namespace tk::qt {

/// Draws what the layer's painter asks on the QPainter given to Begin (a widget's, scaled so
/// that one unit is one device pixel), and measures text as it draws it, also when no painter
/// is there.
class QtCanvas : public tk::Canvas {
public:
    /// Draws on `painter` until End; `area` is the part of the surface being painted.
    void Begin(QPainter& painter, const tk::PxRect& area);
    /// Stops drawing on the painter.
    void End();

    void FillRect(const tk::PxRect& r, tk::Colour colour) override;
    void DrawPicture(const tk::Picture& picture, const tk::PxRect& target,
                     const tk::PxRect& clip) override;
    void DrawText(const std::string& line, const tk::FontPx& font, tk::Colour colour, int x,
                  int y, const tk::PxRect& clip) override;
    tk::TextSize MeasureText(const std::string& line, const tk::FontPx& font) override;

private:
    // A font at one size, with its metrics.
    struct Face {
        QFont font;
        QFontMetrics metrics{QFont()};
    };
    const Face& FaceOf(const tk::FontPx& font);
    // A line of text laid out once in one face (shaping costs many times what drawing its
    // glyphs does, and the panel shows the same few dozen lines over and over).
    struct Line {
        QStaticText text;
        int width = 0;
    };
    Line& LineOf(const std::string& line, const tk::FontPx& font);

    QPainter* painter_ = nullptr;
    tk::PxRect area_;
    std::unordered_map<std::string, Face> faces_; // by family and size
    std::unordered_map<std::string, Line> lines_; // by face and text
};

} // namespace tk::qt
