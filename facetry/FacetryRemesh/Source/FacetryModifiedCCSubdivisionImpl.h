#pragma once

// The private part of ModifiedCCSubdivision, declared here so that the tests can reach the phases
// of a level, the corner update, the rule generator and its dumps. Nothing outside the subdivision
// and its tests includes this header.

#include "FacetryCCMeshSubdivider.h"
#include "FacetryIndxPairMap.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryModifiedCCSubdivision.h"

#include <Eigen/Dense>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Facetry {

// How a cell of a face next to a corner is evaluated exactly: from its 16 grid points, or from the
// eigenstructure of an interior or a boundary extraordinary corner.
enum CellType : int {
    BSplineCell = 0,
    EigenCell = 1,
    BoundaryEigenCell = 2,
};

// One call's working state, bound to one mesh. Subdivision uses the kernel, the property handles,
// the point tables and the rule matrices; the array-mesh members belong to the exact evaluation and
// stay empty here.
//
// The point tables are indexed by the old element's index and hold the invalid handle where an
// element has no point: walking them in index order visits the elements as an ordered map keyed by
// handle would, without its searches (a level looks every point up several times).
class ModifiedCCSubdivision::Impl
{
public:
    // The 16 grid points of a face, in its own frame (rotation -1) or in the frame of corner
    // `rotation`.
    struct FaceControlPoint
    {
        std::int32_t rotation = -1;
        std::vector<Vec3> controls;
    };

    // The points that evaluate one cell of a face: its type, the valence of its corner, the place
    // of a boundary corner, whether u and v are exchanged, and the points.
    struct CellControlPoint
    {
        CellType type = BSplineCell;
        std::int32_t valence = 0;
        std::int32_t position = 0;
        bool mirrored = false;
        std::vector<Vec3> controls;
    };

    // A vertex of the array mesh: the sums of its neighbours and of its face points, its valence
    // and whether it lies on a boundary.
    template<typename Point>
    struct Vertex
    {
        Point edgeSum = Point(0.0f, 0.0f, 0.0f);
        Point faceSum = Point(0.0f, 0.0f, 0.0f);
        std::uint8_t valence = 0;
        bool boundary = false;

        void addFacePoint(const Point &point) { faceSum += point; }
        void addEdgePoint(const Point &point) { edgeSum += point; }
        // The vertex's position after one level: the cubic B-spline rule on a boundary, the
        // Catmull-Clark vertex rule inside.
        void computeSubdivision(Point &position) const;
        // The vertex's limit position.
        void computeLimit(Point &position) const;
    };

    // An edge of the array mesh: its faces and its side number in each (-1 while there is no
    // second face), its vertices (smaller first), and whether only one face uses it.
    struct Edge
    {
        std::int32_t face[2] = {-1, -1};
        std::int32_t side[2] = {-1, -1};
        std::int32_t vertex[2] = {-1, -1};
        bool boundary = true;
    };

    // Where the blocks of one boundary valence N lie in boundaryEigenData (offsets in doubles):
    // its eigenvalues, its ring block, the outer block of position 0 and of the other positions,
    // and per position l the mixed block and the coefficient blocks of sub-patches 0, 1, 2.
    struct BoundedEigenStruct
    {
        int eigenValueOffset = 0;
        int ringBlockOffset = 0;
        int outerBlockOffsetEdge = 0;
        int outerBlockOffsetInner = 0;
        std::vector<int> mixedBlockOffsets;
        std::vector<int> coefficientOffsets[3];
    };

    // A corner with more edges than this keeps its ordinary values: its dense rule would have
    // (2n + 1)(6n + 1) entries, and a network read from a scene can make a corner of any valence.
    static constexpr unsigned int maxCornerValence = 50;

    explicit Impl(SharedPointer<Mesh> target);
    ~Impl();

    // --- subdivision

    // The level loop; the observer is not used.
    void subdivideCurvedMesh(unsigned int levels, VAZevir::StatusObserver *observer);
    void computeFacePoints();
    void computeEdgePoints();
    void computeControlPoints();
    // Rebuilds every face of the level from its points, deletes it, and passes the marks on to
    // the new edges.
    void computeMesh();
    // Collects the vertex's sharp edges into the container (cleared first) and marks it collected.
    void getCellType(const OpenMesh::VertexHandle &vertex, VertexTypeContainer &container);

