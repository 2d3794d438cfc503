// What a ray that leaves the scene shows: the environment light within its visibility switches
// and the path's own mark, in the environment's rotated frame; the background image stretched
// over the frame, mirrored beyond its edges, linearised, looked up by the camera's inverse
// projection or by the pixel's own position; and the environment queries (light directions, the
// sky's colours, the latitude-longitude picture) with the environment set-up of a trace.

#include "lightdoubles.h"
#include "rendertestscene.h"
#include "shadingdoubles.h"

#include "lensbox.h"
#include "mcpathtracer.h"
#include "pinhole.h"
#include "tracercallback.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltu_color.h"
#include "ltu_transform.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using LightTest::ConstantEnvironment;
using LTTracer::SolidRay;
using LTTracer::TraceContext;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// A tracer whose trace state (settings, environment values, frame and camera) the test sets.
class EnvironmentTracer : public LTTracer::MCPathTracer
{
public:
    LTTracer::RenderParams &params() { return m_traceParams; }
    void setEnvironment(LTTracer::IEnvironmentLight *light) { m_environmentLight = light; }
    void setRotation(float x, float y, float z)
    {
        VAZevir::ComposedTransform rotation;
        rotation.rotation[0] = x;
        rotation.rotation[1] = y;
        rotation.rotation[2] = z;
        m_environmentRotation.set(rotation);
    }
    void setFrame(int width, int height, const LTTracer::ICamera *camera,
        const VAZevir::AffineTransform *cameraTransform = nullptr)
    {
        m_width = width;
        m_height = height;
        m_camera = camera;
        m_cameraTransform = cameraTransform;
    }
    // Renders 20 x 20 pixels of the attached graph with two threads, lit by environment (in
    // place of the light probe the mode names), while callback hears of the progress; the
    // trace's result.
    int renderReportingTo(
        LTTracer::ITracerCallback &callback, LTTracer::IEnvironmentLight *environment)
    {
        setCallback(&callback);
        paramContainer()->setIntParam(QStringLiteral("threads"), 2);
        paramContainer()->setListParam(QStringLiteral("envLightMode"), 1);
        setEnvironment(environment);
        RenderTest::CountingCamera camera;
        camera.setUpImage(20, 20);
        std::vector<unsigned char> buffer(20 * 20 * 4, 0);
        return trace(
            buffer.data(), LTTracer::Bgra32, 20 * 4, LTTracer::RenderQuality(-1), &camera);
    }
};

SolidRay rayAlong(const Vector &direction)
{
    SolidRay ray;
    ray.origin = Point(0, 0, 0);
    ray.direction = direction;
    return ray;
}

// The 8-bit channel b as linear intensity: (b / 255)^2.2.
float linear(int b)
{
    return std::pow(float(b) / 255.0f, 2.2f);
}

// ---------------------------------------------------------------------------------------------
// The environment light on a miss

