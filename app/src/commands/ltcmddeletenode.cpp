/*
 * Deletes a node after writing it to a buffer, and loads it back on undo. m_removed ties the
 * halves together: redo() sets it once snapshot and removal are done, and undo() does nothing
 * without it.
 */
#include "ltcmddeletenode.h"

#include "ovcore.h"
#include "ovnodecommandsupport.h"

#include "ltn_nodegraph.h"

#include <QBuffer>

LTCmdDeleteNode::LTCmdDeleteNode(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::Node *node)
    : m_core(core)
    , m_graph(graph)
    , m_uid(OVNodeCommandSupport::uidOf(node))
    , m_parentUid(OVNodeCommandSupport::parentUidOf(node))
    , m_buffer(new QBuffer)
{
    setText(OVNodeCommandSupport::commandText(tr("Delete"), node));
}

LTCmdDeleteNode::~LTCmdDeleteNode()
{
    delete m_buffer;
}

void LTCmdDeleteNode::redo()
{
    // Cleared first, so that an early return below leaves undo() with nothing to load, even if the
    // buffer still holds a snapshot from an earlier redo.
    m_removed = false;
    if (!m_graph || m_uid < 0)
        return;
    LTNodes::Node *node = m_graph->findNode(m_uid, true);
    // The top-level graph itself (uid 0) lies in no graph and cannot be deleted.
    if (!node || !node->parentGraph())
        return;
    // A node that could not be stored could not be brought back either, so a failed snapshot
    // cancels the deletion.
    if (!OVNodeCommandSupport::storeSnapshot(node, m_buffer))
        return;
    LTNodes::NodeGraph *refresh = OVNodeCommandSupport::removeNode(m_core, node);
    m_removed = true;
    if (m_core && refresh)
        m_core->updateUIAfterGraphOfNodeChanged(refresh);
}

void LTCmdDeleteNode::undo()
{
    if (!m_removed)
        return;
    LTNodes::NodeGraph *parent = OVNodeCommandSupport::findGraph(m_graph, m_parentUid);
    if (!parent)
        return;
    // LoadConnectionsFound brings back the links to the surrounding nodes too, where LTCmdAddNode
    // asks only for those inside the snapshot.
    OVNodeCommandSupport::loadSnapshot(parent, m_buffer, LTNodes::LoadConnectionsFound);
    m_removed = false;
    if (m_core)
        m_core->updateUIAfterGraphOfNodeChanged(parent);
}