    // --- corner update (multi-face meshes)

    // Moves the control points of the treated network corners and the edge points of their spokes
    // by the corner's modified rule, applied to its old two-ring.
    void updateCornerPoints();
    // The index in `faces` of the first face whose vertices include a, b and c (a and b), or -1.
    int findFace(const std::vector<OpenMesh::FaceHandle> &faces, const OpenMesh::VertexHandle &a,
        const OpenMesh::VertexHandle &b, const OpenMesh::VertexHandle &c);
    int findFace(const std::vector<OpenMesh::FaceHandle> &faces, const OpenMesh::VertexHandle &a,
        const OpenMesh::VertexHandle &b);
    // Gathers the vertex of f next to a on the side away from b as a ring point with the next row
    // and column, when it has neither yet.
    bool addControlPoint(const OpenMesh::FaceHandle &f, const OpenMesh::VertexHandle &a,
        const OpenMesh::VertexHandle &b, std::vector<OpenMesh::VertexHandle> &ring,
        std::vector<OpenMesh::VertexHandle> &stencil,
        std::map<OpenMesh::VertexHandle, unsigned> &rows, unsigned &rowCounter,
        std::map<OpenMesh::VertexHandle, unsigned> &columns, unsigned &columnCounter);
    // The same vertex as a stencil point with the next column, when it has none yet.
    bool addSurfacePoint(const OpenMesh::FaceHandle &f, const OpenMesh::VertexHandle &a,
        const OpenMesh::VertexHandle &b, std::vector<OpenMesh::VertexHandle> &stencil,
        std::map<OpenMesh::VertexHandle, unsigned> &columns, unsigned &columnCounter);

    // --- rules

    // The modified rule of valence n, (2n + 1) x (6n + 1): from the built-in tables for 3 to 8,
    // otherwise generated after a notice (0 x 0 below 3).
    Eigen::MatrixXd precomputeSubdivisionRules(unsigned n);
    // Fills the six rule matrices for valence n (n >= 3; below 3 nothing is generated).
    void generateModifiedCCSubScheme(unsigned n);
    void generateCurveSubScheme(unsigned n);
    double getPolValue(unsigned k, unsigned n, unsigned m);
    void generateCirculantMatrix(Eigen::MatrixXd &out, const Eigen::VectorXd &v, unsigned n);
    void generateBasisMatrix(unsigned n);
    void generateCCSubScheme(unsigned n);
    void extractBasisMatrix(unsigned n);
    // Writes the six matrices to matrix_<name><n>.txt in the working directory; a file that cannot
    // be opened is skipped.
    void exportMasks(unsigned n);
    // Writes the six matrices to standard output.
    void printMasks(unsigned n);

    // --- array mesh of the exact evaluation

    // Fills positions, faceSizes, faceVertices and faceOffsets from the kernel (vertices and faces
    // by handle index, corners in face order) and drops everything derived from earlier arrays.
    // False, with the arrays left empty, when the kernel holds deleted elements not yet
    // collected: their indices would not match the handles callers pass.
    bool loadArrayMesh();
    int nfaces() const;
    int nverts() const;
    int nfaceverts() const;
    // Derives the vertex and edge records once; with quadCheck, false (nothing built) unless every
    // face has four corners.
    bool buildMesh(bool quadCheck);
    void buildEdges();
    int addEdge(int face, int side, int a, int b);
    void markBoundaryVerts();
    // The edge on a side of a quad, and the face and its side across it (-1 and -1 across a
    // boundary edge).
    int getAdjacentFace(int face, int side, int &otherFace, int &otherSide) const;
    void getEdgeVertIds(int face, int side, int &a, int &b) const;
    // (side + 4) mod 4; the face is not used.
    static int facemod(int face, int side);
    // The centroid of a face, cached in facePointCache.
    void computeFacePoint(int face, Vec3 &point);
    // All centroids into the vertex records (and into positions at facePointBase when storing).
    void computeFacePoints(bool store);
    // All edge points (when storing) and the neighbour sums of the vertex records.
    void computeEdgePoints(bool store);
    // The five rule weights of a valence: a zero row below 2, a shared table row up to 20, above
    // that a row of the calling thread's own, the same pointer for every such call of the thread.
    static const double *getWeights(int valence);
    static void computeWeights(int valence, double *weights);
    // Plain Catmull-Clark subdivision of the whole array mesh; faceOffsets follow the new faces.
    void subdivide(int levels);
    void computeSubdivisionVerts();
    void subdivideFaces();
    // The limit position and the limit normal of every vertex, computed on first request.
    const Vec3 *limitverts();
    void computeLimit();
    void computeLimitVerts();
    const Vec3 *normals();
    void computeNormals();
    // Drops the derived records, the point caches and the control caches; the arrays stay.
    void clearMesh();
    void clearResult();

