// The window's mirror of the core's scene objects, selection and modified state: the project
// browser rows, the panels that follow the selected object or node, the work-mode and transform
// actions, the status bar's selection text, the Cut, Copy, Delete, Paste and Save actions, the
// window title, and the two viewport toggles of the scene-view context menu.

#include "ovmainwindow.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovimaterialpreview.h"
#include "ovmaterialpreview.h"
#include "ovtextureview.h"
#include "ovutilities.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "lttimeline.h"
#include "ovattributeswidget.h"
#include "ovbuilderedit.h"
#include "ovnodegrapheditor.h"
#include "ovnodegrapheditordock.h"
#include "ovprojectbrowser.h"
#include "ovtemplateiconedit.h"
#include "ovtoolbrowser.h"

#include "ltf_ngobject.h"
#include "ltsv_sceneview.h"
#include "ltui_document.h"

#include "itracer.h"
#include "lton_eventdispatcher.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QUndoStack>

#include <utility>

namespace {

// The draw flags the two viewport toggles switch on the view panes' scene views.
constexpr int ShowNormalsDrawFlag = 0x10000;
constexpr int IsolateSelectionDrawFlag = 0x8000;
// How long the selection label waits after a change of the selection. (The work-mode hints stay
// in the status bar for the core's 5000 ms of temporary messages.)
constexpr int SelectionLabelDelayMs = 50;
// The pane types 0 to 7 are the 3D views.
constexpr int LastViewPaneType = OVDocument::Camera;

// A null editor and a document of another class both end as null, since qobject_cast passes null
// through, so the pane helpers below need only one check.
OVDocument *paneDocument(LTDocumentEditor *editor)
{
    return editor ? qobject_cast<OVDocument *>(editor->document()) : nullptr;
}

// The scene view a view pane (type 0 to 7) shows; null for other panes and for a view pane
// without one.
LTSceneView *viewPaneSceneView(LTDocumentEditor *editor)
{
    OVDocument *document = paneDocument(editor);
    if (!document || document->type() < 0 || document->type() > LastViewPaneType)
        return nullptr;
    return qobject_cast<LTSceneView *>(document->widget());
}

// The graph view a Node Graph pane shows; null for other panes.
LTNGNodeGraphView *nodeGraphPaneView(LTDocumentEditor *editor)
{
    OVDocument *document = paneDocument(editor);
    if (!document || document->type() != OVDocument::NodeGraph)
        return nullptr;
    return qobject_cast<LTNGNodeGraphView *>(document->widget());
}

// The texture view a UV Paint pane shows; null for other panes.
OVTextureView *uvPaintPaneView(LTDocumentEditor *editor)
{
    OVDocument *document = paneDocument(editor);
    if (!document || document->type() != OVDocument::UvPaint)
        return nullptr;
    return qobject_cast<OVTextureView *>(document->widget());
}

// Switches one draw flag on the scene views of the view panes among editors.
void setViewPaneDrawFlag(const QList<LTDocumentEditor *> &editors, int flag, bool on)
{
    // Goes through viewPaneSceneView for each editor, so other panes and null entries are skipped.
    // Only the given flag is switched; the view's other draw flags are left to their own callers.
    for (LTDocumentEditor *editor : editors) {
        LTSceneView *view = viewPaneSceneView(editor);
        if (view && on)
            view->enableDrawFlags(flag);
        else if (view)
            view->disableDrawFlags(flag);
    }
}

// Whether widget is parent (directly or further down).
bool isDescendantOf(const QWidget *widget, const QWidget *parent)
{
    // The walk starts at widget itself, so a widget counts as its own descendant; a caller that
    // wants true descendants only has to rule out equality first, as selectedNodeChanged does. A
    // null widget gives false.
    for (const QWidget *each = widget; each; each = each->parentWidget()) {
        if (each == parent)
            return true;
    }
    return false;
}

} // namespace

