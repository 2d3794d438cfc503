// The user's edits in the node-graph views, turned into undo commands: every view reports its
// edits as signals and leaves the history to the window, which pushes one command per edit onto
// the undo stack of the edited graph's top level (the scene's stack, or a template graph's own
// in template mode). Parameter-panel edits go to the scene's stack. Also the drops of material
// templates and default adjectives on a view, the follow-up after graph changes, and the custom
// library of nodes kept in the settings.

#include "ovmainwindow.h"

#include "ltcmdaddnode.h"
#include "ltcmdconnection.h"
#include "ltcmddeletenode.h"
#include "ltcmdparamedit.h"
#include "ovcmdcollapse.h"
#include "ovcmddeleteobject.h"
#include "ovcmdexpand.h"
#include "ovcmdnodedraganddrop.h"
#include "ovcore.h"
#include "ovcustombrowser.h"
#include "ovdocument.h"
#include "ovimaterialpreview.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ovnodegrapheditor.h"
#include "ovprojectbrowser.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_document.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"

#include <QSettings>
#include <QUndoStack>
#include <QUuid>

namespace {

// Where a node edit is recorded: the top-level graph the command finds its nodes in again, and
// the stack it is pushed onto.
struct EditTarget
{
    LTNodes::NodeGraph *graph = nullptr;
    QUndoStack *stack = nullptr;
};

// The target of an edit of node. A scene graph (OVNodeGraph) at the top holds the stack; a top
// that is no scene graph, or one without a stack, records on the core's scene stack rather than
// losing the edit. A node in no graph has no target (graph null): its command could never find
// it again.
EditTarget editTargetOf(OVCore *core, LTNodes::Node *node)
{
    EditTarget target;
    target.graph = node ? node->topLevelGraph() : nullptr;
    if (!target.graph)
        return target;
    if (dynamic_cast<LTOVNodes::OVNodeGraph *>(target.graph))
        target.stack = static_cast<QUndoStack *>(target.graph->ngUndoStackPtr());
    if (!target.stack)
        target.stack = core->undoStack();
    return target;
}

// The custom library's settings keys.
const QString customListKey = QStringLiteral("customList");

} // namespace

void OVMainWindow::applyGraphViewConnections(LTNGNodeGraphView *view)
{
    if (!view)
        return;
    connect(view, &LTNGNodeGraphView::addNodeToGraphView, this, &OVMainWindow::addNodeToGraphView);
    connect(view, &LTNGNodeGraphView::deleteNodeFromGraphView, this,
        &OVMainWindow::deleteNodeFromGraphView);
    connect(view, &LTNGNodeGraphView::nodeConnectionChangedInGraphView, this,
        &OVMainWindow::nodeConnectionChangedInGraphView);
    connect(
        view, &LTNGNodeGraphView::nodeParameterChanged, this, &OVMainWindow::nodeParameterChanged);
    connect(view, &LTNGNodeGraphView::collapseNodeInGraph, this,
        &OVMainWindow::collapseNodeInGraphView);
    connect(
        view, &LTNGNodeGraphView::expandNodeInGraph, this, &OVMainWindow::expandNodeInGraphView);
    connect(view, &LTNGNodeGraphView::nodeDragAndDrop, this, &OVMainWindow::nodeDragAndDrop);
    connect(view, &LTNGNodeGraphView::addToCustomLibrary, this, &OVMainWindow::addToCustomLibrary);
}

// --- Node edits ----------------------------------------------------------------------------------

void OVMainWindow::addNodeToGraphView(LTNGNodeGraphView *view, LTNodes::Node *node)
{
    Q_UNUSED(view)
    const EditTarget target = editTargetOf(core, node);
    if (!target.graph)
        return;
    target.stack->push(new LTCmdAddNode(core, target.graph, node));
}

void OVMainWindow::deleteNodeFromGraphView(LTNGNodeGraphView *view, LTNodes::Node *node)
{
    Q_UNUSED(view)
    const EditTarget target = editTargetOf(core, node);
    if (!target.graph)
        return;

    // The preview thread reads the graphs; it must not run while a node goes.
    IMaterialPreview *preview = materialPreview();
    if (preview)
        preview->removeAllAndStop();

    // A graph node stands for its scene object, which goes as a whole; any other node takes the
    // object of its graph with it when it is that graph's only node. A graph without a scene
    // object (none is found) is deleted as a node: there is no object to delete.
    LTNGObject *object = core->findObjectOfNode(node);
    const bool deletesObject = object && (node->toNodeGraph() || object->nodeCount() == 1);
    if (deletesObject)
        target.stack->push(new OVCmdDeleteObject(core, target.graph, {object}));
    else
        target.stack->push(new LTCmdDeleteNode(core, target.graph, node));

    if (preview)
        preview->resumeRendering(core);
}

void OVMainWindow::nodeConnectionChangedInGraphView(
    LTNGNodeGraphView *view, LTNodes::Terminal *from, LTNodes::Terminal *to, bool connect)
{
    const EditTarget target = editTargetOf(core, from ? from->hostNode() : nullptr);
    if (!target.graph || !to)
        return;
    target.stack->push(new LTCmdConnection(core, view, target.graph, from, to, connect));
}

