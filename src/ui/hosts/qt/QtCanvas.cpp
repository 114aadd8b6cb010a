// The Qt host's drawing primitives: the layer's Canvas over a QPainter, in device pixels.
#include "ui/hosts/qt/QtCanvas.h"

#include <algorithm>
#include <cmath>

#include <QPaintEngine>
#include <QPixmap>

#include "ui/hosts/qt/QtSupport.h"

namespace tk::qt {

namespace {

QRect ToQRect(const tk::PxRect& r) { return {r.X, r.Y, r.W, r.H}; }

// Beyond this many lines laid out, the cache starts afresh (the panel's come to a few dozen;
// only a stream of new messages would grow it).
constexpr std::size_t MaxLines = 512;
// The looks a line is kept in: a command enabled and disabled, a line on two backgrounds.
constexpr std::size_t MaxRenderings = 4;
// Glyphs may reach past what the font's metrics say by antialiasing and hinting.
constexpr int InkMargin = 2;

} // namespace

void QtCanvas::Begin(QPainter& painter, const tk::PxRect& area) {
    painter_ = &painter;
    area_ = area;
    marks_.clear();
    // Renderings are made in the surface's own format and resolution, so that copying one
    // gives the pixels that drawing the glyphs there would.
    const QPaintDevice* device =
        painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image)
        format_ = static_cast<const QImage*>(device)->format();
    else if (device && device->devType() == QInternal::Pixmap)
        format_ = static_cast<const QPixmap*>(device)->hasAlphaChannel()
                      ? QImage::Format_ARGB32_Premultiplied
                      : QImage::Format_RGB32;
    if (painter.device())
        dpi_ = painter.device()->logicalDpiY();
    // No clip of the painter's own: every primitive keeps inside the area itself, and Qt would
    // otherwise fill each picture span by span where one copy does.
}

void QtCanvas::End() {
    painter_ = nullptr;
    marks_.clear();
}

void QtCanvas::FillRect(const tk::PxRect& r, tk::Colour colour) {
    const tk::PxRect part = tk::Intersect(r, area_);
    if (!painter_ || part.Empty())
        return;
    painter_->fillRect(ToQRect(part), ToQColor(colour));
    marks_.push_back({part, true, colour});
}

void QtCanvas::DrawPictures(const tk::PlacedPicture* pictures, std::size_t count,
                            const tk::PxRect& clip) {
    const tk::PxRect bounds = tk::Intersect(clip, area_);
    if (!painter_ || bounds.Empty())
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const tk::PlacedPicture& p = pictures[i];
        const QImage& image = NaturalImage(*p.Shown);
        if (image.isNull())
            continue;
        for (int k = 0; k < p.Count; ++k) {
            const tk::PxRect target{p.X + k * image.width(), p.Y, image.width(), image.height()};
            const tk::PxRect part = tk::Intersect(target, bounds);
            if (part.Empty())
                continue;
            if (part == target)
                painter_->drawImage(QPoint(target.X, target.Y), image);
            else
                painter_->drawImage(QPoint(part.X, part.Y), image,
                                    QRect(part.X - target.X, part.Y - target.Y, part.W, part.H));
            marks_.push_back({part, false, 0});
        }
    }
}

bool QtCanvas::PlainBeneath(const tk::PxRect& r, tk::Colour& colour) const {
    // The latest thing painted over any of it decides: a fill holding all of it, or nothing
    // known (a picture, text, or pixels from before this paint).
    for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) {
        if (tk::Intersect(it->rect, r).Empty())
            continue;
        if (!it->plain || !it->rect.Contains(r))
            return false;
        colour = it->colour;
        return true;
    }
    return false;
}

