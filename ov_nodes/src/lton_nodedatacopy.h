#pragma once

// What the node-graph copy asks of node kinds that keep data outside their parameters and their
// scene element's node state (the extrusion node's control polylines and mesh, the image texture
// node's file name and picture), which later libraries implement. The copy recognises those
// kinds by their type uuid and reaches this interface by a checked cast from the new node; a node
// of such a type without it is copied through its parameters and node state only.

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTOVNodes {

// Implemented by node kinds whose data a copy of the node must carry over besides its parameters
// (the extrusion node and the image texture node). Used on the thread that edits the graph.
class INodeDataCopy
{
public:
    virtual ~INodeDataCopy() = default;

    // Copies this node's own data from source, a node of the same type (the caller checked the
    // type; an implementation may still refuse anything else by doing nothing). Parameters,
    // terminals and connections are not this call's business. source is not owned.
    virtual void copyNodeDataFrom(const LTNodes::Node *source) = 0;
};

} // namespace LTOVNodes
