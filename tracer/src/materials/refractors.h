#pragma once

// The transmitting scatter functions: the ideal refractor and the glossy (fuzzy) refractor.
// Both read the ratio eta = outerIor / ior of the indices on the two sides and the tint
// specularColor * reflectance; both refuse to scatter (return 0 samples) under total internal
// reflection about the shading normal, so that the tracer hands their share to later entries.
//
// Like every scatter function they hold no data; the shared instances (scatterfunctions.h) are
// used by all render threads at once.

#include "scatterfunction.h"

namespace LTTracer {

// Ideal refraction: one sample along the refracted direction of wo.
class SpecularRefractor : public ScatterFunction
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

// Glossy refraction through microfacets with a cosine-power distribution of exponent
// refractionExponent. Each sample refracts wo through a sampled microfacet and carries the
// value and inverse density of the direction mirrored about that facet.
class GlossyRefractor : public ScatterFunction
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
