#pragma once

// Weld by threshold: vertices closer together than a threshold are joined, each replaced in its
// polygons by the lowest-numbered vertex among itself and its close neighbours. Two one-shot
// tools run it, "Weld by Threshold" of the object table on the whole mesh and "Weld by Threshold"
// of the vertex work mode on the selected vertices only, each pushing one "Weld by Threshold".

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditortool.h"

#include "FacetryReplaceMeshCmd.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>

#include <string>
#include <vector>

namespace LTOVNodes {

// The weld as a whole-mesh command, in place (the replace-mesh base keeps the copies that undo and
// redo put back). The candidates are the listed vertex indices (each once, in list order; indices
// outside the mesh and deleted vertices are left out), or every vertex when the list is empty.
// Two candidates are close when their distance, in float, is strictly less than the threshold.
// A candidate with a close neighbour is replaced by the lowest index among itself and its close
// neighbours; the merge is not transitive (a chain a < b < c with only a-b and b-c close gives
// b for c and a for b). Close neighbours are found through a grid of cells at least one threshold
// wide, which gives the same pairs as comparing every pair.
//
// Every polygon with a replaced corner is re-created from its corners as replaced (each kept
// once, in order), keeping its material id, texture id and the coordinate each kept corner had in
// it (a replacement takes the coordinate the polygon had at the corner it replaces); one left with
// two corners or fewer goes. Vertices that no polygon uses are deleted and the mesh compacted.
// Nothing is moved or averaged. Ownership: shares the mesh; interface thread only.
class MeshWeldCmd : public Facetry::ReplaceMeshCmd
{
public:
    MeshWeldCmd(Facetry::SharedPointer<Facetry::Mesh> mesh, float threshold,
        const std::vector<int> &vertexIds, const std::string &name);
    ~MeshWeldCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    float m_threshold;
    std::vector<int> m_vertexIds;
};

// For each vertex index of a mesh with vertexCount vertices, the vertex it is to be replaced by,
// or -1 where it keeps its place (no close neighbour, or not a candidate). positions holds three
// floats per vertex; candidates are distinct valid indices. The grid search of MeshWeldCmd, open
// for the tests that compare it with the pairwise definition.
std::vector<int> weldReplacements(
    const float *positions, int vertexCount, const std::vector<int> &candidates, float threshold);

// The weld on the scene undo stack. The threshold is read from the tool's container when the
// command is made ("threshold"; the tool's default when there is no container). The first redo
// runs one MeshWeldCmd on the node's mesh through the manager, over the selection's vertex list
// (which also holds the corners of selected edges and faces) when selectedOnly, else over the
// whole mesh, and clears the element selection; undo and redo clear it too. Ownership as for the
// mesh edits; interface thread only.
class WeldByThresholdUndo : public MeshEditorCommandUndo
{
public:
    WeldByThresholdUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        VAZevir::IParameterContainer *container, bool selectedOnly);
    ~WeldByThresholdUndo() override;

    float threshold() const { return m_threshold; }

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    float m_threshold;
    bool m_selectedOnly;
};

// The whole-mesh weld of the object table: its constructor pushes one "Weld by Threshold" and the
// tool is finished (activeStatus 0). Ownership as MeshEditorTool; interface thread only.
class WeldByThresholdTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::WeldByThresholdTool)

public:
    static constexpr const char *ClassName = "WeldByThresholdTool";
    static constexpr float DefaultThreshold = 0.01f;

    WeldByThresholdTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~WeldByThresholdTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // MeshEditorTool's rule; with out given, *out is a new "weld" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "General settings" ("generalBox", "threshold" with the given default) and
    // the help.
    static void generateParams(VAZevir::IParameterContainer *container, float defaultThreshold);
};

// The weld of the vertex work mode, among the selected vertices only; offered with at least two
// selected. As WeldByThresholdTool otherwise.
class WeldByThresholdVerticesTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "WeldByThresholdVerticesTool";
    static constexpr float DefaultThreshold = 0.0001f;

    WeldByThresholdVerticesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~WeldByThresholdVerticesTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 0 without a mesh editor among the first graph's own nodes, with a subdivision applied or with
    // fewer than two selected vertices; MeshEditorTool's rule otherwise. With out given, *out is a
    // new "weld" container (the caller's) in every case.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
};

} // namespace LTOVNodes
