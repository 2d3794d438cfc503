#pragma once

// Angle-based flattening of a set of mesh faces into planar charts, written as per-corner texture
// coordinates of those faces. The flattening is linearised: the corner angles of the triangulated
// region are measured in 3D, corrected in one linear least-norm step so that they satisfy the
// triangle, vertex-planarity and wheel (sine) conditions to first order, and the vertex positions
// are rebuilt from the corrected angles by one sparse least-squares solve with two pinned
// vertices. Single precision throughout; no iteration.
//
// A face set that falls into several pieces (no vertex shared between them) is flattened piece by
// piece, each with its own numbering and pins, each normalised so that its box starts at (0, 0)
// with its longer side 1; the pieces are then laid side by side along u in the order of their
// first listed face, 0.05 apart, and the row is scaled so that its longer side is 1. A piece
// that cannot be flattened keeps the UVs its corners had, with a warning in the library's log: a
// closed piece (no boundary: its planarity and triangle conditions are dependent), a piece whose
// vertices all coincide, and a piece whose factorisation or solve fails or gives a non-finite
// position. No non-finite UV is ever written.
//
// The two sparse LU factorisations (SuperLU through Eigen) order the columns of their symmetric
// normal-equations matrices by approximate minimum degree in place of the natural order, and
// pivot on the diagonal where it serves: a fraction of the fill, the same solution up to rounding.
//
// Everything runs on the caller's thread, without locks; nothing persists between calls. No
// other thread may touch the target or the geometry mesh during a call.

#include "FacetryMeshImpl.h"

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <vector>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Unwrapper {

// A position in the plane. The default constructor leaves both coordinates undefined.
class PlanePoint
{
public:
    PlanePoint() { }
    PlanePoint(float x, float y)
        : x(x)
        , y(y)
    { }

    float &operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
    // Component-wise difference.
    PlanePoint operator-(const PlanePoint &other) const
    {
        return PlanePoint(x - other.x, y - other.y);
    }
    // x times the first factor, y times the second.
    PlanePoint operator*(const float (&factors)[2]) const
    {
        return PlanePoint(x * factors[0], y * factors[1]);
    }

    float x;
    float y;
};

} // namespace Unwrapper

// Flattens the listed faces of geometry and writes the charts as the "texture_uv_coordinates" of
// those faces' corners in target. target and geometry number their vertices and faces alike (the
// caller passes a copy of the target, possibly moved to world coordinates, as geometry); geometry
// is garbage-collected and otherwise left unchanged; of target only the corners of the listed
// faces change. Face indices out of range and repeated ones are skipped. The observer is accepted
// and not used. True when every piece was flattened (also for a list that gives no piece); false
// when a piece kept its UVs, or when target has no texture coordinates (nothing is written).
bool directABF(VAZevir::StatusObserver *observer, Facetry::MeshKernel *target,
    Facetry::MeshKernel *geometry, const std::vector<int> &faceIds);

// The flattener of one call of directABF, on the caller's stack. Its working mesh is a private
// copy of the geometry in which the listed faces are replaced by their triangles; the eight
// working properties live on it during the run only. Not copyable.
class HABFpp_lin
{
public:
    using SparseMatrix = Eigen::SparseMatrix<float, Eigen::ColMajor, int>;
    using Vector = Eigen::VectorXf;

    // Every property handle invalid, the counters zero.
    HABFpp_lin();

    HABFpp_lin(const HABFpp_lin &) = delete;
    HABFpp_lin &operator=(const HABFpp_lin &) = delete;

    // See the free function.
    bool directABF(VAZevir::StatusObserver *observer, Facetry::MeshKernel *target,
        Facetry::MeshKernel *geometry, const std::vector<int> &faceIds);

    // The steps of one piece, in the order directABF runs them. fillIdxs numbers the chart
    // faces, corners, chart vertices and interior vertices of the piece and sets the counters; it
    // expects every number of the working mesh to be -1 (directABF clears those of a piece when
    // it is done). fillAngles measures the corners and derives the target angles. optimize builds
    // the constraint system (fillAB) and corrects the solved angles; false when the factorisation
    // or solve fails or leaves a non-finite value. calculatePlaneAngles picks the pins, solves the
    // layout and stores the normalised positions (fillProjections); false when the pins coincide
    // or the solve fails or leaves a non-finite position.
    void fillIdxs(const std::vector<OpenMesh::FaceHandle> &chartFaces);
    void fillAngles();
    bool optimize();
    void fillAB(SparseMatrix &C, Vector &r) const;
    bool calculatePlaneAngles();
    bool fillProjections(const Vector &u, int pinLow, int pinHigh);

    // The angle between the vector from h1's from-vertex to its to-vertex and the vector from
    // h2's to-vertex to its from-vertex; angle(next(h), h) is the corner of h. Not clamped: a
    // cosine beyond [-1, 1] gives a non-finite angle.
    float angle(OpenMesh::HalfedgeHandle h1, OpenMesh::HalfedgeHandle h2) const;
    // The 3D length of h's edge.
    float length(OpenMesh::HalfedgeHandle h) const;
    // Whether a face around v has no chart face number (v touches a face outside the chart).
    bool is_cluster_boundary(OpenMesh::VertexHandle v) const;

    int interiorCount() const { return nInterior; }
    int chartVertexCount() const { return nChartVertices; }
    int chartFaceCount() const { return nChartFaces; }

private:
    // Property handles on the working mesh, added and removed by directABF.
    void addProperties();
    void removeProperties();
    // Sets every number of the working mesh to -1, and those of the piece's elements back to it.
    void clearIdxs();
    void releaseIdxs();

    int nInterior;
    int nChartVertices;
    int nChartFaces;
    Facetry::MeshKernel *mesh;
    OpenMesh::HPropHandleT<float> measuredAngle;
    OpenMesh::HPropHandleT<float> targetAngle;
    OpenMesh::HPropHandleT<float> solvedAngle;
    OpenMesh::HPropHandleT<int> cornerIdx;
    OpenMesh::VPropHandleT<int> interiorIdx;
    OpenMesh::VPropHandleT<int> chartIdx;
    OpenMesh::FPropHandleT<int> faceIdx;
    OpenMesh::VPropHandleT<Unwrapper::PlanePoint> planePos;

    // The piece being flattened: its chart faces in chart order, and its chart vertices in index
    // order (filled by fillIdxs).
    std::vector<OpenMesh::FaceHandle> m_chartFaces;
    std::vector<OpenMesh::VertexHandle> m_chartVertices;
    // The box of the normalised positions of the piece (fillProjections).
    float m_width;
    float m_height;
};
