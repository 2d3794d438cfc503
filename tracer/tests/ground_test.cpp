// The ground setting with a scene: the "Ground" object graph each type builds (nodes, values and
// links), replacing it on a type change and removing it for None, the ground of a loaded scene,
// the detail size kept in step with the ground node, and builds that cannot create their nodes.

#include "ground.h"
#include "groundtestnodes.h"
#include "nodeground.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"

#include "ltu_color.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>

using LTNodes::Node;
using LTNodes::NodeGraph;

namespace {

const QUuid TransformType(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941"));
const QUuid DispatcherType(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4"));
const QUuid GroundNodeType(QStringLiteral("731a1d43-5a15-4159-a9b3-9cc83e271c50"));
const QUuid MaterialType(QStringLiteral("53dc9f4f-f30d-4723-8636-bb3c99242a28"));

// The direct sub-graphs of graph named "Ground".
QList<NodeGraph *> groundGraphs(const NodeGraph &graph)
{
    QList<NodeGraph *> found;
    for (Node *n : graph.nodeList()) {
        NodeGraph *sub = n->toNodeGraph();
        if (sub && sub->name() == QLatin1String("Ground"))
            found.append(sub);
    }
    return found;
}

// The only sub-graph among the graph's own nodes; null when there is not exactly one.
NodeGraph *onlySubGraph(const NodeGraph &graph)
{
    NodeGraph *found = nullptr;
    for (Node *n : graph.nodeList()) {
        if (NodeGraph *sub = n->toNodeGraph()) {
            if (found)
                return nullptr;
            found = sub;
        }
    }
    return found;
}

// The nodes of the type among the graph's own nodes, in order.
QList<Node *> nodesOfType(const NodeGraph &graph, const QUuid &type)
{
    QList<Node *> found;
    for (Node *n : graph.nodeList()) {
        if (LTOVNodes::NodeTypes::isOfType(n, type))
            found.append(n);
    }
    return found;
}

// Whether from's terminal fromName is linked with to's terminal toName.
bool linked(const Node *from, const char *fromName, const Node *to, const char *toName)
{
    const LTNodes::Terminal *t = from ? from->getTerminal(QLatin1String(fromName)) : nullptr;
    if (!t)
        return false;
    for (int i = 0; i < t->numConnections(); ++i) {
        const LTNodes::Terminal *other = t->connectedTo(i);
        if (other && other->hostNode() == to && other->name() == QLatin1String(toName))
            return true;
    }
    return false;
}

float floatOf(const Node *node, const char *name)
{
    return node->paramContainer()->getFloatParam(QLatin1String(name));
}

int listOf(const Node *node, const char *name)
{
    const VAZevir::ListItem *item = node->paramContainer()->getListParam(QLatin1String(name));
    return item ? item->id : -1;
}

// A scene root, and a ground setting with its own container that works in it.
class GroundSettingTest : public ::testing::Test
{
protected:
    void SetUp() override { LTTracer::registerTracerTypes(); }

    void setType(Ground &g, int type)
    {
        g.paramContainer()->setListParam(QStringLiteral("groundType"), type);
    }
    const VAZevir::Parameter *detailParam(Ground &g)
    {
        return g.paramContainer()->getParamByName(QStringLiteral("detailSize"));
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

// The parts every ground graph holds, checked for graph.
struct CommonParts
{
    Node *transform = nullptr;
    Node *dispatcher = nullptr;
    Node *ground = nullptr;
    NodeGraph *materialGraph = nullptr;
    Node *material = nullptr;
    Node *relief = nullptr;
};

CommonParts expectCommonParts(const NodeGraph &graph)
{
    CommonParts p;
    const QList<Node *> transforms = nodesOfType(graph, TransformType);
    const QList<Node *> dispatchers = nodesOfType(graph, DispatcherType);
    const QList<Node *> grounds = nodesOfType(graph, GroundNodeType);
    const QList<Node *> reliefs = nodesOfType(graph, GroundTest::NoiseType);
    EXPECT_EQ(transforms.size(), 1);
    EXPECT_EQ(dispatchers.size(), 1);
    EXPECT_EQ(grounds.size(), 1);
    EXPECT_EQ(reliefs.size(), 1);
    // Transform, dispatcher, ground node, material graph, relief noise.
    EXPECT_EQ(graph.numNodes(), 5);
    p.materialGraph = onlySubGraph(graph);
    if (transforms.size() != 1 || dispatchers.size() != 1 || grounds.size() != 1
        || reliefs.size() != 1 || !p.materialGraph) {
        ADD_FAILURE() << "incomplete ground graph";
        return CommonParts();
    }
    p.transform = transforms.first();
    p.dispatcher = dispatchers.first();
    p.ground = grounds.first();
    p.relief = reliefs.first();
    const QList<Node *> materials = nodesOfType(*p.materialGraph, MaterialType);
    EXPECT_EQ(materials.size(), 1);
    p.material = materials.value(0);

    EXPECT_EQ(p.ground->name(), QStringLiteral("Ground Relief"));
    EXPECT_EQ(p.materialGraph->name(), QStringLiteral("Ground Material"));
    EXPECT_TRUE(linked(p.dispatcher, "out", p.transform, "in"));
    EXPECT_TRUE(linked(p.ground, "out", p.dispatcher, "geom"));
    EXPECT_TRUE(linked(p.material, "out", p.dispatcher, "mat1"));
    EXPECT_TRUE(linked(p.relief, "out", p.ground, "relief"));
    // The link reached the ground node: it has its relief.
    const auto *groundNode = static_cast<LTTracer::NodeGround *>(p.ground->objectPtr());
    EXPECT_NE(groundNode->reliefSource(), nullptr);
    return p;
}

} // namespace

// The two cases of builds that fail come first: a type registration cannot be undone, and they
// need a process in which the types are missing (CTest runs each case in a process of its own;
// a run of the whole program reaches them before any case registers the stand-ins).

// Without the generator types nothing is built, the partial graph goes, and the warning names the
// missing type. Needs a process in which the noise type has no create function (CTest runs each
// case in a process of its own).
TEST_F(GroundSettingTest, WithoutTheGeneratorTypesNothingIsBuilt)
{
    if (GroundTest::isRegistered(GroundTest::NoiseType))
        GTEST_SKIP() << "the noise type was registered earlier in this process";
    Ground ground(nullptr);
    ground.setGraph(&root);
    const int before = root.totalNumNodes();
    for (int type : {Ground::Sand, Ground::Gravel, Ground::Tarmac, Ground::Sea}) {
        SCOPED_TRACE(type);
        GroundTest::WarningLog log;
        setType(ground, type);
        EXPECT_TRUE(groundGraphs(root).isEmpty());
        EXPECT_EQ(root.totalNumNodes(), before);
        EXPECT_EQ(ground.groundGraph(), nullptr);
        EXPECT_EQ(ground.groundNode(), nullptr);
        ASSERT_FALSE(log.messages().isEmpty());
        EXPECT_TRUE(log.messages().last().contains(QStringLiteral("material.generator.noise")))
            << log.messages().last().toStdString();
    }
    setType(ground, Ground::None);
    EXPECT_EQ(root.totalNumNodes(), before);
}

// A build that fails half-way (the mix type missing, after the relief noise was linked) removes
// its partial graph, and the ground it replaced is gone too: no ground, not half of one.
TEST_F(GroundSettingTest, ABuildThatFailsHalfWayLeavesNoPartialGround)
{
    if (GroundTest::isRegistered(GroundTest::MixType))
        GTEST_SKIP() << "the mix type was registered earlier in this process";
    GroundTest::registerStandIns(true, false, true);
    Ground ground(nullptr);
    ground.setGraph(&root);
    const int before = root.totalNumNodes();
    setType(ground, Ground::Sand);
    ASSERT_EQ(groundGraphs(root).size(), 1);

    GroundTest::WarningLog log;
    setType(ground, Ground::Gravel);
    EXPECT_TRUE(groundGraphs(root).isEmpty());
    EXPECT_EQ(root.totalNumNodes(), before);
    EXPECT_EQ(ground.groundNode(), nullptr);
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().contains(QStringLiteral("material.operator.arithmix")));
    // A later detail-size change has no node to reach.
    ground.paramContainer()->setFloatParam(QStringLiteral("detailSize"), 5.0f);
    // Tarmac needs no mix and builds again.
    setType(ground, Ground::Tarmac);
    EXPECT_EQ(groundGraphs(root).size(), 1);
}

// Each type's recipe: the relief noise's values, the material graph's nodes, values and links.
TEST_F(GroundSettingTest, EachTypeBuildsItsGroundGraph)
{
    GroundTest::registerStandIns();
    Ground ground(nullptr);
    ground.setGraph(&root);

    // Gamma 2.2 colours: 240 / 255 = 0.941176, ^2.2 = 0.875138; 170 / 255 = 0.666667, ^2.2 =
    // 0.409826; 200 / 255 = 0.784314, ^2.2 = 0.585973. 255 gives 1.
    const float c240 = 0.875138f;
    const float c170 = 0.409826f;
    const float c200 = 0.585973f;

    {
        SCOPED_TRACE("Sand");
        setType(ground, Ground::Sand);
        const QList<NodeGraph *> graphs = groundGraphs(root);
        ASSERT_EQ(graphs.size(), 1);
        EXPECT_EQ(ground.groundGraph(), graphs.first());
        const CommonParts p = expectCommonParts(*graphs.first());
        ASSERT_NE(p.material, nullptr);
        EXPECT_EQ(ground.groundNode(), p.ground);
        // Cellular F1 over XYZ, fractal.
        EXPECT_EQ(listOf(p.relief, "type"), 5);
        EXPECT_EQ(listOf(p.relief, "domain"), 0);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "amplitude"), 0.5f);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "offset"), 0.0f);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "scaleGlobal"), 0.1f);
        EXPECT_EQ(p.relief->paramContainer()->getIntParam(QStringLiteral("enableFrac")), 1);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "octaves"), 4.0f);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "increment"), 0.35f);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "lacunarity"), 2.8f);
        // Matt paint in sand colour, with a simplex bump noise.
        EXPECT_EQ(listOf(p.material, "materialPreset"), 0);
        const VAZevir::Color colour
            = p.material->paramContainer()->getColorParam(QStringLiteral("color"));
        EXPECT_NEAR(colour.r, 1.0f, 1e-4f);
        EXPECT_NEAR(colour.g, c240, 1e-4f);
        EXPECT_NEAR(colour.b, c170, 1e-4f);
        const QList<Node *> bumps = nodesOfType(*p.materialGraph, GroundTest::NoiseType);
        ASSERT_EQ(bumps.size(), 1);
        EXPECT_EQ(p.materialGraph->numNodes(), 2);
        EXPECT_EQ(listOf(bumps.first(), "type"), 3);
        EXPECT_FLOAT_EQ(floatOf(bumps.first(), "amplitude"), 0.2f);
        EXPECT_FLOAT_EQ(floatOf(bumps.first(), "scaleGlobal"), 8.0f);
        EXPECT_FLOAT_EQ(floatOf(bumps.first(), "increment"), 1.0f);
        EXPECT_FLOAT_EQ(floatOf(bumps.first(), "lacunarity"), 2.5f);
        EXPECT_TRUE(linked(bumps.first(), "out", p.material, "bumps"));
    }
    {
        SCOPED_TRACE("Gravel");
        setType(ground, Ground::Gravel);
        const QList<NodeGraph *> graphs = groundGraphs(root);
        ASSERT_EQ(graphs.size(), 1);
        const CommonParts p = expectCommonParts(*graphs.first());
        ASSERT_NE(p.material, nullptr);
        EXPECT_EQ(listOf(p.relief, "type"), 5);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "amplitude"), -0.06f);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "scaleGlobal"), 2.0f);
        // Not fractal: the noise's own defaults stay.
        EXPECT_EQ(p.relief->paramContainer()->getIntParam(QStringLiteral("enableFrac")), 0);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "octaves"), 3.0f);
        const VAZevir::Color colour
            = p.material->paramContainer()->getColorParam(QStringLiteral("color"));
        EXPECT_NEAR(colour.r, c200, 1e-4f);
        EXPECT_NEAR(colour.b, c200, 1e-4f);
        // The material's reflection is the sum of a cellular and a Perlin noise.
        EXPECT_EQ(p.materialGraph->numNodes(), 4);
        const QList<Node *> mixes = nodesOfType(*p.materialGraph, GroundTest::MixType);
        const QList<Node *> noises = nodesOfType(*p.materialGraph, GroundTest::NoiseType);
        ASSERT_EQ(mixes.size(), 1);
        ASSERT_EQ(noises.size(), 2);
        Node *mix = mixes.first();
        EXPECT_EQ(listOf(mix, "mode"), 0);
        EXPECT_TRUE(linked(mix, "out", p.material, "reflect"));
        Node *first = linked(mix, "in1", noises.at(0), "out") ? noises.at(0) : noises.at(1);
        Node *second = first == noises.at(0) ? noises.at(1) : noises.at(0);
        EXPECT_TRUE(linked(mix, "in1", first, "out"));
        EXPECT_TRUE(linked(mix, "in2", second, "out"));
        EXPECT_EQ(listOf(first, "type"), 5);
        EXPECT_FLOAT_EQ(floatOf(first, "amplitude"), -0.5f);
        EXPECT_FLOAT_EQ(floatOf(first, "scaleGlobal"), 2.0f);
        EXPECT_EQ(listOf(second, "type"), 2);
        EXPECT_FLOAT_EQ(floatOf(second, "amplitude"), 0.2f);
        EXPECT_FLOAT_EQ(floatOf(second, "offset"), 0.3f);
        EXPECT_FLOAT_EQ(floatOf(second, "scaleGlobal"), 15.0f);
    }
    {
        SCOPED_TRACE("Tarmac");
        setType(ground, Ground::Tarmac);
        const QList<NodeGraph *> graphs = groundGraphs(root);
        ASSERT_EQ(graphs.size(), 1);
        const CommonParts p = expectCommonParts(*graphs.first());
        ASSERT_NE(p.material, nullptr);
        EXPECT_EQ(listOf(p.relief, "type"), 10);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "amplitude"), 0.02f);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "lacunarity"), 1.4f);
        // The diffuse colour is a grey noise clipped to 0.005 .. 0.05.
        EXPECT_EQ(p.materialGraph->numNodes(), 3);
        const QList<Node *> clips = nodesOfType(*p.materialGraph, GroundTest::ClipType);
        const QList<Node *> noises = nodesOfType(*p.materialGraph, GroundTest::NoiseType);
        ASSERT_EQ(clips.size(), 1);
        ASSERT_EQ(noises.size(), 1);
        EXPECT_FLOAT_EQ(floatOf(clips.first(), "clipMin"), 0.005f);
        EXPECT_FLOAT_EQ(floatOf(clips.first(), "clipMax"), 0.05f);
        EXPECT_TRUE(linked(clips.first(), "out", p.material, "color"));
        EXPECT_TRUE(linked(noises.first(), "out", clips.first(), "in"));
        EXPECT_EQ(listOf(noises.first(), "type"), 10);
        EXPECT_EQ(listOf(noises.first(), "output"), 1);
        EXPECT_FLOAT_EQ(floatOf(noises.first(), "amplitude"), 0.1f);
    }
    {
        SCOPED_TRACE("Sea");
        setType(ground, Ground::Sea);
        const QList<NodeGraph *> graphs = groundGraphs(root);
        ASSERT_EQ(graphs.size(), 1);
        const CommonParts p = expectCommonParts(*graphs.first());
        ASSERT_NE(p.material, nullptr);
        // The amplitude keeps the noise's default 1.
        EXPECT_FLOAT_EQ(floatOf(p.relief, "amplitude"), 1.0f);
        EXPECT_FLOAT_EQ(floatOf(p.relief, "increment"), 0.5f);
        // Glass / water, index 1.33, a bluish filter; the material stands alone.
        EXPECT_EQ(listOf(p.material, "materialPreset"), 3);
        EXPECT_FLOAT_EQ(floatOf(p.material, "refrIdx"), 1.33f);
        const VAZevir::Color filter
            = p.material->paramContainer()->getColorParam(QStringLiteral("filtColor"));
        EXPECT_NEAR(filter.r, c240, 1e-4f);
        EXPECT_NEAR(filter.g, c240, 1e-4f);
        EXPECT_NEAR(filter.b, 1.0f, 1e-4f);
        EXPECT_EQ(p.materialGraph->numNodes(), 1);
    }
}

