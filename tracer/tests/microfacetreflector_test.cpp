// The microfacet reflectors over the Blinn and Ashikhmin-Shirley distributions: densities of
// microfacet normals, reflection values with the Fresnel lift, the sampling of half vectors and
// its agreement with the values, the inverse densities and an independent quadrature of the
// reflectance.

#include "localscatterprops.h"
#include "microfacetreflector.h"
#include "scatterfunctions.h"
#include "scattersampling.h"
#include "tracerecords.h"

#include "ltu_color.h"
#include "ltu_random.h"
#include "ltu_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using LTTracer::AshikhminDistribution;
using LTTracer::BlinnDistribution;
using LTTracer::LocalScatterProps;
using LTTracer::ScatterDirSample;
using LTTracer::ScatterFunction;
using VAZevir::Color;
using VAZevir::Vector;

const double Pi = 3.14159265358979;

LocalScatterProps glossProps(float exponentU, float exponentV, float fresnel)
{
    LocalScatterProps props;
    props.specularColor = Color::white();
    props.reflectance = 1.0f;
    props.exponentU = exponentU;
    props.exponentV = exponentV;
    props.fresnel = fresnel;
    return props;
}

Vector unit(float x, float y, float z)
{
    return Vector(x, y, z).normalized();
}

TEST(MicrofacetDistributionTest, DensitiesOfMicrofacetNormals)
{
    const BlinnDistribution blinn;
    const AshikhminDistribution ashikhmin;
    struct Case
    {
        const char *name;
        bool isBlinn;
        float exponentU;
        float exponentV;
        float fresnel;
        Vector h;
        float expected;
    };
    const Case cases[] = {
        // Blinn, e = 20: (e + 2) / (2 pi) = 3.501409; times 0.8^20 = 0.0115292 off the normal.
        {"blinn along normal", true, 20.0f, 0.0f, 0.0f, Vector(0.0f, 0.0f, 1.0f), 3.501409f},
        {"blinn tilted", true, 20.0f, 0.0f, 0.0f, Vector(0.6f, 0.0f, 0.8f), 0.0403685f},
        {"blinn below uses |h.z|", true, 20.0f, 0.0f, 0.0f, Vector(0.6f, 0.0f, -0.8f), 0.0403685f},
        // The second exponent is not read by Blinn.
        {"blinn ignores v", true, 20.0f, 500.0f, 0.0f, Vector(0.0f, 0.6f, 0.8f), 0.0403685f},
        // Fresnel on, n_u = 166: e = 166 / 50.8 = 3.267717; (e + 2) / (2 pi) = 0.838383;
        // times 0.8^e = 0.482312 off the normal.
        {"blinn fresnel along normal", true, 166.0f, 0.0f, 1.0f, Vector(0.0f, 0.0f, 1.0f),
            0.838383f},
        {"blinn fresnel tilted", true, 166.0f, 0.0f, 1.0f, Vector(0.6f, 0.0f, 0.8f), 0.404360f},
        // Ashikhmin n_u = 10, n_v = 100: sqrt(12 * 102) / (2 pi) = 5.568149 along the normal;
        // tilted towards x the exponent is n_u (0.8^10 = 0.107374), towards y it is n_v.
        {"ashikhmin along normal", false, 10.0f, 100.0f, 0.0f, Vector(0.0f, 0.0f, 1.0f), 5.568149f},
        {"ashikhmin towards x", false, 10.0f, 100.0f, 0.0f, Vector(0.6f, 0.0f, 0.8f), 0.597875f},
        {"ashikhmin towards y", false, 10.0f, 100.0f, 0.0f, Vector(0.0f, 0.6f, 0.8f), 1.134252e-9f},
        // Fresnel does not touch the Ashikhmin exponents.
        {"ashikhmin fresnel", false, 10.0f, 100.0f, 1.0f, Vector(0.6f, 0.0f, 0.8f), 0.597875f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LocalScatterProps props = glossProps(c.exponentU, c.exponentV, c.fresnel);
        const float got = c.isBlinn ? blinn.dist(props, c.h) : ashikhmin.dist(props, c.h);
        EXPECT_NEAR(got, c.expected, 2e-5f * c.expected + 1e-12f);
    }
}

TEST(MicrofacetDistributionTest, FirstQuadrantAzimuthAndCosine)
{
    struct Case
    {
        const char *name;
        float nu;
        float nv;
        float xi1;
        float xi2;
        float phi0;
        float c;
    };
    const Case cases[] = {
        // Equal exponents: q = 1, phi0 = pi / 2 * xi1, c = xi2^(1 / (1 + n)) = 0.3^(1/21).
        {"isotropic", 20.0f, 20.0f, 0.5f, 0.3f, 0.785398f, 0.944280f},
        // n_u = 3, n_v = 1: q = sqrt(2), phi0 = atan(sqrt(2)) = 0.955317, cos^2 = 1/3,
        // c = 0.5^(1 / (1 + 1 + 2/3)) = 0.5^0.375 = 0.771105.
        {"anisotropic", 3.0f, 1.0f, 0.5f, 0.5f, 0.955317f, 0.771105f},
        // At the ends of the quadrant the exponent is n_u (along x) or n_v (along y).
        {"along x", 3.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.840896f},
        {"along y", 3.0f, 1.0f, 1.0f, 0.5f, 1.570796f, 0.707107f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const float q = std::sqrt((c.nu + 1.0f) / (c.nv + 1.0f));
        float phi0 = -1.0f;
        float cosine = -1.0f;
        LTTracer::sampleFirstQuadrant(c.nu, c.nv, q, c.xi1, c.xi2, phi0, cosine);
        EXPECT_NEAR(phi0, c.phi0, 1e-5f);
        EXPECT_NEAR(cosine, c.c, 1e-5f);
    }
}

// With equal exponents and the Fresnel switch off, the Ashikhmin-Shirley lobe is the Blinn lobe:
// the same density of normals and the same inverse density of reflected directions.
TEST(MicrofacetDistributionTest, IsotropicAshikhminEqualsBlinn)
{
    const BlinnDistribution blinn;
    const AshikhminDistribution ashikhmin;
    const LocalScatterProps props = glossProps(35.0f, 35.0f, 0.0f);
    const Vector wo = unit(0.5f, 0.2f, 0.8f);
    const Vector others[] = {unit(-0.4f, -0.2f, 0.8f), unit(-0.3f, 0.1f, 0.9f),
        unit(0.1f, -0.6f, 0.7f), unit(-0.9f, 0.0f, 0.3f)};
    for (const Vector &wi : others) {
        const Vector h = (wo + wi).normalized();
        const float d = blinn.dist(props, h);
        EXPECT_NEAR(ashikhmin.dist(props, h), d, 1e-4f * d);
        const float ipdf = blinn.ipdf(props, wo, wi);
        ASSERT_GT(ipdf, 0.0f);
        EXPECT_NEAR(ashikhmin.ipdf(props, wo, wi), ipdf, 1e-4f * ipdf);
    }
    // Opposite directions have no half vector.
    EXPECT_EQ(blinn.ipdf(props, wo, -wo), 0.0f);
    EXPECT_EQ(ashikhmin.ipdf(props, wo, -wo), 0.0f);
}

TEST(MicrofacetReflectorTest, ValuesOfBothReflectors)
{
    struct Case
    {
        const char *name;
        const ScatterFunction *function;
        LocalScatterProps props;
        Vector wo;
        Vector wi;
        Color expected;
    };
    LocalScatterProps tinted = glossProps(20.0f, 0.0f, 0.0f);
    tinted.specularColor = Color(0.5f, 1.0f, 0.25f, 0.6f);
    tinted.reflectance = 0.8f;
    // Fresnel on with n_u = 166: f along the normal is 0.838383 / 4 = 0.209596; R = 3.816871
    // makes the red highlight 0.8, which the lift 0.25 * 0.8 raises to (1.0, 0.2, 0.2).
    LocalScatterProps red = glossProps(166.0f, 0.0f, 1.0f);
    red.specularColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    red.reflectance = 3.816871f;
    const Vector z(0.0f, 0.0f, 1.0f);
    const Case cases[] = {
        // h = z, G = 1: f = 3.501409 / 4 = 0.875352; times S * 0.8.
        {"blinn at the normal", &LTTracer::g_blinn_reflector, tinted, z, z,
            Color(0.350141f, 0.700282f, 0.175070f, 0.6f)},
        // Mirror pair about z at wo.z = 0.8: h = z, G = min(0.8 / 0.4, 1) = 1,
        // f = 3.501409 / (4 * 0.64) = 1.367738.
        {"blinn mirror pair", &LTTracer::g_blinn_reflector, glossProps(20.0f, 0.0f, 0.0f),
            Vector(0.6f, 0.0f, 0.8f), Vector(-0.6f, 0.0f, 0.8f),
            Color(1.367738f, 1.367738f, 1.367738f, 1.0f)},
        // wo = (0.6, 0, 0.8), wi = z: h.z = 0.948683, D = 3.501409 * 0.948683^20 = 1.220866,
        // G = 1, f = D / (4 * 0.8) = 0.381521.
        {"blinn off the mirror", &LTTracer::g_blinn_reflector, glossProps(20.0f, 0.0f, 0.0f),
            Vector(0.6f, 0.0f, 0.8f), z, Color(0.381521f, 0.381521f, 0.381521f, 1.0f)},
        {"blinn fresnel lift", &LTTracer::g_blinn_reflector, red, z, z,
            Color(1.0f, 0.2f, 0.2f, 1.0f)},
        // Ashikhmin n_u = 10, n_v = 100 at the normal: 5.568149 / 4 = 1.392037.
        {"ashikhmin at the normal", &LTTracer::g_ashikhmin_reflector,
            glossProps(10.0f, 100.0f, 0.0f), z, z, Color(1.392037f, 1.392037f, 1.392037f, 1.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Color got = c.function->bxdf(c.props, c.wo, c.wi);
        EXPECT_NEAR(got.r, c.expected.r, 1e-4f * (1.0f + c.expected.r));
        EXPECT_NEAR(got.g, c.expected.g, 1e-4f * (1.0f + c.expected.g));
        EXPECT_NEAR(got.b, c.expected.b, 1e-4f * (1.0f + c.expected.b));
        EXPECT_EQ(got.a, c.expected.a);
    }
}

TEST(MicrofacetReflectorTest, BlackAtOrBelowTheHorizon)
{
    const LocalScatterProps props = glossProps(5.0f, 5.0f, 1.0f);
    const Vector pairs[][2] = {
        {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)},
        {Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 1.0f, 0.00005f)},
        {Vector(0.6f, 0.0f, -0.8f), Vector(-0.6f, 0.0f, -0.8f)},
        {Vector(0.0f, 0.0f, 1.0f), Vector(0.6f, 0.0f, -0.8f)},
    };
    for (const ScatterFunction *f :
        {static_cast<const ScatterFunction *>(&LTTracer::g_blinn_reflector),
            static_cast<const ScatterFunction *>(&LTTracer::g_ashikhmin_reflector)}) {
        for (const auto &pair : pairs) {
            const Color got = f->bxdf(props, pair[0], pair[1]);
            EXPECT_EQ(got.r, 0.0f);
            EXPECT_EQ(got.g, 0.0f);
            EXPECT_EQ(got.b, 0.0f);
            EXPECT_EQ(got.a, 1.0f);
        }
    }
}

struct SamplingCase
{
    const char *name;
    const ScatterFunction *function;
    float exponentU;
    float exponentV;
    float fresnel;
    Vector wo;
};

const SamplingCase SamplingCases[] = {
    {"blinn 20, 30 degrees", &LTTracer::g_blinn_reflector, 20.0f, 0.0f, 0.0f,
        Vector(0.5f, 0.0f, 0.866025f)},
    {"blinn 100, 60 degrees", &LTTracer::g_blinn_reflector, 100.0f, 0.0f, 0.0f,
        Vector(0.0f, -0.866025f, 0.5f)},
    {"blinn 50 with fresnel", &LTTracer::g_blinn_reflector, 50.0f, 0.0f, 1.0f,
        Vector(0.6f, 0.0f, 0.8f)},
    {"ashikhmin 10 x 100", &LTTracer::g_ashikhmin_reflector, 10.0f, 100.0f, 0.0f,
        Vector(0.5f, 0.0f, 0.866025f)},
    {"ashikhmin 80 x 5, oblique", &LTTracer::g_ashikhmin_reflector, 80.0f, 5.0f, 0.0f,
        Vector(0.424264f, 0.424264f, 0.8f)},
    {"ashikhmin isotropic 30", &LTTracer::g_ashikhmin_reflector, 30.0f, 30.0f, 0.0f,
        Vector(0.0f, 0.6f, 0.8f)},
};

float distributionIpdf(const ScatterFunction *function, const LocalScatterProps &props,
    const Vector &wo, const Vector &wi)
{
    if (function == &LTTracer::g_blinn_reflector)
        return LTTracer::g_blinn_reflector.ipdf(props, wo, wi);
    return LTTracer::g_ashikhmin_reflector.ipdf(props, wo, wi);
}

// Every sample is the mirror image of wo about a half vector of the upper hemisphere. A usable
// one carries the reflector's value there and the distribution's inverse density of it; an
// unusable one carries black.
TEST(MicrofacetReflectorTest, SamplesAgreeWithValueAndDensity)
{
    for (const SamplingCase &c : SamplingCases) {
        SCOPED_TRACE(c.name);
        const LocalScatterProps props = glossProps(c.exponentU, c.exponentV, c.fresnel);
        VAZevir::UniformRandomGen gen(41, 1.0f, 0.0f);
        int usable = 0;
        for (int call = 0; call < 40; ++call) {
            ScatterDirSample samples[16];
            ASSERT_EQ(c.function->sample(props, c.wo, 16, samples, gen), 16);
            for (const ScatterDirSample &s : samples) {
                ASSERT_NEAR(s.direction.magnitude(), 1.0f, 1e-4f);
                const Vector h = (c.wo + s.direction).normalized();
                if (s.weight <= 0.0f) {
                    ASSERT_EQ(s.color.r, 0.0f);
                    ASSERT_EQ(s.color.a, 1.0f);
                    continue;
                }
                ++usable;
                ASSERT_GT(h.z(), 0.0f);
                const Color expected = c.function->bxdf(props, c.wo, s.direction);
                ASSERT_NEAR(s.color.r, expected.r, 1e-5f * (1.0f + expected.r));
                if (s.direction.z() < 0.0001f) {
                    ASSERT_EQ(s.color.g, 0.0f); // reflected below the horizon
                }
                const float ipdf = distributionIpdf(c.function, props, c.wo, s.direction);
                ASSERT_NEAR(s.weight, ipdf, 2e-3f * ipdf);
            }
        }
        EXPECT_GT(usable, 500);
    }
}

// The reflectance of a white reflector for one viewer, the integral of bxdf * cos over the
// hemisphere, by a midpoint rule in zenith and azimuth.
double quadratureReflectance(
    const ScatterFunction *function, const LocalScatterProps &props, const Vector &wo)
{
    const int zenithSteps = 500;
    const int azimuthSteps = 1000;
    const double dTheta = 0.5 * Pi / zenithSteps;
    const double dPhi = 2.0 * Pi / azimuthSteps;
    double sum = 0.0;
    for (int i = 0; i < zenithSteps; ++i) {
        const double theta = (i + 0.5) * dTheta;
        const double sinTheta = std::sin(theta);
        const double cosTheta = std::cos(theta);
        for (int j = 0; j < azimuthSteps; ++j) {
            const double phi = (j + 0.5) * dPhi;
            const Vector wi(
                float(sinTheta * std::cos(phi)), float(sinTheta * std::sin(phi)), float(cosTheta));
            sum += function->bxdf(props, wo, wi).g * cosTheta * sinTheta;
        }
    }
    return sum * dTheta * dPhi;
}

// The tracer's estimate from the samples, the mean of value * weight * cos (unusable samples
// count as zero), converges to the reflectance computed without the sampler.
TEST(MicrofacetReflectorTest, SampledReflectanceMatchesQuadrature)
{
    for (const SamplingCase &c : SamplingCases) {
        SCOPED_TRACE(c.name);
        const LocalScatterProps props = glossProps(c.exponentU, c.exponentV, c.fresnel);
        const double expected = quadratureReflectance(c.function, props, c.wo);
        ASSERT_GT(expected, 0.1);
        VAZevir::UniformRandomGen gen(43, 1.0f, 0.0f);
        double sum = 0.0;
        int n = 0;
        for (int call = 0; call < 1500; ++call) {
            ScatterDirSample samples[16];
            const int got = c.function->sample(props, c.wo, 16, samples, gen);
            for (int i = 0; i < got; ++i, ++n) {
                if (samples[i].weight > 0.0f) {
                    sum += samples[i].color.g * samples[i].weight
                        * std::fabs(samples[i].direction.z());
                }
            }
        }
        EXPECT_NEAR(sum / n, expected, 0.01 * expected);
    }
}

// A grazing viewer and a wide lobe: many half vectors face away from wo. Those samples are
// unusable and black, and the call still returns count.
TEST(MicrofacetReflectorTest, HalfVectorsFacingAwayGiveUnusableSamples)
{
    const Vector wo(0.99875f, 0.0f, 0.05f);
    for (const ScatterFunction *f :
        {static_cast<const ScatterFunction *>(&LTTracer::g_blinn_reflector),
            static_cast<const ScatterFunction *>(&LTTracer::g_ashikhmin_reflector)}) {
        const LocalScatterProps props = glossProps(1.0f, 1.0f, 0.0f);
        VAZevir::UniformRandomGen gen(47, 1.0f, 0.0f);
        int unusable = 0;
        for (int call = 0; call < 10; ++call) {
            ScatterDirSample samples[16];
            for (ScatterDirSample &s : samples)
                s.color = Color(5.0f, 5.0f, 5.0f, 5.0f);
            ASSERT_EQ(f->sample(props, wo, 16, samples, gen), 16);
            for (const ScatterDirSample &s : samples) {
                if (s.weight > 0.0f)
                    continue;
                ++unusable;
                EXPECT_EQ(s.weight, 0.0f);
                EXPECT_EQ(s.color.r, 0.0f);
                EXPECT_EQ(s.color.a, 1.0f);
            }
        }
        EXPECT_GT(unusable, 10);
    }
}

// A generator that repeats the pair (r1, r2), so that a test chooses the table points of a call.
class PairGen : public VAZevir::UniformRandomGen
{
public:
    PairGen(float r1, float r2)
        : VAZevir::UniformRandomGen(1, 1.0f, 0.0f)
        , m_values {r1, r2}
    { }
    float get() override { return m_values[m_next++ % 2]; }

private:
    float m_values[2];
    int m_next = 0;
};

// The shift r that moves the table coordinate t onto target: wrap(t + r) == target.
float shiftOnto(float t, float target)
{
    float r = target - t;
    if (r < 0.0f)
        r += 1.0f;
    return r;
}

// The Ashikhmin-Shirley sampler takes its second table coordinate unclamped, so a coordinate of
// exactly 0 gives a half vector in the surface plane (cosine 0), whose density is 0. The sample
// must be marked unusable (inverse density 0, black), not carry an infinite inverse density: the
// tracer's path weight value x ipdf x |z| would be 0 x infinity, a NaN that blackens or poisons
// the pixel.
TEST(MicrofacetReflectorTest, HalfVectorInTheSurfacePlaneGivesAnUnusableSample)
{
    float u0 = 0.0f;
    float v0 = 0.0f;
    LTTracer::scatterSamplePoint(0, 0.0f, 0.0f, u0, v0);
    // r2 such that sample 0 gets v == 0 exactly (searched over the neighbouring floats, since
    // 1 - v0 may round).
    float r2 = v0 == 0.0f ? 0.0f : 1.0f - v0;
    float u = 0.0f;
    float v = 1.0f;
    for (int step = 0; step < 8 && v != 0.0f; ++step) {
        LTTracer::scatterSamplePoint(0, shiftOnto(u0, 0.05f), r2, u, v);
        if (v != 0.0f)
            r2 = std::nextafter(r2, v > 0.5f ? 1.0f : 0.0f);
    }
    ASSERT_EQ(v, 0.0f);
    ASSERT_LT(u, 0.25f); // first quadrant: the half vector leans towards +x, like wo

    const LocalScatterProps props = glossProps(10.0f, 10.0f, 0.0f);
    const Vector wo = unit(0.6f, 0.0f, 0.8f);
    PairGen gen(shiftOnto(u0, 0.05f), r2);
    ScatterDirSample samples[4];
    ASSERT_EQ(LTTracer::g_ashikhmin_reflector.sample(props, wo, 4, samples, gen), 4);
    EXPECT_EQ(samples[0].weight, 0.0f);
    EXPECT_EQ(samples[0].color.r, 0.0f);
    for (const ScatterDirSample &s : samples) {
        EXPECT_TRUE(std::isfinite(s.weight));
        EXPECT_TRUE(std::isfinite(s.color.r * s.weight * std::fabs(s.direction.z())));
    }
}

// Pairs whose half vector lies just above the surface plane: with a large exponent the power
// h.z^e underflows to 0, and the inverse density must then read as unusable (0), not infinite.
TEST(MicrofacetDistributionTest, InverseDensityNearTheSurfacePlaneStaysFinite)
{
    const Vector wo = unit(0.8f, 0.0f, 0.6f);
    const Vector wi = unit(0.8f, 0.0f, -0.59999f);
    const Vector h = Vector(wo + wi).normalized();
    ASSERT_GT(h.z(), 0.0f);
    ASSERT_LT(h.z(), 1e-4f); // so that h.z^100 underflows in single precision

    const LocalScatterProps props = glossProps(100.0f, 100.0f, 0.0f);
    const struct
    {
        const char *name;
        float ipdf;
    } cases[] = {
        {"Blinn", BlinnDistribution().ipdf(props, wo, wi)},
        {"Ashikhmin-Shirley", AshikhminDistribution().ipdf(props, wo, wi)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.ipdf, 0.0f) << c.name;
}

// n_u belongs to the first tangent (x): a large n_u narrows the lobe along x, so the reflected
// directions about the normal spread along y.
TEST(MicrofacetReflectorTest, AshikhminExponentsFollowTheirTangents)
{
    const LocalScatterProps props = glossProps(1000.0f, 10.0f, 0.0f);
    const Vector wo(0.0f, 0.0f, 1.0f);
    VAZevir::UniformRandomGen gen(53, 1.0f, 0.0f);
    double spreadX = 0.0;
    double spreadY = 0.0;
    for (int call = 0; call < 100; ++call) {
        ScatterDirSample samples[16];
        ASSERT_EQ(LTTracer::g_ashikhmin_reflector.sample(props, wo, 16, samples, gen), 16);
        for (const ScatterDirSample &s : samples) {
            spreadX += std::fabs(s.direction.x());
            spreadY += std::fabs(s.direction.y());
        }
    }
    // Half-vector slopes scale as 1 / sqrt(n): sqrt(10 / 1000) = 0.1.
    EXPECT_LT(spreadX, 0.25 * spreadY);
    EXPECT_GT(spreadX, 0.0);
}

} // namespace
