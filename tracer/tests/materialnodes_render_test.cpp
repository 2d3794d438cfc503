// Material generator nodes in whole renders: a sphere whose material colour comes from a Const or
// a Noise node, traced headless at 32 x 32 under the ambient light, then saved and reopened.

#include "materialscene.h"
#include "rendertestscene.h"

#include "materialgenerators.h"
#include "mcpathtracer.h"
#include "nodematerial.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"
#include "ltu_params.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <vector>

using MaterialScene::addObject;
using MaterialScene::SceneObject;

namespace {

const int ImageSize = 32;

// Traces root from the origin along +y into a Bgra32 image, lit by the ambient light alone.
std::vector<unsigned char> render(LTOVNodes::OVNodeGraph &root)
{
    LTTracer::MCPathTracer tracer;
    tracer.paramContainer()->setIntParam(QStringLiteral("enableAmbLight"), 1);
    tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 2);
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

const unsigned char *pixel(const std::vector<unsigned char> &image, int x, int y)
{
    return image.data() + std::size_t((y * ImageSize + x) * 4);
}

// Keeps a picture when OVALDRA_SCREENSHOT_DIR names a folder.
void keep(const std::vector<unsigned char> &image, const char *name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("OVALDRA_SCREENSHOT_DIR"));
    if (folder.isEmpty())
        return;
    QImage picture(image.data(), ImageSize, ImageSize, ImageSize * 4, QImage::Format_ARGB32);
    picture.save(folder + QLatin1Char('/') + QLatin1String(name));
}

// The pixels of the sphere's middle: 4 units ahead, scale 2 covers 16 / (4 tan 30) = 6.9
// pixels either side of the centre.
const int Middle[][2] = {{16, 16}, {13, 16}, {19, 16}, {16, 13}, {16, 19}, {14, 18}};

class MaterialNodesRender : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    // A sphere whose material's colour input is fed by a node of the type given.
    LTOVNodes::OVNode *sphereFedBy(const char *type)
    {
        SceneObject sphere = addObject(root, 0, 4, 0, 2);
        EXPECT_TRUE(sphere.material);
        if (!sphere.material)
            return nullptr;
        MaterialScene::setFloats(sphere.material, "specW", {0.0f});
        LTOVNodes::OVNode *source = sphere.graph->addNode(QLatin1String(type), -1);
        EXPECT_NE(source, nullptr);
        if (source) {
            EXPECT_EQ(sphere.material->connect(QStringLiteral("color"), source, QStringLiteral("out")),
                0);
        }
        return source;
    }

    // The scene stored and read into reopened, with every link.
    void reopen(LTOVNodes::OVNodeGraph &reopened)
    {
        std::unique_ptr<QDomDocument> document(root.store(false));
        ASSERT_EQ(reopened.load(document->documentElement(), true, LTNodes::LoadConnectionsFound,
                      nullptr, nullptr),
            0);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

LTOVNodes::BaseGeneratorNode *firstGenerator(LTOVNodes::OVNodeGraph &root, const QUuid &type)
{
    return dynamic_cast<LTOVNodes::BaseGeneratorNode *>(root.findFirstNode(type.toString(), true));
}

} // namespace

