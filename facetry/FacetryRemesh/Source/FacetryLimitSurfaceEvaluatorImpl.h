#pragma once

// The private part of LimitSurfaceEvaluator, declared here so that the tests can reach the steps
// of an evaluation (the eigenstructure table, the patch gathering, the B-spline helpers, the
// evaluation at one parameter pair) one by one. Nothing outside the evaluator and its tests
// includes this header.

#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace Facetry {

// The eigenstructure of the Catmull-Clark subdivision matrix around one interior vertex of
// valence N, K = 2N + 8, in the layout of the file "ccdata50NT.dat":
// - inverseEigenVectors: the weight of control point j in projected point i at i + K * j;
// - splineCoefficients[k]: eigenbasis function i on sub-patch k as a bicubic B-spline control
//   net, the coefficient of u-basis index r and v-basis index c at i + K * (4c + r).
struct EigenValueStruct
{
    std::vector<double> eigenValues;
    std::vector<double> inverseEigenVectors;
    std::array<std::vector<double>, 3> splineCoefficients;
};

using EigenStructureTable = std::vector<EigenValueStruct>;

// Uniform bicubic B-spline patches whose coefficients are stored with a stride (one eigenbasis
// function among K interleaved ones).
namespace Spline {

// The uniform cubic B-spline matrix times 6, row by row: times (t^3, t^2, t, 1) it gives
// 6 * (B0(t), B1(t), B2(t), B3(t)).
extern const float bspline_matrix[16];

// 4 x 4 row-major products: out = a * b, out = transpose(a) * b, out = m * x.
void multMatrix(const float *a, const float *b, float *out);
void multMatrixT(const float *a, const float *b, float *out);
void multMatrixVec(const float *m, const float *x, float *out);

// The patch value for the power vectors of u and v (t^3, t^2, t, 1 or a derivative of it); the
// coefficient of u-index r and v-index c is coefficients[offset + stride * (4c + r)].
float eval(const double *coefficients, unsigned int stride, unsigned int offset,
    const float *powersU, const float *powersV);
// Value and partial derivatives of the patch at (u, v).
float eval(const double *coefficients, unsigned int stride, unsigned int offset, float u, float v);
float eval_du(
    const double *coefficients, unsigned int stride, unsigned int offset, float u, float v);
float eval_dv(
    const double *coefficients, unsigned int stride, unsigned int offset, float u, float v);

} // namespace Spline

class LimitSurfaceEvaluator::Impl
{
public:
    // Binds the state to the mesh and loads the eigenstructure table.
    explicit Impl(SharedPointer<Mesh> target);
    ~Impl();

    // The limit vertices strictly inside one gathered face, and the halfedge that leaves its
    // corner P00 (u runs along it, v along the previous halfedge reversed).
    struct PerFaceInfo
    {
        std::vector<OpenMesh::VertexHandle> interiorVertices;
        OpenMesh::HalfedgeHandle halfedge;
    };

    // The res - 1 limit vertices inside one edge of a gathered face, in the direction of the
    // halfedge of the face that made them.
    struct PerEdgeInfo
    {
        OpenMesh::HalfedgeHandle halfedge;
        std::vector<OpenMesh::VertexHandle> vertices;
    };

    // --- the eigenstructure table

    // The table of this working state: "ccdata50NT.dat" in the current directory, read into
    // fileTable, when that file holds a valid table, otherwise the built-in table (shared by every
    // working state, never copied).
    const EigenStructureTable &loadEigenValues();
    // Reads a table file; false, with the table empty, unless the file is a regular file with a
    // count of 3 to 255, every announced record present and every value finite. Bytes after the
    // last record are ignored.
    static bool loadEigenValuesFromFile(const std::string &fileName, EigenStructureTable &table);
    // The same for the table's bytes in a stream that holds `size` bytes from its position on.
    static bool loadEigenValuesFromStream(
        std::istream &in, std::uintmax_t size, EigenStructureTable &table);
    // The built-in eigenData in the file's layout, built once.
    static const EigenStructureTable &builtInEigenValues();
    // A copy of it.
    static void loadBuiltInEigenValues(EigenStructureTable &table);

    // --- evaluation of one patch

    // projected[i] = sum over j of inverseEigenVectors[i + K j] * position of controlVertices[j].
    void findProjectedPts(const std::vector<OpenMesh::VertexHandle> &controlVertices,
        unsigned int K, unsigned int tableIndex, std::vector<Vec3> &projected) const;
    // The limit point at (u, v) with its unit normal and unit tangent (direction of growing u).
    Vec3 constructRefinement(float u, float v, const std::vector<Vec3> &projected, unsigned int K,
        unsigned int tableIndex, Vec3 &normal, Vec3 &tangent) const;

    static float min(float a, float b) { return a > b ? b : a; }
    static float max(float a, float b) { return a > b ? a : b; }
    // 1 for a negative exponent, otherwise base^exponent.
    static float powChecked(float base, float exponent);
    static float log2r(float x);

