// A point light node end to end through trace: a white Lambert plane facing the camera, lit by a
// point light node above the view. The light lights the plane only while its object carries the
// light-emission bit and its colour is not black; then every pixel of the plane is lit, brighter
// where the plane comes nearer the light. Edits of the light's intensity and colour between
// traces reach the next trace. And a spot over a glass ball, whose caustic only the photon map
// shows.

#include "nodepointlight.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "mcpathtracer.h"
#include "photonmap.h"
#include "pinhole.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltn_terminal.h"

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <vector>

using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

const int Size = 21;

const unsigned EmittingLight = LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight;

// The scene with its tracer attached: the camera at the origin looks along +y over Size x Size
// pixels (60 degrees); the plane y = 5 spans x and z from -5 to 5, well beyond the view's
// half-width of 5 tan 30 = 2.89 (and the pixel filter's reach); the light sits at (0, 3, 2.5),
// above the view (half-height 3 tan 30 = 1.73 at y = 3, so its marker, 0.3 across, stays out of
// the picture). The light keeps its defaults but for the intensity, which is set before the graph
// is attached (and so before the tracer's first update).
struct LitPlane
{
    LitPlane(unsigned lightFlags, float intensity)
    {
        LTTracer::registerTracerTypes();
        white.add(&lambert, 1.0f);
        SceneTest::Object wall = SceneTest::addObject(root, &plane, 0.0f, 5.0f, 0.0f);
        wall.shapeNode->shading = &white;
        light = SceneTest::addPointLightNode(root, lightFlags, 0.0f, 3.0f, 2.5f);
        if (light)
            light->setFloatParam(QStringLiteral("intensity"), intensity);
        tracer.paramContainer()->setIntParam(QStringLiteral("shadowRays"), 4);
        // No ambient light: whatever lights the plane comes from the point light.
        tracer.paramContainer()->setIntParam(QStringLiteral("enableAmbLight"), 0);
        tracer.setGraph(&root);
        camera.setUpImage(Size, Size);
    }
    ~LitPlane() { tracer.setGraph(nullptr); }

    // One trace into a Bgra32 image; empty when the trace fails.
    std::vector<unsigned char> render()
    {
        std::vector<unsigned char> image(std::size_t(Size * Size * 4), 0xAB);
        const int result = tracer.trace(
            image.data(), LTTracer::Bgra32, Size * 4, LTTracer::RenderQuality(-1), &camera);
        if (result != 0)
            return {};
        return image;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Lambert lambert;
    ShadingTest::Material white;
    ShadingTest::Quad plane {Point(0, 0, 0), Vector(5, 0, 0), Vector(0, 0, 5)};
    LTTracer::NodePointLight *light = nullptr;
    LTTracer::MCPathTracer tracer;
    RenderTest::CountingCamera camera;
};

// One render of the scene with a light of the given flags and intensity.
std::vector<unsigned char> renderPlane(unsigned lightFlags, float intensity = 3.0f)
{
    LitPlane scene(lightFlags, intensity);
    if (!scene.light)
        return {};
    return scene.render();
}

const unsigned char *pixel(const std::vector<unsigned char> &image, int x, int y)
{
    return image.data() + std::size_t((y * Size + x) * 4);
}

int brightness(const unsigned char *px)
{
    return px[0] + px[1] + px[2];
}

} // namespace

