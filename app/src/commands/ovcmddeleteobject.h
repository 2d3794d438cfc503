#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QUndoCommand>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class LTNGObject;
class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

// The undoable deletion of scene objects. It keeps no object or node pointers: the objects are
// named by the uids of their graphs, found again in the top-level graph at every redo and undo,
// and kept as node-graph XML snapshots in buffers the command owns. Every redo takes fresh
// snapshots before it removes the objects; undo loads each snapshot back into the graph the
// object was in, with its uids, so links to nodes outside the object come back too. An object
// that lies inside another object of the list goes (and comes back) with that object.
//
// The core and the top-level graph are borrowed and outlive the command. Interface thread only.
class OVCmdDeleteObject : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(OVCmdDeleteObject)

public:
    // objects: the scene objects to delete, each named once however often it is listed.
    OVCmdDeleteObject(OVCore *core, LTNodes::NodeGraph *graph, const QList<LTNGObject *> &objects);
    ~OVCmdDeleteObject() override;

    void redo() override;
    void undo() override;

    // Deletes every snapshot buffer and empties the uid-to-buffer map.
    void deleteBuffers();

private:
    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    // The graph uids of the objects, in list order.
    QList<int> m_uids;
    // Recorded at each redo, per uid: the uid of the graph the object was in, its snapshot and
    // whether it was its own root object. Uids that were not found (or went with an enclosing
    // listed object) have no entry.
    QMap<int, int> m_parentUids;
    QMap<int, QBuffer *> m_buffers;
    QMap<int, bool> m_rootObjects;
};
