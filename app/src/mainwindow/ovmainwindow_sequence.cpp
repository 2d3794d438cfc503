// The main window's opening of the image sequence dialog. The action "Render Sequence..." sits in
// no menu; the render window's queue is the usual way to render sequences, and the action is
// disabled with the rest of the render commands while a render runs.

#include "ovmainwindow.h"

#include "ltui_userprompts.h"
#include "ovsavesequence.h"

void OVMainWindow::on_actionSaveSequence_triggered()
{
    if (!core)
        return;
    // Modal: the sequence renders with the main core, which nothing else may touch meanwhile.
    OVSaveSequence dialog(this, core);
    OVUserPrompts::execDialog(&dialog);
}
