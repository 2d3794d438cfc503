// The shared scatter functions other than the microfacet reflectors: their kinds and tables, the
// single-direction samples of the mirror, the ideal refractor and the shadow catcher, the
// diffuse reflectors' values and sampling, the glossy refractor's refraction through sampled
// facets, and the sampling helpers they share.

#include "localscatterprops.h"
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

using LTTracer::LocalScatterProps;
using LTTracer::ScatterDirSample;
using LTTracer::ScatterFunction;
using VAZevir::Color;
using VAZevir::Vector;

const float Pi = 3.14159265f;

LocalScatterProps makeProps(const Color &diffuse, const Color &specular, float reflectance)
{
    LocalScatterProps props;
    props.diffuseColor = diffuse;
    props.specularColor = specular;
    props.reflectance = reflectance;
    return props;
}

LocalScatterProps refractionProps(float outerIor, float ior)
{
    LocalScatterProps props = makeProps(Color::white(), Color::white(), 1.0f);
    props.outerIor = outerIor;
    props.ior = ior;
    return props;
}

VAZevir::UniformRandomGen makeGen(unsigned int seed)
{
    return VAZevir::UniformRandomGen(seed, 1.0f, 0.0f);
}

void expectColor(const Color &actual, float r, float g, float b, float a, float tolerance,
    const std::string &what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.g, g, tolerance);
    EXPECT_NEAR(actual.b, b, tolerance);
    EXPECT_NEAR(actual.a, a, tolerance);
}

void expectVector(
    const Vector &actual, float x, float y, float z, float tolerance, const std::string &what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
    EXPECT_NEAR(actual.z(), z, tolerance);
}

// A buffer whose entries all carry a marker weight, to see which ones a call wrote.
struct MarkedSamples
{
    MarkedSamples()
    {
        for (ScatterDirSample &s : samples) {
            s.direction = Vector(9.0f, 9.0f, 9.0f);
            s.weight = -7.0f;
        }
    }
    bool untouched(int from) const
    {
        for (int i = from; i < 16; ++i) {
            if (samples[i].weight != -7.0f || samples[i].direction.x() != 9.0f)
                return false;
        }
        return true;
    }
    ScatterDirSample samples[16];
};

TEST(ScatterFunctionsTest, SharedInstancesHaveTheirKindAndTablesTheirOrder)
{
    struct Case
    {
        const char *name;
        const ScatterFunction *function;
        int type;
        int spread;
    };
    const Case cases[] = {
        {"lambertian", &LTTracer::g_lambertian_reflector, LTTracer::Reflection, LTTracer::Diffuse},
        {"oren-nayar", &LTTracer::g_oren_nayar_reflector, LTTracer::Reflection, LTTracer::Diffuse},
        {"blinn", &LTTracer::g_blinn_reflector, LTTracer::Reflection, LTTracer::Glossy},
        {"ashikhmin", &LTTracer::g_ashikhmin_reflector, LTTracer::Reflection, LTTracer::Glossy},
        {"mirror", &LTTracer::g_specular_reflector, LTTracer::Reflection, LTTracer::Specular},
        {"ideal refractor", &LTTracer::g_specular_refractor, LTTracer::Transmission,
            LTTracer::Specular},
        {"glossy refractor", &LTTracer::g_glossy_refractor, LTTracer::Transmission,
            LTTracer::Glossy},
        {"shadow catcher", &LTTracer::g_shadow_catcher, LTTracer::ShadowCatch, LTTracer::Specular},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.function->type(), c.type);
        EXPECT_EQ(c.function->spread(), c.spread);
    }
    // The material's "specModel" and "diffModel" indices choose by these tables.
    EXPECT_EQ(LTTracer::g_spec_model_tab[0], &LTTracer::g_specular_reflector);
    EXPECT_EQ(LTTracer::g_spec_model_tab[1], &LTTracer::g_blinn_reflector);
    EXPECT_EQ(LTTracer::g_spec_model_tab[2], &LTTracer::g_ashikhmin_reflector);
    EXPECT_EQ(LTTracer::g_diff_model_tab[0], &LTTracer::g_lambertian_reflector);
    EXPECT_EQ(LTTracer::g_diff_model_tab[1], &LTTracer::g_oren_nayar_reflector);
    EXPECT_EQ(LTTracer::g_diff_model_tab[2], &LTTracer::g_shadow_catcher);
}

