// The Qt host's drawing primitives: the layer's Canvas over a QPainter, in device pixels.
#include "ui/hosts/qt/QtCanvas.h"

#include "ui/hosts/qt/QtSupport.h"

namespace tk::qt {

namespace {

QRect ToQRect(const tk::PxRect& r) { return {r.X, r.Y, r.W, r.H}; }

// Beyond this many shaped lines in a face, it shapes afresh (the panel's come to a few dozen).
constexpr std::size_t MaxLines = 512;

} // namespace

void QtCanvas::Begin(QPainter& painter, const tk::PxRect& area) {
    // No clip of the painter's own: every primitive keeps inside the area itself, and Qt would
    // otherwise fill each picture span by span where one copy does.
    painter_ = &painter;
    area_ = area;
}

void QtCanvas::End() { painter_ = nullptr; }

void QtCanvas::FillRect(const tk::PxRect& r, tk::Colour colour) {
    const tk::PxRect part = tk::Intersect(r, area_);
    if (painter_ && !part.Empty())
        painter_->fillRect(ToQRect(part), ToQColor(colour));
}

void QtCanvas::DrawPictures(const tk::PlacedPicture* pictures, std::size_t count,
                            const tk::PxRect& clip) {
    const tk::PxRect bounds = tk::Intersect(clip, area_);
    if (!painter_ || bounds.Empty())
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const tk::PlacedPicture& p = pictures[i];
        const QImage& image = NaturalImage(*p.Shown);
        for (int k = 0; !image.isNull() && k < p.Count; ++k) {
            const tk::PxRect target{p.X + k * image.width(), p.Y, image.width(), image.height()};
            const tk::PxRect part = tk::Intersect(target, bounds);
            if (!part.Empty())
                painter_->drawImage(QPoint(part.X, part.Y), image,
                                    QRect(part.X - target.X, part.Y - target.Y, part.W, part.H));
        }
    }
}

void QtCanvas::DrawText(const std::string& line, const tk::FontPx& font, tk::Colour colour, int x,
                        int y, const tk::PxRect& clip) {
    const tk::PxRect bounds = tk::Intersect(clip, area_);
    if (!painter_ || line.empty() || bounds.Empty())
        return;
    Face& face = FaceOf(font);
    if (face.lines.size() >= MaxLines)
        face.lines.clear();
    auto [it, fresh] = face.lines.try_emplace(line);
    QStaticText& text = it->second;
    if (fresh) {
        text.setText(QString::fromStdString(line));
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), face.font);
    }
    painter_->setClipRect(ToQRect(bounds));
    painter_->setFont(face.font);
    painter_->setPen(ToQColor(colour));
    painter_->drawStaticText(QPoint(x, y), text);
    painter_->setClipping(false);
}

tk::TextSize QtCanvas::MeasureText(const std::string& line, const tk::FontPx& font) {
    Face& face = FaceOf(font);
    return {line.empty() ? 0 : face.metrics.horizontalAdvance(QString::fromStdString(line)),
            face.metrics.height()};
}

QtCanvas::Face& QtCanvas::FaceOf(const tk::FontPx& font) {
    for (const auto& face : faces_)
        if (face->pixels == font.Pixels && face->family == font.Family)
            return *face;
    auto face = std::make_unique<Face>();
    face->family = font.Family;
    face->pixels = font.Pixels;
    face->font = ToQFont(font);
    face->metrics = QFontMetrics(face->font);
    faces_.push_back(std::move(face));
    return *faces_.back();
}

} // namespace tk::qt
