// The painter: the form, the board and the panel drawn once here, for every host, through its Canvas.
#include "ui/toolkit/Painter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ui/toolkit/Damage.h"

namespace tk {

namespace {

// What the canvas measured, by font and text: the painter measures every line, and every word
// of a wrapped one, at each paint, and a line's size in a font never changes on one surface.
struct Measured {
    const Canvas* canvas = nullptr;
    std::unordered_map<std::string, TextSize> sizes;
};
Measured& MeasuredSizes() {
    // Never destroyed: labels measure themselves while the program's globals are made.
    static Measured& measured = *new Measured();
    return measured;
}
// Beyond this many, the sizes are measured afresh (the game's texts come to a few hundred).
constexpr std::size_t MaxMeasured = 4096;

// `a` without `b`: up to four rectangles, appended to `out`.
void Subtract(const PxRect& a, const PxRect& b, std::vector<PxRect>& out) {
    const PxRect m = Intersect(a, b);
    if (m.Empty()) {
        if (!a.Empty())
            out.push_back(a);
        return;
    }
    if (m.Y > a.Y)
        out.push_back({a.X, a.Y, a.W, m.Y - a.Y});
    if (m.Bottom() < a.Bottom())
        out.push_back({a.X, m.Bottom(), a.W, a.Bottom() - m.Bottom()});
    if (m.X > a.X)
        out.push_back({a.X, m.Y, m.X - a.X, m.H});
    if (m.Right() < a.Right())
        out.push_back({m.Right(), m.Y, a.Right() - m.Right(), m.H});
}

// The pictures of one area, gathered and drawn in one call: a row of tiles that show the same
// picture is one run.
class Batch {
public:
    Batch(Canvas& canvas, const PxRect& clip) : canvas_(canvas), clip_(clip) {}
    ~Batch() { Draw(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void Add(const Picture& picture, const PxRect& target) {
        std::shared_ptr<const Picture> shown = RenderPicture(picture, target.W, target.H);
        if (!items_.empty()) {
            PlacedPicture& last = items_.back();
            if (last.Shown == shown.get() && last.Y == target.Y &&
                last.X + last.Count * target.W == target.X) {
                ++last.Count;
                return;
            }
        }
        items_.push_back({shown.get(), target.X, target.Y, 1});
        // Held until drawn: a picture asked for at more sizes than it keeps drops the oldest.
        held_.push_back(std::move(shown));
    }
    void Draw() {
        if (!items_.empty())
            canvas_.DrawPictures(items_.data(), items_.size(), clip_);
        items_.clear();
        held_.clear();
    }

private:
    Canvas& canvas_;
    PxRect clip_;
    std::vector<PlacedPicture> items_;
    std::vector<std::shared_ptr<const Picture>> held_;
};

void PaintTile(Canvas& canvas, Batch& batch, const ImageArray& board, int index,
               const PxRect& target, const PxRect& area, Colour background, bool fillBehind) {
    const ImageRec& r = board[index];
    const PxRect part = Intersect(target, area);
    if (part.Empty())
        return;
    if (!r.Visible || !r.Picture || r.Picture->Width <= 0 || r.Picture->Height <= 0) {
        // A hidden grid tile shows the background, which was not painted under it.
        if (fillBehind) {
            batch.Draw();
            canvas.FillRect(part, background);
        }
        return;
    }
    batch.Add(*r.Picture, target);
}

void PaintBoard(Canvas& canvas, const Form& form, const PxRect& area) {
    const Colour background = form.BackColor();
    const ImageArray* board = form.Images();
    if (!board || board->Count() == 0) {
        canvas.FillRect(area, background);
        return;
    }
    const TileGrid& g = BoardGrid();
    if (!g.ok || g.rowLen <= 0) {
        canvas.FillRect(area, background);
        Batch batch(canvas, area);
        for (int i = 0; i < board->Count(); ++i)
            PaintTile(canvas, batch, *board, i, TileRect(i), area, background, false);
        return;
    }
    // The background only where no tile lies; a grid tile paints its whole square itself, so
    // each pixel is written once.
    const View& v = CurrentView();
    const int fullRows = g.count / g.rowLen, rest = g.count % g.rowLen;
    const PxRect rows = PixelRect(v.OriginX, v.OriginY, g.left, g.top, g.rowLen * g.width,
                                  fullRows * g.height);
    const PxRect last = PixelRect(v.OriginX, v.OriginY, g.left, g.top + fullRows * g.height,
                                  rest * g.width, g.height);
    std::vector<PxRect> outside, bare;
    Subtract(area, rows, outside);
    for (const PxRect& r : outside)
        Subtract(r, last, bare);
    for (const PxRect& r : bare)
        canvas.FillRect(r, background);
    // Only the rows and columns that meet the area; the records were checked to be a grid.
    const GridSpan span = SpanOf(g, (area.X - v.OriginX) / v.Scale, (area.Y - v.OriginY) / v.Scale,
                                 (area.Right() - v.OriginX) / v.Scale,
                                 (area.Bottom() - v.OriginY) / v.Scale);
    // The pixel edges of those columns and rows, worked out once: every tile of a checked grid
    // lies on them, rounded as TileRect rounds it.
    if (span.c0 > span.c1 || span.r0 > span.r1)
        return;
    std::vector<int> colEdge, rowEdge;
    colEdge.reserve(static_cast<std::size_t>(span.c1 - span.c0 + 2));
    rowEdge.reserve(static_cast<std::size_t>(span.r1 - span.r0 + 2));
    for (int col = span.c0; col <= span.c1 + 1; ++col)
        colEdge.push_back(Edge(v.OriginX, g.left + col * g.width));
    for (int row = span.r0; row <= span.r1 + 1; ++row)
        rowEdge.push_back(Edge(v.OriginY, g.top + row * g.height));
    Batch batch(canvas, area);
    for (int row = span.r0; row <= span.r1; ++row) {
        const auto r = static_cast<std::size_t>(row - span.r0);
        for (int col = span.c0; col <= span.c1; ++col) {
            const int i = row * g.rowLen + col;
            if (i >= g.count)
                break;
            const auto c = static_cast<std::size_t>(col - span.c0);
            const PxRect target{colEdge[c], rowEdge[r], colEdge[c + 1] - colEdge[c],
                                rowEdge[r + 1] - rowEdge[r]};
            PaintTile(canvas, batch, *board, i, target, area, background, true);
        }
    }
}

// Whether `lines` fit in `room` from its top: their heights, and for a label that sizes itself
// (whose lines never wrap) their widths too.
bool LinesFit(Canvas& canvas, const std::vector<std::string>& lines, const FontPx& font,
              const PxRect& room, bool widths) {
    int height = 0;
    for (const std::string& line : lines) {
        const TextSize size = MeasureLine(canvas, line, font);
        height += size.Height;
        if (widths && size.Width > room.W)
            return false;
    }
    return height <= room.H;
}

// The text's lines in the label's font, made smaller where they would not fit where the label
// shows: a label is laid out in twips, and a host's font at another scale (its hinting, its
// stand-in for a missing font) may be wider or taller than that in proportion, or a long number
// may wrap a line more. A step at a time, down to a floor, so that the text stays readable.
std::vector<std::string> FittedLines(Canvas& canvas, const Label& label, const PxRect& full,
                                     FontPx& font) {
    const PxRect room = Intersect(full, ControlRect(label));
    const int wrap = label.AutoSize() ? 0 : full.W;
    std::vector<std::string> lines = TextLines(canvas, label.Caption(), font, wrap);
    const double floor = font.Pixels * 0.6;
    while (!LinesFit(canvas, lines, font, room, label.AutoSize()) && font.Pixels * 0.95 >= floor) {
        font.Pixels *= 0.95;
        lines = TextLines(canvas, label.Caption(), font, wrap);
    }
    return lines;
}

void PaintLabel(Canvas& canvas, const Label& label, const PxRect& clip) {
    const View& v = CurrentView();
    // The full rectangle, not the one clipped by the panel: text is laid out in it.
    const PxRect full = FullRect(label);
    if (label.Opaque())
        canvas.FillRect(clip, label.BackColor());
    if (label.Caption().empty())
        return;
    FontPx font = FontAt(label.TextFont(), v.Scale);
    const std::vector<std::string> lines = FittedLines(canvas, label, full, font);
    // The record's own flag decides the look: a window disabled as a whole keeps colours.
    const Colour colour = label.Enabled() ? label.ForeColor() : DisabledText;
    const bool centred = label.Alignment() == Align::Center;
    int y = full.Y;
    for (const std::string& line : lines) {
        const TextSize size = MeasureLine(canvas, line, font);
        if (y >= clip.Bottom())
            break;
        if (!line.empty() && y + size.Height > clip.Y) {
            const int x = full.X + (centred ? (full.W - size.Width) / 2 : 0);
            canvas.DrawText(line, font, colour, x, y, clip);
        }
        y += size.Height;
    }
}

void PaintImage(Canvas& canvas, const Image& image, const PxRect& clip) {
    const Pic& pic = image.Picture();
    if (!pic || pic->Width <= 0 || pic->Height <= 0)
        return;
    // At the picture's own size in logical pixels, never stretched to the control.
    const PxRect box = FullRect(image);
    const PxRect target = PixelRect(box.X, box.Y, 0, 0, pic->Width * 15.0, pic->Height * 15.0);
    if (target.Empty())
        return;
    const std::shared_ptr<const Picture> shown = RenderPicture(*pic, target.W, target.H);
    const PlacedPicture placed{shown.get(), target.X, target.Y, 1};
    canvas.DrawPictures(&placed, 1, clip);
}

// One logical pixel wide, from the line's first pixel to its last, both included.
void PaintLine(Canvas& canvas, const Line& line, const PxRect& panel, const PxRect& clip) {
    const View& v = CurrentView();
    const int thick = std::max(1, static_cast<int>(std::floor(v.Ratio() + 0.5)));
    const int x1 = Edge(panel.X, line.X1), y1 = Edge(panel.Y, line.Y1);
    const int x2 = Edge(panel.X, line.X2), y2 = Edge(panel.Y, line.Y2);
    if (x1 == x2 || y1 == y2) {
        const PxRect r{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + thick,
                       std::abs(y2 - y1) + thick};
        const PxRect part = Intersect(r, clip);
        if (!part.Empty())
            canvas.FillRect(part, line.Color);
        return;
    }
    // A slanting line, pixel by pixel (the game draws none, but a line may slant).
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int k = 0; k <= steps; ++k) {
        const int x = x1 + static_cast<int>(std::lround(double(x2 - x1) * k / steps));
        const int y = y1 + static_cast<int>(std::lround(double(y2 - y1) * k / steps));
        const PxRect part = Intersect({x, y, thick, thick}, clip);
        if (!part.Empty())
            canvas.FillRect(part, line.Color);
    }
}

void PaintControl(Canvas& canvas, const Control& c, const PxRect& area) {
    const PxRect clip = Intersect(ControlRect(c), area);
    if (clip.Empty())
        return;
    switch (c.KindOf()) {
    case Control::Kind::PictureBox: {
        const auto& box = static_cast<const PictureBox&>(c);
        canvas.FillRect(clip, box.BackColor());
        for (const Control* child : c.Children())
            PaintControl(canvas, *child, clip);
        // The raised frame and the rules, above every child.
        const PxRect full = FullRect(c);
        for (const Line& line : box.Lines())
            PaintLine(canvas, line, full, clip);
        break;
    }
    case Control::Kind::Label:
        PaintLabel(canvas, static_cast<const Label&>(c), clip);
        break;
    case Control::Kind::Image:
        PaintImage(canvas, static_cast<const Image&>(c), clip);
        break;
    case Control::Kind::Form:
        break;
    }
}

} // namespace

TextSize MeasureLine(Canvas& canvas, const std::string& line, const FontPx& font) {
    Measured& m = MeasuredSizes();
    if (m.canvas != &canvas || m.sizes.size() >= MaxMeasured) {
        m.sizes.clear();
        m.canvas = &canvas;
    }
    std::string key = font.Family;
    key += '\0';
    key.append(reinterpret_cast<const char*>(&font.Pixels), sizeof font.Pixels);
    key += line;
    if (const auto it = m.sizes.find(key); it != m.sizes.end())
        return it->second;
    const TextSize size = canvas.MeasureText(line, font);
    m.sizes.emplace(std::move(key), size);
    return size;
}

void ForgetMeasuredText() {
    MeasuredSizes().sizes.clear();
    MeasuredSizes().canvas = nullptr;
}

int SourcePixel(int i, int targetLen, int sourceLen) {
    // The centre of pixel i lies at (2i + 1) / 2 of the row, (2i + 1) * S / 2T source pixels in;
    // the pixel that holds it is that number rounded down, unless it is a whole number (the
    // centre on an edge), which goes to the pixel before the edge. Rounding those ties up
    // instead drops row and column 7 of a 32-pixel picture at 30 pixels, where the pieces'
    // eyes are.
    if (targetLen <= 0 || sourceLen <= 0)
        return 0;
    const long long twice = 2LL * targetLen;
    const long long k = ((2LL * i + 1) * sourceLen + twice - 1) / twice - 1;
    return static_cast<int>(std::clamp<long long>(k, 0, sourceLen - 1));
}

std::shared_ptr<const Picture> RenderPicture(const Picture& picture, int width, int height) {
    const int sw = picture.Width, sh = picture.Height;
    if ((width == sw && height == sh) || width <= 0 || height <= 0 || sw <= 0 || sh <= 0 ||
        picture.Pixels.size() < static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh))
        return std::shared_ptr<const Picture>(std::shared_ptr<const Picture>(), &picture);
    for (const auto& copy : picture.Sizes)
        if (copy->Width == width && copy->Height == height)
            return copy;
    auto copy = std::make_shared<Picture>();
    copy->Width = width;
    copy->Height = height;
    copy->Source = picture.Source;
    copy->Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = SourcePixel(x, width, sw);
    auto out = copy->Pixels.begin();
    for (int y = 0; y < height; ++y) {
        const auto row = picture.Pixels.begin() +
                         static_cast<std::ptrdiff_t>(SourcePixel(y, height, sh)) * sw;
        for (int x : columns)
            *out++ = row[x];
    }
    // A board tile at a scale that is no whole number is a pixel wider or narrower from
    // column to column: a few sizes are kept, the oldest dropped first.
    constexpr std::size_t KeptSizes = 4;
    if (picture.Sizes.size() >= KeptSizes)
        picture.Sizes.erase(picture.Sizes.begin());
    picture.Sizes.push_back(copy);
    return copy;
}

FontPx FontAt(const Font& font, double pixelsPerTwip) {
    // A point is 20 twips; an unsized font is the dialogs' default size.
    const float points = font.Size > 0 ? font.Size : 8.25f;
    return {font.Family, points * 20.0 * pixelsPerTwip};
}

std::vector<std::string> TextLines(Canvas& canvas, const std::string& text, const FontPx& font,
                                   int wrapWidth) {
    std::vector<std::string> lines;
    for (std::string& line : SplitLines(text)) {
        if (wrapWidth <= 0 || MeasureLine(canvas, line, font).Width <= wrapWidth) {
            lines.push_back(std::move(line));
            continue;
        }
        // Word by word: a line takes words while they fit; a word too long for a line stands
        // alone on one, and the blanks where a line breaks are dropped (they would shift a
        // centred line).
        std::string current;
        bool first = true;
        std::size_t i = 0;
        while (i <= line.size()) {
            std::size_t j = line.find(' ', i);
            if (j == std::string::npos)
                j = line.size();
            const std::string word = line.substr(i, j - i);
            std::string candidate = first ? word : current + " " + word;
            if (!first && !current.empty() &&
                MeasureLine(canvas, candidate, font).Width > wrapWidth) {
                current.erase(current.find_last_not_of(' ') + 1);
                lines.push_back(current);
                candidate = word;
            }
            current = std::move(candidate);
            first = false;
            i = j + 1;
        }
        lines.push_back(current);
    }
    return lines;
}

void MeasureText(const Font& font, const std::string& text, float& width, float& height) {
    Canvas& canvas = host().Surface();
    const FontPx px = FontAt(font, 1.0 / 15.0);
    int w = 0, h = 0;
    for (const std::string& line : TextLines(canvas, text, px, 0)) {
        const TextSize size = MeasureLine(canvas, line, px);
        w = std::max(w, size.Width);
        h += size.Height;
    }
    width = static_cast<float>(w) * 15.0f;
    height = static_cast<float>(h) * 15.0f;
}

void PaintArea(Canvas& canvas, const PxRect& requested) {
    Form* form = MainForm();
    const View& v = CurrentView();
    const PxRect area = Intersect(requested, {0, 0, v.Width, v.Height});
    if (!form || area.Empty())
        return;
    // The window inside the screen it was laid out for; around it (a page fitted to a window
    // of another shape) the margins show the form's colour.
    const PxRect inside = Intersect(area, ScreenRect());
    if (!inside.Empty()) {
        PaintBoard(canvas, *form, inside);
        for (const Control* child : form->Children())
            PaintControl(canvas, *child, inside);
    }
    if (!(inside == area)) {
        std::vector<PxRect> margins;
        Subtract(area, inside, margins);
        for (const PxRect& m : margins)
            canvas.FillRect(m, form->BackColor());
    }
}

} // namespace tk