TEST_F(MaterialNodesRender, AConstColourMakesTheSphereRed)
{
    LTOVNodes::OVNode *source = sphereFedBy("material.generator.const");
    ASSERT_NE(source, nullptr);
    ASSERT_GE(source->paramContainer()->setColorParam(
                  QStringLiteral("value3d"), VAZevir::Color(1.0f, 0.0f, 0.0f, 1.0f)),
        0);
    const std::vector<unsigned char> image = render(root);
    keep(image, "materialnodes_const_sphere.png");
    for (const auto &at : Middle) {
        const unsigned char *p = pixel(image, at[0], at[1]);
        EXPECT_EQ(p[3], 255) << at[0] << "," << at[1];
        EXPECT_GT(p[2], 40) << at[0] << "," << at[1];
        EXPECT_GT(p[2], 4 * p[1] + 4) << at[0] << "," << at[1];
        EXPECT_GT(p[2], 4 * p[0] + 4) << at[0] << "," << at[1];
    }
    EXPECT_EQ(pixel(image, 1, 1)[3], 0);

    // Saved and reopened: the node is still colour and the picture is the same.
    LTOVNodes::OVNodeGraph reopened(nullptr, nullptr);
    reopen(reopened);
    LTOVNodes::BaseGeneratorNode *copy
        = firstGenerator(reopened, LTOVNodes::NodeConst::m_descriptor.uuid);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->outputTerminal()->outConnectFlags(), 5u);
    EXPECT_EQ(copy->outputTerminal()->numConnections(), 1);
    const std::vector<unsigned char> again = render(reopened);
    for (const auto &at : Middle) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_LE(std::abs(pixel(again, at[0], at[1])[c] - pixel(image, at[0], at[1])[c]), 12)
                << at[0] << "," << at[1] << " channel " << c;
        }
    }
}

TEST_F(MaterialNodesRender, ANoiseColourVariesOverTheSphere)
{
    LTOVNodes::OVNode *source = sphereFedBy("material.generator.noise");
    ASSERT_NE(source, nullptr);
    // Coarse enough that the samples of a pixel agree, fine enough that pixels differ.
    ASSERT_GE(source->paramContainer()->setFloatParam(QStringLiteral("scaleGlobal"), 0.2f, 0), 0);
    const std::vector<unsigned char> image = render(root);
    keep(image, "materialnodes_noise_sphere.png");
    int lowest = 255 * 3;
    int highest = 0;
    for (const auto &at : Middle) {
        const unsigned char *p = pixel(image, at[0], at[1]);
        EXPECT_EQ(p[3], 255);
        const int sum = p[0] + p[1] + p[2];
        lowest = std::min(lowest, sum);
        highest = std::max(highest, sum);
    }
    EXPECT_GT(highest - lowest, 20);

    LTOVNodes::OVNodeGraph reopened(nullptr, nullptr);
    reopen(reopened);
    LTOVNodes::BaseGeneratorNode *copy
        = firstGenerator(reopened, LTOVNodes::NodeNoise::m_descriptor.uuid);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->outputTerminal()->outConnectFlags(), 5u);
    const std::vector<unsigned char> again = render(reopened);
    for (const auto &at : Middle) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_LE(std::abs(pixel(again, at[0], at[1])[c] - pixel(image, at[0], at[1])[c]), 12)
                << at[0] << "," << at[1] << " channel " << c;
        }
    }
}

