#include "FacetrySubdivisionObject.h"

#include "FacetryCCMeshSubdivider.h"
#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryMesh.h"

namespace Facetry {

namespace {

// Levels a mesh may receive to become acceptable to the evaluator, counting the levels already
// applied: after one level every face of a closed mesh is an evaluable quad, after two every face
// whose corners are interior; faces along a boundary may never be.
constexpr unsigned int compatibilityLevelLimit = 2;

// Applies single levels while the evaluator rejects the mesh and fewer than the limit have been
// applied; `applied` counts the levels of this call so far.
void subdivideUntilCompatible(LimitSurfaceEvaluator &evaluator, const SharedPointer<Mesh> &mesh,
    unsigned int applied, VAZevir::StatusObserver *observer)
{
    while (applied < compatibilityLevelLimit && !evaluator.isMeshCCCompatible(mesh)) {
        CCMeshSubdivider().subdivide(mesh, 1, observer);
        ++applied;
    }
}

} // namespace

class SubdivisionObject::Impl
{
public:
    // Declared in this order so that the subdivided mesh is released before the control mesh.
    SharedPointer<Mesh> controlMesh;
    SharedPointer<Mesh> subdividedMesh;
    unsigned int subdivInterCount = 0;
    bool pushVerticesToLimit = false;
    unsigned int limitSurfaceGridResolution = 1;
};

SubdivisionObject::SubdivisionObject()
    : m_impl(new Impl)
{ }

SubdivisionObject::SubdivisionObject(SharedPointer<Mesh> controlMesh)
    : m_impl(new Impl)
{
    setControlMesh(controlMesh);
}

SubdivisionObject::~SubdivisionObject() = default;

void SubdivisionObject::setControlMesh(SharedPointer<Mesh> controlMesh)
{
    m_impl->controlMesh = controlMesh;
    m_impl->subdividedMesh = controlMesh ? new Mesh(controlMesh.reference()) : nullptr;
}

SharedPointer<Mesh> SubdivisionObject::controlMesh() const
{
    return m_impl->controlMesh;
}

SharedPointer<Mesh> SubdivisionObject::subdividedMesh() const
{
    return m_impl->subdividedMesh;
}

void SubdivisionObject::setSubdivInterCount(unsigned int count)
{
    m_impl->subdivInterCount = count;
}

unsigned int SubdivisionObject::subdivInterCount() const
{
    return m_impl->subdivInterCount;
}

void SubdivisionObject::setPushVerticesToLimit(bool push)
{
    m_impl->pushVerticesToLimit = push;
}

bool SubdivisionObject::pushVerticesToLimit() const
{
    return m_impl->pushVerticesToLimit;
}

void SubdivisionObject::setLimitSurfaceGridResolution(unsigned int resolution)
{
    m_impl->limitSurfaceGridResolution = resolution;
}

unsigned int SubdivisionObject::limitSurfaceGridResolution() const
{
    return m_impl->limitSurfaceGridResolution;
}

void SubdivisionObject::subdivide(VAZevir::StatusObserver *observer)
{
    if (!m_impl->controlMesh)
        return;
    const SharedPointer<Mesh> mesh(new Mesh(m_impl->controlMesh.reference()));
    m_impl->subdividedMesh = mesh;
    if (!m_impl->pushVerticesToLimit) {
        CCMeshSubdivider().subdivide(mesh, m_impl->subdivInterCount, observer);
        return;
    }
    LimitSurfaceEvaluator evaluator;
    for (unsigned int level = 0; level < m_impl->subdivInterCount; ++level)
        CCMeshSubdivider().subdivide(mesh, 1, observer);
    subdivideUntilCompatible(evaluator, mesh, m_impl->subdivInterCount, observer);
    evaluator.evaluate(mesh, m_impl->limitSurfaceGridResolution, observer);
}

// --- SmartMeshSubdivider

SmartMeshSubdivider::SmartMeshSubdivider() = default;

SmartMeshSubdivider::~SmartMeshSubdivider() = default;

void SmartMeshSubdivider::subdivide(
    SharedPointer<Mesh> mesh, unsigned int resolution, VAZevir::StatusObserver *observer)
{
    if (!mesh)
        return;
    LimitSurfaceEvaluator evaluator;
    subdivideUntilCompatible(evaluator, mesh, 0, observer);
    evaluator.evaluate(mesh, resolution, observer);
}

} // namespace Facetry
