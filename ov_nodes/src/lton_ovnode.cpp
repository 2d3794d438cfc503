/*
 * Gives graph nodes and terminals their default behaviour and finds the tops of the chains that a
 * node feeds. The conversions and generator queries answer null here, so a caller has to test the
 * pointer before using it, and the trace and path hooks do no work. The search for top nodes walks
 * from a node through its consumers and tests each finished one for an unconnected geometry
 * output.
 */
#include "lton_ovnode.h"

#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"

#include <QSet>
#include <QVector>

namespace LTOVNodes {

namespace {

// Whether the node has a geometry output that leads nowhere: the mark of the top of a chain.
bool hasFreeGeometryOutput(const LTNodes::Node *node)
{
    // Terminals are numbered from 0 without gaps as far as this loop is concerned: the first null
    // ends it.
    for (int i = 0; const LTNodes::Terminal *t = node->terminal(i); ++i) {
        if ((t->outConnectFlags() & TerminalGeometry) && t->numConnections() == 0)
            return true;
    }
    return false;
}

} // namespace

// --- OVNode --------------------------------------------------------------------------------------

OVNode::OVNode(int id, const QString &name, OVNodeGraph *parent)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(id, name, parent)
    , m_sharedData(nullptr)
{ }

OVNode::~OVNode()
{
    // The node owns its shared data; deleting it while still null, as the constructor leaves it,
    // does nothing.
    delete m_sharedData;
}

OVNode::operator LTTracer::BaseGeometricNode *()
{
    return nullptr;
}

OVNode::operator const LTTracer::BaseGeometricNode *() const
{
    return nullptr;
}

OVNode::operator LTTracer::BaseGeometricPrimitive *()
{
    return nullptr;
}

OVNode::operator const LTTracer::BaseGeometricPrimitive *() const
{
    return nullptr;
}

OVNode::operator LTTracer::MaterialProvider *()
{
    return nullptr;
}

OVNode::operator const LTTracer::MaterialProvider *() const
{
    return nullptr;
}

OVNode::operator LTTracer::BaseMaterial *()
{
    return nullptr;
}

OVNode::operator const LTTracer::BaseMaterial *() const
{
    return nullptr;
}

OVNode::operator MeshNode *()
{
    return nullptr;
}

OVNode::operator const MeshNode *() const
{
    return nullptr;
}

OVNode::operator NodeMeshEditor *()
{
    return nullptr;
}

OVNode::operator const NodeMeshEditor *() const
{
    return nullptr;
}

const Base1DGenerator *OVNode::toBase1DGenerator() const
{
    return nullptr;
}

const Base3DGenerator *OVNode::toBase3DGenerator() const
{
    return nullptr;
}

int OVNode::onTraceStart()
{
    return 0;
}

void OVNode::onTraceStop() { }

OVNodeGraph *OVNode::parentGraph() const
{
    // Null when there is no parent graph or it is not an OVNodeGraph.
    return dynamic_cast<OVNodeGraph *>(LTNodes::Node::parentGraph());
}

int OVNode::transPathsUpdated()
{
    return 0;
}

OVTerminal *OVNode::addTerminal(
    const QString &name, unsigned inFlags, unsigned outFlags, const VAZevir::HelpItem &help)
{
    auto *terminal = new OVTerminal(this, name, inFlags, outFlags, help);
    LTNodes::Node::addTerminal(terminal);
    return terminal;
}

QList<OVNode *> OVNode::getTopNodes() const
{
    // Depth-first over the consumers, with an explicit stack: a frame is finished once all its
    // consumers are, and only then may the node itself be listed, after their top nodes.
    struct Frame
    {
        const OVNode *node;
        QList<LTNodes::Node *> consumers;
        int next;
    };
    QVector<Frame> stack;
    // Holds just the nodes now on the stack, not every node seen, so a node reached by two
    // separate routes is walked twice and can be listed twice.
    QSet<const OVNode *> onPath;
    const auto enter = [&stack, &onPath](const OVNode *node) {
        stack.append(Frame {node, node->connectedNodes(0, ~0u), 0});
        onPath.insert(node);
    };

    QList<OVNode *> result;
    enter(this);
    while (!stack.isEmpty()) {
        // This reference dies when enter() appends, since the vector may reallocate. The index is
        // therefore advanced before that call and the frame is not touched after it.
        Frame &frame = stack.last();
        if (frame.next < frame.consumers.size()) {
            // A consumer that is not an OVNode casts to null and is skipped, along with whatever
            // lies beyond it.
            const auto *consumer = dynamic_cast<const OVNode *>(frame.consumers.at(frame.next++));
            // A consumer already on the path closes a cycle.
            if (consumer && !onPath.contains(consumer))
                enter(consumer);
            continue;
        }
        // Copied out because removeLast() destroys the frame.
        const OVNode *finished = frame.node;
        stack.removeLast();
        onPath.remove(finished);
        // With A feeding B and B feeding C, where A and C have free geometry outputs, the result
        // is C, then A.
        if (hasFreeGeometryOutput(finished))
            result.append(const_cast<OVNode *>(finished));
    }
    return result;
}

// --- OVTerminal ----------------------------------------------------------------------------------

OVTerminal::OVTerminal(OVNode *host, const QString &name, unsigned inFlags, unsigned outFlags,
    const VAZevir::HelpItem &help)
    : LTNodes::Terminal(host, name, inFlags, outFlags, help)
{ }

OVTerminal::~OVTerminal() = default;

OVTerminal *OVTerminal::connectedTo(int index) const
{
    return dynamic_cast<OVTerminal *>(LTNodes::Terminal::connectedTo(index));
}

const Base1DGenerator *OVTerminal::toBase1DGenerator() const
{
    return nullptr;
}

const Base3DGenerator *OVTerminal::toBase3DGenerator() const
{
    return nullptr;
}

} // namespace LTOVNodes
