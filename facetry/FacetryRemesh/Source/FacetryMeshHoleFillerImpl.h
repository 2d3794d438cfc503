#pragma once

// The private part of MeshHoleFiller, declared here so that the tests can reach the steps of a
// fill (weight tables, refinement, relaxation, fairing) one by one. Nothing outside the filler
// and its tests includes this header.

#include "FacetryHoleWeight.h"
#include "FacetryMesh.h"
#include "FacetryMeshHoleFiller.h"
#include "FacetryMeshImpl.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Facetry {

class MeshHoleFiller::Impl
{
public:
    explicit Impl(SharedPointer<Mesh> target);
    ~Impl();

    // --- finding and filling (the public operations)

    void findHoles(std::vector<Hole> &holes, VAZevir::StatusObserver *observer) const;
    void fillHoles(const std::vector<Hole> &holes, bool smooth, VAZevir::StatusObserver *observer);
    void fillHole(const Hole &hole, bool smooth);
    // Appends the unlocked live vertices and faces, each in index order.
    void collectNewData(std::vector<VertexHandle> &newVertices,
        std::vector<FaceT<VertexHandle>> &newFaces, std::vector<FaceHandle> &newFaceHandles) const;

    // The hole as the loop of its corners: the edges joining its border vertices in order of
    // first appearance, starting at the edge with the smallest index. Empty when an edge is not a
    // live edge of the mesh or the loop passes through a vertex twice.
    Hole normalizeHole(const Hole &hole) const;
    // Fills boundaryVertices and oppositeVertices from the hole's edges; false (both lists
    // cleared) unless the edges are the free halfedges of one boundary loop in loop order, each
    // corner once.
    bool collectCorners(const Hole &hole);

    // --- triangulation of the border

    // Fills weights and splitIndices for the current corners.
    void findMinimalWeights();
    // The weight of the triangle on corners i < j < k, once the tables hold the sub-polygons i
    // to j and j to k.
    Weight weight(int i, int j, int k) const;
    // Adds the triangles of the chosen triangulation of the corner range i to k.
    void triangulate(int i, int k);
    // Gives every unlocked face and vertex its computed normal and records it.
    void updateNormals();

    Weight &weightAt(int i, int k) { return weights[tableIndex(i, k)]; }
    const Weight &weightAt(int i, int k) const { return weights[tableIndex(i, k)]; }
    std::int32_t &splitAt(int i, int k) { return splitIndices[tableIndex(i, k)]; }
    std::int32_t splitAt(int i, int k) const { return splitIndices[tableIndex(i, k)]; }

    // The angle in degrees between the normals of the triangles (u, v, a) and (v, u, b); not a
    // number when one of them has no direction.
    static float dihedralAngle(const OpenMesh::Vec3f &u, const OpenMesh::Vec3f &v,
        const OpenMesh::Vec3f &a, const OpenMesh::Vec3f &b);
    static float triangleArea(
        const OpenMesh::Vec3f &a, const OpenMesh::Vec3f &b, const OpenMesh::Vec3f &c);
    // The dot product of two unit normals in double precision, and the angle in degrees of a
    // cosine (clamped to [-1, 1]) as dihedralAngle gives it.
    static double dihedralCosine(const OpenMesh::Vec3f &na, const OpenMesh::Vec3f &nb);
    static float angleFromCosine(double cosine);

    // --- refinement, relaxation and fairing of the patch

    void refinePatchMesh();
    bool refineFace(OpenMesh::FaceHandle face);
    bool relaxEdge(OpenMesh::EdgeHandle edge);
    static bool isPointInCircumsphere(const OpenMesh::Vec3f &x, const OpenMesh::Vec3f &a,
        const OpenMesh::Vec3f &b, const OpenMesh::Vec3f &c);
    bool isFlipOk(OpenMesh::EdgeHandle edge) const;
    void flip(OpenMesh::EdgeHandle edge);
    void smoothPatchMesh();
    void smoothPatchMesh(VAZevir::StatusObserver *observer);
    void backupNormals();
    void restoreNormals();

    MeshKernel &kernel;

    SharedPointer<Mesh> mesh;
    Mesh meshBackup;
    OpenMesh::VPropHandleT<float> scaleProperty;
    std::vector<OpenMesh::VertexHandle> boundaryVertices;
    std::vector<OpenMesh::VertexHandle> oppositeVertices;
    std::vector<OpenMesh::EdgeHandle> holeEdges;
    std::vector<OpenMesh::FaceHandle> holeTriangles;
    // n x n tables by row (start corner), see tableIndex.
    std::vector<Weight> weights;
    std::vector<std::int32_t> splitIndices;
    std::map<int, OpenMesh::Vec3f> vertexNormalBackup;
    std::map<int, OpenMesh::Vec3f> faceNormalBackup;
    std::vector<Vec3> newVertexNormals;
    std::vector<Vec3> newFaceNormals;

private:
    // Working data of the weight tables: corner positions, the corners that each corner reaches
    // by a halfedge with a face, and outerNormal of every solved sub-polygon.
    std::vector<OpenMesh::Vec3f> cornerPoints;
    std::vector<std::vector<int>> facedTargets;
    std::vector<OpenMesh::Vec3f> normals;

    std::size_t tableIndex(int i, int k) const
    {
        return static_cast<std::size_t>(i) * boundaryVertices.size() + static_cast<std::size_t>(k);
    }

    // Caches the corners' positions and the halfedges with a face between corners.
    void prepareCorners();
    bool hasFacedHalfedge(int from, int to) const;
    // The unit normal of the triangle that lies beyond the side from corner q to corner p of the
    // solved sub-polygon p to q: the mesh face's corner O[p] when q = p + 1, else the corner the
    // sub-polygon splits at.
    OpenMesh::Vec3f outerNormal(int p, int q) const;
    OpenMesh::Vec3f &normalAt(int i, int k) { return normals[tableIndex(i, k)]; }
    const OpenMesh::Vec3f &normalAt(int i, int k) const { return normals[tableIndex(i, k)]; }

    bool isLiveEdge(OpenMesh::EdgeHandle edge) const;
    bool isLiveFace(OpenMesh::FaceHandle face) const;
};

} // namespace Facetry
