// The node-bound tool base: which node a tool binds to, the status rule of node-bound rows, the
// parameter copy through the stored form, and the one factory shape with its warning line.

#include "ovtestnodes.h"
#include "warningcollectingtest.h"

#include "lton_basetool.h"
#include "lton_geometricnode.h"
#include "lton_toolfactory.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

using namespace OVNodesTest;
using LTOVNodes::BaseTool;

namespace {

// A node class with a type record of its own, as the mesh editor and the lofted object have.
class BoundNode : public TestNode
{
public:
    // The address of this record is what a node's type pointer is set to, so a test can also give
    // it to a node of another class.
    static const OVNodeDescriptor m_descriptor;

    // NodePublisher and Node are virtual bases, so this most derived class has to construct them
    // itself; initialisers for them in TestNode are ignored here.
    explicit BoundNode(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , TestNode(name)
    {
        // Must come after the TestNode base is built, since type is replaced here for this class.
        type = &m_descriptor;
    }
};

const OVNodeDescriptor BoundNode::m_descriptor(QStringLiteral("test.bound"),
    QUuid(QStringLiteral("{0d0d0d0d-1111-2222-3333-444444444444}")), QStringLiteral("Bound"),
    QString(), nullptr, nullptr, nullptr);

// A node posing as the scene camera.
const OVNodeDescriptor &cameraNodeType()
{
    // Built on the first call, so the camera's identifier is fetched while a test runs and not
    // during static initialisation, whose order across translation units is not fixed.
    static const OVNodeDescriptor type(QStringLiteral("aux.camera"), LTOVNodes::NodeTypes::camera(),
        QStringLiteral("Camera"), QString(), nullptr, nullptr, nullptr);
    return type;
}

using BoundTool = BaseTool<BoundNode>;

// A tool made by the factory helper: it keeps what it was made with.
class FactoryTool : public BoundTool
{
public:
    // The warning expected for an empty graph list at the end of the tests begins with this text,
    // so both have to change together.
    static constexpr const char *ClassName = "FactoryTool";

    FactoryTool(const QList<OVNodeGraph *> &graphs, LTOVNodes::IEventDispatcher *dispatcher,
        LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params)
        : BoundTool(graphs, dispatcher, callback)
        , params(params)
    { }

    VAZevir::IParameterContainer *params;
};

// QList of pointers does not convert to QList of pointers to const, so the list that status()
// takes has to be built by copying the pointers.
QList<const OVNodeGraph *> constList(const QList<OVNodeGraph *> &graphs)
{
    return QList<const OVNodeGraph *>(graphs.begin(), graphs.end());
}

struct Scene
{
    Scene()
        : root(nullptr, nullptr)
    {
        // The object starts without nodes, which the status cases below rely on when they expect 1
        // for it.
        object = root.addSubGraph(-1);
    }

