// The undoable deletion and insertion of scene objects, in cores with and without a main window:
// objects come back into the graphs they were in, with their uids and their links to nodes
// outside them.

#include "coretestsupport.h"

#include "ovcmdaddobject.h"
#include "ovcmddeleteobject.h"
#include "ovcore.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The scene: "A" and "C" in the root graph, A's transform feeding C's transform through its
// position output "posX" (a link from A to a node outside it); "Group" in the root graph holds
// "B", whose transform feeds the group's transform (a link from B to a node of its parent graph).
struct Scene
{
    CoreTest::SceneObjectGraph a;
    CoreTest::SceneObjectGraph c;
    LTNodes::NodeGraph *group = nullptr;
    LTNodes::Node *groupTransform = nullptr;
    LTNodes::NodeGraph *b = nullptr;
    LTNodes::Node *bTransform = nullptr;
};

// Whether from's terminal out is linked to to's terminal in.
bool linked(LTNodes::Node *from, const char *out, LTNodes::Node *to, const char *in)
{
    LTNodes::Terminal *terminal = from ? from->getTerminal(QLatin1String(out)) : nullptr;
    if (!terminal || !to)
        return false;
    for (int i = 0; i < terminal->numConnections(); ++i) {
        if (terminal->connectedToHost(i) == to) {
            LTNodes::Terminal *other = to->getTerminal(QLatin1String(in));
            return other && other->numConnections() > 0;
        }
    }
    return false;
}

class ObjectCommands : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        core = std::make_unique<OVCore>(GetParam() ? &host : nullptr);
        root = core->tracer()->graph();

        scene.a = CoreTest::addSphereGraph(*core, QStringLiteral("A"), 1.0f, 0.0f, 0.0f);
        scene.c = CoreTest::addSphereGraph(*core, QStringLiteral("C"), -1.0f, 0.0f, 0.0f);
        ASSERT_NE(scene.a.transform, nullptr);
        ASSERT_NE(scene.c.transform, nullptr);
        ASSERT_EQ(scene.a.transform->connect(
                      QStringLiteral("posX"), scene.c.transform, QStringLiteral("in")),
            0);

        scene.group = root->addSubGraph(-1);
        ASSERT_NE(scene.group, nullptr);
        scene.group->setName(QStringLiteral("Group"));
        scene.groupTransform = scene.group->addNode(QStringLiteral("geometry.afftrans"), -1);
        scene.b = scene.group->addSubGraph(-1);
        ASSERT_NE(scene.b, nullptr);
        scene.b->setName(QStringLiteral("B"));
        LTNodes::Node *bShape = scene.b->addNode(QStringLiteral("geometry.shape"), -1);
        scene.bTransform = scene.b->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_NE(bShape, nullptr);
        ASSERT_NE(scene.bTransform, nullptr);
        ASSERT_EQ(
            bShape->connect(QStringLiteral("out"), scene.bTransform, QStringLiteral("in")), 0);
        ASSERT_EQ(scene.bTransform->connect(
                      QStringLiteral("out"), scene.groupTransform, QStringLiteral("in")),
            0);

        core->updateAfterChangingGraph(nullptr);
        objectA = core->findObjectOfNode(scene.a.graph);
        objectB = core->findObjectOfNode(scene.b);
        ASSERT_NE(objectA, nullptr);
        ASSERT_NE(objectB, nullptr);
        aUid = scene.a.graph->graphUid();
        bUid = scene.b->graphUid();
        aNodeUids = {scene.a.shape->graphUid(), scene.a.transform->graphUid()};
        groupUid = scene.group->graphUid();
    }

    void TearDown() override { core.reset(); }

    LTNodes::NodeGraph *graphOf(int uid)
    {
        LTNodes::Node *node = root->findNode(uid, true);
        return node ? node->toNodeGraph() : nullptr;
    }

    // Checks that A and B stand where they stood, with their uids, objects and outside links.
    void expectRestored(const QString &nameOfA)
    {
        LTNodes::NodeGraph *a = graphOf(aUid);
        LTNodes::NodeGraph *b = graphOf(bUid);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->parentGraph(), root);
        EXPECT_EQ(b->parentGraph(), scene.group);
        EXPECT_EQ(a->name(), nameOfA);
        QList<int> uids;
        for (LTNodes::Node *node : a->nodeList())
            uids.append(node->graphUid());
        EXPECT_EQ(uids, aNodeUids);
        EXPECT_TRUE(linked(a->lastNode(), "posX", scene.c.transform, "in"));
        EXPECT_TRUE(linked(b->lastNode(), "out", scene.groupTransform, "in"));
        LTNGObject *restoredA = core->findObjectOfNode(a);
        ASSERT_NE(restoredA, nullptr);
        EXPECT_TRUE(core->objectList().contains(restoredA));
        LTNGObject *restoredB = core->findObjectOfNode(b);
        ASSERT_NE(restoredB, nullptr);
        EXPECT_EQ(restoredB->getRootObject(), core->findObjectOfNode(scene.group));
    }

    void expectRemoved()
    {
        EXPECT_EQ(root->findNode(aUid, true), nullptr);
        EXPECT_EQ(root->findNode(bUid, true), nullptr);
        EXPECT_EQ(scene.group->numNodes(), 1); // the group's transform
        EXPECT_EQ(scene.groupTransform->getTerminal(QStringLiteral("in"))->numConnections(), 0);
        // C's own shape is all that still feeds C's transform.
        EXPECT_EQ(scene.c.transform->getTerminal(QStringLiteral("in"))->numConnections(), 1);
        for (LTNGObject *object : core->objectList())
            EXPECT_NE(object->nodeGraph(), nullptr);
    }

    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    LTOVNodes::OVNodeGraph *root = nullptr;
    Scene scene;
    LTNGObject *objectA = nullptr;
    LTNGObject *objectB = nullptr;
    int aUid = -1;
    int bUid = -1;
    int groupUid = -1;
    QList<int> aNodeUids;
};

