#include "connection.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

namespace LTTracer {

void storeConnections(const LTNodes::Terminal *terminal, QList<Connection> &connections)
{
    if (!terminal)
        return;
    const LTNodes::Node *host = terminal->hostNode();
    for (int i = 0; i < terminal->numConnections(); ++i) {
        const LTNodes::Terminal *other = terminal->connectedTo(i);
        if (!other || !other->hostNode())
            continue;
        Connection record;
        record.fromUid = host ? host->graphUid() : -1;
        record.fromTerminal = terminal->name();
        record.toUid = other->hostNode()->graphUid();
        record.toTerminal = other->name();
        connections.append(record);
    }
}

void restoreConnections(const QList<Connection> &connections, LTNodes::NodeGraph *graph)
{
    if (!graph)
        return;
    for (int i = connections.size() - 1; i >= 0; --i) {
        const Connection &record = connections.at(i);
        LTNodes::Node *fromNode = graph->findNode(record.fromUid, true);
        LTNodes::Node *toNode = graph->findNode(record.toUid, true);
        if (!fromNode || !toNode)
            continue;
        LTNodes::Terminal *from = fromNode->getTerminal(record.fromTerminal);
        LTNodes::Terminal *to = toNode->getTerminal(record.toTerminal);
        if (!from || !to)
            continue;
        // A refused or existing link answers -1; either way there is nothing more to do.
        from->connect(to);
    }
}

void moveBranch(LTNodes::Node *node, LTNodes::NodeGraph *from, LTNodes::NodeGraph *to)
{
    if (!node || !from || !to)
        return;
    // The unit that moves is the node itself when it lies directly in from, else the graph of
    // from that holds it. A node outside from belongs to some other object and stays.
    LTNodes::Node *taken = node;
    while (taken && taken->parentGraph() != from)
        taken = taken->parentGraph();
    if (!taken || taken->isInsideOf(to))
        return;
    if (taken->move(to, true) != 0)
        return;
    for (int t = 0; t < taken->numTerminals(); ++t) {
        const LTNodes::Terminal *terminal = taken->terminal(t);
        if (!terminal || terminal->inConnectFlags() == 0)
            continue;
        // The feeders are collected first: moving them leaves the links alone, but a graph's
        // exposed terminals are renewed on the way.
        QList<LTNodes::Node *> feeders;
        for (int i = 0; i < terminal->numConnections(); ++i)
            feeders.append(terminal->connectedToHost(i));
        for (LTNodes::Node *feeder : feeders)
            moveBranch(feeder, from, to);
    }
}

} // namespace LTTracer
