// The Qt host's drawing primitives: the layer's Canvas over a QPainter, in device pixels.
#include "ui/hosts/qt/QtCanvas.h"

#include <cstdio>

#include "ui/hosts/qt/QtSupport.h"

namespace tk::qt {

namespace {

QRect ToQRect(const tk::PxRect& r) { return {r.X, r.Y, r.W, r.H}; }

// Beyond this many lines laid out, the cache starts afresh (the panel's come to a few dozen;
// only a stream of new messages would grow it).
constexpr std::size_t MaxLines = 512;

std::string FaceKey(const tk::FontPx& font) {
    char size[32];
    std::snprintf(size, sizeof size, "%.4f|", font.Pixels);
    return size + font.Family;
}

} // namespace

void QtCanvas::Begin(QPainter& painter, const tk::PxRect& area) {
    painter_ = &painter;
    area_ = area;
    // One rectangle as the clip: with the clip of a whole region of several, Qt would fill
    // every picture span by span instead of copying it.
    painter.setClipRect(ToQRect(area));
}

void QtCanvas::End() { painter_ = nullptr; }

void QtCanvas::FillRect(const tk::PxRect& r, tk::Colour colour) {
    if (painter_)
        painter_->fillRect(ToQRect(r), ToQColor(colour));
}

void QtCanvas::DrawPicture(const tk::Picture& picture, const tk::PxRect& target,
                           const tk::PxRect& clip) {
    const tk::PxRect part = tk::Intersect(target, clip);
    if (!painter_ || part.Empty())
        return;
    // Scaled once to the target's size in device pixels, the picture is a plain copy.
    const QImage& image = ScaledImage(picture, QSize(target.W, target.H));
    if (image.isNull())
        return;
    if (part == target)
        painter_->drawImage(QPoint(target.X, target.Y), image);
    else
        painter_->drawImage(QPoint(part.X, part.Y), image,
                            QRect(part.X - target.X, part.Y - target.Y, part.W, part.H));
}

void QtCanvas::DrawText(const std::string& line, const tk::FontPx& font, tk::Colour colour,
                        int x, int y, const tk::PxRect& clip) {
    if (!painter_ || line.empty())
        return;
    const Face& face = FaceOf(font);
    Line& laid = LineOf(line, font);
    const bool clipped = !clip.Contains(tk::PxRect{x, y, laid.width, face.metrics.height()});
    if (clipped)
        painter_->setClipRect(ToQRect(tk::Intersect(clip, area_)));
    painter_->setFont(face.font);
    painter_->setPen(ToQColor(colour));
    painter_->drawStaticText(QPoint(x, y), laid.text);
    if (clipped)
        painter_->setClipRect(ToQRect(area_));
}

tk::TextSize QtCanvas::MeasureText(const std::string& line, const tk::FontPx& font) {
    const Face& face = FaceOf(font);
    return {line.empty() ? 0 : LineOf(line, font).width, face.metrics.height()};
}

const QtCanvas::Face& QtCanvas::FaceOf(const tk::FontPx& font) {
    const std::string key = FaceKey(font);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        Face face;
        face.font = ToQFont(font);
        face.metrics = QFontMetrics(face.font);
        it = faces_.emplace(key, std::move(face)).first;
    }
    return it->second;
}

QtCanvas::Line& QtCanvas::LineOf(const std::string& line, const tk::FontPx& font) {
    std::string key = FaceKey(font);
    key += '\n';
    key += line;
    auto it = lines_.find(key);
    if (it != lines_.end())
        return it->second;
    if (lines_.size() >= MaxLines)
        lines_.clear();
    const Face& face = FaceOf(font);
    Line laid;
    const QString text = QString::fromStdString(line);
    laid.text.setText(text);
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.text.prepare(QTransform(), face.font);
    laid.width = face.metrics.horizontalAdvance(text);
    return lines_.emplace(std::move(key), std::move(laid)).first->second;
}

} // namespace tk::qt
