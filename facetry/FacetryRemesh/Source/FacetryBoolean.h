#pragma once

// Booleans of two meshes: exact ones by corefinement for two solids, VTK's poly-data boolean
// filter for other meshes, and a check of every result before it is handed out. CGAL and VTK stay
// behind this library's sources: nothing of them is seen here.

#include "FacetryShared.h"

#include <memory>
#include <string>

namespace Facetry {

class Mesh;

// The union, intersection or difference of two meshes as a new mesh, or no mesh and the reason.
//
// Two solids (each closed, manifold, consistently wound, without degenerate triangles or
// self-intersections, its shells facing out: checked, and the reason kept when one is not) are
// combined exactly, by corefinement with exact predicates: disjoint solids give both meshes for
// the union, the first for the difference and an empty mesh for the intersection; nested ones give
// the inner for the intersection; coplanar faces are cut where they overlap. The faces of such a
// result keep the material id, texture id and corner UVs of the operand face they lie in (UVs
// interpolated at new corners; ids as that operand numbers them), and its material and texture
// counts cover both operands'. The tolerance plays no part there.
//
// Any other pair (open meshes, closed ones that are no solids) goes through VTK's boolean filter
// as before: both meshes are converted to poly data (MeshConverter), filtered (first mesh as
// input 0, second as input 1) and the filter's first output, welded, converted back into a new
// mesh that holds positions and faces only. A mesh whose triangle faces cross one another (or
// fold onto each other), a pair where a corner of one mesh lies on the other's surface (within
// a millionth of their extent), and a pair where one mesh cuts a triangle of the other along a
// line that bends over an edge of the first and ends inside the triangle at both ends, on open
// edges of the first, while the first also meets that triangle's edges (within the larger of that
// distance and the tolerance), are refused before the filter, which can run forever or crash on
// them; faces of more corners the filter triangulates itself, and they are not checked for
// crossings.
//
// A result is handed out only when it passes the checks: every position finite; closed where
// both operands are; and for two closed operands a volume identity, within 1e-6 of vol(A) +
// vol(B), between the result (as stored, with float positions) and a second boolean of the same
// operands: vol(A u B) + vol(A n B) = vol(A) + vol(B) for a union, vol(A - B) + vol(A n B) =
// vol(A) for a difference and an intersection (the exact path computes that second boolean in the
// same corefinement, the filter runs again for it). Faces of polygons with more than three corners
// are fans of triangles for both paths.
//
// The boolean shares ownership of both meshes and only reads them; every perform computes anew
// and returns a mesh of its own. Until set, the operation is a union, the tolerance 1e-6 and
// reorientation on (the filter's own defaults). It runs on the caller's thread and takes no locks;
// the meshes must not change while perform runs.
//
// The filter's warnings and errors go to the library log (VTK's output window stays silent), and
// so does the reason of every failure.
class Boolean
{
public:
    // The filter's numbering; the filter clamps other values into this range (below 0 acts as
    // Union, above 2 as Difference).
    enum Operation : int { Union = 0, Intersection = 1, Difference = 2 };

    Boolean(SharedPointer<Mesh> first, SharedPointer<Mesh> second);
    ~Boolean();
    Boolean(const Boolean &) = delete;
    Boolean &operator=(const Boolean &) = delete;

    void setOperation(Operation operation);
    // The filter's tolerance for points of the intersection.
    void setTolerance(double tolerance);
    // Whether a difference turns the faces it takes from the second mesh to face out of the
    // result; off, they keep their own winding (and, facing against their neighbours, lie on
    // copies of the corners they share with the first mesh's faces; the checks then judge the
    // surface as computed, before the turn).
    void setReorient(bool reorient);

    // A new mesh with the result, or null: when either mesh is null, has no faces or a position
    // that is not finite, when a mesh for the filter intersects itself, has a corner on the
    // other's surface or ends a bent line of intersection inside a triangle of the other at both
    // ends, when a conversion, the corefinement or the filter throws, when the filter
    // reports an error, or when the result fails a check. A result without faces (the intersection
    // of disjoint solids) is a result.
    SharedPointer<Mesh> perform();

    // How the last perform computed: not at all (a null mesh, or before any perform), exactly or
    // through the filter.
    enum class Method { None, Exact, Filter };
    Method method() const;
    // Why the last perform gave no mesh, as a sentence for the user; empty after a result.
    std::string failureReason() const;
    // Why the last perform did not compute exactly (which mesh is no solid, and why); empty when
    // it did.
    std::string inexactReason() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
