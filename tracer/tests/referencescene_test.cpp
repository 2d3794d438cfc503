// The reference scene: a project file (scenes/reference.xml) with a camera, the procedural sky
// with the sun 50 degrees from the zenith at azimuth 235, a ground node with a grey matt
// material, a matt red sphere, a cube of the "Metal" preset, a standing torus of the "Glass /
// Water" preset and a point light of intensity 3.4. It loads as the application opens a project
// and renders small at Preview quality to a sane picture: sky above the horizon, ground below,
// the red sphere red. With OVALDRA_SCREENSHOT_DIR set, its render at the full 640 x 400 with the
// "Normal" preset is kept there as reference_scene.png, to be looked at.

#include "mcpathtracer.h"
#include "nodecamera.h"
#include "rendersettings.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltu_boundingbox.h"
#include "ltu_params.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The node called name in the object graph called object; null when there is none.
LTNodes::Node *findNode(LTOVNodes::OVNodeGraph &root, const QString &object, const QString &name)
{
    for (int i = 0; LTNodes::Node *child = root.LTNodes::NodeGraph::node(i); ++i) {
        LTNodes::NodeGraph *graph = child->toNodeGraph();
        if (!graph || graph->name() != object)
            continue;
        for (int j = 0; LTNodes::Node *node = graph->node(j); ++j) {
            if (node->name() == name)
                return node;
        }
    }
    return nullptr;
}

// The values of a parameter of node; empty when there is no such number parameter.
std::vector<float> floats(LTNodes::Node *node, const char *name)
{
    const auto *numbers = dynamic_cast<const VAZevir::NumGroupParameter<float> *>(
        node ? node->paramContainer()->getParamByName(QLatin1String(name)) : nullptr);
    if (!numbers)
        return {};
    std::vector<float> values(std::size_t(numbers->numValues()));
    numbers->getValues(values.data(), -1);
    return values;
}

float floatSetting(const LTTracer::MCPathTracer &tracer, const char *name)
{
    const auto *numbers = dynamic_cast<const VAZevir::NumGroupParameter<float> *>(
        tracer.paramContainer()->getParamByName(QLatin1String(name)));
    return numbers ? numbers->value(0) : std::nanf("");
}

int choice(const VAZevir::IParameterContainer *container, const char *name)
{
    const auto *list = dynamic_cast<const VAZevir::ListParameter *>(
        container->getParamByName(QLatin1String(name)));
    return list && list->value() ? list->value()->id : -1;
}

int brightness(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

class ReferenceScene : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    // Opens the file as the application opens a project: the node graph with its stored uids and
    // links, the graph attached to the tracer, then the stored tracer settings.
    void SetUp() override
    {
        QFile file(QStringLiteral(OVTEST_REFERENCE_SCENE));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << OVTEST_REFERENCE_SCENE;
        QDomDocument document;
        ASSERT_TRUE(document.setContent(&file));
        const QDomElement top = document.documentElement();
        ASSERT_GE(root.load(top, true, LTNodes::LoadAllConnections, nullptr, nullptr), 0);
        ASSERT_EQ(tracer.setGraph(&root), 0);
        const QDomElement settings = top.firstChildElement(QStringLiteral("basetracer"));
        ASSERT_FALSE(settings.isNull());
        tracer.paramContainer()->loadState(settings);
        camera = tracer.cameraNode();
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override { tracer.setGraph(nullptr); }

    // Renders through the scene's camera at width x height (Qt's 32-bit RGB); a null image when
    // the trace fails.
    QImage render(int width, int height, LTTracer::RenderQuality quality)
    {
        camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), width);
        camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), height);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        if (tracer.trace(image.bits(), LTTracer::Bgr32, int(image.bytesPerLine()), quality, nullptr)
            != 0)
            return QImage();
        return image;
    }

    // The pixel of image on which the world point lies, through the inverse projection of the
    // camera (set up for the image's size by render).
    QPoint pixelOf(const QImage &image, const VAZevir::Point &point) const
    {
        const std::vector<float> eye = floats(camera, "position");
        const std::vector<float> target = floats(camera, "looksAt");
        EXPECT_EQ(eye.size(), 3u);
        EXPECT_EQ(target.size(), 3u);
        if (eye.size() != 3 || target.size() != 3)
            return QPoint(-1, -1);
        const VAZevir::Point position(eye[0], eye[1], eye[2]);
        VAZevir::Vector view(position, VAZevir::Point(target[0], target[1], target[2]));
        view.normalize();
        // The inverse projection reads a direction that reaches the screen one unit ahead.
        VAZevir::Vector direction(position, point);
        direction = direction * (1.0f / VAZevir::dotProduct(direction, view));
        float u = 0.0f;
        float v = 0.0f;
        EXPECT_TRUE(camera->toICamera()->castRayInverse(VAZevir::Ray(position, direction), u, v));
        return QPoint(
            int(std::floor(u)) + image.width() / 2, int(std::floor(v)) + image.height() / 2);
    }

    // The checks every render of the scene passes: the sky above the horizon is blue and bright,
    // the ground below it is lit, the red sphere is red. A colour that is not a number would come
    // out black. The metal cube is not looked at: what a glossy surface shows is another matter.
    void expectSanePicture(const QImage &image)
    {
        ASSERT_FALSE(image.isNull());
        // The top row looks about 10 degrees above the horizon, over every object.
        for (int x = 0; x < image.width(); ++x) {
            const QRgb sky = image.pixel(x, 0);
            ASSERT_GT(qBlue(sky), qRed(sky)) << x;
            ASSERT_GT(qBlue(sky), 64) << x;
        }
        // The bottom row looks at the ground in front of every object.
        for (int x = 0; x < image.width(); ++x)
            ASSERT_GT(brightness(image.pixel(x, image.height() - 1)), 30) << x;

        const std::vector<float> centre = floats(
            findNode(root, QStringLiteral("Red Sphere"), QStringLiteral("Red Sphere Transform")),
            "position");
        ASSERT_EQ(centre.size(), 3u);
        const QPoint at = pixelOf(image, VAZevir::Point(centre[0], centre[1], centre[2]));
        ASSERT_TRUE(image.rect().contains(at)) << at.x() << ", " << at.y();
        const QRgb sphere = image.pixel(at);
        EXPECT_GT(qRed(sphere), 2 * qGreen(sphere)) << at.x() << ", " << at.y();
        EXPECT_GT(qRed(sphere), 2 * qBlue(sphere)) << at.x() << ", " << at.y();
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTTracer::MCPathTracer tracer;
    LTTracer::NodeCamera *camera = nullptr;
};

} // namespace