const QImage& QtCanvas::RenderingOf(const Face& face, Line& line, tk::Colour colour,
                                    tk::Colour background) {
    auto& looks = line.renderings;
    for (auto it = looks.begin(); it != looks.end(); ++it)
        if (it->colour == colour && it->background == background) {
            // The latest last: the one dropped when the line takes another look is the oldest.
            if (it + 1 != looks.end())
                std::rotate(it, it + 1, looks.end());
            return looks.back().pixels;
        }
    if (looks.size() >= MaxRenderings)
        looks.erase(looks.begin());
    Rendering r{colour, background, QImage(line.reach.size(), format_)};
    // Text is blended with what lies beneath it: the rendering is drawn over the same plain
    // colour, the same way the surface would have it drawn, at the surface's resolution.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi_ / 0.0254));
    r.pixels.setDotsPerMeterX(dotsPerMeter);
    r.pixels.setDotsPerMeterY(dotsPerMeter);
    r.pixels.fill(ToQColor(background));
    {
        QPainter p(&r.pixels);
        p.setFont(face.font);
        p.setPen(ToQColor(colour));
        p.drawStaticText(-line.reach.topLeft(), line.text);
    }
    looks.push_back(std::move(r));
    return looks.back().pixels;
}

void QtCanvas::DrawText(const std::string& line, const tk::FontPx& font, tk::Colour colour,
                        int x, int y, const tk::PxRect& clip) {
    if (!painter_ || line.empty())
        return;
    Face& face = FaceOf(font);
    Line& laid = LineOf(face, line);
    const tk::PxRect bounds = tk::Intersect(clip, area_);
    const tk::PxRect reach{x + laid.reach.x(), y + laid.reach.y(), laid.reach.width(),
                           laid.reach.height()};
    const tk::PxRect part = tk::Intersect(reach, bounds);
    if (part.Empty())
        return;
    tk::Colour background = 0;
    if (keepRenderings_ && PlainBeneath(part, background)) {
        // Over a plain colour, the line in this look was drawn before: copied, not blended
        // glyph by glyph (several times the cost, on every command and detail of the panel).
        const QImage& pixels = RenderingOf(face, laid, colour, background);
        painter_->drawImage(QPoint(part.X, part.Y), pixels,
                            QRect(part.X - reach.X, part.Y - reach.Y, part.W, part.H));
    } else {
        const bool clipped = !bounds.Contains(reach);
        if (clipped)
            painter_->setClipRect(ToQRect(bounds));
        painter_->setFont(face.font);
        painter_->setPen(ToQColor(colour));
        painter_->drawStaticText(QPoint(x, y), laid.text);
        if (clipped)
            painter_->setClipping(false);
    }
    marks_.push_back({part, false, 0});
}

tk::TextSize QtCanvas::MeasureText(const std::string& line, const tk::FontPx& font) {
    Face& face = FaceOf(font);
    return {line.empty() ? 0 : LineOf(face, line).width, face.height};
}

QtCanvas::Face& QtCanvas::FaceOf(const tk::FontPx& font) {
    // A label's lines come one after another in one face, and the panel uses a few faces.
    if (lastFace_ && lastFace_->pixels == font.Pixels && lastFace_->family == font.Family)
        return *lastFace_;
    for (const auto& face : faces_)
        if (face->pixels == font.Pixels && face->family == font.Family)
            return *(lastFace_ = face.get());
    auto face = std::make_unique<Face>();
    face->family = font.Family;
    face->pixels = font.Pixels;
    face->font = ToQFont(font);
    face->metrics = QFontMetrics(face->font);
    face->height = face->metrics.height();
    faces_.push_back(std::move(face));
    return *(lastFace_ = faces_.back().get());
}

QtCanvas::Line& QtCanvas::LineOf(Face& face, const std::string& line) {
    auto it = face.lines.find(line);
    if (it != face.lines.end())
        return it->second;
    if (lineCount_ >= MaxLines) {
        for (const auto& f : faces_)
            f->lines.clear();
        lineCount_ = 0;
    }
    Line laid;
    const QString text = QString::fromStdString(line);
    laid.text.setText(text);
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.text.prepare(QTransform(), face.font);
    laid.width = face.metrics.horizontalAdvance(text);
    // The ink from the baseline, moved to the box's top left, with a margin for the
    // antialiased edges.
    const QRect ink = face.metrics.boundingRect(text)
                          .translated(0, face.metrics.ascent())
                          .adjusted(-InkMargin, -InkMargin, InkMargin, InkMargin);
    laid.reach = ink.united(QRect(0, 0, laid.width, face.height));
    ++lineCount_;
    return face.lines.emplace(line, std::move(laid)).first->second;
}

} // namespace tk::qt
