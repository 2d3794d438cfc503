// What renders show of the light in a scene, measured on whole renders of objects built as a user
// builds them: furnaces (a closed, uniform environment, in which a surface shows its own
// reflectance), a glossy metal that reflects the sky and the ground, a point light that adds its
// own light to the sky's, and a sunlit sphere whose brightness does not depend on how many shadow
// rays share the light among the sun and the sky.
//
// Renders are written with gamma 1, so that a pixel byte is proportional to the radiance (times
// the exposure each case chooses to keep its values below white). The camera sits at the origin
// and looks along +y with up +z.

#include "lightprobetestfiles.h"
#include "materialscene.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"

#include "mcpathtracer.h"
#include "nodematerial.h"
#include "nodepointlight.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltn_terminal.h"

#include "ltu_params.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using MaterialScene::addObject;
using MaterialScene::SceneObject;
using MaterialScene::setChoice;
using MaterialScene::setFloats;
using VAZevir::Color;

namespace {

using NodeMaterial = LTTracer::NodeMaterial;

const int Size = 41;

// A linear image: the luminance of each pixel, in units of the radiance at exposure 0.
struct Image
{
    std::vector<double> values;

    double at(int x, int y) const { return values[std::size_t(y * Size + x)]; }

    // Mean over the pixels for which inside(x, y) holds.
    double mean(const std::function<bool(int, int)> &inside) const
    {
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                if (inside(x, y)) {
                    sum += at(x, y);
                    ++count;
                }
            }
        }
        return count > 0 ? sum / count : 0.0;
    }
};

