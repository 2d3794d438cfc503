// Light transport end to end through trace: the depth limit on a shaded sphere, a shadow catcher
// over an empty background, and the independence of the result from the thread count.

#include "lightdoubles.h"
#include "rendertestscene.h"
#include "scenetestobjects.h"
#include "shadingdoubles.h"

#include "mcpathtracer.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <vector>

using RenderTest::CountingCamera;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// A Bgra32 image: blue, green, red, coverage alpha.
struct Image
{
    Image(int width, int height)
        : width(width)
        , height(height)
        , bytes(std::size_t(width * height * 4), 0xAB)
    { }
    const unsigned char *pixel(int x, int y) const
    {
        return bytes.data() + std::size_t((y * width + x) * 4);
    }
    int alpha(int x, int y) const { return pixel(x, y)[3]; }
    int colourSum(int x, int y) const { return pixel(x, y)[0] + pixel(x, y)[1] + pixel(x, y)[2]; }

    int width;
    int height;
    std::vector<unsigned char> bytes;
};

class LightTransportRender : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }
    ~LightTransportRender() override { tracer.setGraph(nullptr); }

    void setInt(const char *name, int value)
    {
        tracer.paramContainer()->setIntParam(QString::fromLatin1(name), value);
    }
    Image render(int width, int height)
    {
        tracer.setGraph(&root);
        CountingCamera camera;
        camera.setUpImage(width, height);
        Image image(width, height);
        EXPECT_EQ(tracer.trace(image.bytes.data(), LTTracer::Bgra32, width * 4,
                      LTTracer::RenderQuality(-1), &camera),
            0);
        return image;
    }
    SceneTest::Object addShaded(LTTracer::BaseShape *shape, const ShadingTest::Material &material,
        float x, float y, float z)
    {
        SceneTest::Object object = SceneTest::addObject(root, shape, x, y, z);
        object.shapeNode->shading = &material;
        return object;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer tracer;
};

} // namespace

TEST_F(LightTransportRender, ReflectionsZeroShowsOnlyEmissionButCoversTheDisc)
{
    // A white diffuse ball of radius 1 at (0, 5, 0) in front of the camera, lit only by the
    // ambient light (no light source, no environment). The centre pixel sees the ball head-on;
    // the corner pixel sees past it. With depth 2 the disc shows the ambient term; with depth 0
    // no surface is shaded, so the disc is black, and covered all the same.
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), 1.0f);
    ShadingTest::Lambert diffuse;
    ShadingTest::Material material;
    material.add(&diffuse, 1.0f);
    addShaded(&ball, material, 0, 5, 0);
    setInt("enableAmbLight", 1);
    struct Case
    {
        int reflections;
        bool litDisc;
    };
    const Case cases[] = {{2, true}, {0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reflections);
        setInt("reflections", c.reflections);
        const Image image = render(21, 21);
        EXPECT_EQ(image.alpha(10, 10), 255);
        EXPECT_EQ(image.alpha(0, 0), 0);
        EXPECT_EQ(image.colourSum(0, 0), 0);
        if (c.litDisc)
            EXPECT_GT(image.colourSum(10, 10), 0);
        else
            EXPECT_EQ(image.colourSum(10, 10), 0);
    }
}

TEST_F(LightTransportRender, ShadowCatcherIsClearExceptInTheShadow)
{
    // A shadow-catching floor z = -1 under a ball of radius 0.5 at (0, 5, 2) and a point light
    // at (0, 5, 10); nothing behind the floor. The ball's shadow falls around (0, 5, -1), within
    // 0.5 * 11 / 8 = 0.69 of it: that floor point lies 11.3 degrees below the view axis, about
    // 20.5 * tan(11.3) / tan(30) = 7 rows below the centre of a 41 x 41 image with a 60 degree
    // view. The floor point (1.5, 5, -1), 10.6 columns to the right on the same row, is lit.
    // Pixels of the sky see nothing: alpha 0.
    ShadingTest::Quad floor(Point(0, 0, 0), Vector(50, 0, 0), Vector(0, 50, 0));
    ShadingTest::ShadowCatcher catcher;
    ShadingTest::Material floorMaterial;
    floorMaterial.add(&catcher, 1.0f);
    addShaded(&floor, floorMaterial, 0, 0, -1);
    ShadingTest::ShadedSphere ball(Point(0, 0, 0), 0.5f);
    ShadingTest::Lambert diffuse;
    ShadingTest::Material ballMaterial;
    ballMaterial.add(&diffuse, 1.0f);
    addShaded(&ball, ballMaterial, 0, 5, 2);
    LightTest::PointLight light(Color(100.0f, 100.0f, 100.0f, 1.0f));
    SceneTest::Object lamp = SceneTest::addObject(
        root, &light, 0, 5, 10, LTOVNodes::DefaultVisibilityFlags | LTOVNodes::EmitsLight);
    lamp.shapeNode->provider = false;
    setInt("shadowRays", 4);

    const Image image = render(41, 41);
    const int shadowRow = 20 + 7;
    EXPECT_GE(image.alpha(20, shadowRow), 250);
    EXPECT_EQ(image.alpha(31, shadowRow), 0);
    EXPECT_EQ(image.alpha(20, 0), 0);
    // From the middle of the shadow outwards along its row, the alpha never rises.
    for (int x = 21; x <= 31; ++x)
        EXPECT_LE(image.alpha(x, shadowRow), image.alpha(x - 1, shadowRow)) << x;
    // Nothing lies behind the floor: its colour is black everywhere.
    EXPECT_EQ(image.colourSum(20, shadowRow), 0);
    EXPECT_EQ(image.colourSum(31, shadowRow), 0);
}

