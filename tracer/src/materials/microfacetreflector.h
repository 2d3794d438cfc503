#pragma once

// Glossy reflection from microfacets: the reflector template and its two distributions of
// microfacet normals, the isotropic Blinn cosine power and the anisotropic Ashikhmin-Shirley
// lobe with one exponent along each tangent.
//
// A distribution supplies the density of microfacet normals (dist) and the importance sampling
// of reflected directions (sample, ipdf); the reflector adds the geometric attenuation, the
// specular colour, the reflectance and the Fresnel lift. Nothing here holds data: the two shared
// instances (scatterfunctions.h) are used by all render threads at once.

#include "scatterfunction.h"

namespace LTTracer {

// The Blinn cosine-power distribution with exponent e = exponentU / (1 + 0.3 * exponentU *
// fresnel); the Fresnel switch widens the lobe, keeping e below 1 / 0.3.
class BlinnDistribution
{
public:
    // Density of microfacet normals at the unit half vector h: (e + 2) / (2 pi) * |h.z|^e.
    float dist(const LocalScatterProps &props, const VAZevir::Vector &h) const;
    // Writes count reflected directions and their inverse densities (0 for an unusable one);
    // leaves the colours alone. Returns count.
    int sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const;
    // The inverse density with which sample produces wi for wo, or 0.
    float ipdf(
        const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const;

    static float exponent(const LocalScatterProps &props);
};

// The Ashikhmin-Shirley distribution: exponent exponentU along the first tangent (x) and
// exponentV along the second (y); the Fresnel switch does not touch them.
class AshikhminDistribution
{
public:
    // Density of microfacet normals at the unit half vector h:
    // sqrt((nu + 2)(nv + 2)) / (2 pi) * |h.z|^((nu h.x^2 + nv h.y^2) / (1 - h.z^2)).
    float dist(const LocalScatterProps &props, const VAZevir::Vector &h) const;
    // As BlinnDistribution::sample.
    int sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const;
    // As BlinnDistribution::ipdf.
    float ipdf(
        const LocalScatterProps &props, const VAZevir::Vector &wo, const VAZevir::Vector &wi) const;
};

// The azimuth and cosine of a half vector in the first quadrant of the Ashikhmin-Shirley lobe:
// phi0 = atan(q * tan(pi / 2 * xi1)), and with k = cos^2 phi0 the cosine
// c = xi2^(1 / (1 + nu * k + nv * (1 - k))). q is sqrt((nu + 1) / (nv + 1)).
void sampleFirstQuadrant(float nu, float nv, float q, float xi1, float xi2, float &phi0, float &c);

// A glossy reflector over the distribution Distribution (BlinnDistribution or
// AshikhminDistribution). Reflection value without the cosine of wi:
// specularColor * reflectance * dist(h) * microfacetShade(wo, wi, h) / (4 wo.z wi.z), black at or
// below the horizon, lifted by 0.25 * fresnel * its largest channel on each channel.
template<class Distribution>
class MicrofacetReflector : public ScatterFunction, public Distribution
{
public:
    int type() const override;
    int spread() const override;
    VAZevir::Color bxdf(const LocalScatterProps &props, const VAZevir::Vector &wo,
        const VAZevir::Vector &wi) const override;
    int sample(const LocalScatterProps &props, const VAZevir::Vector &wo, int count,
        ScatterDirSample *samples, VAZevir::UniformRandomGen &gen) const override;
    float inverseDensity(const LocalScatterProps &props, const VAZevir::Vector &wo,
        const VAZevir::Vector &wi) const override;
    VAZevir::Color totalScatterFactor(const LocalScatterProps &props) const override;
};

extern template class MicrofacetReflector<BlinnDistribution>;
extern template class MicrofacetReflector<AshikhminDistribution>;

} // namespace LTTracer
