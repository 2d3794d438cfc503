// The keyboard of the 3D workspace and what it switches: the Shift and Ctrl state that makes a
// selection add or subtract (with the scene-view cursors that show it), the transform-tool keys
// and actions, the work-mode keys and actions, the mesh preview boxes; and the small object
// commands around them: Make Editable, Group and Ungroup with their enabling in the Object menu,
// the reaction to an object being locked or unlocked, a template placed at the scene centre and
// the lock of Undo and Redo while the tool panel shows a tool in progress.
//
// Work-mode and Object Mode tools started here get the parameter container their status function
// hands out; workModeContainerKeeper keeps it until neither the core nor the tool browser refers
// to it any more.

#include "ovmainwindow.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltparam.h"
#include "ltui_document.h"
#include "ltui_styleconfig.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovtoolbrowser.h"
#include "ovtoolcontainerkeeper.h"
#include "ovutilities.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_eventdispatcher.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "nodetransform.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUuid>

namespace {

// The object tools of the Object menu.
const char MakeEditableToolUuid[] = "26df9804-8bef-4afc-9f65-695a82b846c8";
const char GroupToolUuid[] = "15e17092-8e3e-438c-98a8-f958d75102d1";
const char UngroupToolUuid[] = "a3783d96-3e67-4f16-a701-282b49bbb39a";
// The work mode that edits whole objects.
const char ObjectModeToolUuid[] = "dc819caa-fa29-45ae-882f-011057dce526";

// The event flags of the subscribers the transform actions can serve: common, scale, move and
// rotate events (1 + 4 + 8 + 16).
const int TransformEventMask = 29;

// The pane types 0 to 7 are the 3D views.
constexpr int LastViewPaneType = OVDocument::Camera;

// The content widgets of the 3D view panes among editors (Raytracing, Node Graph and the other
// panes are left out).
QList<QWidget *> viewPaneWidgets(const QList<LTDocumentEditor *> &editors)
{
    QList<QWidget *> widgets;
    for (LTDocumentEditor *editor : editors) {
        auto *document = editor ? qobject_cast<OVDocument *>(editor->document()) : nullptr;
        if (!document || document->type() < 0 || document->type() > LastViewPaneType)
            continue;
        if (QWidget *widget = document->widget())
            widgets.append(widget);
    }
    return widgets;
}

// The skin key of the scene-view cursor for the core's select mode and the selection-modifier
// state (1 add, 2 subtract, anything else plain).
QString sceneViewCursorKey(int selectMode, int modifierState)
{
    QString key = QStringLiteral("sceneViewCursor");
    if (selectMode == 1)
        key += QStringLiteral("Rect");
    else if (selectMode == 0)
        key += QStringLiteral("Brush");
    else
        key += QStringLiteral("Lasso");
    key += QStringLiteral("Select");
    if (modifierState == 1)
        key += QStringLiteral("Add");
    else if (modifierState == 2)
        key += QStringLiteral("Sub");
    return key;
}

// The scene graphs of the selected objects; the root graph alone when that leaves none.
QList<const LTOVNodes::OVNodeGraph *> statusGraphsFor(
    const QList<LTNGObject *> &objects, const LTOVNodes::OVNodeGraph *root)
{
    QList<const LTOVNodes::OVNodeGraph *> graphs;
    for (LTNGObject *object : objects) {
        const auto *graph
            = object ? dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
        if (graph)
            graphs.append(graph);
    }
    if (graphs.isEmpty() && root)
        graphs.append(root);
    return graphs;
}

} // namespace

