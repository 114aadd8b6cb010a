// The game's one window: its controls, start-up, the panel's drag and hover, and the clicks.
#include "ui/frmMain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/mSetup.h"
#include "mapgen/mRndMap.h"
#include "opponents/mOpponent.h"
#include "rules/mPublicRoutines.h"
#include "state/mGlobals.h"
#include "ui/toolkit/Damage.h"
#include "ui/toolkit/Input.h"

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
const std::vector<std::string> MenuItems = {"Kill", "Change Money", "Upgrade"};

std::int32_t DragX = 0;
std::int32_t DragY = 0;
std::int16_t Dragging = False;
std::int16_t KeyHeld = False;

namespace {

// Rounds to the nearest whole number, halves to the even one (the default rounding mode),
// held within the 32-bit range (a NaN gives 0).
std::int32_t RoundHalfEven(float v) {
    constexpr double limit = 2147483647.0;
    const double r = std::nearbyint(static_cast<double>(v));
    if (!(r == r))
        return 0;
    return static_cast<std::int32_t>(std::fmin(std::fmax(r, -limit - 1), limit));
}

void ResetHover() {
    for (int i = 0; i <= 3; ++i)
        lButton[i].SetOpaque(false);
}

// True when a press somewhere on the screen would take the title bar: some pixel of it shows
// and no other control lies over it there. Its rows and a spread of its columns are tried.
bool BarWithinReach() {
    const tk::PxRect r = tk::ControlRect(Bar);
    if (r.Empty())
        return false;
    const int stepX = std::max(1, r.W / 16), stepY = std::max(1, r.H / 8);
    for (int y = r.Y; y < r.Bottom(); y += stepY)
        for (int x = r.X; x < r.Right(); x += stepX)
            if (tk::input::HitTest(x + 0.5, y + 0.5).control == &Bar)
                return true;
    return false;
}

// The pointer's positions are held on the form's screen while it drags (the layer does so),
// so the point of the bar a drag holds stays on the screen, and the bar can be taken again
// where the pointer left it. A drag re-anchored by a second button pressed away from the bar,
// or the rounding of the panel's edges, could still leave no pixel of the bar to press: then
// the bar comes back wholly onto the screen along the edges it left, so that its whole
// length can be taken again. While any of it can be pressed, the panel moves as the pointer
// says.
void KeepBarOnScreen() {
    if (BarWithinReach())
        return;
    const tk::View& v = tk::CurrentView();
    const tk::PxRect bar = tk::FullRect(Bar);
    const int x = std::clamp(bar.X, std::min(0, v.Width - bar.W), std::max(0, v.Width - bar.W));
    const int y = std::clamp(bar.Y, std::min(0, v.Height - bar.H), std::max(0, v.Height - bar.H));
    const double twips = 1 / v.Scale;
    Tools.SetLeft(Tools.Left() + static_cast<float>((x - bar.X) * twips));
    Tools.SetTop(Tools.Top() + static_cast<float>((y - bar.Y) * twips));
}

} // namespace

namespace {

// The window's tree, bottom first: the board's images on the form's surface, the panel above
// them, and the panel's children in creation order, so that the close label lies over the
// title bar's right end. The handlers go into the controls' event slots.
void Assemble() {
    tk::SetMainForm(&Form);
    Form.SetImages(&Board);
    Form.SetFocus(&Tools);
    Form.Add(Tools);
    Tools.Add(Bar);
    Tools.Add(Face);
    Tools.Add(lSelected);
    for (int i = 0; i <= 3; ++i)
        Tools.Add(lButton[i]);
    Tools.Add(lMessages);
    Tools.Add(lButton[4]);

    Form.On.MouseMove = Form_MouseMove;
    Board.On.Click = Board_Click;
    Board.On.MouseMove = Board_MouseMove;
    Board.On.MouseUp = Board_MouseUp;
    Tools.On.MouseMove = Tools_MouseMove;
    Tools.On.KeyDown = Tools_KeyDown;
    Tools.On.KeyUp = Tools_KeyUp;
    Bar.On.MouseDown = Bar_MouseDown;
    Bar.On.MouseMove = Bar_MouseMove;
    Bar.On.MouseUp = Bar_MouseUp;
    for (std::int16_t i = 0; i <= 4; ++i) {
        lButton[i].On.Click = [i] { lButton_Click(i); };
        lButton[i].On.MouseMove = [i](int Button, int Shift, float X, float Y) {
            lButton_MouseMove(i, Button, Shift, X, Y);
        };
    }
    lMessages.On.Click = lMessages_Click;
}

} // namespace

