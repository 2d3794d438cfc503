#pragma once

// The private part of MeshOptimizer, declared here so that the tests can reach the joining of a
// patch to the rim of its hole step by step. Nothing outside the optimizer and its tests includes
// this header.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshOptimizer.h"

#include <map>
#include <set>
#include <vector>

namespace Facetry {

class MeshOptimizer::Impl
{
public:
    // The rim of the copied region in the mesh. The ids of the rim vertices find them again after
    // the region's removal has renumbered the mesh.
    struct BoundaryData
    {
        std::vector<OpenMesh::VertexHandle> vertices;
        std::vector<OpenMesh::EdgeHandle> edges;
        std::vector<VertexDynHandle> vertexIds;
    };

    explicit Impl(SharedPointer<Mesh> target)
        : mesh(target)
        , kernel(target->getMeshData().data())
    { }

    std::vector<OpenMesh::FaceHandle> usableFaces(const std::vector<FaceHandle> &faces) const;
    SharedPointer<Mesh> copyToMesh(const std::vector<OpenMesh::FaceHandle> &faces);
    void collectBoundaryData(const MeshKernel &patch,
        const std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> &map);
    OpenMesh::EdgeHandle edgeFromVertices(OpenMesh::VertexHandle a, OpenMesh::VertexHandle b) const;
    void deleteFaces(const std::vector<OpenMesh::FaceHandle> &faces);
    void merge(const Mesh &patch, bool weld);
    void copyFromMesh(const Mesh &patch);
    void updateNormals();
    void prepearUndoRedo();

    // --- joining a patch to the rim of its hole; the merge step welds by mergeVertex alone

    // From the first edge's free halfedge (halfedge 0, else its opposite), as many halfedges along
    // next links as there are edges: a walk along one boundary loop. Empty for an empty list or
    // an unusable first edge.
    static std::vector<OpenMesh::HalfedgeHandle> FindConflictedFaces(
        const MeshKernel &kernel, const std::vector<OpenMesh::EdgeHandle> &edges);
    // Splits the edge at the isolated vertex and cuts a triangle off each face beside it, for
    // faces of any size. False, and nothing changed, for an unusable edge or vertex.
    static bool split2(
        MeshKernel &kernel, OpenMesh::EdgeHandle edge, OpenMesh::VertexHandle vertex);
    // Splits the listed edges at new vertices placed where the listed vertices lie on them, in
    // vertex order; an edge made by a split can be split again. The faces split first are
    // recorded in before, the faces around each new vertex appended to newFaces and the new
    // vertices to out.
    void splitBoundaryFaces(const std::vector<OpenMesh::VertexHandle> &vertices,
        const std::vector<OpenMesh::EdgeHandle> &edges, std::vector<OpenMesh::VertexHandle> &out);
    // Puts the kept rim halfedge from a to the partner of the halfedge's from-vertex in place of
    // the face side of the boundary halfedge, whose edge is marked deleted. False when there is no
    // partner, no such free halfedge or no face side.
    bool adjustBoundaryEdge(OpenMesh::HalfedgeHandle halfedge,
        const std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> &map,
        OpenMesh::VertexHandle a);

    bool isOnEdge(OpenMesh::VertexHandle vertex, OpenMesh::EdgeHandle edge) const;
    void mergeVertex(const std::vector<OpenMesh::VertexHandle> &keep,
        const std::vector<OpenMesh::VertexHandle> &fold);
    void neighborFaces(const std::vector<OpenMesh::FaceHandle> &faces,
        std::vector<OpenMesh::FaceHandle> &out) const;

    SharedPointer<Mesh> mesh;
    MeshKernel &kernel;
    RestoreInformation before;
    RestoreInformation after;
    BoundaryData boundaryData;
    std::vector<FaceT<VertexHandle>> deletedFaces;
    std::vector<OpenMesh::VertexHandle> newVertices;
    std::vector<OpenMesh::FaceHandle> newFaces;
    // The hole's rim vertices that the weld put into newVertices: old vertices, whose stored
    // normals stay as they were, so that the command's undo finds them unchanged.
    std::set<OpenMesh::VertexHandle> weldedRim;
};

} // namespace Facetry
