// Tracing one ray, up to the emission of the surface hit: the guard against NaN directions, the
// coverage alpha of a miss, the visibility flags of the path state, medium absorption, the
// tangent check after refinement, a path without material provider, emission and depth.

#include "rendertestscene.h"
#include "scenetestobjects.h"

#include "mcpathtracer.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using LTTracer::SolidRay;
using LTTracer::TraceContext;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// A tracer whose trace depth the test sets.
class RayTracer : public LTTracer::MCPathTracer
{
public:
    void setReflections(int reflections) { m_traceReflections = reflections; }
};

// A sphere whose refinement leaves a tangent that is not finite.
class BadTangentSphere : public SceneTest::Sphere
{
public:
    BadTangentSphere(float component)
        : SceneTest::Sphere(Point(0, 0, 0), 1.0f)
        , component(component)
    { }
    int refineHit(const SolidRay &, LTTracer::HitRecord &hit) const override
    {
        hit.tangents[1] = Vector(0.0f, component, 0.0f);
        return 1;
    }
    float component;
};

SolidRay rayAlong(const Vector &direction)
{
    SolidRay ray;
    ray.origin = Point(0, 0, 0);
    ray.direction = direction;
    return ray;
}

// An emissive sphere of radius 1 at (0, 5, 0) with the given flags; rays from the origin along
// +y hit it at 4 units.
class TraceRayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    void addSphere(SceneTest::Sphere *shape, unsigned flags = LTOVNodes::DefaultVisibilityFlags)
    {
        object = SceneTest::addObject(root, shape, 0, 5, 0, flags);
        object.shapeNode->emission = Color(0.5f, 1.0f, 2.0f, 1.0f);
    }
    void prepare(int reflections = 2)
    {
        tracer.setGraph(&root);
        tracer.update();
        tracer.updateIntersector();
        tracer.setReflections(reflections);
    }

    SceneTest::Sphere sphere {Point(0, 0, 0), 1.0f};
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    SceneTest::Object object;
    RayTracer tracer;
};

} // namespace

TEST_F(TraceRayTest, NaNDirectionChangesNothing)
{
    addSphere(&sphere);
    prepare();
    TraceContext ctx;
    ctx.random1.reset(11);
    ctx.random2.reset(12);
    float alpha = 0.75f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tracer.traceRay(rayAlong(Vector(0, nan, 0)), ctx, &alpha);
    EXPECT_EQ(alpha, 0.75f);
    EXPECT_EQ(ctx.depth, 0);
    EXPECT_EQ(ctx.radiance, Color(0, 0, 0, 1));
    EXPECT_EQ(ctx.weight, Color(1, 1, 1, 1));
    TraceContext fresh;
    fresh.random1.reset(11);
    EXPECT_EQ(ctx.random1.get(), fresh.random1.get());
}

TEST_F(TraceRayTest, MissSetsTheCoverageAlphaOfUnreflectedPaths)
{
    addSphere(&sphere);
    prepare();
    struct Case
    {
        bool reflected;
        bool refracted;
        Color weight;
        float alpha;
    };
    // Unreflected: 0, or 1 - Y(weight) when refracted (Y(1, 0, 0) = 0.2126); reflected paths
    // keep the 0.3 they came with.
    const Case cases[] = {{false, false, Color(0.5f, 0.5f, 0.5f, 1), 0.0f},
        {false, true, Color(0.5f, 0.5f, 0.5f, 1), 0.5f},
        {false, true, Color(1, 0, 0, 1), 1.0f - 0.2126f},
        {true, false, Color(0.5f, 0.5f, 0.5f, 1), 0.3f},
        {true, true, Color(0.5f, 0.5f, 0.5f, 1), 0.3f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reflected << c.refracted);
        TraceContext ctx;
        ctx.reflected = c.reflected;
        ctx.refracted = c.refracted;
        ctx.weight = c.weight;
        float alpha = 0.3f;
        // Away from the sphere.
        tracer.traceRay(rayAlong(Vector(0, -1, 0)), ctx, &alpha);
        EXPECT_NEAR(alpha, c.alpha, 1e-6f);
        EXPECT_EQ(ctx.depth, 0);
        EXPECT_EQ(ctx.radiance, Color(0, 0, 0, 1));
    }
}

