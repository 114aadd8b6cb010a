// The Qt host's drawing primitives: the layer's Canvas over a QPainter, in device pixels.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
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
    /// With `on` false every line of text is drawn glyph by glyph, never copied from a
    /// rendering kept from before (tests compare both ways).
    void KeepTextRenderings(bool on) { keepRenderings_ = on; }

    void FillRect(const tk::PxRect& r, tk::Colour colour) override;
    void DrawPictures(const tk::PlacedPicture* pictures, std::size_t count,
                      const tk::PxRect& clip) override;
    void DrawText(const std::string& line, const tk::FontPx& font, tk::Colour colour, int x,
                  int y, const tk::PxRect& clip) override;
    tk::TextSize MeasureText(const std::string& line, const tk::FontPx& font) override;

private:
    // A line of text rendered once over a plain background, ready to be copied.
    struct Rendering {
        tk::Colour colour = 0, background = 0;
        QImage pixels; // the line's reach (see Line::reach)
    };
    // A line of text laid out once in one face (shaping costs many times what drawing its
    // glyphs does, and the panel shows the same few dozen lines over and over), and the
    // looks it was drawn in.
    struct Line {
        QStaticText text;
        int width = 0;
        QRect reach;                       // the line box and every pixel its glyphs may touch,
                                           // from the box's top left
        std::vector<Rendering> renderings; // the latest last
    };
    // A font at one size, with its metrics and its lines.
    struct Face {
        std::string family;
        double pixels = 0;
        QFont font;
        QFontMetrics metrics{QFont()};
        int height = 0;
        std::unordered_map<std::string, Line> lines;
    };
    // What the current paint put on a rectangle of the area: a plain colour or anything else.
    struct Mark {
        tk::PxRect rect;
        bool plain = false;
        tk::Colour colour = 0;
    };

    Face& FaceOf(const tk::FontPx& font);
    Line& LineOf(Face& face, const std::string& line);
    /// True, with its colour, when all of `r` shows one colour that this paint filled it with.
    bool PlainBeneath(const tk::PxRect& r, tk::Colour& colour) const;
    const QImage& RenderingOf(const Face& face, Line& line, tk::Colour colour,
                              tk::Colour background);

    QPainter* painter_ = nullptr;
    tk::PxRect area_;
    QImage::Format format_ = QImage::Format_RGB32; // the surface's, for the renderings
    int dpi_ = 96;                                 // the surface's logical resolution
    bool keepRenderings_ = true;
    std::vector<Mark> marks_; // of this area, in painting order
    std::vector<std::unique_ptr<Face>> faces_;
    Face* lastFace_ = nullptr;
    std::size_t lineCount_ = 0;
};

} // namespace tk::qt