TEST_P(ObjectCommands, DeletingTwoObjectsAndUndoingRestoresBoth)
{
    QUndoStack *stack = core->undoStack();
    stack->push(new OVCmdDeleteObject(core.get(), root, {objectA, objectB}));
    EXPECT_EQ(stack->text(0), QStringLiteral("Delete Objects"));
    expectRemoved();

    stack->undo();
    expectRestored(QStringLiteral("A"));

    // The next redo snapshots A as it is now: a change made after the undo survives the next
    // round.
    graphOf(aUid)->setName(QStringLiteral("A2"));
    stack->redo();
    expectRemoved();
    stack->undo();
    expectRestored(QStringLiteral("A2"));
}

TEST_P(ObjectCommands, AnObjectListedTwiceIsDeletedAndRestoredOnce)
{
    const int rootNodes = root->numNodes();
    QUndoStack *stack = core->undoStack();
    stack->push(new OVCmdDeleteObject(core.get(), root, {objectA, objectA}));
    EXPECT_EQ(stack->text(0), QStringLiteral("Delete A"));
    EXPECT_EQ(root->numNodes(), rootNodes - 1);
    EXPECT_EQ(root->findNode(aUid, true), nullptr);

    stack->undo();
    EXPECT_EQ(root->numNodes(), rootNodes);
    ASSERT_NE(graphOf(aUid), nullptr);
    int graphsNamedA = 0;
    for (LTNodes::Node *node : root->nodeList()) {
        if (node->toNodeGraph() && node->name() == QLatin1String("A"))
            ++graphsNamedA;
    }
    EXPECT_EQ(graphsNamedA, 1);
}

TEST_P(ObjectCommands, AnObjectListedWithItsGroupComesBackOnce)
{
    LTNGObject *group = core->findObjectOfNode(scene.group);
    ASSERT_NE(group, nullptr);
    QUndoStack *stack = core->undoStack();
    // B lies inside the group: it goes with the group and must not come back a second time.
    stack->push(new OVCmdDeleteObject(core.get(), root, {group, objectB}));
    EXPECT_EQ(root->findNode(groupUid, true), nullptr);
    EXPECT_EQ(root->findNode(bUid, true), nullptr);

    stack->undo();
    LTNodes::NodeGraph *restoredGroup = graphOf(groupUid);
    ASSERT_NE(restoredGroup, nullptr);
    ASSERT_NE(graphOf(bUid), nullptr);
    EXPECT_EQ(graphOf(bUid)->parentGraph(), restoredGroup);
    EXPECT_EQ(restoredGroup->numNodes(), 2); // the transform and B, once
}

TEST_P(ObjectCommands, InsertUndoRemovesAndRedoRestoresWithItsUid)
{
    CoreTest::SceneObjectGraph d = CoreTest::addSphereGraph(*core, QStringLiteral("D"), 0.0f, 4.0f);
    ASSERT_NE(d.graph, nullptr);
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *object = core->findObjectOfNode(d.graph);
    ASSERT_NE(object, nullptr);
    const int uid = d.graph->graphUid();
    const QList<int> nodeUids {d.shape->graphUid(), d.transform->graphUid()};

    QUndoStack *stack = core->undoStack();
    stack->push(new OVCmdAddObject(core.get(), object));
    EXPECT_EQ(stack->text(0), QStringLiteral("Insert D"));
    // The push's redo leaves the object as it is.
    EXPECT_EQ(core->findObjectOfNode(d.graph), object);
    EXPECT_TRUE(core->objectList().contains(object));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stack->undo();
        EXPECT_EQ(root->findNode(uid, true), nullptr);
        for (LTNGObject *listed : core->objectList())
            EXPECT_NE(listed->nodeGraph(), nullptr);

        stack->redo();
        LTNodes::NodeGraph *graph = graphOf(uid);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->parentGraph(), root);
        QList<int> uids;
        for (LTNodes::Node *node : graph->nodeList())
            uids.append(node->graphUid());
        EXPECT_EQ(uids, nodeUids);
        LTNGObject *restored = core->findObjectOfNode(graph);
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(core->objectList().contains(restored));
    }
}

INSTANTIATE_TEST_SUITE_P(HostedAndUiLess, ObjectCommands, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool> &info) {
        return info.param ? std::string("WithMainWindow") : std::string("WithoutMainWindow");
    });

} // namespace
