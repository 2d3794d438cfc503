#include "loftertestsupport.h"

#include "lton_createloftingobjecttool.h"
#include "lton_createloftingobjectundo.h"

#include "scripttoolhost.h"

#include "lton_geometricnode.h"
#include "lton_tooltables.h"

#include "ltn_terminal.h"

#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace LofterTest;
using LTOVNodes::CreateLoftingObjectTool;
using LTOVNodes::CreateLoftingObjectUndo;
using LTOVNodes::NodeLofter;
using LTOVNodes::OVNodeGraph;

namespace {

const char MaterialDispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
const char TransformType[] = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";
const char MaterialType[] = "53dc9f4f-f30d-4723-8636-bb3c99242a28";

const LTOVNodes::ToolDescriptor &creatorRow()
{
    return *LTOVNodes::BuiltinTools::table(LTOVNodes::BuiltinTools::NodeLofter);
}

bool isOfType(const LTNodes::Node *node, const char *uuid)
{
    return LTOVNodes::NodeTypes::isOfType(node, QUuid(QLatin1String(uuid)));
}

// The node of graph (its own nodes) of that type; null when there is none.
LTNodes::Node *nodeOfType(const LTNodes::NodeGraph *graph, const char *uuid)
{
    for (LTNodes::Node *node : graph->nodeList()) {
        if (isOfType(node, uuid))
            return node;
    }
    return nullptr;
}

bool linked(LTNodes::Node *from, const char *out, LTNodes::Node *to, const char *in)
{
    LTNodes::Terminal *source = from->getTerminal(QLatin1String(out));
    LTNodes::Terminal *target = to->getTerminal(QLatin1String(in));
    if (!source || !target)
        return false;
    for (int i = 0; i < source->numConnections(); ++i) {
        if (source->connectedTo(i) == target)
            return true;
    }
    return false;
}

// A root that lists the lofter type, with nothing in it.
struct EmptyScene
{
    EmptyScene()
        : root(nullptr, nullptr)
    {
        registerTypes();
        root.addNodeType(&NodeLofter::m_descriptor);
    }

    OVNodeGraph root;
};

class CreateLoftingObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTypes(); }
};

} // namespace

TEST_F(CreateLoftingObjectTest, CreatorOnAnEmptyRootMakesTheLofterObjectAndBindsToIt)
{
    EmptyScene scene;
    StackHost host;
    EXPECT_EQ(creatorRow().status({&scene.root}, nullptr), 1);
    std::unique_ptr<LTOVNodes::ITool> tool(
        creatorRow().create({&scene.root}, nullptr, &host, nullptr));
    ASSERT_TRUE(tool);

    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Lofter Object"));
    EXPECT_EQ(host.changesWithoutCommand, 1);
    ASSERT_EQ(scene.root.numNodes(), 1);
    LTNodes::NodeGraph *object = scene.root.LTNodes::NodeGraph::node(0)->toNodeGraph();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->name(), QStringLiteral("Lofter"));

    // The lofter, the dispatcher and the transform, and the material's own sub-graph.
    ASSERT_EQ(object->numNodes(), 4);
    auto *lofter = dynamic_cast<NodeLofter *>(object->node(0));
    LTNodes::Node *dispatcher = nodeOfType(object, MaterialDispatcherType);
    LTNodes::Node *transform = nodeOfType(object, TransformType);
    ASSERT_TRUE(lofter);
    ASSERT_TRUE(dispatcher);
    ASSERT_TRUE(transform);
    LTNodes::NodeGraph *materialGraph = nullptr;
    for (LTNodes::Node *node : object->nodeList()) {
        if (node->toNodeGraph())
            materialGraph = node->toNodeGraph();
    }
    ASSERT_TRUE(materialGraph);
    EXPECT_EQ(materialGraph->name(), QStringLiteral("Material"));
    ASSERT_EQ(materialGraph->numNodes(), 1);
    LTNodes::Node *material = materialGraph->node(0);
    EXPECT_TRUE(isOfType(material, MaterialType));

    EXPECT_TRUE(linked(lofter, "out", dispatcher, "geom"));
    EXPECT_TRUE(linked(material, "out", dispatcher, "mat1"));
    EXPECT_TRUE(linked(dispatcher, "out", transform, "in"));

    auto *creator = static_cast<CreateLoftingObjectTool *>(tool.get());
    EXPECT_EQ(creator->lofter(), lofter);
    QList<OVNodeGraph *> graphs;
    EXPECT_EQ(tool->activeStatus(&graphs, false), 1);
    EXPECT_EQ(graphs, QList<OVNodeGraph *> {dynamic_cast<OVNodeGraph *>(object)});

    // The line editing ends: the creator is finished; gone, it shows the mesh again.
    LTOVNodes::LofterDrawer::shared(lofter)->lineShared.drawingMode = LTOVNodes::Edit;
    LTOVNodes::LofterDrawer::shared(lofter)->finished = true;
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    tool.reset();
    EXPECT_EQ(LTOVNodes::LofterDrawer::shared(lofter)->lineShared.drawingMode, LTOVNodes::Normal);
}