TEST(PointLightRender, PlaneIsLitOnlyWhenTheLightObjectEmits)
{
    const std::vector<unsigned char> lit = renderPlane(EmittingLight);
    ASSERT_EQ(lit.size(), std::size_t(Size * Size * 4));
    // The plane covers every pixel, and every point of it faces the light with nothing between:
    // no pixel stays dark (the light's own marker casts no shadow on what it lights).
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const unsigned char *px = pixel(lit, x, y);
            ASSERT_EQ(px[3], 255) << x << ", " << y;
            ASSERT_GT(brightness(px), 0) << x << ", " << y;
        }
    }
    // Down the centre column the plane point (0, 5, z) receives 10 cos / d^2 = 10 * 2 / d^3 with
    // d^2 = 4 + (z - 2.5)^2, rows 0.275 apart in z: 2.5 in row 1 (z = 2.47), 0.61 in the centre
    // row (z = 0) and 0.13 in row 19 (z = -2.47): the brightness falls from top to bottom.
    const int centre = Size / 2;
    EXPECT_GT(brightness(pixel(lit, centre, 1)), brightness(pixel(lit, centre, centre)));
    EXPECT_GT(brightness(pixel(lit, centre, centre)), brightness(pixel(lit, centre, Size - 2)));

    // Every face of the marker meets at the light, where the shadow rays towards it end; an
    // object without material is not traced, so the marker shades nothing its light lights: the
    // same light in an object that casts no shadows gives the same picture.
    const std::vector<unsigned char> noShadows
        = renderPlane((LTOVNodes::DefaultVisibilityFlags & ~unsigned(LTOVNodes::CastsShadows))
            | LTOVNodes::EmitsLight);
    ASSERT_EQ(noShadows.size(), lit.size());
    int darker = 0;
    for (std::size_t i = 0; i < lit.size(); ++i)
        darker += lit[i] + 1 < noShadows[i] ? 1 : 0;
    EXPECT_EQ(darker, 0);

    // The same light in an object without the emission bit lights nothing, nor does an emitting
    // light whose intensity is below 0.001 (black): the plane is seen but black.
    struct Dark
    {
        const char *name;
        unsigned flags;
        float intensity;
    };
    const Dark darkCases[] = {
        {"without the emission bit", LTOVNodes::DefaultVisibilityFlags, 3.0f},
        {"intensity 0.0005", LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight, 0.0005f},
    };
    for (const Dark &dark : darkCases) {
        SCOPED_TRACE(dark.name);
        const std::vector<unsigned char> unlit = renderPlane(dark.flags, dark.intensity);
        ASSERT_EQ(unlit.size(), std::size_t(Size * Size * 4));
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const unsigned char *px = pixel(unlit, x, y);
                ASSERT_EQ(px[3], 255) << x << ", " << y;
                ASSERT_EQ(brightness(px), 0) << x << ", " << y;
            }
        }
    }
}

TEST(PointLightRender, IntensityAndColourEditsReachTheNextTrace)
{
    // Created dark and attached: the tracer's update finds no light.
    LitPlane scene(EmittingLight, 0.0f);
    ASSERT_NE(scene.light, nullptr);
    EXPECT_EQ(scene.tracer.lightCount(), 0);

    // Raised before the first trace. A value edit moves nothing: the trees stay current, only the
    // light list is stale, and the trace takes the light up with its power, the luminance of its
    // white (1, 1, 1) x 10^(3 - 2): 10.
    ASSERT_GE(scene.light->setFloatParam(QStringLiteral("intensity"), 3.0f), 0);
    EXPECT_TRUE(scene.tracer.structuresCurrent());
    EXPECT_FALSE(scene.tracer.lightsCurrent());
    const std::vector<unsigned char> raised = scene.render();
    ASSERT_EQ(raised.size(), std::size_t(Size * Size * 4));
    ASSERT_EQ(scene.tracer.lightCount(), 1);
    EXPECT_NEAR(scene.tracer.lights().at(0)->power, 10.0f, 1e-4f);
    // The picture of a light made at intensity 3 from the start.
    const std::vector<unsigned char> madeLit = renderPlane(EmittingLight, 3.0f);
    ASSERT_EQ(madeLit.size(), raised.size());
    for (std::size_t i = 0; i < raised.size(); ++i)
        ASSERT_NEAR(raised[i], madeLit[i], 2) << "byte " << i;

    // A red light of the same intensity: power 0.2126 x 10 (the luminance of red), and only the
    // red channel lit, as brightly as under the white light.
    ASSERT_GE(scene.light->setColorParam(QStringLiteral("color"), Color(1, 0, 0, 1)), 0);
    const std::vector<unsigned char> red = scene.render();
    ASSERT_EQ(red.size(), raised.size());
    ASSERT_EQ(scene.tracer.lightCount(), 1);
    EXPECT_NEAR(scene.tracer.lights().at(0)->power, 2.126f, 1e-4f);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const unsigned char *px = pixel(red, x, y);
            ASSERT_EQ(px[0], 0) << x << ", " << y;
            ASSERT_EQ(px[1], 0) << x << ", " << y;
            ASSERT_NEAR(px[2], pixel(raised, x, y)[2], 2) << x << ", " << y;
        }
    }

    // Lowered to 0: no light any more, and the plane is seen but black.
    ASSERT_GE(scene.light->setFloatParam(QStringLiteral("intensity"), 0.0f), 0);
    const std::vector<unsigned char> dark = scene.render();
    ASSERT_EQ(dark.size(), raised.size());
    EXPECT_EQ(scene.tracer.lightCount(), 0);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            ASSERT_EQ(pixel(dark, x, y)[3], 255) << x << ", " << y;
            ASSERT_EQ(brightness(pixel(dark, x, y)), 0) << x << ", " << y;
        }
    }
}

