// The lane marks: the layout from the extent and scale of the nearest geometric node downstream
// (at trace start, directly and through a render of a box), the line test, the search through the
// graph (a material passed, a transform-like node, a cycle), and the colour and bump inputs.

#include "proceduraltestsupport.h"
#include "texturetestsupport.h"

#include "lton_lanemark.h"

#include "mcpathtracer.h"
#include "pinhole.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"
#include "ltu_params_base.h"
#include "ltu_vector.h"

#include <cmath>
#include <memory>
#include <vector>

using LTOVNodes::NodeLaneMark;
using ProceduralTest::FunctionSource;
using ProceduralTest::ProceduralNodes;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

using LaneMarkTest = ProceduralNodes;

const float Zero[2] = {0.0f, 0.0f};

// A unit cube placed by a transform of scale (sx, sy, 1), its material coloured by a lane-mark
// node: cube -> dispatcher "geom", material -> dispatcher "mat1", lane marks -> material "color",
// dispatcher -> transform.
struct BoxScene
{
    BoxScene(float sx, float sy)
        : object(root.addSubGraph(-1))
    {
        lanes = dynamic_cast<NodeLaneMark *>(
            object->addNode(QStringLiteral("material.texture.lanemarks"), -1));
        LTOVNodes::OVNode *cube = object->addNode(QStringLiteral("geometry.shape"), -1);
        dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
        material = object->addNode(QStringLiteral("material.material"), -1);
        transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_TRUE(lanes && cube && dispatcher && material && transform);
        if (!lanes || !cube || !dispatcher || !material || !transform)
            return;
        // The cube.
        EXPECT_EQ(cube->paramContainer()->setListParam(QStringLiteral("primitiveType"), 2), 0);
        EXPECT_GE(transform->paramContainer()->setFloatParam(QStringLiteral("scale"), sx, 0), 0);
        EXPECT_GE(transform->paramContainer()->setFloatParam(QStringLiteral("scale"), sy, 1), 0);
        EXPECT_EQ(lanes->connect(QStringLiteral("color"), material, QStringLiteral("color")), 0);
        EXPECT_EQ(cube->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object;
    NodeLaneMark *lanes = nullptr;
    LTOVNodes::OVNode *dispatcher = nullptr;
    LTOVNodes::OVNode *material = nullptr;
    LTOVNodes::OVNode *transform = nullptr;
};

const LTOVNodes::OVNodeDescriptor &passType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.pass"),
        QUuid(QStringLiteral("{7c7c7c7c-9999-aaaa-bbbb-cccccccccccc}")), QStringLiteral("Pass"),
        QString(), nullptr, nullptr, nullptr);
    return type;
}

// A scene node that is not geometric: a scalar input "in" and output "out" (both several links),
// and a geometry output "geo" when asked for (as a transform node has one).
class PassNode : public LTOVNodes::OVNode
{
public:
    explicit PassNode(bool geometry)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("pass"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("pass"), nullptr)
        , container(this, QStringLiteral("test.pass"), QString())
    {
        // Every sample kind and the material kind (16).
        addTerminal(QStringLiteral("in"), 23, 0, VAZevir::HelpItem());
        addTerminal(QStringLiteral("out"), 0, 7, VAZevir::HelpItem());
        if (geometry)
            addTerminal(QStringLiteral("geo"), 0, 9, VAZevir::HelpItem());
    }
    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &passType(); }

    LTNodes::NodeParameterContainer container;
};

bool lineAt(const NodeLaneMark &lanes, float x, float y)
{
    return lanes.getMaterialIdx(Point(x, y, 0.0f), Zero) == 1;
}

} // namespace

