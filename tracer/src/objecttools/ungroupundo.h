#pragma once

// The undo step of taking one object graph apart: the inputs of its transform node become
// objects of their own beside it.

#include "connection.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QUndoCommand>

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {
class IToolCallback;
class OVNodeGraph;
} // namespace LTOVNodes

namespace LTTracer {

// Redo walks the inputs of the graph's transform node from the last link to the first: a nested
// object graph feeding it moves out beside the graph; the first branch lying directly in the
// graph stays with the transform; every other such branch moves into a new object graph of its
// own (named after the graph, with the link number from the second link on), which gets a new
// transform unless the branch's head is one. Every object taken out is then linked to what the
// transform's "out" fed. A graph left with nothing of interest is deleted with its transform.
// Undo puts everything back, rebuilding the graph and its transform (old uids, the transform's
// state from when the step was made) when redo had deleted them, and links the transform's old
// targets and its other recorded links (motion path, position follows) again. The transform's
// inputs get back their old order, so that the next redo splits off the same branches under the
// same names; each redo makes the split-off graphs and the transforms it adds under the uids of
// the first redo while they are free, so that the steps above this one on the undo stack (a move
// of a split-off object, say) find them again.
//
// Each object taken out is linked from the head of its branch as recorded by redo (or from the
// transform added for it), never from whatever node happens to be last in its graph before the
// host renews it. The step keeps no node pointer: graphs and nodes are found by graph uid under
// the top-level graph. It owns its lists and the stored state; the scene owns the graphs and
// nodes, and its top-level graph must outlive the step. The callback (may be null) is borrowed:
// with it every redo and undo tells the host about the graphs that go and ends with a
// notifyChange(nullptr). Interface thread only.
class UngroupUndo : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::UngroupUndo)

public:
    // One object a redo took out.
    struct ObjectDescriptor
    {
        ObjectDescriptor(LTOVNodes::OVNodeGraph *graph, bool createdGraph, bool addedTransform);

        // Graph uid of the object's graph.
        int graphUid;
        // The redo made this graph to hold a split-off branch.
        bool createdGraph;
        // The redo added a transform node to this graph (the head).
        bool addedTransform;
        // The node that fed the transform's "in", and the name of its terminal that did.
        int branchUid = -1;
        QString branchTerminal;
        // The node whose terminal headTerminal now feeds the transform's former targets: the
        // added transform ("out"), else the branch node itself.
        int headUid = -1;
        QString headTerminal;
    };

    // Uses the first graph only: records its uid and name, sets the text "Ungroup " + name and
    // stores the state and uid of its last node, its transform. Changes nothing in the scene.
    UngroupUndo(const QList<LTOVNodes::OVNodeGraph *> &graphs, LTOVNodes::IToolCallback *callback);
    ~UngroupUndo() override;

    void undo() override;
    void redo() override;

    // The graphs of the objects the last redo took out, last recorded first.
    QList<LTOVNodes::OVNodeGraph *> ungroupGraphs() const;

private:
    LTNodes::Node *find(int uid) const;
    LTNodes::Terminal *findTerminal(int uid, const QString &name) const;

    LTNodes::NodeGraph *rootGraph = nullptr;
    // Uid of the graph being taken apart; -1 while a redo has deleted it.
    int groupUid = -1;
    // Its uid when the step was made.
    int originalGroupUid = -1;
    QString groupName;
    QList<ObjectDescriptor> objects;
    // "trans_node_setts" with one element "setts" holding the transform's stored state.
    QDomDocument settings;
    int transformUid = -1;
    QList<Connection> connections;
    // The links of the transform's terminals other than "in" and "out", as the last redo found
    // them.
    QList<Connection> transformLinks;
    // The links of the transform's "in", in link order, as the last redo found them.
    QList<Connection> inLinks;
    // The uids the first redo gave each graph it split off and the transform it added there (-1
    // for none), in the order it made them.
    QList<int> madeGraphUids;
    QList<int> madeTransformUids;
    LTOVNodes::IToolCallback *callback;
};

} // namespace LTTracer
