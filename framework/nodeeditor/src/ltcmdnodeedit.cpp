/*
 * Switches a node's parameters between two stored states. Undo and redo share one path: look the
 * node up by uid, load a snapshot, refresh the panel, then signal the change.
 */
#include "ltcmdnodeedit.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include <QBuffer>
#include <QObject>

LTCmdNodeEdit::LTCmdNodeEdit(
    LTNGNodeGraphView *view, LTNodes::NodeGraph *graph, LTNodes::Node *node, QBuffer *before)
    : view(view)
    , graph(graph)
    , before(before)
    , nodeUid(node ? node->graphUid() : -1)
    // A node without parent graph is the top-level graph itself, which uid 0 finds.
    , parentGraphUid(node && node->parentGraph() ? node->parentGraph()->graphUid() : 0)
{
    setText((node ? node->name() : QString()) + QLatin1Char(' ') + QObject::tr("edit"));
}

LTCmdNodeEdit::~LTCmdNodeEdit() = default;

LTNodes::Node *LTCmdNodeEdit::findEditedNode() const
{
    if (!graph || nodeUid < 0)
        return nullptr;
    // For node 7 in sub-graph 3, uid 3 is searched from the top-level graph, then 7 inside it. If
    // 3 is gone or is no graph, the result is null.
    LTNodes::Node *parentNode = graph->findNode(parentGraphUid, true);
    LTNodes::NodeGraph *parent = parentNode ? parentNode->toNodeGraph() : nullptr;
    return parent ? parent->findNode(nodeUid, true) : nullptr;
}

void LTCmdNodeEdit::refreshPanelOf(LTNodes::Node *node)
{
    if (auto *item = LTNGNode::of(node))
        item->applyParamStateToUI();
}

void LTCmdNodeEdit::emitParameterChanged(LTNodes::Node *node)
{
    if (view)
        view->emitNodeParameterChanged(view, node);
}

void LTCmdNodeEdit::undo()
{
    LTNodes::Node *node = findEditedNode();
    if (!node)
        return;
    LTNGNodeGraphView::loadParamState(node->paramContainer(), before.get());
    // The panel follows the load, since it shows the loaded values, and precedes the signal, so
    // receivers find both up to date.
    refreshPanelOf(node);
    emitParameterChanged(node);
}

void LTCmdNodeEdit::redo()
{
    LTNodes::Node *node = findEditedNode();
    if (!node)
        return;
    // Stays null until a redo has found the node, so a redo that returned early leaves the
    // snapshot to the next one.
    if (after) {
        LTNGNodeGraphView::loadParamState(node->paramContainer(), after.get());
        refreshPanelOf(node);
    } else {
        // The first redo runs as the command is pushed, right after the user's edit: the
        // parameters hold the new state already.
        after.reset(LTNGNodeGraphView::storeParamState(node->paramContainer()));
    }
    // Sent after the first redo too, although that one loads nothing.
    emitParameterChanged(node);
}
