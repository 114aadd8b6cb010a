// The tool panel's widgets: the panel itself, its labels, the portrait and the fixed lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSet>
#include <QWidget>

#include "ui/toolkit/Toolkit.h"

namespace tk::qt {

/// A widget that shows one control record of the game and follows its changes.
class ControlWidget : public QWidget {
public:
    using QWidget::QWidget;
    /// Takes the record's place, size, visibility and enabled state, and schedules a repaint.
    virtual void Sync() = 0;

protected:
    /// Places and shows the widget as `control` says; with `repaint`, schedules a repaint.
    /// With `hide` false the widget stays shown whatever the record says, and shows a
    /// hidden record itself.
    void SyncPlacement(const tk::Control& control, bool repaint = true, bool hide = true);
    /// No repaint when the window as a whole is disabled or enabled: the look follows the
    /// control's own record, and Sync repaints when that changes.
    void changeEvent(QEvent* event) override;
};

class LinesOverlay;

/// The floating tool panel: its background, the keyboard focus and the key events.
class ToolsWidget : public ControlWidget {
public:
    /// The panel for `control` inside the window `parent`.
    ToolsWidget(const tk::PictureBox& control, QWidget* parent);
    /// Puts the fixed lines above every child; call once all children exist.
    void FinishChildren();
    /// Gives the panel the keyboard focus when it can take it.
    void TakeFocus();
    /// A key was released while a dialog or menu had the keyboard: a key held down on the
    /// panel comes up there too, once the event loop gets back to the panel.
    void KeyReleasedElsewhere(const QKeyEvent& event);
    /// Follows the panel's record, and takes the focus back when it can.
    void Sync() override;
    /// The colour the panel paints beneath its children.
    QColor Background() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    const tk::PictureBox& control_;
    LinesOverlay* lines_ = nullptr;
    QSet<int> held_; // keys that went down on the panel and have not come up yet
    struct Release {
        int Key, Shift;
    };
    QList<Release> missed_; // held keys let go while the window was disabled
};

/// Draws frmMain::Lines over the panel's children, as the raised frame must show above the
/// title bar; it lets the mouse through.
class LinesOverlay : public QWidget {
public:
    /// An overlay covering `panel`.
    explicit LinesOverlay(QWidget* panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

/// A label of the panel: plain text, transparent or opaque, with the events of its role.
class LabelWidget : public ControlWidget {
public:
    /// What a label's mouse input means to the game.
    enum class Role {
        TitleBar, ///< drags the panel: mouse down, move and up
        Command,  ///< a member of lButton: hover and click
        Messages, ///< the message line: click
        Plain     ///< no events of its own
    };
    /// The label for `control`; `index` is its lButton index for Role::Command.
    LabelWidget(const tk::Label& control, Role role, int index, QWidget* parent);
    /// Follows the label's record: place, visibility, enabled state, font and look. Inside a
    /// window event the look is compared with what the label shows only when the event's
    /// changes are painted (UpdateChangedLooks), so that a label changed and changed back
    /// within one event is not repainted.
    void Sync() override;
    /// Schedules a repaint of every label whose look differs from what it shows now, of those
    /// changed since the last call.
    static void UpdateChangedLooks();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // What a label's pixels depend on besides its size.
    struct Look {
        std::string caption;
        tk::Colour fore = 0, back = 0;
        bool visible = false, opaque = false, enabled = false, centred = false, autoSize = false;
        tk::Font font;
        bool operator==(const Look& o) const {
            return caption == o.caption && fore == o.fore && back == o.back &&
                   visible == o.visible && opaque == o.opaque && enabled == o.enabled &&
                   centred == o.centred && autoSize == o.autoSize && font.Family == o.font.Family &&
                   font.Size == o.font.Size;
        }
    };
    Look LookNow() const;
    void UpdateIfLookChanged();
    // What lies beneath a transparent label: the panel's colour, then the labels below it
    // that reach into it, each with its look and its place relative to this one.
    struct Underlay {
        QRgb panel = 0;
        std::vector<std::pair<Look, QRect>> labels;
        std::vector<const LabelWidget*> widgets; // the same labels, to paint them
        bool operator==(const Underlay& o) const { return panel == o.panel && labels == o.labels; }
    };
    void PaintLook(QPainter& painter) const;
    bool FindUnderlay(Underlay& under) const;

    const tk::Label& control_;
    Look shown_;               // the look of the last paint, or the one due at the next
    bool lookPending_ = false; // a change waits for UpdateChangedLooks
    Role role_;
    int index_;
    bool pressed_ = false;
    bool fontReady_ = false;
    tk::Font fontShown_;
    QFont font_;
};

/// The portrait: the picture at its own size at the top left, never stretched.
class FaceWidget : public ControlWidget {
public:
    /// The portrait for `control`.
    FaceWidget(const tk::Image& control, QWidget* parent);
    /// Follows the portrait's record: place, visibility and picture.
    void Sync() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const tk::Image& control_;
};

} // namespace tk::qt
