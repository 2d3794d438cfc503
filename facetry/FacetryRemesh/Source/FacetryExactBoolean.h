#pragma once

// Booleans of two solids by corefinement with exact predicates (CGAL's Polygon Mesh Processing).
// CGAL stays behind this header: its source is the one file of the library that includes CGAL,
// which is slow to compile, and nothing of CGAL is seen here. Boolean is the only caller.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Facetry {
namespace Remesh {

// A triangle surface as the exact booleans take and give it: positions and corner triples that
// index them.
struct TriangleSurface
{
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;
};

// Why the triangles are no closed, manifold and consistently wound surface, judged by the uses of
// its edges (one sentence without the surface's name, such as "has open edges"); empty when every
// edge has exactly two triangles, one on each side, and every corner index names a point.
std::string surfaceEdgeFault(const TriangleSurface &surface);

// The other use of each edge of a closed, manifold and consistently wound surface: for corner c
// of triangle t (slot 3 t + c, the edge from that corner to the next one), the slot of the other
// triangle's use of that edge, which runs the other way. False, with opposites empty, where
// surfaceEdgeFault finds a fault.
bool pairedEdges(const TriangleSurface &surface, std::vector<std::uint32_t> &opposites);

// Whether two triangles of any surface, closed or not, meet beyond the corners and the edge they
// share: they cross, overlap, or fold onto each other across their edge. Points at one position
// count as one corner (triangles that touch there share it). Triangles without area and those
// with a corner index beyond the points are left out. Exact predicates decide.
bool trianglesCross(const TriangleSurface &surface);

// For each point of a surface whose edges pair up (surfaceEdgeFault finds nothing) and whose
// triangles form one fan around every point: whether that fan is plain, so that no two of its
// triangles meet beyond the edges and the point they share. The operands' search for
// self-intersections takes the pairs of triangles that share a point of a plain fan as apart
// without testing them. A fan is plain when its triangles, seen along one axis, all turn the same
// way about the point and wind around it once; a point of no triangle is not plain.
std::vector<bool> plainFans(const TriangleSurface &surface);

// A boolean of two solids and what is known of the others from the same corefinement: the union
// (0), intersection (1) and difference (2, first minus second).
struct ExactBooleanResult
{
    enum Operation : int { Union = 0, Intersection = 1, Difference = 2 };

    // The result of the operation asked for, when it is manifold, and for each of its triangles
    // the triangle of the operands it lies in: an index into the first operand's triangles, or
    // the first operand's triangle count plus an index into the second's.
    TriangleSurface surface;
    std::vector<int> origins;
    // Per operation: whether it was computed (the one asked for, the one its volume is checked
    // against, and where that one is not manifold but the one asked for is, a third to check it
    // against instead), whether its result is a manifold surface (not so where solids touch
    // along an edge or at a point only), whether that result has no faces, and the volume it
    // encloses (NaN unless computed and manifold).
    std::array<bool, 3> computed = {{false, false, false}};
    std::array<bool, 3> manifold = {{false, false, false}};
    std::array<bool, 3> empty = {{false, false, false}};
    std::array<double, 3> volumes = {{std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()}};
};

// The two operands and the booleans of them. setOperand checks that a surface bounds a solid that
// the corefinement takes: closed, manifold, consistently wound, without degenerate triangles and
// without self-intersections, each shell facing out of the solid it bounds. It keeps the surface
// only when all of that holds, and says why not otherwise. compute runs the corefinement once both
// operands are kept.
//
// The object keeps its own meshes of the operands, built from the surfaces given; compute reads
// those surfaces again where it needs a second corefinement, so they must live until compute has
// returned. It runs on the caller's thread and takes no locks.
class ExactBoolean
{
public:
    ExactBoolean();
    ~ExactBoolean();
    ExactBoolean(const ExactBoolean &) = delete;
    ExactBoolean &operator=(const ExactBoolean &) = delete;

    // operand 0 is the first, 1 the second. True when the surface is kept; false, with reason
    // (one sentence without the operand's name, such as "has open edges"), when it is not a solid
    // as described above. Corner indices must name points of the surface, which must live and stay
    // as it is until compute has returned.
    bool setOperand(int operand, const TriangleSurface &surface, std::string &reason);

    // The operation (a value of ExactBooleanResult::Operation) on the kept operands, with the
    // intersection beside a union or a difference and the union beside an intersection, from
    // one corefinement. Where that partner is not manifold but the result is (the solids meet in
    // an edge that the partner would pinch), a second corefinement adds the difference beside a
    // union or an intersection, the union beside a difference, unless the intersection asked
    // for is empty (solids that only touch). Volumes are summed about the point reference (near
    // the operands, for their rounding errors). False, with reason, when an operand is missing or
    // the corefinement fails (throws); the operands are spent either way (corefinement splits
    // them), so a second compute needs them set again.
    bool compute(int operation, const std::array<double, 3> &reference,
        ExactBooleanResult &result, std::string &reason);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Remesh
} // namespace Facetry
