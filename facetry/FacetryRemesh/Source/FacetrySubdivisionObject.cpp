#include "FacetrySubdivisionObject.h"

#include "FacetryMesh.h"

namespace Facetry {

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

} // namespace Facetry
