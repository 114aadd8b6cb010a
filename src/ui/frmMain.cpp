// The game's one window: its controls, start-up, the panel's drag and hover, and the clicks.
#include "ui/frmMain.h"

#include <cmath>

#include "board/mSetup.h"
#include "mapgen/mRndMap.h"
#include "opponents/mOpponent.h"
#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"

using namespace mGlobals;

namespace frmMain {

tk::Form Form;
tk::ImageArray Board;
tk::PictureBox Tools;
tk::Label Bar;
tk::Label lButton[5];
tk::Image Face;
tk::Label lSelected;
tk::Label lMessages;
std::vector<tk::Line> Lines;
const std::vector<std::string> MenuItems = {"Kill", "Change Money", "Upgrade"};

std::int32_t DragX = 0;
std::int32_t DragY = 0;
std::int16_t Dragging = False;
std::int16_t KeyHeld = False;

namespace {

// Rounds to the nearest whole number, halves to the even one (the default rounding mode).
std::int32_t RoundHalfEven(float v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

void ResetHover() {
    for (int i = 0; i <= 3; ++i)
        lButton[i].SetOpaque(false);
}

} // namespace

void CreateControls() {
    Form.SetName("frmMain");
    Form.Move(870, 1080, 4470, 2745);
    Form.SetBackColor(FormColour);
    Form.SetEnabled(true);
    Form.SetVisible(true);

    tk::ImageRec first;
    first.Left = 120;
    first.Top = 0;
    first.Width = 450;
    first.Height = 450;
    first.Visible = true;
    first.Picture = tk::SolidPicture(32, 32, DesignTileColour);
    Board.Init(first);

    Tools.SetName("Tools");
    Tools.Move(120, 600, 4215, 1815);
    Tools.SetBackColor(FormColour);
    Tools.SetVisible(true);
    Tools.SetEnabled(true);

    Bar.SetName("Bar");
    Bar.Move(0, 0, 4215, 255);
    Bar.SetOpaque(true);
    Bar.SetBackColor(BarColour);
    Bar.SetCaption("");

    const tk::Font buttonFont{"Times New Roman", 11.25f};
    for (int i = 0; i <= 3; ++i) {
        tk::Label& b = lButton[i];
        b.SetName("lButton(" + std::to_string(i) + ")");
        b.Move(2880, static_cast<float>(360 + 240 * i), 1455, 255);
        b.SetAlignment(tk::Align::Center);
        b.SetForeColor(0xFFFFFF);
        b.SetFont(buttonFont);
        b.SetOpaque(false);
        b.SetBackColor(ButtonHoverColour);
        b.SetCaption("");
        b.SetVisible(true);
        b.SetEnabled(true);
    }
    tk::Label& close = lButton[4];
    close.SetName("lButton(4)");
    close.Move(3900, 15, 255, 225);
    close.SetAlignment(tk::Align::Center);
    close.SetForeColor(0xFFFFFF);
    close.SetFont(tk::Font{"", 8.25f});
    close.SetOpaque(false);
    close.SetBackColor(CloseHoverColour);
    close.SetCaption("X");

    Face.SetName("Face");
    Face.Move(0, 240, 1305, 1275);

    lSelected.SetName("lSelected");
    lSelected.Move(1365, 240, 1335, 1140);
    lSelected.SetForeColor(0xFFFFFF);
    lSelected.SetOpaque(false);
    lSelected.SetFont(tk::Font{"Comic Sans MS", 9.75f});
    lSelected.SetCaption("");

    lMessages.SetName("lMessages");
    lMessages.Move(0, 1560, 45, 195);
    lMessages.SetForeColor(0xFFFFFF);
    lMessages.SetOpaque(false);
    lMessages.SetFont(tk::Font{"", 8.25f});
    lMessages.SetCaption("");
    lMessages.SetAutoSize(true);

    constexpr tk::Colour white = 0xFFFFFF, grey = 0x404040;
    Lines = {
        {"Line4(0)", 0, 0, 4560, 0, white},       {"Line4(2)", 0, 0, 4560, 0, white},
        {"Line4(3)", 0, 0, 4560, 0, white},       {"Line4(4)", 0, 1, 4560, 1, white},
        {"Line4(5)", 0, 1800, 0, 0, white},       {"Line4(1)", 0, 1755, 4560, 1755, grey},
        {"Line6", 4170, 0, 4170, 1800, grey},     {"Line5", 0, 240, 4560, 240, white},
        {"Line1", 0, 1500, 4560, 1500, white},    {"Line2", 1260, 240, 1260, 1500, white},
        {"Line3", 2880, 240, 2880, 1500, white},
    };

    DragX = DragY = 0;
    Dragging = KeyHeld = False;
}

void Form_Load() {
    tk::Randomize();
    TempPic = tk::EmptyPicture();
    Players = static_cast<std::int16_t>(tk::RndTimes(3) + 3);
    mSetup::BuildBoard();
    mRndMap::MakeMap();
    mPublicRoutines::FindTargets();
    std::int32_t castle = KindCastle;
    std::int16_t sel = Selected;
    ShowSeleted(castle, sel);
    Mode = ModeNone;
}

void Form_MouseMove(int, int, float, float) { ResetHover(); }

void Tools_MouseMove(int, int, float, float) { ResetHover(); }

void Board_MouseMove(std::int16_t, int, int, float, float) { ResetHover(); }

void lButton_MouseMove(std::int16_t Index, int, int, float, float) {
    if (Index < 0 || Index > 4)
        return;
    for (auto& b : lButton)
        b.SetOpaque(false);
    lButton[Index].SetOpaque(true);
}

void Bar_MouseDown(int, int, float X, float Y) {
    DragX = RoundHalfEven(X);
    DragY = RoundHalfEven(Y);
    ResetHover();
    Dragging = True;
}

void Bar_MouseMove(int, int, float X, float Y) {
    if (!Dragging)
        return;
    // Single precision, like the positions themselves; the panel may leave the screen.
    Tools.SetTop(Tools.Top() - (static_cast<float>(DragY) - Y));
    Tools.SetLeft(Tools.Left() - (static_cast<float>(DragX) - X));
}

void Bar_MouseUp(int, int, float, float) { Dragging = False; }

void lMessages_Click() { Tools.SetHeight(lMessages.Height() + 1710.0f); }

void Tools_KeyDown(int, int) { KeyHeld = True; }

void Tools_KeyUp(int, int) { KeyHeld = False; }

void Repaint() { Form.Refresh(); }

// ---------------------------------------------------------------------------------------------
// INTERIM (replaced by the player-interface work): just enough to start a game.

void ShowSeleted(const std::int32_t& tType, const std::int16_t& Index) {
    Board.SetPicture(Index, mSetup::TintedPic(tType));
}
void PutCaption(std::int16_t, const std::string&) {}
void ShowErr(const std::string& sString) {
    lMessages.SetCaption(" " + sString);
    lMessages.Refresh();
}
std::int16_t HighlightTiles(std::int16_t) { return 0; }
std::int16_t CheckTilesAround(const std::int16_t&) { return 0; }
std::int32_t ExamineWhere(const std::int32_t&, const std::int32_t&) { return -1; }
void Board_Click(std::int16_t) {}
void Board_MouseUp(std::int16_t, int, int, float, float) {}
void lButton_Click(std::int16_t Index) {
    if (lButton[Index].Caption() == "X")
        tk::End(0);
}
void mnuKill_Click() {}
void MnuChaMny_Click() {}
void MnuUpg_Click() {}

} // namespace frmMain