void OVMainWindow::keyPressEvent(QKeyEvent *event)
{
    if (!event || !core) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Backspace works as Delete (laptop keyboards have no Delete key).
    const int key = event->key() == Qt::Key_Backspace ? int(Qt::Key_Delete) : event->key();
    QKeyEvent copy(event->type(), key, event->modifiers(), event->text(), event->isAutoRepeat(),
        ushort(event->count()));
    const Qt::KeyboardModifiers modifiers = copy.modifiers();

    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        // Whether the pressed key's own modifier is already in the event depends on the
        // platform; both forms count.
        const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
        int state = 0;
        if ((key == Qt::Key_Shift && (modifiers == Qt::ControlModifier || modifiers == both))
            || (key == Qt::Key_Control && (modifiers == Qt::ShiftModifier || modifiers == both)))
            state = 2;
        else if (key == Qt::Key_Shift
            && (modifiers == Qt::ShiftModifier || modifiers == Qt::NoModifier))
            state = 1;
        if (state != cursorModifierMode) {
            cursorModifierMode = state;
            updateSceneViewCursor();
        }
        event->accept();
        return;
    }

    if (modifiers == Qt::NoModifier) {
        bool consumed = true;
        switch (key) {
        case Qt::Key_Space:
            workmode_toggle();
            break;
        case Qt::Key_1:
        case Qt::Key_2:
        case Qt::Key_3:
        case Qt::Key_4: {
            // The group normally holds four modes; a shorter one has nothing under the key.
            const int index = key - Qt::Key_1;
            const QList<QAction *> modes
                = workModeGroup ? workModeGroup->actions() : QList<QAction *>();
            if (index < modes.size() && modes.at(index)->isEnabled())
                modes.at(index)->trigger();
            break;
        }
        case Qt::Key_5: {
            previewMeshesEnabled = !previewMeshesEnabled;
            LTTracer::ITracer *tracer = core->tracer();
            if (LTNodes::NodeGraph *root = tracer ? tracer->graph() : nullptr)
                LTOVNodes::GraphUtils::enablePreviewMeshes(root, previewMeshesEnabled, true);
            for (QWidget *view : viewPaneWidgets(documentEditorList))
                view->update();
            break;
        }
        case Qt::Key_6: {
            const QList<LTNGObject *> selected = core->selectedObjects();
            for (LTNGObject *object : selected) {
                if (LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr)
                    LTOVNodes::GraphUtils::togglePreviewMeshes(graph, true);
            }
            if (!selected.isEmpty()) {
                for (QWidget *view : viewPaneWidgets(documentEditorList))
                    view->update();
            }
            break;
        }
        case Qt::Key_R:
            if (scaleAction && scaleAction->isEnabled())
                onToolShortcutKey(LTOVNodes::ScaleMode);
            break;
        case Qt::Key_E:
            if (rotateAction && rotateAction->isEnabled())
                onToolShortcutKey(LTOVNodes::RotateMode);
            break;
        case Qt::Key_W:
            if (moveAction && moveAction->isEnabled())
                onToolShortcutKey(LTOVNodes::MoveMode);
            break;
        case Qt::Key_T:
            if (pivotAction && pivotAction->isEnabled())
                onToolShortcutKey(LTOVNodes::PivotMode);
            break;
        default:
            consumed = false;
            break;
        }
        if (consumed) {
            event->accept();
            return;
        }
    }

    if (core->activateToolByShortcut(QKeySequence(key + int(modifiers)))) {
        event->accept();
        return;
    }

    core->keyPress(&copy);
    QMainWindow::keyPressEvent(event);
}

void OVMainWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (!event || !core) {
        QMainWindow::keyReleaseEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        // Letting Ctrl go from add-and-subtract leaves Shift held: add.
        const int state = cursorModifierMode == 2 && key == Qt::Key_Control ? 1 : 0;
        if (state != cursorModifierMode) {
            cursorModifierMode = state;
            updateSceneViewCursor();
        }
        event->accept();
        return;
    }
    core->keyRelease(event);
    QMainWindow::keyReleaseEvent(event);
}

void OVMainWindow::updateSceneViewCursor()
{
    if (!core)
        return;
    const QList<QWidget *> views = viewPaneWidgets(documentEditorList);
    // A manipulator is up: the handles are grabbed with the plain arrow, unless a selection drag
    // runs meanwhile.
    if (core->toolMode() != LTOVNodes::SelectMode && !core->selecting()) {
        for (QWidget *view : views)
            view->unsetCursor();
        return;
    }
    const QPixmap picture = LTStyleConfig::instance()->value<QPixmap>(
        sceneViewCursorKey(core->selectMode(), cursorModifierMode));
    const QCursor cursor(picture, 0, 0);
    for (QWidget *view : views)
        view->setCursor(cursor);
}