TEST(ScatterFunctionsTest, SingleDirectionKindsHaveBlackValueAndShadowCatcherBlackTotal)
{
    const LocalScatterProps props
        = makeProps(Color(0.5f, 0.5f, 0.5f, 0.3f), Color(0.9f, 0.8f, 0.7f, 0.4f), 1.0f);
    const Vector wo(0.6f, 0.0f, 0.8f);
    const Vector wi(-0.6f, 0.0f, 0.8f); // the mirror direction itself
    const ScatterFunction *kinds[] = {&LTTracer::g_specular_reflector,
        &LTTracer::g_specular_refractor, &LTTracer::g_shadow_catcher};
    for (const ScatterFunction *f : kinds)
        expectColor(f->bxdf(props, wo, wi), 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, "bxdf");
    expectColor(LTTracer::g_shadow_catcher.totalScatterFactor(props), 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
        "shadow catcher total");
}

TEST(ScatterFunctionsTest, TotalsScaleTheirColourByReflectanceAndKeepItsAlpha)
{
    // D = (1, 0.5, 0.25, 0.3), S = (0.5, 1, 0.25, 0.6), R = 0.8.
    const LocalScatterProps props
        = makeProps(Color(1.0f, 0.5f, 0.25f, 0.3f), Color(0.5f, 1.0f, 0.25f, 0.6f), 0.8f);
    struct Case
    {
        const char *name;
        const ScatterFunction *function;
        Color expected;
    };
    const Case cases[] = {
        {"lambertian", &LTTracer::g_lambertian_reflector, Color(0.8f, 0.4f, 0.2f, 0.3f)},
        {"oren-nayar", &LTTracer::g_oren_nayar_reflector, Color(0.8f, 0.4f, 0.2f, 0.3f)},
        {"mirror", &LTTracer::g_specular_reflector, Color(0.4f, 0.8f, 0.2f, 0.6f)},
        {"ideal refractor", &LTTracer::g_specular_refractor, Color(0.4f, 0.8f, 0.2f, 0.6f)},
        {"glossy refractor", &LTTracer::g_glossy_refractor, Color(0.4f, 0.8f, 0.2f, 0.6f)},
        {"blinn", &LTTracer::g_blinn_reflector, Color(0.4f, 0.8f, 0.2f, 0.6f)},
        {"ashikhmin", &LTTracer::g_ashikhmin_reflector, Color(0.4f, 0.8f, 0.2f, 0.6f)},
    };
    for (const Case &c : cases) {
        const Color e = c.expected;
        expectColor(c.function->totalScatterFactor(props), e.r, e.g, e.b, e.a, 1e-6f, c.name);
    }
}

TEST(ScatterFunctionsTest, MirrorReflectsOnceWhateverTheCount)
{
    // S = (0.5, 1, 0.25), R = 0.8, wo = (0.6, 0, 0.8): value S * R / 0.8 = S, and with the
    // caller's cosine 0.8 the path weight is S * R = (0.4, 0.8, 0.2).
    const LocalScatterProps props = makeProps(Color::black(), Color(0.5f, 1.0f, 0.25f, 1.0f), 0.8f);
    const Vector wo(0.6f, 0.0f, 0.8f);
    for (int count : {1, 2, 16}) {
        SCOPED_TRACE(count);
        MarkedSamples buffer;
        VAZevir::UniformRandomGen gen = makeGen(3);
        VAZevir::UniformRandomGen untouchedGen = gen;
        ASSERT_EQ(LTTracer::g_specular_reflector.sample(props, wo, count, buffer.samples, gen), 1);
        const ScatterDirSample &s = buffer.samples[0];
        expectVector(s.direction, -0.6f, 0.0f, 0.8f, 1e-6f, "direction");
        expectColor(s.color, 0.5f, 1.0f, 0.25f, 1.0f, 1e-5f, "value");
        EXPECT_FLOAT_EQ(s.weight, 1.0f);
        expectColor(
            s.color * (s.weight * s.direction.z()), 0.4f, 0.8f, 0.2f, 1.0f, 1e-5f, "path weight");
        EXPECT_TRUE(buffer.untouched(1));
        EXPECT_EQ(gen.get(), untouchedGen.get()) << "a single-direction kind draws nothing";
    }
}