TEST_F(ReferenceScene, HoldsTheSceneItDescribes)
{
    // The camera renders 640 x 400 pixels from (0, -8, 2.2) towards (0, 0, 0.8), 40 degrees high.
    EXPECT_EQ(camera->toICamera()->pixWidth(), 640);
    EXPECT_EQ(camera->toICamera()->pixHeight(), 400);
    EXPECT_EQ(floats(camera, "position"), (std::vector<float> {0.0f, -8.0f, 2.2f}));
    EXPECT_EQ(floats(camera, "looksAt"), (std::vector<float> {0.0f, 0.0f, 0.8f}));
    EXPECT_EQ(floats(camera, "viewAngle"), std::vector<float>(1, 40.0f));

    // The procedural sky, the sun placed by its angles.
    EXPECT_EQ(choice(tracer.paramContainer(), "envLightMode"), 2);
    EXPECT_EQ(choice(tracer.paramContainer(), "sunPosMode"), 0);
    EXPECT_FLOAT_EQ(floatSetting(tracer, "zenithAngle"), 50.0f);
    EXPECT_FLOAT_EQ(floatSetting(tracer, "azimAngle"), 235.0f);

    // Every object with its shape and material, the presets as chosen.
    struct Case
    {
        const char *object;
        int preset; // 0 "Matt Paint", 1 "Metal", 3 "Glass / Water"
    };
    const Case cases[] = {
        {"Ground", 0},
        {"Red Sphere", 0},
        {"Metal Cube", 1},
        {"Glass Torus", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        const QString object = QLatin1String(c.object);
        EXPECT_NE(findNode(root, object, object + QStringLiteral(" Shape")), nullptr);
        LTNodes::Node *material = findNode(root, object, object + QStringLiteral(" Material"));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(choice(material->paramContainer(), "materialPreset"), c.preset);
    }

    // The point light is the scene's one light: white at intensity 3.4, so its power is the
    // luminance of 10^(3.4 - 2) = 25.119 white.
    LTNodes::Node *light
        = findNode(root, QStringLiteral("Point Light"), QStringLiteral("Point Light"));
    ASSERT_NE(light, nullptr);
    const std::vector<float> intensity = floats(light, "intensity");
    ASSERT_EQ(intensity.size(), 1u);
    EXPECT_FLOAT_EQ(intensity[0], 3.4f);
    tracer.update();
    ASSERT_EQ(tracer.lightCount(), 1);
    EXPECT_NEAR(tracer.lights().at(0)->power, 25.1189f, 1e-3f);
}

TEST_F(ReferenceScene, EnvironmentPhotonsAimAtTheObjectsNotTheGround)
{
    // The ground node is left out of the box the sky's photons are aimed at, whatever its size:
    // the box is that of the other objects widened on every side by half its largest extent.
    // With the ground at its stored 1000 x 1000 the scene box leaves it out too (it takes no box
    // of 1000 or more), so the scene box is the objects' box.
    tracer.update();
    const VAZevir::BoundingBox objects = tracer.sceneBox();
    const float margin = 0.5f * std::max({objects.span(0), objects.span(1), objects.span(2)});
    ASSERT_GT(margin, 0.5f);
    ASSERT_LT(margin, 10.0f);
    const auto expectAimedAtTheObjects = [&]() {
        const VAZevir::BoundingBox &target = tracer.photonTargetBox();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(target.min[axis], objects.min[axis] - margin, 1e-4f) << axis;
            EXPECT_NEAR(target.max[axis], objects.max[axis] + margin, 1e-4f) << axis;
        }
    };
    expectAimedAtTheObjects();

    // A ground of 40 x 40 (scale 2 instead of 50) is in the scene box, not in the target box.
    LTNodes::Node *transform
        = findNode(root, QStringLiteral("Ground"), QStringLiteral("Ground Transform"));
    ASSERT_NE(transform, nullptr);
    const float scale[3] = {2.0f, 2.0f, 2.0f};
    transform->paramContainer()->setFloatGroupParam(QStringLiteral("scale"), scale);
    tracer.update();
    EXPECT_GT(tracer.sceneBox().span(0), 39.0f);
    expectAimedAtTheObjects();
}

TEST_F(ReferenceScene, PreviewRenderShowsSkyGroundAndTheRedSphere)
{
    // 64 x 40 keeps the camera's aspect ratio of 640 x 400.
    expectSanePicture(render(64, 40, LTTracer::Preview));
}

TEST_F(ReferenceScene, NormalRenderIsKeptAsAScreenshot)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    const QImage image = render(640, 400, LTTracer::Normal);
    expectSanePicture(image);
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(image.save(QDir(target).filePath(QStringLiteral("reference_scene.png")), "PNG"));
}
