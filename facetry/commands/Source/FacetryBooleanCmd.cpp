#include "FacetryBooleanCmd.h"

#include "FacetryBoolean.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshTriangulator.h"

#include <cstddef>
#include <memory>
#include <string>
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
// ends the trimming after the mesh's isolated vertices are gone. Nothing happens, and the answer
// is false, when the mesh's own box does not reach outside [lo, hi]; true when faces were trimmed.
bool trimToBox(Mesh &mesh, const Vec3 &lo, const Vec3 &hi)
{
    Vec3 meshLo, meshHi;
    mesh.computeAABoundingBox(meshLo, meshHi);
    if (!outsideBox(meshLo, lo, hi) && !outsideBox(meshHi, lo, hi))
        return false;
    std::vector<FaceHandle> faces;
    for (;;) {
        int outside = mesh.vertexCount() - 1;
        while (outside >= 0 && !outsideBox(mesh.vertex(outside), lo, hi))
            --outside;
        if (outside < 0)
            return true;
        faces.clear();
        mesh.facesForVertex(VertexHandle(outside), faces);
        for (const FaceHandle &face : faces)
            mesh.deleteFace(face, true);
        if (faces.empty())
            mesh.deleteIsolatedVertices();
        mesh.collectGarbage();
        if (faces.empty())
            return true;
    }
}

bool hasOpenEdges(const Mesh &mesh)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    for (const OpenMesh::EdgeHandle edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            return true;
    }
    return false;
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
    bool emptyResult = false;
    std::string failure;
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

bool BooleanCmd::emptyResult() const
{
    return m_impl->hasResult && m_impl->emptyResult;
}

std::string BooleanCmd::failureReason() const
{
    return m_impl->failure;
}

void BooleanCmd::doOperation(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    d.hasResult = false;
    d.emptyResult = false;
    d.failure.clear();
    SharedPointer<Mesh> target = destMesh();
    if (!target || !d.first || !d.second) {
        d.failure = "a mesh is missing";
        return;
    }

    // A target that is also an operand is triangulated with it: without a result it gets its
    // former self back.
    std::unique_ptr<Mesh> formerTarget;
    if (target == d.first.ptr() || target == d.second.ptr())
        formerTarget.reset(new Mesh(*target));
    auto giveUp = [&](const std::string &reason) {
        d.failure = reason;
        if (formerTarget)
            target.reference() = *formerTarget;
    };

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
    SharedPointer<Mesh> result = boolean.perform();
    if (!result) {
        giveUp(boolean.failureReason());
        return;
    }

    // What VTK's filter leaves of a difference can reach beyond the first operand (the filter's
    // codes beyond 2 are differences too); an exact difference never does.
    if (d.operation >= Boolean::Difference && boolean.method() == Boolean::Method::Filter) {
        const bool closed = !hasOpenEdges(*result);
        if (trimToBox(result.reference(), firstLo, firstHi) && closed
            && hasOpenEdges(*result)) {
            giveUp("VTK's boolean filter gave a difference beyond the first mesh");
            return;
        }
    }
    target.reference() = result.reference();
    d.hasResult = true;
    d.emptyResult = target->faceCount() == 0;
}

} // namespace Facetry