QString OVMainWindow::windowTitleFor(const QString &sceneName)
{
    // baseName drops the folder and everything from the first dot on, so "/scenes/robot.v2.ext"
    // shows as "robot". The "[*]" is Qt's placeholder for the modified mark: it shows only while
    // setWindowModified(true) holds, which modifiedStateChanged sets along with this title.
    return tr("Ovaldra 3D") + QStringLiteral(" v") + QStringLiteral("1.6") + QStringLiteral(" - ")
        + QFileInfo(sceneName).baseName() + QStringLiteral("[*]");
}

void OVMainWindow::initObject(LTNGObject *object)
{
    // The browser row is added even while scene window updates are blocked; only the selection and
    // the graph refresh below are skipped then. Moving this below the check would leave objects
    // created during a blocked phase without a row.
    if (projectBrowser)
        projectBrowser->addObject(object);
    if (core->blockSceneWindowsUpdate())
        return;
    core->setSelectedObject(object);
    for (LTDocumentEditor *editor : documentEditorList) {
        if (LTNGNodeGraphView *view = nodeGraphPaneView(editor))
            view->updateGraph();
    }
}

// The order matters: the object is deselected, the preview thread is stopped and the panels are
// detached while the object is still intact, then its materials leave the core's list, and only
// then is it deleted. The preview thread resumes last, when the list no longer holds those
// materials.
void OVMainWindow::deinitObject(LTNGObject *object)
{
    if (!object)
        return;
    core->unselectObject(object);
    if (materialPreviewThread)
        materialPreviewThread->removeAllAndStop();
    if (projectBrowser)
        projectBrowser->dynamicObjectSettingsFor(nullptr);
    if (nodeGraphEditorDock)
        nodeGraphEditorDock->deleteCrucialWidgets();

    // Only the materials of the object that goes (its own graph or one inside it) leave the
    // list; the materials of every other object keep their previews.
    const QList<LTNGObject *> materials = core->getMaterialList();
    for (LTNGObject *material : materials) {
        // The owner is the object whose graph the material's graph belongs to. With object A
        // containing B, a material owned by either goes when A is deleted, while one owned by a
        // separate object C stays. A material without a known owner is left in the list. This has
        // to run before the deletion below, because containsNode is asked of the object that goes.
        LTNGObject *owner = material ? core->findObjectOfNode(material->nodeGraph()) : nullptr;
        if (!owner)
            continue;
        if (owner == object || object->containsNode(owner->nodeGraph(), false))
            core->removeMaterial(material);
    }

    core->removeAndDeleteObject(object);
    if (materialPreviewThread)
        materialPreviewThread->resumeRendering(core);
}

void OVMainWindow::moveObject(LTNGObject *object, LTNGObject *newParent)
{
    // The move is expressed in graphs, object's graph being dragged onto newParent's, so both
    // objects need one; otherwise nothing happens. The view handed on is null when there is no
    // node graph editor.
    if (!object || !newParent || !object->nodeGraph() || !newParent->nodeGraph())
        return;
    nodeDragAndDrop(ui.nodeGraphEditor ? ui.nodeGraphEditor->graphView() : nullptr,
        object->nodeGraph(), newParent->nodeGraph());
}

