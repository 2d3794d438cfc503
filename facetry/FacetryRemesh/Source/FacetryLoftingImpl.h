#pragma once

// The private part of Lofting, declared here so that the tests and the benchmark can reach its
// steps one by one: cutting a face loop into sides, skinning and marking the network, the
// conversion of a curve network and the debug operations. Nothing outside the lofting engine,
// its tests, its benchmark and its fuzz target includes this header.

#include "FacetryCurveNetwork.h"
#include "FacetryFairing.h"
#include "FacetryLofting.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryModifiedCCSubdivision.h"
#include "FacetryPolylineNetwork.h"
#include "FacetrySkinning.h"

#include <Eigen/Core>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Facetry {

// The engine's state, bound to one mesh for its lifetime. The network lists come from scene and
// curve-network files, so every index read from them is checked against the list it names before
// it is used.
class Lofting::Impl
{
public:
    using IndexList = std::vector<int>;

    // Binds the mesh; a null mesh makes every operation do nothing.
    explicit Impl(SharedPointer<Mesh> target);

    // --- lofting

    // Replaces the network being lofted by a copy of the given one.
    void setPolyNets(const PolylineNetwork &network);
    // Replaces the network being lofted by the conversion of a curve network (kept in
    // curveNetwork): corners become control points, curves polylines with their interior points,
    // patches faces. The patches are oriented by walking from patch 0 across shared corner pairs;
    // a patch that walk cannot reach is taken forward, the lowest index first.
    void contructPolyNets(const CurveNetwork &network);
    // The lowest unvisited patch whose corner loop holds a followed by b or b followed by a (the
    // last corner followed by the first), or -1. inOrder tells whether a is followed by b there.
    // Reads the visit flags and the pair index that contructPolyNets keeps while it runs.
    int findNextFace(int a, int b, bool &inOrder);
    // Clears the mesh and lofts polylineNetwork into it: skinning and marking, fairing, then
    // `levels` levels of the modified subdivision, reported through the observer.
    void loftSurface(unsigned int levels, bool flip, VAZevir::StatusObserver *observer);
    // Skins every usable face of the network into the mesh and marks the network on it.
    void buildSurfaceTopology();
    // The two halves of buildSurfaceTopology: skinning every usable face, and marking control
    // points, corners, network edges and creases on the skinned mesh.
    void skinFaces();
    void markNetwork();
    // Refines the mesh as it is by further levels, reported as one operation.
    void subdivide(unsigned int levels, VAZevir::StatusObserver *observer);

    // The sides of one face loop, each a list of control-point indices running from one corner
    // to the next, both ends included; the last side ends at the first side's first point. A
    // loop without a corner is one side from its first point round to it. Repeated neighbouring
    // entries of the loop (the first and the last included) count once. Empty when the face is
    // unusable: an index outside 0 .. controlPointCount - 1, or fewer than three points.
    static std::vector<IndexList> cutFaceIntoSides(const IndexList &face,
        const PolylineNetwork::CornerVertexMap &corners, int controlPointCount);
    // The index of the first control point exactly equal to the position (component-wise float
    // equality; a coordinate that is not a number equals nothing), or -1.
    static int getVertexPos(const std::vector<Vec3> &points, const Vec3 &position);
    // The first of the polylines (in index order) in which control points i and j follow each
    // other in either order, each polyline read as a closed loop (its last entry followed by its
    // first), or -1. Negative indices never match.
    static int findPolylineWithSegment(const PolylineNetwork::IndexLists &polylines, int i, int j);

    // --- debug operations without a caller

    // Writes the mesh through OpenMesh's writer (format from the file name's extension). A
    // failure goes to standard error: "Cannot write mesh to file", or the writer's exception text.
    void exportMeshFile(const std::string &fileName) const;
    // The (2n+1) square matrix whose row 0 holds the fairing's corner-rule weights for n edge and
    // n face neighbours (4/9, n times 4/(9n), n times 1/(9n)); the other rows are identity rows.
    static Eigen::MatrixXd createCornerBasis(unsigned int n);
    // The (n+m+3) square matrix whose row 0 holds the fairing's curve-rule weights for sides of n
    // and m neighbours (2/3, n times 1/(6n), m times 1/(6m), then two zeros); the other rows are
    // identity rows.
    static Eigen::MatrixXd createInteriorBasis(unsigned int n, unsigned int m);
    // Sets "edge_sharpness" on every edge marked "network_edge".
    void rebuildPolyNet();

    // --- state

    PolylineNetwork polylineNetwork;
    CurveNetwork curveNetwork;
    SharedPointer<Mesh> mesh;
    // Null when the mesh is.
    MeshKernel *kernel = nullptr;
    unsigned int levels = 0;
    bool flipNormals = false;
    Skinning skinning;
    Fairing fairing;
    ModifiedCCSubdivision subdivision;
    OpenMesh::VPropHandleT<InitializedBool> networkControlProperty;
    OpenMesh::VPropHandleT<InitializedBool> networkCornerProperty;
    OpenMesh::EPropHandleT<InitializedBool> sharpnessProperty;
    OpenMesh::EPropHandleT<InitializedBool> networkEdgeProperty;
    OpenMesh::MPropHandleT<InitializedBool> multiFacesProperty;

    // Working state of one contructPolyNets, read by findNextFace: per patch 0 (not visited yet),
    // 1 (taken forward) or -1 (taken reversed); and, per directed corner pair (from, to), the
    // patches whose loop holds `from` followed by `to`, ascending, with the position of the first
    // one that may still be unvisited (visited patches never become unvisited again).
    struct PatchList
    {
        std::vector<int> patches;
        std::size_t firstUnvisited = 0;
    };
    std::vector<int> patchFlags;
    std::map<std::pair<int, int>, PatchList> patchesByPair;

private:
    // Looks up the three per-element network marks and "edge_sharpness" by name, adding each
    // that is missing.
    void addNetworkProperties();
};

} // namespace Facetry
