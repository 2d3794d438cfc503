#pragma once

#include <QMap>

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// Copies a node graph, with everything nested in it, into a new sub-graph of another graph without
// going through the graph's XML form: the nodes by type with their names, parameters and node
// state, the meshes of the mesh-owning kinds (each copy gets a mesh of its own), the data of kinds
// that keep it elsewhere (through LTOVNodes::INodeDataCopy), the nested graphs and the connections
// between the copied nodes. The text-to-scene parser places template graphs into the scene with
// it; the model import and the material preview use it too.
//
// The copier has no state. The source must only hold node types that the destination's registry
// can create; a node that cannot be created is left out with its parameters and connections.
// Interface thread only (the graphs' own rule); nothing is reported.
class OVNLPNodeGraphCopy
{
public:
    OVNLPNodeGraphCopy() = default;
    virtual ~OVNLPNodeGraphCopy() = default;

    // Copies source into a new sub-graph of destination (node pass, then connection pass) and
    // returns the new sub-graph, owned by destination; null when either graph is null or
    // destination makes no sub-graph.
    LTNodes::NodeGraph *copyNodeGraph(LTNodes::NodeGraph *source, LTNodes::NodeGraph *destination);

    // The node pass: a new sub-graph of destination named as source, holding source's auxiliary
    // data, parameters and node state, and a copy of every node of source (nested graphs by the
    // same pass). Every source uid, at any depth, is entered into idMap with the uid of its copy (a
    // later entry replaces an earlier one). Returns the new sub-graph, null when none is made.
    LTNodes::NodeGraph *copyNodesOfNodeGraph(
        LTNodes::NodeGraph *source, LTNodes::NodeGraph *destination, QMap<int, int> &idMap);

    // The connection pass: every connection leaving an output terminal of an ordinary node of
    // source (nested graphs by the same pass) is made again between the copies found in copyRoot
    // through idMap. A node without a map entry is looked up under uid 0; a connection whose other
    // end has no copy is not made. Connections leaving a nested graph node itself are not made.
    void connectNodesOfNodeGraph(
        LTNodes::NodeGraph *source, LTNodes::NodeGraph *copyRoot, QMap<int, int> idMap);

    // Copies the current values of from's parameters to the parameters of the same name in to
    // (float and int groups, check boxes, colours, lists by item id, strings and file names; no
    // keyframes), then from's node state through a scratch XML element. A number group of
    // another size in to gets the values the two share; its other values stay.
    void copyNodeParameters(LTNodes::Node *from, LTNodes::Node *to);
};