// Brings the panels in line with the new selection. Null resets them and returns early; an object
// takes either the template or the ordinary branch and then shares the steps after it. Nothing is
// updated while the core blocks scene window updates.
void OVMainWindow::selectedObjectChanged(LTNGObject *object)
{
    if (core->blockSceneWindowsUpdate())
        return;

    on_menuObject_aboutToShow();

    // Only a newly selected object ends the current tool; clearing the selection leaves the tool
    // as it is.
    if (object)
        core->deactivateCurrentTool(false, false);
    core->notifyUvPainterSelectionChanged();

    LTTracer::ITracer *tracer = core->tracer();
    LTOVNodes::OVNodeGraph *rootGraph = tracer ? tracer->graph() : nullptr;
    VAZevir::IParameterContainer *rootContainer = rootGraph ? rootGraph->paramContainer() : nullptr;

    if (!object) {
        if (projectBrowser) {
            projectBrowser->setSelectedObject(nullptr);
            projectBrowser->dynamicObjectSettingsFor(nullptr);
        }
        if (ui.nodeGraphEditor)
            ui.nodeGraphEditor->setSelectedObject(nullptr);
        if (ui.timeline) {
            // With nothing selected the timeline still keeps the root graph's parameters as its
            // master and loses only the selected container.
            ui.timeline->setMasterContainer(rootContainer);
            ui.timeline->selectedContainerChanged(nullptr);
        }
        adjustUI(nullptr);
        if (QUndoStack *stack = core->undoStack())
            undoGroup.setActiveStack(stack);
        modifiedStateChanged();
        core->showTemporaryMessage(QString());
        if (templateModeActive) {
            if (ui.templateAdjectiveEditor)
                ui.templateAdjectiveEditor->adjustUI(nullptr);
            if (ui.templateIconEditor)
                ui.templateIconEditor->adjustUI(nullptr);
            if (ui.templateBuilderEditor)
                ui.templateBuilderEditor->adjustUI(nullptr);
        }
        return;
    }

    LTNGObject *rootObject = object->getRootObject();
    // An object counts as a template when it or its root object is a template instance, so
    // selecting a part deep inside a template also leads here. This branch feeds the template
    // editors and leaves the timeline on the containers it had.
    if (object->templateInstance() || (rootObject && rootObject->templateInstance())) {
        if (projectBrowser) {
            projectBrowser->dynamicObjectSettingsFor(object);
            projectBrowser->setTemplateObject(object);
        }
        if (ui.templateAdjectiveEditor)
            ui.templateAdjectiveEditor->adjustUI(object);
        if (ui.templateIconEditor)
            ui.templateIconEditor->adjustUI(object);
        if (ui.templateBuilderEditor)
            ui.templateBuilderEditor->adjustUI(object);
    } else {
        if (projectBrowser) {
            projectBrowser->dynamicObjectSettingsFor(object);
            projectBrowser->setSelectedObject(object);
        }
        if (ui.timeline) {
            ui.timeline->setMasterContainer(rootContainer);
            ui.timeline->selectedContainerChanged(
                object->nodeGraph() ? object->nodeGraph()->paramContainer() : nullptr);
        }
    }
    if (ui.nodeGraphEditor)
        ui.nodeGraphEditor->setSelectedObject(object);

    // Falls back to the no-tool state only if no tool is current and none is being activated. A
    // selection change that happens in the middle of a tool's activation therefore does not undo
    // it.
    if (!core->currentToolDescriptor() && !core->activatingTool())
        noToolActive();

    // Has to come before the hint below: adjustUI enables or disables the work-mode actions, and
    // the hint reads the first one's state. In the opposite order the status bar would describe
    // the modes of the previous selection.
    adjustUI(object);

    const QList<QAction *> workModes
        = workModeGroup ? workModeGroup->actions() : QList<QAction *>();
    // The first action of the group is taken as the vertex mode, here and in updateSelectionLabel,
    // so the order in which actions join workModeGroup matters.
    const bool vertexModeEnabled = !workModes.isEmpty() && workModes.first()->isEnabled();
    const QString transformKeys = tr("W - Move, E - Rotate, R - Scale, T - Move Pivot");
    if (vertexModeEnabled)
        core->showTemporaryMessage(tr("1 - Edit Vertices, 2 - Edit Edges, 3 - Edit Faces, 4 - Edit "
                                      "Whole Object, Space - Toggle Modes")
            + QStringLiteral("   ") + transformKeys);
    else
        core->showTemporaryMessage(transformKeys);

    // A template's graph keeps its own history; every other object edits the scene's. The
    // group learns the stack before it becomes the active one, so that a stack deleted with its
    // graph also leaves the group.
    LTNodes::NodeGraph *graph = object->nodeGraph();
    LTNodes::NodeGraph *topGraph = graph ? graph->topLevelGraph() : nullptr;
    // The cast is unchecked, so a top-level graph's pointer must be either null or a QUndoStack.
    // Null selects the scene's stack below.
    auto *graphStack = topGraph ? static_cast<QUndoStack *>(topGraph->ngUndoStackPtr()) : nullptr;
    QUndoStack *stack = graphStack ? graphStack : core->undoStack();
    if (stack) {
        // Selecting the same object again is harmless, as QUndoGroup ignores a stack it already
        // holds.
        undoGroup.addStack(stack);
        undoGroup.setActiveStack(stack);
    }

    modifiedStateChanged();
}