// A viewer in the plane of the surface would make the mirror's value S * R / wo.z infinite (or
// huge just above it) with a weight of 1; such a hit scatters nothing instead.
TEST(ScatterFunctionsTest, MirrorWithGrazingViewerGivesNoSample)
{
    const LocalScatterProps props = makeProps(Color::black(), Color::white(), 1.0f);
    struct Case
    {
        Vector wo;
        int expected;
    };
    const Case cases[] = {
        {Vector(1.0f, 0.0f, 0.0f), 0},
        {Vector(0.0f, 1.0f, 0.0f), 0},
        {Vector(0.99999999f, 0.0f, 0.00005f), 0},
        {Vector(0.8f, 0.0f, -0.6f), 0},
        {Vector(0.9999995f, 0.0f, 0.001f), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wo.z());
        MarkedSamples buffer;
        VAZevir::UniformRandomGen gen = makeGen(1);
        EXPECT_EQ(
            LTTracer::g_specular_reflector.sample(props, c.wo, 4, buffer.samples, gen), c.expected);
        if (c.expected == 0) {
            EXPECT_TRUE(buffer.untouched(0));
        } else {
            EXPECT_TRUE(std::isfinite(buffer.samples[0].color.r));
            // value * cosine stays S * R.
            EXPECT_NEAR(buffer.samples[0].color.r * buffer.samples[0].direction.z(), 1.0f, 1e-4f);
        }
    }
}

TEST(ScatterFunctionsTest, IdealRefractorBendsByTheIndexRatio)
{
    struct Case
    {
        const char *name;
        float outerIor;
        float ior;
        Vector wo;
        Vector direction;
        float value; // white tint, R = 1: 1 / (c_t * eta^2)
        float pathWeight; // value * |direction.z| = 1 / eta^2
    };
    const Case cases[] = {
        // eta = 1: straight on, path weight S * R.
        {"equal indices", 1.33f, 1.33f, Vector(0.6f, 0.0f, 0.8f), Vector(-0.6f, 0.0f, -0.8f), 1.25f,
            1.0f},
        // eta = 1 / 1.5 entering glass: k = 0.36 / 2.25 = 0.16, c_t = sqrt(0.84) = 0.916515,
        // direction (-0.6 / 1.5, 0, -c_t), value 1 / (0.916515 * 0.444444) = 2.454951.
        {"into glass", 1.0f, 1.5f, Vector(0.6f, 0.0f, 0.8f), Vector(-0.4f, 0.0f, -0.916515f),
            2.454951f, 2.25f},
        // eta = 1.25, wo.z = 0.61 just inside the critical angle: k = 1.5625 * 0.6279 =
        // 0.981094, c_t = 0.137500, x = -1.25 * sqrt(0.6279) = -0.990501, value
        // 1 / (0.1375 * 1.5625) = 4.654545.
        {"near critical", 1.25f, 1.0f, Vector(0.792401f, 0.0f, 0.61f),
            Vector(-0.990501f, 0.0f, -0.1375f), 4.654545f, 0.64f},
        // Along the normal only the speed changes: direction -z, value 1 / eta^2.
        {"along the normal", 1.0f, 2.0f, Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, -1.0f), 4.0f,
            4.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LocalScatterProps props = refractionProps(c.outerIor, c.ior);
        MarkedSamples buffer;
        VAZevir::UniformRandomGen gen = makeGen(5);
        ASSERT_EQ(LTTracer::g_specular_refractor.sample(props, c.wo, 16, buffer.samples, gen), 1);
        const ScatterDirSample &s = buffer.samples[0];
        expectVector(
            s.direction, c.direction.x(), c.direction.y(), c.direction.z(), 2e-4f, "direction");
        EXPECT_NEAR(s.color.r, c.value, c.value * 2e-3f);
        EXPECT_FLOAT_EQ(s.weight, 1.0f);
        EXPECT_NEAR(s.color.g * s.weight * std::fabs(s.direction.z()), c.pathWeight, 1e-3f);
        EXPECT_TRUE(buffer.untouched(1));
    }
}

TEST(ScatterFunctionsTest, IdealRefractorPathWeightIsTintTimesReflectance)
{
    // Equal indices: S * R = (0.5, 1, 0.25) * 0.8 = (0.4, 0.8, 0.2).
    LocalScatterProps props = makeProps(Color::black(), Color(0.5f, 1.0f, 0.25f, 1.0f), 0.8f);
    props.outerIor = 1.5f;
    props.ior = 1.5f;
    const Vector wo(0.0f, 0.6f, 0.8f);
    ScatterDirSample samples[2];
    VAZevir::UniformRandomGen gen = makeGen(1);
    ASSERT_EQ(LTTracer::g_specular_refractor.sample(props, wo, 2, samples, gen), 1);
    expectColor(samples[0].color * (samples[0].weight * std::fabs(samples[0].direction.z())), 0.4f,
        0.8f, 0.2f, 1.0f, 1e-5f, "path weight");
}