void CreateControls() {
    Assemble();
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
    Tools.SetLines({
        {"Line4(0)", 0, 0, 4560, 0, white},      {"Line4(2)", 0, 0, 4560, 0, white},
        {"Line4(3)", 0, 0, 4560, 0, white},      {"Line4(4)", 0, 1, 4560, 1, white},
        {"Line4(5)", 0, 1800, 0, 0, white},      {"Line4(1)", 0, 1755, 4560, 1755, grey},
        {"Line6", 4170, 0, 4170, 1800, grey},    {"Line5", 0, 240, 4560, 240, white},
        {"Line1", 0, 1500, 4560, 1500, white},   {"Line2", 1260, 240, 1260, 1500, white},
        {"Line3", 2880, 240, 2880, 1500, white},
    });

    // Every control starts shown and enabled, as designed, also when the in-memory host
    // starts a new run in the same process after one that hid or disabled some.
    tk::Control* const designed[] = {&Bar, &lButton[4], &Face, &lSelected, &lMessages};
    for (tk::Control* c : designed) {
        c->SetVisible(true);
        c->SetEnabled(true);
    }

    DragX = DragY = 0;
    Dragging = KeyHeld = False;
}

void Form_Load() { StartGame(); }

void StartGame() {
    // Every game is an island: its number names it in the title, and every draw of the game
    // comes from it, so the same number with the same clicks plays the same game.
    const std::uint64_t island = tk::BeginIsland();
    tk::SetTitle("Morva - island " + std::to_string(island));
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
    KeepBarOnScreen();
}

void Bar_MouseUp(int, int, float, float) { Dragging = False; }

void lMessages_Click() { Tools.SetHeight(lMessages.Height() + 1710.0f); }

void Tools_KeyDown(int, int) { KeyHeld = True; }

void Tools_KeyUp(int, int) { KeyHeld = False; }

void Repaint() { Form.Refresh(); }

// ---------------------------------------------------------------------------------------------
// The selection panel, the highlighting, the command labels, the board clicks and the popup.

