/*
 * Supplies the defaults for materials: the overall colour is the texture colour, and local
 * scattering leaves the caller's records untouched.
 */
#include "basematerial.h"

#include <QtGlobal>

namespace LTTracer {

BaseMaterial::~BaseMaterial() = default;

VAZevir::Color BaseMaterial::getOverallColor(
    const VAZevir::Point &point, const float (&uv)[2]) const
{
    return getTextureColor(point, uv);
}

void BaseMaterial::getLocalProps2(LocalScatterProps &props, HitRecord &hit, bool flag) const
{
    Q_UNUSED(props)
    Q_UNUSED(hit)
    Q_UNUSED(flag)
}

} // namespace LTTracer
