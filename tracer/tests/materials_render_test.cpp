// Objects built as a scene is built: a primitive shape node behind a material dispatcher with a
// real material node, placed by a transform node, rendered end to end. A matt sphere shows its
// material colour under a point light, a glass sphere shows the scene behind it inverted, and
// an emitting sphere glows but lights its surroundings only when its graph's light bit is set;
// edits of its emission reach the tracer's light list before the next trace.

#include "lightdoubles.h"
#include "materialscene.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"

#include "materialdispatcher.h"
#include "mcpathtracer.h"
#include "nodegeometricprimitive.h"
#include "nodematerial.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltn_terminal.h"

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <vector>

using MaterialScene::addObject;
using MaterialScene::SceneObject;
using MaterialScene::setChoice;
using MaterialScene::setFloats;
using VAZevir::Color;

namespace {

const int ImageSize = 41;

// Traces root with a camera at the origin looking along +y into a Bgra32 image. The ambient
// term is off, so that only the scene itself lights it.
std::vector<unsigned char> render(LTOVNodes::OVNodeGraph &root, int samples = 4)
{
    LTTracer::MCPathTracer tracer;
    tracer.paramContainer()->setIntParam(QStringLiteral("enableAmbLight"), 0);
    tracer.paramContainer()->setIntParam(QStringLiteral("shadowRays"), 4);
    tracer.paramContainer()->setIntParam(QStringLiteral("samples"), samples);
    tracer.setGraph(&root);
    RenderTest::CountingCamera camera;
    camera.setUpImage(ImageSize, ImageSize);
    std::vector<unsigned char> image(std::size_t(ImageSize * ImageSize * 4), 0);
    EXPECT_EQ(tracer.trace(image.data(), LTTracer::Bgra32, ImageSize * 4,
                  LTTracer::RenderQuality(-1), &camera),
        0);
    tracer.setGraph(nullptr);
    return image;
}

// Bgra32 pixel in column x, row y (row 0 at the top).
const unsigned char *pixel(const std::vector<unsigned char> &image, int x, int y)
{
    return image.data() + std::size_t((y * ImageSize + x) * 4);
}

int red(const unsigned char *p)
{
    return p[2];
}
int green(const unsigned char *p)
{
    return p[1];
}
int blue(const unsigned char *p)
{
    return p[0];
}
int brightness(const unsigned char *p)
{
    return p[0] + p[1] + p[2];
}

class MaterialsRender : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

} // namespace

