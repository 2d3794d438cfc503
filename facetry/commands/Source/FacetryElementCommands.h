#pragma once

// Commands that add or delete single mesh elements with exact undo. Elements are remembered by
// their ids and state snapshots, never by handles across calls: every deleting action collects
// garbage, which renumbers the elements. Undo and redo re-create elements with their snapshots,
// which gives them back their old ids, so later commands in the history that recorded those ids
// still find them. An action whose element no longer resolves does nothing.

#include "FacetryCommand.h"
#include "FacetryElementState.h"
#include "FacetryMeshRecords.h"
#include "FacetryTypes.h"

#include <string>
#include <vector>

namespace Facetry {

// Adds one isolated vertex. Undo removes that vertex only; the mesh's other vertices without
// faces are the user's data and stay.
class AddVertexCmd : public Command
{
public:
    AddVertexCmd(SharedPointer<Mesh> mesh, const Vec3 &position, const std::string &text);
    ~AddVertexCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    // -1 until executed.
    VertexDynHandle m_vertex;
    VertexState m_state;
    Vec3 m_position;
};

// Adds a face on existing vertices, with optional corner texture coordinates (one per given
// corner) and the face's texture and material ids. The given handles are used by execute, right
// after construction. With deleteIsolatedVertices, undo also removes the corner vertices that the
// removal of the face leaves without faces (and redo brings them back); no other vertex. Edges
// that go with the face on undo get their ids, status and creases back on redo.
class AddFaceCmd : public Command
{
public:
    // `cornerUVs` may be null (no coordinates); the list is copied.
    AddFaceCmd(SharedPointer<Mesh> mesh, const std::vector<VertexHandle> &vertices,
        bool deleteIsolatedVertices, const std::string &text, const std::vector<Vec3> *cornerUVs,
        int textureId, int materialId);
    ~AddFaceCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    std::vector<VertexHandle> m_vertices;
    // -1 until the face is added.
    FaceDynHandle m_face;
    // Corner vertices that the last undo removed.
    std::vector<VertexState> m_removedVertices;
    FaceState m_faceState;
    // The added face's corners in its own corner order; empty while no face was added.
    FaceT<VertexDynHandle> m_faceCorners;
    bool m_deleteIsolatedVertices;
    // Given in the order of the given corners; after execute in the face's corner order.
    std::vector<Vec3> m_cornerUVs;
    int m_textureId;
    int m_materialId;
    // The face's edges as the last undo found them.
    std::vector<MeshRecords::EdgeRecord> m_faceEdges;
};

// Deletes a vertex with all faces around it; the neighbour vertices stay. Undo restores the
// vertex and its faces with their ids, normals, status, material and texture ids and corner
// texture coordinates, and the edges of those faces with their ids, status and creases.
class DeleteVertexCmd : public Command
{
public:
    DeleteVertexCmd(SharedPointer<Mesh> mesh, const VertexHandle &vertex, const std::string &text);
    ~DeleteVertexCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    VertexDynHandle m_vertex;
    VertexState m_vertexState;
    // The faces around the vertex, recorded by execute, with their surface data.
    std::vector<FaceT<VertexDynHandle>> m_faces;
    std::vector<FaceState> m_faceStates;
    std::vector<int> m_textureIds;
    std::vector<int> m_materialIds;
    std::vector<std::vector<Vec3>> m_cornerUVs;
    std::vector<MeshRecords::EdgeRecord> m_edges;
    // Whether execute found and deleted the vertex; undo restores only what was deleted.
    bool m_deleted = false;
};

// Deletes an edge with the faces on either side. With deleteIsolatedVertices, an end vertex left
// without faces goes too. Undo restores the vertices, the faces (with their surface data), the
// data of the faces' edges and the edge's snapshot.
class DeleteEdgeCmd : public Command
{
public:
    DeleteEdgeCmd(SharedPointer<Mesh> mesh, const EdgeHandle &edge, bool deleteIsolatedVertices,
        const std::string &text);
    ~DeleteEdgeCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    EdgeDynHandle m_edge;
    EdgeState m_edgeState;
    // End vertices that execute removed.
    std::vector<VertexState> m_removedVertices;
    // The edge's two vertices (first, second), recorded by execute.
    std::vector<VertexDynHandle> m_ends;
    // The side faces, recorded by execute, with their surface data.
    std::vector<FaceT<VertexDynHandle>> m_faces;
    std::vector<FaceState> m_faceStates;
    std::vector<int> m_textureIds;
    std::vector<int> m_materialIds;
    std::vector<std::vector<Vec3>> m_cornerUVs;
    std::vector<MeshRecords::EdgeRecord> m_edges;
    bool m_deleteIsolatedVertices;
    // False when execute did not find the edge; undo and redo then do nothing.
    bool m_valid = true;
};

// Deletes a list of faces, recorded at construction with their surface data. With
// deleteIsolatedVertices, the corner vertices left without faces go too (no other vertex). Undo
// restores exactly the faces that execute deleted, the vertices it removed and the data of the
// faces' edges.
class DeleteFaceCmd : public Command
{
public:
    DeleteFaceCmd(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces,
        bool deleteIsolatedVertices, const std::string &text);
    ~DeleteFaceCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    // One entry per face in every list; execute drops the entries of faces it did not find.
    std::vector<FaceDynHandle> m_faces;
    std::vector<VertexState> m_removedVertices;
    std::vector<FaceState> m_faceStates;
    std::vector<FaceT<VertexDynHandle>> m_faceCorners;
    std::vector<int> m_textureIds;
    std::vector<int> m_materialIds;
    // Per face, the texture coordinates of its corners in the face's corner order.
    std::vector<std::vector<Vec3>> m_cornerUVs;
    // The edges of the deleted faces, recorded by execute.
    std::vector<MeshRecords::EdgeRecord> m_edges;
    bool m_deleteIsolatedVertices;
};

} // namespace Facetry
