#pragma once

// The element selection of the mesh editor's tools, declared here so that the scene view and the
// main window, which sit below the mesh editor, can frame and count the selected faces, edges and
// vertices of an editable mesh. The mesh editor's element tools implement it; callers find it by
// a run-time type test on the core's current tool.

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QVector>

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {

struct SrmControlState;

// What an element-editing tool of the mesh editor offers about its selection. Indices are
// element indices of the tool's mesh. The tool owns the mesh reference and the control state;
// callers only read them, on the interface thread.
class IMeshElementSelection
{
public:
    virtual ~IMeshElementSelection() = default;

    // The edited mesh; null when the tool edits none.
    virtual Facetry::SharedPointer<Facetry::Mesh> mesh() const = 0;
    virtual QVector<int> facesSelected() const = 0;
    virtual QVector<int> edgesSelected() const = 0;
    virtual QVector<int> verticesSelected() const = 0;
    // The manipulator state of the selection; its transform maps mesh to world coordinates (null
    // when they coincide). Null when the tool has none.
    virtual const SrmControlState *srmControlState() const = 0;

    // The number of selected faces, vertices or edges of the mesh editor data of an object graph;
    // 0 for a graph without an editable mesh.
    virtual int selectedFaceCount(const LTNodes::NodeGraph *graph) const = 0;
    virtual int selectedVertexCount(const LTNodes::NodeGraph *graph) const = 0;
    virtual int selectedEdgeCount(const LTNodes::NodeGraph *graph) const = 0;

    // Whether the tool edits faces (the face tool answers true).
    virtual bool editsFaces() const { return false; }
};

} // namespace LTOVNodes
