#pragma once

#include <QUndoCommand>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class LTNGObject;
class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

// An undoable change of one scene object that undo takes back by putting the whole object tree
// (the object's root object with its sub-objects) back from a snapshot taken before the first
// change. Subclasses say what the change is (apply). The change is applied only at the first
// redo: applying it again would load its nodes with new uids, and the later steps that name
// them by uid would no longer find them. So the first undo also takes a snapshot of the tree as
// the change left it (every later step has been undone then), and later redos put that back.
//
// Holds no node or object pointers: the object and its root object are named by their graph uids
// and found again in the top-level graph at every undo and redo. Borrows the core and the
// top-level graph (the core's root scene graph, or a template's graph whose undo stack holds the
// command; both outlive the stack). Owns its snapshot buffers. Interface thread only.
class OVObjectSnapshotCommand : public QUndoCommand
{
public:
    OVObjectSnapshotCommand(
        const QString &text, OVCore *core, LTNodes::NodeGraph *graph, LTNGObject *object);
    ~OVObjectSnapshotCommand() override;

    OVObjectSnapshotCommand(const OVObjectSnapshotCommand &) = delete;
    OVObjectSnapshotCommand &operator=(const OVObjectSnapshotCommand &) = delete;

    // Pauses the material previews, snapshots the root object the first time and applies the
    // change, or, once there is a snapshot from after the change, puts that back (same uids);
    // then resumes the previews.
    void redo() final;
    // Pauses the material previews, snapshots the root object as the change left it the first
    // time, removes the root object and loads the snapshot from before in its place (same uids),
    // and resumes the previews. Nothing when no snapshot was ever taken.
    void undo() final;

protected:
    // The change, on the object found again (null when it is gone).
    virtual void apply(LTNGObject *object) = 0;
    // The object of the command as it is now (null when it is gone).
    LTNGObject *currentObject() const;

    OVCore *core() const { return m_core; }

private:
    LTNGObject *objectOfUid(int uid) const;
    // Replaces the root object by snapshot; nothing when the root object is gone, since loading
    // the snapshot would bring back an object that some other step removed.
    void replaceRootObject(QBuffer *snapshot);

    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    int m_objectUid;
    int m_rootObjectUid;
    QBuffer *m_buffer;
    bool m_hasSnapshot = false;
    // The root object as the change left it; taken at the first undo.
    QBuffer *m_after;
    bool m_hasAfter = false;
};
