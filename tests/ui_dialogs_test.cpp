// The dialogs: each opens on the board as the window event that opened it has left it.
#include "support/TestSupport.h"

#include <string>
#include <vector>

#include "ui/toolkit/Toolkit.h"

namespace {

// A dialog's own event loop paints the board while it waits, so the board's changes held back
// in the window event reach the host before the dialog opens. The host notes how many changes
// it had been told of when each dialog opened.
struct Watching : tk::MemoryHost {
    long long ChangesAtDialog = -1;
    int PopupMenu(const std::vector<std::string>& items, double x, double y) override {
        ChangesAtDialog = TileChanges();
        return MemoryHost::PopupMenu(items, x, y);
    }
    bool AskYesNo(const std::string& title, const std::vector<std::string>& lines) override {
        ChangesAtDialog = TileChanges();
        return MemoryHost::AskYesNo(title, lines);
    }
    std::string InputBox(const std::string& title, const std::vector<std::string>& lines) override {
        ChangesAtDialog = TileChanges();
        return MemoryHost::InputBox(title, lines);
    }
    void ShowError(const std::string& title, const std::vector<std::string>& lines) override {
        ChangesAtDialog = TileChanges();
        MemoryHost::ShowError(title, lines);
    }
};

enum class Dialog { Menu, Question, Input, FatalReport };

TEST(Dialogs, OpenOnTheBoardChangesOfTheirEvent) {
    for (Dialog d : {Dialog::Menu, Dialog::Question, Dialog::Input, Dialog::FatalReport}) {
        SCOPED_TRACE(static_cast<int>(d));
        Watching host;
        ASSERT_TRUE(host.Start());
        const long long before = host.TileChanges();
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
        EXPECT_EQ(host.ChangesAtDialog, before + 2) << "the dialog came before the board's changes";
        // Nothing was held back for the end of the event any more.
        EXPECT_EQ(host.TileChanges(), before + 2);
        EXPECT_EQ(wentOn, d != Dialog::FatalReport);
        EXPECT_EQ(host.FatalReports.size(), d == Dialog::FatalReport ? 1u : 0u);
        tk::ResetEnded();
    }
}

} // namespace