// Pixels within radius of the image position (cx, cy).
std::function<bool(int, int)> disc(double cx, double cy, double radius)
{
    return [=](int x, int y) {
        const double dx = x - cx;
        const double dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

// A material of the given preset and reflectivity.
void useMaterial(SceneObject &object, int preset, float reflectivity)
{
    ASSERT_TRUE(object.material);
    setChoice(object.material, "materialPreset", preset);
    setFloats(object.material, "reflect", {reflectivity});
}

// A white matt material that reflects all the light it receives.
void useWhiteMatt(SceneObject &object)
{
    useMaterial(object, NodeMaterial::MattPaint, 1.0f);
    object.material->setColorParam(QStringLiteral("color"), Color(1, 1, 1, 1));
    setFloats(object.material, "specW", {0.0f});
}

// A wide grey matt ground disc in the plane z = -1.
void addGround(LTOVNodes::OVNodeGraph &root)
{
    SceneObject ground
        = addObject(root, 0.0f, 0.0f, -1.0f, 200.0f, LTTracer::NodeGeometricPrimitive::DiskType);
    useMaterial(ground, NodeMaterial::MattPaint, 1.0f);
    ground.material->setColorParam(QStringLiteral("color"), Color(0.5f, 0.5f, 0.5f, 1));
    setFloats(ground.material, "specW", {0.0f});
}

// The render settings of a case: a quality level, then the values the case changes.
struct Settings
{
    int quality = LTTracer::Normal;
    int shadowRays = -1; // the level's own unless set
    int samples = -1;
    int photonMap = -1;
    float exposure = 0.0f; // stops
    // 0 none, 1 light probe, 2 procedural sky.
    int environment = 0;
    QString probeFile;
    float sunZenith = 50.0f;
    float sunAzimuth = 235.0f;
};

Image render(LTOVNodes::OVNodeGraph &root, const Settings &settings)
{
    LTTracer::MCPathTracer tracer;
    VAZevir::IParameterContainer &c = *tracer.paramContainer();
    c.setListParam(QStringLiteral("rendQuality"), settings.quality);
    if (settings.shadowRays >= 0)
        c.setIntParam(QStringLiteral("shadowRays"), settings.shadowRays);
    if (settings.samples >= 0)
        c.setIntParam(QStringLiteral("samples"), settings.samples);
    if (settings.photonMap >= 0)
        c.setIntParam(QStringLiteral("enablePhotonMap"), settings.photonMap);
    // Only the scene's own lights: no ambient term, and linear pixels.
    c.setIntParam(QStringLiteral("enableAmbLight"), 0);
    c.setFloatParam(QStringLiteral("gamma"), 1.0f);
    c.setFloatParam(QStringLiteral("brightness"), settings.exposure);
    c.setListParam(QStringLiteral("envLightMode"), settings.environment);
    if (settings.environment == 1)
        c.setStringParam(QStringLiteral("lpFileName"), settings.probeFile);
    if (settings.environment == 2) {
        c.setListParam(QStringLiteral("sunPosMode"), 0);
        c.setFloatParam(QStringLiteral("zenithAngle"), settings.sunZenith);
        c.setFloatParam(QStringLiteral("azimAngle"), settings.sunAzimuth);
        c.setFloatParam(QStringLiteral("moonZenithAngle"), 180.0f);
        c.setIntParam(QStringLiteral("enableClouds"), 0);
    }
    tracer.setGraph(&root);
    tracer.setCallback(nullptr);
    RenderTest::CountingCamera camera;
    camera.setUpImage(Size, Size);
    std::vector<unsigned char> bytes(std::size_t(Size * Size * 4), 0);
    EXPECT_EQ(tracer.trace(
                  bytes.data(), LTTracer::Bgra32, Size * 4, LTTracer::RenderQuality(-1), &camera),
        0);
    tracer.setGraph(nullptr);

    Image image;
    image.values.resize(std::size_t(Size * Size));
    const double scale = std::pow(2.0, -double(settings.exposure)) / 255.0;
    for (int i = 0; i < Size * Size; ++i) {
        const unsigned char *p = bytes.data() + std::size_t(i) * 4;
        image.values[std::size_t(i)] = (0.2126 * p[2] + 0.7152 * p[1] + 0.0722 * p[0]) * scale;
    }
    return image;
}

class RenderedLight : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    // A light probe of one radiance in every direction.
    QString uniformProbe(float radiance)
    {
        const QString path = m_dir.filePath(QStringLiteral("uniform.pfm"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProbeTest::pfmImage(
            16, 8, std::vector<ProbeTest::Rgb>(16 * 8, {radiance, radiance, radiance})));
        return path;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    QTemporaryDir m_dir;
};

// A sphere of radius 1, 3 ahead, covers the pixels within about 11.8 of the image centre.
const double Centre = (Size - 1) / 2.0;

} // namespace

TEST_F(RenderedLight, FurnaceShowsTheReflectanceOfDiffuseAndGlossySurfaces)
{
    // Inside a uniform environment of radiance 1 every surface that reflects a fraction R of
    // the light it receives shows R: all of it for white matt paint, R for a glossy metal, whose
    // light comes from the rays its lobe sends and the environment samples of direct lighting,
    // each counted once.
    SceneObject sphere = addObject(root, 0.0f, 3.0f, 0.0f, 2.0f);
    Settings settings;
    settings.environment = 1;
    settings.probeFile = uniformProbe(1.0f);
    settings.exposure = -1.0f;

    struct Case
    {
        const char *what;
        std::function<void(SceneObject &)> material;
        double expected;
    } cases[] = {
        {"white matt", useWhiteMatt, 1.0},
        {"metal", [](SceneObject &o) { useMaterial(o, NodeMaterial::Metal, 0.9f); }, 0.9},
        {"metal, 0.5", [](SceneObject &o) { useMaterial(o, NodeMaterial::Metal, 0.5f); }, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.material(sphere);
        const Image image = render(root, settings);
        // The middle of the sphere, away from its rim, where the pixel filter reaches the
        // background.
        EXPECT_NEAR(image.mean(disc(Centre, Centre, 7.0)), c.expected, 0.03);
        // The background is the environment itself.
        EXPECT_NEAR(image.at(1, 1), 1.0, 0.03);
    }
}

TEST_F(RenderedLight, GlossyMetalReflectsTheSkyAndTheGround)
{
    // A sphere resting on a grey ground under the sky, the sun ahead and high, so that neither
    // sphere shows it. The metal's reflection is the mirror's, blurred: the same light over
    // the sphere, times the metal's reflectance.
    addGround(root);
    SceneObject sphere = addObject(root, 0.0f, 3.0f, 0.0f, 2.0f);
    Settings settings;
    settings.environment = 2;
    settings.sunZenith = 30.0f;
    settings.sunAzimuth = 0.0f;
    settings.photonMap = 0;
    settings.exposure = -3.0f;

    useMaterial(sphere, NodeMaterial::Mirror, 1.0f);
    const Image mirror = render(root, settings);
    useMaterial(sphere, NodeMaterial::Metal, 0.9f);
    const Image metal = render(root, settings);

    const auto onSphere = disc(Centre, Centre, 9.0);
    const double mirrorMean = mirror.mean(onSphere);
    ASSERT_GT(mirrorMean, 0.01);
    EXPECT_NEAR(metal.mean(onSphere), 0.9 * mirrorMean, 0.1 * 0.9 * mirrorMean);
    // The mirror shows the sky in the upper half of the sphere (row 0 at the top) and the ground
    // in the lower half; so does the metal, each half within 15 % of the mirror's times 0.9.
    for (const bool upper : {true, false}) {
        SCOPED_TRACE(upper ? "sky" : "ground");
        const auto half = [upper, onSphere](int x, int y) {
            return onSphere(x, y) && (upper ? y < Centre - 2 : y > Centre + 2);
        };
        const double seen = mirror.mean(half);
        ASSERT_GT(seen, 0.01);
        EXPECT_NEAR(metal.mean(half), 0.9 * seen, 0.15 * 0.9 * seen);
    }
}

TEST_F(RenderedLight, PointLightAddsItsOwnLightToTheSky)
{
    // The ground below a point light, seen in the lower part of the image: with the sky on, the
    // light adds its own contribution, whatever the number of shadow rays the two share.
    addGround(root);
    const auto patch = [](int x, int y) { return y > Size * 3 / 4 && x > 8 && x < Size - 8; };
    for (const int rays : {1, 3, 7}) {
        SCOPED_TRACE(rays);
        Settings settings;
        settings.shadowRays = rays;
        settings.samples = 32;
        settings.photonMap = 0;
        settings.exposure = -2.0f;

        settings.environment = 2;
        const double skyOnly = render(root, settings).mean(patch);

        LTOVNodes::OVNodeGraph lit {nullptr, nullptr};
        // The same ground with the light above it.
        addGround(lit);
        LTTracer::NodePointLight *light = SceneTest::addPointLightNode(lit,
            LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight, 0.0f, 2.5f, 0.5f);
        ASSERT_TRUE(light);
        light->setFloatParam(QStringLiteral("intensity"), 3.4f);
        const double both = render(lit, settings).mean(patch);
        settings.environment = 0;
        const double lightOnly = render(lit, settings).mean(patch);

        ASSERT_GT(skyOnly, 0.01);
        ASSERT_GT(lightOnly, 0.01);
        EXPECT_NEAR(both, skyOnly + lightOnly, 0.03 * (skyOnly + lightOnly))
            << "sky " << skyOnly << ", light " << lightOnly;
    }
}

TEST_F(RenderedLight, SunlitSphereIsTheSameAtOneShadowRayAndAtSeven)
{
    // A white matt sphere lit from the east: the sun's side and the sky-lit side meet at the
    // terminator. With one shadow ray the sun and the sky take turns; each is counted in full,
    // so the profile across the sphere and the sky-lit side match those of seven rays.
    SceneObject sphere = addObject(root, 0.0f, 3.0f, 0.0f, 2.0f);
    useWhiteMatt(sphere);
    Settings settings;
    settings.environment = 2;
    settings.sunZenith = 60.0f;
    settings.sunAzimuth = 90.0f;
    settings.samples = 25;
    settings.photonMap = 0;
    settings.exposure = -3.0f;

    settings.shadowRays = 7;
    const Image seven = render(root, settings);
    settings.shadowRays = 1;
    const Image one = render(root, settings);

    // The side facing away from the sun (west, on the left), lit by the sky alone.
    const auto skyLit
        = [](int x, int y) { return disc(Centre, Centre, 9.0)(x, y) && x < Centre - 5; };
    const double skyMean = seven.mean(skyLit);
    ASSERT_GT(skyMean, 0.005);
    EXPECT_NEAR(one.mean(skyLit), skyMean, 0.03 * skyMean);

    // Across the middle rows, from the sky-lit side through the terminator to the sun: in steps
    // of three columns, the two agree within the noise.
    const double brightest = seven.mean(disc(Centre + 6, Centre, 2.0));
    for (int x = int(Centre) - 9; x + 3 <= int(Centre) + 9; x += 3) {
        const auto window = [x](int px, int py) {
            return px >= x && px < x + 3 && py >= int(Centre) - 2 && py <= int(Centre) + 2;
        };
        EXPECT_NEAR(
            one.mean(window), seven.mean(window), 0.05 * brightest + 0.1 * seven.mean(window))
            << "columns " << x << " to " << x + 2;
    }
}