void OVMainWindow::collapseNodeInGraphView(LTNGNodeGraphView *view, LTNodes::Node *node)
{
    Q_UNUSED(view)
    const EditTarget target = editTargetOf(core, node);
    if (!target.graph)
        return;
    target.stack->push(new OVCmdCollapse(core, target.graph, node));
    ui.nodeGraphEditor->refreshNodeList();
}

void OVMainWindow::expandNodeInGraphView(LTNGNodeGraphView *view, LTNodes::Node *node)
{
    Q_UNUSED(view)
    const EditTarget target = editTargetOf(core, node);
    LTNodes::NodeGraph *subGraph = node ? node->toNodeGraph() : nullptr;
    if (!target.graph || !subGraph)
        return;
    target.stack->push(new OVCmdExpand(core, target.graph, subGraph));
    ui.nodeGraphEditor->refreshNodeList();
}

void OVMainWindow::nodeDragAndDrop(
    LTNGNodeGraphView *view, LTNodes::Node *node, LTNodes::Node *target)
{
    Q_UNUSED(view)
    const EditTarget edit = editTargetOf(core, node);
    if (!edit.graph || !target)
        return;
    edit.stack->push(new OVCmdNodeDragAndDrop(core, edit.graph, node, target));
    ui.nodeGraphEditor->refreshNodeList();
}

void OVMainWindow::addParamUndo(LTParam *param, QBuffer *buffer)
{
    // The command takes the buffer over; without a panel there is nothing to undo into.
    if (!param) {
        delete buffer;
        return;
    }
    core->undoStack()->push(new LTCmdParamEdit(core, param, buffer));
}

void OVMainWindow::nodeParameterChanged(LTNGNodeGraphView *view, LTNodes::Node *node)
{
    Q_UNUSED(view)
    if (!node)
        return;
    if (LTNodes::NodeGraph *graph = node->parentGraph())
        graph->update();
    core->updateSceneWindows();

    // A node inside a material template's instance changes the material's look: its preview is
    // rendered again and the browsers showing the template refresh.
    LTNGObject *object = core->findObjectOfNode(node);
    if (object && object->templateInstance()) {
        LTTemplate *templ = object->getValidTemplate();
        if (templ && templ->materialInstance()) {
            templ->materialInstance()->setMaterialPreviewIsDirty(true);
            templateHasBeenAddedOrUpdated(templ);
        }
    }

    auto *picture = LTNGNode::of(node);
    if (picture && picture->previewIsExpanded())
        picture->updatePixmap();

    if (projectBrowser)
        projectBrowser->checkUpdateNodeParameters(node);
    core->setModified(true);
}

// --- Drops on a view -----------------------------------------------------------------------------

void OVMainWindow::addMaterialToGraphView(LTNGNodeGraphView *view, QString materialUuid)
{
    Q_UNUSED(view)
    LTNGObject *selected = core->selectedObject();
    if (selected && selected->canBeDeleted())
        core->applyMaterialTemplateToObject(materialUuid, selected, true);
    ui.nodeGraphEditor->refreshNodeList();
}

void OVMainWindow::addMaterialDefaultAdjectiveToGraphView(LTNGNodeGraphView *view, QString adjName)
{
    Q_UNUSED(view)
    LTNGObject *selected = core->selectedObject();
    if (selected && selected->canBeDeleted())
        core->applyMaterialDefaultAdjectiveToObject(adjName, selected);
}

// --- After graph changes -------------------------------------------------------------------------

void OVMainWindow::globalGraphChanged()
{
    for (LTDocumentEditor *editor : documentEditorList) {
        if (auto *document = editor ? qobject_cast<OVDocument *>(editor->document()) : nullptr)
            document->updateGraph();
    }
    core->updateAfterChangingGraph(nullptr);
    core->setModified(true);
}

void OVMainWindow::objectGraphChanged()
{
    globalGraphChanged();
}

void OVMainWindow::materialGraphChanged()
{
    globalGraphChanged();
}

// --- Custom library ------------------------------------------------------------------------------

void OVMainWindow::addToCustomLibrary(
    QString name, QString path, int nodeCount, QByteArray data, bool isMaterial)
{
    const QString key = QUuid::createUuid().toString();
    QSettings settings;
    QStringList keys;
    if (settings.contains(customListKey))
        keys = settings.value(customListKey).toStringList();
    keys.append(key);
    settings.setValue(customListKey, keys);
    settings.setValue(key + QStringLiteral("_name"), name);
    settings.setValue(key + QStringLiteral("_path"), path);
    settings.setValue(key + QStringLiteral("_nodeCount"), nodeCount);
    settings.setValue(key + QStringLiteral("_data"), data);
    settings.setValue(key + QStringLiteral("_isMaterial"), isMaterial);
    settings.sync();
    for (OVCustomBrowser *browser : qAsConst(customBrowsers)) {
        if (browser)
            browser->addToBrowser(key);
    }
}

void OVMainWindow::customLibraryNeedsSync(OVCustomBrowser *origin)
{
    for (OVCustomBrowser *browser : qAsConst(customBrowsers)) {
        if (browser && browser != origin)
            browser->syncronize();
    }
}
