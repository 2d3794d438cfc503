/*
 * Evaluates and samples reflection in the shading frame, where the z component of a direction is
 * its cosine to the normal. Each sample call fills the caller's array with directions, values and
 * inverse densities and returns the number written. The diffuse kinds draw cosine-weighted
 * directions, whose inverse density is pi over the cosine. The mirror and the shadow catcher have
 * fixed directions, so their bxdf is black and their weights are 1. Nothing is kept between calls;
 * surface numbers come from props and random numbers from the caller's generator.
 */
#include "reflectors.h"

#include "localscatterprops.h"
#include "scattersampling.h"
#include "tracerecords.h"

#include "ltu_random.h"

#include <cmath>

namespace LTTracer {

namespace {

const float InvPi = 0.31830987f;
const float Pi = 3.14159265f;
// Below this cosine a viewer counts as lying in the surface: the mirror's value and the
// Oren-Nayar term would divide by it.
const float GrazingCosine = 0.0001f;

} // namespace

// --- SpecularReflector ---

int SpecularReflector::type() const
{
    return Reflection;
}

int SpecularReflector::spread() const
{
    return Specular;
}

VAZevir::Color SpecularReflector::bxdf(
    const LocalScatterProps &, const VAZevir::Vector &, const VAZevir::Vector &) const
{
    return VAZevir::Color::black();
}

int SpecularReflector::sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int,
    ScatterDirSample *samples, VAZevir::UniformRandomGen &) const
{
    // Written as a negated comparison so that a NaN cosine is refused too.
    if (!(wo.z() >= GrazingCosine))
        return 0;
    samples[0].direction = VAZevir::Vector(-wo.x(), -wo.y(), wo.z());
    // Values exclude the cosine of the incoming direction, which for a mirror equals wo.z, so
    // dividing by it cancels that cosine. With reflectance 0.8 and wo.z 0.5 the factor is 1.6, and
    // 1.6 * 0.5 is 0.8 again.
    samples[0].color = props.specularColor * (props.reflectance / wo.z());
    samples[0].weight = 1.0f;
    return 1;
}

VAZevir::Color SpecularReflector::totalScatterFactor(const LocalScatterProps &props) const
{
    return props.specularColor * props.reflectance;
}

// --- LambertianReflector ---

int LambertianReflector::type() const
{
    return Reflection;
}

int LambertianReflector::spread() const
{
    return Diffuse;
}

VAZevir::Color LambertianReflector::bxdf(
    const LocalScatterProps &props, const VAZevir::Vector &, const VAZevir::Vector &) const
{
    return props.diffuseColor * (props.reflectance * InvPi);
}

int LambertianReflector::sample(const LocalScatterProps &props, const VAZevir::Vector &, int count,
    ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const
{
    // One random pair serves the whole call; scatterSamplePoint derives each sample's point from
    // it and the index.
    const float r1 = gen.get();
    const float r2 = gen.get();
    const VAZevir::Color value = props.diffuseColor * (props.reflectance * InvPi);
    for (int i = 0; i < count; ++i) {
        float u;
        float v;
        scatterSamplePoint(i, r1, r2, u, v);
        samples[i].direction = VAZevir::genCosineDistVec(u, v);
        samples[i].color = value;
        // Value times cosine times weight is diffuseColor * reflectance for each sample, whatever
        // direction was drawn.
        samples[i].weight = Pi / samples[i].direction.z();
    }
    return count;
}

VAZevir::Color LambertianReflector::totalScatterFactor(const LocalScatterProps &props) const
{
    return props.diffuseColor * props.reflectance;
}

// --- OrenNayarReflector ---

int OrenNayarReflector::type() const
{
    return Reflection;
}

int OrenNayarReflector::spread() const
{
    return Diffuse;
}

VAZevir::Color OrenNayarReflector::bxdf(
    const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const
{
    const float absWo = std::fabs(wo.z());
    const float absWi = std::fabs(wi.z());
    if (!(absWo >= GrazingCosine))
        return VAZevir::Color::black();
    const float sinO = SIN_ZENITH(wo);
    const float sinI = SIN_ZENITH(wi);
    float cosDeltaPhi = 0.0f;
    // Near the normal a direction has no usable azimuth and the divisions would blow up, so the
    // azimuth term stays 0.
    if (sinO > 0.0001f && sinI > 0.0001f) {
        const float t = (wi.x() / sinI) * (wo.x() / sinO) + (wi.y() / sinI) * (wo.y() / sinO);
        cosDeltaPhi = t > 0.0f ? t : 0.0f;
    }
    float sinAlpha;
    float tanBeta;
    // The larger cosine belongs to the smaller angle, beta, so tanBeta has the larger cosine as
    // divisor and stays finite. For absWi 0.8 and absWo 0.6, sinAlpha is 0.8 and tanBeta is 0.75.
    if (absWi > absWo) {
        sinAlpha = sinO;
        tanBeta = sinI / absWi;
    } else {
        sinAlpha = sinI;
        tanBeta = sinO / absWo;
    }
    return props.diffuseColor
        * (props.reflectance * InvPi * (A + B * cosDeltaPhi * sinAlpha * tanBeta));
}

int OrenNayarReflector::sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
    ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const
{
    // Same test as in bxdf, made before any random number is drawn, so a grazing viewer does not
    // get a set of black samples.
    if (!(std::fabs(wo.z()) >= GrazingCosine))
        return 0;
    const float r1 = gen.get();
    const float r2 = gen.get();
    for (int i = 0; i < count; ++i) {
        float u;
        float v;
        scatterSamplePoint(i, r1, r2, u, v);
        samples[i].direction = VAZevir::genCosineDistVec(u, v);
        // Unlike the Lambertian value, this one depends on the direction and must be evaluated for
        // each sample.
        samples[i].color = bxdf(props, wo, samples[i].direction);
        samples[i].weight = Pi / samples[i].direction.z();
    }
    return count;
}

VAZevir::Color OrenNayarReflector::totalScatterFactor(const LocalScatterProps &props) const
{
    return props.diffuseColor * props.reflectance;
}

// --- ShadowCatchReflector ---

int ShadowCatchReflector::type() const
{
    return ShadowCatch;
}

int ShadowCatchReflector::spread() const
{
    return Specular;
}

VAZevir::Color ShadowCatchReflector::bxdf(
    const LocalScatterProps &, const VAZevir::Vector &, const VAZevir::Vector &) const
{
    return VAZevir::Color::black();
}

int ShadowCatchReflector::sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int,
    ScatterDirSample *samples, VAZevir::UniformRandomGen &) const
{
    samples[0].direction = VAZevir::Vector(-wo.x(), -wo.y(), wo.z());
    // Not divided by the cosine, unlike the SpecularReflector sample.
    samples[0].color = props.specularColor;
    samples[0].weight = 1.0f;
    samples[1].direction = -wo;
    samples[1].color = VAZevir::Color::white();
    samples[1].weight = 1.0f;
    return 2;
}

VAZevir::Color ShadowCatchReflector::totalScatterFactor(const LocalScatterProps &) const
{
    // Black keeps the shadow catcher out of the ambient estimate.
    return VAZevir::Color::black();
}

} // namespace LTTracer
