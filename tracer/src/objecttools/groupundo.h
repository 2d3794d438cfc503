#pragma once

// The undo step of grouping scene objects: the objects move into a new object graph "Group"
// whose own transform node takes all their outputs.

#include "connection.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUndoCommand>

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

namespace LTOVNodes {
class IToolCallback;
class OVNodeGraph;
} // namespace LTOVNodes

namespace LTTracer {

// The uuid text of the transform node type, by which graphs create one.
QString transformTypeText();
// Whether node is a transform node (by its type's uuid); false for null.
bool isTransformNode(const LTNodes::Node *node);
// Tells the host that graph goes away: the host is given the outermost object graph holding
// graph (the one directly under the top-level graph). Nothing without a callback or graph.
void announceGraphRemoval(LTOVNodes::IToolCallback *callback, LTNodes::NodeGraph *graph);
// Moves each object graph into holder, keeping its uid (a graph given twice, or one already
// swept in with another, moves once), telling the host first. Each object's output is cut from
// what it fed, the links recorded in connections, and linked to in when given. The first target
// that the first feeding object had is then linked from transformOut, unless that target now
// lies inside holder (one object fed another), which would close a loop; it gets its link back
// from the recorded connections on undo instead.
// Null entries are skipped.
void gatherObjects(const QList<LTNodes::NodeGraph *> &objects, LTNodes::NodeGraph *holder,
    LTNodes::Terminal *in, LTNodes::Terminal *transformOut, LTOVNodes::IToolCallback *callback,
    QList<Connection> &connections);

// Redo puts the objects, in the order given, into a new object graph "Group" beside the first of
// them: each object keeps its uid, its output is cut from what it fed (the links are recorded)
// and linked to the group's new transform node, and the group's "out" takes over the first
// target of the first object that fed anything. Undo deletes the transform, moves the objects
// back beside the group's place, deletes the group and makes the recorded links again.
//
// The step keeps no node pointer: the objects, the group and its transform are found by graph uid
// under the top-level graph of the first object each time, so the step keeps working when other
// steps take nodes out and put them back under the same uids. Each redo makes the group and its
// transform anew, under the uids of the first redo while they are free: the steps above this one
// on the undo stack (an ungrouping of this group, say) find the group by uid when they are
// redone. The step owns its lists; the graphs and nodes belong to the
// scene, whose top-level graph must outlive the step. The callback (may be null) is borrowed:
// with it every redo and undo tells the host about the graphs that go and ends with a
// notifyChange(nullptr). Interface thread only.
class GroupUndo : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::GroupUndo)

public:
    // Sets the text from the names of the first two graphs ("Group A and B" for two graphs,
    // "Group A, B, etc." for more); changes nothing in the scene.
    GroupUndo(const QList<LTOVNodes::OVNodeGraph *> &graphs, LTOVNodes::IToolCallback *callback);
    ~GroupUndo() override;

    void undo() override;
    void redo() override;

    // The group made by the last redo; null before the first redo and after undo.
    LTOVNodes::OVNodeGraph *groupGraph() const;

private:
    LTNodes::Node *find(int uid) const;

    LTNodes::NodeGraph *rootGraph = nullptr;
    QList<int> objectUids;
    int groupUid = -1;
    int transformUid = -1;
    // The uids the first redo gave the group and its transform; -1 before it.
    int madeGroupUid = -1;
    int madeTransformUid = -1;
    LTOVNodes::IToolCallback *callback;
    QList<Connection> connections;
};

} // namespace LTTracer
