// Small helpers of the Qt host: event codes, colours, fonts, texts and pictures in Qt's terms.
#include "ui/hosts/qt/QtSupport.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace tk::qt {

namespace {

// What a picture's Native slot holds under this host: the picture as an image.
struct NativePicture {
    QImage natural;
};

QImage ConvertPicture(const tk::Picture& picture) {
    const int w = picture.Width, h = picture.Height;
    if (w <= 0 || h <= 0 ||
        picture.Pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return {};
    bool opaque = true;
    for (std::uint32_t px : picture.Pixels)
        if ((px >> 24) != 0xFFu) {
            opaque = false;
            break;
        }
    // Opaque pictures become RGB32, which the raster engine blits without blending.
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

} // namespace

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int ButtonState(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

int KeyCode(const QKeyEvent& event) {
    const int key = event.key();
    // Letters, digits and the blank share their codes with the Windows numbering.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
        key == Qt::Key_Space)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        break;
    }
    // Any other key still counts as a key; the game only asks whether one is held.
    return key > 0 && key < 0x100 ? key : 0;
}

QColor ToQColor(tk::Colour colour) { return QColor(static_cast<QRgb>(colour & 0xFFFFFFu)); }

QFont ToQFont(const tk::FontPx& font) {
    QFont f = QApplication::font();
    if (!font.Family.empty())
        f.setFamily(QString::fromStdString(font.Family));
    // In points at the screen's logical resolution, which Qt measures and draws text with:
    // that many points are the em size asked for.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    f.setPointSizeF(std::max<qreal>(0.5, font.Pixels * 72.0 / dpi));
    return f;
}

QStringList TextLines(const std::string& text) {
    QStringList lines = QString::fromStdString(text).split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return lines;
}

const QImage& NaturalImage(const tk::Picture& picture) { return NativeOf(picture).natural; }

} // namespace tk::qt