TEST_F(TraceRayTest, HitAddsTheWeightedEmissionAndCountsTheDepth)
{
    addSphere(&sphere);
    struct Case
    {
        int reflections;
        bool addEmission;
        Color weight;
        Color radiance;
    };
    // Emission (0.5, 1, 2) times the weight, channel by channel; beyond the trace depth (0) the
    // hit still shows its emission.
    const Case cases[] = {{2, true, Color(0.5f, 0.5f, 1, 1), Color(0.25f, 0.5f, 2, 1)},
        {0, true, Color(1, 1, 1, 1), Color(0.5f, 1, 2, 1)},
        {2, false, Color(1, 1, 1, 1), Color(0, 0, 0, 1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reflections);
        prepare(c.reflections);
        TraceContext ctx;
        ctx.addEmission = c.addEmission;
        ctx.weight = c.weight;
        float alpha = 1.0f;
        tracer.traceRay(rayAlong(Vector(0, 1, 0)), ctx, &alpha);
        EXPECT_EQ(alpha, 1.0f);
        EXPECT_EQ(ctx.depth, 1);
        EXPECT_NEAR(ctx.radiance.r, c.radiance.r, 1e-6f);
        EXPECT_NEAR(ctx.radiance.g, c.radiance.g, 1e-6f);
        EXPECT_NEAR(ctx.radiance.b, c.radiance.b, 1e-6f);
    }
}

TEST_F(TraceRayTest, MediumAbsorbsOverTheTravelledLength)
{
    addSphere(&sphere);
    prepare();
    // Direction (0, 2, 0) meets the sphere at parameter 2: length 2 * 2 = 4; red transmits 0.5
    // per unit, so the weight's red becomes 0.5^4 = 1/16 before the emission is added.
    TraceContext ctx;
    ctx.absorption = Color(0.5f, 1.0f, 0.9995f, 1.0f);
    float alpha = 1.0f;
    tracer.traceRay(rayAlong(Vector(0, 2, 0)), ctx, &alpha);
    EXPECT_NEAR(ctx.weight.r, 1.0f / 16, 1e-6f);
    EXPECT_NEAR(ctx.weight.g, 1.0f, 1e-6f);
    // Any channel below 0.999 switches the absorption on for all: 0.9995^4.
    EXPECT_NEAR(ctx.weight.b, std::pow(0.9995f, 4.0f), 1e-6f);
    EXPECT_NEAR(ctx.radiance.r, 0.5f / 16, 1e-6f);

    // A clear medium leaves the weight alone.
    TraceContext clear;
    clear.absorption = Color(0.9995f, 1.0f, 1.0f, 1.0f);
    tracer.traceRay(rayAlong(Vector(0, 2, 0)), clear, &alpha);
    EXPECT_EQ(clear.weight, Color(1, 1, 1, 1));
}

TEST_F(TraceRayTest, VisibilityFlagsFollowThePathState)
{
    struct Case
    {
        unsigned flags;
        int depth;
        bool reflected;
        bool refracted;
        bool hit;
    };
    const unsigned all = LTOVNodes::DefaultVisibilityFlags;
    const unsigned noCamera = all & ~unsigned(LTOVNodes::VisibleInRenders);
    const unsigned noReflection = all & ~unsigned(LTOVNodes::VisibleInReflections);
    const unsigned noRefraction = all & ~unsigned(LTOVNodes::VisibleInRefractions);
    // The camera ray asks for "Visible to Camera"; later rays of a reflected or refracted path
    // for the flag of each.
    const Case cases[] = {{all, 0, false, false, true}, {noCamera, 0, false, false, false},
        {noCamera, 1, true, false, true}, {noReflection, 1, true, false, false},
        {noReflection, 0, false, false, true}, {noRefraction, 1, false, true, false},
        {noRefraction, 1, true, false, true}, {noCamera, 1, false, false, true}};
    addSphere(&sphere);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
            << std::hex << c.flags << " " << c.depth << c.reflected << c.refracted);
        object.graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(c.flags), true);
        prepare();
        TraceContext ctx;
        ctx.depth = c.depth;
        ctx.reflected = c.reflected;
        ctx.refracted = c.refracted;
        float alpha = 0.5f;
        tracer.traceRay(rayAlong(Vector(0, 1, 0)), ctx, &alpha);
        EXPECT_EQ(ctx.depth, c.depth + (c.hit ? 1 : 0));
        EXPECT_EQ(ctx.radiance.g > 0.0f, c.hit);
    }
}

TEST_F(TraceRayTest, TangentsThatAreNotFiniteEndTheRayQuietly)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(),
             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        BadTangentSphere shape(bad);
        LTOVNodes::OVNodeGraph scene(nullptr, nullptr);
        const SceneTest::Object ball = SceneTest::addObject(scene, &shape, 0, 5, 0);
        ball.shapeNode->emission = Color(1, 1, 1, 1);
        RayTracer local;
        local.setGraph(&scene);
        local.update();
        local.updateIntersector();
        local.setReflections(2);
        TraceContext ctx;
        float alpha = 1.0f;
        local.traceRay(rayAlong(Vector(0, 1, 0)), ctx, &alpha);
        EXPECT_EQ(ctx.depth, 0);
        EXPECT_EQ(ctx.radiance, Color(0, 0, 0, 1));
        EXPECT_EQ(alpha, 1.0f);
        local.setGraph(nullptr);
    }
}

TEST_F(TraceRayTest, HitWithoutMaterialProviderAddsNothingAndKeepsCoverage)
{
    addSphere(&sphere);
    prepare();
    // The path keeps its flags but loses its provider.
    for (LTOVNodes::TransformPath &path : *root.transPathList())
        path.materialProvider = nullptr;
    TraceContext ctx;
    float alpha = 1.0f;
    tracer.traceRay(rayAlong(Vector(0, 1, 0)), ctx, &alpha);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(ctx.radiance, Color(0, 0, 0, 1));
    EXPECT_EQ(ctx.depth, 0);
}