TEST(ScatterFunctionsTest, TotalInternalReflectionWritesNoSample)
{
    struct Case
    {
        const char *name;
        const ScatterFunction *function;
        float outerIor;
        Vector wo;
    };
    const Case cases[] = {
        // eta = 1.25, wo.z = 0.59: k = 1.5625 * 0.6519 = 1.0186 >= 1.
        {"ideal beyond critical", &LTTracer::g_specular_refractor, 1.25f,
            Vector(0.807403f, 0.0f, 0.59f)},
        // eta = 1 and wo in the surface: k = 1 exactly, the critical angle itself.
        {"ideal at critical", &LTTracer::g_specular_refractor, 1.0f, Vector(0.0f, 1.0f, 0.0f)},
        // eta = 1.5 leaving glass, wo.z = 0.6: k = 2.25 * 0.64 = 1.44.
        {"glossy leaving glass", &LTTracer::g_glossy_refractor, 1.5f, Vector(0.8f, 0.0f, 0.6f)},
        {"glossy at critical", &LTTracer::g_glossy_refractor, 1.0f, Vector(1.0f, 0.0f, 0.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalScatterProps props = refractionProps(c.outerIor, 1.0f);
        props.refractionExponent = 40.0f;
        MarkedSamples buffer;
        VAZevir::UniformRandomGen gen = makeGen(2);
        EXPECT_EQ(c.function->sample(props, c.wo, 8, buffer.samples, gen), 0);
        EXPECT_TRUE(buffer.untouched(0));
    }
}

TEST(ScatterFunctionsTest, ShadowCatcherAlwaysWritesMirrorAndPassThrough)
{
    // R = 0 blackens every other kind but not the catcher's mirror sample, which carries S.
    const LocalScatterProps props = makeProps(Color::white(), Color(0.2f, 0.4f, 0.6f, 1.0f), 0.0f);
    const Vector wo(0.0f, 0.6f, 0.8f);
    for (int count : {1, 2, 16}) {
        SCOPED_TRACE(count);
        MarkedSamples buffer;
        VAZevir::UniformRandomGen gen = makeGen(4);
        ASSERT_EQ(LTTracer::g_shadow_catcher.sample(props, wo, count, buffer.samples, gen), 2);
        expectVector(buffer.samples[0].direction, 0.0f, -0.6f, 0.8f, 0.0f, "mirror");
        expectColor(buffer.samples[0].color, 0.2f, 0.4f, 0.6f, 1.0f, 0.0f, "mirror value");
        EXPECT_EQ(buffer.samples[0].weight, 1.0f);
        expectVector(buffer.samples[1].direction, 0.0f, -0.6f, -0.8f, 0.0f, "pass-through");
        expectColor(buffer.samples[1].color, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, "pass-through value");
        EXPECT_EQ(buffer.samples[1].weight, 1.0f);
        EXPECT_TRUE(buffer.untouched(2));
    }
}

TEST(ScatterFunctionsTest, ZeroReflectanceBlackensEveryValue)
{
    LocalScatterProps props = makeProps(Color::white(), Color::white(), 0.0f);
    props.exponentU = 20.0f;
    props.exponentV = 20.0f;
    props.refractionExponent = 20.0f;
    props.outerIor = 1.0f;
    props.ior = 1.5f;
    const Vector wo(0.6f, 0.0f, 0.8f);
    const ScatterFunction *kinds[] = {&LTTracer::g_lambertian_reflector,
        &LTTracer::g_oren_nayar_reflector, &LTTracer::g_blinn_reflector,
        &LTTracer::g_ashikhmin_reflector, &LTTracer::g_specular_reflector,
        &LTTracer::g_specular_refractor, &LTTracer::g_glossy_refractor};
    for (const ScatterFunction *f : kinds) {
        SCOPED_TRACE(f->type() * 10 + f->spread());
        ScatterDirSample samples[16];
        VAZevir::UniformRandomGen gen = makeGen(6);
        const int n = f->sample(props, wo, 16, samples, gen);
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i) {
            if (samples[i].weight > 0.0f)
                expectColor(samples[i].color, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, "sample value");
        }
        expectColor(f->totalScatterFactor(props), 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, "total");
    }
}

TEST(ScatterFunctionsTest, LambertianValueIsAlbedoOverPi)
{
    // D * R / pi with D = (1, 0.5, 0.25), R = 0.8: (0.254648, 0.127324, 0.063662), whatever the
    // directions.
    const LocalScatterProps props = makeProps(Color(1.0f, 0.5f, 0.25f, 1.0f), Color::black(), 0.8f);
    const Vector pairs[][2] = {
        {Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, 1.0f)},
        {Vector(0.6f, 0.0f, 0.8f), Vector(0.0f, -0.8f, 0.6f)},
    };
    for (const auto &pair : pairs) {
        expectColor(LTTracer::g_lambertian_reflector.bxdf(props, pair[0], pair[1]), 0.254648f,
            0.127324f, 0.063662f, 1.0f, 1e-6f, "bxdf");
    }
}

