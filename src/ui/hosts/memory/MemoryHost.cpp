// The in-memory host: no display, a virtual clock, a seedable generator, scripted dialogs, a
// recording canvas.
#include "ui/hosts/memory/MemoryHost.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Painter.h"

namespace tk {

// ---------------------------------------------------------------------------------------------
// The recording canvas.

void RecordingCanvas::FillRect(const PxRect& r, tk::Colour colour) {
    // Paint switches Recording on around its own PaintArea calls, so drawing done while it is off
    // adds nothing to Ops.
    if (!Recording)
        return;
    Op op;
    op.What = Op::Fill;
    op.Rect = r;
    op.Clip = r;
    op.Color = colour;
    Ops.push_back(std::move(op));
}

// A placed picture stands for a run of Count copies side by side, and each copy becomes an op of
// its own: X 10, width 32 and Count 3 give ops at x 10, 42 and 74.
void RecordingCanvas::DrawPictures(const PlacedPicture* pictures, std::size_t count,
                                   const PxRect& clip) {
    if (!Recording)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedPicture& p = pictures[i];
        for (int k = 0; k < p.Count; ++k) {
            Op op;
            op.What = Op::Picture;
            op.Rect = {p.X + k * p.Shown->Width, p.Y, p.Shown->Width, p.Shown->Height};
            // A copy that falls wholly outside the clip is still recorded, with whatever Intersect
            // leaves of it as its Clip.
            op.Clip = Intersect(op.Rect, clip);
            op.Source = p.Shown->Source;
            if (KeepPixels)
                op.Pixels = p.Shown->Pixels;
            Ops.push_back(std::move(op));
        }
    }
}

void RecordingCanvas::DrawText(const std::string& line, const FontPx& font, tk::Colour colour,
                               int x, int y, const PxRect& clip) {
    if (!Recording)
        return;
    const TextSize size = MeasureText(line, font);
    Op op;
    op.What = Op::Words;
    op.Rect = {x, y, size.Width, size.Height};
    // The caller's clip is kept as it came, not cut to the measured text as the picture ops cut
    // theirs, so Rect may reach beyond Clip or lie inside it.
    op.Clip = clip;
    op.Color = colour;
    op.Text = line;
    op.TextFont = font;
    Ops.push_back(std::move(op));
}

// Uses a fixed metric instead of a real font, so layouts do not depend on installed fonts: 6
// pixels a byte and 13 high at 11 pixels, scaled in proportion. Ten bytes at 22 pixels measure 120
// by 26. The length counts bytes, so a multi-byte UTF-8 character widens the line by more than one
// step.
TextSize RecordingCanvas::MeasureText(const std::string& line, const FontPx& font) {
    const double k = font.Pixels / 11.0;
    return {static_cast<int>(std::lround(static_cast<double>(line.size()) * 6.0 * k)),
            static_cast<int>(std::lround(13.0 * k))};
}

// ---------------------------------------------------------------------------------------------

MemoryHost::MemoryHost(int widthPx, int heightPx, std::uint64_t seed)
    : widthPx_(widthPx), heightPx_(heightPx), seed_(seed) {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    // A directory of its own stands for the program's directory, so tests can look into it.
    for (int attempt = 0; attempt < 1000 && ownDir_.empty(); ++attempt) {
        // The object's address goes into the name beside the seed, so that two hosts alive at once
        // with the same seed get different names; the attempt number settles what still collides.
        auto p =
            base /
            ("morva-test-" +
             std::to_string(Mix64(seed ^ reinterpret_cast<std::uintptr_t>(this)) % 1000000007ULL) +
             "-" + std::to_string(attempt));
        // This is true only when the call itself made the directory. One that already exists is
        // passed over for the next attempt, which matters because the destructor deletes ownDir_
        // with everything in it.
        if (std::filesystem::create_directory(p, ec))
            ownDir_ = p.string();
    }
    appPath_ = ownDir_;
    SetHost(this);
    SeedRandom(seed);
    SetIsland(seed);
    AskIsland(seed);
    ApplyView();
}

