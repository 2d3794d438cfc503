/*
 * Supplies neutral defaults for lights without preparation, densities or principal directions; an
 * override of density or colorFast also takes effect in colorFastAndDensity.
 */
#include "environmentlight.h"

#include <QtGlobal>

namespace LTTracer {

int IEnvironmentLight::onTraceStart()
{
    return 0;
}

float IEnvironmentLight::softShadowFactor() const
{
    return 0.0f;
}

float IEnvironmentLight::density(const VAZevir::Vector &normal, const VAZevir::Vector &dir) const
{
    Q_UNUSED(normal)
    Q_UNUSED(dir)
    return 0.0f;
}

VAZevir::Color IEnvironmentLight::colorFastAndDensity(
    const VAZevir::Vector &normal, const VAZevir::Vector &dir, float &density) const
{
    // The parameter density hides the method of that name, hence the explicit this->.
    density = this->density(normal, dir);
    return colorFast(dir);
}

bool IEnvironmentLight::lightDirections(VAZevir::Vector &first, VAZevir::Vector &second) const
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    return false;
}

} // namespace LTTracer
