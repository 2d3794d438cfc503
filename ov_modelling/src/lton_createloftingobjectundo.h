#pragma once

// The undo step that creates a lofted object: a new object graph "Lofter" in the scene.

#include "lton_nodegraph.h"

#include <QCoreApplication>
#include <QString>
#include <QUndoCommand>

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {

class IToolCallback;
class NodeLofter;

// The first redo adds a sub-graph "Lofter" to the top-level graph and fills it from the
// registered node types (by uuid): a lofter, a material dispatcher, a transform and a material,
// the lofter's "out" linked to the dispatcher's "geom", the material's "out" to "mat1", the
// dispatcher to the transform, and the material collapsed into a sub-graph "Material" of its own.
// Every node is checked as it is made: when one cannot be made (a type the root does not list)
// the sub-graph is removed again, nothing is left behind, lofter() stays null and the step makes
// itself obsolete, so that an undo stack drops it. Undo tells the host that the object graph goes
// and parks it, uids kept, in a holding graph of the step's own; a later redo moves it back with
// the same uids, so commands that keep the lofter's uid find it again. A step that was undone
// owns the parked object and destroys it with itself.
//
// The step keeps no node pointer into the scene: the object graph is found by its uid under the
// top-level graph, which must outlive the step. The callback (may be null) is borrowed; with it,
// every change ends with notifyChange(null) so that the host renews its object list. Interface
// thread only.
class CreateLoftingObjectUndo : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::CreateLoftingObjectUndo)

public:
    // graph: the graph of the first selected object (the scene's root when nothing is
    // selected); the step keeps its top-level graph. Changes nothing in the scene.
    CreateLoftingObjectUndo(const QString &text, OVNodeGraph *graph, IToolCallback *callback);
    ~CreateLoftingObjectUndo() override;

    void undo() override;
    void redo() override;

    // The created lofter, found by its uid under the top-level graph; null before a redo that
    // created it, after a failed creation and while the object is parked.
    NodeLofter *lofter() const;

private:
    // Makes the object graph; false (with nothing left behind) when a node cannot be made.
    bool createObject();

    OVNodeGraph *topLevelGraph;
    // A root of its own, without parent or UV painter factory; holds the parked object graph.
    OVNodeGraph holdingGraph;
    // The parked object graph, null while the object is in the scene.
    LTNodes::Node *parked;
    int objectUid;
    int lofterUid;
    IToolCallback *callback;
};

} // namespace LTOVNodes
