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

namespace LTOVNodes {
class OVNodeGraph;
} // namespace LTOVNodes

// "Allocate Texture": a new image node with a fresh paint document, wired into an object's
// material dispatcher, as one step. It is pushed after the change: the first redo does nothing.
// Undo and redo put the object back from its snapshot before or after the change, keeping the
// stored paint document ids, so redo brings the node back with its document id and pixels. The
// snapshot after the change is taken at the first undo (the object is then as the change left
// it), not while the texture loads.
//
// Holds no node pointers: the object graph and its parent graph are named by uid and found again
// in the top-level graph at every undo and redo; when either is gone the command does nothing.
// Borrows the core and the top-level graph; owns both snapshots. Interface thread only.
class NodeImageTextureAllocationUndo : public QUndoCommand
{
public:
    // before: the object's snapshot from before the change (taken over).
    NodeImageTextureAllocationUndo(OVCore *core, LTOVNodes::OVNodeGraph *objectGraph, QBuffer *before);
    ~NodeImageTextureAllocationUndo() override;

    NodeImageTextureAllocationUndo(const NodeImageTextureAllocationUndo &) = delete;
    NodeImageTextureAllocationUndo &operator=(const NodeImageTextureAllocationUndo &) = delete;

    void redo() override;
    void undo() override;

private:
    // Replaces the object by the snapshot.
    void restore(QBuffer *snapshot);
    // The object, found again by uid; null when it or the graph is gone.
    LTNGObject *currentObject() const;

    OVCore *m_core;
    LTNodes::NodeGraph *m_topLevelGraph;
    int m_objectUid;
    int m_parentUid;
    QBuffer *m_before;
    QBuffer *m_after;
    bool m_firstRedo;
};
