#pragma once

// Recorded links between node terminals, and moving a node together with everything that feeds
// it from one graph to another: the shared steps of the commands that regroup scene objects.

#include <QList>
#include <QString>

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

namespace LTTracer {

// One link between two terminals, remembered by the graph uids of their host nodes and the
// terminal names, so that it can be made again after the nodes were moved or rebuilt under the
// same uids. A plain value.
struct Connection
{
    // Graph uid of the node that owns the recorded terminal.
    int fromUid = -1;
    // Graph uid of the node at the other end.
    int toUid = -1;
    // Name of the recorded terminal.
    QString fromTerminal;
    // Name of the terminal at the other end.
    QString toTerminal;
};

// Appends one record per link of terminal, in the terminal's link order; nothing for a null
// terminal. The links stay as they are.
void storeConnections(const LTNodes::Terminal *terminal, QList<Connection> &connections);

// Makes the recorded links again, last record first: both nodes are looked up by uid in graph and
// all its sub-graphs, their terminals by name, and the from terminal is connected to the to
// terminal. A record whose node or terminal is missing is skipped; a link the terminals refuse
// or already have is left alone.
void restoreConnections(const QList<Connection> &connections, LTNodes::NodeGraph *graph);

// Moves node and, depth first, every node that feeds one of its inputs from the graph from into
// the graph to, keeping their uids. A node inside a graph nested in from moves with the graph of
// from that holds it. Nodes that are not inside from (links that reach into other graphs) stay
// where they are, and a node already in to is not followed again, so shared feeders and cycles
// end the walk.
void moveBranch(LTNodes::Node *node, LTNodes::NodeGraph *from, LTNodes::NodeGraph *to);

} // namespace LTTracer
