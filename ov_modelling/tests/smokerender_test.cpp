// The smoke volume in a render: the tracer takes a ground fog as a volume, which darkens an
// emitting wall behind it near the floor more than higher up; a fog without extent is no volume
// and changes no pixel.

#include "proceduraltestsupport.h"

#include "lton_smoke.h"

#include "mcpathtracer.h"
#include "pinhole.h"
#include "scenetestobjects.h"

#include "lton_nodegraph.h"

#include "ltu_params.h"
#include "ltu_vector.h"

#include <vector>

using ProceduralTest::ProceduralNodes;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

using SmokeRender = ProceduralNodes;

const int Side = 24;

// A wall far in front of the camera that emits white, and a ground fog (z 0..2) between them.
struct FogScene
{
    FogScene()
    {
        SceneTest::Object object = SceneTest::addObject(root, &wall, 0.0f, 0.0f, 0.0f);
        object.shapeNode->emission = VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f);
        LTOVNodes::OVNodeGraph *fogObject = root.addSubGraph(-1);
        fog = dynamic_cast<LTOVNodes::NodeSmoke *>(
            fogObject->addNode(QStringLiteral("volume.smoke"), -1));
        LTOVNodes::OVNode *placing = fogObject->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_TRUE(fog && placing);
        if (fog && placing)
            EXPECT_EQ(fog->connect(QStringLiteral("out"), placing, QStringLiteral("in")), 0);
        tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 1);
        tracer.setGraph(&root);
    }
    ~FogScene() { tracer.setGraph(nullptr); }

    // The picture's brightness (the mean of red over a row) of rows at the top and at the bottom.
    std::vector<float> render()
    {
        LTTracer::PinholeCamera camera;
        camera.setUp(Side, Side, Point(0.0f, -2.0f, 1.5f), Point(0.0f, 10.0f, 1.5f),
            Vector(0.0f, 0.0f, 1.0f), 60.0f, true, nullptr);
        std::vector<unsigned char> image(std::size_t(Side * Side * 4), 0);
        EXPECT_EQ(tracer.trace(image.data(), LTTracer::Bgra32, Side * 4, LTTracer::Preview, &camera),
            0);
        std::vector<float> rows(Side, 0.0f);
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x)
                rows[std::size_t(y)] += image[std::size_t((y * Side + x) * 4 + 2)] / float(Side);
        }
        pixels = image;
        return rows;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    // The wall: the near side of a large ball, at y = 10.
    SceneTest::Sphere wall {Point(0.0f, 1010.0f, 1.5f), 1000.0f};
    LTOVNodes::NodeSmoke *fog = nullptr;
    LTTracer::MCPathTracer tracer;
    std::vector<unsigned char> pixels;
};

bool holdsVolumeOf(const LTTracer::BaseTracer &tracer, const LTOVNodes::NodeSmoke *node)
{
    for (const LTOVNodes::TransformPath *path : tracer.volumes()) {
        if (path->shape == static_cast<const LTTracer::BaseShape *>(node))
            return true;
    }
    return false;
}

} // namespace

TEST_F(SmokeRender, AGroundFogDarkensTheWallNearTheFloor)
{
    FogScene scene;
    ASSERT_TRUE(scene.fog);
    const std::vector<float> fogged = scene.render();
    EXPECT_TRUE(holdsVolumeOf(scene.tracer, scene.fog));
    scene.fog->setFloatParam(QStringLiteral("density"), 0.0001f);
    const std::vector<float> clear = scene.render();

    // Rows from the top: the picture's row 2 looks at z of about 7 on the wall, row Side - 6 at
    // about 0.5 (the wall's bottom part inside the fog's densest layer).
    const std::size_t high = 5;
    const std::size_t low = Side - 6;
    ASSERT_GT(clear[high], 0.0f);
    ASSERT_GT(clear[low], 0.0f);
    const float highRatio = fogged[high] / clear[high];
    const float lowRatio = fogged[low] / clear[low];
    EXPECT_LT(lowRatio, highRatio);
    EXPECT_LT(lowRatio, 0.8f);
}

TEST_F(SmokeRender, AFogWithoutExtentIsNoVolumeAndChangesNoPixel)
{
    FogScene scene;
    ASSERT_TRUE(scene.fog);
    scene.fog->setFloatParam(QStringLiteral("density"), 0.0001f);
    scene.render();
    const std::vector<unsigned char> transparent = scene.pixels;

    scene.fog->setFloatParam(QStringLiteral("density"), 30.0f);
    scene.fog->setFloatParam(QStringLiteral("zRange"), 0.0f, 1);
    scene.render();
    EXPECT_FALSE(holdsVolumeOf(scene.tracer, scene.fog));
    EXPECT_TRUE(scene.tracer.volumes().isEmpty());
    EXPECT_EQ(scene.pixels, transparent);
}