namespace {

/// The refusal of "Change Money", kept for the board click that follows the menu: that click
/// begins by blanking the message line, and would otherwise wipe the refusal before the
/// player could read it.
std::string MenuNote;

const std::string UpgradeList = " Upgrade what troop?\r\n"
                                "  Soldier Lv. 1 35$\r\n"
                                "  Soldier Lv. 2 45$\r\n"
                                "  Mage Lv. 1 45$\r\n"
                                "  Mage Lv. 2 55$";

const std::string MoneyRefusal = "Please type a whole number from -32768 to 32767.";
// A cancelled (or empty) entry leaves the money as it was, and says so.
const std::string MoneyKept = "The money was not changed.";

// Shows portrait code `code` in Face.
void ShowFace(std::int32_t code) { Face.SetPicture(mSetup::TilePic(code)); }

// The text a troop shows in the panel under its name.
std::string TroopText(const char* name, const TileRec& t, std::int16_t Index) {
    return std::string(name) + "  (" + std::to_string(Index) + ")\r\nPlayer " +
           std::to_string(t.Owner) + "\r\nLevel " + std::to_string(t.Level) +
           "\r\nTo Lv: " + std::to_string(t.ToLv);
}

// The buttons of a troop: "Attack" while it may attack, "Move" while it may move.
void TroopButtons(const TileRec& t) {
    PutCaption(3, "End Turn");
    lButton[0].SetCaption("Attack");
    lButton[0].SetEnabled(t.CanAttack != 0);
    lButton[0].SetVisible(true);
    lButton[1].SetCaption("Move");
    lButton[1].SetEnabled(t.CanMove != 0);
    lButton[1].SetVisible(true);
    lButton[2].SetVisible(false);
}

// Shows the selected tile again, when there is one.
void ShowSelectedTile() {
    if (IsTileIndex(Selected))
        ShowSeleted(Tile(Selected).Kind, Selected);
}

// True when the clicked tile lies within the armed action's reach of the selected one. A
// Selected that names no tile has no reach (and no image to measure).
bool InReach(std::int16_t Index) {
    return IsTileIndex(Selected) &&
           mPublicRoutines::IsAdjacent(Board[Selected], Board[Index]) == True;
}

// One win of the attacker on Selected counts down its ToLv.
void CountDown() {
    TileRec& a = Tile(Selected);
    a.ToLv = Sat16(a.ToLv - 1);
}

void Attack(std::int16_t Index) {
    HighlightTiles(False);
    TileRec& target = Tile(Index);
    if (target.Kind == KindWater || target.Kind == KindLand) {
        ShowErr("You cant attack nothing!");
        Mode = ModeNone;
        return;
    }
    if (target.Kind == KindCastle) {
        target.Hp = Sat16(target.Hp - Tile(Selected).Level);
        CountDown();
        // A blow against a castle tries the raise but leaves the countdown where it is.
        if (Tile(Selected).ToLv <= 0)
            mPublicRoutines::LevelUp(Selected);
        if (target.Hp > 0) {
            ShowErr("You damaged the castle!  The castle has " + std::to_string(target.Hp) +
                    " hp left.");
        } else {
            mPublicRoutines::ClearPiece(Index);
            ShowErr("You destroyed the castle!");
        }
    } else {
        // Any other code is a fight, the human's own troops and coast tiles included.
        switch (mPublicRoutines::Duel(Tile(Selected), target)) {
        case 0:
            mPublicRoutines::ClearPiece(Index);
            CountDown();
            if (Tile(Selected).ToLv <= 0) {
                mPublicRoutines::LevelUp(Selected);
                Tile(Selected).ToLv = Sat16(Tile(Selected).Level + 1);
            }
            ShowErr("You Killed Him");
            break;
        case 1:
            mPublicRoutines::ClearPiece(Selected);
            if (target.ToLv <= 0) {
                mPublicRoutines::LevelUp(Index);
                target.ToLv = Sat16(target.Level + 1);
            }
            ShowErr("You lost a troop!");
            break;
        default:
            mPublicRoutines::ClearPiece(Index);
            mPublicRoutines::ClearPiece(Selected);
            ShowErr("They killed eachother!");
            break;
        }
    }
    Tile(Selected).CanAttack = False;
    ShowSeleted(Tile(Selected).Kind, Selected);
    Mode = ModeNone;
}

void Train(std::int16_t Index, std::int32_t kind, std::int16_t price) {
    if (!InReach(Index))
        return;
    // PutPiece gives the tile the new troop's picture along with its record.
    std::int16_t level = 1;
    std::int32_t owner = 1;
    mSetup::PutPiece(level, Index, kind, owner);
    HighlightTiles(False);
    TileRec& castle = Tile(Selected);
    castle.Money = Sat16(castle.Money - price);
    Mode = ModeNone;
    ShowSeleted(castle.Kind, Selected);
}

// "Soldier" and "Mage": arms the placement when the castle can pay for it.
void ArmTraining(std::int32_t mode, std::int16_t price) {
    if (!IsTileIndex(Selected))
        return;
    if (Tile(Selected).Money < price) {
        ShowErr(" You don't have enough money!");
        return;
    }
    Mode = mode;
    mPublicRoutines::FindFreeLand();
    HighlightTiles(True);
    lMessages.SetCaption(" Put troop where?");
}

// Reads what a player types as an amount of money: blanks around, a sign, digits with an
// optional decimal point, rounded half to even. Exact on the decimal text, so that a long
// fraction just above a half still rounds up. False for anything else and for amounts that
// round outside the 16-bit range.
bool ReadMoney(const std::string& text, std::int16_t& out) {
    if (text.size() > 64)
        return false;
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return false;
    std::size_t e = text.find_last_not_of(' ') + 1;
    std::size_t i = b;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    auto digit = [&](std::size_t k) { return k < e && text[k] >= '0' && text[k] <= '9'; };
    long whole = 0;
    int intDigits = 0;
    for (; digit(i); ++i, ++intDigits) {
        whole = whole * 10 + (text[i] - '0');
        if (whole > 99999)
            whole = 99999; // far outside the range already; keeps the sum small
    }
    int firstFrac = 0, fracDigits = 0;
    bool restNonZero = false;
    if (i < e && text[i] == '.') {
        ++i;
        for (; digit(i); ++i, ++fracDigits) {
            if (fracDigits == 0)
                firstFrac = text[i] - '0';
            else if (text[i] != '0')
                restNonZero = true;
        }
    }
    if (i != e || intDigits + fracDigits == 0)
        return false;
    if (firstFrac > 5 || (firstFrac == 5 && (restNonZero || whole % 2 == 1)))
        ++whole;
    const long value = negative ? -whole : whole;
    if (value < -32768 || value > 32767)
        return false;
    out = static_cast<std::int16_t>(value);
    return true;
}

} // namespace