    // --- patch evaluators

    // The largest valences with an eigenstructure: interior corners have 3 to 50 edges, boundary
    // corners 2 to 20.
    static constexpr int maxInteriorValence = 50;
    static constexpr int maxBoundaryValence = 20;
    // The control points of a boundary patch: 9 at a corner vertex, 2N + 6 at position 0 and
    // 2N + 7 at the other stored positions 1 .. N/2 - 1; -1 for a valence or position without data.
    static int boundaryPointCount(int valence, int position);

    // The uniform cubic B-spline basis at t and its derivatives.
    static void bsplineCoeffs(double t, double basis[4], double derivative[4]);
    // The bicubic patch of 16 grid points (index 4r + c at lattice (c - 1, r - 1)).
    static void evalBspline(const Vec3 *points, double u, double v, Vec3 &position,
        Vec3 &derivativeU, Vec3 &derivativeV);
    // Raises u and v to 1e-6, scales them by s = 2^n into the level-n ring and picks the sub-patch
    // (returned, 0 .. 2), leaving (u, v) in its unit square.
    static int eigenSubPatch(double &u, double &v, int &n, int &s);
    // The index and value of the Jordan pair of a boundary valence; -1 when it has none.
    static int jordanIndex(int valence, double &lambda);
    static void projectControlPoints(
        int valence, const std::vector<Vec3> &points, std::vector<Vec3> &projected);
    static void evalEigenBasis(const std::vector<Vec3> &projected, int valence, double u, double v,
        Vec3 &position, Vec3 &derivativeU, Vec3 &derivativeV);
    // Fills m_boundaryEigenIndices once per process (later calls return at once).
    static void buildBoundaryEigenIndices(int maxValence);
    static void projectBoundaryControlPoints(
        int valence, int position, const std::vector<Vec3> &points, std::vector<Vec3> &projected);
    static void evalBoundaryEigenBasis(const std::vector<Vec3> &projected, int valence,
        int position, double u, double v, Vec3 &position3, Vec3 &derivativeU, Vec3 &derivativeV);

    // Offsets into eigenData of valence N (row N - 3): eigenvalues, inverse matrix, sub-patch 0,
    // 1, 2 blocks.
    static const int m_eigenIndices[48][5];
    // Entry N - 2 for boundary valences N = 2 .. 20 (entry 19 stays empty).
    static BoundedEigenStruct m_boundaryEigenIndices[20];

    // --- exact evaluation

    // The limit position and its derivatives at (u, v) of a face of the array mesh.
    bool evaluateAtPoint(
        int face, double u, double v, Vec3 &position, Vec3 &derivativeU, Vec3 &derivativeV);
    // (u, v) in the frame of corner k, doubled into the corner's cell.
    static void rotateFaceUvs(int corner, double u, double v, double &a, double &b);
    // Derivatives of a cell evaluated in the frame of corner k back to the face frame, doubled.
    static void rotateTangents(int corner, Vec3 &derivativeU, Vec3 &derivativeV);
    // One local Catmull-Clark step around the vertex of a corner: its new position, the faces and
    // edges around it (their points cached), and the place of the face among them.
    Vec3 computeFaceAndEdgePoints(int face, int corner, std::vector<int> &faces,
        std::vector<int> &edges, int &position, bool fromBoundary);
    Vec3 computeFaceAndEdgePoints(
        int face, int corner, std::vector<int> &faces, std::vector<int> &edges);
    void saveFaceControls(int face, int rotation, const std::vector<Vec3> &points);
    void saveCellControls(int face, int corner, CellType type, int valence, int position,
        bool mirrored, const std::vector<Vec3> &points);
    void saveCellControls(
        int face, int corner, CellType type, int valence, const std::vector<Vec3> &points);