void OVMainWindow::onToolShortcutKey(int toolMode)
{
    if (!core || core->toolMode() == toolMode
        || core->setToolMode(LTOVNodes::ToolMode(toolMode)) < 0)
        return;
    // Indexed by tool mode: 0 selection, 1 scale, 2 rotate, 3 move, 4 pivot. Only the group's
    // signals are held back: the actions must still tell their exclusive group which one is
    // checked, or the group would later leave two of them checked.
    QAction *const byMode[5] = {selectAction, scaleAction, rotateAction, moveAction, pivotAction};
    const QSignalBlocker blocker(transformToolGroup);
    if (toolMode >= 0 && toolMode < 5 && byMode[toolMode])
        byMode[toolMode]->setChecked(true);
    for (int mode = 0; mode < 5; ++mode) {
        if (mode != toolMode && byMode[mode])
            byMode[mode]->setChecked(false);
    }
    updateSceneViewCursor();
}

void OVMainWindow::srm_buttonClicked(QAction *action)
{
    if (!action)
        return;
    int mode;
    if (action == selectAction)
        mode = LTOVNodes::SelectMode;
    else if (action == moveAction)
        mode = LTOVNodes::MoveMode;
    else if (action == rotateAction)
        mode = LTOVNodes::RotateMode;
    else if (action == scaleAction)
        mode = LTOVNodes::ScaleMode;
    else if (action == pivotAction)
        mode = LTOVNodes::PivotMode;
    else
        return;
    onToolShortcutKey(mode);
}

void OVMainWindow::resetSRMTools()
{
    if (!core)
        return;
    core->setToolMode(LTOVNodes::SelectMode);

    const QFlags<LTOVNodes::IEventDispatcher::EventFlag> transformEvents
        = QFlags<LTOVNodes::IEventDispatcher::EventFlag>(TransformEventMask);
    enableTransformActions(core->numSubscribers(transformEvents) > 0);

    {
        const QSignalBlocker blocker(transformToolGroup);
        if (selectAction)
            selectAction->setChecked(true);
        for (QAction *action : {moveAction, rotateAction, scaleAction, pivotAction}) {
            if (action)
                action->setChecked(false);
        }
    }
    updateSceneViewCursor();
}

void OVMainWindow::workmode_toggle()
{
    if (!workModeGroup)
        return;
    const QList<QAction *> modes = workModeGroup->actions();
    // Asked of the actions themselves: the group's own record of its checked action can be out
    // of date after actions were unchecked one by one.
    int checked = -1;
    for (int i = 0; i < modes.size() && checked < 0; ++i) {
        if (modes.at(i)->isChecked())
            checked = i;
    }
    if (checked < 0)
        return;
    QAction *next = nullptr;
    for (int i = checked + 1; i < modes.size() && !next; ++i) {
        if (modes.at(i)->isEnabled())
            next = modes.at(i);
    }
    for (int i = 0; i < checked && !next; ++i) {
        if (modes.at(i)->isEnabled())
            next = modes.at(i);
    }
    if (next)
        next->trigger();
}

void OVMainWindow::workmode_actionTriggered(QAction *action)
{
    if (!core)
        return;
    LTTracer::ITracer *tracer = core->tracer();
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    const QList<LTNGObject *> selected = core->selectedObjects();

    const LTOVNodes::ToolDescriptor *descriptor = action && root && core->selectedObject()
        ? OVUtilities::getToolOfUuid(root, action->data().toString())
        : nullptr;
    if (descriptor) {
        VAZevir::IParameterContainer *container = nullptr;
        if (descriptor->status)
            descriptor->status(statusGraphsFor(selected, root), &container);

        if (!workModeContainerKeeper)
            workModeContainerKeeper = newContainerKeeper();
        if (OVCore::handsOverToolContainer(descriptor))
            workModeContainerKeeper->keep(container);

        LTParam *panel = toolBrowser ? toolBrowser->showParameterContainer(container) : nullptr;
        core->activateTool(
            descriptor, selected, false, panel ? panel->parameterContainer() : nullptr, false);

        if (toolsSelectorButton) {
            toolsSelectorButton->setChecked(true);
            settingsSelectorClicked(toolsSelectorButton);
        }

        // Containers of work modes replaced by this one are no longer shown or used.
        LTParam *shown = toolBrowser ? toolBrowser->parameterPanel() : nullptr;
        workModeContainerKeeper->release(
            core->currentToolParameterContainer(), shown ? shown->parameterContainer() : nullptr);
    }

    core->setToolMode(LTOVNodes::SelectMode);
    for (QAction *transform : {moveAction, rotateAction, scaleAction}) {
        if (transform)
            transform->setChecked(false);
    }
}

