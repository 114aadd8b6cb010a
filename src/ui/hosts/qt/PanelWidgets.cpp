// The tool panel's widgets: the panel itself, its labels, the portrait and the fixed lines.
#include "ui/hosts/qt/PanelWidgets.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>

#include "ui/frmMain.h"
#include "ui/hosts/qt/QtSupport.h"

namespace tk::qt {

namespace {

// Labels changed inside the current window event, whose look is checked when it is painted.
QList<QPointer<LabelWidget>> pendingLooks;

// Text of a disabled label: greyed, as a disabled label looks.
const QColor DisabledText(0x80, 0x80, 0x80);

QPointF TwipsOf(const QMouseEvent& event) {
    return {ToTwips(event.position().x()), ToTwips(event.position().y())};
}

bool Clicks(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton;
}

} // namespace

void ControlWidget::SyncPlacement(const tk::Control& control, bool repaint, bool hide) {
    const QRect r = TwipsToPixels(control.Left(), control.Top(), control.Width(), control.Height());
    if (geometry() != r)
        setGeometry(r);
    // A child never shown or hidden explicitly would appear with its parent: decide it now.
    const bool shown = control.Visible() || !hide;
    if (isHidden() == shown || !testAttribute(Qt::WA_WState_ExplicitShowHide))
        setVisible(shown);
    if (testAttribute(Qt::WA_ForceDisabled) == control.Enabled())
        setEnabled(control.Enabled());
    if (repaint)
        update();
}

void ControlWidget::changeEvent(QEvent* event) {
    if (event->type() != QEvent::EnabledChange)
        QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------

ToolsWidget::ToolsWidget(const tk::PictureBox& control, QWidget* parent)
    : ControlWidget(parent), control_(control) {
    // The panel is the one widget of the window that takes the keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    lines_ = new LinesOverlay(this);
    // A disabled widget gets no key events, so the release of a key held through the
    // opponents' turns would never reach the panel, and the game would think it held for
    // good (every right click then opening the hidden menu). The application sees it.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ToolsWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && !isEnabled()) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!key.isAutoRepeat() && held_.remove(key.key()))
            missed_.append({KeyCode(key), ShiftState(key.modifiers())});
    }
    return QObject::eventFilter(watched, event);
}

void ToolsWidget::changeEvent(QEvent* event) {
    ControlWidget::changeEvent(event);
    // The game takes no input while the window is disabled: the missed releases reach it
    // as soon as it takes input again.
    if (event->type() == QEvent::EnabledChange && isEnabled() && !missed_.isEmpty()) {
        const QList<Release> missed = std::exchange(missed_, {});
        for (const Release& r : missed)
            Dispatch([=] { frmMain::Tools_KeyUp(r.Key, r.Shift); });
    }
}

void ToolsWidget::FinishChildren() {
    lines_->setGeometry(rect());
    lines_->raise();
}

void ToolsWidget::TakeFocus() {
    if (isVisible() && isEnabled() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void ToolsWidget::Sync() {
    SyncPlacement(control_);
    TakeFocus();
}

QColor ToolsWidget::Background() const { return ToQColor(control_.BackColor()); }

void ToolsWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Background());
}

void ToolsWidget::resizeEvent(QResizeEvent* event) {
    ControlWidget::resizeEvent(event);
    // The lines keep their places in twips; the overlay only follows the panel's size.
    lines_->setGeometry(rect());
}

void ToolsWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPointF p = TwipsOf(*event);
    const int buttons = ButtonState(event->buttons()), shift = ShiftState(event->modifiers());
    const auto x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
    Dispatch([=] { frmMain::Tools_MouseMove(buttons, shift, x, y); });
}

void ToolsWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    TakeFocus();
}

void ToolsWidget::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // A held key repeats; the game must see one key down until the real release.
    if (event->isAutoRepeat())
        return;
    held_.insert(event->key());
    const int key = KeyCode(*event), shift = ShiftState(event->modifiers());
    Dispatch([=] { frmMain::Tools_KeyDown(key, shift); });
}