TEST(ScatterFunctionsTest, OrenNayarValuesFollowTheQualitativeModel)
{
    // A / pi = 0.77310842 * 0.31830987 = 0.246087; B / pi = 0.33878383 * 0.31830987 = 0.107838.
    struct Case
    {
        const char *name;
        Vector wo;
        Vector wi;
        float expected; // white diffuse colour, R = 1
    };
    const Case cases[] = {
        // Viewer along the normal: sine 0, so cos(delta phi) = 0 and only A remains.
        {"normal viewer", Vector(0.0f, 0.0f, 1.0f), Vector(0.6f, 0.0f, 0.8f), 0.246087f},
        {"normal light", Vector(0.6f, 0.0f, 0.8f), Vector(0.0f, 0.0f, 1.0f), 0.246087f},
        // Opposite azimuths: the cosine -1 is clamped to 0.
        {"opposite azimuths", Vector(0.6f, 0.0f, 0.8f), Vector(-0.8f, 0.0f, 0.6f), 0.246087f},
        // Same azimuth, wo at 0.8, wi at 0.6: |wi.z| < |wo.z|, so sin a = s_i = 0.8 and
        // tan b = s_o / |wo.z| = 0.75; A + B * 0.6 = 0.976379, / pi = 0.310791.
        {"same azimuth", Vector(0.6f, 0.0f, 0.8f), Vector(0.8f, 0.0f, 0.6f), 0.310791f},
        // Swapped: |wi.z| > |wo.z|, sin a = s_o = 0.8, tan b = s_i / |wi.z| = 0.75: the same.
        {"same azimuth swapped", Vector(0.8f, 0.0f, 0.6f), Vector(0.6f, 0.0f, 0.8f), 0.310791f},
        // Right angle in azimuth: cos(delta phi) = 0.
        {"quarter turn", Vector(0.6f, 0.0f, 0.8f), Vector(0.0f, 0.8f, 0.6f), 0.246087f},
        // 60 degrees apart in azimuth: wo = (0.8, 0, 0.6), wi = (0.3, 0.519615, 0.8):
        // cos = 0.5; sin a = s_o = 0.8, tan b = 0.6 / 0.8 = 0.75; A + B * 0.3 = 0.874743,
        // / pi = 0.278440.
        {"sixty degrees", Vector(0.8f, 0.0f, 0.6f), Vector(0.3f, 0.519615f, 0.8f), 0.278440f},
    };
    const LocalScatterProps props = makeProps(Color::white(), Color::black(), 1.0f);
    for (const Case &c : cases) {
        const Color f = LTTracer::g_oren_nayar_reflector.bxdf(props, c.wo, c.wi);
        expectColor(f, c.expected, c.expected, c.expected, 1.0f, 2e-5f, c.name);
    }
    // Colour and reflectance scale the value: D = (1, 0.5, 0.25), R = 0.8, normal viewer:
    // 0.246087 * 0.8 = 0.196870.
    const LocalScatterProps tinted
        = makeProps(Color(1.0f, 0.5f, 0.25f, 1.0f), Color::black(), 0.8f);
    expectColor(LTTracer::g_oren_nayar_reflector.bxdf(
                    tinted, Vector(0.0f, 0.0f, 1.0f), Vector(0.6f, 0.0f, 0.8f)),
        0.196870f, 0.098435f, 0.049217f, 1.0f, 2e-5f, "tinted");
}

