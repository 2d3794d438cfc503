#pragma once

// Commands that apply a whole-mesh operation: those on the replacing bases leave the undo
// bookkeeping to the base; the bridge and extend commands record what they change by element ids,
// so that their records stay valid when indices change and when the command is pointed at another
// mesh object holding the same elements.

#include "FacetryElementState.h"
#include "FacetryMeshRecords.h"
#include "FacetryMeshShell.h"
#include "FacetryReplaceMeshCmd.h"
#include "FacetryTypes.h"

#include <string>
#include <vector>

namespace Facetry {

// Splits every polygon face of the mesh into triangles; undo and redo swap whole mesh copies.
class TriangulateMeshCmd : public ReplaceMeshCmd
{
public:
    TriangulateMeshCmd(SharedPointer<Mesh> mesh, const std::string &text);
    ~TriangulateMeshCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;
};

// Recomputes the face and/or the vertex normals of the mesh; undo and redo write back the
// recorded normals of the kinds the flags name. Halfedge normals, which the mesh recomputes with
// the vertex normals, are not recorded and keep their latest values.
class UpdateNormalsCmd : public ReplaceMeshNormalsCmd
{
public:
    UpdateNormalsCmd(
        SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text);
    ~UpdateNormalsCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    bool m_faceNormals;
    bool m_vertexNormals;
};

// Turns the surface into a shell (MeshShell): a reversed copy of every face, quadrilaterals along
// the boundary, and one of the two layers moved by the thickness along the stored vertex normals
// (zero direction) or by the direction. Undo and redo swap whole mesh copies. The observer is not
// used.
class MeshShellCmd : public ReplaceMeshCmd
{
public:
    MeshShellCmd(
        SharedPointer<Mesh> mesh, float thickness, const Vec3 &direction, const std::string &text);
    // The step that replaces `previous` (may be null), a shell of the same mesh object that was
    // undone right before, as the steps of a drag that changes only the thickness or direction
    // follow each other. When previous's shell can be taken over (ReplaceMeshCmd::undoneResult:
    // previous is of this form too and was undone right before, and the mesh was not edited
    // since) and MeshShell::reshell accepts, execute takes over the shelled mesh previous stored
    // and writes it again for this step's values instead of building its faces again; previous
    // then holds no state (ReplaceMeshCmd::takeOver). Otherwise execute shells as the other form
    // does. Either way the result is the same and the state undo gives
    // back is taken at execute, not here.
    MeshShellCmd(SharedPointer<Mesh> mesh, float thickness, const Vec3 &direction,
        const std::string &text, SharedPointer<MeshShellCmd> previous);
    ~MeshShellCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    // The shell made from previous's shelled mesh; false (nothing changed) when refused.
    bool reshellPrevious();

    float m_thickness;
    Vec3 m_direction;
    SharedPointer<MeshShellCmd> m_previous;
    // What the last run added (deferred form only).
    MeshShellLayout m_layout;
};

// Bridges two face areas by a tube (MeshBridge). Undo and redo swap two sets of faces: the faces
// given at construction and the bridge faces. Between two actions the stored set holds the faces
// that are out of the mesh, with their corners by vertex id, states and surface data, and the
// current set names the faces that are in it. Vertices are never deleted, so the corners of a
// stored face are there when it comes back. When the bridge creates no face the mesh is as it
// was, and undo and redo leave it alone.
class MeshBridgeCmd : public Command
{
public:
    // Invalid, out-of-range and deleted handles among the faces are left out.
    MeshBridgeCmd(
        SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces, const std::string &text);
    ~MeshBridgeCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    // Takes the current faces out and puts the stored ones in; the two sets trade places.
    void swapFaces();

    SharedPointer<Mesh> m_mesh;
    std::vector<FaceDynHandle> m_bridgedFaces;
    std::vector<FaceState> m_storedFaceStates;
    std::vector<FaceT<VertexDynHandle>> m_storedFaces;
    std::vector<FaceDynHandle> m_currentFaces;
    // The surface data of the stored faces (parallel to them) and the data of their edges, which
    // the kernel drops with the last face on an edge.
    std::vector<int> m_storedTextureIds;
    std::vector<int> m_storedMaterialIds;
    std::vector<std::vector<Vec3>> m_storedCornerUVs;
    std::vector<MeshRecords::EdgeRecord> m_storedEdges;
    // Whether execute bridged anything; undo and redo act only then.
    bool m_bridged = false;
};

// Extends boundary edges by a direction (MeshExtender). Undo removes the created faces and
// vertices and selects exactly the given edges; redo extends again from the given edges, which
// gives the created elements new ids.
class ExtendCmd : public Command
{
public:
    // Invalid, out-of-range and deleted handles among the edges are left out.
    ExtendCmd(SharedPointer<Mesh> mesh, const std::vector<EdgeHandle> &edges, const Vec3 &direction,
        const std::string &text);
    ~ExtendCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    std::vector<EdgeDynHandle> m_edges;
    std::vector<FaceDynHandle> m_createdFaces;
    std::vector<VertexDynHandle> m_createdVertices;
    Vec3 m_direction;
};

} // namespace Facetry