void OVMainWindow::selectedNodeChanged(LTNGNode *node)
{
    if (core->blockSceneWindowsUpdate() || core->blockFocusOutEvents())
        return;
    // A null node is not passed to the dock, but it does clear the browser's node settings in a
    // focused pane and the timeline's containers below.
    if (node && nodeGraphEditorDock)
        nodeGraphEditorDock->selectedNodeChanged(node);

    const QWidget *focus = QApplication::focusWidget();
    const QWidget *activeWindow = QApplication::activeWindow();
    for (LTDocumentEditor *editor : documentEditorList) {
        if (!nodeGraphPaneView(editor))
            continue;
        // The browser follows the node only when keyboard focus lies inside this Node Graph pane,
        // in the active window. Focus on the editor frame itself does not count; the explicit
        // comparison is needed because isDescendantOf accepts the widget itself.
        const bool focused = activeWindow && editor->window() == activeWindow && focus
            && focus != editor && isDescendantOf(focus, editor);
        if (focused && projectBrowser)
            projectBrowser->displayNodeSettings(node ? node->node() : nullptr);
    }

    if (ui.timeline) {
        LTNodes::Node *graphNode = node ? node->node() : nullptr;
        VAZevir::IParameterContainer *container = graphNode ? graphNode->paramContainer() : nullptr;
        // Unlike an object's selection, where the root graph stays the master, a node's container
        // serves as both master and selection. This happens whichever widget has the focus.
        ui.timeline->setMasterContainer(container);
        ui.timeline->selectedContainerChanged(container);
    }
}

void OVMainWindow::userSelectedNodeChanged(LTNGNode *node)
{
    (void)node;
    activateUIItem(1);
}

// Must be called while the node still exists, since its parameter container is read here. The
// timeline is emptied only if it currently shows that very container, so deleting some other node
// leaves it alone.
void OVMainWindow::nodeAboutToBeDeleted(LTNodes::Node *node)
{
    if (projectBrowser)
        projectBrowser->nodeAboutToBeDeleted(node);
    if (nodeGraphEditorDock)
        nodeGraphEditorDock->nodeAboutToBeDeleted(node);
    if (node && ui.timeline && ui.timeline->currentContainer()
        && ui.timeline->currentContainer() == node->paramContainer()) {
        ui.timeline->setMasterContainer(nullptr);
        ui.timeline->selectedContainerChanged(nullptr);
    }
}

void OVMainWindow::adjustUI(LTNGObject *object)
{
    if (!core)
        return;
    // The label is worked out from the core's state when the timer fires, not from object. Several
    // quick changes each start a timer, and the last one to fire shows the final selection. With
    // the window as context, no call arrives after it is destroyed.
    QTimer::singleShot(SelectionLabelDelayMs, this, &OVMainWindow::updateSelectionLabel);

    LTTracer::ITracer *tracer = core->tracer();
    LTOVNodes::OVNodeGraph *rootGraph = tracer ? tracer->graph() : nullptr;

    // Work modes: a mode is offered only when its tool is available for every selected graph.
    QList<const LTOVNodes::OVNodeGraph *> selectedGraphs;
    // Selected objects whose graph is not an OVNodeGraph are left out, so they have no say in
    // which modes are offered.
    for (LTNGObject *selected : core->selectedObjects()) {
        const auto *graph = selected
            ? dynamic_cast<const LTOVNodes::OVNodeGraph *>(selected->nodeGraph())
            : nullptr;
        if (graph)
            selectedGraphs.append(graph);
    }
    if (workModeGroup) {
        for (QAction *action : workModeGroup->actions()) {
            const LTOVNodes::ToolDescriptor *descriptor = object
                ? OVUtilities::getToolOfUuid(rootGraph, action->data().toString())
                : nullptr;
            // The status function gets all selected graphs in one call and must answer 2 for the
            // mode to be enabled. With a null object, an unknown tool or no status function the
            // action is disabled.
            const bool available = descriptor && descriptor->status
                && descriptor->status(selectedGraphs, nullptr) == 2;
            action->setEnabled(available);
        }
    }

    core->updateSrmControlState();

    // Transform actions: the handle kinds the manipulator subscribers support.
    const QFlags<LTOVNodes::IEventDispatcher::EventFlag> handleEvents
        = QFlags<LTOVNodes::IEventDispatcher::EventFlag>(LTOVNodes::IEventDispatcher::CommonEvents)
        | LTOVNodes::IEventDispatcher::ScaleEvents | LTOVNodes::IEventDispatcher::RotateEvents
        | LTOVNodes::IEventDispatcher::MoveEvents;
    enableTransformActions(object && core->numSubscribers(handleEvents) > 0);

    // Node Graph panes show the selected object's graph; the UV Paint panes' texture views list
    // its textures.
    LTNGObject *selected = core->selectedObject();
    for (LTDocumentEditor *editor : documentEditorList) {
        if (LTNGNodeGraphView *view = nodeGraphPaneView(editor))
            view->setObject(selected ? selected->nodeGraph() : nullptr);
        if (OVTextureView *textureView = uvPaintPaneView(editor))
            textureView->adjustUI(selected);
    }

    listTools(object);
}