// With the viewer in the plane of the surface the model divides by |wo.z| = 0 (an infinite or
// undefined value); such a viewer scatters nothing instead.
TEST(ScatterFunctionsTest, OrenNayarWithGrazingViewerIsBlackAndGivesNoSample)
{
    const LocalScatterProps props = makeProps(Color::white(), Color::black(), 1.0f);
    struct Case
    {
        const char *name;
        Vector wo;
        Vector wi;
    };
    const Case cases[] = {
        {"both grazing, same azimuth", Vector(1.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f)},
        {"both grazing, quarter turn", Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f)},
        {"viewer just off the plane", Vector(0.99999999f, 0.0f, 0.00005f),
            Vector(0.99999999f, 0.0f, 0.00002f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectColor(LTTracer::g_oren_nayar_reflector.bxdf(props, c.wo, c.wi), 0.0f, 0.0f, 0.0f,
            1.0f, 0.0f, "bxdf");
        MarkedSamples buffer;
        VAZevir::UniformRandomGen gen = makeGen(7);
        EXPECT_EQ(LTTracer::g_oren_nayar_reflector.sample(props, c.wo, 8, buffer.samples, gen), 0);
        EXPECT_TRUE(buffer.untouched(0));
    }
    // A viewer just above the threshold still scatters, with finite values.
    ScatterDirSample samples[8];
    VAZevir::UniformRandomGen gen = makeGen(7);
    const Vector low(0.9999995f, 0.0f, 0.001f);
    ASSERT_EQ(LTTracer::g_oren_nayar_reflector.sample(props, low, 8, samples, gen), 8);
    for (const ScatterDirSample &s : samples)
        EXPECT_TRUE(std::isfinite(s.color.r) && std::isfinite(s.weight));
}

// The diffuse kinds sample cosine-weighted directions of the upper hemisphere; each sample's
// value is the function's bxdf there and its weight pi / cos, the inverse density.
TEST(ScatterFunctionsTest, DiffuseSamplesLieAboveAndMatchValueAndDensity)
{
    const LocalScatterProps props = makeProps(Color(0.9f, 0.6f, 0.3f, 1.0f), Color::black(), 0.7f);
    const ScatterFunction *kinds[]
        = {&LTTracer::g_lambertian_reflector, &LTTracer::g_oren_nayar_reflector};
    const Vector viewers[]
        = {Vector(0.0f, 0.0f, 1.0f), Vector(0.6f, 0.0f, 0.8f), Vector(0.0f, -0.96f, 0.28f)};
    for (const ScatterFunction *f : kinds) {
        for (const Vector &wo : viewers) {
            VAZevir::UniformRandomGen gen = makeGen(11);
            for (int call = 0; call < 50; ++call) {
                ScatterDirSample samples[16];
                ASSERT_EQ(f->sample(props, wo, 16, samples, gen), 16);
                for (const ScatterDirSample &s : samples) {
                    ASSERT_GT(s.direction.z(), 0.0f);
                    ASSERT_NEAR(s.direction.magnitude(), 1.0f, 1e-5f);
                    ASSERT_NEAR(s.weight, Pi / s.direction.z(), 1e-3f * s.weight);
                    const Color expected = f->bxdf(props, wo, s.direction);
                    ASSERT_NEAR(s.color.r, expected.r, 1e-6f);
                    ASSERT_NEAR(s.color.b, expected.b, 1e-6f);
                }
            }
        }
    }
}

TEST(ScatterFunctionsTest, WhiteLambertianReflectsEverything)
{
    // Monte-Carlo estimate of the reflectance: the mean of value * weight * cos over the samples
    // is 1 for a white surface with R = 1. The mean cosine of a cosine-weighted hemisphere is
    // the integral of cos^2 / pi, that is 2/3 (a uniform hemisphere would give 1/2).
    const LocalScatterProps props = makeProps(Color::white(), Color::black(), 1.0f);
    const Vector wo(0.6f, 0.0f, 0.8f);
    VAZevir::UniformRandomGen gen = makeGen(13);
    double reflectance = 0.0;
    double cosine = 0.0;
    int n = 0;
    for (int call = 0; call < 1000; ++call) {
        ScatterDirSample samples[16];
        const int got = LTTracer::g_lambertian_reflector.sample(props, wo, 16, samples, gen);
        for (int i = 0; i < got; ++i, ++n) {
            reflectance += samples[i].color.g * samples[i].weight * samples[i].direction.z();
            cosine += samples[i].direction.z();
        }
    }
    EXPECT_NEAR(reflectance / n, 1.0, 1e-3);
    EXPECT_NEAR(cosine / n, 2.0 / 3.0, 5e-3);
}

// The Oren-Nayar reflectance for a viewer along the normal is A exactly (the B term vanishes).
TEST(ScatterFunctionsTest, OrenNayarReflectanceAlongTheNormalIsA)
{
    const LocalScatterProps props = makeProps(Color::white(), Color::black(), 1.0f);
    VAZevir::UniformRandomGen gen = makeGen(17);
    double sum = 0.0;
    int n = 0;
    for (int call = 0; call < 200; ++call) {
        ScatterDirSample samples[16];
        const int got = LTTracer::g_oren_nayar_reflector.sample(
            props, Vector(0.0f, 0.0f, 1.0f), 16, samples, gen);
        for (int i = 0; i < got; ++i, ++n)
            sum += samples[i].color.r * samples[i].weight * samples[i].direction.z();
    }
    EXPECT_NEAR(sum / n, 0.77310842, 1e-4);
}

TEST(ScatterFunctionsTest, ContinuousKindsDrawTwoNumbersPerCall)
{
    LocalScatterProps props = makeProps(Color::white(), Color::white(), 1.0f);
    props.exponentU = 30.0f;
    props.exponentV = 5.0f;
    props.refractionExponent = 30.0f;
    props.outerIor = 1.0f;
    props.ior = 1.5f;
    const Vector wo(0.6f, 0.0f, 0.8f);
    const ScatterFunction *kinds[] = {&LTTracer::g_lambertian_reflector,
        &LTTracer::g_oren_nayar_reflector, &LTTracer::g_blinn_reflector,
        &LTTracer::g_ashikhmin_reflector, &LTTracer::g_glossy_refractor};
    for (const ScatterFunction *f : kinds) {
        SCOPED_TRACE(f->type() * 10 + f->spread());
        VAZevir::UniformRandomGen gen = makeGen(23);
        VAZevir::UniformRandomGen reference = gen;
        ScatterDirSample samples[16];
        ASSERT_EQ(f->sample(props, wo, 16, samples, gen), 16);
        reference.get();
        reference.get();
        EXPECT_EQ(gen.get(), reference.get());
        // The samples of one call are spread over the table, not repeated.
        EXPECT_NE(samples[0].direction.x(), samples[1].direction.x());
    }
}

TEST(ScatterFunctionsTest, GlossyRefractorWithEqualIndicesPassesStraightOn)
{
    LocalScatterProps props = refractionProps(1.4f, 1.4f);
    props.refractionExponent = 10.0f;
    const Vector wo(0.0f, 0.6f, 0.8f);
    VAZevir::UniformRandomGen gen = makeGen(29);
    int usable = 0;
    for (int call = 0; call < 20; ++call) {
        ScatterDirSample samples[16];
        ASSERT_EQ(LTTracer::g_glossy_refractor.sample(props, wo, 16, samples, gen), 16);
        for (const ScatterDirSample &s : samples) {
            if (s.weight <= 0.0f)
                continue;
            ++usable;
            expectVector(s.direction, 0.0f, -0.6f, -0.8f, 1e-5f, "straight on");
        }
    }
    EXPECT_GT(usable, 300);
}

// Each usable sample refracts wo through a microfacet h by Snell's law: the refracted direction
// t is a unit vector below the surface, t + eta * wo is parallel to h, and the sines about h
// obey sin t = eta * sin o. Its value is the glossy bxdf of the direction mirrored about h,
// divided by eta^2.
TEST(ScatterFunctionsTest, GlossyRefractorSamplesObeySnellAtTheirFacet)
{
    struct Case
    {
        const char *name;
        float outerIor;
        float ior;
        float exponent;
        Vector wo;
    };
    const Case cases[] = {
        {"into glass", 1.0f, 1.5f, 20.0f, Vector(0.6f, 0.0f, 0.8f)},
        {"into glass, grazing", 1.0f, 1.5f, 5.0f, Vector(0.96f, 0.0f, 0.28f)},
        {"out of water", 1.33f, 1.0f, 50.0f, Vector(0.0f, 0.28f, 0.96f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalScatterProps props = refractionProps(c.outerIor, c.ior);
        props.refractionExponent = c.exponent;
        props.specularColor = Color(0.5f, 0.8f, 1.0f, 1.0f);
        props.reflectance = 0.9f;
        const float eta = c.outerIor / c.ior;
        VAZevir::UniformRandomGen gen = makeGen(31);
        int usable = 0;
        for (int call = 0; call < 40; ++call) {
            ScatterDirSample samples[16];
            ASSERT_EQ(LTTracer::g_glossy_refractor.sample(props, c.wo, 16, samples, gen), 16);
            for (const ScatterDirSample &s : samples) {
                if (s.weight <= 0.0f)
                    continue;
                ++usable;
                const Vector &t = s.direction;
                ASSERT_NEAR(t.magnitude(), 1.0f, 1e-4f);
                // t + eta * wo = (eta * cos o - cos t) * h, a negative multiple when eta < 1.
                const Vector h = (t + c.wo * eta).normalized() * (eta > 1.0f ? 1.0f : -1.0f);
                ASSERT_GT(h.z(), 0.0f);
                const float cosO = VAZevir::dotProduct(c.wo, h);
                const float cosT = -VAZevir::dotProduct(t, h);
                ASSERT_GT(cosO, 0.0f);
                ASSERT_GT(cosT, 0.0f);
                ASSERT_NEAR(
                    std::sqrt(1.0f - cosT * cosT), eta * std::sqrt(1.0f - cosO * cosO), 2e-3f);
                const Vector mirrored = h * (2.0f * cosO) - c.wo;
                const Color expected = LTTracer::g_glossy_refractor.bxdf(props, c.wo, mirrored)
                    * (1.0f / (eta * eta));
                ASSERT_NEAR(s.color.r, expected.r, 1e-3f * (1.0f + expected.r));
                ASSERT_NEAR(s.color.b, expected.b, 1e-3f * (1.0f + expected.b));
                // The weight is the inverse density of the mirrored direction: 4 (wo . h) over
                // the half-vector density (e + 1) / (2 pi) cos^e.
                const float density
                    = (c.exponent + 1.0f) / (2.0f * Pi) * std::pow(h.z(), c.exponent);
                ASSERT_NEAR(s.weight, 4.0f * cosO / density, 2e-3f * s.weight);
            }
        }
        EXPECT_GT(usable, 100);
    }
}

TEST(ScatterFunctionsTest, GlossyRefractorValueIsBlackAtOrBelowTheHorizon)
{
    LocalScatterProps props = refractionProps(1.0f, 1.5f);
    props.refractionExponent = 10.0f;
    struct Case
    {
        Vector wo;
        Vector wi;
    };
    const Case cases[] = {
        {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)},
        {Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 1.0f, 0.00005f)},
        {Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 0.6f, -0.8f)},
    };
    for (const Case &c : cases)
        expectColor(LTTracer::g_glossy_refractor.bxdf(props, c.wo, c.wi), 0.0f, 0.0f, 0.0f, 1.0f,
            0.0f, "below");
    // At normal incidence and reflection: h = z, D = (e + 2) / (2 pi) = 1.909859, G = 1,
    // f = D / 4 = 0.477465.
    expectColor(LTTracer::g_glossy_refractor.bxdf(
                    props, Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, 1.0f)),
        0.477465f, 0.477465f, 0.477465f, 1.0f, 1e-5f, "normal");
}

