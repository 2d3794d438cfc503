// Direct lighting of a surface hit: the visibility term of the light weights and the
// transparency test, the point-light and area-light estimators with their shadow tests, the
// environment estimator with its softened shadow walk, and how the "shadowRays" budget is shared
// between the environment and the lights.
//
// The receiving point is the origin with tangents x and y and normal z, seen from straight above,
// on a white Lambert surface (scattering value 1 / pi), unless a case says otherwise.

#include "lightdoubles.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "localscatterprops.h"
#include "mcpathtracer.h"
#include "pinhole.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using LightTest::ConstantEnvironment;
using LightTest::EmittingSquare;
using LightTest::PointLight;
using LTTracer::DirShapeSample;
using LTTracer::HitRecord;
using LTTracer::LocalScatterProps;
using LTTracer::TraceContext;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

const float Pi = 3.14159265f;
const unsigned Default = LTOVNodes::DefaultVisibilityFlags;
const unsigned Light = LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight;

// A tracer whose trace state the test sets: the settings, the environment values.
class LightingTracer : public LTTracer::MCPathTracer
{
public:
    LTTracer::RenderParams &params() { return m_traceParams; }
    void setEnvironment(LTTracer::IEnvironmentLight *light, float power, float softShadow = 0.0f)
    {
        m_environmentLight = light;
        m_environmentPower = power;
        m_softShadowExponent = softShadow;
    }
    void setRotation(float x, float y, float z)
    {
        VAZevir::ComposedTransform rotation;
        rotation.rotation[0] = x;
        rotation.rotation[1] = y;
        rotation.rotation[2] = z;
        m_environmentRotation.set(rotation);
    }
};

// ---------------------------------------------------------------------------------------------
// The two small functions