void ShowSeleted(const std::int32_t& tType, const std::int16_t& Index) {
    lButton[0].SetEnabled(false);
    lButton[1].SetEnabled(false);
    if (!IsTileIndex(Index))
        return;
    Board.SetPicture(Index, mSetup::TintedPic(tType));
    const TileRec& t = Tile(Index);
    const std::string at = "  (" + std::to_string(Index) + ")";
    switch (tType) {
    case KindWater:
        lSelected.SetCaption("Water" + at);
        break;
    case KindLand:
        lSelected.SetCaption("Land" + at);
        break;
    case KindCastle: {
        ShowFace(120);
        std::string text = "Castle" + at + "\r\nPlayer " + std::to_string(t.Owner);
        if (t.Owner == 1)
            text += "\r\nMoney: " + std::to_string(t.Money) + "\r\nHp: " + std::to_string(t.Hp);
        lSelected.SetCaption(text);
        PutCaption(3, "End Turn");
        lButton[0].SetCaption("Train");
        lButton[0].SetEnabled(true);
        lButton[0].SetVisible(true);
        lButton[1].SetVisible(false);
        lButton[2].SetVisible(false);
        break;
    }
    case KindSoldier1:
    case KindSoldier2:
    case KindSoldier3:
        ShowFace(119);
        lSelected.SetCaption(TroopText("Soldier", t, Index));
        TroopButtons(t);
        break;
    case KindMage1:
    case KindMage2:
    case KindMage3:
        ShowFace(118);
        lSelected.SetCaption(TroopText("Mage", t, Index));
        TroopButtons(t);
        break;
    default:
        break;
    }
    if (t.Owner != 1) {
        lButton[0].SetVisible(false);
        lButton[1].SetVisible(false);
        lButton[2].SetVisible(false);
    }
}

void PutCaption(std::int16_t Index, const std::string& sCaption) {
    if (Index < 0 || Index > 4)
        return;
    lButton[Index].SetVisible(true);
    lButton[Index].SetEnabled(true);
    lButton[Index].SetCaption(sCaption);
}

