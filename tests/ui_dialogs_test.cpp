// The dialogs: each opens on the board as the window event that opened it has left it.
#include "support/TestSupport.h"

#include <string>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace {

// A dialog's own event loop paints the board while it waits, so the board's changes held back
// in the window event reach the host before the dialog opens. The host keeps the areas it had
// been asked to repaint when each dialog opened, and starts afresh from there.
struct Watching : tk::MemoryHost {
    std::vector<tk::PxRect> AtDialog;
    long long CallsAtDialog = -1;
    bool Opened = false;
    void Opening() {
        Opened = true;
        CallsAtDialog = Invalidates;
        AtDialog.swap(Invalidated);
        Invalidated.clear();
    }
    int PopupMenu(const std::vector<std::string>& items, double x, double y) override {
        Opening();
        return MemoryHost::PopupMenu(items, x, y);
    }
    bool AskYesNo(const std::string& title, const std::vector<std::string>& lines) override {
        Opening();
        return MemoryHost::AskYesNo(title, lines);
    }
    std::string InputBox(const std::string& title, const std::vector<std::string>& lines) override {
        Opening();
        return MemoryHost::InputBox(title, lines);
    }
    void ShowError(const std::string& title, const std::vector<std::string>& lines) override {
        Opening();
        MemoryHost::ShowError(title, lines);
    }
};

// How many of `areas` are exactly `r`.
long long Times(const std::vector<tk::PxRect>& areas, const tk::PxRect& r) {
    long long n = 0;
    for (const tk::PxRect& a : areas)
        n += a == r;
    return n;
}

enum class Dialog { Menu, Question, Input, FatalReport };

TEST(Dialogs, OpenOnTheBoardChangesOfTheirEvent) {
    for (Dialog d : {Dialog::Menu, Dialog::Question, Dialog::Input, Dialog::FatalReport}) {
        SCOPED_TRACE(static_cast<int>(d));
        Watching host;
        ASSERT_TRUE(host.Start());
        tk::FlushChanges();
        host.Invalidated.clear();
        const tk::PxRect five = tk::TileRect(5), six = tk::TileRect(6);
        const long long calls = host.Invalidates;
        const bool wentOn = tk::Deliver([d] {
            // Two tiles change, one of them twice: the host hears of each once.
            frmMain::Board.SetPicture(5, tk::SolidPicture(32, 32, 0x00FF00));
            frmMain::Board.SetVisible(6, false);
            frmMain::Board.SetPicture(5, tk::SolidPicture(32, 32, 0x0000FF));
            switch (d) {
            case Dialog::Menu:
                tk::PopupMenu(frmMain::MenuItems);
                break;
            case Dialog::Question:
                tk::AskYesNo("Morva Query", "Would you like to play again?");
                break;
            case Dialog::Input:
                tk::InputBox("What would you like to change the ammount of money to?",
                             "Change Money");
                break;
            case Dialog::FatalReport:
                tk::Fatal("a fault in the middle of a click");
            }
        });
        ASSERT_TRUE(host.Opened);
        EXPECT_EQ(Times(host.AtDialog, five), 1) << "the dialog came before the board's changes";
        EXPECT_EQ(Times(host.AtDialog, six), 1) << "the dialog came before the board's changes";
        EXPECT_EQ(host.CallsAtDialog, calls + 2) << "a tile's change reached the host twice";
        // Nothing was held back for the end of the event any more.
        tk::FlushChanges();
        EXPECT_EQ(Times(host.Invalidated, five), 0);
        EXPECT_EQ(Times(host.Invalidated, six), 0);
        EXPECT_EQ(wentOn, d != Dialog::FatalReport);
        EXPECT_EQ(host.FatalReports.size(), d == Dialog::FatalReport ? 1u : 0u);
        tk::ResetEnded();
    }
}

} // namespace
