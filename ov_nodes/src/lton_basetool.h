#pragma once

// The base of tools that work on one node of an object graph: the mesh editor's tools, the
// lofted object's and the line tools'. The tool binds once, when it is made, to the first node
// of its node type among the first graph's own nodes; the static members are the status rule,
// the owner lookup and the parameter copy that such tools share with their table rows.

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "lton_tool.h"

#include "ltu_params_base.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QUuid>

namespace LTOVNodes {

// A tool bound to a node of type NodeT. NodeT names its type by a static `m_descriptor` (the
// type's record in BuiltinNodeTypes, or a record of its own), whose uuid decides what a node of
// that type is. The graphs, the dispatcher and the callback are borrowed from the host; the
// bound node belongs to its graph. Tools run on the interface thread.
template<typename NodeT>
class BaseTool : public ITool
{
public:
    // Keeps the graphs (the factory made sure the list is not empty), the dispatcher (null when a
    // script runs the tool) and the callback, and binds to the first NodeT among the own nodes
    // (not the sub-graphs) of the first graph. A tool never binds again.
    BaseTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback)
        : graphs(graphs)
        , graph(graphs.isEmpty() ? nullptr : graphs.first())
        , dispatcher(dispatcher)
        , callback(callback)
    {
        target = ownerNode(graph);
        node = target;
    }

    // Writes the graphs into out when it is given; 0: a tool that does not override this is
    // finished after its constructor.
    int activeStatus(QList<OVNodeGraph *> *out, bool closing) const override
    {
        Q_UNUSED(closing)
        if (out)
            *out = graphs;
        return 0;
    }

    // The status rule of node-bound rows: 0 unless exactly one graph is given, for a graph that
    // holds a camera node directly and for the scene's root graph; 2 when the graph holds a NodeT
    // directly, else 1. Hands out no container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
    {
        if (out)
            *out = nullptr;
        if (graphs.size() != 1)
            return 0;
        const OVNodeGraph *object = graphs.first();
        if (!object || holdsType(object, NodeTypes::camera()))
            return 0;
        // The scene's root: the generic parent, whatever kind of graph holds the object.
        if (!static_cast<const LTNodes::Node *>(object)->parentGraph())
            return 0;
        return holdsType(object, NodeT::m_descriptor.uuid) ? 2 : 1;
    }

    // The first NodeT among the graph's own nodes; null when there is none (or no graph).
    static NodeT *ownerNode(const OVNodeGraph *object)
    {
        if (!object)
            return nullptr;
        for (LTNodes::Node *candidate : object->nodeList()) {
            if (isOfType(candidate, NodeT::m_descriptor.uuid))
                return dynamic_cast<NodeT *>(candidate);
        }
        return nullptr;
    }

    // Loads the values of source into destination through their stored form: source is stored
    // into a scratch element "nodes", destination loaded from its first child. Nothing happens
    // when either is missing.
    static void copyParams(
        VAZevir::IParameterContainer *destination, const VAZevir::IParameterContainer *source)
    {
        if (!source || !destination)
            return;
        QDomDocument scratch;
        QDomElement nodes = scratch.createElement(QStringLiteral("nodes"));
        scratch.appendChild(nodes);
        source->storeState(scratch, nodes, false, false);
        destination->loadState(nodes.firstChildElement());
    }

    // The creation list, its first graph, the bound node (as a 3D node and as a NodeT; null when
    // none was found), the dispatcher and the callback.
    QList<OVNodeGraph *> graphs;
    OVNodeGraph *graph = nullptr;
    OVNode *node = nullptr;
    NodeT *target = nullptr;
    IEventDispatcher *dispatcher = nullptr;
    IToolCallback *callback = nullptr;

private:
    static bool isOfType(const LTNodes::Node *candidate, const QUuid &type)
    {
        const LTNodes::NodeDescriptor *descriptor = candidate ? candidate->descriptor() : nullptr;
        return descriptor && !type.isNull() && descriptor->uuid == type;
    }

    static bool holdsType(const OVNodeGraph *object, const QUuid &type)
    {
        for (const LTNodes::Node *candidate : object->nodeList()) {
            if (isOfType(candidate, type))
                return true;
        }
        return false;
    }
};

} // namespace LTOVNodes