    // The level n, the sub-patch k and the local parameters of (u, v) in the eigenbasis
    // evaluation: (u, v), each raised to at least `smallest`, lies in the ring of level n around
    // the corner P00.
    struct PatchParameters
    {
        int level = 0;
        int subPatch = 0;
        float u = 0.0f;
        float v = 0.0f;
    };
    static PatchParameters patchParameters(float u, float v, float smallest = 0.00001f);
    // Eigenbasis function i at the parameters times its eigenvalue's power, in double precision:
    // its value (kind 0), its u-derivative (1) or its v-derivative (2).
    static double eigenTerm(const EigenValueStruct &record, const PatchParameters &parameters,
        unsigned int i, int kind);

    // --- the mesh

    // The gathering test and the control-point walk of a face: true when the face is a quad with
    // at most one extraordinary vertex whose four corners are interior and surrounded by quads;
    // then controlVertices holds the K control points in patch order, halfedge leaves P00 and
    // valence is N. boundary tells that a corner of the face lies on the boundary.
    bool findNeibhors(const OpenMesh::FaceHandle &face,
        std::vector<OpenMesh::VertexHandle> &controlVertices, OpenMesh::HalfedgeHandle &halfedge,
        unsigned int &valence, bool &boundary) const;
    // Adds a vertex at the limit point at (u, v) with its normal and its "vertex_tangents" value.
    OpenMesh::VertexHandle constructVertexWithNormal(float u, float v,
        const std::vector<Vec3> &projected, unsigned int K, unsigned int tableIndex);

    void evaluate(unsigned int res, VAZevir::StatusObserver *statusObserver);
    bool evaluateAtPoint(
        const FaceHandle &face, const Vec3 &point, Vec3 &limitPoint, Vec3 &normal, Vec3 &tangent);
    // The parameters of the point over the face, by inverting the bilinear patch through the
    // corners (from-vertices of halfedge and its three successors) in the face's plane. False
    // when the quadratic has no real root or a value is not finite.
    bool xyz2uv(const OpenMesh::FaceHandle &face, const OpenMesh::HalfedgeHandle &halfedge,
        const Vec3 &point, float &u, float &v) const;
    static Vec3 projectToPlane(const Vec3 &axisX, const Vec3 &axisY, const Vec3 &vector);

    bool isMeshCCCompatible() const;
    bool isQuadrilateralMesh() const;

    SharedPointer<Mesh> mesh;
    MeshKernel &kernel;
    VAZevir::StatusObserver *observer = nullptr;
    // Holds the table read from the file, when there is one.
    EigenStructureTable fileTable;
    const EigenStructureTable &eigenStructures;
    std::map<OpenMesh::FaceHandle, PerFaceInfo> faceInfos;
    std::map<OpenMesh::EdgeHandle, PerEdgeInfo> edgeInfos;
    std::map<OpenMesh::VertexHandle, OpenMesh::VertexHandle> cornerVertices;
    OpenMesh::VPropHandleT<OpenMesh::Vec3f> tangentProperty;

    // The directions used where the derivative sums of a patch vanish: the normal of the face
    // being evaluated and the direction from its P00 to its P10.
    Vec3 fallbackNormal = Vec3(0.0f, 0.0f, 1.0f);
    Vec3 fallbackTangent = Vec3(1.0f, 0.0f, 0.0f);
    void setFallbackFrame(const OpenMesh::HalfedgeHandle &halfedge);

private:
    // Weights of the control points in the limit point and its two derivatives at every point
    // (a / res, b / res) of a face grid, for one valence: the eigenbasis sums of
    // constructRefinement folded with the inverse eigenvectors, so that a grid point costs K
    // weighted sums.
    struct SampleWeights
    {
        unsigned int K = 0;
        // For grid point g = (res + 1) a + b: K position weights, K u-weights, K v-weights.
        std::vector<float> weights;
    };
    const SampleWeights &sampleWeights(unsigned int tableIndex, unsigned int res);
    // The limit vertex at grid point (a, b) of the face whose control points are given.
    OpenMesh::VertexHandle addGridVertex(const SampleWeights &samples, unsigned int res,
        unsigned int a, unsigned int b, const std::vector<OpenMesh::Vec3f> &points);
    // Writes the normal and tangent of derivative sums, falling back where they vanish.
    void directionsOf(const Vec3 &du, const Vec3 &dv, Vec3 &normal, Vec3 &tangent) const;
    bool isLiveFace(const OpenMesh::FaceHandle &face) const;
    // Replaces the faces that are not rebuilt but share a vertex with a rebuilt face by polygons
    // through the shared limit vertices.
    void reconnectNeighbours(std::vector<OpenMesh::VertexHandle> &oldCorners);

    std::map<unsigned int, SampleWeights> m_sampleWeights;
};

} // namespace Facetry
