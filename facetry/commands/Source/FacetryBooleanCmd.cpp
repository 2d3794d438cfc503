#include "FacetryBooleanCmd.h"

#include "FacetryBoolean.h"
#include "FacetryMeshTriangulator.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Facetry {

namespace {

// Splits every face of the mesh into triangles, in place.
void triangulateAll(SharedPointer<Mesh> mesh)
{
    std::vector<FaceHandle> faces;
    faces.reserve(std::size_t(mesh->faceCount()));
    for (int face = 0; face < mesh->faceCount(); ++face)
        faces.emplace_back(face);
    MeshTriangulator().triangulate(mesh, faces, nullptr);
}

bool outsideBox(const Vec3 &p, const Vec3 &lo, const Vec3 &hi)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] < lo[axis] || p[axis] > hi[axis])
            return true;
    }
    return false;
}

// Removes what a difference left outside the first operand's box [lo, hi], in passes: each takes
// the vertex of highest index strictly outside the box (one on its surface is inside) and deletes
// its faces, with the vertices they leave alone, then compacts the mesh. A vertex without faces
// ends the trimming after the mesh's isolated vertices are gone. Nothing happens when the mesh's
// own box does not reach outside [lo, hi].
void trimToBox(Mesh &mesh, const Vec3 &lo, const Vec3 &hi)
{
    Vec3 meshLo, meshHi;
    mesh.computeAABoundingBox(meshLo, meshHi);
    if (!outsideBox(meshLo, lo, hi) && !outsideBox(meshHi, lo, hi))
        return;
    std::vector<FaceHandle> faces;
    for (;;) {
        int outside = mesh.vertexCount() - 1;
        while (outside >= 0 && !outsideBox(mesh.vertex(outside), lo, hi))
            --outside;
        if (outside < 0)
            return;
        faces.clear();
        mesh.facesForVertex(VertexHandle(outside), faces);
        for (const FaceHandle &face : faces)
            mesh.deleteFace(face, true);
        if (faces.empty())
            mesh.deleteIsolatedVertices();
        mesh.collectGarbage();
        if (faces.empty())
            return;
    }
}

} // namespace

class BooleanCmd::Impl
{
public:
    SharedPointer<Mesh> first;
    SharedPointer<Mesh> second;
    int operation = 0;
    bool reorient = false;
    float tolerance = 0.0f;
    bool hasResult = false;
};

BooleanCmd::BooleanCmd(SharedPointer<Mesh> target, SharedPointer<Mesh> first,
    SharedPointer<Mesh> second, int operation, bool reorient, float tolerance)
    : ReplaceMeshCmd(target, std::string())
    , m_impl(new Impl)
{
    m_impl->first = first;
    m_impl->second = second;
    m_impl->operation = operation;
    m_impl->reorient = reorient;
    m_impl->tolerance = tolerance;
}

BooleanCmd::~BooleanCmd() = default;

bool BooleanCmd::hasResult() const
{
    return m_impl->hasResult;
}

void BooleanCmd::doOperation(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    d.hasResult = false;
    SharedPointer<Mesh> target = destMesh();
    if (!target || !d.first || !d.second)
        return;

    // A target that is also an operand is triangulated with it: without a result it gets its
    // former self back.
    std::unique_ptr<Mesh> formerTarget;
    if (target == d.first.ptr() || target == d.second.ptr())
        formerTarget.reset(new Mesh(*target));

    triangulateAll(d.first);
    triangulateAll(d.second);
    // The box of the first operand as triangulated, before the target (which may be that
    // operand) receives the result.
    Vec3 firstLo, firstHi;
    d.first->computeAABoundingBox(firstLo, firstHi);

    Boolean boolean(d.first, d.second);
    boolean.setOperation(Boolean::Operation(d.operation));
    boolean.setReorient(d.reorient);
    boolean.setTolerance(double(d.tolerance));
    const SharedPointer<Mesh> result = boolean.perform();
    if (!result) {
        if (formerTarget)
            target.reference() = *formerTarget;
        return;
    }
    target.reference() = result.reference();
    d.hasResult = true;

    // The filter's codes beyond 2 are differences too.
    if (d.operation >= Boolean::Difference)
        trimToBox(target.reference(), firstLo, firstHi);
}

} // namespace Facetry
