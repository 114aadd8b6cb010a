// The in-memory host: no display, a virtual clock, a seedable generator and scripted dialogs.
#include "ui/hosts/memory/MemoryHost.h"

#include <filesystem>
#include <system_error>

#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/toolkit/Services.h"

namespace tk {

MemoryHost::MemoryHost(int widthPx, int heightPx, std::uint64_t seed)
    : widthTwips_(static_cast<float>(widthPx) * 15.0f),
      heightTwips_(static_cast<float>(heightPx) * 15.0f), seed_(seed) {
    std::string why;
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    // A directory of its own stands for the program's directory, so tests can look into it.
    for (int attempt = 0; attempt < 1000 && ownDir_.empty(); ++attempt) {
        auto p =
            base /
            ("morva-test-" +
             std::to_string(Mix64(seed ^ reinterpret_cast<std::uintptr_t>(this)) % 1000000007ULL) +
             "-" + std::to_string(attempt));
        if (std::filesystem::create_directory(p, ec))
            ownDir_ = p.string();
    }
    appPath_ = ownDir_;
    SetHost(this);
    SeedRandom(seed);
}

MemoryHost::~MemoryHost() {
    SetHost(nullptr);
    if (!ownDir_.empty()) {
        std::error_code ec;
        std::filesystem::permissions(ownDir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(ownDir_, ec);
    }
}

bool MemoryHost::Start() {
    SetHost(this);
    ResetEnded();
    mGlobals::ResetGlobals();
    SeedRandom(seed_);
    // Laying the controls out moves a message line that still holds the last run's text in
    // this process; a fresh program's message line starts empty, so none of that is logged.
    const std::size_t logged = MessageLog.size();
    frmMain::CreateControls();
    MessageLog.resize(logged);
    lastMessage_ = frmMain::lMessages.Caption();
    return Deliver(frmMain::Form_Load);
}

void MemoryHost::SetScreenPixels(int widthPx, int heightPx) {
    widthTwips_ = static_cast<float>(widthPx) * 15.0f;
    heightTwips_ = static_cast<float>(heightPx) * 15.0f;
}

void MemoryHost::SetSeed(std::uint64_t seed) {
    seed_ = seed;
    seedCounter_ = 0;
    SeedRandom(seed);
}

bool MemoryHost::WindowTakesInput() const {
    return !Ended() && frmMain::Form.Enabled() && frmMain::Form.Visible();
}

bool MemoryHost::ClickTile(int index, int button) {
    if (!WindowTakesInput() || index < 0 || index > frmMain::Board.UBound())
        return false;
    const auto i = static_cast<std::int16_t>(index);
    const ImageRec& r = frmMain::Board[index];
    const float x = r.Width / 2, y = r.Height / 2;
    if (!Deliver([&] { frmMain::Board_MouseUp(i, button, 0, x, y); }))
        return false;
    return Deliver([&] { frmMain::Board_Click(i); });
}

bool MemoryHost::ClickButton(int index) {
    if (!WindowTakesInput() || index < 0 || index > 4)
        return false;
    const Label& b = frmMain::lButton[index];
    if (!b.Visible() || !b.Enabled() || !frmMain::Tools.Visible())
        return false;
    return Deliver([&] { frmMain::lButton_Click(static_cast<std::int16_t>(index)); });
}

bool MemoryHost::ClickCaption(const std::string& caption) {
    for (int i = 0; i <= 4; ++i) {
        const Label& b = frmMain::lButton[i];
        if (b.Caption() == caption && b.Visible() && b.Enabled())
            return ClickButton(i);
    }
    return false;
}

bool MemoryHost::HoverButton(int index) {
    if (!WindowTakesInput() || index < 0 || index > 4 || !frmMain::lButton[index].Visible())
        return false;
    return Deliver(
        [&] { frmMain::lButton_MouseMove(static_cast<std::int16_t>(index), 0, 0, 10, 10); });
}

bool MemoryHost::HoverBackground() {
    if (!WindowTakesInput())
        return false;
    return Deliver([] { frmMain::Form_MouseMove(0, 0, 10, 10); });
}

bool MemoryHost::HoverPanel() {
    if (!WindowTakesInput())
        return false;
    return Deliver([] { frmMain::Tools_MouseMove(0, 0, 10, 10); });
}

bool MemoryHost::HoverTile(int index) {
    if (!WindowTakesInput() || index < 0 || index > frmMain::Board.UBound())
        return false;
    return Deliver(
        [&] { frmMain::Board_MouseMove(static_cast<std::int16_t>(index), 0, 0, 10, 10); });
}

bool MemoryHost::DragBar(float x0, float y0, float x1, float y1, int button) {
    if (!WindowTakesInput())
        return false;
    if (!Deliver([&] { frmMain::Bar_MouseDown(button, 0, x0, y0); }))
        return false;
    // Before the panel follows, the pointer's position in the bar's coordinates is where it
    // was pressed plus its travel: (x1, y1) is that position.
    if (!Deliver([&] { frmMain::Bar_MouseMove(button, 0, x1, y1); }))
        return false;
    return Deliver([&] { frmMain::Bar_MouseUp(button, 0, x1, y1); });
}

bool MemoryHost::ClickMessages() {
    if (!WindowTakesInput() || !frmMain::lMessages.Visible())
        return false;
    return Deliver(frmMain::lMessages_Click);
}

bool MemoryHost::KeyDown(int keyCode) {
    if (!WindowTakesInput() || !frmMain::Tools.Visible())
        return false;
    return Deliver([&] { frmMain::Tools_KeyDown(keyCode, 0); });
}

bool MemoryHost::KeyUp(int keyCode) {
    if (!WindowTakesInput() || !frmMain::Tools.Visible())
        return false;
    return Deliver([&] { frmMain::Tools_KeyUp(keyCode, 0); });
}

bool MemoryHost::PopupOnTile(int index, int menuChoice, const std::string& input) {
    MenuChoices.push_back(menuChoice);
    if (menuChoice == 1)
        InputAnswers.push_back(input);
    bool ok = KeyDown() && ClickTile(index, 2);
    KeyUp();
    return ok;
}

float MemoryHost::ScreenWidth() { return widthTwips_; }
float MemoryHost::ScreenHeight() { return heightTwips_; }

void MemoryHost::Changed(const Control& control) {
    if (&control == &frmMain::lMessages && frmMain::lMessages.Caption() != lastMessage_) {
        lastMessage_ = frmMain::lMessages.Caption();
        MessageLog.push_back(lastMessage_);
    }
}

void MemoryHost::TileChanged(int) { ++TileChanges; }

void MemoryHost::Refresh(const Control&) { ++Refreshes; }

void MemoryHost::MeasureText(const Font&, const std::string& text, float& width, float& height) {
    // A fixed-pitch stand-in for the real font: 6 by 13 pixels a character.
    std::size_t lines = 1, longest = 0, current = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
            ++i;
        } else {
            ++current;
        }
    }
    longest = std::max(longest, current);
    width = static_cast<float>(longest) * 90.0f;
    height = static_cast<float>(lines) * 195.0f;
}