TEST_F(GroundSettingTest, SandThenSeaLeavesOneGroundAndNoneRemovesIt)
{
    GroundTest::registerStandIns();
    Ground ground(nullptr);
    ground.setGraph(&root);
    const int before = root.totalNumNodes();

    setType(ground, Ground::Sand);
    setType(ground, Ground::Sea);
    const QList<NodeGraph *> graphs = groundGraphs(root);
    ASSERT_EQ(graphs.size(), 1);
    EXPECT_EQ(ground.groundGraph(), graphs.first());
    // Built for Sea: the material graph holds the material alone.
    NodeGraph *materialGraph = onlySubGraph(*graphs.first());
    ASSERT_NE(materialGraph, nullptr);
    EXPECT_EQ(materialGraph->numNodes(), 1);
    // Transform, dispatcher, ground node, relief noise, two graphs and the material.
    EXPECT_EQ(root.totalNumNodes(), before + 7);

    setType(ground, Ground::None);
    EXPECT_TRUE(groundGraphs(root).isEmpty());
    EXPECT_EQ(root.totalNumNodes(), before);
    EXPECT_EQ(ground.groundGraph(), nullptr);
    EXPECT_EQ(ground.groundNode(), nullptr);
    EXPECT_EQ(detailParam(ground)->displayFlags() & 1, 0);
}