void ShowErr(const std::string& sString) {
    lMessages.SetCaption(" " + sString);
    lMessages.Refresh();
}

std::int16_t HighlightTiles(std::int16_t OnOff) {
    if (!IsTileIndex(Selected))
        return 0;
    const bool mage = IsMageKind(Tile(Selected).Kind);
    for (std::int16_t entry : {NearVert[0], NearVert[1], NearHorz[1], NearHorz[0]}) {
        if (entry == NoTile || !IsTileIndex(entry))
            continue;
        // A mage strikes two tiles away, so its entries are taken as they are; the others
        // drop what index arithmetic put across a row's end.
        if (!mage && CheckTilesAround(entry) == 0)
            continue;
        TileRec& t = Tile(entry);
        Board.SetPicture(entry, OnOff == True ? mSetup::LitPic(t.Kind) : mSetup::TilePic(t.Kind));
    }
    return 0;
}

std::int16_t CheckTilesAround(const std::int16_t& Index) {
    if (Index == NoTile || !IsTileIndex(Index) || !IsTileIndex(Selected))
        return False;
    return mPublicRoutines::IsAdjacent(Board[Selected], Board[Index]);
}

std::int32_t ExamineWhere(const std::int32_t& a, const std::int32_t& b) {
    switch (Mode) {
    case ModeMove:
        return (a == 1 && b == NoOwner) ? 0 : 1;
    case ModeAttack:
        return (a == 1 && b >= 2 && b <= 4) ? 2 : 1;
    case ModeNone:
        return -1;
    default:
        return 1;
    }
}

void Board_Click(std::int16_t Index) {
    // A refused entry of the popup menu that opened on this click stays readable; whatever
    // the click itself reports replaces it.
    ShowErr(MenuNote);
    MenuNote.clear();
    if (Selected > LastIndex())
        Selected = NoTile;
    if (Selected != NoTile && IsTileIndex(Selected))
        Board.SetPicture(Selected, mSetup::TilePic(Tile(Selected).Kind));

    switch (Mode) {
    case ModeNone: {
        // A plain click is resolved by asking the window's public click classification, as
        // the game always has; it is the one caller. In ModeNone the answer is -1 whatever
        // the arguments (the fixed 1 and 2), so any tile is selected here; the answers of the
        // other modes reach no player.
        const std::int32_t a = 1, b = 2;
        if (ExamineWhere(a, b) == -1) {
            Selected = Index;
            mPublicRoutines::FindTargets();
            ShowSeleted(Tile(Index).Kind, Index);
        }
        break;
    }
    case ModeMove:
        if (InReach(Index)) {
            mPublicRoutines::MoveTroop(Selected, Index);
            ShowSeleted(Tile(Index).Kind, Index);
            Selected = Index;
            mPublicRoutines::FindTargets();
            Mode = ModeNone;
        }
        break;
    case ModeAttack:
        if (InReach(Index))
            Attack(Index);
        break;
    case ModeUpgrade:
        // "Level Up" raises one of the player's own troops. Raised as a bare code, the
        // player's castle would turn into a soldier and lose the game, water into land and
        // land into a castle of nobody, all for nothing; a click on any such tile raises
        // nothing and ends the upgrade like any other. The hidden menu's "Upgrade" still
        // raises whatever it is used on.
        if (Tile(Index).Owner == 1 && IsTroopKind(Tile(Index).Kind) &&
            mPublicRoutines::LevelUp(Index) == 0)
            ShowErr("That troop is at the highest level!");
        ShowSelectedTile();
        Mode = ModeNone;
        mPublicRoutines::UnlightOwnTroops();
        break;
    case ModeTrainSoldier:
        Train(Index, KindSoldier1, 25);
        break;
    case ModeTrainMage:
        Train(Index, KindMage1, 35);
        break;
    default:
        break;
    }

    if (mOpponent::EnemyCastlesLeft() == False) {
        ShowErr("You Won!");
        lSelected.Refresh();
        mOpponent::GameOver(True);
    }
    mOpponent::CheckDeaths();
}