void OVMainWindow::on_actionMakeEditable_triggered()
{
    applyToolOfUuid(QLatin1String(MakeEditableToolUuid), false);
}

void OVMainWindow::on_actionGroup_triggered()
{
    applyToolOfUuid(QLatin1String(GroupToolUuid), false);
}

void OVMainWindow::on_actionUngroup_triggered()
{
    applyToolOfUuid(QLatin1String(UngroupToolUuid), false);
}

void OVMainWindow::on_menuObject_aboutToShow()
{
    ui.actionMakeEditable->setEnabled(false);
    ui.actionGroup->setEnabled(false);
    ui.actionUngroup->setEnabled(false);
    if (!core)
        return;
    LTNGObject *selected = core->selectedObject();
    if (!selected)
        return;

    const QList<LTNGObject *> objects = core->selectedObjects();
    LTTracer::ITracer *tracer = core->tracer();
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    if (core->selectedObjectsCanBeDeleted() && root
        && OVUtilities::isToolOfUuidAvailable(root, objects, QLatin1String(MakeEditableToolUuid)))
        ui.actionMakeEditable->setEnabled(true);

    if (objects.size() > 1)
        ui.actionGroup->setEnabled(true);

    const QList<LTNGObject *> children = selected->getChildObjectList(false);
    bool ungroupable = false;
    for (LTNGObject *child : children) {
        if (child && !LTOVNodes::GraphUtils::isMaterial(child->nodeGraph()))
            ungroupable = true;
    }
    if (!children.isEmpty())
        ui.actionUngroup->setEnabled(ungroupable);
}

void OVMainWindow::objectLockStatusChanged(bool locked, LTNGObject *object)
{
    if (!core || !object || !core->selectedObjects().contains(object))
        return;

    if (locked) {
        core->deactivateCurrentTool(false, false);
        resetSRMTools();
        for (QAction *action : {moveAction, rotateAction, scaleAction, pivotAction}) {
            if (action)
                action->setEnabled(false);
        }
        return;
    }

    LTTracer::ITracer *tracer = core->tracer();
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    const LTOVNodes::ToolDescriptor *objectMode
        = root ? OVUtilities::getToolOfUuid(root, QLatin1String(ObjectModeToolUuid)) : nullptr;
    if (!objectMode)
        return;
    resetSRMTools();
    if (!dynamic_cast<LTTracer::NodeTransform *>(object->lastNode()))
        return;

    VAZevir::IParameterContainer *container = nullptr;
    const auto *graph = dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph());
    if (objectMode->status && graph)
        objectMode->status({graph}, &container);
    if (!workModeContainerKeeper)
        workModeContainerKeeper = newContainerKeeper();
    if (OVCore::handsOverToolContainer(objectMode))
        workModeContainerKeeper->keep(container);
    core->activateTool(objectMode, {object}, false, container, false);
    LTParam *shown = toolBrowser ? toolBrowser->parameterPanel() : nullptr;
    workModeContainerKeeper->release(
        core->currentToolParameterContainer(), shown ? shown->parameterContainer() : nullptr);
}

void OVMainWindow::instantiateObjectTemplateAtCenter(LTTemplate *templ)
{
    if (templateModeActive || !templ || !core)
        return;
    core->addTemplateObjectAt(templ->uuid(), VAZevir::Point(0, 0, 0), true);
}

void OVMainWindow::disableUndoRedo(bool disable)
{
    if (undoAction)
        undoAction->setEnabled(!disable && undoGroup.canUndo());
    if (redoAction)
        redoAction->setEnabled(!disable && undoGroup.canRedo());
}