TEST_F(GroundSettingTest, WithoutASceneATypeChangeBuildsNothing)
{
    GroundTest::registerStandIns();
    Ground ground(nullptr);
    setType(ground, Ground::Sand);
    EXPECT_EQ(ground.groundType(), Ground::Sand);
    EXPECT_EQ(ground.groundGraph(), nullptr);
    // The detail size is still offered for the chosen type.
    EXPECT_EQ(detailParam(ground)->displayFlags() & 1, 1);
}

// The detail size follows the settings into the ground node; a refresh reads it back, even above
// the settings' own maximum of 10 (the node allows 20).
TEST_F(GroundSettingTest, DetailSizeKeepsInStepWithTheGroundNode)
{
    GroundTest::registerStandIns();
    Ground ground(nullptr);
    VAZevir::IParameterContainer *c = ground.paramContainer();
    ASSERT_EQ(c->setFloatParam(QStringLiteral("detailSize"), 4.5f), 1);
    ground.setGraph(&root);
    setType(ground, Ground::Gravel);
    Node *node = ground.groundNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(floatOf(node, "detailSize"), 4.5f);

    ASSERT_EQ(c->setFloatParam(QStringLiteral("detailSize"), 6.0f), 1);
    EXPECT_EQ(floatOf(node, "detailSize"), 6.0f);

    ASSERT_EQ(node->paramContainer()->setFloatParam(QStringLiteral("detailSize"), 15.0f), 1);
    EXPECT_EQ(ground.detailSize(), 6.0f);
    ground.paramChanged(nullptr);
    EXPECT_EQ(ground.groundNode(), node);
    EXPECT_EQ(ground.detailSize(), 15.0f);
}

