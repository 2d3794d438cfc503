// Shading at a surface hit and the continuation of a path: the shading basis with and without
// bump, the ambient term, specular reflection and refraction (with the coverage alpha of glass
// and the absorption inside it), a function that yields no samples, shadow catching, the ambient
// shadow factor and the volume objects along a ray.

#include "lightdoubles.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "localscatterprops.h"
#include "mcpathtracer.h"
#include "shadingbasis.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltu_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using LTTracer::HitRecord;
using LTTracer::LocalScatterProps;
using LTTracer::SolidRay;
using LTTracer::TraceContext;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

const float Tolerance = 1e-5f;

void expectVector(const Vector &v, const Vector &expected)
{
    EXPECT_NEAR(v.x(), expected.x(), Tolerance);
    EXPECT_NEAR(v.y(), expected.y(), Tolerance);
    EXPECT_NEAR(v.z(), expected.z(), Tolerance);
}

void expectColour(const Color &c, const Color &expected, float tolerance = Tolerance)
{
    EXPECT_NEAR(c.r, expected.r, tolerance);
    EXPECT_NEAR(c.g, expected.g, tolerance);
    EXPECT_NEAR(c.b, expected.b, tolerance);
}

bool isFinite(const Color &c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

SolidRay rayFrom(const Point &origin, const Vector &direction)
{
    SolidRay ray;
    ray.origin = origin;
    ray.direction = direction;
    return ray;
}

// A tracer whose trace state (depth, settings, environment values) the test sets.
class ShadingTracer : public LTTracer::MCPathTracer
{
public:
    ShadingTracer()
    {
        m_traceParams.shadowRays = 3;
        m_traceParams.samples = 5;
        m_traceParams.enableAmbLight = 0;
        m_traceParams.ambientLight = Color(0.0f, 0.0f, 0.0f, 1.0f);
        m_traceParams.lightBright = 1.0f;
        m_traceParams.ambientBrightness = 8;
        m_traceParams.volumeStep = 0.1f;
    }
    void setReflections(int reflections) { m_traceReflections = reflections; }
    LTTracer::RenderParams &params() { return m_traceParams; }
    void setEnvironment(LTTracer::IEnvironmentLight *light, float power)
    {
        m_environmentLight = light;
        m_environmentPower = power;
    }
};

// A root graph to which the tests add objects, and the tracer attached to it.
class ShadingScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
    ~ShadingScene() override { tracer.setGraph(nullptr); }

    // An object whose hits are shaded by material.
    SceneTest::Object addShaded(LTTracer::BaseShape *shape, const ShadingTest::Material &material,
        float x, float y, float z, unsigned flags = LTOVNodes::DefaultVisibilityFlags)
    {
        SceneTest::Object object = SceneTest::addObject(root, shape, x, y, z, flags);
        object.shapeNode->shading = &material;
        return object;
    }
    // An object that only emits (its hits are not shaded).
    SceneTest::Object addEmitter(LTTracer::BaseShape *shape, const Color &emission, float x,
        float y, float z, unsigned flags = LTOVNodes::DefaultVisibilityFlags)
    {
        SceneTest::Object object = SceneTest::addObject(root, shape, x, y, z, flags);
        object.shapeNode->emission = emission;
        return object;
    }
    // A point light of the given colour; lights have no material of their own.
    void addPointLight(LightTest::PointLight *light, float x, float y, float z)
    {
        SceneTest::Object object = SceneTest::addObject(
            root, light, x, y, z, LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
        object.shapeNode->provider = false;
    }
    void prepare(int reflections = 2)
    {
        tracer.setGraph(&root);
        tracer.update();
        tracer.updateIntersector();
        tracer.setReflections(reflections);
    }

    // A hit at point on a surface facing up, its tangents along x and y.
    static HitRecord upwardHitAt(const Point &point)
    {
        HitRecord hit;
        hit.point = point;
        hit.normal = Vector(0, 0, 1);
        hit.tangents[0] = Vector(1, 0, 0);
        hit.tangents[1] = Vector(0, 1, 0);
        return hit;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTracer tracer;
    LTTracer::DirShapeSample buffer[16];
};

} // namespace

TEST(ShadingBasis, WithoutBumpTheTangentsAreOnlyOrthonormalised)
{
    // T1 = (2, 0, 0), T2 = (1, 3, 0): n = T1 x T2 = (0, 0, 6), N = (0, 0, 1); T1 -> (1, 0, 0);
    // T2 - T1 (T1 . T2) = (0, 3, 0) -> (0, 1, 0). No random number is drawn.
    LocalScatterProps props;
    props.bump[0] = 0.0f;
    props.bump[1] = 0.0f;
    HitRecord hit;
    hit.tangents[0] = Vector(2.0f, 0.0f, 0.0f);
    hit.tangents[1] = Vector(1.0f, 3.0f, 0.0f);
    VAZevir::UniformRandomGen random(7, 1.0f, 0.0f);
    VAZevir::UniformRandomGen untouched = random;
    LTTracer::calculateShadingBasis(props, Vector(0.0f, 0.0f, -1.0f), hit, random);
    expectVector(hit.normal, Vector(0.0f, 0.0f, 1.0f));
    expectVector(hit.tangents[0], Vector(1.0f, 0.0f, 0.0f));
    expectVector(hit.tangents[1], Vector(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(random.get(), untouched.get());
}

TEST(ShadingBasis, BumpFacingTheViewerTurnsNormalAndTangents)
{
    struct Case
    {
        float bu;
        float bv;
        Vector normal;
        Vector tangent1;
        Vector tangent2;
    };
    // T1 = (2, 0, 0), T2 = (0, 2, 0): n = (0, 0, 4), |n| = 4, g = (0, 0, 1), s = 2.
    // bump (0.5, 0): n = (0, 0, 4) + 2 * 0.5 * (2, 0, 0) = (2, 0, 4), N = (1, 0, 2) / sqrt 5;
    //   the rotation about g x N ~ +y takes x to (2, 0, -1) / sqrt 5; y stays.
    // bump (0, -1): n = (0, 0, 4) + 2 * -1 * (0, 2, 0) = (0, -4, 4), N = (0, -1, 1) / sqrt 2;
    //   the rotation about g x N ~ +x by 45 degrees takes y to (0, 1, 1) / sqrt 2; x stays.
    // bump (0.00001, 0): N moves by less than 0.26 degrees (c >= 0.99999): tangents stay.
    const float r5 = std::sqrt(5.0f);
    const float r2 = std::sqrt(2.0f);
    const Case cases[]
        = {{0.5f, 0.0f, Vector(1 / r5, 0, 2 / r5), Vector(2 / r5, 0, -1 / r5), Vector(0, 1, 0)},
            {0.0f, -1.0f, Vector(0, -1 / r2, 1 / r2), Vector(1, 0, 0), Vector(0, 1 / r2, 1 / r2)},
            {0.00001f, 0.0f, Vector(0.00001f, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bu << ", " << c.bv);
        LocalScatterProps props;
        props.bump[0] = c.bu;
        props.bump[1] = c.bv;
        HitRecord hit;
        hit.tangents[0] = Vector(2.0f, 0.0f, 0.0f);
        hit.tangents[1] = Vector(0.0f, 2.0f, 0.0f);
        VAZevir::UniformRandomGen random(7, 1.0f, 0.0f);
        VAZevir::UniformRandomGen untouched = random;
        LTTracer::calculateShadingBasis(props, Vector(0.0f, 0.0f, -1.0f), hit, random);
        expectVector(hit.normal, c.normal);
        expectVector(hit.tangents[0], c.tangent1);
        expectVector(hit.tangents[1], c.tangent2);
        // Facing the viewer at once: no retry, no random number.
        EXPECT_EQ(random.get(), untouched.get());
    }
}

TEST(ShadingBasis, BumpFacingAwayIsRetriedSixTimesAtMost)
{
    // The viewer looks along +z at a surface whose geometric normal g = (0, 0, 1) faces away:
    // every retry n = g + du T1 + dv T2 keeps n.z = 1, so all six retries happen (24 numbers)
    // and the last one stays: du = s (r1 - r2) bu 0.2, dv = s (r3 - r4) bv 0.2 with s = 1 for
    // unit tangents, from numbers 21 to 24.
    LocalScatterProps props;
    props.bump[0] = 0.5f;
    props.bump[1] = 0.25f;
    HitRecord hit;
    hit.tangents[0] = Vector(1.0f, 0.0f, 0.0f);
    hit.tangents[1] = Vector(0.0f, 1.0f, 0.0f);
    VAZevir::UniformRandomGen random(99, 1.0f, 0.0f);
    VAZevir::UniformRandomGen expected = random;
    float r[24];
    for (float &value : r)
        value = expected.get();
    const float du = (r[20] - r[21]) * 0.5f * 0.2f;
    const float dv = (r[22] - r[23]) * 0.25f * 0.2f;
    const Vector last = Vector(du, dv, 1.0f).normalized();

    LTTracer::calculateShadingBasis(props, Vector(0.0f, 0.0f, 1.0f), hit, random);
    expectVector(hit.normal, last);
    EXPECT_GT(hit.normal.z(), 0.0f);
    // Exactly 24 numbers were drawn.
    EXPECT_EQ(random.get(), expected.get());
    // The tangents turned with the normal stay orthonormal and perpendicular to it.
    EXPECT_NEAR(VAZevir::dotProduct(hit.tangents[0], hit.normal), 0.0f, Tolerance);
    EXPECT_NEAR(VAZevir::dotProduct(hit.tangents[1], hit.normal), 0.0f, Tolerance);
    EXPECT_NEAR(VAZevir::dotProduct(hit.tangents[0], hit.tangents[1]), 0.0f, Tolerance);
    EXPECT_NEAR(hit.tangents[0].magnitude(), 1.0f, Tolerance);
}

TEST_F(ShadingScene, AmbientTermOfReflectingEntries)
{
    // A sphere of radius 1 at (0, 5, 0), hit head-on at (0, 4, 0) by a ray along +y: the squared
    // cosine between ray and normal is 1, so f = 1.2. Diffuse colour 0.5, reflectance 1: the
    // total scatter factor is 0.5, A = 0.5 * w * 1.2, times 0.8 for a glossy function. Ambient
    // light (0.5, 0.25, 1): a diffuse entry of weight 1 adds (0.3, 0.15, 0.6).
    ShadingTest::ShadedSphere sphere(Point(0, 0, 0), 1.0f);
    ShadingTest::Lambert diffuse(LTTracer::Diffuse);
    ShadingTest::Lambert glossy(LTTracer::Glossy);
    ShadingTest::Mirror mirror;
    ShadingTest::Refractor refractor;
    ShadingTest::Material material;
    material.surface.diffuseColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    SceneTest::Object object = addShaded(&sphere, material, 0, 5, 0);
    const unsigned withoutAmbient
        = LTOVNodes::DefaultVisibilityFlags & ~unsigned(LTOVNodes::ReceivesAmbientLight);

    struct Case
    {
        const char *name;
        const LTTracer::ScatterFunction *function;
        float weight;
        int enabled;
        float lightBright;
        bool outside;
        unsigned flags;
        Color radiance;
        float alpha = 1.0f;
    };
    const unsigned all = LTOVNodes::DefaultVisibilityFlags;
    const Case cases[]
        = {{"diffuse", &diffuse, 1.0f, 1, 1.0f, true, all, Color(0.3f, 0.15f, 0.6f, 1)},
            {"glossy: times 0.8", &glossy, 1.0f, 1, 1.0f, true, all, Color(0.24f, 0.12f, 0.48f, 1)},
            {"half weight", &diffuse, 0.5f, 1, 1.0f, true, all, Color(0.15f, 0.075f, 0.3f, 1)},
            {"light brightness 2", &diffuse, 1.0f, 1, 2.0f, true, all, Color(0.6f, 0.3f, 1.2f, 1)},
            {"specular: none", &mirror, 1.0f, 1, 1.0f, true, all, Color(0, 0, 0, 1)},
            // The clear refractor (index 1, white) lets the ray through unweakened: it leaves the
            // scene refracted with weight 1, alpha 1 - Y(1) = 0.
            {"refracting: none", &refractor, 1.0f, 1, 1.0f, true, all, Color(0, 0, 0, 1), 0.0f},
            {"weight below 0.001", &diffuse, 0.0009f, 1, 1.0f, true, all, Color(0, 0, 0, 1)},
            {"switched off", &diffuse, 1.0f, 0, 1.0f, true, all, Color(0, 0, 0, 1)},
            {"inside an object", &diffuse, 1.0f, 1, 1.0f, false, all, Color(0, 0, 0, 1)},
            {"object without the flag", &diffuse, 1.0f, 1, 1.0f, true, withoutAmbient,
                Color(0, 0, 0, 1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        material.surface.functions.clear();
        material.add(c.function, c.weight);
        object.graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(c.flags), false);
        prepare();
        tracer.params().enableAmbLight = c.enabled;
        tracer.params().ambientLight = Color(0.5f, 0.25f, 1.0f, 1.0f);
        tracer.params().lightBright = c.lightBright;
        TraceContext ctx;
        ctx.outside = c.outside;
        ctx.sampleBuffer = buffer;
        float alpha = 1.0f;
        tracer.traceRay(rayFrom(Point(0, 0, 0), Vector(0, 1, 0)), ctx, &alpha);
        expectColour(ctx.radiance, c.radiance);
        EXPECT_EQ(ctx.depth, 1);
        EXPECT_EQ(alpha, c.alpha);
    }
}

// A mirror square tilted by 45 degrees at (0, 5, 0) (edges (1, 0, 0) and (0, 1, 1), normal
// (0, -1, 1) / sqrt 2) turns a ray along +y straight up, into an emitting sphere of radius 1 at
// (0, 5, 4) that the ray itself passes by.
class MirrorScene : public ShadingScene
{
protected:
    MirrorScene()
    {
        material.surface.specularColor = Color(0.5f, 1.0f, 0.25f, 1.0f);
        mirrorObject = addShaded(&square, material, 0, 5, 0);
        lampObject = addEmitter(&lamp, Color(0.4f, 0.6f, 2.0f, 1.0f), 0, 5, 4);
    }
    Color trace(float *alpha)
    {
        TraceContext ctx;
        ctx.sampleBuffer = buffer;
        tracer.traceRay(rayFrom(Point(0, 0, 0), Vector(0, 1, 0)), ctx, alpha);
        return ctx.radiance;
    }

    ShadingTest::Quad square {Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 1)};
    SceneTest::Sphere lamp {Point(0, 0, 0), 1.0f};
    ShadingTest::Mirror mirror;
    ShadingTest::Material material;
    SceneTest::Object mirrorObject;
    SceneTest::Object lampObject;
};

TEST_F(MirrorScene, SpecularReflectionSeesTheEmitterWithinTheDepth)
{
    material.add(&mirror, 1.0f);
    struct Case
    {
        const char *name;
        int reflections;
        unsigned lampFlags;
        Color radiance;
    };
    // Seen in the mirror: emission (0.4, 0.6, 2) times specular colour (0.5, 1, 0.25).
    const unsigned unreflected
        = LTOVNodes::DefaultVisibilityFlags & ~unsigned(LTOVNodes::VisibleInReflections);
    const Case cases[]
        = {{"depth 1", 1, LTOVNodes::DefaultVisibilityFlags, Color(0.2f, 0.6f, 0.5f, 1)},
            {"depth 2", 2, LTOVNodes::DefaultVisibilityFlags, Color(0.2f, 0.6f, 0.5f, 1)},
            {"reflections 0: only the mirror's emission (none)", 0,
                LTOVNodes::DefaultVisibilityFlags, Color(0, 0, 0, 1)},
            {"emitter not visible in reflections", 1, unreflected, Color(0, 0, 0, 1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lampObject.graph->setVisibilityFlags(
            QFlags<LTOVNodes::VisibilityFlags>(c.lampFlags), false);
        prepare(c.reflections);
        float alpha = 1.0f;
        expectColour(trace(&alpha), c.radiance);
        // A reflected path never changes the coverage.
        EXPECT_EQ(alpha, 1.0f);
    }
}

TEST_F(MirrorScene, EntryWithoutSamplesPassesItsShareOnWithoutDividingByZero)
{
    // A specular entry that never scatters, then the mirror with weight 0.5. A barren share wb
    // raises the factor of the later entries to 1 / (1 - wb); a share of 1 or more leaves no
    // finite factor, so it stays 1. Full mirror: (0.2, 0.6, 0.5); half of it: (0.1, 0.3, 0.25).
    struct Case
    {
        float barrenWeight;
        int calls;
        Color radiance;
    };
    const Case cases[] = {{0.5f, 1, Color(0.2f, 0.6f, 0.5f, 1)},
        {1.0f, 1, Color(0.1f, 0.3f, 0.25f, 1)}, {1.5f, 1, Color(0.1f, 0.3f, 0.25f, 1)},
        {0.9999995f, 1, Color(0.1f, 0.3f, 0.25f, 1)}, {0.0005f, 0, Color(0.1f, 0.3f, 0.25f, 1)}};
    prepare(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.barrenWeight);
        ShadingTest::Barren barren(LTTracer::Reflection, LTTracer::Specular);
        material.surface.functions.clear();
        material.add(&barren, c.barrenWeight);
        material.add(&mirror, 0.5f);
        float alpha = 1.0f;
        const Color radiance = trace(&alpha);
        EXPECT_TRUE(isFinite(radiance));
        expectColour(radiance, c.radiance);
        EXPECT_EQ(barren.calls, c.calls);
    }
}

TEST_F(ShadingScene, ClearGlassCoverageIsOneMinusThePathWeight)
{
    // A refracting sphere of radius 1 at (0, 5, 0) with index 1, crossed along its axis: the ray
    // enters at (0, 4, 0), is dimmed by the specular colour on the way in and on the way out and
    // by the transmission colour squared over the 2 units inside, then leaves the scene:
    // alpha = 1 - Y(weight), Y = 0.2126 r + 0.7152 g + 0.0722 b.
    ShadingTest::ShadedSphere sphere(Point(0, 0, 0), 1.0f);
    ShadingTest::Refractor refractor;
    ShadingTest::Material material;
    material.add(&refractor, 1.0f);
    addShaded(&sphere, material, 0, 5, 0);
    struct Case
    {
        const char *name;
        int reflections;
        Color specular;
        Color transmission;
        float alpha;
    };
    const Case cases[] = {// weight 0.5 * 0.5 = 0.25.
        {"grey glass", 2, Color(0.5f, 0.5f, 0.5f, 1), Color(1, 1, 1, 1), 0.75f},
        // weight 0.25 * 0.5^2 = 0.0625.
        {"absorbing inside", 2, Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 1), 0.9375f},
        // weight (1, 0.25, 0): Y = 0.2126 + 0.1788 = 0.3914.
        {"coloured glass", 2, Color(1, 0.5f, 0, 1), Color(1, 1, 1, 1), 0.6086f},
        // The exit is beyond the depth: the hit inside keeps the pixel covered.
        {"depth 1", 1, Color(0.5f, 0.5f, 0.5f, 1), Color(1, 1, 1, 1), 1.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        material.surface.specularColor = c.specular;
        material.surface.transmissionColor = c.transmission;
        prepare(c.reflections);
        TraceContext ctx;
        ctx.sampleBuffer = buffer;
        float alpha = 1.0f;
        tracer.traceRay(rayFrom(Point(0, 0, 0), Vector(0, 1, 0)), ctx, &alpha);
        EXPECT_NEAR(alpha, c.alpha, Tolerance);
        expectColour(ctx.radiance, Color(0, 0, 0, 1));
        // The caller's own state is untouched by the continuation.
        EXPECT_TRUE(ctx.outside);
        EXPECT_FALSE(ctx.refracted);
        EXPECT_EQ(ctx.weight, Color(1, 1, 1, 1));
    }
}

TEST_F(ShadingScene, ViewerBelowTheShadingHemisphereEndsTheRay)
{
    // A square in the plane y = 5 whose refinement keeps its normal at (0, 0, 1) x (1, 0, 0) =
    // (0, 1, 0), away from a ray along +y: the hit shows its emission and nothing more (no
    // ambient term). Turned towards the ray, the same square adds the ambient term
    // 0.5 * (1 + 0.2) = 0.6 of ambient light 1 with diffuse colour 0.5.
    ShadingTest::Lambert diffuse;
    ShadingTest::Material material;
    material.add(&diffuse, 1.0f);
    material.surface.diffuseColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    material.emission = Color(0.25f, 0.25f, 0.25f, 1.0f);
    struct Case
    {
        bool oriented;
        float radiance;
    };
    const Case cases[] = {{false, 0.25f}, {true, 0.85f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.oriented);
        ShadingTest::Quad square(Point(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
        square.orientTowardsRay = c.oriented;
        LTOVNodes::OVNodeGraph scene(nullptr, nullptr);
        SceneTest::Object object = SceneTest::addObject(scene, &square, 0, 5, 0);
        object.shapeNode->shading = &material;
        tracer.setGraph(&scene);
        tracer.update();
        tracer.updateIntersector();
        tracer.setReflections(2);
        tracer.params().enableAmbLight = 1;
        tracer.params().ambientLight = Color(1, 1, 1, 1);
        TraceContext ctx;
        ctx.sampleBuffer = buffer;
        float alpha = 1.0f;
        tracer.traceRay(rayFrom(Point(0, 0, 0), Vector(0, 1, 0)), ctx, &alpha);
        EXPECT_EQ(ctx.depth, 1);
        expectColour(ctx.radiance, Color(c.radiance, c.radiance, c.radiance, 1));
        tracer.setGraph(nullptr);
    }
}

// A shadow-catching floor, the square z = -1 over x, y in [-20, 20], under a point light at
// (0, 5, 10) whose colour 121 gives 1 per channel at the floor below it (cosine 1 over the
// squared distance 121), and an opaque ball of radius 1 at (0, 5, 3) that shadows the floor
// point (0, 5, -1). The floor point (3, 5, -1) sees the light past the ball (the line to the
// light passes x = 1.9 at the ball's height).
// Strong lights of weight 8e8 (power 1e8, 1 above the point) and weak ones of weight 8 (power 1):
// the running sum of the weights passes a million at the first strong light, and the rays counted
// for it must not be counted again for a later light. A weak light's share is about 1e-8: it
// receives none, and the strong ones share the whole budget, the last one too.
TEST_F(ShadingScene, ShadowFactorCountsEachShadowRayOnceForVeryStrongLights)
{
    const Color strong(1e8f, 1e8f, 1e8f, 1.0f);
    const Color weak(1.0f, 1.0f, 1.0f, 1.0f);
    struct Case
    {
        const char *what;
        std::vector<Color> powers;
    };
    const Case cases[] = {
        {"strong and weak alternating", {strong, weak, strong, weak}},
        {"a strong light last", {strong, weak, strong}},
    };
    // Kept to the end: the removed scenes' nodes borrowed them.
    std::vector<std::unique_ptr<LightTest::PointLight>> kept;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tracer.setGraph(nullptr);
        root.removeNodes(true);
        std::vector<LightTest::PointLight *> lights;
        for (const Color &power : c.powers) {
            kept.push_back(std::make_unique<LightTest::PointLight>(power));
            lights.push_back(kept.back().get());
            addPointLight(lights.back(), 0, 0, 1);
        }
        prepare();
        tracer.params().shadowRays = 6;
        ASSERT_EQ(tracer.lightCount(), int(lights.size()));
        const HitRecord hit = upwardHitAt(Point(0, 0, 0));
        TraceContext ctx;
        ctx.sampleBuffer = buffer;
        tracer.calculateShadowFactor(hit, ctx);
        int strongRays = 0;
        for (size_t i = 0; i < lights.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.powers[i].r > 1.0f)
                strongRays += lights[i]->asked;
            else
                EXPECT_EQ(lights[i]->asked, 0);
        }
        EXPECT_EQ(strongRays, 6);
    }
}

class CatcherScene : public ShadingScene
{
protected:
    CatcherScene()
    {
        floorMaterial.add(&catcher, 1.0f);
        floorMaterial.surface.specularColor = Color(1, 1, 1, 1);
        addShaded(&floor, floorMaterial, 0, 0, -1);
        ballMaterial.add(&diffuse, 1.0f);
        addShaded(&ball, ballMaterial, 0, 5, 3);
        addPointLight(&light, 0, 5, 10);
        tracer.params().shadowRays = 3;
    }
    // Traces a camera ray from the origin to the floor point (x, 5, -1).
    TraceContext traceTo(float x, float *alpha)
    {
        TraceContext ctx;
        ctx.sampleBuffer = buffer;
        ctx.random1.reset(5);
        ctx.random2.reset(6);
        *alpha = 1.0f;
        tracer.traceRay(rayFrom(Point(0, 0, 0), Vector(x, 5, -1)), ctx, alpha);
        return ctx;
    }

    ShadingTest::Quad floor {Point(0, 0, 0), Vector(20, 0, 0), Vector(0, 20, 0)};
    ShadingTest::ShadedSphere ball {Point(0, 0, 0), 1.0f};
    LightTest::PointLight light {Color(121.0f, 121.0f, 121.0f, 1.0f)};
    ShadingTest::ShadowCatcher catcher;
    ShadingTest::Lambert diffuse;
    ShadingTest::Material floorMaterial;
    ShadingTest::Material ballMaterial;
};

TEST_F(CatcherScene, ShadowFactorIsUnblockedOverTotalLight)
{
    prepare();
    ASSERT_EQ(tracer.lightCount(), 1);
    struct Case
    {
        float x;
        float factor;
    };
    // Shadowed: (0 + 0.0001) / (1 + 0.0001). Unshadowed: 1. Light only, no environment.
    const Case cases[] = {{0.0f, 0.0001f / 1.0001f}, {3.0f, 1.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        const HitRecord hit = upwardHitAt(Point(c.x, 5, -1));
        TraceContext ctx;
        ctx.sampleBuffer = buffer;
        const Color factor = tracer.calculateShadowFactor(hit, ctx);
        expectColour(factor, Color(c.factor, c.factor, c.factor, 1), 1e-4f);
        EXPECT_EQ(light.lastAsked, 3);
    }
}

TEST_F(CatcherScene, CatcherOnAnEmptyBackgroundIsClearUnlessShadowed)
{
    prepare();
    struct Case
    {
        float x;
        int shadowRays;
        float alpha;
    };
    // The background behind the floor is empty: the continuation ray leaves the scene refracted
    // with weight 1, so alpha behind it is 0 and the floor's alpha is 1 - Y(S). Without shadow
    // rays nothing is measured: S is white and the floor is clear.
    const Case cases[] = {{3.0f, 3, 0.0f}, {0.0f, 3, 1.0f - 0.0001f / 1.0001f}, {0.0f, 0, 0.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.shadowRays);
        tracer.params().shadowRays = c.shadowRays;
        float alpha = 1.0f;
        const TraceContext ctx = traceTo(c.x, &alpha);
        EXPECT_NEAR(alpha, c.alpha, 1e-4f);
        expectColour(ctx.radiance, Color(0, 0, 0, 1));
        EXPECT_EQ(ctx.depth, 1);
    }
}

TEST_F(CatcherScene, PartialCatcherAddsWhatItMirrors)
{
    // Catcher weight 0.5. From the origin the floor point (0, 5, -1) mirrors the ray towards
    // (0, 10, 0), where an emitter (0.5, 1, 2) of radius 0.5 sits: the reflection hit a surface,
    // so half of it is added, (0.25, 0.5, 1), and the background (empty) is kept at half. The
    // opacity is still 1 - Y(S) of the unblended factor, as the reflection does not touch alpha.
    // The point (3, 5, -1) mirrors into empty space: nothing is added and it stays clear.
    SceneTest::Sphere lamp(Point(0, 0, 0), 0.5f);
    addEmitter(&lamp, Color(0.5f, 1.0f, 2.0f, 1.0f), 0, 10, 0);
    floorMaterial.surface.functions.clear();
    floorMaterial.add(&catcher, 0.5f);
    prepare();
    struct Case
    {
        float x;
        Color radiance;
        float alpha;
    };
    const Case cases[] = {{0.0f, Color(0.25f, 0.5f, 1.0f, 1), 1.0f - 0.0001f / 1.0001f},
        {3.0f, Color(0, 0, 0, 1), 0.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        float alpha = 1.0f;
        const TraceContext ctx = traceTo(c.x, &alpha);
        expectColour(ctx.radiance, c.radiance);
        EXPECT_NEAR(alpha, c.alpha, 1e-4f);
    }
}

// A medium in a ball of radius 1 at (0, 5, 0) (world box y in [4, 6]) that is no surface: its
// object is active only, so rays pass it and the scene's volume list holds it. Transmittance
// (0.5, 0.8, 1) per unit of length, colour (1, 0.5, 0.2); ambient light 0.4 and no environment
// light, so the in-scattered light is 0.4 per channel.
class VolumeScene : public ShadingScene
{
protected:
    VolumeScene()
    {
        medium.transmittance = Color(0.5f, 0.8f, 1.0f, 1.0f);
        medium.colour = Color(1.0f, 0.5f, 0.2f, 1.0f);
        ball.medium = &medium;
        SceneTest::addObject(root, &ball, 0, 5, 0, LTOVNodes::VisibilityActive);
    }
    void prepareVolume()
    {
        prepare();
        tracer.params().ambientLight = Color(0.4f, 0.4f, 0.4f, 1.0f);
        tracer.params().enableAmbLight = 0;
    }

    ShadingTest::AbsorbingMedium medium;
    SceneTest::Sphere ball {Point(0, 0, 0), 1.0f};
};

TEST_F(VolumeScene, AbsorbsAlongTheSegmentInsideTheBox)
{
    prepareVolume();
    ASSERT_EQ(tracer.volumes().size(), 1);
    struct Case
    {
        const char *name;
        Point origin;
        float tMax;
        Color weight;
        float t0;
        float t1;
        Color weightAfter;
        Color radiance;
    };
    // Direction (0, 2, 0): ray parameters are half the distance. From the origin the box spans
    // t in [2, 3], 2 units long: T = (0.25, 0.64, 1), m = 0.25, in-scattered
    // (1 - m) * colour * 0.4 * weight = 0.3 * (1, 0.5, 0.2) * weight. One unit: T = (0.5, 0.8,
    // 1), m = 0.5, 0.2 * colour * weight.
    const Color white(1, 1, 1, 1);
    const Color half(0.5f, 0.5f, 0.5f, 1);
    const Case cases[] = {{"through", Point(0, 0, 0), 1000000.0f, white, 2, 3,
                              Color(0.25f, 0.64f, 1, 1), Color(0.3f, 0.15f, 0.06f, 1)},
        {"through with weight 0.5: scattering uses the weight before the dimming", Point(0, 0, 0),
            1000000.0f, half, 2, 3, Color(0.125f, 0.32f, 0.5f, 1), Color(0.15f, 0.075f, 0.03f, 1)},
        {"a hit inside ends the segment", Point(0, 0, 0), 2.5f, white, 2, 2.5f,
            Color(0.5f, 0.8f, 1, 1), Color(0.2f, 0.1f, 0.04f, 1)},
        {"starting inside", Point(0, 5, 0), 1000000.0f, white, 0, 0.5f, Color(0.5f, 0.8f, 1, 1),
            Color(0.2f, 0.1f, 0.04f, 1)},
        {"a hit in front of the box", Point(0, 0, 0), 1.5f, white, -1, -1, white,
            Color(0, 0, 0, 1)},
        {"passing beside the box", Point(3, 0, 0), 1000000.0f, white, -1, -1, white,
            Color(0, 0, 0, 1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        medium.lastStart = -1.0f;
        medium.lastEnd = -1.0f;
        TraceContext ctx;
        ctx.weight = c.weight;
        tracer.calculateVolumeScattering(rayFrom(c.origin, Vector(0, 2, 0)), c.tMax, ctx);
        EXPECT_TRUE(ctx.refracted);
        EXPECT_NEAR(medium.lastStart, c.t0, Tolerance);
        EXPECT_NEAR(medium.lastEnd, c.t1, Tolerance);
        expectColour(ctx.weight, c.weightAfter);
        EXPECT_EQ(ctx.weight.a, 1.0f);
        expectColour(ctx.radiance, c.radiance);
    }
    // The medium is asked with the ray in its own frame (shifted by -(0, 5, 0)), the direction
    // kept at its length so that ray parameters carry over.
    TraceContext ctx;
    tracer.calculateVolumeScattering(rayFrom(Point(0.5f, 0, 0), Vector(0, 2, 0)), 1000000.0f, ctx);
    expectVector(Vector(Point(0, 0, 0), medium.lastRay.origin), Vector(0.5f, -5, 0));
    expectVector(medium.lastRay.direction, Vector(0, 2, 0));
}

TEST_F(VolumeScene, ClearMediumChangesNothingButTheRefractedFlag)
{
    medium.transmittance = Color(1, 1, 1, 1);
    prepareVolume();
    TraceContext ctx;
    tracer.calculateVolumeScattering(rayFrom(Point(0, 0, 0), Vector(0, 1, 0)), 1000000.0f, ctx);
    EXPECT_EQ(medium.calls, 1);
    EXPECT_TRUE(ctx.refracted);
    EXPECT_EQ(ctx.weight, Color(1, 1, 1, 1));
    EXPECT_EQ(ctx.radiance, Color(0, 0, 0, 1));
}

TEST_F(ShadingScene, WithoutVolumesNothingChanges)
{
    SceneTest::Sphere sphere(Point(0, 0, 0), 1.0f);
    addEmitter(&sphere, Color(1, 1, 1, 1), 0, 5, 0);
    prepare();
    TraceContext ctx;
    tracer.calculateVolumeScattering(rayFrom(Point(0, 0, 0), Vector(0, 1, 0)), 1000000.0f, ctx);
    EXPECT_FALSE(ctx.refracted);
    EXPECT_EQ(ctx.weight, Color(1, 1, 1, 1));
}

TEST_F(VolumeScene, CameraRayThroughTheMediumIsDimmedAndCountsAsRefracted)
{
    // A ray along +y crosses the medium over y in [4, 6]: weight (0.25, 0.64, 1), in-scattered
    // (0.3, 0.15, 0.06). Then either it leaves the scene, refracted, with alpha 1 - Y(weight) =
    // 1 - (0.053150 + 0.457728 + 0.0722) = 0.416922; or it hits an emitter (0.4, 0.4, 0.4)
    // behind the medium, which it sees dimmed: (0.1, 0.256, 0.4) plus the in-scattered light,
    // with the pixel covered.
    SceneTest::Sphere back(Point(0, 0, 0), 1.0f);
    struct Case
    {
        bool withEmitter;
        Color radiance;
        float alpha;
    };
    const Case cases[] = {{false, Color(0.3f, 0.15f, 0.06f, 1), 0.416922f},
        {true, Color(0.4f, 0.406f, 0.46f, 1), 1.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.withEmitter);
        if (c.withEmitter)
            addEmitter(&back, Color(0.4f, 0.4f, 0.4f, 1.0f), 0, 10, 0);
        prepareVolume();
        TraceContext ctx;
        ctx.sampleBuffer = buffer;
        float alpha = 1.0f;
        tracer.traceRay(rayFrom(Point(0, 0, 0), Vector(0, 1, 0)), ctx, &alpha);
        expectColour(ctx.radiance, c.radiance);
        EXPECT_NEAR(alpha, c.alpha, Tolerance);
        EXPECT_TRUE(ctx.refracted);
    }
}

// The environment's part of the shadow factor at the point (0, 0, 0) with normal (0, 0, 1),
// under a white environment whose every sample looks straight up with weight pi (so the total
// light is pi per channel), with "shadowRays" 2 and no light source.
class EnvironmentShadowScene : public ShadingScene
{
protected:
    EnvironmentShadowScene()
    {
        environment.useFixedDirection = true;
        environment.fixedDirection = Vector(0, 0, 1);
        opaque.add(&diffuse, 1.0f);
        clear.add(&refractor, 1.0f);
    }
    Color factor(int ambientBrightness)
    {
        prepare();
        tracer.setEnvironment(&environment, 4.0f * 3.14159265f);
        tracer.params().shadowRays = 2;
        tracer.params().ambientBrightness = ambientBrightness;
        const HitRecord hit = upwardHitAt(Point(0, 0, 0));
        TraceContext ctx;
        ctx.sampleBuffer = buffer;
        const Color result = tracer.calculateShadowFactor(hit, ctx);
        tracer.setEnvironment(nullptr, 0.0f);
        return result;
    }

    LightTest::ConstantEnvironment environment {Color(1, 1, 1, 1)};
    ShadingTest::Lambert diffuse;
    ShadingTest::Refractor refractor;
    ShadingTest::Material opaque;
    ShadingTest::Material clear;
};

// A point at the very centre of a light's box (a point light where the surface lies) divides by no
// zero: the light's weight is finite (0, as no corner of its box lies above the surface), the rays
// are shared with the environment as ever, and the factor is a number.
TEST_F(EnvironmentShadowScene, PointAtALightsCentreKeepsTheFactorANumber)
{
    LightTest::PointLight atThePoint(Color(10.0f, 10.0f, 10.0f, 1.0f));
    LightTest::PointLight above(Color(10.0f, 10.0f, 10.0f, 1.0f));
    addPointLight(&atThePoint, 0, 0, 0);
    addPointLight(&above, 0, 0, 1);
    const Color result = factor(0);
    for (float channel : {result.r, result.g, result.b})
        EXPECT_TRUE(std::isfinite(channel)) << channel;
    EXPECT_EQ(atThePoint.asked, 0);
    EXPECT_GT(above.asked, 0);
}

TEST_F(EnvironmentShadowScene, OccluderLetsThroughMoreTheFartherItIs)
{
    // An opaque ball of radius 1 at (0, 0, 3): first met at distance 2, so an opaque blocker lets
    // through f = min(1, 0.01 * ambientBrightness * 2) of the light, and the factor is
    // (pi f + 0.0001) / (pi + 0.0001).
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), 1.0f);
    addShaded(&ball, opaque, 0, 0, 3);
    struct Case
    {
        int ambientBrightness;
        float passed;
    };
    const Case cases[] = {{0, 0.0f}, {25, 0.5f}, {50, 1.0f}, {100, 1.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ambientBrightness);
        const float expected = (3.14159265f * c.passed + 0.0001f) / (3.14159265f + 0.0001f);
        expectColour(factor(c.ambientBrightness), Color(expected, expected, expected, 1), 1e-5f);
    }
    EXPECT_EQ(environment.foreignDirections, 0);
}

TEST_F(EnvironmentShadowScene, TransparentAndNonCastingObjectsArePassed)
{
    // A clear ball of radius 0.5 at (0, 0, 3), met first at distance 2.5, then an opaque ball of
    // radius 1 at (0, 0, 10): the distance that softens the shadow is the first caster's, 2.5, so
    // with "ambientBrightness" 20 f = 0.5 (measured to the opaque ball, it would be 1).
    // An opaque ball that casts no shadow blocks nothing: f = 1 even at brightness 0.
    ShadingTest::ShadedSphere glass(Point(0, 0, 0), 0.5f);
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), 1.0f);
    addShaded(&glass, clear, 0, 0, 3);
    SceneTest::Object far = addShaded(&ball, opaque, 0, 0, 10);
    const float half = (3.14159265f * 0.5f + 0.0001f) / (3.14159265f + 0.0001f);
    expectColour(factor(20), Color(half, half, half, 1), 1e-5f);

    tracer.setGraph(nullptr);
    far.graph->setVisibilityFlags(
        QFlags<LTOVNodes::VisibilityFlags>(
            LTOVNodes::DefaultVisibilityFlags & ~unsigned(LTOVNodes::CastsShadows)),
        false);
    expectColour(factor(0), Color(1, 1, 1, 1), 1e-5f);
}

TEST_F(EnvironmentShadowScene, EnvironmentWithoutSamplesGivesAFiniteFactor)
{
    // No sample: nothing is averaged (no division by a count of 0) and, with no light source
    // either, no light reaches the point: the factor is white.
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), 1.0f);
    addShaded(&ball, opaque, 0, 0, 3);
    environment.yieldsNothing = true;
    const Color result = factor(0);
    EXPECT_TRUE(isFinite(result));
    expectColour(result, Color(1, 1, 1, 1));
    EXPECT_EQ(environment.asked, 2);
}

TEST_F(VolumeScene, InScatteredLightIsTheEnvironmentAverageOverPiSquared)
{
    // With an environment light the in-scattered colour is its average over pi^2 (9.8696), not
    // the ambient light: an environment of 2 pi^2 gives 2, so crossing the medium from the
    // origin (T = (0.25, 0.64, 1), m = 0.25) adds 0.75 * (1, 0.5, 0.2) * 2 = (1.5, 0.75, 0.3).
    LightTest::ConstantEnvironment environment(
        Color(2 * 9.86960506f, 2 * 9.86960506f, 2 * 9.86960506f, 1.0f));
    prepareVolume();
    tracer.setEnvironment(&environment, 1.0f);
    TraceContext ctx;
    tracer.calculateVolumeScattering(rayFrom(Point(0, 0, 0), Vector(0, 2, 0)), 1000000.0f, ctx);
    tracer.setEnvironment(nullptr, 0.0f);
    expectColour(ctx.radiance, Color(1.5f, 0.75f, 0.3f, 1), 1e-4f);
    expectColour(ctx.weight, Color(0.25f, 0.64f, 1, 1));
}