TEST(DirectLightingTest, VisibilityOfAPointFromASurface)
{
    const VAZevir::Ray surface(Point(1, 1, 1), Vector(0, 0, 2));
    struct Case
    {
        Point corner;
        float expected; // c / |v|, c = direction . v, v = corner - origin; 0 unless c > 0
    } cases[] = {
        {Point(1, 1, 4), 2.0f}, // v = (0, 0, 3): c = 6, |v| = 3
        {Point(4, 1, 5), 1.6f}, // v = (3, 0, 4): c = 8, |v| = 5
        {Point(4, 1, 1), 0.0f}, // v in the surface: c = 0
        {Point(1, 1, -2), 0.0f}, // below: c = -6
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(LTTracer::calcVisibility(surface, c.corner.x(), c.corner.y(), c.corner.z()),
            c.expected);
}

TEST(DirectLightingTest, TransparentNeedsARefractingEntryAboveATenth)
{
    ShadingTest::Lambert lambert;
    ShadingTest::Refractor refractor;
    ShadingTest::Mirror mirror;
    struct Case
    {
        const char *what;
        std::vector<LTTracer::ScatterFunctionEntry> entries;
        bool expected;
    } cases[] = {
        {"nothing", {}, false},
        {"diffuse only", {{&lambert, 1.0f}}, false},
        {"refraction 0.5", {{&lambert, 0.5f}, {&refractor, 0.5f}}, true},
        {"refraction first", {{&refractor, 0.2f}, {&mirror, 0.8f}}, true},
        {"refraction 0.1 exactly", {{&lambert, 0.9f}, {&refractor, 0.1f}}, false},
        {"refraction 0.05", {{&refractor, 0.05f}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LocalScatterProps props;
        props.functions = c.entries;
        EXPECT_EQ(LTTracer::transparent(props), c.expected);
    }
}

TEST(DirectLightingTest, ShadowRaysAreSharedInProportionEachSideKeepingItsLight)
{
    struct Case
    {
        const char *what;
        int rays;
        float environment, lights;
        int fewest, most; // the environment's rays, over every random number
    } cases[] = {
        {"no environment", 7, 0.0f, 5.0f, 0, 0},
        {"no light weight", 7, 5.0f, 0.0f, 7, 7},
        {"even", 8, 5.0f, 5.0f, 4, 4}, // int(4 + u)
        {"even, odd count", 7, 5.0f, 5.0f, 3, 4},
        {"strong environment", 7, 1000.0f, 1.0f, 6, 6}, // the lights keep one
        {"weak environment", 7, 0.001f, 1000.0f, 1, 1}, // the environment keeps one
        {"one ray", 1, 5.0f, 5.0f, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VAZevir::UniformRandomGen gen(3, 1.0f, 0.0f);
        int fewest = c.rays;
        int most = 0;
        double environmentExpected = 0.0;
        double lightsExpected = 0.0;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) {
            const LTTracer::ShadowRayShare share
                = LTTracer::shareShadowRays(c.rays, c.environment, c.lights, gen);
            fewest = std::min(fewest, share.environmentRays);
            most = std::max(most, share.environmentRays);
            EXPECT_EQ(share.exclusive, c.rays == 1 && c.environment > 0.0f && c.lights > 0.0f);
            // Each side's estimate (here of a light of 1) times its scale, when it has rays.
            if (share.environmentRays > 0)
                environmentExpected += share.environmentScale;
            if (share.environmentRays < c.rays)
                lightsExpected += share.lightScale;
        }
        EXPECT_EQ(fewest, c.fewest);
        EXPECT_EQ(most, c.most);
        // Both sides count in full on average while they have weight.
        if (c.environment > 0.0f) {
            EXPECT_NEAR(environmentExpected / draws, 1.0, 0.05);
        }
        if (c.lights > 0.0f) {
            EXPECT_NEAR(lightsExpected / draws, 1.0, 0.05);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lighting a hit

class DirectLightingSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    void SetUp() override
    {
        material.add(&lambert, 1.0f);
        receiver.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(Default);
        hit.point = Point(0, 0, 0);
        hit.tangents[0] = Vector(1, 0, 0);
        hit.tangents[1] = Vector(0, 1, 0);
        hit.normal = Vector(0, 0, 1);
        hit.path = &receiver;
        hit.distance = 1.0f;
        tracer.setCallback(nullptr);
    }
    void TearDown() override { tracer.setGraph(nullptr); }

    SceneTest::Object add(LTTracer::BaseShape *shape, const Point &at, unsigned flags)
    {
        return SceneTest::addObject(root, shape, at.x(), at.y(), at.z(), flags);
    }
    // A point light is a shape without material: its emission is its own.
    void addPointLight(PointLight *light, const Point &at)
    {
        add(light, at, Light).shapeNode->provider = false;
    }
    void prepare(int shadowRays = 4)
    {
        ASSERT_EQ(tracer.setGraph(&root), 0);
        tracer.update();
        tracer.updateIntersector();
        tracer.params().shadowRays = shadowRays;
        tracer.params().ambientBrightness = 8;
        buffer.assign(std::size_t(shadowRays), DirShapeSample());
    }
    // The light path whose shape is shape.
    const LTOVNodes::TransformPath *lightPath(const LTTracer::BaseShape *shape) const
    {
        for (const LTOVNodes::TransformPath *path : tracer.lights()) {
            if (path->shape == shape)
                return path;
        }
        return nullptr;
    }
    Color light(const Color &weight = Color(1.0f, 1.0f, 1.0f, 1.0f))
    {
        TraceContext ctx;
        ctx.sampleBuffer = buffer.data();
        ctx.weight = weight;
        tracer.calculateDirectLighting(material.surface, hit, Vector(0, 0, 1), ctx);
        return ctx.radiance;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LightingTracer tracer;
    ShadingTest::Lambert lambert;
    ShadingTest::Material material;
    LTOVNodes::TransformPath receiver;
    HitRecord hit;
    std::vector<DirShapeSample> buffer;
};

TEST_F(DirectLightingSceneTest, PointLightFallsOffWithDistanceAndCosine)
{
    struct Case
    {
        const char *what;
        Point at;
        float expected; // L * (1 / pi) * cos / dist^2, L = 4
    } cases[] = {
        {"above at 2", Point(0, 0, 2), 4.0f / Pi * 1.0f / 4.0f},
        {"above at 4", Point(0, 0, 4), 4.0f / Pi * 1.0f / 16.0f},
        // dist^2 = 8, cos = 0.70711
        {"at 45 degrees", Point(2, 0, 2), 4.0f / Pi * 0.70710678f / 8.0f},
        {"below the surface", Point(0, 0, -2), 0.0f},
        {"in the surface's plane", Point(2, 0, 0), 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LTOVNodes::OVNodeGraph scene(nullptr, nullptr);
        PointLight point(Color(4.0f, 4.0f, 4.0f, 1.0f));
        SceneTest::addObject(scene, &point, c.at.x(), c.at.y(), c.at.z(), Light).shapeNode->provider
            = false;
        ASSERT_EQ(tracer.setGraph(&scene), 0);
        tracer.update();
        tracer.updateIntersector();
        tracer.params().shadowRays = 4;
        buffer.assign(4, DirShapeSample());
        ASSERT_EQ(tracer.lightCount(), 1);
        // The path weight multiplies the result channel by channel.
        const Color got = light(Color(0.5f, 1.0f, 2.0f, 1.0f));
        EXPECT_NEAR(got.r, 0.5f * c.expected, 1e-5f);
        EXPECT_NEAR(got.g, c.expected, 1e-5f);
        EXPECT_NEAR(got.b, 2.0f * c.expected, 1e-5f);
        EXPECT_EQ(point.asked, 4);
        tracer.setGraph(nullptr);
    }
}

TEST_F(DirectLightingSceneTest, ShadowTestsOfAPointLight)
{
    struct Case
    {
        const char *what;
        float blockerHeight;
        unsigned blockerFlags;
        unsigned receiverFlags;
        bool lit;
    } cases[] = {
        {"caster between", 1.0f, Default, Default, false},
        {"caster between, receiver without shadows", 1.0f, Default,
            Default & ~LTOVNodes::ReceivesShadows, true},
        // Not every object casts shadows then, so the second test passes the blocker.
        {"non-casting blocker between", 1.0f, Default & ~LTOVNodes::CastsShadows, Default, true},
        {"caster beyond the light", 3.0f, Default, Default, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LTOVNodes::OVNodeGraph scene(nullptr, nullptr);
        PointLight point(Color(4.0f, 4.0f, 4.0f, 1.0f));
        SceneTest::addObject(scene, &point, 0, 0, 2, Light).shapeNode->provider = false;
        SceneTest::Sphere blocker(Point(0, 0, 0), 0.2f);
        SceneTest::addObject(scene, &blocker, 0, 0, c.blockerHeight, c.blockerFlags);
        ASSERT_EQ(tracer.setGraph(&scene), 0);
        tracer.update();
        tracer.updateIntersector();
        tracer.params().shadowRays = 4;
        buffer.assign(4, DirShapeSample());
        receiver.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(c.receiverFlags);
        // Lit: 4 * (1 / pi) * 1 / 2^2.
        EXPECT_NEAR(light().r, c.lit ? 1.0f / Pi : 0.0f, 1e-5f);
        tracer.setGraph(nullptr);
    }
}

TEST_F(DirectLightingSceneTest, AreaLightTakesTheEmissionWhereItsSampleHitsIt)
{
    // A square of side 0.1 (area 0.01) 2 above the point, emitting 100: every sample aims at its
    // centre straight up, so the estimate is E * (1 / pi) * cos * cos' * A / t^2
    // = 100 / pi * 1 * 1 * 0.01 / 4 = 0.25 / pi.
    EmittingSquare square(0.05f);
    SceneTest::Object object = add(&square, Point(0, 0, 2), Light);
    object.shapeNode->emission = Color(100.0f, 100.0f, 100.0f, 1.0f);
    prepare();
    ASSERT_EQ(tracer.lightCount(), 1);
    EXPECT_NEAR(light().g, 0.25f / Pi, 1e-5f);
    EXPECT_EQ(square.asked, 4);

    // A caster between them darkens it.
    SceneTest::Sphere blocker(Point(0, 0, 0), 0.2f);
    add(&blocker, Point(0, 0, 1), Default);
    prepare();
    EXPECT_NEAR(light().g, 0.0f, 1e-6f);
}

TEST_F(DirectLightingSceneTest, OnlyDiffuseAndGlossyReflectionTakePart)
{
    PointLight point(Color(4.0f, 4.0f, 4.0f, 1.0f));
    addPointLight(&point, Point(0, 0, 2));
    prepare();
    ShadingTest::Mirror mirror;
    ShadingTest::Refractor refractor;
    ShadingTest::ShadowCatcher catcher;
    ShadingTest::Lambert glossy(LTTracer::Glossy);
    struct Case
    {
        const char *what;
        std::vector<LTTracer::ScatterFunctionEntry> entries;
        float expected; // (1 / pi) times the summed weights of the diffuse and glossy entries
    } cases[] = {
        {"specular, refracting and shadow catching",
            {{&mirror, 0.5f}, {&refractor, 0.3f}, {&catcher, 0.2f}}, 0.0f},
        {"diffuse 0.25 beside a mirror", {{&lambert, 0.25f}, {&mirror, 0.75f}}, 0.25f / Pi},
        {"diffuse and glossy", {{&lambert, 0.25f}, {&glossy, 0.5f}}, 0.75f / Pi},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        material.surface.functions = c.entries;
        TraceContext ctx;
        ctx.sampleBuffer = buffer.data();
        const TraceContext before = ctx;
        tracer.calculateDirectLighting(material.surface, hit, Vector(0, 0, 1), ctx);
        EXPECT_NEAR(ctx.radiance.r, c.expected, 1e-5f);
        if (c.expected == 0.0f) {
            // Nothing selected: no random number is drawn.
            TraceContext copy = before;
            EXPECT_EQ(ctx.random1.get(), copy.random1.get());
            EXPECT_EQ(ctx.random2.get(), copy.random2.get());
            EXPECT_EQ(point.asked, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sharing the shadow rays

TEST_F(DirectLightingSceneTest, RaysAmongTheLights)
{
    // Lights above the point at different heights; weight P / d^2 * V with V the sum over the
    // box corners (all at the light) of cos / 1 = 8 cos.
    PointLight first(Color(1.0f, 1.0f, 1.0f, 1.0f));
    PointLight second(Color(1.0f, 1.0f, 1.0f, 1.0f));
    addPointLight(&first, Point(0, 0, 1));
    addPointLight(&second, Point(0, 0, 2));
    prepare(16);
    ASSERT_EQ(tracer.lightCount(), 2);
    light();
    // Weights 8 and 2: every ray goes to one of them, the nearer takes more.
    EXPECT_EQ(first.asked + second.asked, 16);
    EXPECT_GT(first.asked, second.asked);

    // The object hit is the first light: it gets weight 0 and no rays.
    first.asked = 0;
    second.asked = 0;
    hit.path = lightPath(&first);
    ASSERT_NE(hit.path, nullptr);
    light();
    EXPECT_EQ(first.asked, 0);
    EXPECT_EQ(second.asked, 16);
}

TEST_F(DirectLightingSceneTest, EveryWeightZeroSendsAllRaysToTheFirstLight)
{
    // Both lights lie below the surface: every corner term is 0.
    PointLight first(Color(1.0f, 1.0f, 1.0f, 1.0f));
    PointLight second(Color(1.0f, 1.0f, 1.0f, 1.0f));
    addPointLight(&first, Point(0, 0, -1));
    addPointLight(&second, Point(0, 0, -2));
    prepare(5);
    const LTOVNodes::TransformPath *firstInList = tracer.lights().at(0);
    light();
    const PointLight &listedFirst = firstInList->shape == &first ? first : second;
    const PointLight &listedSecond = firstInList->shape == &first ? second : first;
    EXPECT_EQ(listedFirst.asked, 5);
    EXPECT_EQ(listedSecond.asked, 0);
}

TEST_F(DirectLightingSceneTest, OneLightTakesEveryRayWhateverItsWeight)
{
    PointLight below(Color(1.0f, 1.0f, 1.0f, 1.0f));
    addPointLight(&below, Point(0, 0, -1));
    prepare(7);
    EXPECT_NEAR(light().r, 0.0f, 1e-6f);
    EXPECT_EQ(below.asked, 7);
}

TEST_F(DirectLightingSceneTest, VeryStrongLightsNeverReceiveMoreRaysThanTheBudget)
{
    // Strong and weak lights alternate: strong ones of weight 1e8 * 8 (power 1e8, 1 above the
    // point), weak ones of weight 8 (power 1). The running sum passes a million at the first
    // strong light; the rays counted for it must not be counted again for a later light, which
    // would hand a weak light rays and more rays in all than the budget (and the sample buffer)
    // holds. A weak light's share is 8 / 1.6e9: it receives none.
    PointLight lights[4]
        = {PointLight(Color(1e8f, 1e8f, 1e8f, 1.0f)), PointLight(Color(1.0f, 1.0f, 1.0f, 1.0f)),
            PointLight(Color(1e8f, 1e8f, 1e8f, 1.0f)), PointLight(Color(1.0f, 1.0f, 1.0f, 1.0f))};
    for (PointLight &l : lights)
        addPointLight(&l, Point(0, 0, 1));
    prepare(6);
    ASSERT_EQ(tracer.lightCount(), 4);
    light();
    EXPECT_EQ(lights[1].asked, 0);
    EXPECT_EQ(lights[3].asked, 0);
    EXPECT_EQ(lights[0].asked + lights[2].asked, 6);
}

TEST_F(DirectLightingSceneTest, EnvironmentShareOfTheBudget)
{
    PointLight point(Color(1.0f, 1.0f, 1.0f, 1.0f));
    addPointLight(&point, Point(0, 0, 1));
    prepare(10);
    ConstantEnvironment environment(Color(0.5f, 0.5f, 0.5f, 1.0f));
    // The light's weight is 1 / 1 * 8 = 8.
    struct Case
    {
        const char *what;
        float environmentPower;
        unsigned receiverFlags;
        bool environmentYields;
        int environmentRays;
        int lightRays;
    } cases[] = {
        // In proportion P_env / (P_env + W): int(10 * 8 / 16 + u) = 5.
        {"environment as strong as the lights", 8.0f, Default, true, 5, 5},
        // int(10 * 80 / 88 + u) is 9 or 10, and the lights keep one ray while they have weight.
        {"environment stronger", 80.0f, Default, true, 9, 1},
        // A weak environment still gets one ray: int(10 * 0.001 / 8.001 + u) = 0, raised to 1.
        {"weak environment", 0.001f, Default, true, 1, 9},
        {"no power estimate", 0.0f, Default, true, 0, 10},
        {"receiver without environment light", 80.0f,
            Default & ~LTOVNodes::ReceivesEnvironmentLight, true, 0, 10},
        // What the environment did not sample goes to the lights.
        {"environment yields nothing", 80.0f, Default, false, 9, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        environment.asked = 0;
        environment.yieldsNothing = !c.environmentYields;
        point.asked = 0;
        receiver.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(c.receiverFlags);
        tracer.setEnvironment(&environment, c.environmentPower);
        const Color got = light();
        EXPECT_EQ(environment.asked, c.environmentRays);
        EXPECT_EQ(point.asked, c.lightRays);
        EXPECT_TRUE(std::isfinite(got.r) && std::isfinite(got.g) && std::isfinite(got.b));
    }
}

// ---------------------------------------------------------------------------------------------
// The environment estimator

TEST_F(DirectLightingSceneTest, EnvironmentOverAWhiteLambertGivesItsColour)
{
    prepare(8);
    // Cosine samples of weight pi / cos: each adds C * (1 / pi) * (pi / cos) * cos = C.
    ConstantEnvironment environment(Color(0.5f, 0.25f, 1.0f, 1.0f));
    tracer.setEnvironment(&environment, 4.0f * Pi * 0.4f);
    const Color got = light(Color(2.0f, 2.0f, 2.0f, 1.0f));
    EXPECT_NEAR(got.r, 1.0f, 1e-4f);
    EXPECT_NEAR(got.g, 0.5f, 1e-4f);
    EXPECT_NEAR(got.b, 2.0f, 1e-4f);
    EXPECT_EQ(environment.asked, 8);

    // An environment that yields no sample adds nothing and no NaN.
    environment.yieldsNothing = true;
    const Color none = light();
    EXPECT_EQ(none, Color(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(DirectLightingSceneTest, EnvironmentShadowsAreSoftenedByTheCastersDistance)
{
    // Every environment sample looks straight up (weight pi / 1). A sphere of radius 1 about
    // (0, 0, 3) is met at t = 2: q = |D|^2 t^2 = 4, pass = min(1, 0.01 * brightness * 2).
    ShadingTest::Refractor refractor;
    ShadingTest::Material glass;
    glass.add(&refractor, 1.0f);
    SceneTest::Sphere far(Point(0, 0, 0), 1.0f);
    SceneTest::Object farObject = add(&far, Point(0, 0, 3), Default);
    SceneTest::Sphere near(Point(0, 0, 0), 0.25f);
    SceneTest::Object nearObject = add(&near, Point(0, 0, 1), Default);
    ConstantEnvironment environment(Color(1.0f, 1.0f, 1.0f, 1.0f));
    environment.useFixedDirection = true;
    environment.fixedDirection = Vector(0, 0, 1);

    struct Case
    {
        const char *what;
        unsigned nearFlags; // Active alone keeps the near sphere out of the scene's structures
        bool nearIsGlass;
        int brightness;
        unsigned receiverFlags;
        float expected; // the environment's 1 times pass
    } cases[] = {
        {"opaque far caster, brightness 8", LTOVNodes::VisibilityActive, false, 8, Default, 0.16f},
        {"opaque far caster, brightness 0", LTOVNodes::VisibilityActive, false, 0, Default, 0.0f},
        {"opaque far caster, brightness 100", LTOVNodes::VisibilityActive, false, 100, Default,
            1.0f},
        {"receiver without shadows", LTOVNodes::VisibilityActive, false, 8,
            Default & ~LTOVNodes::ReceivesShadows, 1.0f},
        // A glass caster met first at t = 0.75 sets q = 0.5625 and is passed; the opaque one
        // ends the walk: pass = 0.08 * 0.75.
        {"glass first", Default, true, 8, Default, 0.06f},
        // A near sphere that casts no shadow is passed without setting q: t' = 2 from the start
        // (the walk's offset counts), pass = 0.16 as without it.
        {"non-casting first", Default & ~LTOVNodes::CastsShadows, false, 8, Default, 0.16f},
        // An opaque near caster ends the walk at t = 0.75: pass = 0.08 * 0.75.
        {"opaque near caster", Default, false, 8, Default, 0.06f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        nearObject.graph->setVisibilityFlags(
            QFlags<LTOVNodes::VisibilityFlags>(c.nearFlags), false);
        nearObject.shapeNode->shading = c.nearIsGlass ? &glass : nullptr;
        farObject.graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(Default), false);
        tracer.notify(nullptr, LTNodes::NodeSubscriber::ContentChanged);
        root.updateTransPaths();
        prepare(3);
        tracer.params().ambientBrightness = c.brightness;
        receiver.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(c.receiverFlags);
        tracer.setEnvironment(&environment, 4.0f * Pi);
        EXPECT_NEAR(light().r, c.expected, 1e-4f);
    }
}

TEST_F(DirectLightingSceneTest, SoftShadowJitterNeverReachesTheColourLookUp)
{
    prepare(4);
    ConstantEnvironment environment(Color(1.0f, 1.0f, 1.0f, 1.0f));
    environment.useFixedDirection = true;
    environment.fixedDirection = Vector(0.6f, 0.0f, 0.8f);
    tracer.setEnvironment(&environment, 4.0f * Pi, 0.3f);
    light();
    // The first sample's shadow ray is jittered; the colour is asked along the light's own
    // direction for every sample.
    EXPECT_EQ(environment.colorFastCalls, 4);
    EXPECT_EQ(environment.foreignDirections, 0);
}

TEST_F(DirectLightingSceneTest, EnvironmentSamplesTheRotatedNormal)
{
    prepare(4);
    // An environment turned 90 degrees about x takes its +y to the world's +z. A light that only
    // shines on normals along its own +y gives the white Lambert its colour: the world normal
    // +z has to reach it in the environment's frame, and its directions come back to the world.
    class OneSided : public ConstantEnvironment
    {
    public:
        using ConstantEnvironment::ConstantEnvironment;
        int sample(const VAZevir::Ray &ray, int n, DirShapeSample *out,
            VAZevir::UniformRandomGen &gen) const override
        {
            if (ray.direction.y() < 0.99f)
                return 0;
            return ConstantEnvironment::sample(ray, n, out, gen);
        }
    } environment(Color(0.5f, 0.5f, 0.5f, 1.0f));
    tracer.setRotation(90.0f, 0.0f, 0.0f);
    tracer.setEnvironment(&environment, 2.0f * Pi);
    EXPECT_NEAR(light().r, 0.5f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Rendering a lit sphere

// A pinhole camera that casts one ray through the centre of each pixel, so that an image whose
// scene is mirror-symmetric is so to the pixel.
class CentredCamera : public LTTracer::PinholeCamera
{
public:
    using LTTracer::PinholeCamera::castRay;

    void castRay(LTTracer::SolidRay &ray, int x, int y, int, float (&position)[2],
        const float (*)[2]) const override
    {
        position[0] = 0.5f;
        position[1] = 0.5f;
        VAZevir::Ray centre;
        castRay(centre, float(x) + 0.5f, float(y) + 0.5f);
        ray.origin = centre.origin;
        ray.direction = centre.direction;
        ray.hasNeighbours = false;
    }
};

// A white Lambert sphere of radius 1 at (0, 3, 0) before a camera at the origin looking along
// +y (up +z), lit by a point light at (3, 1, 0): light, camera and centre lie in the plane
// z = 0, so the image is mirror-symmetric about its middle row. The light is to the right of the
// sphere: the disc is bright on the right and black on the left.
class LitSphereRenderTest : public ::testing::Test
{
protected:
    static const int Size = 48;

    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    void SetUp() override
    {
        material.add(&lambert, 1.0f);
        SceneTest::Object sphereObject = SceneTest::addObject(root, &sphere, 0, 3, 0, Default);
        sphereObject.shapeNode->shading = &material;
        SceneTest::addObject(root, &point, 3, 1, 0, Light).shapeNode->provider = false;
        ASSERT_EQ(tracer.setGraph(&root), 0);
        tracer.setCallback(nullptr);
        VAZevir::IParameterContainer &c = *tracer.paramContainer();
        c.setIntParam(QStringLiteral("threads"), 2);
        c.setIntParam(QStringLiteral("samples"), 1);
        c.setIntParam(QStringLiteral("shadowRays"), 2);
        c.setIntParam(QStringLiteral("enableAmbLight"), 0);
        camera.setUp(
            Size, Size, Point(0, 0, 0), Point(0, 1, 0), Vector(0, 0, 1), 60.0f, true, nullptr);
    }
    void TearDown() override { tracer.setGraph(nullptr); }

    std::vector<unsigned char> render()
    {
        std::vector<unsigned char> image(std::size_t(Size * Size * 4), 7);
        EXPECT_EQ(tracer.trace(image.data(), LTTracer::Bgra32, Size * 4,
                      LTTracer::RenderQuality(-1), &camera),
            0);
        return image;
    }
    static const unsigned char *pixel(const std::vector<unsigned char> &image, int x, int y)
    {
        return image.data() + std::size_t((y * Size + x) * 4);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Lambert lambert;
    ShadingTest::Material material;
    ShadingTest::ShadedSphere sphere {Point(0, 0, 0), 1.0f};
    PointLight point {Color(20.0f, 20.0f, 20.0f, 1.0f)};
    LightingTracer tracer;
    CentredCamera camera;
};

TEST_F(LitSphereRenderTest, BrightTowardsTheLightDarkAwayMirroredAndCovered)
{
    const std::vector<unsigned char> image = render();
    // The disc's radius: the sphere subtends asin(1 / 3) = 19.47 degrees, tan = 0.3536 against
    // tan 30 = 0.5774 for half the image: about 14.7 pixels about the centre (24, 24).
    struct Case
    {
        int x, y;
        bool covered;
        bool lit;
    } cases[] = {
        {24, 24, true, true}, // facing the camera: cos to the light 1 / sqrt(10) > 0
        {34, 24, true, true}, // right, towards the light
        {24 + 10, 24 - 6, true, true},
        {14, 24, true, false}, // left, away from it
        {24 - 10, 24 + 6, true, false},
        {2, 2, false, false},
        {45, 24, false, false},
        {24, 45, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const unsigned char *p = pixel(image, c.x, c.y);
        EXPECT_EQ(p[3], c.covered ? 255 : 0);
        if (c.lit) {
            EXPECT_GT(p[0], 20);
            EXPECT_EQ(p[0], p[1]); // white light on a white surface: grey
            EXPECT_EQ(p[1], p[2]);
        } else {
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], 0);
        }
    }
    // Brighter towards the light along the middle row.
    EXPECT_GT(pixel(image, 34, 24)[0], pixel(image, 24, 24)[0]);

    // Mirror-symmetric about the middle row (rows y and 47 - y), up to rounding.
    int largest = 0;
    for (int y = 0; y < Size / 2; ++y) {
        for (int x = 0; x < Size; ++x) {
            for (int k = 0; k < 4; ++k) {
                const int a = pixel(image, x, y)[k];
                const int b = pixel(image, x, Size - 1 - y)[k];
                largest = std::max(largest, std::abs(a - b));
            }
        }
    }
    EXPECT_LE(largest, 1);
}

TEST_F(LitSphereRenderTest, EnvironmentWithoutSamplesChangesNothingOnTheSphere)
{
    const std::vector<unsigned char> plain = render();

    // An environment that yields no samples: its share of the shadow rays goes to the light, the
    // sphere looks the same, and the background shows the environment's colour.
    ConstantEnvironment environment(Color(0.5f, 0.5f, 0.5f, 1.0f));
    environment.yieldsNothing = true;
    tracer.paramContainer()->setListParam(QStringLiteral("envLightMode"), 1);
    tracer.paramContainer()->setIntParam(QStringLiteral("enableAmbLight"), 0);
    tracer.setEnvironment(&environment, 0.0f);
    const std::vector<unsigned char> lit = render();
    EXPECT_GT(environment.asked, 0);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const unsigned char *p = pixel(plain, x, y);
            const unsigned char *q = pixel(lit, x, y);
            if (p[3] == 255) {
                EXPECT_EQ(
                    std::vector<unsigned char>(p, p + 4), std::vector<unsigned char>(q, q + 4));
            } else if (p[3] == 0) {
                EXPECT_GT(q[0], 100);
                EXPECT_EQ(q[0], q[1]);
            }
        }
    }
}

} // namespace