int MemoryHost::PopupMenu(const std::vector<std::string>& items) {
    ++MenusShown;
    if (MenuChoices.empty())
        return -1;
    int choice = MenuChoices.front();
    MenuChoices.pop_front();
    return choice >= 0 && choice < static_cast<int>(items.size()) ? choice : -1;
}

bool MemoryHost::AskYesNo(const std::string& title, const std::string& text) {
    Questions.push_back({title, text});
    if (YesNoAnswers.empty())
        return false;
    bool yes = YesNoAnswers.front();
    YesNoAnswers.pop_front();
    return yes;
}

std::string MemoryHost::InputBox(const std::string& prompt, const std::string& title) {
    Inputs.push_back({title, prompt});
    if (InputAnswers.empty())
        return {};
    std::string s = InputAnswers.front();
    InputAnswers.pop_front();
    return s;
}

void MemoryHost::ReportFatal(const std::string& text) { FatalReports.push_back(text); }

void MemoryHost::PumpEvents() {
    ++Pumps;
    NowMicros += PumpStepMicros;
    if (OnPump)
        OnPump();
}

double MemoryHost::Clock() { return static_cast<double>(NowMicros) / 1e6; }

std::uint64_t SeededClock(std::uint64_t seed, std::uint64_t n) {
    return Mix64(seed * 0x100000001b3ULL + n);
}

std::uint64_t MemoryHost::ClockSeed() { return SeededClock(seed_, ++seedCounter_); }

std::string MemoryHost::AppPath() { return appPath_; }

void MemoryHost::Quit(int exitCode) {
    QuitCalled = true;
    QuitCode = exitCode;
}

} // namespace tk
