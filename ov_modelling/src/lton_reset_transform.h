#pragma once

// Reset transform of the object table ("Reset Transforms"): an editable mesh object's placement is
// baked into its mesh and its transform node set back to neutral values, so that the object keeps
// its shape and place in the world.

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltn_nodegraph.h"

#include "ltu_transform.h"

#include <QCoreApplication>
#include <QList>
#include <QUndoCommand>

namespace LTTracer {
class NodeTransform;
} // namespace LTTracer

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;
class NodeMeshEditor;

// The reset on the scene undo stack. The relative transform, fixed when the command is made, maps
// the mesh's own space into the space of the transform node's output (the transforms of the two
// nodes' first transformation paths; the identity for a node without one). redo maps every vertex
// and the stored start positions of the element selection through it, reads the transform node's
// "position", "scale" and "rotation" and sets them to (0, 0, 0), (1, 1, 1), (0, 0, 0) (the pivot
// and the other parameters stay); undo maps back and writes the values read. Both end with the mesh
// editor's mesh refresh (normals, traced shape, node event 8, drawers) and a redraw. The nodes are
// found again by uid at every run. Ownership: the scene undo stack owns the command; the callback
// and the top-level graph are borrowed. Interface thread only.
class ResetTransformUndo : public QUndoCommand
{
public:
    ResetTransformUndo(
        NodeMeshEditor *editor, LTTracer::NodeTransform *transform, IToolCallback *callback);
    ~ResetTransformUndo() override;

    void undo() override;
    void redo() override;

    const VAZevir::AffineTransform &relativeTransform() const { return m_relative; }

private:
    NodeMeshEditor *findEditor() const;
    LTTracer::NodeTransform *findTransform() const;
    // Maps the stored start positions of the editor's element selection (toObject when inverse).
    void move_selection(const NodeMeshEditor *editor, bool inverse);
    // Every vertex of the editor's mesh through the relative transform, then the selection.
    void mapMesh(NodeMeshEditor *editor, bool inverse);

    int m_editorUid;
    int m_transformUid;
    LTNodes::NodeGraph *m_sceneGraph;
    IToolCallback *m_callback;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    float m_rotation[3] = {0.0f, 0.0f, 0.0f};
    VAZevir::AffineTransform m_relative;
};

// The one-shot tool: its constructor pushes one "Reset Transform" and the tool is finished.
// Ownership: the host owns the tool; the callback is borrowed. Interface thread only.
class ResetTransformTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::ResetTransformTool)

public:
    static constexpr const char *ClassName = "ResetTransformTool";

    // Does nothing unless the first graph holds a mesh editor and ends in a transform node.
    ResetTransformTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~ResetTransformTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 for exactly one graph whose own first mesh editor has no subdivision and whose last node
    // is a transform node (the node the tool resets), else 0; with out given, *out is a new
    // "resettransformtool" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Reset Transform Tool" ("generalBox") and the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    // 0; the list is left alone.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
};

} // namespace LTOVNodes