    OVNodeGraph root;
    OVNodeGraph *object;
};

} // namespace

TEST(BaseTool, BindsToTheFirstNodeOfItsTypeAmongTheFirstGraphsOwnNodes)
{
    Scene scene;
    OVNodeGraph *inner = scene.object->addSubGraph(-1);
    inner->addNode(new BoundNode(QStringLiteral("nested")), -1);
    scene.object->addNode(new TestNode(QStringLiteral("other")), -1);

    // Only inside a sub-graph: nothing to bind.
    {
        // The object now holds a bound node one level down and a plain node of its own, so a
        // search that descended into sub-graphs or ignored the type would show here.
        BoundTool tool({scene.object}, nullptr, nullptr);
        EXPECT_EQ(tool.graph, scene.object);
        EXPECT_EQ(tool.target, nullptr);
        EXPECT_EQ(tool.node, nullptr);
    }

    auto *first = new BoundNode(QStringLiteral("first"));
    scene.object->addNode(first, -1);
    scene.object->addNode(new BoundNode(QStringLiteral("second")), -1);
    OVNodeGraph *second = scene.root.addSubGraph(-1);
    auto *elsewhere = new BoundNode(QStringLiteral("elsewhere"));
    second->addNode(elsewhere, -1);

    // Both graphs hold a suitable node. The tool keeps the whole list but binds within the first
    // graph, where "first" was added before "second".
    BoundTool tool({scene.object, second}, nullptr, nullptr);
    EXPECT_EQ(tool.graphs, (QList<OVNodeGraph *> {scene.object, second}));
    EXPECT_EQ(tool.graph, scene.object);
    EXPECT_EQ(tool.target, first);
    // The cast gives both sides the same static type; target and node name one object through
    // different classes.
    EXPECT_EQ(tool.node, static_cast<LTOVNodes::OVNode *>(first));
    EXPECT_EQ(BoundTool::ownerNode(second), elsewhere);
    EXPECT_EQ(BoundTool::ownerNode(nullptr), nullptr);

    // Bound once: a node added later in front changes nothing.
    scene.object->addNode(new BoundNode(QStringLiteral("later")), -1);
    EXPECT_EQ(tool.target, first);

    // The base answers 0 and hands out its graphs when asked.
    QList<OVNodeGraph *> out;
    EXPECT_EQ(tool.activeStatus(&out, false), 0);
    EXPECT_EQ(out, tool.graphs);
    EXPECT_EQ(tool.activeStatus(nullptr, true), 0);
}

TEST(BaseTool, ANodeCarryingTheTypeButOfAnotherClassIsNotBound)
{
    // The type record alone is not enough to bind: this node carries BoundNode's record but is a
    // plain TestNode, and handing it out as a BoundNode pointer would be invalid.
    Scene scene;
    auto *lookalike = new TestNode(QStringLiteral("lookalike"));
    lookalike->type = &BoundNode::m_descriptor;
    scene.object->addNode(lookalike, -1);
    BoundTool tool({scene.object}, nullptr, nullptr);
    EXPECT_EQ(tool.target, nullptr);
    EXPECT_EQ(tool.node, nullptr);
}

TEST(BaseTool, StatusOfNodeBoundRows)
{
    Scene scene;
    OVNodeGraph *withNode = scene.root.addSubGraph(-1);
    withNode->addNode(new BoundNode(QStringLiteral("bound")), -1);
    OVNodeGraph *withCamera = scene.root.addSubGraph(-1);
    auto *camera = new TestNode(QStringLiteral("camera"));
    camera->type = &cameraNodeType();
    withCamera->addNode(camera, -1);
    // The bound node beside the camera makes the case telling: the expected 0 shows that a camera
    // outranks the node, which would otherwise give 2.
    withCamera->addNode(new BoundNode(QStringLiteral("beside the camera")), -1);
    OVNodeGraph *nestedNode = scene.root.addSubGraph(-1);
    nestedNode->addSubGraph(-1)->addNode(new BoundNode(QStringLiteral("nested")), -1);
    OVNodeGraph *nestedCamera = scene.root.addSubGraph(-1);
    auto *innerCamera = new TestNode(QStringLiteral("inner camera"));
    innerCamera->type = &cameraNodeType();
    nestedCamera->addSubGraph(-1)->addNode(innerCamera, -1);
    // The root holds a bound node too, so its expected 0 comes from being the root and not from
    // lacking the node.
    scene.root.addNode(new BoundNode(QStringLiteral("in the root")), -1);

    struct Case
    {
        const char *what;
        QList<OVNodeGraph *> graphs;
        int status;
    };
    // In these cases 0 covers the wrong number or kind of graph, 1 a usable object without the
    // node among its own nodes, and 2 an object that has it. Cameras and nodes in sub-graphs do
    // not count.
    const Case cases[] = {
        {"no graph", {}, 0},
        {"two graphs", {withNode, scene.object}, 0},
        {"the root, even holding the node", {&scene.root}, 0},
        {"a graph holding a camera directly", {withCamera}, 0},
        {"an object without the node", {scene.object}, 1},
        {"the node only in a sub-graph", {nestedNode}, 1},
        {"a camera only in a sub-graph", {nestedCamera}, 1},
        {"an object holding the node", {withNode}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoundTool::status(constList(c.graphs), nullptr), c.status);
        // Whatever the pointer held before, the rule hands out no container.
        VAZevir::ParameterContainer placeholder(QStringLiteral("x"), QString());
        // Starts non-null, so finding null afterwards proves that status() wrote the pointer and
        // did not merely leave it.
        VAZevir::IParameterContainer *out = &placeholder;
        EXPECT_EQ(BoundTool::status(constList(c.graphs), &out), c.status);
        EXPECT_EQ(out, nullptr);
    }
}

namespace {

// A container with an int, a float group and a list, each with its own storage.
struct ToolSettings
{
    // Each parameter gets the address of a member of this object, so a ToolSettings must stay
    // where it was built; a copy's container would not refer to the copy's own values.
    explicit ToolSettings(const QString &name)
        : container(name, QString())
    {
        VAZevir::ParameterList list(QStringLiteral("settings"), true);
        list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("steps"),
            QStringLiteral("Steps"), &container, &steps, 1, 0, 100, 4, false, 1));
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("offset"),
            QStringLiteral("Offset"), &container, offset, 3, -10.0f, 10.0f, 0.0f, false, 1));
        // The item values 0 and 3 differ from the positions 0 and 1, so a copy that confused value
        // with position would be noticed.
        const VAZevir::ListItem items[]
            = {{0, QStringLiteral("Vertices")}, {3, QStringLiteral("Faces")}};
        list.parameters.append(new VAZevir::ListParameter(QStringLiteral("mode"),
            QStringLiteral("Mode"), &container, &mode, items, 2, 0, 1));
        container.paramLists().append(list);
    }

    int steps = 0;
    float offset[3] = {};
    int mode = 0;
    // Declared last and so destroyed first, while the steps, offset and mode that its parameters
    // point to still exist.
    VAZevir::ParameterContainer container;
};

} // namespace

