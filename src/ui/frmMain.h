// The game's one window: its controls, its event handlers and its six public methods.
#pragma once

#include <cstdint>
#include <string>

#include "ui/toolkit/Toolkit.h"

namespace frmMain {

// Mouse buttons as the handlers receive them (the toolkit's Events give the shift state as bits:
// 1 shift, 2 control, 4 alt).
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;

// Colours of the window and the panel.
inline constexpr tk::Colour FormColour = 0x000651;
inline constexpr tk::Colour BarColour = 0x000040;
inline constexpr tk::Colour CloseHoverColour = 0x01002B;
inline constexpr tk::Colour ButtonHoverColour = 0x000040;
inline constexpr tk::Colour DesignTileColour = 0x00285F;

// The controls.
extern tk::Form Form;               ///< the window itself
extern tk::ImageArray Board;        ///< the board's tile images
extern tk::PictureBox Tools;        ///< the floating tool panel
extern tk::Label Bar;               ///< the panel's title bar
extern tk::Label lButton[5];        ///< command labels 0 to 3 and the close label 4
extern tk::Image Face;              ///< portrait of the selected thing
extern tk::Label lSelected;         ///< description of the selected tile
extern tk::Label lMessages;         ///< the message line
/// Captions of the hidden popup menu "RightClick": "Kill", "Change Money", "Upgrade".
extern const std::vector<std::string> MenuItems;

// Form-level state.
extern std::int32_t DragX;
extern std::int32_t DragY;
extern std::int16_t Dragging;
extern std::int16_t KeyHeld;

/// Lays out every control as designed, puts them into the window's tree in their stacking
/// order and fills their event slots with the handlers below (before the load event).
void CreateControls();

// Event handlers, called by the host with the arguments of the event.
/// The window's load event: the start-up sequence.
void Form_Load();
/// Sets up a game on the board (built on the first call): its island begun and named in the
/// title, the opponents drawn, a new map, the human's castle selected and shown, nothing
/// armed. Start-up and every new game.
void StartGame();
/// Mouse move over the window background.
void Form_MouseMove(int Button, int Shift, float X, float Y);
/// Click on a board tile (left or right button).
void Board_Click(std::int16_t Index);
/// Mouse move over a board tile.
void Board_MouseMove(std::int16_t Index, int Button, int Shift, float X, float Y);
/// Mouse button released over a board tile; X and Y in twips within the tile. A right button
/// released while a key is held opens the hidden popup menu on that tile.
void Board_MouseUp(std::int16_t Index, int Button, int Shift, float X, float Y);
/// Click on a member of lButton.
void lButton_Click(std::int16_t Index);
/// Mouse move over a member of lButton.
void lButton_MouseMove(std::int16_t Index, int Button, int Shift, float X, float Y);
/// Mouse down on the title bar; X and Y in twips within the bar.
void Bar_MouseDown(int Button, int Shift, float X, float Y);
/// Mouse move over the title bar.
void Bar_MouseMove(int Button, int Shift, float X, float Y);
/// Mouse up on the title bar.
void Bar_MouseUp(int Button, int Shift, float X, float Y);
/// Click on the message line.
void lMessages_Click();
/// Mouse move over the panel's background.
void Tools_MouseMove(int Button, int Shift, float X, float Y);
/// Key down on the panel.
void Tools_KeyDown(int KeyCode, int Shift);
/// Key up on the panel.
void Tools_KeyUp(int KeyCode, int Shift);
/// The popup menu's "Kill".
void mnuKill_Click();
/// The popup menu's "Change Money".
void MnuChaMny_Click();
/// The popup menu's "Upgrade".
void MnuUpg_Click();

// The six public methods.
/// Shows what tile `Index` holds (as code `tType`) in the panel, offers its commands and marks
/// it on the board.
void ShowSeleted(const std::int32_t& tType, const std::int16_t& Index);
/// Shows and enables command label `Index` with the caption `sCaption`.
void PutCaption(std::int16_t Index, const std::string& sCaption);
/// Writes " " + `sString` on the message line and has the host present it: Win32 and the page
/// draw it at once, Qt inside a window event when the game next lets Qt run (the event's end, a
/// pause or a dialog), so it shows before the next event.
void ShowErr(const std::string& sString);
/// Lights (exactly -1) or un-lights the reach left in NearVert and NearHorz; answers 0.
std::int16_t HighlightTiles(std::int16_t OnOff);
/// -1 when reach entry `Index` lies within the reach of the piece on Selected (IsAdjacent);
/// 0 for NoTile.
std::int16_t CheckTilesAround(const std::int16_t& Index);
/// Classifies a click for the current Mode: -1 in ModeNone; in ModeMove 0 when `a` is 1 and
/// `b` is NoOwner; in ModeAttack 2 when `a` is 1 and `b` is 2 to 4; 1 otherwise.
std::int32_t ExamineWhere(const std::int32_t& a, const std::int32_t& b);

/// Puts every change made so far on the screen before the next event (at the end of a round).
void Repaint();

} // namespace frmMain