void ToolsWidget::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat())
        return;
    held_.remove(event->key());
    const int key = KeyCode(*event), shift = ShiftState(event->modifiers());
    Dispatch([=] { frmMain::Tools_KeyUp(key, shift); });
}

void ToolsWidget::KeyReleasedElsewhere(const QKeyEvent& event) {
    // The key held to open the popup menu is mostly let go while the menu or the input box
    // has the keyboard; without this the panel would think it held for good.
    if (event.isAutoRepeat() || !held_.remove(event.key()))
        return;
    const int key = KeyCode(event), shift = ShiftState(event.modifiers());
    QMetaObject::invokeMethod(
        this, [=] { Dispatch([=] { frmMain::Tools_KeyUp(key, shift); }); }, Qt::QueuedConnection);
}

// The panel draws no focus mark, so it looks the same with and without the focus. Qt's
// default repaints the whole panel on each change, and the panel loses the focus and takes it
// back with every pause after the human's click (the window is disabled for it).
void ToolsWidget::focusInEvent(QFocusEvent* event) { event->accept(); }

void ToolsWidget::focusOutEvent(QFocusEvent* event) { event->accept(); }

bool ToolsWidget::focusNextPrevChild(bool) {
    // Tab is a key like any other here: no other widget may take the focus.
    return false;
}

// ---------------------------------------------------------------------------------------------

LinesOverlay::LinesOverlay(QWidget* panel) : QWidget(panel) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LinesOverlay::changeEvent(QEvent* event) {
    // The lines look the same in a disabled window.
    if (event->type() != QEvent::EnabledChange)
        QWidget::changeEvent(event);
}

void LinesOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const tk::Line& line : frmMain::Lines) {
        const QPoint from = TwipsToPixels(line.X1, line.Y1, 0, 0).topLeft();
        const QPoint to = TwipsToPixels(line.X2, line.Y2, 0, 0).topLeft();
        // A line drawn rightwards or downwards covers the pixels of the rectangle between
        // its ends, and filling that costs far less than stroking it (the panel repaints
        // with every turn of an opponent).
        if ((from.x() == to.x() && from.y() <= to.y()) ||
            (from.y() == to.y() && from.x() <= to.x())) {
            painter.fillRect(QRect(from, to), ToQColor(line.Color));
            continue;
        }
        QPen pen(ToQColor(line.Color));
        pen.setWidth(1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(from, to);
    }
}

// ---------------------------------------------------------------------------------------------

LabelWidget::LabelWidget(const tk::Label& control, Role role, int index, QWidget* parent)
    : ControlWidget(parent), control_(control), role_(role), index_(index) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void LabelWidget::Sync() {
    // A disabled or hidden label lets the mouse through to the panel beneath it and raises no
    // click.
    setAttribute(Qt::WA_TransparentForMouseEvents, !control_.Enabled() || !control_.Visible());
    const tk::Font& f = control_.TextFont();
    if (!fontReady_ || f.Family != fontShown_.Family || f.Size != fontShown_.Size) {
        fontReady_ = true;
        fontShown_ = f;
        font_ = ToQFont(f);
    }
    // The widget itself is never hidden: a widget shown or hidden makes Qt ask the X server
    // where the pointer is (to send enter and leave events), a round trip that the click
    // waits for, and the commands come and go with every selection. A label hidden by its
    // record paints nothing and lets the mouse through, which is all a hidden label does.
    // A new place repaints through Qt itself; the look, visibility included, is checked here.
    SyncPlacement(control_, false, false);
    if (!InDispatch()) {
        UpdateIfLookChanged();
        return;
    }
    if (!lookPending_) {
        lookPending_ = true;
        pendingLooks.append(this);
    }
}

LabelWidget::Look LabelWidget::LookNow() const {
    Look look;
    look.visible = control_.Visible();
    look.caption = control_.Caption();
    look.fore = control_.ForeColor();
    look.back = control_.BackColor();
    look.opaque = control_.Opaque();
    look.enabled = control_.Enabled();
    look.centred = control_.Alignment() == tk::Align::Center;
    look.autoSize = control_.AutoSize();
    look.font = control_.TextFont();
    return look;
}

