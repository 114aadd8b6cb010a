// The game's one window: frameless, covering the screen, holding the board and the tool panel.
#pragma once

#include <QWidget>

namespace tk::qt {

class BoardWidget;
class ToolsWidget;

/// The top-level window of frmMain. The board fills it; the panel floats above the board.
class FormWindow : public QWidget {
public:
    /// A frameless top-level window with an empty board; the host adds the panel.
    FormWindow();

    /// The board widget.
    BoardWidget* Board() const { return board_; }
    /// The tool panel, once the host has made it.
    ToolsWidget* Tools() const { return tools_; }
    /// Makes `tools` the panel that gets the keyboard focus.
    void SetTools(ToolsWidget* tools) { tools_ = tools; }
    /// Takes the background colour of frmMain::Form and its enabled state.
    void Sync();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    BoardWidget* board_ = nullptr;
    ToolsWidget* tools_ = nullptr;
};

} // namespace tk::qt
