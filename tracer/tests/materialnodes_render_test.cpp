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