void LabelWidget::UpdateIfLookChanged() {
    lookPending_ = false;
    Look now = LookNow();
    if (now == shown_)
        return;
    shown_ = std::move(now);
    update();
}

void LabelWidget::UpdateChangedLooks() {
    const QList<QPointer<LabelWidget>> labels = std::exchange(pendingLooks, {});
    for (const QPointer<LabelWidget>& label : labels)
        if (label)
            label->UpdateIfLookChanged();
}

void LabelWidget::paintEvent(QPaintEvent*) {
    // Laying out a label's text (shaping, line breaking) costs tens of microseconds a label,
    // many times what copying its pixels costs, and most repaints show a look painted before:
    // the commands turn between a few looks as the selection changes, and the details of a
    // troop come back with it. So each look is painted once into a picture of its own, kept
    // with everything its pixels depend on, and a repaint copies it. Text is blended with
    // what lies beneath it, so the picture is painted over that first (the panel's colour and
    // the labels below that reach into it), as the screen is; a label over anything else is
    // painted directly.
    if (!control_.Visible())
        return;
    Underlay under;
    if (!FindUnderlay(under)) {
        QPainter painter(this);
        PaintLook(painter);
        return;
    }
    struct Rendered {
        Look look;
        QSize size;
        qreal ratio;
        Underlay under;
        QImage pixels;
    };
    static std::vector<Rendered> rendered;
    // The panel's labels in all their looks come to a few dozen.
    constexpr std::size_t MaxRendered = 96;
    const qreal ratio = devicePixelRatioF();
    Look look = LookNow();
    auto it = std::find_if(rendered.begin(), rendered.end(), [&](const Rendered& r) {
        return r.size == size() && r.ratio == ratio && r.under == under && r.look == look;
    });
    if (it == rendered.end()) {
        // Opaque, as the window's own pixels are, so that text blends as it does there.
        QImage pixels(size() * ratio, QImage::Format_RGB32);
        pixels.setDevicePixelRatio(ratio);
        pixels.fill(QColor::fromRgb(under.panel));
        {
            QPainter painter(&pixels);
            for (std::size_t k = 0; k < under.widgets.size(); ++k) {
                painter.save();
                const QRect& at = under.labels[k].second;
                painter.translate(at.topLeft());
                painter.setClipRect(QRect(QPoint(0, 0), at.size()));
                under.widgets[k]->PaintLook(painter);
                painter.restore();
            }
            PaintLook(painter);
        }
        under.widgets.clear();
        if (rendered.size() >= MaxRendered)
            rendered.erase(rendered.begin());
        rendered.push_back({std::move(look), size(), ratio, std::move(under), std::move(pixels)});
        it = std::prev(rendered.end());
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), it->pixels);
}

bool LabelWidget::FindUnderlay(Underlay& under) const {
    // An opaque label fills itself first: nothing beneath shows.
    if (control_.Opaque()) {
        under.panel = ToQColor(control_.BackColor()).rgb();
        return true;
    }
    const auto* panel = dynamic_cast<const ToolsWidget*>(parentWidget());
    if (!panel)
        return false;
    under.panel = panel->Background().rgb();
    // Labels below this one are painted into its picture where they reach into it, at the
    // same pixel offsets as on the screen: a scale that is not a whole number could place
    // them half a pixel apart, so there such a label is painted directly.
    const qreal ratio = devicePixelRatioF();
    const bool whole = ratio == static_cast<int>(ratio);
    // The panel's children from the bottom up to this label.
    for (const QObject* child : panel->children()) {
        if (child == this)
            return true;
        const auto* sibling = dynamic_cast<const QWidget*>(child);
        if (!sibling || sibling->isHidden() || !sibling->geometry().intersects(geometry()))
            continue;
        const auto* label = dynamic_cast<const LabelWidget*>(sibling);
        if (label && !label->control_.Visible())
            continue;
        if (!label || !whole)
            return false;
        under.labels.emplace_back(label->LookNow(),
                                  label->geometry().translated(-geometry().topLeft()));
        under.widgets.push_back(label);
    }
    return false;
}

