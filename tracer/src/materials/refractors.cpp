/*
 * Bends rays through the surface, either along one exact direction or through randomly tilted
 * microfacets. Both sample methods first test for total reflection about the shading normal and
 * return 0 before using any random number. The glossy kind then repeats the test for each facet,
 * and marks failed samples with weight 0 instead of removing them.
 */
#include "refractors.h"

#include "localscatterprops.h"
#include "scattersampling.h"
#include "tracerecords.h"

#include "ltu_random.h"

#include <cmath>

namespace LTTracer {

// --- SpecularRefractor ---

int SpecularRefractor::type() const
{
    return Transmission;
}

int SpecularRefractor::spread() const
{
    return Specular;
}

VAZevir::Color SpecularRefractor::bxdf(
    const LocalScatterProps &, const VAZevir::Vector &, const VAZevir::Vector &) const
{
    return VAZevir::Color::black();
}

int SpecularRefractor::sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int,
    ScatterDirSample *samples, VAZevir::UniformRandomGen &) const
{
    const float eta = props.outerIor / props.ior;
    // By Snell's law k is the squared sine of the refracted angle. From index 1.5 into 1 with wo.z
    // 0.6, k is 2.25 * 0.64 = 1.44, so no ray passes.
    const float k = eta * eta * (1.0f - wo.z() * wo.z());
    if (!(k < 1.0f))
        return 0; // total internal reflection
    const float cosT = std::sqrt(1.0f - k);
    samples[0].direction = VAZevir::Vector(-eta * wo.x(), -eta * wo.y(), -cosT);
    // Dividing by cosT cancels the cosine of the refracted direction.
    samples[0].color = props.specularColor * (props.reflectance / (cosT * eta * eta));
    samples[0].weight = 1.0f;
    return 1;
}

VAZevir::Color SpecularRefractor::totalScatterFactor(const LocalScatterProps &props) const
{
    return props.specularColor * props.reflectance;
}

// --- GlossyRefractor ---

int GlossyRefractor::type() const
{
    return Transmission;
}

int GlossyRefractor::spread() const
{
    return Glossy;
}

// Evaluates the lobe as a reflection, so wi must lie on the same side as wo; a direction below the
// surface gives black. That is why sample passes the mirrored direction, not the refracted one.
VAZevir::Color GlossyRefractor::bxdf(
    const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const
{
    if (wo.z() < 0.0001f || wi.z() < 0.0001f)
        return VAZevir::Color::black();
    const float e = props.refractionExponent;
    const VAZevir::Vector h = (wo + wi).normalized();
    const float density = (e + 2.0f) * 0.15915494f * std::pow(h.z(), e);
    const float f = density * microfacetShade(wo, wi, h) / (4.0f * wo.z() * wi.z());
    return props.specularColor * (props.reflectance * f);
}

int GlossyRefractor::sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
    ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const
{
    const float eta = props.outerIor / props.ior;
    const float eta2 = eta * eta;
    if (!(eta2 * (1.0f - wo.z() * wo.z()) < 1.0f))
        return 0; // total internal reflection about the shading normal
    const float r1 = gen.get();
    const float r2 = gen.get();
    const float e = props.refractionExponent;
    const float p = 1.0f / (1.0f + e);
    for (int i = 0; i < count; ++i) {
        ScatterDirSample &s = samples[i];
        float u;
        float v;
        scatterSamplePoint(i, r1, r2, u, v);
        const VAZevir::Vector h = VAZevir::genNCosineDistVec(p, u, v);
        // Defined values for samples skipped below, which still count in the returned number.
        s.direction = h;
        s.color = VAZevir::Color::black();
        const float c = VAZevir::dotProduct(wo, h);
        if (c <= 0.0f) {
            s.weight = 0.0f;
            continue;
        }
        const float k = eta2 * (1.0f - c * c);
        if (k >= 1.0f) {
            s.weight = 0.0f; // this facet reflects totally
            continue;
        }
        const VAZevir::Vector mirrored = h * (2.0f * c) - wo;
        s.color = bxdf(props, wo, mirrored) * (1.0f / eta2);
        // For a facet along the normal this reduces to the direction SpecularRefractor computes,
        // with z equal to -sqrt(1 - k).
        s.direction = h * (eta * c - std::sqrt(1.0f - k)) - wo * eta;
        // The inverse density of the mirrored direction, kept for the refracted one.
        s.weight = 25.132742f * c / ((1.0f + e) * std::pow(h.z(), e));
    }
    return count;
}

VAZevir::Color GlossyRefractor::totalScatterFactor(const LocalScatterProps &props) const
{
    return props.specularColor * props.reflectance;
}

} // namespace LTTracer
