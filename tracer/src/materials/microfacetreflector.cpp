#include "microfacetreflector.h"

#include "localscatterprops.h"
#include "scattersampling.h"
#include "tracerecords.h"

#include "ltu_random.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

const float InvTwoPi = 0.15915494f;
const float InvFourPi = 0.07957747f;
const float FourPi = 12.566371f;
const float Pi = 3.14159265f;
const float HalfPi = 1.5707964f;

// The unit half vector of wo and wi, or false when they (nearly) cancel.
bool halfVector(const VAZevir::Vector &wo, const VAZevir::Vector &wi, VAZevir::Vector &h)
{
    const VAZevir::Vector sum = wo + wi;
    if (sum.magnitude2() < 1e-8f)
        return false;
    h = sum.normalized();
    return true;
}

// d / (norm * power), the inverse density of a reflected direction, or 0 (unusable) when that is
// not finite: a half vector in the surface plane (cosine 0), or one so close to it that the power
// underflows, has a vanishing density, and an infinite inverse density would turn the caller's
// path weight (value 0 below the horizon times infinity) into NaN.
float inverseDensity(float d, float norm, float power)
{
    const float inverse = d / (norm * power);
    return std::isfinite(inverse) ? inverse : 0.0f;
}

// Exponent of the Ashikhmin-Shirley lobe at the half vector h, given s = 1 - h.z^2 > 0.
float ashikhminExponent(const LocalScatterProps &props, const VAZevir::Vector &h, float s)
{
    return (props.exponentU * h.x() * h.x() + props.exponentV * h.y() * h.y()) / s;
}

} // namespace

// --- BlinnDistribution ---

float BlinnDistribution::exponent(const LocalScatterProps &props)
{
    return props.exponentU / (1.0f + 0.3f * props.exponentU * props.fresnel);
}

float BlinnDistribution::dist(const LocalScatterProps &props, const VAZevir::Vector &h) const
{
    const float e = exponent(props);
    return (e + 2.0f) * InvTwoPi * std::pow(std::fabs(h.z()), e);
}

int BlinnDistribution::sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
    ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const
{
    const float r1 = gen.get();
    const float r2 = gen.get();
    const float e = exponent(props);
    const float p = 1.0f / (1.0f + e);
    for (int i = 0; i < count; ++i) {
        float u;
        float v;
        scatterSamplePoint(i, r1, r2, u, v);
        const VAZevir::Vector h = VAZevir::genNCosineDistVec(p, u, v);
        const float d = 2.0f * VAZevir::dotProduct(wo, h);
        samples[i].weight = d > 0.0f ? FourPi * d / ((1.0f + e) * std::pow(h.z(), e)) : 0.0f;
        samples[i].direction = h * d - wo;
    }
    return count;
}

