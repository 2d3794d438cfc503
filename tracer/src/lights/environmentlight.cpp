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

bool IEnvironmentLight::lightDirections(VAZevir::Vector &first, VAZevir::Vector &second) const
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    return false;
}

VAZevir::Color DarkEnvironmentLight::color(const SolidRay &ray) const
{
    Q_UNUSED(ray)
    return VAZevir::Color::black();
}

VAZevir::Color DarkEnvironmentLight::colorFast(const VAZevir::Vector &dir) const
{
    Q_UNUSED(dir)
    return VAZevir::Color::black();
}

int DarkEnvironmentLight::sample(
    const VAZevir::Ray &ray, int n, DirShapeSample *out, VAZevir::UniformRandomGen &gen) const
{
    Q_UNUSED(ray)
    Q_UNUSED(n)
    Q_UNUSED(out)
    Q_UNUSED(gen)
    return 0;
}

int DarkEnvironmentLight::sample(int n, VAZevir::Ray *rays, VAZevir::Color *colors,
    float *invPdf, VAZevir::UniformRandomGen &gen) const
{
    Q_UNUSED(n)
    Q_UNUSED(rays)
    Q_UNUSED(colors)
    Q_UNUSED(invPdf)
    Q_UNUSED(gen)
    return 0;
}

int DarkEnvironmentLight::onTraceStart()
{
    return -1;
}

} // namespace LTTracer