namespace {

// A cube (tilted, textured in world space) whose material colour is a Weighted Mix of a red and a
// blue Const, weighted by a Pulse Wave along X (frequency 4) through a Material Trans (mode 0 at
// first, so the pulse reaches the weight as it is).
struct BandedCube
{
    LTOVNodes::OVNode *trans = nullptr;
};

BandedCube addBandedCube(LTOVNodes::OVNodeGraph &root)
{
    BandedCube cube;
    SceneObject object
        = addObject(root, 0, 3, 0, 2, LTTracer::NodeGeometricPrimitive::CubeType);
    EXPECT_TRUE(object.material);
    if (!object.material)
        return cube;
    MaterialScene::setFloats(object.material, "specW", {0.0f});
    // Tilted 15 degrees about X and textured in world space, so that the face in view runs
    // slowly along world Y from the picture's top to its bottom.
    MaterialScene::setFloats(object.transform, "rotation", {15.0f, 0.0f, 0.0f});
    MaterialScene::setChoice(object.dispatcher, "coordMode", 4);
    LTOVNodes::OVNodeGraph *graph = object.graph;
    LTOVNodes::OVNode *mix = graph->addNode(QStringLiteral("material.operator.weightmix"), -1);
    LTOVNodes::OVNode *red = graph->addNode(QStringLiteral("material.generator.const"), -1);
    LTOVNodes::OVNode *blue = graph->addNode(QStringLiteral("material.generator.const"), -1);
    LTOVNodes::OVNode *pulse = graph->addNode(QStringLiteral("material.generator.pulse"), -1);
    cube.trans = graph->addNode(QStringLiteral("material.warp.trans"), -1);
    EXPECT_TRUE(mix && red && blue && pulse && cube.trans);
    if (!mix || !red || !blue || !pulse || !cube.trans)
        return cube;
    red->paramContainer()->setColorParam(QStringLiteral("value3d"), VAZevir::Color(1, 0, 0, 1));
    blue->paramContainer()->setColorParam(QStringLiteral("value3d"), VAZevir::Color(0, 0, 1, 1));
    pulse->paramContainer()->setFloatParam(QStringLiteral("freq"), 4.0f, 0);
    EXPECT_EQ(mix->connect(QStringLiteral("in1"), red, QStringLiteral("out")), 0);
    EXPECT_EQ(mix->connect(QStringLiteral("in2"), blue, QStringLiteral("out")), 0);
    // The weight first: it makes the transform scalar, so that it takes the pulse as a scalar.
    EXPECT_EQ(mix->connect(QStringLiteral("weight"), cube.trans, QStringLiteral("out")), 0);
    EXPECT_EQ(cube.trans->connect(QStringLiteral("in"), pulse, QStringLiteral("out")), 0);
    EXPECT_NE(cube.trans->toBase1DGenerator(), nullptr);
    EXPECT_EQ(object.material->connect(QStringLiteral("color"), mix, QStringLiteral("out")), 0);
    return cube;
}

// Whether a pixel is mostly red (1), mostly blue (-1) or neither (0).
int hue(const std::vector<unsigned char> &image, int x, int y)
{
    const unsigned char *p = pixel(image, x, y);
    if (p[2] > 2 * p[0] + 10)
        return 1;
    if (p[0] > 2 * p[2] + 10)
        return -1;
    return 0;
}

// The number of changes between red and blue along the rows (by x) or the columns (by y) of the
// picture's middle, 12 x 12 pixels; pixels of neither colour are skipped.
int changesAlong(const std::vector<unsigned char> &image, bool rows)
{
    int changes = 0;
    for (int line = 10; line < 22; ++line) {
        int last = 0;
        for (int i = 10; i < 22; ++i) {
            const int h = rows ? hue(image, i, line) : hue(image, line, i);
            if (h != 0 && last != 0 && h != last)
                ++changes;
            if (h != 0)
                last = h;
        }
    }
    return changes;
}

} // namespace

TEST_F(MaterialNodesRender, APulseWeightPaintsBandsThatAMaterialTransTurns)
{
    BandedCube cube = addBandedCube(root);
    ASSERT_NE(cube.trans, nullptr);
    const std::vector<unsigned char> bands = render(root);
    keep(bands, "materialnodes_pulse_bands_x.png");
    // Bands across X: the colour changes along the rows, hardly down the columns (only where a
    // pixel's samples straddle a band's edge).
    const int bandsAlongRows = changesAlong(bands, true);
    const int bandsAlongColumns = changesAlong(bands, false);
    EXPECT_GE(bandsAlongRows, 24); // two or more changes in each of the 12 rows
    EXPECT_GT(bandsAlongRows, 4 * bandsAlongColumns);

    MaterialScene::setChoice(cube.trans, "xyzMode", 1);
    MaterialScene::setFloats(cube.trans, "rotation", {0, 0, 90});
    const std::vector<unsigned char> turned = render(root);
    keep(turned, "materialnodes_pulse_bands_turned.png");
    // Turned by 90 degrees about Z the pulse runs along world Y, which the tilted faces show
    // from the picture's top to its bottom: now the columns change.
    const int turnedAlongRows = changesAlong(turned, true);
    const int turnedAlongColumns = changesAlong(turned, false);
    EXPECT_GE(turnedAlongColumns, 24);
    EXPECT_GT(turnedAlongColumns, 2 * turnedAlongRows);
}
