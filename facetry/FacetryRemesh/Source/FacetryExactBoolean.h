#pragma once

// Booleans of two solids by corefinement with exact predicates (CGAL's Polygon Mesh Processing).
// CGAL stays behind this header: its source is the one file of the library that includes CGAL,
// which is slow to compile, and nothing of CGAL is seen here. Boolean is the only caller.

#include <array>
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

// The union, intersection and difference (first minus second) of two solids, from one
// corefinement. Each result comes with the triangle of the operands that each of its triangles
// lies in: an index into the first operand's triangles, or the first operand's triangle count
// plus an index into the second's.
struct ExactBooleanResults
{
    enum Operation : int { Union = 0, Intersection = 1, Difference = 2 };

    std::array<TriangleSurface, 3> surfaces;
    std::array<std::vector<int>, 3> origins;
    // Whether the result is a manifold surface; where it is not (solids that touch along an edge
    // or at a point only), the surface is left empty.
    std::array<bool, 3> manifold = {{false, false, false}};
};

// The two operands and the booleans of them. setOperand checks that a surface bounds a solid that
// the corefinement takes: closed, manifold, consistently wound, without degenerate triangles and
// without self-intersections, each shell facing out of the solid it bounds. It keeps the surface
// only when all of that holds, and says why not otherwise. compute runs the corefinement once both
// operands are kept.
//
// The object keeps copies of the operands; it runs on the caller's thread and takes no locks.
class ExactBoolean
{
public:
    ExactBoolean();
    ~ExactBoolean();
    ExactBoolean(const ExactBoolean &) = delete;
    ExactBoolean &operator=(const ExactBoolean &) = delete;

    // operand 0 is the first, 1 the second. True when the surface is kept; false, with reason
    // (one sentence without the operand's name, such as "has open edges"), when it is not a solid
    // as described above. Corner indices must name points of the surface.
    bool setOperand(int operand, const TriangleSurface &surface, std::string &reason);

    // The three booleans of the kept operands. False, with reason, when an operand is missing or
    // the corefinement fails (throws); the operands are spent either way (corefinement splits
    // them), so a second compute needs them set again.
    bool compute(ExactBooleanResults &results, std::string &reason);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Remesh
} // namespace Facetry