TEST(BaseTool, CopyParamsCarriesEveryValueThroughTheStoredForm)
{
    ToolSettings edited(QStringLiteral("settings"));
    ToolSettings own(QStringLiteral("settings"));
    ASSERT_EQ(edited.container.setIntParam(QStringLiteral("steps"), 17), 1);
    // All three lie within -10 to 10 and are exact in binary floating point, so they can be
    // compared for equality after passing through the stored form.
    const float offset[3] = {1.5f, -2.25f, 8.0f};
    ASSERT_GT(edited.container.setFloatGroupParam(QStringLiteral("offset"), offset), 0);
    edited.container.setListParam(QStringLiteral("mode"), 3);
    ASSERT_EQ(edited.mode, 3);

    // The destination comes first, the source second.
    BoundTool::copyParams(&own.container, &edited.container);
    EXPECT_EQ(own.steps, 17);
    EXPECT_EQ(own.offset[0], 1.5f);
    EXPECT_EQ(own.offset[1], -2.25f);
    EXPECT_EQ(own.offset[2], 8.0f);
    EXPECT_EQ(own.mode, 3);
    // The source is only read.
    EXPECT_EQ(edited.steps, 17);

    // A missing side does nothing.
    BoundTool::copyParams(&own.container, nullptr);
    BoundTool::copyParams(nullptr, &edited.container);
    EXPECT_EQ(own.steps, 17);
}

using ToolFactory = WarningCollectingTest;

TEST_F(ToolFactory, MakesTheToolForGraphsAndWarnsForAnEmptyList)
{
    Scene scene;
    VAZevir::ParameterContainer params(QStringLiteral("p"), QString());
    // Made-up addresses that are compared but not dereferenced; a factory or tool constructor that
    // called through them would crash the test.
    auto *callback = reinterpret_cast<LTOVNodes::IToolCallback *>(0x10);
    auto *dispatcher = reinterpret_cast<LTOVNodes::IEventDispatcher *>(0x20);

    // Taking the address through ToolCreateFunction also checks at compile time that the template
    // has the signature expected of a factory.
    const LTOVNodes::ToolCreateFunction create = &LTOVNodes::createTool<FactoryTool>;
    std::unique_ptr<LTOVNodes::ITool> tool(create({scene.object}, dispatcher, callback, &params));
    auto *made = dynamic_cast<FactoryTool *>(tool.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->graphs, (QList<OVNodeGraph *> {scene.object}));
    EXPECT_EQ(made->dispatcher, dispatcher);
    EXPECT_EQ(made->callback, callback);
    EXPECT_EQ(made->params, &params);
    EXPECT_TRUE(warnings().isEmpty());

    // The other arguments are valid, so the null result is due to the empty list alone. No warning
    // was recorded before, so the comparison below also fixes the number of warnings at one.
    EXPECT_EQ(create({}, dispatcher, callback, &params), nullptr);
    EXPECT_EQ(warnings(),
        QStringList {QStringLiteral("FactoryTool tool creation failed: nodegraph is not specified")});
}