TEST(EnvironmentLightTest, VisibilitySwitchesAndTheEnvironmentMark)
{
    ConstantEnvironment environment(Color(0.25f, 0.5f, 1.0f, 1.0f));
    EnvironmentTracer tracer;
    tracer.setEnvironment(&environment);
    struct Case
    {
        const char *what;
        int visCam, visRefl, visRefr;
        bool reflected, refracted, noEnvironment;
        bool shown;
    } cases[] = {
        {"camera ray, all on", 1, 1, 1, false, false, false, true},
        {"camera ray, camera off", 0, 1, 1, false, false, false, false},
        {"reflected, camera off", 0, 1, 1, true, false, false, true},
        {"refracted, camera off", 0, 1, 1, false, true, false, true},
        {"reflected, reflection off", 1, 0, 1, true, false, false, false},
        {"refracted, reflection off", 1, 0, 1, false, true, false, true},
        {"camera ray, reflection and refraction off", 1, 0, 0, false, false, false, true},
        {"refracted, refraction off", 1, 1, 0, false, true, false, false},
        {"reflected, refraction off", 1, 1, 0, true, false, false, true},
        {"both, all on", 1, 1, 1, true, true, false, true},
        {"both, reflection off", 1, 0, 1, true, true, false, false},
        {"both, refraction off", 1, 1, 0, true, true, false, false},
        {"marked path, all on", 1, 1, 1, false, false, true, false},
        {"marked reflected path", 1, 1, 1, true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tracer.params().envLightVisCam = c.visCam;
        tracer.params().envLightVisRefl = c.visRefl;
        tracer.params().envLightVisRefr = c.visRefr;
        TraceContext ctx;
        ctx.reflected = c.reflected;
        ctx.refracted = c.refracted;
        ctx.noEnvironment = c.noEnvironment;
        ctx.weight = Color(0.5f, 0.5f, 2.0f, 1.0f);
        tracer.addEnvironmentLight(rayAlong(Vector(0, 1, 0)), ctx);
        // Shown: the colour times the weight, (0.25 * 0.5, 0.5 * 0.5, 1 * 2).
        EXPECT_FLOAT_EQ(ctx.radiance.r, c.shown ? 0.125f : 0.0f);
        EXPECT_FLOAT_EQ(ctx.radiance.g, c.shown ? 0.25f : 0.0f);
        EXPECT_FLOAT_EQ(ctx.radiance.b, c.shown ? 2.0f : 0.0f);
    }

    // Without an environment light a miss adds nothing.
    tracer.setEnvironment(nullptr);
    tracer.params().envLightVisCam = 1;
    TraceContext ctx;
    tracer.addEnvironmentLight(rayAlong(Vector(0, 1, 0)), ctx);
    EXPECT_EQ(ctx.radiance, Color(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(EnvironmentLightTest, DirectionsGoIntoTheEnvironmentFrameByTheInverseRotation)
{
    ConstantEnvironment environment(Color(1.0f, 1.0f, 1.0f, 1.0f));
    environment.byDirection = true;
    EnvironmentTracer tracer;
    tracer.setEnvironment(&environment);
    // The environment turned 90 degrees about z takes its +x to the world's +y; the world's +x
    // is the environment's -y, the world's +y its +x.
    tracer.setRotation(0.0f, 0.0f, 90.0f);
    struct Case
    {
        Vector world;
        Color expected; // ((x + 1) / 2, (y + 1) / 2, (z + 1) / 2) of the environment direction
    } cases[] = {
        {Vector(1, 0, 0), Color(0.5f, 0.0f, 0.5f, 1.0f)},
        {Vector(0, 1, 0), Color(1.0f, 0.5f, 0.5f, 1.0f)},
        {Vector(0, 0, 1), Color(0.5f, 0.5f, 1.0f, 1.0f)},
    };
    for (const Case &c : cases) {
        TraceContext ctx;
        tracer.addEnvironmentLight(rayAlong(c.world), ctx);
        EXPECT_NEAR(ctx.radiance.r, c.expected.r, 1e-5f);
        EXPECT_NEAR(ctx.radiance.g, c.expected.g, 1e-5f);
        EXPECT_NEAR(ctx.radiance.b, c.expected.b, 1e-5f);
    }
}

// ---------------------------------------------------------------------------------------------
// The background image

class BackgroundImageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    // A 4 x 2 image whose pixel (column i, row j) has red 10 + 20 i + 100 j, green 200 and blue
    // 0; pixel (3, 1) is fully transparent.
    void loadImage()
    {
        QImage image(4, 2, QImage::Format_ARGB32);
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 4; ++i)
                image.setPixel(i, j, qRgba(10 + 20 * i + 100 * j, 200, 0, 255));
        }
        image.setPixel(3, 1, qRgba(170, 200, 0, 0));
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("back.png"));
        ASSERT_TRUE(image.save(file));
        tracer.paramContainer()->setStringParam(QStringLiteral("backImageFileName"), file);
        ASSERT_FALSE(tracer.backgroundImage()->isNull());
    }

    // The red channel the image adds for a sample at pixel (x, y) without a camera.
    float redAt(float x, float y)
    {
        TraceContext ctx;
        ctx.pixel[0] = x;
        ctx.pixel[1] = y;
        EXPECT_TRUE(tracer.backgroundImageHit(rayAlong(Vector(0, 1, 0)), ctx));
        return ctx.radiance.r;
    }

    QTemporaryDir dir;
    EnvironmentTracer tracer;
};

