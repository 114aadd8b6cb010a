// The harness build of the Windows program, for the tests and benchmarks under Wine only: switches from outside.
#include "Harness.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/toolkit/Damage.h"

namespace tk::win {

namespace {

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Each named control's rectangle (where it would lie when hidden) and whether it shows, and
// each fixed line of a panel, in device pixels with its colour.
void ReportControls(const Control& c) {
    for (const Control* child : c.Children()) {
        if (!child->Name().empty()) {
            const PxRect shown = ControlRect(*child);
            const PxRect r = shown.Empty() ? FullRect(*child) : shown;
            std::printf("control %s %d %d %d %d %d\n", child->Name().c_str(), r.X, r.Y, r.W, r.H,
                        shown.Empty() ? 0 : 1);
        }
        if (child->KindOf() == Control::Kind::PictureBox) {
            const PxRect at = FullRect(*child);
            for (const Line& l : static_cast<const PictureBox*>(child)->Lines())
                std::printf("line %d %d %d %d %06X\n", Edge(at.X, l.X1), Edge(at.Y, l.Y1),
                            Edge(at.X, l.X2), Edge(at.Y, l.Y2), static_cast<unsigned>(l.Color));
        }
        ReportControls(*child);
    }
}

// Where things lie on the surface, in device pixels, and the picture each tile shows.
void ReportLayout() {
    const Form* form = MainForm();
    if (!form)
        return;
    const View& v = CurrentView();
    std::printf("view %d %d\n", v.Width, v.Height);
    if (const ImageArray* board = form->Images()) {
        const TileGrid& g = BoardGrid();
        const PxRect first = TileRect(0);
        std::printf("board %d %d %d %d %d %d\n", first.X, first.Y, first.W, first.H,
                    g.ok ? g.rowLen : 0, board->Count());
        std::string sources = "pictures";
        for (int i = 0; i < board->Count(); ++i) {
            const ImageRec& r = (*board)[i];
            sources += ' ' + std::to_string(r.Visible && r.Picture ? r.Picture->Source : 0);
        }
        std::printf("%s\n", sources.c_str());
    }
    ReportControls(*form);
    std::fflush(stdout);
}

} // namespace

HarnessHost::HarnessHost(HINSTANCE instance) : Win32Host(instance) {
    report_ = IsSet("MORVA_REPORT_LAYOUT");
    quitAfterPaint_ = report_ || IsSet("MORVA_QUIT_AFTER_FIRST_PAINT");
}

int HarnessHost::Run() {
    if (!quitAfterPaint_)
        return Win32Host::Run();
    MSG msg;
    while (Window().Paints() == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (report_)
        ReportLayout();
    // The first frame is on the screen, and the program ends as the bare window does, without
    // taking its window down first (under Wine with no window manager that alone waits two
    // seconds for one).
    GdiFlush();
    ExitProcess(0);
}

} // namespace tk::win
