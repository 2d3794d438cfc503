/*
 * Supplies the fallback behaviour a shape has unless it overrides it: the area comes from its
 * bounding box, the preview is its ordinary mesh, both sampling calls return -1, and optional
 * features are null.
 */
#include "lton_baseshape.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"

namespace LTTracer {

VolumeScatterer::~VolumeScatterer() = default;

BaseShape::~BaseShape() = default;

float BaseShape::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    VAZevir::BoundingBox box;
    // The box is reset before calcBox fills it, so no earlier extent enters the area.
    box.reset();
    calcBox(box, transform);
    return box.area();
}

Facetry::SharedPointer<Facetry::Mesh> BaseShape::previewMesh() const
{
    return mesh();
}

BaseShape *BaseShape::shape() const
{
    // Lets callers holding a const shape get a mutable pointer to the same object; nothing is
    // copied.
    return const_cast<BaseShape *>(this);
}

int BaseShape::sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
    VAZevir::UniformRandomGen &random) const
{
    Q_UNUSED(ray)
    Q_UNUSED(count)
    Q_UNUSED(samples)
    Q_UNUSED(random)
    return -1;
}

int BaseShape::sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const
{
    Q_UNUSED(count)
    Q_UNUSED(rays)
    Q_UNUSED(random)
    return -1;
}

VAZevir::ParameterContainer *BaseShape::meshSettings() const
{
    return nullptr;
}

const VAZevir::Color *BaseShape::deltaLight() const
{
    return nullptr;
}

bool BaseShape::isAnalyticalShape() const
{
    return true;
}

const VolumeScatterer *BaseShape::volumeScatterer() const
{
    return nullptr;
}

} // namespace LTTracer