TEST_F(BackgroundImageTest, NoImageAddsNothing)
{
    TraceContext ctx;
    EXPECT_FALSE(tracer.backgroundImageHit(rayAlong(Vector(0, 1, 0)), ctx));
    EXPECT_EQ(ctx.radiance, Color(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(BackgroundImageTest, StretchedOverTheFrameAndMirroredBeyondItsEdges)
{
    loadImage();
    // Render frame 8 x 4 over the 4 x 2 image: px = int(x * 4 / 8 + 2), py = int(y * 2 / 4 + 1),
    // then folded by mirroring at 0 and 3 (columns) and at 0 and 1 (rows).
    tracer.setFrame(8, 4, nullptr);
    struct Case
    {
        float x, y;
        int column, row;
    } cases[] = {
        {-4.0f, -2.0f, 0, 0}, // 0, 0: the frame's corner is the image's corner
        {0.0f, 0.0f, 2, 1}, // the centre: 2, 1
        {-0.5f, -0.5f, 1, 0}, // 1.75 -> 1, 0.75 -> 0
        {3.5f, 1.5f, 3, 1}, // 3.75 -> 3, 1.75 -> 1
        {4.0f, 0.0f, 2, 1}, // column 4 mirrors to 2
        {5.0f, 0.0f, 2, 1}, // 2.5 + 2 = 4.5 truncates to 4, mirrored to 2
        {-6.0f, 0.0f, 1, 1}, // -3 + 2 = -1 mirrors to 1
        {-5.0f, 0.0f, 0, 1}, // -2.5 + 2 = -0.5 truncates to 0
        {0.0f, 2.0f, 2, 0}, // row 2 mirrors to 0
        {0.0f, -4.0f, 2, 1}, // -2 + 1 = -1 mirrors to 1
        {10.0f, 0.0f, 1, 1}, // 5 + 2 = 7: beyond 3 by 4, two mirrorings: 7 -> -1 -> 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_FLOAT_EQ(redAt(c.x, c.y), VAZevir::pow_22_tab[10 + 20 * c.column + 100 * c.row]);
    }
}

TEST_F(BackgroundImageTest, LinearisedTimesTheWeightAndOpaque)
{
    loadImage();
    tracer.setFrame(8, 4, nullptr);
    // Pixel (3, 1) is transparent in the file; it shows all the same.
    TraceContext ctx;
    ctx.pixel[0] = 3.5f;
    ctx.pixel[1] = 1.5f;
    ctx.weight = Color(0.5f, 2.0f, 1.0f, 1.0f);
    ctx.radiance = Color(1.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(tracer.backgroundImageHit(rayAlong(Vector(0, 1, 0)), ctx));
    // (170 / 255)^2.2 = 0.40983 and (200 / 255)^2.2 = 0.58597, added to what was there.
    EXPECT_NEAR(ctx.radiance.r, 1.0f + 0.5f * 0.40983f, 1e-4f);
    EXPECT_NEAR(ctx.radiance.g, 1.0f + 2.0f * 0.58597f, 1e-4f);
    EXPECT_FLOAT_EQ(ctx.radiance.b, 1.0f);
}

TEST_F(BackgroundImageTest, CameraInverseOrThePixelsOwnPosition)
{
    loadImage();
    // A perspective pinhole inverts the ray: the ray through screen point (-1.5, 0.5) reads
    // pixel (int(-0.75 + 2), int(0.25 + 1)) = (1, 1) whatever the sample's pixel says.
    LTTracer::PinholeCamera perspective;
    perspective.setUp(8, 4, Point(0, 0, 0), Point(0, 1, 0), Vector(0, 0, 1), 60.0f, true, nullptr);
    VAZevir::Ray through;
    perspective.castRay(through, -1.5f, 0.5f);
    tracer.setFrame(8, 4, &perspective);
    TraceContext ctx;
    ctx.pixel[0] = -4.0f;
    ctx.pixel[1] = -2.0f;
    ASSERT_TRUE(tracer.backgroundImageHit(through, ctx));
    EXPECT_NEAR(ctx.radiance.r, linear(10 + 20 * 1 + 100 * 1), 2e-5f);

    // With the camera's transform the world ray is first taken into the camera's frame: the
    // camera moved by (5, 0, 0) sees the same screen point along the same direction.
    const VAZevir::AffineTransform moved = SceneTest::translation(5, 0, 0);
    VAZevir::Ray worldRay(Point(5, 0, 0), through.direction);
    tracer.setFrame(8, 4, &perspective, &moved);
    TraceContext moving;
    ASSERT_TRUE(tracer.backgroundImageHit(worldRay, moving));
    EXPECT_NEAR(moving.radiance.r, linear(130), 2e-5f);

    // A parallel pinhole and a lens box cannot invert rays: the sample's pixel (-4, -2) picks
    // image pixel (0, 0).
    LTTracer::PinholeCamera parallel;
    parallel.setUp(8, 4, Point(0, 0, 0), Point(0, 1, 0), Vector(0, 0, 1), 60.0f, false, nullptr);
    LTTracer::LensBoxCamera lensBox(nullptr);
    lensBox.setUp(8, 4, Point(0, 0, 0), Point(0, 1, 0), Vector(0, 0, 1), 60.0f, true, nullptr);
    const LTTracer::ICamera *cameras[] = {&parallel, &lensBox};
    for (const LTTracer::ICamera *camera : cameras) {
        tracer.setFrame(8, 4, camera);
        VAZevir::Ray ray;
        camera->castRay(ray, -2.0f, 0.5f);
        TraceContext c;
        c.pixel[0] = -4.0f;
        c.pixel[1] = -2.0f;
        ASSERT_TRUE(tracer.backgroundImageHit(ray, c));
        EXPECT_NEAR(c.radiance.r, linear(10), 2e-5f);
    }
    tracer.setFrame(8, 4, nullptr);
}

// ---------------------------------------------------------------------------------------------
// What a render shows on a miss

// A mirror sphere of radius 1 at (0, 3, 0) before a camera at the origin: its centre reflects
// the camera's own direction back, past the camera, out of the scene. Camera rays beside it leave
// the scene directly.
class MissRenderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    void SetUp() override
    {
        mirrorMaterial.add(&mirror, 1.0f);
        mirrorObject = SceneTest::addObject(root, &sphere, 0, 3, 0);
        mirrorObject.shapeNode->shading = &mirrorMaterial;
        ASSERT_EQ(tracer.setGraph(&root), 0);
        tracer.setCallback(nullptr);
        VAZevir::IParameterContainer &c = *tracer.paramContainer();
        c.setIntParam(QStringLiteral("threads"), 1);
        c.setIntParam(QStringLiteral("samples"), 1);
        c.setIntParam(QStringLiteral("enableAmbLight"), 0);
        camera.setUpImage(32, 32);
        // A red background image.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(dir.isValid());
        imageFile = dir.filePath(QStringLiteral("red.png"));
        ASSERT_TRUE(image.save(imageFile));
    }
    void TearDown() override { tracer.setGraph(nullptr); }

    QTemporaryDir dir;
    QString imageFile;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Mirror mirror;
    ShadingTest::Material mirrorMaterial;
    ShadingTest::ShadedSphere sphere {Point(0, 0, 0), 1.0f};
    SceneTest::Object mirrorObject;
    EnvironmentTracer tracer;
    RenderTest::CountingCamera camera;
};

TEST_F(MissRenderTest, ImageForDirectMissesEnvironmentForReflections)
{
    // A blue environment.
    ConstantEnvironment environment(Color(0.0f, 0.0f, 0.5f, 1.0f));
    enum Shows { Black, Red, Blue };
    struct Case
    {
        const char *what;
        bool image;
        bool withEnvironment;
        int visCam, visRefl;
        bool mirrorReceivesEnvironment;
        Shows background; // pixel (1, 1)
        Shows onMirror; // pixel (16, 16)
    } cases[] = {
        {"image and environment", true, true, 1, 1, true, Red, Blue},
        {"image, camera switch off", true, true, 0, 1, true, Red, Blue},
        {"image, reflection switch off", true, true, 1, 0, true, Red, Black},
        {"image without environment", true, false, 1, 1, true, Red, Black},
        {"environment alone", false, true, 1, 1, true, Blue, Blue},
        {"environment, camera switch off", false, true, 0, 1, true, Black, Blue},
        {"mirror without environment light", false, true, 1, 1, false, Blue, Black},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VAZevir::IParameterContainer &p = *tracer.paramContainer();
        p.setStringParam(QStringLiteral("backImageFileName"), c.image ? imageFile : QString());
        p.setIntParam(QStringLiteral("envLightVisCam"), c.visCam);
        p.setIntParam(QStringLiteral("envLightVisRefl"), c.visRefl);
        p.setListParam(QStringLiteral("envLightMode"), c.withEnvironment ? 1 : 0);
        tracer.setEnvironment(c.withEnvironment ? &environment : nullptr);
        const unsigned flags = c.mirrorReceivesEnvironment
            ? LTOVNodes::DefaultVisibilityFlags
            : LTOVNodes::DefaultVisibilityFlags & ~LTOVNodes::ReceivesEnvironmentLight;
        mirrorObject.graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(flags), false);
        tracer.notify(nullptr, LTNodes::NodeSubscriber::ContentChanged);
        std::vector<unsigned char> image(32 * 32 * 4, 7);
        ASSERT_EQ(tracer.trace(
                      image.data(), LTTracer::Bgr32, 32 * 4, LTTracer::RenderQuality(-1), &camera),
            0);
        const struct
        {
            int x, y;
            Shows expected;
        } looks[] = {{1, 1, c.background}, {16, 16, c.onMirror}};
        for (const auto &look : looks) {
            SCOPED_TRACE(testing::Message() << look.x << ", " << look.y);
            const unsigned char *px = image.data() + (look.y * 32 + look.x) * 4;
            // Blue, green, red.
            EXPECT_EQ(px[0] > 0, look.expected == Blue);
            EXPECT_EQ(px[1], 0);
            EXPECT_EQ(px[2] > 0, look.expected == Red);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Environment queries

TEST(EnvironmentQueryTest, LightDirectionsTurnWithTheRotationSetting)
{
    ConstantEnvironment environment(Color(1.0f, 1.0f, 1.0f, 1.0f));
    EnvironmentTracer tracer;
    Vector first(7, 7, 7);
    Vector second(7, 7, 7);
    EXPECT_FALSE(tracer.envLightDirections(first, second));

    tracer.setEnvironment(&environment);
    EXPECT_FALSE(tracer.envLightDirections(first, second));
    EXPECT_EQ(first.x(), 7.0f);

    environment.hasDirections = true;
    environment.firstDirection = Vector(1, 0, 0);
    environment.secondDirection = Vector(0, 0, 1);
    ASSERT_TRUE(tracer.envLightDirections(first, second));
    EXPECT_EQ(first.x(), 1.0f);
    EXPECT_EQ(second.z(), 1.0f);

    // 90 degrees about z: x goes to y; z stays.
    const float rotation[3] = {0.0f, 0.0f, 90.0f};
    tracer.paramContainer()->setFloatGroupParam(QStringLiteral("envLightRot"), rotation);
    tracer.setEnvironment(&environment);
    ASSERT_TRUE(tracer.envLightDirections(first, second));
    EXPECT_NEAR(first.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(first.y(), 1.0f, 1e-5f);
    EXPECT_NEAR(second.z(), 1.0f, 1e-5f);
}

TEST(EnvironmentQueryTest, SkyColoursOnlyWithLightDirections)
{
    ConstantEnvironment environment(Color(1.0f, 1.0f, 1.0f, 1.0f));
    EnvironmentTracer tracer;
    tracer.setEnvironment(&environment);
    const Color untouched(0.25f, 0.5f, 0.75f, 1.0f);
    Color first = untouched;
    Color second = untouched;
    // No light directions to look along: nothing is looked up and both colours stay.
    EXPECT_FALSE(tracer.envLightColors(first, second));
    EXPECT_EQ(first, untouched);
    EXPECT_EQ(second, untouched);
    tracer.setEnvironment(nullptr);
    EXPECT_FALSE(tracer.envLightColors(first, second));
    EXPECT_EQ(first, untouched);

    // With directions the sky is asked (it is, whatever the environment light is).
    environment.hasDirections = true;
    tracer.setEnvironment(&environment);
    EXPECT_TRUE(tracer.envLightColors(first, second));
    EXPECT_EQ(environment.colorCalls, 0);
}

bool isFinite(const Color &c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

TEST(EnvironmentQueryTest, SkyColoursBeforeAnyTraceAreThoseOfTheSkyATracePrepares)
{
    LTTracer::registerTracerTypes();
    RenderTest::EmissiveScene scene(Color(0.5f, 0.5f, 0.5f, 1.0f), false);
    EnvironmentTracer tracer;
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    c.setListParam(QStringLiteral("envLightMode"), 2);
    // The sun placed by angles, 50 degrees from the zenith, and a render power of 2.
    c.setListParam(QStringLiteral("sunPosMode"), 0);
    c.setFloatParam(QStringLiteral("zenithAngle"), 50.0f);
    c.setFloatParam(QStringLiteral("azimAngle"), 235.0f);
    c.setFloatParam(QStringLiteral("lightBright"), 2.0f);

    // No trace yet: the sky is prepared for the question, so both colours are numbers, and the
    // sun, well above the horizon, is bright.
    Color sun;
    Color moon;
    ASSERT_TRUE(tracer.envLightColors(sun, moon));
    EXPECT_TRUE(isFinite(sun));
    EXPECT_TRUE(isFinite(moon));
    EXPECT_GT(sun.Y(), 0.0f);

    // A trace prepares the sky with the same settings and power: looked at as the trace left it,
    // the sky shows the colours answered before.
    ASSERT_EQ(tracer.setGraph(&scene.root), 0);
    RenderTest::CountingCamera camera;
    camera.setUpImage(4, 4);
    std::vector<unsigned char> buffer(4 * 4 * 4, 0);
    ASSERT_EQ(
        tracer.trace(buffer.data(), LTTracer::Bgra32, 4 * 4, LTTracer::RenderQuality(-1), &camera),
        0);
    ASSERT_NE(tracer.environmentLight(), nullptr);
    Vector sunDirection;
    Vector moonDirection;
    ASSERT_TRUE(tracer.envLightDirections(sunDirection, moonDirection));
    const Color sunSeen = tracer.environmentLight()->color(rayAlong(sunDirection));
    const Color moonSeen = tracer.environmentLight()->color(rayAlong(moonDirection));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sun[i], sunSeen[i], 1e-4f * std::fabs(sunSeen[i]) + 1e-6f) << i;
        EXPECT_NEAR(moon[i], moonSeen[i], 1e-4f * std::fabs(moonSeen[i]) + 1e-6f) << i;
    }
    tracer.setGraph(nullptr);
}

// The progress callback of a render asks for the sky's colours while the render runs.
class ColourAskingCallback : public LTTracer::ITracerCallback
{
public:
    void progressInfo(const LTTracer::TraceStat *) override
    {
        const float nan = std::nanf("");
        Color first(nan, nan, nan, 1.0f);
        Color second(nan, nan, nan, 1.0f);
        if (!tracer->envLightColors(first, second))
            return;
        ++answered;
        if (!isFinite(first) || !isFinite(second) || first.r != 0.0f || first.g != 0.0f
            || first.b != 0.0f || second.r != 0.0f || second.g != 0.0f || second.b != 0.0f)
            ++notBlack;
    }

    LTTracer::ITracer *tracer = nullptr;
    int answered = 0;
    int notBlack = 0;
};

TEST(EnvironmentQueryTest, SkyNeverPreparedShowsBlackWhileATraceRuns)
{
    // The render's environment light has light directions but is not the sky, so nothing
    // prepares the sky before the render; asked during the render, it may not be prepared under
    // the render threads and answers black.
    LTTracer::registerTracerTypes();
    RenderTest::EmissiveScene scene(Color(0.5f, 0.5f, 0.5f, 1.0f), false);
    ConstantEnvironment environment(Color(0.2f, 0.2f, 0.2f, 1.0f));
    environment.hasDirections = true;
    EnvironmentTracer tracer;
    ASSERT_EQ(tracer.setGraph(&scene.root), 0);
    ColourAskingCallback callback;
    callback.tracer = &tracer;
    ASSERT_EQ(tracer.renderReportingTo(callback, &environment), 0);
    EXPECT_GT(callback.answered, 0);
    EXPECT_EQ(callback.notBlack, 0);

    // Between renders the sky is prepared for the question: numbers again, the zenith bright
    // (both directions of the double look straight up).
    Color first;
    Color second;
    ASSERT_TRUE(tracer.envLightColors(first, second));
    EXPECT_TRUE(isFinite(first));
    EXPECT_GT(first.Y(), 0.0f);
    tracer.setCallback(nullptr);
    tracer.setGraph(nullptr);
}

TEST(EnvironmentQueryTest, TextureRowsRunFromBelowToAboveAndTheAzimuthFalls)
{
    ConstantEnvironment environment(Color(1.0f, 1.0f, 1.0f, 1.0f));
    environment.byDirection = true;
    EnvironmentTracer tracer;
    EXPECT_EQ(tracer.envLightTexture(4, 2, 12), nullptr);
    tracer.setEnvironment(&environment);
    EXPECT_EQ(tracer.envLightTexture(0, 2, 12), nullptr);
    EXPECT_EQ(tracer.envLightTexture(4, 0, 12), nullptr);
    // Rows shorter than their pixels are refused rather than overrun.
    EXPECT_EQ(tracer.envLightTexture(4, 2, 11), nullptr);

    // 4 x 2, rows 16 bytes apart (negative stride: its size counts).
    std::unique_ptr<unsigned char[]> pixels(tracer.envLightTexture(4, 2, -16));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(environment.traceStarts, 1);
    // Row 0: z = -cos(pi / 4) = -0.7071, s = 0.7071. Column 0: phi = (1 - 0.5 / 2) pi = 0.75 pi,
    // direction (s sin phi, s cos phi, z) = (0.5, -0.5, -0.7071), colour (0.75, 0.25, 0.14645);
    // bytes trunc(c^(1 / 2.2) * 255.999): 0.87743 -> 224, 0.53252 -> 136, 0.41760 -> 106.
    EXPECT_EQ(pixels[0], 224);
    EXPECT_EQ(pixels[1], 136);
    EXPECT_EQ(pixels[2], 106);
    // Row 1, column 2: z = 0.7071, phi = (1 - 2.5 / 2) pi = -0.25 pi, direction
    // (-0.5, 0.5, 0.7071), colour (0.25, 0.75, 0.85355): 136, 224, 0.93055 -> 238.
    EXPECT_EQ(pixels[16 + 6], 136);
    EXPECT_EQ(pixels[16 + 7], 224);
    EXPECT_EQ(pixels[16 + 8], 238);
}

TEST(EnvironmentQueryTest, TallTexturesShowThePolesInTheirFirstAndLastRows)
{
    ConstantEnvironment environment(Color(1.0f, 1.0f, 1.0f, 1.0f));
    environment.byDirection = true;
    EnvironmentTracer tracer;
    tracer.setEnvironment(&environment);
    struct Case
    {
        int height;
        bool poleRows;
    } cases[] = {{400, true}, {300, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        const int width = 8;
        std::unique_ptr<unsigned char[]> pixels(tracer.envLightTexture(width, c.height, 24));
        ASSERT_NE(pixels, nullptr);
        const unsigned char *first = pixels.get();
        const unsigned char *last = pixels.get() + std::size_t(24) * std::size_t(c.height - 1);
        // Height 400: the rows' centres lie 0.5 pi / 400 = 0.0039 rad from the poles, cosine
        // above 0.99999, so every column looks along (0, 0, -1) or (0, 0, 1): colour
        // (0.5, 0.5, 0) or (0.5, 0.5, 1), bytes 0.72974 * 255.999 -> 186 and 0 or 255. Height
        // 300 (0.0052 rad) keeps the azimuth.
        bool allPole = true;
        for (int i = 0; i < width; ++i) {
            allPole = allPole && first[3 * i] == 186 && first[3 * i + 1] == 186
                && first[3 * i + 2] == 0 && last[3 * i] == 186 && last[3 * i + 1] == 186
                && last[3 * i + 2] == 255;
        }
        EXPECT_EQ(allPole, c.poleRows);
    }
}

// The progress callback of a render asks for the environment picture while the render runs.
class TextureAskingCallback : public LTTracer::ITracerCallback
{
public:
    void progressInfo(const LTTracer::TraceStat *) override
    {
        ++reports;
        unsigned char *pixels = tracer->envLightTexture(4, 2, 12);
        if (pixels)
            ++answered;
        delete[] pixels;
    }

    const LTTracer::ITracer *tracer = nullptr;
    int reports = 0;
    int answered = 0;
};

TEST(EnvironmentQueryTest, TextureIsRefusedWhileATraceRunsAndAnsweredBetween)
{
    LTTracer::registerTracerTypes();
    RenderTest::EmissiveScene scene(Color(0.5f, 0.5f, 0.5f, 1.0f), false);
    ConstantEnvironment environment(Color(0.2f, 0.2f, 0.2f, 1.0f));
    EnvironmentTracer tracer;
    ASSERT_EQ(tracer.setGraph(&scene.root), 0);
    TextureAskingCallback callback;
    callback.tracer = &tracer;
    ASSERT_EQ(tracer.renderReportingTo(callback, &environment), 0);
    EXPECT_GT(callback.reports, 0);
    EXPECT_EQ(callback.answered, 0);
    // One start for the render; none from the refused pictures.
    EXPECT_EQ(environment.traceStarts, 1);

    std::unique_ptr<unsigned char[]> after(tracer.envLightTexture(4, 2, 12));
    EXPECT_NE(after, nullptr);
    EXPECT_EQ(environment.traceStarts, 2);
    tracer.setGraph(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The environment set-up of a trace

class EnvironmentSetUpTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    void SetUp() override
    {
        ASSERT_EQ(tracer.setGraph(&scene.root), 0);
        tracer.setCallback(nullptr);
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), 1);
        camera.setUpImage(8, 8);
        buffer.assign(8 * 8 * 4, 0);
    }
    void TearDown() override { tracer.setGraph(nullptr); }

    int render()
    {
        return tracer.trace(
            buffer.data(), LTTracer::Bgra32, 8 * 4, LTTracer::RenderQuality(-1), &camera);
    }

    RenderTest::EmissiveScene scene {Color(0.5f, 0.5f, 0.5f, 1.0f), false};
    ConstantEnvironment environment {Color(0.5f, 0.25f, 1.0f, 1.0f)};
    EnvironmentTracer tracer;
    RenderTest::CountingCamera camera;
    std::vector<unsigned char> buffer;
};

TEST_F(EnvironmentSetUpTest, PowerSoftShadowsEstimateAndRotation)
{
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    c.setListParam(QStringLiteral("envLightMode"), 1);
    c.setFloatParam(QStringLiteral("lightBright"), 2.0f);
    const float rotation[3] = {0.0f, 0.0f, 90.0f};
    c.setFloatGroupParam(QStringLiteral("envLightRot"), rotation);
    environment.softShadow = 30.0f;
    struct Case
    {
        int samples;
        float exponent; // 0.01 * 30 above 7 samples, else 0
    } cases[] = {{8, 0.3f}, {7, 0.0f}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.samples);
        c.setIntParam(QStringLiteral("samples"), k.samples);
        tracer.setEnvironment(&environment);
        ASSERT_EQ(render(), 0);
        EXPECT_FLOAT_EQ(environment.power, 2.0f);
        EXPECT_FLOAT_EQ(tracer.softShadowExponent(), k.exponent);
        // 4 pi Y(average): the average is (1, 0.5, 2) at power 2, Y = 0.2126 + 0.3576 + 0.1444
        // = 0.7146, times 12.566371 = 8.97993.
        EXPECT_NEAR(tracer.environmentPower(), 8.97993f, 1e-4f);
        // The rotation takes the environment's +x to the world's +y.
        Vector x(1, 0, 0);
        tracer.environmentRotation().toWorld(x);
        EXPECT_NEAR(x.y(), 1.0f, 1e-5f);
        EXPECT_EQ(tracer.environmentLight(), &environment);
    }
    EXPECT_EQ(environment.traceStarts, 2);
}

TEST_F(EnvironmentSetUpTest, RefusedStartOrNoModeLeavesTheRenderWithoutEnvironment)
{
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    c.setListParam(QStringLiteral("envLightMode"), 1);
    environment.startResult = -1;
    tracer.setEnvironment(&environment);
    ASSERT_EQ(render(), 0);
    EXPECT_EQ(environment.traceStarts, 1);
    EXPECT_EQ(tracer.environmentLight(), nullptr);
    EXPECT_EQ(tracer.environmentPower(), 0.0f);

    // Mode 0: the light is not prepared and its estimate stays 0.
    c.setListParam(QStringLiteral("envLightMode"), 0);
    environment.startResult = 0;
    tracer.setEnvironment(&environment);
    ASSERT_EQ(render(), 0);
    EXPECT_EQ(environment.traceStarts, 1);
    EXPECT_EQ(tracer.environmentPower(), 0.0f);
}

} // namespace