void Board_MouseUp(std::int16_t Index, int Button, int, float, float) {
    MenuNote.clear();
    if (KeyHeld != True || Button != vbRightButton)
        return;
    Selected = Index;
    switch (tk::PopupMenu(MenuItems)) {
    case 0:
        mnuKill_Click();
        break;
    case 1:
        MnuChaMny_Click();
        break;
    case 2:
        MnuUpg_Click();
        break;
    default:
        break;
    }
}

void lButton_Click(std::int16_t Index) {
    if (Index < 0 || Index > 4)
        return;
    // Copied: the commands below change the captions.
    const std::string caption = lButton[Index].Caption();
    if (caption == "Attack") {
        Mode = ModeAttack;
        mPublicRoutines::FindTargets();
        HighlightTiles(True);
        lButton[3].SetCaption("Cancel");
        lMessages.SetCaption(" Attack where?");
    } else if (caption == "Move") {
        Mode = ModeMove;
        lButton[3].SetCaption("Cancel");
        mPublicRoutines::FindFreeLand();
        HighlightTiles(True);
        lMessages.SetCaption(" Move troop where?");
    } else if (caption == "Train") {
        PutCaption(1, "Mage");
        PutCaption(3, "Cancel");
        PutCaption(0, "Soldier");
        PutCaption(2, "Level Up");
    } else if (caption == "Mage") {
        ArmTraining(ModeTrainMage, 35);
    } else if (caption == "Soldier") {
        ArmTraining(ModeTrainSoldier, 25);
    } else if (caption == "Level Up") {
        mPublicRoutines::LightOwnTroops();
        lMessages.SetCaption(UpgradeList);
        Mode = ModeUpgrade;
    } else if (caption == "End Turn") {
        lMessages.SetCaption("");
        mOpponent::EndTurn();
    } else if (caption == "Cancel") {
        Mode = ModeNone;
        mPublicRoutines::UnlightOwnTroops();
        HighlightTiles(False);
        lMessages.SetCaption("");
        ShowSelectedTile();
    } else if (caption == "X") {
        tk::End(0);
    }
}

void mnuKill_Click() {
    if (!IsTileIndex(Selected))
        return;
    TileRec& t = Tile(Selected);
    t.Level = 0;
    t.Hp = 0;
    t.Style = 0;
    t.Money = 0;
    t.CanAttack = True;
    t.CanMove = True;
    t.Target = 0;
    t.Owner = 0;
    t.HunterCount = 0;
    t.ToLv = 0;
    t.Kind = KindLand;
    t.Ground = 0;
    std::int32_t land = KindLand;
    Board.SetPicture(Selected, mSetup::TilePic(land));
}

void MnuChaMny_Click() {
    if (!IsTileIndex(Selected))
        return;
    const std::string text = tk::InputBox(
        "What would you like to change the ammount of money to?", "Change Money");
    if (text.empty()) {
        // The input box was cancelled: nothing changes, and the line tells the player so.
        ShowErr(MoneyKept);
        MenuNote = MoneyKept;
        return;
    }
    std::int16_t money = 0;
    if (!ReadMoney(text, money)) {
        ShowErr(MoneyRefusal);
        MenuNote = MoneyRefusal;
        return;
    }
    Tile(Selected).Money = money;
}

void MnuUpg_Click() {
    if (!IsTileIndex(Selected))
        return;
    if (mPublicRoutines::LevelUp(Selected) == 0)
        ShowErr("That troop is at the highest level!");
    ShowSeleted(Tile(Selected).Kind, Selected);
    Mode = ModeNone;
    mPublicRoutines::UnlightOwnTroops();
}

} // namespace frmMain
