// Small helpers of the Qt host: event codes, colours, fonts, texts and pictures in Qt's terms.
#include "ui/hosts/qt/QtSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "ui/toolkit/Platform.h"

namespace tk::qt {

namespace {

// What a picture's Native slot holds under this host: the picture as an image.
struct NativePicture {
    QImage natural;
};

// The picture as an image: opaque pictures become RGB32, which the raster engine blits without
// blending.
QImage ConvertPicture(const tk::Picture& picture) {
    const int w = picture.Width, h = picture.Height;
    if (w <= 0 || h <= 0 ||
        picture.Pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return {};
    const bool opaque = std::all_of(picture.Pixels.begin(), picture.Pixels.end(),
                                    [](std::uint32_t px) { return (px >> 24) == 0xFFu; });
    QImage image(w, h, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), picture.Pixels.data() + static_cast<std::size_t>(y) * w,
                    static_cast<std::size_t>(w) * sizeof(std::uint32_t));
    return image;
}

NativePicture& NativeOf(const tk::Picture& picture) {
    if (!picture.Native) {
        auto native = std::make_shared<NativePicture>();
        native->natural = ConvertPicture(picture);
        picture.Native = native;
    }
    return *static_cast<NativePicture*>(picture.Native.get());
}

// Qt's keys and the layer's codes for them, where they are not the same number.
constexpr std::pair<int, int> Keys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},  {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},      {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},    {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46}};

} // namespace

int ButtonCode(Qt::MouseButton button) {
    return button == Qt::LeftButton     ? 1
           : button == Qt::RightButton  ? 2
           : button == Qt::MiddleButton ? 4
                                        : 0;
}

int ButtonState(Qt::MouseButtons buttons) {
    return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0) |
           ((buttons & Qt::MiddleButton) ? 4 : 0);
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0) |
           ((modifiers & Qt::AltModifier) ? 4 : 0);
}

int KeyCode(const QKeyEvent& event) {
    const int key = event.key();
    // Letters, digits and the blank share their codes with the Windows numbering.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
        key == Qt::Key_Space)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    for (const auto& [qtKey, code] : Keys)
        if (qtKey == key)
            return code;
    // Any other key by the character it types, or none: Qt's own codes mean other keys here.
    const QString text = event.text();
    return text.size() == 1 ? tk::platform::KeyOfCharacter(text.at(0).unicode()) : 0;
}

QColor ToQColor(tk::Colour colour) { return QColor(static_cast<QRgb>(colour & 0xFFFFFFu)); }

QFont ToQFont(const tk::FontPx& font) {
    QFont f = QApplication::font();
    // The game's font where it is installed, else the layer's stand-in.
    if (!font.Family.empty())
        f.setFamilies({QString::fromStdString(font.Family),
                       QString::fromStdString(tk::StandInFamily(font.Family))});
    // In points at the screen's logical resolution, which Qt measures and draws text with:
    // that many points are the em size asked for.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    f.setPointSizeF(std::max<qreal>(0.5, font.Pixels * 72.0 / dpi));
    return f;
}

const QImage& NaturalImage(const tk::Picture& picture) { return NativeOf(picture).natural; }

} // namespace tk::qt
