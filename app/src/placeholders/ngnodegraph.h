#pragma once

// NOT THERE YET: the script object model. This stand-in is the script view of one node graph
// with only its name, until the script engine exists.

#include <string>

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace VEDoriro {

// The script wrapper of a node graph, which it borrows (null: no graph). A small value type.
class NGNodeGraph
{
public:
    explicit NGNodeGraph(LTNodes::NodeGraph *graph = nullptr)
        : m_graph(graph)
    {
    }

    LTNodes::NodeGraph *graph() const { return m_graph; }
    // The wrapped graph's name; empty without a graph.
    std::string name() const;

private:
    LTNodes::NodeGraph *m_graph;
};

} // namespace VEDoriro