    // --- inspection

    // Writes the kernel to the file (the writer follows the extension); failures go to standard
    // error.
    void exportMeshFile(const std::string &name);
    // Vertices with edges that carry "network_control" ("network_corner"); 0 when the mesh lacks
    // the property.
    std::int32_t getNumControlPoints();
    std::int32_t getNumCornerPoints();
    // At least two edges at the vertex are both network edges and sharp.
    bool isCreasedCorner(const OpenMesh::VertexHandle &vertex);

    SharedPointer<Mesh> mesh;
    MeshKernel &kernel;
    Eigen::MatrixXd curveSubScheme;
    Eigen::MatrixXd basisMatrix;
    Eigen::MatrixXd ccSubScheme;
    Eigen::MatrixXd modifiedCCSubScheme;
    Eigen::MatrixXd curveBasisMatrix;
    Eigen::MatrixXd surfaceBasisMatrix;
    double totalWork = 1.0;
    double levelWeight = 1.0;
    double doneWork = 0.0;
    OpenMesh::EPropHandleT<InitializedBool> sharpnessProperty;
    OpenMesh::EPropHandleT<InitializedBool> networkEdgeProperty;
    OpenMesh::VPropHandleT<InitializedBool> creaseFlagProperty;
    OpenMesh::VPropHandleT<InitializedBool> networkControlProperty;
    OpenMesh::VPropHandleT<InitializedBool> networkCornerProperty;
    OpenMesh::MPropHandleT<InitializedBool> multiFacesProperty;
    std::vector<OpenMesh::VertexHandle> facePoints;
    std::vector<OpenMesh::VertexHandle> edgePoints;
    std::vector<OpenMesh::VertexHandle> controlPoints;
    std::vector<int> faceOffsets;
    std::map<int, Vec3> facePointCache;
    std::map<int, Vec3> edgePointCache;
    std::map<int, FaceControlPoint> faceControls;
    std::map<std::pair<int, int>, CellControlPoint> cellControls;
    std::vector<Vec3> positions;
    std::vector<int> faceSizes;
    std::vector<int> faceVertices;
    int facePointBase = 0;
    int edgePointBase = 0;
    std::vector<Vertex<Vec3>> vertices;
    std::vector<Edge> edges;
    std::vector<int> faceEdges;
    IndxPairMap edgeMap;
    std::vector<Vec3> vertexNormals;
    std::vector<Vec3> limitVertices;

private:
    // A new unconnected vertex with the given normal and crease flag.
    OpenMesh::VertexHandle addPoint(
        const OpenMesh::Vec3f &position, const OpenMesh::Vec3f &normal, bool creaseFlag);
    OpenMesh::VertexHandle otherEnd(OpenMesh::EdgeHandle edge, OpenMesh::VertexHandle vertex) const;
    // The point of an element in one of the point tables, invalid when it has none.
    static OpenMesh::VertexHandle pointOf(
        const std::vector<OpenMesh::VertexHandle> &points, int index);
    // X of addControlPoint: the vertex of f next to a on the side away from b, invalid when no
    // halfedge of f joins a and b.
    OpenMesh::VertexHandle vertexBeyond(const OpenMesh::FaceHandle &f,
        const OpenMesh::VertexHandle &a, const OpenMesh::VertexHandle &b) const;
    // Gathers the two-ring of one corner of valence n and applies its rule.
    void updateCorner(const OpenMesh::VertexHandle &corner, unsigned n,
        std::map<OpenMesh::EdgeHandle, InitializedBool> &updatedEdges);
    // Counts the vertices with edges whose named vertex property is set.
    std::int32_t countMarkedVertices(const char *propertyName);

    // Reused by computeControlPoints for every vertex.
    VertexTypeContainer cellType;
    // Whether anything was added to the kernel.
    bool changed = false;
};

} // namespace Facetry
