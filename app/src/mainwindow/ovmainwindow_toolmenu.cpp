// The main window: a tool's own options in the scene views' context menu.

#include "ovmainwindow.h"
#include "ovtoolmenu.h"

QObject *OVMainWindow::insertToolMenuItems(VAZevir::IParameterContainer *container)
{
    if (!container)
        return nullptr;
    return new ToolMenuManager(container, &viewportMenu, this);
}
