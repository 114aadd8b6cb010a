// The in-memory host's program start-up: what a real host's main does before its event loop.
#include "state/mGlobals.h"
#include "ui/frmMain.h"
#include "ui/hosts/memory/MemoryHost.h"

namespace tk {

void StartProgram() {
    mGlobals::ResetGlobals();
    frmMain::CreateControls();
}

void LoadProgram() { frmMain::Form_Load(); }

} // namespace tk