void LabelWidget::PaintLook(QPainter& painter) const {
    if (control_.Opaque())
        painter.fillRect(rect(), ToQColor(control_.BackColor()));
    const QStringList lines = TextLines(control_.Caption());
    if (lines.size() == 1 && lines.front().isEmpty())
        return;
    painter.setFont(font_);
    // The record's own flag decides the look: a window disabled as a whole keeps its colours.
    painter.setPen(control_.Enabled() ? ToQColor(control_.ForeColor()) : DisabledText);
    const bool centred = control_.Alignment() == tk::Align::Center;
    if (control_.AutoSize()) {
        // Drawn line by line, exactly as Host::MeasureText measured it.
        const QFontMetrics fm(font_);
        for (int i = 0; i < lines.size(); ++i) {
            const int x = centred ? (width() - fm.horizontalAdvance(lines[i])) / 2 : 0;
            painter.drawText(QPoint(x, i * fm.lineSpacing() + fm.ascent()), lines[i]);
        }
    } else {
        // A label of fixed size wraps its words within its width and clips the rest.
        const int flags =
            Qt::AlignTop | Qt::TextWordWrap | (centred ? Qt::AlignHCenter : Qt::AlignLeft);
        painter.drawText(rect(), flags, lines.join(QLatin1Char('\n')));
    }
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    pressed_ = true;
    if (role_ != Role::TitleBar)
        return;
    const QPointF p = TwipsOf(*event);
    const int button = ButtonCode(event->button()), shift = ShiftState(event->modifiers());
    const auto x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
    Dispatch([=] { frmMain::Bar_MouseDown(button, shift, x, y); });
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool wasPressed = pressed_;
    if (event->buttons() == Qt::NoButton)
        pressed_ = false;
    const QPointF p = TwipsOf(*event);
    const int button = ButtonCode(event->button()), shift = ShiftState(event->modifiers());
    const auto x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
    // A click is a press and a release over the same label.
    const bool click =
        wasPressed && Clicks(event->button()) && rect().contains(event->position().toPoint());
    switch (role_) {
    case Role::TitleBar:
        Dispatch([=] { frmMain::Bar_MouseUp(button, shift, x, y); });
        break;
    case Role::Command:
        if (click) {
            const auto i = static_cast<std::int16_t>(index_);
            Dispatch([=] { frmMain::lButton_Click(i); });
        }
        break;
    case Role::Messages:
        if (click)
            Dispatch(frmMain::lMessages_Click);
        break;
    case Role::Plain:
        break;
    }
}

void LabelWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPointF p = TwipsOf(*event);
    const int buttons = ButtonState(event->buttons()), shift = ShiftState(event->modifiers());
    const auto x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
    if (role_ == Role::TitleBar) {
        Dispatch([=] { frmMain::Bar_MouseMove(buttons, shift, x, y); });
    } else if (role_ == Role::Command) {
        const auto i = static_cast<std::int16_t>(index_);
        Dispatch([=] { frmMain::lButton_MouseMove(i, buttons, shift, x, y); });
    }
}

// ---------------------------------------------------------------------------------------------

FaceWidget::FaceWidget(const tk::Image& control, QWidget* parent)
    : ControlWidget(parent), control_(control) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void FaceWidget::Sync() { SyncPlacement(control_); }

void FaceWidget::paintEvent(QPaintEvent*) {
    const tk::Pic& pic = control_.Picture();
    if (!pic)
        return;
    const QImage& image = NaturalImage(*pic);
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}

void FaceWidget::mouseMoveEvent(QMouseEvent* event) {
    // The portrait has mouse events of its own that the game does not handle; the panel
    // beneath does not see them.
    event->accept();
}

} // namespace tk::qt