TEST_F(LaneMarkTest, TheLayoutFollowsTheBoxAcrossTheLines)
{
    // Lines along y (the default) measure across x; lane width 2.
    const struct
    {
        const char *name;
        float sx, sy;
        float laneWidth;
        bool solid;
    } cases[] = {
        // 10 wide: 2 x int(10 / 4) = 4 lanes of 2.5, solid centre.
        {"10 wide", 10.0f, 3.0f, 2.5f, true},
        // Scaled 2 across: 20 wide, 10 lanes of 2.
        {"20 wide", 20.0f, 3.0f, 2.0f, true},
        // 6 wide: 2 lanes of 3, dashed.
        {"6 wide", 6.0f, 3.0f, 3.0f, false},
        // 3 wide: no even count fits, half the width, dashed.
        {"3 wide", 3.0f, 30.0f, 1.5f, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BoxScene scene(c.sx, c.sy);
        ASSERT_TRUE(scene.lanes);
        scene.root.updateTransPaths();
        EXPECT_EQ(scene.lanes->onTraceStart(), 1);
        EXPECT_FLOAT_EQ(scene.lanes->effectiveLaneWidth(), c.laneWidth);
        EXPECT_EQ(scene.lanes->solidCentreLine(), c.solid);
        for (float y : {0.3f, 1.7f})
            EXPECT_TRUE(
                std::isfinite(scene.lanes->getSample(Point(0.01f, y, 0.0f), Zero, nullptr)));
    }
}

TEST_F(LaneMarkTest, ABoxWithoutExtentAcrossTheLinesGetsLanesOfTheLaneWidth)
{
    // The cube's path with a scale of 0 across the lines (x): world extent 0, and no division by
    // it.
    LTOVNodes::TransformPath flat;
    BoxScene scene(10.0f, 3.0f);
    ASSERT_TRUE(scene.lanes);
    scene.root.updateTransPaths();
    LTTracer::BaseGeometricNode *dispatcher = *scene.dispatcher;
    ASSERT_TRUE(dispatcher);
    ASSERT_FALSE(dispatcher->transPathRefs().isEmpty());
    flat = *dispatcher->transPathRefs().first().path;
    ASSERT_FALSE(flat.knots.isEmpty());
    for (int row = 0; row < 3; ++row)
        flat.knots.first().transform.matrix.values[row][0] = 0.0f;
    dispatcher->transPathRefs().first().path = &flat;
    EXPECT_EQ(scene.lanes->onTraceStart(), 1);
    EXPECT_FLOAT_EQ(scene.lanes->effectiveLaneWidth(), 2.0f);
    EXPECT_FALSE(scene.lanes->solidCentreLine());
    for (float x : {0.0f, 0.01f, 2.02f, -3.0f}) {
        float rgb[3];
        scene.lanes->getSample3(Point(x, 0.5f, 0.0f), Zero, rgb, nullptr);
        EXPECT_TRUE(std::isfinite(rgb[0]));
    }
    EXPECT_TRUE(lineAt(*scene.lanes, 2.02f, 0.5f));
    scene.root.updateTransPaths();
}

TEST_F(LaneMarkTest, LinesOfTheTenWideBox)
{
    BoxScene scene(10.0f, 3.0f);
    ASSERT_TRUE(scene.lanes);
    scene.root.updateTransPaths();
    ASSERT_EQ(scene.lanes->onTraceStart(), 1);
    const NodeLaneMark &lanes = *scene.lanes;
    const struct
    {
        float across, along;
        bool line;
    } cases[] = {
        // The solid centre line, 0.05 on each side.
        {0.0f, 0.5f, true},
        {0.04f, 1.7f, true},
        {-0.04f, 1.7f, true},
        {0.06f, 0.5f, false},
        // The dashed lines at +-2.5, 0.05 on their outer side; dashes 0 .. 1.5 of each 2.
        {2.52f, 0.5f, true},
        {2.52f, 1.7f, false},
        {2.52f, 2.2f, true},
        {2.48f, 0.5f, false},
        {-2.52f, 0.5f, true},
        {-2.48f, 0.5f, false},
        {2.52f, -0.3f, false},
        {2.52f, -0.6f, true},
        // No edge lines inside the box.
        {4.99f, 0.5f, false},
        {-4.99f, 0.5f, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.across << ", " << c.along);
        EXPECT_EQ(lineAt(lanes, c.across, c.along), c.line);
    }
    // "X": lines along x, measured across y.
    ASSERT_EQ(scene.lanes->paramContainer()->setListParam(QStringLiteral("dir"), 0), 0);
    EXPECT_TRUE(lineAt(lanes, 0.5f, 2.52f));
    EXPECT_FALSE(lineAt(lanes, 2.52f, 0.5f));
}

TEST_F(LaneMarkTest, ARenderOfTheBoxLaysOutTheLanes)
{
    BoxScene scene(10.0f, 10.0f);
    ASSERT_TRUE(scene.lanes);
    EXPECT_FLOAT_EQ(scene.lanes->effectiveLaneWidth(), 2.0f);
    LTTracer::MCPathTracer tracer;
    tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 1);
    tracer.setGraph(&scene.root);
    LTTracer::PinholeCamera camera;
    const int size = 8;
    camera.setUp(size, size, Point(0.0f, 0.0f, 20.0f), Point(0.0f, 0.0f, 0.0f),
        Vector(0.0f, 1.0f, 0.0f), 60.0f, true, nullptr);
    std::vector<unsigned char> image(std::size_t(size * size * 4), 0);
    EXPECT_EQ(tracer.trace(
                  image.data(), LTTracer::Bgra32, size * 4, LTTracer::RenderQuality(-1), &camera),
        0);
    tracer.setGraph(nullptr);
    EXPECT_FLOAT_EQ(scene.lanes->effectiveLaneWidth(), 2.5f);
    EXPECT_TRUE(scene.lanes->solidCentreLine());
}

