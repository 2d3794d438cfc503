// The scene views' context menu of the main window: filled once at construction, brought up to
// date with the core each time the core is about to open it. Tools add their own entries above
// it while they are active; "Make Editable" comes and goes at its end.

#include "ovmainwindow.h"

#include "ovcore.h"
#include "ovsceneview.h"
#include "ovviewportmenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

void OVMainWindow::setupViewportMenu()
{
    viewportMenu.setSeparatorsCollapsible(false);
    viewportMenu.addAction(undoAction);
    viewportMenu.addAction(redoAction);

    viewportMenu.addSection(QObject::tr("Selection Mode"));
    const LTCore::SelectMode modes[3] = {LTCore::Brush, LTCore::Rectangle, LTCore::Lasso};
    for (int i = 0; i < 3; ++i) {
        selectModeActions[i] = new SelectModeMenuAction(this, core, modes[i]);
        viewportMenu.addAction(selectModeActions[i]);
    }

    transformCenterSection = viewportMenu.addSection(QObject::tr("Transform Center"));
    const LTOVNodes::TransformCenter centers[4] = {LTOVNodes::SelectionCenter,
        LTOVNodes::PivotCenter, LTOVNodes::OriginCenter, LTOVNodes::MousePositionCenter};
    for (int i = 0; i < 4; ++i) {
        transformCenterActions[i] = new TransCenterMenuAction(this, core, centers[i]);
        viewportMenu.addAction(transformCenterActions[i]);
    }

    viewportMenu.addSeparator();
    snapAction = new SnapMenuAction(this, core);
    viewportMenu.addAction(snapAction);
    worldTransformAction = new WorldTransMenuAction(this, core);
    viewportMenu.addAction(worldTransformAction);

    visibilityFlagsMenu = new VisibilityFlagsMenu(this, core);
    viewportMenu.addMenu(visibilityFlagsMenu);
    visibilityFlagsMenu->setStatusTip(
        tr("Various Visibility / Light / Shadow Properties of the selected Object."));
    renderMenu = new RenderMenu(this, core);
    viewportMenu.addMenu(renderMenu);

    normalsAction = new NormalsMenuAction(this);
    viewportMenu.addAction(normalsAction);
    isolateAction = new IsolateMenuAction(this);
    viewportMenu.addAction(isolateAction);
}

QMenu *OVMainWindow::contextMenu()
{
    // The Object menu's refresh decides whether "Make Editable" applies to the selection.
    on_menuObject_aboutToShow();
    QAction *makeEditable = ui.actionMakeEditable;
    const bool listed = viewportMenu.actions().contains(makeEditable);
    if (makeEditable->isEnabled() && !listed)
        viewportMenu.addAction(makeEditable);
    else if (!makeEditable->isEnabled() && listed)
        viewportMenu.removeAction(makeEditable);

    for (SelectModeMenuAction *action : selectModeActions)
        action->updateState();

    const bool transforming = core && core->toolMode() != LTOVNodes::SelectMode;
    for (TransCenterMenuAction *action : transformCenterActions) {
        if (transforming)
            action->updateState();
        action->setVisible(transforming);
    }
    transformCenterSection->setVisible(transforming);
    worldTransformAction->setVisible(transforming);

    snapAction->updateState();
    worldTransformAction->updateState();
    visibilityFlagsMenu->updateState();

    renderMenu->setSceneView(qobject_cast<OVSceneView *>(QApplication::focusWidget()));
    return &viewportMenu;
}