// The user deletes the ground object in the scene; the setting's next detail-size change and
// type change must not reach the deleted nodes.
TEST_F(GroundSettingTest, AGroundDeletedInTheSceneIsForgotten)
{
    GroundTest::registerStandIns();
    Ground ground(nullptr);
    ground.setGraph(&root);
    setType(ground, Ground::Sand);
    NodeGraph *graph = ground.groundGraph();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(root.removeNode(graph), 0);

    ground.paramContainer()->setFloatParam(QStringLiteral("detailSize"), 5.0f);
    EXPECT_EQ(ground.groundNode(), nullptr);
    setType(ground, Ground::Tarmac);
    EXPECT_EQ(groundGraphs(root).size(), 1);
}

// The user deletes the ground object and adds an object of their own; the next type change
// builds one new ground and leaves the user's object alone.
TEST_F(GroundSettingTest, ATypeChangeAfterTheGroundWasDeletedKeepsTheUsersObjects)
{
    GroundTest::registerStandIns();
    Ground ground(nullptr);
    ground.setGraph(&root);
    setType(ground, Ground::Sand);
    ASSERT_EQ(root.removeNode(ground.groundGraph()), 0);
    NodeGraph *users = root.addSubGraph(-1);
    ASSERT_NE(users, nullptr);

    setType(ground, Ground::Tarmac);
    EXPECT_TRUE(root.containsNode(users, false));
    EXPECT_EQ(groundGraphs(root).size(), 1);
    EXPECT_NE(ground.groundNode(), nullptr);
}

