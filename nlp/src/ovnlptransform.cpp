/*
 * Copies three float groups of a node into plain members and later writes them all back. The node
 * may be deleted in between, so the constructor keeps its uid beside the pointer, and with an
 * owner given the write goes ahead only after a fresh search of the owner's graph.
 */
#include "ovnlptransform.h"

#include "ltf_ngobject.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"

namespace {

const QString PositionParam = QStringLiteral("position");
const QString ScaleParam = QStringLiteral("scale");
const QString RotationParam = QStringLiteral("rotation");

// Leaves x, y and z untouched when there is no such group, so the header's zero defaults stand.
void readGroup(LTNodes::Node *node, const QString &name, float &x, float &y, float &z)
{
    const float *values = node ? node->paramContainer()->getFloatGroupParam(name) : nullptr;
    if (!values)
        return;
    x = values[0];
    y = values[1];
    z = values[2];
}

void writeGroup(LTNodes::Node *node, const QString &name, float x, float y, float z)
{
    const float values[3] = {x, y, z};
    node->paramContainer()->setFloatGroupParam(name, values);
}

// Whether graph holds node (compared by address, never dereferenced unless found) with uid, at
// any depth.
bool graphHolds(LTNodes::NodeGraph *graph, const LTNodes::Node *node, int uid)
{
    // The graphs still to look through, with a stack of its own: nesting of any depth is
    // searched in constant stack depth.
    QList<LTNodes::NodeGraph *> pending {graph};
    while (!pending.isEmpty()) {
        const QList<LTNodes::Node *> nodes = pending.takeLast()->nodeList();
        for (LTNodes::Node *candidate : nodes) {
            // The uid rejects a different node that was later allocated at the freed node's
            // address.
            if (candidate == node && candidate->graphUid() == uid)
                return true;
            if (LTNodes::NodeGraph *sub = candidate->toNodeGraph())
                pending.append(sub);
        }
    }
    return false;
}

} // namespace

OVNLPTransform::OVNLPTransform(LTNodes::Node *node, LTNGObject *owner)
    : m_node(node)
    , m_checkOwner(owner != nullptr)
    , m_owner(owner)
{
    if (!node)
        return;
    m_uid = node->graphUid();
    readGroup(node, PositionParam, posX, posY, posZ);
    readGroup(node, ScaleParam, scaleX, scaleY, scaleZ);
    readGroup(node, RotationParam, rotX, rotY, rotZ);
}

LTNodes::Node *OVNLPTransform::liveNode() const
{
    if (!m_node)
        return nullptr;
    // QPointer turns null when the owner is destroyed, so this flag tells a lost owner, which
    // blocks the write, from one never given, which skips the search.
    if (!m_checkOwner)
        return m_node;
    LTNodes::NodeGraph *graph = m_owner ? m_owner->nodeGraph() : nullptr;
    if (!graph)
        return nullptr;
    return graphHolds(graph, m_node, m_uid) ? m_node : nullptr;
}

void OVNLPTransform::applyChanges()
{
    LTNodes::Node *node = liveNode();
    if (!node)
        return;
    writeGroup(node, PositionParam, posX, posY, posZ);
    writeGroup(node, ScaleParam, scaleX, scaleY, scaleZ);
    writeGroup(node, RotationParam, rotX, rotY, rotZ);
}

void OVNLPTransform::release()
{
    // No member may be touched after the count reaches zero.
    if (--m_refCount == 0)
        delete this;
}
