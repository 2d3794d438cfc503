#pragma once

// The light that reaches the scene from infinitely far away: the interface of the light probe and
// of the procedural sky.

#include "ltu_color.h"
#include "ltu_vector.h"

namespace VAZevir {
class UniformRandomGen;
} // namespace VAZevir

namespace LTTracer {

class DirShapeSample;
class SolidRay;

// An environment light as the tracer drives it. Directions are given in the light's own frame
// (the tracer applies its environment rotation). The tracer calls setLightPower, softShadowFactor,
// onTraceStart and average on one thread before the render threads start; during a render any
// number of threads call color, colorFast and both sample operations, which only read.
//
// The tracer creates, owns and deletes each light through its concrete type; the interface itself
// cannot be deleted through.
class IEnvironmentLight
{
public:
    // The mean radiance, light power included.
    virtual VAZevir::Color average() const = 0;
    // The filtered radiance seen along the ray's direction.
    virtual VAZevir::Color color(const SolidRay &ray) const = 0;
    // The unfiltered radiance in direction dir.
    virtual VAZevir::Color colorFast(const VAZevir::Vector &dir) const = 0;
    // Direct lighting of a point: ray holds the point and its surface normal. Writes up to n
    // samples (direction and weight) to out and returns how many it wrote.
    virtual int sample(const VAZevir::Ray &ray, int n, DirShapeSample *out,
        VAZevir::UniformRandomGen &gen) const = 0;
    // The density per steradian with which sample, asked for the surface normal, draws the
    // direction dir (both in the light's frame); +infinity where a dedicated sample of its own
    // covers dir (a light source smaller than any density could resolve). Rays sampled by a
    // glossy surface weigh the environment they see against these samples, so that the light
    // both reach is counted once. 0 here: such rays then carry all of the glossy reflection.
    virtual float density(const VAZevir::Vector &normal, const VAZevir::Vector &dir) const;
    // colorFast(dir), with density(normal, dir) written to density: direct lighting asks for
    // both for every sample that glossy rays also see. Both calls here; a light that finds both
    // through the same steps does them once.
    virtual VAZevir::Color colorFastAndDensity(
        const VAZevir::Vector &normal, const VAZevir::Vector &dir, float &density) const;
    // Photon emission: writes n rays that start outside the scene and point into it, their
    // colours and inverse solid-angle densities (colors and invPdf may be null); returns how many.
    virtual int sample(int n, VAZevir::Ray *rays, VAZevir::Color *colors, float *invPdf,
        VAZevir::UniformRandomGen &gen) const = 0;
    // Prepares the light before a render; negative when it cannot light this render, which the
    // tracer then renders without an environment light. 0 here.
    virtual int onTraceStart();
    // Scales the radiance reported from now on, and average(), by power.
    virtual void setLightPower(float power) = 0;
    // 0 here.
    virtual float softShadowFactor() const;
    // Writes the light's two principal light directions and returns true; here it writes nothing
    // and returns false.
    virtual bool lightDirections(VAZevir::Vector &first, VAZevir::Vector &second) const;

protected:
    IEnvironmentLight() = default;
    ~IEnvironmentLight() = default;
    IEnvironmentLight(const IEnvironmentLight &) = default;
    IEnvironmentLight &operator=(const IEnvironmentLight &) = default;
};

} // namespace LTTracer
