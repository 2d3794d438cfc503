/*
 * Undoes and redoes a node insertion by moving the node between its graph and a byte buffer.
 * undo() fills the buffer and removes the node, redo() loads it back, and m_removed passes the
 * turn between them, so a redo loads only what an undo took away. The node and its graph are
 * looked up by uid at each step, not through kept pointers.
 */
#include "ltcmdaddnode.h"

#include "ovcore.h"
#include "ovnodecommandsupport.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"

#include <QBuffer>

LTCmdAddNode::LTCmdAddNode(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::Node *node)
    : m_core(core)
    , m_graph(graph)
    , m_uid(OVNodeCommandSupport::uidOf(node))
    , m_parentUid(OVNodeCommandSupport::parentUidOf(node))
    , m_buffer(new QBuffer)
{
    setText(OVNodeCommandSupport::commandText(tr("Insert"), node));
}

LTCmdAddNode::~LTCmdAddNode()
{
    delete m_buffer;
}

void LTCmdAddNode::redo()
{
    LTNodes::NodeGraph *parent = OVNodeCommandSupport::findGraph(m_graph, m_parentUid);
    // The first redo finds nothing removed: the view inserted the node before it made the command.
    if (parent && m_removed) {
        QList<LTNodes::Node *> loaded;
        OVNodeCommandSupport::loadSnapshot(
            parent, m_buffer, LTNodes::LoadConnectionsInside, &loaded);
        m_removed = false;
        LTNGObject *object = m_core ? m_core->findObjectOfNode(parent) : nullptr;
        // The mark goes on the root of the object tree before the refresh below runs; a load that
        // brought nothing back sets none.
        if (!loaded.isEmpty() && object) {
            if (LTNGObject *rootObject = object->getRootObject())
                rootObject->setNeedsUpdate(true);
        }
    }
    if (parent && m_core)
        m_core->updateUIAfterGraphOfNodeChanged(parent);
}

void LTCmdAddNode::undo()
{
    LTNodes::NodeGraph *parent = OVNodeCommandSupport::findGraph(m_graph, m_parentUid);
    if (!parent)
        return;
    LTNodes::Node *node = m_graph->findNode(m_uid, true);
    // The order of the && matters: the snapshot is taken while the node still lies in its graph,
    // and a failed one stops short of removeNode(), so the node stays and m_removed is not set.
    if (node && node->parentGraph() && OVNodeCommandSupport::storeSnapshot(node, m_buffer)) {
        OVNodeCommandSupport::removeNode(m_core, node);
        m_removed = true;
    }
    if (m_core)
        m_core->updateUIAfterGraphOfNodeChanged(parent);
}