TEST(ScatterSamplingTest, SinZenithAndMicrofacetShade)
{
    EXPECT_FLOAT_EQ(LTTracer::SIN_ZENITH(Vector(0.6f, 0.0f, 0.8f)), 0.6f);
    EXPECT_FLOAT_EQ(LTTracer::SIN_ZENITH(Vector(0.0f, 0.0f, -1.0f)), 0.0f);
    EXPECT_FLOAT_EQ(LTTracer::SIN_ZENITH(Vector(0.0f, 0.0f, 1.0000001f)), 0.0f);

    struct Case
    {
        const char *name;
        Vector a;
        Vector b;
        Vector h;
        float expected;
    };
    const Case cases[] = {
        // Along the normal: g = 1 * 1 / 0.5 = 2, capped at 1.
        {"normal", Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 0.0f, 1.0f),
            1.0f},
        // a grazing at z = 0.1 about h = z: k = 0.05, g = 1 * 0.1 / 0.05 = 2 -> 1.
        {"low but facing", Vector(0.994987f, 0.0f, 0.1f), Vector(0.0f, 0.0f, 1.0f),
            Vector(0.0f, 0.0f, 1.0f), 1.0f},
        // h tilted to (0.6, 0, 0.8), a = (-0.6, 0, 0.8), b = z: a . h = 0.28, k = 0.14,
        // g = 0.8 * 0.8 / 0.14 = 4.571 -> 1; with b.z = 0.1: 0.8 * 0.1 / 0.14 = 0.571429.
        {"masked", Vector(-0.6f, 0.0f, 0.8f), Vector(0.994987f, 0.0f, 0.1f),
            Vector(0.6f, 0.0f, 0.8f), 0.571429f},
        // a = (0.8, 0, 0.6), b = (0, 0.994987, 0.1), h = (0.6, 0, 0.8): a . h = 0.96,
        // k = 0.48, g = 0.8 * 0.1 / 0.48 = 0.166667.
        {"shadowed", Vector(0.8f, 0.0f, 0.6f), Vector(0.0f, 0.994987f, 0.1f),
            Vector(0.6f, 0.0f, 0.8f), 0.166667f},
        // a facing away from h: a . h = -0.576 + 0.224 = -0.352, k = 0.176 (its size counts),
        // g = 0.8 * 0.1 / 0.176 = 0.454545.
        {"a behind h", Vector(-0.96f, 0.0f, 0.28f), Vector(0.0f, 0.994987f, 0.1f),
            Vector(0.6f, 0.0f, 0.8f), 0.454545f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LTTracer::microfacetShade(c.a, c.b, c.h), c.expected, 1e-4f);
    }
}

} // namespace