TEST(PointLightRender, SpotOverAGlassBallCastsACausticWithPhotonMaps)
{
    // A spot (intensity 3, angle 25, falloff 30) at height 5 looks down on a white floor at z = 0
    // past a glass ball (radius 1, index 1.5) centred at height 2. The ball's shadow reaches
    // 5 tan(asin(1 / 3)) = 1.77 from the axis, so no direct light reaches the floor under the
    // ball; the ball bends the light it catches (focal length 1.5 from its centre, the light's
    // image 3 below the centre) into a bright patch round the axis. Seen from the side and below
    // the ball, the floor's centre is dark without photon maps and lit by the caustic with them.
    LTTracer::registerTracerTypes();
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ShadingTest::Lambert lambert;
    ShadingTest::Material white;
    white.add(&lambert, 1.0f);
    ShadingTest::Refractor refractor;
    ShadingTest::Material glass;
    glass.add(&refractor, 1.0f);
    glass.surface.ior = 1.5f;
    ShadingTest::Quad floor(Point(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0));
    SceneTest::addObject(root, &floor, 0.0f, 0.0f, 0.0f).shapeNode->shading = &white;
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), 1.0f);
    SceneTest::addObject(root, &ball, 0.0f, 0.0f, 2.0f).shapeNode->shading = &glass;
    LTTracer::NodePointLight *light = SceneTest::addPointLightNode(
        root, LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight, 0.0f, 0.0f, 5.0f);
    ASSERT_NE(light, nullptr);
    light->setListParam(QStringLiteral("lightType"), LTTracer::NodePointLight::Spot);
    light->setFloatParam(QStringLiteral("angle"), 25.0f);

    LTTracer::MCPathTracer tracer;
    VAZevir::IParameterContainer *params = tracer.paramContainer();
    params->setIntParam(QStringLiteral("threads"), 2);
    params->setIntParam(QStringLiteral("enableAmbLight"), 0);
    params->setIntParam(QStringLiteral("photonMapSize"), 20);
    params->setIntParam(QStringLiteral("photonFinalGather"), 0);
    params->setIntParam(QStringLiteral("reflections"), 4);
    params->setIntParam(QStringLiteral("samples"), 4);
    params->setIntParam(QStringLiteral("shadowRays"), 2);
    tracer.setGraph(&root);

    // The mean brightness of the 3 x 3 pixels round the centre of a render from (0, -6, 1.5)
    // towards the floor's centre; the line of sight passes 1.85 from the ball's centre.
    const auto centrePatch = [&](bool photonMaps) {
        params->setIntParam(QStringLiteral("enablePhotonMap"), photonMaps ? 1 : 0);
        LTTracer::PinholeCamera camera;
        camera.setUp(
            Size, Size, Point(0, -6, 1.5f), Point(0, 0, 0), Vector(0, 0, 1), 30.0f, true, nullptr);
        std::vector<unsigned char> image(std::size_t(Size * Size * 4), 0);
        EXPECT_EQ(tracer.trace(image.data(), LTTracer::Bgra32, Size * 4,
                      LTTracer::RenderQuality(-1), &camera),
            0);
        int sum = 0;
        const int centre = Size / 2;
        for (int y = centre - 1; y <= centre + 1; ++y) {
            for (int x = centre - 1; x <= centre + 1; ++x)
                sum += brightness(pixel(image, x, y));
        }
        return sum / 9;
    };
    const int off = centrePatch(false);
    EXPECT_EQ(tracer.photonMap(), nullptr);
    const int on = centrePatch(true);
    ASSERT_NE(tracer.photonMap(), nullptr);
    EXPECT_GT(tracer.photonMap()->count(LTTracer::PhotonMap::Caustic), 100);
    EXPECT_LT(off, 10);
    EXPECT_GT(on, off + 80);
    tracer.setGraph(nullptr);
}