void OVMainWindow::listTools(LTNGObject *object)
{
    // While the scene is being taken out both tool lists are emptied, and the return comes before
    // the tracer's graph is looked up.
    if (core && core->takingOutScene()) {
        if (toolBrowser)
            toolBrowser->displayToolsForNodeGraph(nullptr);
        displayLeftToolBarTools(nullptr);
        return;
    }
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *rootGraph = tracer ? tracer->graph() : nullptr;
    if (toolBrowser)
        toolBrowser->displayToolsForObject(object);
    // Without an object the left tool bar offers the root graph's tools, whereas the tool browser
    // above is given the null object itself.
    displayLeftToolBarTools(object ? object->nodeGraph() : rootGraph);
}

void OVMainWindow::updateSelectionLabel()
{
    if (!core)
        return;
    LTNGObject *selected = core->selectedObject();
    LTOVNodes::ITool *tool = core->currentTool();

    int count = 0;
    QString word;
    bool camera = false;
    // Without a current tool the count stays 0 and the label reads "Selection: None", even if the
    // core has a selected object.
    if (selected && tool) {
        if (const auto *elements = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(tool)) {
            const LTNodes::NodeGraph *graph = selected->nodeGraph();
            const QList<QAction *> workModes
                = workModeGroup ? workModeGroup->actions() : QList<QAction *>();
            const bool vertexMode = !workModes.isEmpty() && workModes.first()->isChecked();
            count = elements->selectedFaceCount(graph);
            if (count > 0) {
                word = count == 1 ? tr("Face") : tr("Faces");
            } else {
                count = elements->selectedVertexCount(graph);
                // Selected faces win over vertices, and vertices are named only in vertex mode; in
                // other modes, or with no vertices selected, the edge count replaces the vertex
                // count. With 0 faces, 8 vertices and 12 edges, vertex mode gives "Selection: 8
                // Vertices" and edge mode "Selection: 12 Edges".
                if (count > 0 && vertexMode) {
                    word = count == 1 ? tr("Vertex") : tr("Vertices");
                } else {
                    count = elements->selectedEdgeCount(graph);
                    if (count > 0)
                        word = count == 1 ? tr("Edge") : tr("Edges");
                }
            }
        } else {
            count = core->selectedObjects().size();
            if (count >= 2) {
                // From two objects on, the word is "Objects" whatever they are. A single object
                // that cannot be deleted is called a camera, and only then is the label shown
                // without a count.
                word = tr("Objects");
            } else if (selected->canBeDeleted()) {
                word = tr("Object");
            } else {
                word = tr("Camera");
                camera = true;
            }
        }
    }

    QString text;
    bool editable = false;
    if (count <= 0) {
        text = tr("Selection: None");
    } else if (camera) {
        text = tr("Selection: Camera");
    } else {
        text = tr("Selection: %1 %2").arg(count).arg(word);
        editable = true;
    }
    if (selectionLabel)
        selectionLabel->setText(text);
    // Cut, Copy and Delete need something countable other than a lone camera. This refines what
    // modifiedStateChanged sets from the mere presence of a selected object; whichever of the two
    // ran last decides.
    ui.actionCut->setEnabled(editable);
    ui.actionCopy->setEnabled(editable);
    ui.actionDelete->setEnabled(editable);
}