MemoryHost::~MemoryHost() {
    SetHost(nullptr);
    if (!ownDir_.empty()) {
        std::error_code ec;
        // A run may have left the directory read-only, which would stop its entries from being
        // removed, so the owner's rights are added back first. Errors go into ec because a
        // destructor must not throw.
        std::filesystem::permissions(ownDir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(ownDir_, ec);
    }
}

void MemoryHost::ApplyView() {
    ResetScreen();
    View v;
    // Scale is pixels per twip, here 15 twips to a pixel: the panel's 4215 by 1815 twips become
    // 281 by 121 pixels.
    v.Scale = 1.0 / 15.0;
    v.Width = widthPx_;
    v.Height = heightPx_;
    SetView(v);
}

// Can be called again on the same host: the ended flag, input state, damage and generator are all
// reset before the program is assembled, so nothing of theirs carries over from the previous run.
bool MemoryHost::Start() {
    SetHost(this);
    ResetEnded();
    input::ResetInput();
    ResetDamage();
    SeedRandom(seed_);
    // Each program run plays the island it was started with, as `morva --island N` does.
    AskIsland(seed_);
    // Laying the controls out moves a message line that still holds the last run's text in
    // this process; a fresh program's message line starts empty, so none of that is logged.
    const std::size_t logged = MessageLog.size();
    StartProgram();
    ApplyView();
    MessageLog.resize(logged);
    // Taking the caption as it stands now makes NoteMessage log just what the load event and later
    // events change.
    lastMessage_ = ReadControl("lMessages").Caption;
    return Deliver(LoadProgram);
}

void MemoryHost::SetScreenPixels(int widthPx, int heightPx) {
    widthPx_ = widthPx;
    heightPx_ = heightPx;
    ApplyView();
}

// Keeping the seed in seed_ as well as applying it at once makes the next Start use it too.
void MemoryHost::SetSeed(std::uint64_t seed) {
    seed_ = seed;
    SeedRandom(seed);
    SetIsland(seed);
    AskIsland(seed);
}

namespace {

using Aim = MemoryHost::Aim;

// An aim is read in a fixed order: a non-empty name means a control, otherwise a tile of 0 or more
// means a board tile, and anything else means the form's background.
Aim Named(std::string name) { return {std::move(name), -1}; }
Aim TileAim(int index) { return {std::string(), index}; }
Aim Background() { return {}; }
Aim Button(int index) { return Named("lButton(" + std::to_string(index) + ")"); }

// Whether what the router found under the pointer is what `aim` names.
bool Hits(const input::Target& t, const Aim& aim) {
    if (!aim.Name.empty())
        return t.control && t.control->Name() == aim.Name;
    // A tile counts only where no control covers it, so a tile under the floating panel is not hit
    // there.
    if (aim.Tile >= 0)
        return !t.control && t.tile == aim.Tile;
    return t.form;
}

} // namespace

// Finds a screen pixel at which the input router itself would pick the aim, so scripted input
// obeys stacking and visibility as a player's does. x and y are set only when it answers true.
bool MemoryHost::PointOver(const Aim& aim, double& x, double& y) const {
    PxRect r{0, 0, widthPx_, heightPx_};
    if (!aim.Name.empty()) {
        const ControlView c = ReadControl(aim.Name);
        if (c.Name.empty())
            return false;
        r = c.Rect;
    } else if (aim.Tile >= 0) {
        r = TileRect(aim.Tile);
    }
    r = Intersect(r, {0, 0, widthPx_, heightPx_});
    if (r.Empty())
        return false;
    // The centre first, then the other pixels, nearest rows first: what a player aims at.
    const double cx = r.X + r.W / 2, cy = r.Y + r.H / 2;
    if (Hits(input::HitTest(cx, cy), aim)) {
        x = cx;
        y = cy;
        return true;
    }
    // The grid follows the shorter side, with at least one pixel between points: a 30 by 30 tile
    // is tried every 3 pixels, a 281 by 17 bar every 2.
    const int step = std::max(1, std::min(r.W, r.H) / 8);
    for (int py = r.Y; py < r.Bottom(); py += step)
        for (int px = r.X; px < r.Right(); px += step)
            if (Hits(input::HitTest(px, py), aim)) {
                x = px;
                y = py;
                return true;
            }
    return false;
}

bool MemoryHost::Click(const Aim& aim, int button) {
    double x = 0, y = 0;
    if (Ended() || !input::TakesInput() || !PointOver(aim, x, y))
        return false;
    // The press may run a handler that ends the program, so Ended is asked again before the
    // release is sent.
    if (!Hits(input::PointerDown(x, y, button, button, 0), aim) || Ended())
        return false;
    bool clicked = false;
    input::PointerUp(x, y, button, 0, 0, &clicked);
    // A click whose handler ends the program answers false although it was delivered.
    return clicked && !Ended();
}

bool MemoryHost::Hover(const Aim& aim) {
    double x = 0, y = 0;
    if (Ended() || !input::TakesInput() || !PointOver(aim, x, y))
        return false;
    return Hits(input::PointerMove(x, y, 0, 0), aim) && !Ended();
}

bool MemoryHost::ClickTile(int index, int button) {
    // There is no form or board to aim at until the program has been assembled, so both are
    // checked before UBound is asked.
    const Form* form = MainForm();
    if (!form || !form->Images() || index < 0 || index > form->Images()->UBound())
        return false;
    double x = 0, y = 0;
    const Aim tile = TileAim(index);
    if (Ended() || !input::TakesInput() || !PointOver(tile, x, y))
        return false;
    if (!Hits(input::PointerDown(x, y, button, button, 0), tile) || Ended())
        return false;
    // The release reaches the tile (a right button's may open the popup menu on it first);
    // the left and the right button then click it.
    return Hits(input::PointerUp(x, y, button, 0, 0), tile) && !Ended();
}

bool MemoryHost::ClickButton(int index) {
    if (index < 0 || index > 4)
        return false;
    return Click(Button(index), 1);
}

// Looks labels up by their present caption because the game reuses them: after "Train", label 0
// reads "Soldier" and label 3 "Cancel". Hidden or disabled labels are skipped, and the lowest
// matching index is clicked.
bool MemoryHost::ClickCaption(const std::string& caption) {
    for (int i = 0; i <= 4; ++i) {
        const ControlView b = ReadControl(Button(i).Name);
        if (b.Caption == caption && b.Visible && b.Enabled)
            return ClickButton(i);
    }
    return false;
}

bool MemoryHost::HoverButton(int index) {
    if (index < 0 || index > 4)
        return false;
    return Hover(Button(index));
}

bool MemoryHost::HoverBackground() { return Hover(Background()); }

bool MemoryHost::HoverPanel() {
    // A child lying over the panel's centre does not count as the panel, so PointOver then
    // searches on for a bare spot.
    return Hover(Named("Tools"));
}

bool MemoryHost::HoverTile(int index) { return Hover(TileAim(index)); }

bool MemoryHost::DragBar(float x0, float y0, float x1, float y1, int button) {
    const Aim bar = Named("Bar");
    const ControlView c = ReadControl(bar.Name);
    if (c.Name.empty() || Ended() || !input::TakesInput())
        return false;
    // The bar lies inside its panel, so where it lies is its whole rectangle, on the screen
    // or not.
    const View& v = CurrentView();
    const PxRect at = c.Place;
    // The arguments are twips within the bar. A drag from (150, 60) to (450, 60) presses 10 pixels
    // in and moves 20 to the right, and Bar_MouseMove then shifts the panel by 300 twips.
    const double px0 = at.X + x0 * v.Scale, py0 = at.Y + y0 * v.Scale;
    if (!Hits(input::HitTest(px0, py0), bar))
        return false;
    if (!Hits(input::PointerDown(px0, py0, button, button, 0), bar) || Ended())
        return false;
    // Before the panel follows, the pointer's position in the bar's coordinates is where it
    // was pressed plus its travel: (x1, y1) is that position.
    const double px1 = at.X + x1 * v.Scale, py1 = at.Y + y1 * v.Scale;
    if (!Hits(input::PointerMove(px1, py1, button, 0), bar) || Ended())
        return false;
    return Hits(input::PointerUp(px1, py1, button, 0, 0), bar) && !Ended();
}

bool MemoryHost::ClickMessages() {
    return Click(Named("lMessages"), 1);
}

bool MemoryHost::KeyDown(int keyCode) { return input::KeyDown(keyCode, 0) && !Ended(); }

bool MemoryHost::KeyUp(int keyCode) { return input::KeyUp(keyCode, 0) && !Ended(); }

bool MemoryHost::PopupOnTile(int index, int menuChoice, const std::string& input) {
    // The answers are queued before any event is sent because the menu and the input box open
    // inside the handler of the button's release. Choice 1 is "Change Money", the one entry that
    // asks for text.
    MenuChoices.push_back(menuChoice);
    if (menuChoice == 1)
        InputAnswers.push_back(input);
    bool ok = KeyDown() && ClickTile(index, 2);
    // The key is let go even when the click failed; otherwise KeyHeld would stay set and a later
    // plain right click would open the menu.
    KeyUp();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Host.

tk::Canvas& MemoryHost::Surface() { return Canvas; }

Display MemoryHost::Screen() {
    return {static_cast<double>(widthPx_), static_cast<double>(heightPx_), 1.0};
}

void MemoryHost::Invalidate(const PxRect& area) {
    ++Invalidates;
    AddBounded(Invalidated, area, 256);
    // The message line is sampled here, so a caption replaced by another before the next
    // invalidation does not reach the log.
    NoteMessage();
}

void MemoryHost::Paint() {
    std::vector<PxRect> areas;
    // Taking the list out first leaves areas invalidated during the painting for the next Paint.
    areas.swap(Invalidated);
    Canvas.Recording = true;
    Canvas.Ops.clear();
    for (const PxRect& r : areas)
        PaintArea(Canvas, r);
    Canvas.Recording = false;
}

void MemoryHost::PaintAll() {
    // Pending changes are flushed first, and the areas they add are then replaced by the one
    // rectangle of the whole screen, so nothing is painted twice.
    FlushChanges();
    Invalidated.assign(1, PxRect{0, 0, widthPx_, heightPx_});
    Paint();
}

void MemoryHost::Present() { ++Presents; }

// Logs changes, not writes: the same text shown twice in a row gives one entry, while blanking the
// line gives an entry of its own.
void MemoryHost::NoteMessage() {
    const ControlView line = ReadControl("lMessages");
    if (line.Name.empty() || line.Kind != Control::Kind::Label || line.Caption == lastMessage_)
        return;
    lastMessage_ = line.Caption;
    MessageLog.push_back(lastMessage_);
}

namespace {

std::string Joined(const std::vector<std::string>& lines) { return JoinLines(lines, "\r\n"); }

} // namespace

int MemoryHost::KeyState(int) { return KeyStateAnswer; }

int MemoryHost::PopupMenu(const std::vector<std::string>& items, double, double) {
    ++MenusShown;
    // The callback runs before the queue is read, so it can still supply the answer to the very
    // menu it is told about.
    if (OnDialog)
        OnDialog("menu");
    if (MenuChoices.empty())
        return -1;
    int choice = MenuChoices.front();
    MenuChoices.pop_front();
    // The choice is used up even when it is out of range; -1 then stands for a menu closed without
    // a pick, as it does for an empty queue.
    return choice >= 0 && choice < static_cast<int>(items.size()) ? choice : -1;
}

bool MemoryHost::AskYesNo(const std::string& title, const std::vector<std::string>& lines) {
    Questions.push_back({title, Joined(lines)});
    if (OnDialog)
        OnDialog("question");
    if (YesNoAnswers.empty())
        return false;
    bool yes = YesNoAnswers.front();
    YesNoAnswers.pop_front();
    return yes;
}

std::string MemoryHost::InputBox(const std::string& title, const std::vector<std::string>& lines) {
    Inputs.push_back({title, Joined(lines)});
    if (OnDialog)
        OnDialog("input");
    // With no answer queued the box returns an empty string, which MnuChaMny_Click takes as a
    // cancelled entry.
    if (InputAnswers.empty())
        return {};
    std::string s = InputAnswers.front();
    InputAnswers.pop_front();
    return s;
}

void MemoryHost::ShowError(const std::string&, const std::vector<std::string>& lines) {
    FatalReports.push_back(Joined(lines));
    if (OnDialog)
        OnDialog("fatal");
}

void MemoryHost::SetTitle(const std::string& title) { Title = title; }

void MemoryHost::WaitEvents(double) {
    // Does not sleep: the requested wait is ignored and the virtual clock moves on by one fixed
    // step, so the game's pauses pass without real time.
    ++Pumps;
    NowMicros += PumpStepMicros;
    if (OnPump)
        OnPump();
}

double MemoryHost::Clock() { return static_cast<double>(NowMicros) / 1e6; }

std::string MemoryHost::AppPath() { return appPath_; }

void MemoryHost::Quit(int exitCode) {
    // Only notes the request and returns, so the caller lives on to inspect the exit code.
    QuitCalled = true;
    QuitCode = exitCode;
}

} // namespace tk
