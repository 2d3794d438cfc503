#include "FacetryLoftingObject.h"

#include "FacetryMesh.h"

namespace Facetry {

class LoftingObject::Impl
{
public:
    PolylineNetwork controlNetwork;
    SharedPointer<Mesh> loftedMesh;
    unsigned int subdivInterCount = 2;
    bool flipNormals = false;
    bool pushVerticesToLimit = false;
    unsigned int limitSurfaceGridResolution = 1;
};

LoftingObject::LoftingObject()
    : m_impl(new Impl)
{ }

LoftingObject::LoftingObject(const PolylineNetwork &network)
    : m_impl(new Impl)
{
    m_impl->controlNetwork = network;
    m_impl->loftedMesh = new Mesh;
}

LoftingObject::~LoftingObject() = default;

void LoftingObject::setControlPolylineNetwork(const PolylineNetwork &network)
{
    m_impl->controlNetwork = network;
}

PolylineNetwork LoftingObject::controlPolylineNetwork() const
{
    return m_impl->controlNetwork;
}

SharedPointer<Mesh> LoftingObject::loftedMesh() const
{
    return m_impl->loftedMesh;
}

void LoftingObject::setSubdivInterCount(unsigned int count)
{
    m_impl->subdivInterCount = count;
}

unsigned int LoftingObject::subdivInterCount() const
{
    return m_impl->subdivInterCount;
}

void LoftingObject::setFlipNormals(bool flip)
{
    m_impl->flipNormals = flip;
}

bool LoftingObject::flipNormals() const
{
    return m_impl->flipNormals;
}

void LoftingObject::setPushVerticesToLimit(bool push)
{
    m_impl->pushVerticesToLimit = push;
}

bool LoftingObject::pushVerticesToLimit() const
{
    return m_impl->pushVerticesToLimit;
}

void LoftingObject::setLimitSurfaceGridResolution(unsigned int resolution)
{
    m_impl->limitSurfaceGridResolution = resolution;
}

unsigned int LoftingObject::limitSurfaceGridResolution() const
{
    return m_impl->limitSurfaceGridResolution;
}

} // namespace Facetry