TEST_F(MaterialsRender, MattSphereShowsItsMaterialColourUnderAPointLight)
{
    // The sphere (radius 0.5, scaled to 1) 5 ahead covers the middle of the image: 1 unit at
    // distance 5 is 20.5 / (5 tan 30) = 7.1 pixels.
    SceneObject sphere = addObject(root, 0, 5, 0, 2);
    ASSERT_TRUE(sphere.material);
    sphere.material->setColorParam(QStringLiteral("color"), Color(0.9f, 0.1f, 0.1f, 1));
    // The light sits on the camera's axis, where a highlight would whiten the middle pixels.
    setFloats(sphere.material, "specW", {0.0f});

    LightTest::PointLight light(Color(4.0f, 4.0f, 4.0f, 1.0f));
    SceneTest::Object lamp = SceneTest::addObject(
        root, &light, 0, 2, 0, LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
    lamp.shapeNode->provider = false;

    const std::vector<unsigned char> image = render(root);
    for (const auto &at : {std::pair<int, int>(20, 20), {18, 20}, {22, 20}, {20, 18}, {20, 22}}) {
        const unsigned char *p = pixel(image, at.first, at.second);
        EXPECT_EQ(p[3], 255) << at.first << "," << at.second;
        EXPECT_GT(red(p), 2 * green(p)) << at.first << "," << at.second;
        EXPECT_GT(red(p), 2 * blue(p)) << at.first << "," << at.second;
    }
    // Outside the sphere the camera sees nothing.
    EXPECT_EQ(pixel(image, 2, 2)[3], 0);

    // A second colour through the same dispatcher.
    sphere.material->setColorParam(QStringLiteral("color"), Color(0.1f, 0.1f, 0.9f, 1));
    const std::vector<unsigned char> again = render(root);
    const unsigned char *p = pixel(again, 20, 20);
    EXPECT_GT(blue(p), 2 * red(p));
}

TEST_F(MaterialsRender, GlassSphereShowsTheSceneBehindItInverted)
{
    // Behind: a red emitter on the left, a blue one on the right, 12 ahead.
    SceneObject left = addObject(root, -3.2f, 12, 0, 6);
    SceneObject right = addObject(root, 3.2f, 12, 0, 6);
    ASSERT_TRUE(left.material && right.material);
    for (auto &side : {std::make_pair(left.material, Color(1, 0, 0, 1)),
             std::make_pair(right.material, Color(0, 0, 1, 1))}) {
        setChoice(side.first, "emissionEnable", 1);
        side.first->setColorParam(QStringLiteral("light"), side.second);
        side.first->setColorParam(QStringLiteral("color"), Color(0, 0, 0, 1));
    }
    // Without glass the left half of the image is red and the right half blue.
    {
        const std::vector<unsigned char> image = render(root);
        EXPECT_GT(red(pixel(image, 14, 20)), blue(pixel(image, 14, 20)));
        EXPECT_GT(blue(pixel(image, 26, 20)), red(pixel(image, 26, 20)));
    }

    // A glass ball of radius 1, 3 ahead (about 12 pixels of radius), is a lens that focuses
    // 0.75 behind its centre: what lies behind it on the left appears on its right.
    SceneObject glass = addObject(root, 0, 3, 0, 2);
    ASSERT_TRUE(glass.material);
    setChoice(glass.material, "materialPreset", LTTracer::NodeMaterial::GlassWater);
    const std::vector<unsigned char> image = render(root, 8);
    const unsigned char *leftOfCentre = pixel(image, 14, 20);
    const unsigned char *rightOfCentre = pixel(image, 26, 20);
    EXPECT_GT(blue(leftOfCentre), red(leftOfCentre));
    EXPECT_GT(red(rightOfCentre), blue(rightOfCentre));
}

TEST_F(MaterialsRender, EmittingSphereLightsTheFloorOnlyWithItsLightBit)
{
    // A white disk as floor below the camera's axis (a disk faces +z), and a white emitting
    // sphere above it. A point light under the floor lights only its underside; it is there
    // because without any light the tracer follows diffuse paths to whatever glows, which is
    // the render of a scene without lights, not lighting by the sphere.
    LightTest::PointLight under(Color(1.0f, 1.0f, 1.0f, 1.0f));
    const auto build = [this, &under](unsigned lampFlags) {
        SceneTest::Object light = SceneTest::addObject(
            root, &under, 0, 6, -5, LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
        light.shapeNode->provider = false;
        SceneObject floor
            = addObject(root, 0, 6, -1.0f, 8, LTTracer::NodeGeometricPrimitive::DiskType);
        EXPECT_TRUE(floor.material);
        if (floor.material) {
            floor.material->setColorParam(QStringLiteral("color"), Color(1, 1, 1, 1));
            // Purely diffuse, so that no mirror path picks up the sphere's glow.
            setFloats(floor.material, "specW", {0.0f});
        }
        SceneObject lamp = addObject(root, 0, 6, 0.5f, 1, 0, lampFlags);
        EXPECT_TRUE(lamp.material);
        if (lamp.material) {
            setChoice(lamp.material, "emissionEnable", 1);
            lamp.material->setColorParam(QStringLiteral("light"), Color(1, 1, 1, 1));
            setFloats(lamp.material, "emitInt", {3.0f});
        }
    };

    // The sphere at (0, 6, 0.5) sits 0.5 / 6 * 20.5 / tan 30 = 3 rows above the centre row; the
    // floor (radius 4 about (0, 6, -1)) fills the rows from 20 + 1 / 10 * 35.5 = 24 to
    // 20 + 1 / 2 * 35.5 = 37; row r meets it at y = 35.5 / (r - 20).
    build(LTOVNodes::DefaultVisibilityFlags);
    const std::vector<unsigned char> dark = render(root);
    EXPECT_GT(brightness(pixel(dark, 20, 17)), 600); // the sphere glows
    for (int row : {28, 31, 34}) {
        EXPECT_EQ(pixel(dark, 20, row)[3], 255) << row; // the floor is there
        EXPECT_EQ(brightness(pixel(dark, 20, row)), 0) << row; // but unlit
    }

    root.removeNodes(true);
    build(LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
    const std::vector<unsigned char> lit = render(root);
    EXPECT_GT(brightness(pixel(lit, 20, 17)), 600);
    for (int row : {28, 31, 34})
        EXPECT_GT(brightness(pixel(lit, 20, row)), 0) << row;
}

TEST_F(MaterialsRender, EmissionEditsMakeAndUnmakeTheSphereALightBeforeTheNextTrace)
{
    // An emitting sphere with the light bit whose emission starts at intensity 0 (black): no
    // light when the tracer first updates.
    SceneObject lamp
        = addObject(root, 0, 6, 0, 1, 0, LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
    ASSERT_TRUE(lamp.material);
    setChoice(lamp.material, "emissionEnable", 1);
    lamp.material->setColorParam(QStringLiteral("light"), Color(1, 1, 1, 1));
    lamp.material->setColorParam(QStringLiteral("color"), Color(0, 0, 0, 1));
    setFloats(lamp.material, "emitInt", {0.0f});

    LTTracer::MCPathTracer tracer;
    tracer.setGraph(&root);
    EXPECT_EQ(tracer.lightCount(), 0);

    // Each edit leaves the trees current and only the light list stale; the next update takes
    // the light up with the power area x luminance: emission 10^(emitInt - 2) times the light
    // colour. The area is the sphere's own, so the powers are compared with one another.
    setFloats(lamp.material, "emitInt", {2.0f});
    EXPECT_TRUE(tracer.structuresCurrent());
    EXPECT_FALSE(tracer.lightsCurrent());
    tracer.update();
    ASSERT_EQ(tracer.lightCount(), 1);
    const float unitPower = tracer.lights().at(0)->power;
    EXPECT_GT(unitPower, 0.0f);

    struct Case
    {
        const char *edit;
        float emitInt;
        Color light;
        float power; // in units of the power at emitInt 2 under white light
    };
    const Case cases[] = {
        // 10^(3 - 2) = 10 times the emission.
        {"intensity 3", 3.0f, Color(1, 1, 1, 1), 10.0f},
        // A green light keeps 0.7152 of the luminance.
        {"green light", 3.0f, Color(0, 1, 0, 1), 7.152f},
        // Below 0.001 the emission is black: no light.
        {"intensity 0", 0.0f, Color(0, 1, 0, 1), 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        setFloats(lamp.material, "emitInt", {c.emitInt});
        lamp.material->setColorParam(QStringLiteral("light"), c.light);
        tracer.update();
        if (c.power == 0.0f) {
            EXPECT_EQ(tracer.lightCount(), 0);
            EXPECT_TRUE(tracer.lights().isEmpty());
            continue;
        }
        ASSERT_EQ(tracer.lightCount(), 1);
        EXPECT_NEAR(tracer.lights().at(0)->power / unitPower, c.power, c.power * 1e-4f);
    }
    tracer.setGraph(nullptr);
}