TEST(LightTransportThreads, OneThreadAndManyRenderTheSameBytes)
{
    LTTracer::registerTracerTypes();
    // A diffuse ball (shadow rays off, so it sends continuation rays), a glass ball and a mirror
    // square under an emitting dome: every kind of continuation draws random numbers, which
    // depend only on each tile's origin, so the thread count changes nothing.
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    SceneTest::Sphere dome(Point(0, 0, 0), 50.0f);
    SceneTest::Object sky = SceneTest::addObject(root, &dome, 0, 0, 0);
    sky.shapeNode->emission = Color(0.6f, 0.7f, 0.9f, 1.0f);
    ShadingTest::ShadedSphere diffuseBall(Point(0, 0, 0), 1.0f);
    ShadingTest::ShadedSphere glassBall(Point(0, 0, 0), 0.8f);
    ShadingTest::Quad square(Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 1));
    ShadingTest::Lambert diffuse;
    ShadingTest::Refractor refractor;
    ShadingTest::Mirror mirror;
    ShadingTest::Material diffuseMaterial;
    diffuseMaterial.add(&diffuse, 1.0f);
    diffuseMaterial.surface.diffuseColor = Color(0.8f, 0.3f, 0.3f, 1.0f);
    ShadingTest::Material glassMaterial;
    glassMaterial.add(&refractor, 1.0f);
    glassMaterial.surface.ior = 1.5f;
    glassMaterial.surface.specularColor = Color(0.9f, 0.9f, 0.8f, 1.0f);
    glassMaterial.surface.transmissionColor = Color(0.7f, 0.9f, 0.9f, 1.0f);
    ShadingTest::Material mirrorMaterial;
    mirrorMaterial.add(&mirror, 0.7f);
    mirrorMaterial.add(&diffuse, 0.3f);
    SceneTest::addObject(root, &diffuseBall, -1.2f, 6, 0).shapeNode->shading = &diffuseMaterial;
    SceneTest::addObject(root, &glassBall, 1.2f, 5, 0.3f).shapeNode->shading = &glassMaterial;
    SceneTest::addObject(root, &square, 0, 8, -1.5f).shapeNode->shading = &mirrorMaterial;

    std::vector<unsigned char> images[2];
    const int threads[2] = {1, 4};
    for (int run = 0; run < 2; ++run) {
        LTTracer::MCPathTracer tracer;
        tracer.setGraph(&root);
        tracer.paramContainer()->setIntParam(QStringLiteral("threads"), threads[run]);
        tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 8);
        tracer.paramContainer()->setIntParam(QStringLiteral("shadowRays"), 0);
        tracer.paramContainer()->setIntParam(QStringLiteral("reflections"), 3);
        CountingCamera camera;
        camera.setUpImage(36, 30);
        std::vector<unsigned char> bytes(36 * 30 * 4, 0);
        ASSERT_EQ(tracer.trace(
                      bytes.data(), LTTracer::Bgra32, 36 * 4, LTTracer::RenderQuality(-1), &camera),
            0);
        images[run] = bytes;
        tracer.setGraph(nullptr);
        // The picture is not trivial: the pixels differ in colour.
        int distinct = 0;
        for (std::size_t i = 4; i < bytes.size(); i += 4)
            distinct += bytes[i + 2] != bytes[2];
        EXPECT_GT(distinct, 100);
    }
    EXPECT_TRUE(images[0] == images[1]);
}
