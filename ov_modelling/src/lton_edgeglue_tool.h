#pragma once

// Edge glue of the edge work mode ("Edge Glue"): every selected inner edge goes and the two
// polygons beside it become one, so that the surface keeps its form instead of getting a hole.

#include "lton_mesheditor.h"
#include "lton_mesheditortool.h"

#include "lton_tool.h"

#include "ltn_nodegraph.h"

#include "FacetryCommand.h"
#include "FacetryTypes.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUndoCommand>

namespace LTOVNodes {

// The glue on the scene undo stack. It drives three groups of geometry commands of its own (not
// the node's command manager): the deletion of every polygon beside a glued edge, the merged
// polygons added, and the deletion of end points left without polygons, all made by the first
// redo. For an inner edge running from a to b in polygon F0 (its first halfedge) and from b to a
// in F1, the merged polygon is F0's corners from the one after b round to the one before a, then
// a, then F1's corners from the one after a round to the one before b, then b; an end point that
// only F0 and F1 use is left out (unless both are triangles: c0, a, c1, b) and deleted. The
// merged polygon takes the texture and material ids of F0, each corner the coordinate it had in
// the polygon it came from (a and b their coordinates in F0). Border edges are skipped; a merged
// polygon the mesh refuses in both orientations is not added.
//
// The edges are those selected when the command is made, kept by element id; the node is found
// again by uid at every run. Every run ends with the UV painters told, the drawers' dirty flag,
// the traced shape rebuilt, node event 8 and the host's refresh; undo also clears the selection.
// Ownership: the scene undo stack owns the command, the command its geometry commands; the
// callback and the top-level graph are borrowed. Interface thread only.
class EdgeGlueUndo : public QUndoCommand
{
public:
    // The container is not used.
    EdgeGlueUndo(const QString &text, NodeMeshEditor *node, IToolCallback *callback,
        VAZevir::IParameterContainer *container);
    ~EdgeGlueUndo() override;

    EdgeGlueUndo(const EdgeGlueUndo &) = delete;
    EdgeGlueUndo &operator=(const EdgeGlueUndo &) = delete;

    void undo() override;
    void redo() override;

private:
    NodeMeshEditor *findNode() const;
    void glue(NodeMeshEditor *node);
    void finishRun(NodeMeshEditor *node, bool undone);

    Facetry::CompositeCommand *m_addFaces = nullptr;
    Facetry::Command *m_deleteFaces = nullptr;
    Facetry::CompositeCommand *m_deleteVertices = nullptr;
    int m_nodeUid;
    LTNodes::NodeGraph *m_sceneGraph;
    QList<Facetry::EdgeDynHandle> m_edges;
    IToolCallback *m_callback;
};

// The one-shot tool: its constructor pushes one "Edge Glue" and the tool is finished
// (activeStatus 0). Ownership as MeshEditorTool; interface thread only.
class EdgeGlueTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::EdgeGlueTool)

public:
    static constexpr const char *ClassName = "EdgeGlueTool";

    EdgeGlueTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~EdgeGlueTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 for MeshEditorTool's rule with at least one selected edge; with out given, *out is a new
    // "edgeglue" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // No parameters; the help.
    static void generateParams(VAZevir::IParameterContainer *container);
};

} // namespace LTOVNodes
