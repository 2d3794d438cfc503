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
    int facePointBase;
    int edgePointBase;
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
