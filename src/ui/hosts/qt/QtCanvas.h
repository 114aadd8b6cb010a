// The Qt host's drawing primitives: the layer's Canvas over a QPainter, in device pixels.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
    /// Draws on `painter` until End; `area` is the part of the surface being painted, and
    /// every primitive stays inside it.
    void Begin(QPainter& painter, const tk::PxRect& area);
    /// Stops drawing on the painter.
    void End();

    TK_CANVAS_PRIMITIVES

private:
    // A font at one size with its metrics, and its lines shaped for drawing: Qt's glyph runs,
    // since shaping costs many times what drawing the glyphs does.
    struct Face {
        std::string family;
        double pixels = 0;
        QFont font;
        QFontMetrics metrics{QFont()};
        std::unordered_map<std::string, QStaticText> lines;
    };
    Face& FaceOf(const tk::FontPx& font);

    QPainter* painter_ = nullptr;
    tk::PxRect area_;
    std::vector<std::unique_ptr<Face>> faces_;
};

} // namespace tk::qt
