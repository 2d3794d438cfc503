#pragma once

// Flip normals of the object table ("Flip Normals"): every polygon of an editable mesh object is
// turned round, so that the object shows its inside instead of its outside.

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltn_nodegraph.h"

#include <QCoreApplication>
#include <QList>
#include <QUndoCommand>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;

// The flip on the scene undo stack; its own inverse, so undo and redo both flip the mesh as it is.
// A flip rebuilds every polygon in index order with its corners reversed, keeping each polygon's
// texture and material ids and the coordinate of every corner by vertex, and each edge's crease by
// its vertex pair; vertices keep their indices, positions and attributes, and the element
// selection is kept (face indices keep naming the same faces). Normals are recomputed, the traced
// shape rebuilt, node event 8 sent and the host refreshed and redrawn. The object is found again
// by uid at every run. Ownership: the scene undo stack owns the command; the callback and the
// top-level graph are borrowed. Interface thread only.
class FlipObjectUndo : public QUndoCommand
{
public:
    FlipObjectUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback);
    ~FlipObjectUndo() override;

    void undo() override;
    void redo() override;

private:
    void flip();

    int m_objectUid;
    LTNodes::NodeGraph *m_sceneGraph;
    IToolCallback *m_callback;
};

// The one-shot tool: its constructor pushes one "Flip Normals" and the tool is finished.
// Ownership: the host owns the tool; the callback is borrowed. Interface thread only.
class FlipObjectTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::FlipObjectTool)

public:
    static constexpr const char *ClassName = "FlipObjectTool";

    FlipObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~FlipObjectTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 for exactly one graph whose first mesh editor (sub-graphs searched) has no subdivision,
    // else 0; with out given, *out is a new "flipNormals" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the empty list "Flip Normals" and the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    // 0; the list is left alone.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
};

} // namespace LTOVNodes
