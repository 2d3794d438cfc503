#pragma once

// The reflecting scatter functions other than the microfacet reflectors: the ideal mirror, the
// Lambertian and Oren-Nayar diffuse reflectors and the shadow catcher.
//
// Like every scatter function they hold no data; the shared instances (scatterfunctions.h) are
// used by all render threads at once.

#include "scatterfunction.h"

namespace LTTracer {

// Ideal mirror of specularColor * reflectance: one sample along the mirror direction of wo.
// A viewer at or below the horizon (wo.z under a small epsilon) gives no sample, since the
// sample's value would divide by wo.z.
class SpecularReflector : public ScatterFunction
{
public:
    int type() const override;
    int spread() const override;
    VAZevir::Color bxdf(const LocalScatterProps &props, const VAZevir::Vector &wo,
        const VAZevir::Vector &wi) const override;
    int sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const override;
    VAZevir::Color totalScatterFactor(const LocalScatterProps &props) const override;
};

// Lambertian reflection of diffuseColor * reflectance, sampled with cosine-weighted directions.
class LambertianReflector : public ScatterFunction
{
public:
    int type() const override;
    int spread() const override;
    VAZevir::Color bxdf(const LocalScatterProps &props, const VAZevir::Vector &wo,
        const VAZevir::Vector &wi) const override;
    int sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const override;
    VAZevir::Color totalScatterFactor(const LocalScatterProps &props) const override;
};

// The qualitative Oren-Nayar model of a rough diffuse surface with a fixed roughness of 30
// degrees, sampled like the Lambertian reflector. A grazing viewer (|wo.z| under a small
// epsilon) scatters nothing: the model divides by |wo.z| there.
class OrenNayarReflector : public ScatterFunction
{
public:
    // The model's constants for sigma = pi / 6: 1 - s^2 / (2 (s^2 + 0.33)) and
    // 0.45 s^2 / (s^2 + 0.09).
    static constexpr float A = 0.77310842f;
    static constexpr float B = 0.33878383f;

    int type() const override;
    int spread() const override;
    VAZevir::Color bxdf(const LocalScatterProps &props, const VAZevir::Vector &wo,
        const VAZevir::Vector &wi) const override;
    int sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const override;
    VAZevir::Color totalScatterFactor(const LocalScatterProps &props) const override;
};

// The shadow-catching surface. Its samples are fixed: the mirror direction carrying
// specularColor (not scaled by reflectance) and the unchanged ray carrying white; it always
// writes both, whatever count is.
class ShadowCatchReflector : public ScatterFunction
{
public:
    int type() const override;
    int spread() const override;
    VAZevir::Color bxdf(const LocalScatterProps &props, const VAZevir::Vector &wo,
        const VAZevir::Vector &wi) const override;
    int sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const override;
    VAZevir::Color totalScatterFactor(const LocalScatterProps &props) const override;
};

} // namespace LTTracer