float BlinnDistribution::ipdf(
    const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const
{
    VAZevir::Vector h;
    if (!halfVector(wo, wi, h) || h.z() <= 0.0f)
        return 0.0f; // sample never produces a half vector below the surface
    const float e = exponent(props);
    const float d = 2.0f * VAZevir::dotProduct(wo, h);
    return d > 0.0f ? inverseDensity(FourPi * d, 1.0f + e, std::pow(h.z(), e)) : 0.0f;
}

// --- AshikhminDistribution ---

float AshikhminDistribution::dist(const LocalScatterProps &props, const VAZevir::Vector &h) const
{
    const float nu = props.exponentU;
    const float nv = props.exponentV;
    const float norm = std::sqrt((nu + 2.0f) * (nv + 2.0f)) * InvTwoPi;
    const float s = 1.0f - h.z() * h.z();
    if (s <= 0.0f)
        return norm; // along the normal the power term is 1
    return norm * std::pow(std::fabs(h.z()), ashikhminExponent(props, h, s));
}

void sampleFirstQuadrant(float nu, float nv, float q, float xi1, float xi2, float &phi0, float &c)
{
    // atan(q tan(a)) written with atan2 so that a = pi / 2 gives pi / 2 and not an overflow.
    const float a = HalfPi * xi1;
    phi0 = std::atan2(q * std::sin(a), std::cos(a));
    const float cosPhi = std::cos(phi0);
    const float k = cosPhi * cosPhi;
    c = std::pow(xi2, 1.0f / (1.0f + nu * k + nv * (1.0f - k)));
}

int AshikhminDistribution::sample(const LocalScatterProps &props, const VAZevir::Vector &wo,
    int count, ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const
{
    const float r1 = gen.get();
    const float r2 = gen.get();
    const float nu = props.exponentU;
    const float nv = props.exponentV;
    const float q = std::sqrt((nu + 1.0f) / (nv + 1.0f));
    const float norm = std::sqrt((nu + 1.0f) * (nv + 1.0f)) * InvFourPi;
    for (int i = 0; i < count; ++i) {
        float u;
        float v;
        scatterSamplePoint(i, r1, r2, u, v);
        float phi0;
        float c;
        float phi;
        // The first coordinate picks the azimuth's quadrant and is stretched back to [0, 1).
        if (u < 0.25f) {
            sampleFirstQuadrant(nu, nv, q, 4.0f * u, v, phi0, c);
            phi = phi0;
        } else if (u < 0.5f) {
            sampleFirstQuadrant(nu, nv, q, 4.0f * (0.5f - u), v, phi0, c);
            phi = Pi - phi0;
        } else if (u < 0.75f) {
            sampleFirstQuadrant(nu, nv, q, 4.0f * (u - 0.5f), v, phi0, c);
            phi = Pi + phi0;
        } else {
            sampleFirstQuadrant(nu, nv, q, 4.0f * (1.0f - u), v, phi0, c);
            phi = 2.0f * Pi - phi0;
        }
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const VAZevir::Vector h(sinTheta * std::cos(phi), sinTheta * std::sin(phi), c);
        const float d = 2.0f * VAZevir::dotProduct(wo, h);
        const float s = 1.0f - h.z() * h.z();
        if (s > 0.0f && d > 0.0f)
            samples[i].weight
                = inverseDensity(d, norm, std::pow(h.z(), ashikhminExponent(props, h, s)));
        else
            samples[i].weight = 0.0f;
        samples[i].direction = h * d - wo;
    }
    return count;
}

float AshikhminDistribution::ipdf(
    const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const
{
    VAZevir::Vector h;
    if (!halfVector(wo, wi, h) || h.z() <= 0.0f)
        return 0.0f; // sample never produces a half vector below the surface
    const float nu = props.exponentU;
    const float nv = props.exponentV;
    const float norm = std::sqrt((nu + 1.0f) * (nv + 1.0f)) * InvFourPi;
    const float d = 2.0f * VAZevir::dotProduct(wo, h);
    const float s = 1.0f - h.z() * h.z();
    if (!(s > 0.0f && d > 0.0f))
        return 0.0f;
    return inverseDensity(d, norm, std::pow(h.z(), ashikhminExponent(props, h, s)));
}

// --- MicrofacetReflector ---

template<class Distribution>
int MicrofacetReflector<Distribution>::type() const
{
    return Reflection;
}

template<class Distribution>
int MicrofacetReflector<Distribution>::spread() const
{
    return Glossy;
}

template<class Distribution>
VAZevir::Color MicrofacetReflector<Distribution>::bxdf(
    const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const
{
    if (wo.z() < 0.0001f || wi.z() < 0.0001f)
        return VAZevir::Color::black();
    const VAZevir::Vector h = (wo + wi).normalized();
    const float f
        = Distribution::dist(props, h) * microfacetShade(wo, wi, h) / (4.0f * wo.z() * wi.z());
    VAZevir::Color c = props.specularColor * (props.reflectance * f);
    if (props.fresnel <= 0.0f)
        return c;
    // A grey lift of the highlight, the same at every angle.
    const float lift = 0.25f * props.fresnel * std::max(c.r, std::max(c.g, c.b));
    c.r += lift;
    c.g += lift;
    c.b += lift;
    return c;
}

template<class Distribution>
int MicrofacetReflector<Distribution>::sample(const LocalScatterProps &props,
    const VAZevir::Vector &wo, int count, ScatterDirSample *samples,
    VAZevir::UniformRandomGen &gen) const
{
    Distribution::sample(props, wo, count, samples, gen);
    for (int i = 0; i < count; ++i) {
        if (samples[i].weight > 0.0f)
            samples[i].color = bxdf(props, wo, samples[i].direction);
        else
            samples[i].color = VAZevir::Color::black();
    }
    return count;
}

template<class Distribution>
float MicrofacetReflector<Distribution>::inverseDensity(
    const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const
{
    return Distribution::ipdf(props, wo, wi);
}

template<class Distribution>
VAZevir::Color MicrofacetReflector<Distribution>::totalScatterFactor(
    const LocalScatterProps &props) const
{
    return props.specularColor * props.reflectance;
}

template class MicrofacetReflector<BlinnDistribution>;
template class MicrofacetReflector<AshikhminDistribution>;

} // namespace LTTracer