TEST_F(CreateLoftingObjectTest, UndoParksTheObjectAfterTellingTheHostAndRedoBringsTheSameUids)
{
    EmptyScene scene;
    StackHost host;
    auto *command
        = new CreateLoftingObjectUndo(QStringLiteral("Lofter Object"), &scene.root, &host);
    host.notifyChange(command);
    NodeLofter *lofter = command->lofter();
    ASSERT_TRUE(lofter);
    LTNodes::NodeGraph *object = lofter->LTNodes::Node::parentGraph();
    const int objectUid = object->graphUid();
    const int lofterUid = lofter->graphUid();
    QList<int> uids;
    for (const LTNodes::Node *node : object->nodeList())
        uids.append(node->graphUid());

    host.stack.undo();
    ASSERT_EQ(host.removedGraphs, QList<LTNodes::NodeGraph *> {object});
    EXPECT_EQ(host.graphsInSceneWhenRemoved, QList<bool> {true});
    EXPECT_EQ(scene.root.numNodes(), 0);
    EXPECT_EQ(command->lofter(), nullptr);
    EXPECT_EQ(host.changesWithoutCommand, 2);

    host.stack.redo();
    ASSERT_EQ(scene.root.numNodes(), 1);
    EXPECT_EQ(scene.root.findNode(objectUid, false), object);
    EXPECT_EQ(command->lofter(), lofter);
    EXPECT_EQ(lofter->graphUid(), lofterUid);
    QList<int> uidsAfter;
    for (const LTNodes::Node *node : object->nodeList())
        uidsAfter.append(node->graphUid());
    std::sort(uids.begin(), uids.end());
    std::sort(uidsAfter.begin(), uidsAfter.end());
    EXPECT_EQ(uidsAfter, uids);
    EXPECT_EQ(host.changesWithoutCommand, 3);

    // Undone and dropped from the stack, the step takes the parked object with it.
    host.stack.undo();
    host.stack.clear();
    EXPECT_EQ(scene.root.numNodes(), 0);
}

TEST_F(CreateLoftingObjectTest, AnUnlistedLofterTypeLeavesNothingBehind)
{
    // A root as every root is: the lofter type is not among its types.
    OVNodeGraph root(nullptr, nullptr);
    StackHost host;
    auto *command = new CreateLoftingObjectUndo(QStringLiteral("Lofter Object"), &root, &host);
    command->redo();
    EXPECT_EQ(root.numNodes(), 0);
    EXPECT_EQ(command->lofter(), nullptr);
    EXPECT_TRUE(command->isObsolete());
    EXPECT_EQ(host.changesWithoutCommand, 0);
    // Undo and redo of the failed step change nothing either.
    command->undo();
    command->redo();
    EXPECT_EQ(root.numNodes(), 0);
    delete command;

    // Through the creator: the stack drops the obsolete step and the creator reports 0.
    std::unique_ptr<LTOVNodes::ITool> tool(
        CreateLoftingObjectTool::create({&root}, nullptr, &host, nullptr));
    ASSERT_TRUE(tool);
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_EQ(root.numNodes(), 0);
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
}

TEST_F(CreateLoftingObjectTest, CreatorBindsAnExistingLofterUnderTheScriptHost)
{
    LofterScene scene;
    scene.shared().finished = true;
    OVNodesTest::ScriptToolHost host;
    std::unique_ptr<LTOVNodes::ITool> tool(
        CreateLoftingObjectTool::create(scene.graphs(), nullptr, &host, nullptr));
    ASSERT_TRUE(tool);
    EXPECT_TRUE(host.commandTexts.isEmpty());
    EXPECT_EQ(static_cast<CreateLoftingObjectTool *>(tool.get())->lofter(), scene.lofter);
    EXPECT_FALSE(scene.shared().finished);
    EXPECT_EQ(tool->activeStatus(nullptr, false), 1);

    // Under the script host the step is gone once it ran: the new lofter is bound all the same.
    EmptyScene empty;
    std::unique_ptr<LTOVNodes::ITool> creator(
        CreateLoftingObjectTool::create({&empty.root}, nullptr, &host, nullptr));
    EXPECT_EQ(host.commandTexts, QStringList {QStringLiteral("Lofter Object")});
    NodeLofter *made = static_cast<CreateLoftingObjectTool *>(creator.get())->lofter();
    ASSERT_TRUE(made);
    EXPECT_TRUE(empty.root.containsNode(made, true));
}

TEST_F(CreateLoftingObjectTest, CreatorStatusByGraph)
{
    LofterScene scene;
    OVNodeGraph *plain = scene.root.addSubGraph(-1);
    // A camera two graphs down.
    OVNodeGraph *rig = scene.root.addSubGraph(-1);
    OVNodeGraph *mount = rig->addSubGraph(-1);
    ASSERT_TRUE(mount->addNode(LTOVNodes::NodeTypes::camera().toString(), -1));

    struct Case
    {
        const char *label;
        QList<const OVNodeGraph *> graphs;
        int expected;
    };
    const Case cases[] = {
        {"nothing selected: the root", {&scene.root}, 1},
        {"a camera anywhere", {rig}, 1},
        {"a lofter", {scene.object}, 2},
        {"an object without one", {plain}, 0},
        {"two objects", {scene.object, plain}, 0},
        {"no graph", {}, 0},
    };
    for (const Case &c : cases) {
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(CreateLoftingObjectTool::status(c.graphs, &out), c.expected) << c.label;
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        ASSERT_TRUE(container) << c.label;
        EXPECT_EQ(container->name(), QStringLiteral("lofter"));
        EXPECT_TRUE(container->paramLists().isEmpty());
        EXPECT_EQ(container->helpItem().title(), QStringLiteral("Lofter Tool"));
    }
    EXPECT_EQ(CreateLoftingObjectTool::create({}, nullptr, nullptr, nullptr), nullptr);
}
