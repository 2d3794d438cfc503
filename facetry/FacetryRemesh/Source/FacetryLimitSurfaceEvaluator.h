#pragma once

// Exact evaluation of the Catmull-Clark limit surface of a quad mesh.

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class Mesh;

// Replaces the quads of a mesh by grids of points that lie exactly on the mesh's Catmull-Clark
// limit surface, and answers whether a mesh is ready for that. Each quad with at most one
// extraordinary vertex (valence other than 4) whose corners are interior and surrounded by quads
// is evaluated from the eigenstructure of the subdivision matrix of its valence; neighbouring
// quads share the limit vertices of their common edges and corners.
//
// The eigenstructures come from "ccdata50NT.dat" in the current working directory when that file
// is present and valid (it is read anew at every call), otherwise from the built-in table
// (eigenData). Every call builds its own working state; the object holds nothing between calls.
class LimitSurfaceEvaluator : public NonCopyable
{
public:
    LimitSurfaceEvaluator();
    ~LimitSurfaceEvaluator();

    // Replaces every quad that can be evaluated by res x res quads through limit points, each
    // vertex carrying its limit normal and its unit tangent in "vertex_tangents"; other faces are
    // skipped and kept, those that share corners with replaced quads reconnected to the new grids
    // through the shared limit vertices (corners left without faces are removed). Res 0 does
    // nothing. The observer, when not null, sees started,
    // operationStarted(1), (0, 0), "Performing Limit surface evaluation...", the fraction after
    // each evaluated face, (1, 1) after each rebuilt face, then completed.
    void evaluate(SharedPointer<Mesh> mesh, unsigned int res, VAZevir::StatusObserver *observer);

    // The limit point, unit normal and unit tangent above `point` over `face`; false, with the
    // outputs untouched, when the face cannot be evaluated or the point has no parameters.
    bool evaluateAtPoint(SharedPointer<Mesh> mesh, const FaceHandle &face, const Vec3 &point,
        Vec3 &limitPoint, Vec3 &normal, Vec3 &tangent);

    // Every face is a quad with at most one vertex of valence other than 4 (boundary vertices
    // count like any other). A mesh without faces passes.
    bool isMeshCCCompatible(SharedPointer<Mesh> mesh);
    // Every face is a quad with at most two interior vertices of valence other than 4 (boundary
    // vertices are not counted). A mesh without faces passes.
    bool isQuadrilateralMesh(SharedPointer<Mesh> mesh);

private:
    friend struct LimitSurfaceEvaluatorTestAccess;

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
