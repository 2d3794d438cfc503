#include "FacetryMirroredObject.h"

#include "FacetryMatrix.h"
#include "FacetryMesh.h"

#include <cmath>

namespace Facetry {

class MirroredObject::Impl
{
public:
    MirrorAxis mirrorAxis = AxisX;
    bool weld = false;
    bool flip = false;
    bool showOriginal = true;
    double offset = 0.0;
    // The tolerance is kept as its exponent, which `tolerance` reports exactly, and as the
    // distance that clipping and welding use.
    int toleranceExponent = 4;
    double tolerance = 1e-4;
    SharedPointer<Mesh> sourceMesh;
    SharedPointer<Mesh> keptHalf;
    SharedPointer<Mesh> reflectedHalf;
    SharedPointer<Mesh> finalMesh;
    // Displacement last applied to the source mesh.
    Vec3 shift {0.0f, 0.0f, 0.0f};
    // Centre of the source mesh's box with the mirror-axis coordinate 0, as of the last run.
    Vec3 planeCentre {0.0f, 0.0f, 0.0f};
};

MirroredObject::MirroredObject()
    : m_impl(new Impl)
{ }

MirroredObject::MirroredObject(SharedPointer<Mesh> mesh)
    : m_impl(new Impl)
{
    setOriginalMesh(mesh);
}

MirroredObject::~MirroredObject() = default;

void MirroredObject::setOriginalMesh(SharedPointer<Mesh> mesh)
{
    m_impl->sourceMesh = mesh;
    m_impl->keptHalf = mesh ? new Mesh(mesh.reference()) : nullptr;
}

SharedPointer<Mesh> MirroredObject::originalMesh() const
{
    if (!m_impl->sourceMesh)
        return SharedPointer<Mesh>();
    SharedPointer<Mesh> copy(new Mesh(m_impl->sourceMesh.reference()));
    const Vec3 &shift = m_impl->shift;
    copy->transform(MatrixUtilsT<float>::translation3D(-shift.x(), -shift.y(), -shift.z()));
    return copy;
}

SharedPointer<Mesh> MirroredObject::originalMeshWithOffset() const
{
    return m_impl->sourceMesh;
}

SharedPointer<Mesh> MirroredObject::reflectedMesh() const
{
    return m_impl->reflectedHalf;
}

SharedPointer<Mesh> MirroredObject::mirroredFinalMesh() const
{
    return m_impl->finalMesh;
}

void MirroredObject::setMirrorAxis(MirrorAxis axis)
{
    m_impl->mirrorAxis = axis;
}

MirroredObject::MirrorAxis MirroredObject::mirrorAxis() const
{
    return m_impl->mirrorAxis;
}

void MirroredObject::enableWeld(bool enable)
{
    m_impl->weld = enable;
}

bool MirroredObject::weldEnabled() const
{
    return m_impl->weld;
}

void MirroredObject::enableFlip(bool enable)
{
    m_impl->flip = enable;
}

bool MirroredObject::flipEnabled() const
{
    return m_impl->flip;
}

void MirroredObject::showOriginal(bool show)
{
    m_impl->showOriginal = show;
}

bool MirroredObject::originalVisible() const
{
    return m_impl->showOriginal;
}

void MirroredObject::setOffset(double offset)
{
    m_impl->offset = offset;
}

double MirroredObject::offset() const
{
    return m_impl->offset;
}

void MirroredObject::setTolerance(int n)
{
    m_impl->toleranceExponent = n;
    m_impl->tolerance = std::pow(10.0, -double(n));
}

int MirroredObject::tolerance() const
{
    return m_impl->toleranceExponent;
}

void MirroredObject::planePos(Vec3 &point) const
{
    point = m_impl->planeCentre;
    const int axis = m_impl->mirrorAxis;
    if (axis >= 0 && axis <= 2)
        point[axis] += float(m_impl->offset);
}

} // namespace Facetry
