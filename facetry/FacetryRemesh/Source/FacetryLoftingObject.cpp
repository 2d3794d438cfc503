#include "FacetryLoftingObject.h"

#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryLofting.h"
#include "FacetryMesh.h"

namespace Facetry {

namespace {

// Levels a lofted mesh may receive in one lofting, counting those of the lofting itself, while the
// evaluator's quad test fails: after one level every face is a quad with at most one corner that
// was a vertex before and one that was a face centre, which the test accepts; a mesh it still
// rejects would be rejected forever, and each further level multiplies the face count by four.
constexpr unsigned int quadTestLevelLimit = 2;

} // namespace

class LoftingObject::Impl
{
public:
    PolylineNetwork controlNetwork;
    SharedPointer<Mesh> loftedMesh;
    unsigned int subdivInterCount = 2;
    bool flipNormals = false;
    float smoothShadingAngle = 0.0f;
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

void LoftingObject::constructCCSurface(VAZevir::StatusObserver *observer)
{
    const SharedPointer<Mesh> mesh(new Mesh);
    m_impl->loftedMesh = mesh;
    Lofting lofting(mesh);
    lofting.constructCCSurface(
        m_impl->controlNetwork, m_impl->subdivInterCount, m_impl->flipNormals, observer);
    if (m_impl->pushVerticesToLimit) {
        LimitSurfaceEvaluator evaluator;
        unsigned int applied = m_impl->subdivInterCount;
        while (applied < quadTestLevelLimit && !evaluator.isQuadrilateralMesh(mesh)) {
            lofting.subdivide(1, observer);
            ++applied;
        }
        evaluator.evaluate(mesh, m_impl->limitSurfaceGridResolution, observer);
    }
    mesh->setSmoothShadingAngle(m_impl->smoothShadingAngle, false);
    mesh->updateNormals(true, true);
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

void LoftingObject::setSmoothShadingAngle(float degrees)
{
    m_impl->smoothShadingAngle = degrees;
}

float LoftingObject::smoothShadingAngle() const
{
    return m_impl->smoothShadingAngle;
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