// A scene saved with a ground and loaded into a new root: the tracer hands the ground the new
// root, and the type changes before any refresh. The loaded ground goes; one ground remains.
TEST_F(GroundSettingTest, ATypeChangeInALoadedSceneReplacesItsGround)
{
    GroundTest::registerStandIns();
    std::unique_ptr<QDomDocument> document;
    {
        LTOVNodes::OVNodeGraph saved(nullptr, nullptr);
        Ground builder(nullptr);
        builder.setGraph(&saved);
        setType(builder, Ground::Sand);
        ASSERT_EQ(groundGraphs(saved).size(), 1);
        document.reset(saved.store(false));
    }
    ASSERT_TRUE(document);
    ASSERT_EQ(
        root.load(document->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    ASSERT_EQ(groundGraphs(root).size(), 1);
    NodeGraph *loadedGraph = groundGraphs(root).first();

    Ground ground(nullptr);
    setType(ground, Ground::Sand);
    ground.setGraph(&root);
    setType(ground, Ground::Sea);
    const QList<NodeGraph *> graphs = groundGraphs(root);
    ASSERT_EQ(graphs.size(), 1);
    EXPECT_NE(graphs.first(), loadedGraph);
    NodeGraph *materialGraph = onlySubGraph(*graphs.first());
    ASSERT_NE(materialGraph, nullptr);
    EXPECT_EQ(materialGraph->numNodes(), 1);
    EXPECT_EQ(root.findNode(GroundNodeType.toString(QUuid::WithoutBraces), nullptr, true), 1);
}

// A refresh (the settings were read back) attaches to the first ground node of the scene, with
// the node's detail size, so later changes reach that node.
TEST_F(GroundSettingTest, ARefreshAttachesToTheFirstGroundNodeOfTheScene)
{
    GroundTest::registerStandIns();
    Ground builder(nullptr);
    builder.setGraph(&root);
    setType(builder, Ground::Tarmac);
    Node *first = builder.groundNode();
    ASSERT_NE(first, nullptr);
    first->paramContainer()->setFloatParam(QStringLiteral("detailSize"), 8.0f);
    // A second ground node, created by hand in an object graph after the ground's.
    NodeGraph *other = root.addSubGraph(-1);
    ASSERT_NE(other, nullptr);
    Node *second = other->addNode(QStringLiteral("geometry.ground"), -1);
    ASSERT_NE(second, nullptr);

    // A setting whose type was read back without notification, then refreshed.
    Ground ground(nullptr);
    auto *type = static_cast<VAZevir::ListParameter *>(
        ground.paramContainer()->getParamByName(QStringLiteral("groundType")));
    ASSERT_NE(type, nullptr);
    type->setValue(Ground::Tarmac, true);
    ground.setGraph(&root);
    ground.paramChanged(nullptr);
    EXPECT_EQ(ground.groundNode(), first);
    EXPECT_EQ(ground.groundGraph(), first->parentGraph());
    EXPECT_EQ(ground.detailSize(), 8.0f);
    ground.paramContainer()->setFloatParam(QStringLiteral("detailSize"), 2.0f);
    EXPECT_EQ(floatOf(first, "detailSize"), 2.0f);
    EXPECT_EQ(floatOf(second, "detailSize"), 3.0f);

    // With the type None a refresh attaches to nothing.
    type->setValue(Ground::None, true);
    ground.paramChanged(nullptr);
    EXPECT_EQ(ground.groundNode(), nullptr);
}