TEST_F(LaneMarkTest, WithoutAGeometricNodeTheLayoutStaysOrTakesTheLaneWidth)
{
    // Before any render: lanes of the lane width, dashed.
    NodeLaneMark lanes(1);
    EXPECT_FLOAT_EQ(lanes.effectiveLaneWidth(), 2.0f);
    EXPECT_FALSE(lanes.solidCentreLine());
    ASSERT_EQ(lanes.paramContainer()->setFloatParam(QStringLiteral("laneWidth"), 3.0f), 1);
    // Nothing downstream: the previous layout stays.
    EXPECT_EQ(lanes.getNearestGeoNode(), nullptr);
    EXPECT_EQ(lanes.onTraceStart(), 1);
    EXPECT_FLOAT_EQ(lanes.effectiveLaneWidth(), 2.0f);

    // A cycle of output links without geometry ends, and the layout stays.
    {
        PassNode a(false);
        PassNode b(false);
        ASSERT_EQ(lanes.connect(QStringLiteral("bump"), &a, QStringLiteral("in")), 0);
        ASSERT_EQ(a.connect(QStringLiteral("out"), &b, QStringLiteral("in")), 0);
        ASSERT_EQ(b.connect(QStringLiteral("out"), &a, QStringLiteral("in")), 0);
        EXPECT_EQ(lanes.getNearestGeoNode(), nullptr);
        EXPECT_EQ(lanes.onTraceStart(), 1);
        EXPECT_FLOAT_EQ(lanes.effectiveLaneWidth(), 2.0f);
        a.removeAllTerminals();
        b.removeAllTerminals();
    }

    // A node with a geometry terminal that is not geometric (as a transform node), reached
    // through a material node: exactly the lane width.
    {
        LTOVNodes::OVNodeGraph graph {nullptr, nullptr};
        LTOVNodes::OVNode *materialNode = graph.addNode(QStringLiteral("material.material"), -1);
        ASSERT_NE(materialNode, nullptr);
        PassNode transformLike(true);
        ASSERT_EQ(lanes.connect(QStringLiteral("color"), materialNode, QStringLiteral("color")), 0);
        ASSERT_EQ(
            materialNode->connect(QStringLiteral("out"), &transformLike, QStringLiteral("in")), 0);
        EXPECT_EQ(lanes.getNearestGeoNode(), &transformLike);
        EXPECT_EQ(lanes.onTraceStart(), 1);
        EXPECT_EQ(lanes.effectiveLaneWidth(), 3.0f);
        transformLike.removeAllTerminals();
        materialNode->removeAllTerminals();
    }

    // A geometric node without a transformation path (the paths were never computed) keeps the
    // layout.
    BoxScene scene(10.0f, 3.0f);
    ASSERT_TRUE(scene.lanes);
    ASSERT_EQ(scene.lanes->paramContainer()->setFloatParam(QStringLiteral("laneWidth"), 3.0f), 1);
    EXPECT_NE(scene.lanes->getNearestGeoNode(), nullptr);
    EXPECT_EQ(scene.lanes->onTraceStart(), 1);
    EXPECT_FLOAT_EQ(scene.lanes->effectiveLaneWidth(), 2.0f);
}

