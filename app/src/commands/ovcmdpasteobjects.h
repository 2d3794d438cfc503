#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QList>
#include <QUndoCommand>

class LTNGObject;
class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

// The undo step of one paste of scene objects. The objects are already in the scene when the
// command is made, so its first redo (the one QUndoStack::push runs) does nothing. It keeps no
// object or node pointers: the pasted objects are named by the uids of their graphs and found
// again in the root scene graph at every undo; undo writes them into the command's buffer as
// node-graph XML and removes them, redo loads them back with the same uids into the graph they
// were pasted into (named by its uid as well).
//
// The core is borrowed and outlives the command; the command owns its uid list and buffer only,
// the pasted objects belong to the scene while they exist. Interface thread only.
class OVCmdPasteObjects : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(OVCmdPasteObjects)

public:
    // objects: the pasted objects, in paste order, already in the scene; the list must not be
    // empty. Null entries and objects without a graph are left out.
    OVCmdPasteObjects(OVCore *core, const QList<LTNGObject *> &objects);
    ~OVCmdPasteObjects() override;

    // Writes the pasted objects that still exist into the buffer and removes them from the scene.
    // A uid whose node or scene object is gone by now is skipped.
    void undo() override;
    // The first call only marks the command as done. Later calls load the buffer back into the
    // graph the objects were pasted into, keeping their uids; when that graph is gone, into the
    // root scene graph as top-level objects.
    void redo() override;

    // What the command found at construction: the uids of the pasted graphs, in paste order, and
    // the uid of the graph they were pasted into.
    const QList<int> &graphUids() const { return m_graphUids; }
    int parentUid() const { return m_parentUid; }

private:
    // The graph the objects go back into: the node with the parent uid as a graph, else the root.
    LTNodes::NodeGraph *targetGraph() const;

    OVCore *m_core;
    QList<int> m_graphUids;
    QBuffer m_buffer;
    bool m_firstRedo = true;
    int m_parentUid = 0;
};