void OVMainWindow::modifiedStateChanged()
{
    if (!core)
        return;
    const bool modified = core->isModified();
    if (modified) {
        // A scene that was never saved has no file to save to yet; its actions stay as they are.
        if (core->hasBeenSaved()) {
            ui.actionSave->setEnabled(true);
            ui.actionSaveInc->setEnabled(true);
        }
    } else {
        ui.actionSave->setEnabled(false);
        ui.actionSaveInc->setEnabled(false);
        // An unmodified scene also drops its undo steps, unless the core keeps its history. Only
        // the scene's own stack is cleared; a template graph's separate stack is not touched here.
        QUndoStack *stack = core->undoStack();
        if (stack && !core->keepsHistory())
            stack->clear();
    }

    const bool hasSelection = core->selectedObject() != nullptr;
    ui.actionCut->setEnabled(hasSelection);
    ui.actionCopy->setEnabled(hasSelection);
    ui.actionDelete->setEnabled(hasSelection);

    const bool hasCopies = !core->copyBuffers().isEmpty();
    ui.actionPaste->setEnabled(hasCopies);
    ui.actionPasteAsNew->setEnabled(hasCopies);

    for (LTDocumentEditor *editor : documentEditorList) {
        LTDocument *document = editor ? editor->document() : nullptr;
        if (QWidget *content = document ? document->widget() : nullptr)
            content->update();
    }

    setWindowModified(modified);
    // Set on each call, so a renamed scene shows its new name as well.
    setWindowTitle(windowTitleFor(core->name()));
}

void OVMainWindow::enableTransformActions(bool transformable)
{
    using LTOVNodes::IEventSubscriber;
    QFlags<IEventSubscriber::SrmFlag> kinds;
    // The set stays empty when nothing can be transformed, so each test below fails and all four
    // actions are disabled.
    if (transformable)
        kinds = core->srmToolsSubscribed();
    if (moveAction)
        moveAction->setEnabled(kinds.testFlag(IEventSubscriber::SrmMove));
    if (rotateAction)
        rotateAction->setEnabled(kinds.testFlag(IEventSubscriber::SrmRotate));
    if (scaleAction)
        scaleAction->setEnabled(kinds.testFlag(IEventSubscriber::SrmScale));
    if (pivotAction)
        pivotAction->setEnabled(kinds.testFlag(IEventSubscriber::SrmRotate)
            || kinds.testFlag(IEventSubscriber::SrmPivot));
}

void OVMainWindow::setShowNormals(bool on)
{
    // Kept in the window so that showViewModesIn can apply it to a single view later; the
    // isolation state lives in the core instead.
    normalsShown = on;
    setViewPaneDrawFlag(documentEditorList, ShowNormalsDrawFlag, on);
}

void OVMainWindow::setIsolateSelection(bool on)
{
    if (core)
        core->setIsolatedSelection(on);
    setViewPaneDrawFlag(documentEditorList, IsolateSelectionDrawFlag, on);
}

// Brings one view in line with both toggles. Each flag is switched explicitly on or off, so
// whatever state the view had for them before does not matter. Without a core, isolation counts as
// off.
void OVMainWindow::showViewModesIn(LTSceneView *view) const
{
    if (!view)
        return;
    const bool isolated = core && core->isolatedSelection();
    for (const auto &[flag, on] : {std::pair<int, bool>(ShowNormalsDrawFlag, normalsShown),
             std::pair<int, bool>(IsolateSelectionDrawFlag, isolated)}) {
        if (on)
            view->enableDrawFlags(flag);
        else
            view->disableDrawFlags(flag);
    }
}