TEST_F(LaneMarkTest, ColoursAndBumps)
{
    NodeLaneMark lanes(1);
    float rgb[3];
    // Lane width 2 before any render: a dashed line at 2.
    lanes.getSample3(Point(2.02f, 0.5f, 0.0f), Zero, rgb, nullptr);
    EXPECT_EQ(rgb[0], 1.0f);
    lanes.getSample3(Point(1.0f, 0.5f, 0.0f), Zero, rgb, nullptr);
    EXPECT_EQ(rgb[0], 0.0f);
    EXPECT_EQ(lanes.getSample(Point(2.02f, 0.5f, 0.0f), Zero, nullptr), 0.0f);
    EXPECT_EQ(lanes.getSample(Point(1.0f, 0.5f, 0.0f), Zero, nullptr), 0.0f);

    FunctionSource lineBump(ProceduralTest::constant(0.7f));
    FunctionSource baseBump(ProceduralTest::constant(0.2f));
    TextureTest::ColourSource lineColour(0.0f, 0.0f, 1.0f);
    ASSERT_EQ(lineBump.connect(QStringLiteral("out"), &lanes, QStringLiteral("lineBump")), 0);
    ASSERT_EQ(baseBump.connect(QStringLiteral("out"), &lanes, QStringLiteral("baseBump")), 0);
    ASSERT_EQ(lineColour.connect(QStringLiteral("out"), &lanes, QStringLiteral("lineCol")), 0);
    const VAZevir::Parameter *lineColor
        = lanes.paramContainer()->getParamByName(QStringLiteral("lineColor"));
    ASSERT_NE(lineColor, nullptr);
    EXPECT_EQ(lineColor->displayFlags() & 1, 0);
    EXPECT_FLOAT_EQ(lanes.getSample(Point(2.02f, 0.5f, 0.0f), Zero, nullptr), 0.7f);
    EXPECT_FLOAT_EQ(lanes.getSample(Point(1.0f, 0.5f, 0.0f), Zero, nullptr), 0.2f);
    lanes.getSample3(Point(2.02f, 0.5f, 0.0f), Zero, rgb, nullptr);
    EXPECT_EQ(rgb[2], 1.0f);
    // The outputs forward to the node.
    const auto *bump
        = dynamic_cast<const LTOVNodes::OVTerminal *>(lanes.getTerminal(QStringLiteral("bump")));
    ASSERT_TRUE(bump && bump->toBase1DGenerator());
    EXPECT_FLOAT_EQ(
        bump->toBase1DGenerator()->getSample(Point(2.02f, 0.5f, 0.0f), Zero, nullptr), 0.7f);
    lanes.getTerminal(QStringLiteral("lineCol"))->disconnectAll(false);
    EXPECT_NE(lineColor->displayFlags() & 1, 0);
    lanes.getSample3(Point(2.02f, 0.5f, 0.0f), Zero, rgb, nullptr);
    EXPECT_EQ(rgb[2], 1.0f);
    EXPECT_EQ(rgb[0], 1.0f);
}
