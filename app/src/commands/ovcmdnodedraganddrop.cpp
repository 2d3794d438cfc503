/*
 * Redo moves the dragged node, then links the two objects' last nodes; undo takes these steps back
 * in reverse order, cutting the link before the move. The link's uids carry the outcome of redo to
 * undo, while the former parent is fixed at construction. Nodes and objects are looked up afresh
 * by uid in both directions.
 */
#include "ovcmdnodedraganddrop.h"

#include "ltngnode.h"
#include "ovcore.h"
#include "ovnodecommandsupport.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"
#include "nodetransform.h"

// Has to run before the node moves: the parent read here is where undo puts it back.
OVCmdNodeDragAndDrop::OVCmdNodeDragAndDrop(
    OVCore *core, LTNodes::NodeGraph *graph, LTNodes::Node *node, LTNodes::Node *target)
    : m_core(core)
    , m_graph(graph)
    , m_uid(OVNodeCommandSupport::uidOf(node))
    , m_targetUid(OVNodeCommandSupport::uidOf(target))
    , m_formerParentUid(OVNodeCommandSupport::parentUidOf(node))
{
    setText(OVNodeCommandSupport::commandText(tr("Drag and Drop"), node));
}

void OVCmdNodeDragAndDrop::redo()
{
    // Reset first, so a redo that links nothing leaves undo no link from an earlier run to cut.
    m_connectionFromUid = -1;
    m_connectionToUid = -1;
    if (!m_core || !m_graph || m_uid < 0 || m_targetUid < 0)
        return;
    LTNodes::Node *node = m_graph->findNode(m_uid, true);
    if (!node)
        return;
    LTNodes::Node *target = m_graph->findNode(m_targetUid, true);
    LTNGObject *object = m_core->findObjectOfNode(node);
    LTNGObject *targetObject = m_core->findObjectOfNode(target);

    if (object && targetObject && object != targetObject) {
        // Both last nodes are read before the move, so neither depends on what the move does to
        // the two graphs.
        LTNodes::Node *last = object->lastNode();
        LTNodes::Node *targetLast = targetObject->lastNode();
        OVUtilities::moveNodeToNodeGraph(m_core, node, target);
        // A refused move (into a graph inside the node) links nothing.
        const bool moved = node->parentGraph() == targetObject->nodeGraph();
        auto *transform = dynamic_cast<LTTracer::NodeTransform *>(last);
        auto *targetTransform = dynamic_cast<LTTracer::NodeTransform *>(targetLast);
        // Only a link made here is cut again by undo.
        if (moved && transform && targetTransform && last->connect(targetLast) >= 0) {
            // With transforms 12 and 30, this stores from 12 and to 30, the pair undo disconnects.
            m_connectionFromUid = last->graphUid();
            m_connectionToUid = targetLast->graphUid();
        }
        // Done even when no link was made, since the target graph has gained a node.
        if (moved && targetLast) {
            auto *item = LTNGNode::of(targetLast);
            if (!item)
                item = new LTNGNode(targetLast);
            item->setGraphShouldBeReordered(true);
        }
    }
    m_core->updateUIAfterGraphOfNodeChanged(node);
}

void OVCmdNodeDragAndDrop::undo()
{
    if (!m_core || !m_graph)
        return;
    if (m_connectionFromUid >= 0 && m_connectionToUid >= 0) {
        LTNodes::Node *from = m_graph->findNode(m_connectionFromUid, true);
        LTNodes::Node *to = m_graph->findNode(m_connectionToUid, true);
        if (from && to)
            from->disconnect(to);
    }
    LTNodes::Node *node = m_uid >= 0 ? m_graph->findNode(m_uid, true) : nullptr;
    if (!node)
        return;
    LTNodes::NodeGraph *formerParent = OVNodeCommandSupport::findGraph(m_graph, m_formerParentUid);
    // After a refused move the node is still in its former graph, so nothing is moved or listed
    // again.
    if (formerParent && node->parentGraph() != formerParent) {
        OVUtilities::moveNodeToNodeGraph(m_core, node, formerParent);
        // Back at the top of the scene, the object is listed again.
        if (!formerParent->parentGraph() && node->parentGraph() == formerParent)
            m_core->addObject(m_core->findObjectOfNode(node));
    }
    m_core->updateUIAfterGraphOfNodeChanged(node);
}
