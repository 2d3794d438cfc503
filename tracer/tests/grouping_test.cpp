#include "connection.h"
#include "grouptool.h"
#include "groupundo.h"
#include "nodetransform.h"
#include "objecttransformundo.h"
#include "scenetestobjects.h"
#include "tracertypes.h"
#include "ungroupundo.h"

#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"

#include "ltn_terminal.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using namespace LTTracer;
using LTOVNodes::OVNodeGraph;

namespace {

// The host as the tools see it: pushes steps on an undo stack (which runs their redo), renews
// every graph of the scene on a null step, as the application reads the scene again, and records
// the graphs it was told go away.
class GroupingHost : public LTOVNodes::IToolCallback
{
public:
    explicit GroupingHost(OVNodeGraph *root)
        : root(root)
    { }

    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &) override { return nullptr; }
    void notifyChange(QUndoCommand *command) override
    {
        if (command) {
            stack.push(command);
            return;
        }
        ++renewals;
        renewAll(root);
    }
    void redrawScene() override { }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph) override { removed.append(graph); }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &list) override { buffers = list; }

    OVNodeGraph *root;
    QUndoStack stack;
    QList<QBuffer *> buffers;
    QList<LTNodes::NodeGraph *> removed;
    int renewals = 0;

private:
    static void renewAll(LTNodes::NodeGraph *graph)
    {
        graph->renew();
        for (LTNodes::Node *node : graph->nodeList()) {
            if (LTNodes::NodeGraph *inner = node->toNodeGraph())
                renewAll(inner);
        }
    }
};

// One object: its graph and the transform node at its end.
struct Object
{
    OVNodeGraph *graph = nullptr;
    NodeTransform *transform = nullptr;
};

LTNodes::Terminal *in(LTNodes::Node *node)
{
    return node->getTerminal(QStringLiteral("in"));
}

LTNodes::Terminal *out(LTNodes::Node *node)
{
    return node->getTerminal(QStringLiteral("out"));
}

// Whether the two terminals are linked.
bool linked(const LTNodes::Terminal *a, const LTNodes::Terminal *b)
{
    for (int i = 0; i < a->numConnections(); ++i) {
        if (a->connectedTo(i) == b)
            return true;
    }
    return false;
}

// The hosts of a terminal's partners, in link order.
QList<LTNodes::Node *> linkedHosts(const LTNodes::Terminal *terminal)
{
    QList<LTNodes::Node *> hosts;
    for (int i = 0; i < terminal->numConnections(); ++i)
        hosts.append(terminal->connectedToHost(i));
    return hosts;
}

class GroupingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTracerTypes(); }

    // A shape node (terminals "in" and "out") named name in graph.
    SceneTest::ObjectNode *addShape(LTNodes::NodeGraph *graph, const char *name)
    {
        auto *shape = new SceneTest::ObjectNode(QLatin1String(name));
        graph->addNode(shape, -1);
        return shape;
    }

    NodeTransform *addTransform(LTNodes::NodeGraph *graph)
    {
        auto *transform = new NodeTransform(0);
        graph->addNode(transform, -1);
        return transform;
    }

    // An object graph named name under parent (the root when null): a shape feeding a transform.
    Object addObject(const char *name, OVNodeGraph *parent = nullptr)
    {
        Object object;
        object.graph = (parent ? parent : &root)->addSubGraph(-1);
        object.graph->setName(QLatin1String(name));
        SceneTest::ObjectNode *shape = addShape(object.graph, "shape");
        object.transform = addTransform(object.graph);
        EXPECT_EQ(out(shape)->connect(in(object.transform)), 0);
        return object;
    }

    LTNodes::Node *find(int uid) const { return root.findNode(uid, true); }

    // The sub-graph of root named name; null when there is none or several.
    OVNodeGraph *graphNamed(const QString &name) const
    {
        OVNodeGraph *found = nullptr;
        for (LTNodes::Node *node : root.nodeList()) {
            if (node->toNodeGraph() && node->name() == name) {
                if (found)
                    return nullptr;
                found = dynamic_cast<OVNodeGraph *>(node);
            }
        }
        return found;
    }

    OVNodeGraph root {nullptr, nullptr};
    GroupingHost host {&root};
};

// --- Connections and branches -------------------------------------------------------------------

TEST_F(GroupingTest, StoredConnectionsComeBackByUid)
{
    Object a = addObject("A");
    Object b = addObject("B");
    Object c = addObject("C");
    ASSERT_EQ(out(a.transform)->connect(in(b.transform)), 0);
    ASSERT_EQ(out(a.transform)->connect(in(c.transform)), 0);

    QList<Connection> records;
    storeConnections(out(a.transform), records);
    ASSERT_EQ(records.size(), 2);
    // One record per link in link order, from the recorded terminal's side; the links stay.
    EXPECT_EQ(records.at(0).fromUid, a.transform->graphUid());
    EXPECT_EQ(records.at(0).fromTerminal, QStringLiteral("out"));
    EXPECT_EQ(records.at(0).toUid, b.transform->graphUid());
    EXPECT_EQ(records.at(0).toTerminal, QStringLiteral("in"));
    EXPECT_EQ(records.at(1).toUid, c.transform->graphUid());
    EXPECT_EQ(out(a.transform)->numConnections(), 2);

    // Cut, and C deleted: B's link comes back, C's record is skipped.
    out(a.transform)->disconnectAll(false);
    const int cUid = c.transform->graphUid();
    root.removeNode(c.graph);
    Connection unknownTerminal = records.at(0);
    unknownTerminal.toTerminal = QStringLiteral("nothing");
    records.append(unknownTerminal);
    restoreConnections(records, &root);
    EXPECT_EQ(find(cUid), nullptr);
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *>({b.transform}));
    // Restoring again finds the link there and leaves it alone.
    restoreConnections(records, &root);
    EXPECT_EQ(out(a.transform)->numConnections(), 1);
}

TEST_F(GroupingTest, MoveBranchTakesFeedersAndNestedGraphsButNothingElse)
{
    // In graph F: head <- feeder <- (nested graph R holding K); head <- feeder2; and an unrelated
    // node U. A node O of another object also feeds feeder2: it is no part of F.
    OVNodeGraph *from = root.addSubGraph(-1);
    OVNodeGraph *to = root.addSubGraph(-1);
    Object other = addObject("Other");
    SceneTest::ObjectNode *head = addShape(from, "head");
    SceneTest::ObjectNode *feeder = addShape(from, "feeder");
    SceneTest::ObjectNode *feeder2 = addShape(from, "feeder2");
    SceneTest::ObjectNode *unrelated = addShape(from, "unrelated");
    OVNodeGraph *nested = from->addSubGraph(-1);
    SceneTest::ObjectNode *inner = addShape(nested, "inner");
    ASSERT_EQ(out(feeder)->connect(in(head)), 0);
    ASSERT_EQ(out(feeder2)->connect(in(head)), 0);
    ASSERT_EQ(out(inner)->connect(in(feeder)), 0);
    ASSERT_EQ(out(other.transform)->connect(in(feeder2)), 0);
    // A shared feeder reached twice: feeder also feeds feeder2.
    ASSERT_EQ(out(feeder)->connect(in(feeder2)), 0);
    const int uids[] = {head->graphUid(), feeder->graphUid(), feeder2->graphUid(),
        nested->graphUid(), inner->graphUid()};

    moveBranch(head, from, to);

    // Depth first, each node before its feeders: head, feeder, R, feeder2.
    EXPECT_EQ(to->nodeList(),
        QList<LTNodes::Node *>({head, feeder, static_cast<LTNodes::Node *>(nested), feeder2}));
    EXPECT_EQ(inner->parentGraph(), nested);
    EXPECT_EQ(from->nodeList(), QList<LTNodes::Node *>({unrelated}));
    EXPECT_EQ(other.transform->parentGraph(), other.graph);
    EXPECT_EQ(head->graphUid(), uids[0]);
    EXPECT_EQ(feeder->graphUid(), uids[1]);
    EXPECT_EQ(feeder2->graphUid(), uids[2]);
    EXPECT_EQ(nested->graphUid(), uids[3]);
    EXPECT_EQ(inner->graphUid(), uids[4]);
    // The links are untouched.
    EXPECT_EQ(linkedHosts(in(head)), QList<LTNodes::Node *>({feeder, feeder2}));
}

// --- Status -------------------------------------------------------------------------------------

TEST_F(GroupingTest, GroupStatusWantsTwoSiblings)
{
    Object a = addObject("A");
    Object b = addObject("B");
    Object c = addObject("C");
    Object nested = addObject("Nested", a.graph);
    struct Case
    {
        const char *what;
        QList<const OVNodeGraph *> graphs;
        int expected;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"one object", {a.graph}, 0},
        {"two siblings", {a.graph, b.graph}, 1},
        {"three siblings", {a.graph, b.graph, c.graph}, 1},
        {"different parents", {b.graph, nested.graph}, 0},
        {"a whole scene", {&root, a.graph}, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        VAZevir::IParameterContainer *params = reinterpret_cast<VAZevir::IParameterContainer *>(1);
        EXPECT_EQ(GroupTool::status(test.graphs, &params), test.expected);
        EXPECT_EQ(params, nullptr);
    }
}

TEST_F(GroupingTest, UngroupStatusWantsATransformWithTwoInputs)
{
    Object one = addObject("One");
    Object two = addObject("Two");
    addShape(two.graph, "second")
        ->connect(QStringLiteral("out"), two.transform, QStringLiteral("in"));
    // A graph of shapes whose downstream end is a shape fed by two others.
    OVNodeGraph *shapesOnly = root.addSubGraph(-1);
    SceneTest::ObjectNode *end = addShape(shapesOnly, "end");
    ASSERT_EQ(out(addShape(shapesOnly, "first"))->connect(in(end)), 0);
    ASSERT_EQ(out(addShape(shapesOnly, "second"))->connect(in(end)), 0);
    // The host asks on renewed graphs, which end in their downstream node.
    for (OVNodeGraph *graph : {one.graph, two.graph, shapesOnly})
        graph->renew();
    ASSERT_EQ(shapesOnly->lastNode(), end);
    struct Case
    {
        const char *what;
        QList<const OVNodeGraph *> graphs;
        int expected;
    };
    const Case cases[] = {
        {"one input", {one.graph}, 0},
        {"two inputs", {two.graph}, 1},
        {"two graphs", {two.graph, one.graph}, 0},
        {"last node not a transform", {shapesOnly}, 0},
        {"empty graph", {root.addSubGraph(-1)}, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        VAZevir::IParameterContainer *params = reinterpret_cast<VAZevir::IParameterContainer *>(1);
        EXPECT_EQ(UngroupTool::status(test.graphs, &params), test.expected);
        EXPECT_EQ(params, nullptr);
    }
}

TEST_F(GroupingTest, RegistryOffersGroupAndUngroup)
{
    Object a = addObject("A");
    Object b = addObject("B");
    addShape(a.graph, "second")->connect(QStringLiteral("out"), a.transform, QStringLiteral("in"));
    a.graph->renew();
    struct Case
    {
        const char *uuid;
        const char *name;
        LTOVNodes::ToolCreateFunction create;
        LTOVNodes::ToolStatusFunction status;
        QList<const OVNodeGraph *> applicable;
        QList<const OVNodeGraph *> inapplicable;
    };
    const Case cases[] = {
        {"15e17092-8e3e-438c-98a8-f958d75102d1", "Group", &GroupTool::create, &GroupTool::status,
            {a.graph, b.graph}, {a.graph}},
        {"a3783d96-3e67-4f16-a701-282b49bbb39a", "UnGroup", &UngroupTool::create,
            &UngroupTool::status, {a.graph}, {b.graph}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const LTOVNodes::ToolDescriptor *row
            = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(test.uuid)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(QString(row->name), QLatin1String(test.name));
        EXPECT_EQ(row->create, test.create);
        EXPECT_EQ(row->status, test.status);
        EXPECT_EQ(row->status(test.applicable, nullptr), 1);
        EXPECT_EQ(row->status(test.inapplicable, nullptr), 0);
    }
}

// --- Texts --------------------------------------------------------------------------------------

TEST_F(GroupingTest, CommandTextsNameTheObjects)
{
    Object a = addObject("A");
    Object b = addObject("B");
    Object c = addObject("C");
    Object group = addObject("Group");
    EXPECT_EQ(GroupUndo({a.graph, b.graph}, nullptr).text(), QStringLiteral("Group A and B"));
    EXPECT_EQ(
        GroupUndo({a.graph, b.graph, c.graph}, nullptr).text(), QStringLiteral("Group A, B, etc."));
    EXPECT_EQ(UngroupUndo({group.graph}, nullptr).text(), QStringLiteral("Ungroup Group"));
}

// --- Grouping -----------------------------------------------------------------------------------

TEST_F(GroupingTest, GroupingTwoObjectsIsOneUndoStep)
{
    Object a = addObject("A");
    Object b = addObject("B");
    const int aUid = a.graph->graphUid();
    const int bUid = b.graph->graphUid();

    std::unique_ptr<LTOVNodes::ITool> tool(
        GroupTool::create({a.graph, b.graph}, nullptr, &host, nullptr));
    QList<OVNodeGraph *> made;
    EXPECT_EQ(tool->activeStatus(&made, false), 0);
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.text(0), QStringLiteral("Group A and B"));
    EXPECT_EQ(host.removed, QList<LTNodes::NodeGraph *>({a.graph, b.graph}));

    // The root holds only the group; the group its transform and both objects, uids kept.
    ASSERT_EQ(root.numNodes(), 1);
    auto *group = dynamic_cast<OVNodeGraph *>(root.nodeList().first());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(made, QList<OVNodeGraph *>({group}));
    EXPECT_EQ(group->name(), QStringLiteral("Group"));
    EXPECT_EQ(a.graph->parentGraph(), group);
    EXPECT_EQ(b.graph->parentGraph(), group);
    EXPECT_EQ(a.graph->graphUid(), aUid);
    EXPECT_EQ(b.graph->graphUid(), bUid);
    // After the renewal the group ends in its transform, which takes both outputs and feeds
    // nothing.
    LTNodes::Node *transform = group->lastNode();
    ASSERT_TRUE(isTransformNode(transform));
    EXPECT_EQ(linkedHosts(in(transform)), QList<LTNodes::Node *>({a.transform, b.transform}));
    EXPECT_EQ(out(transform)->numConnections(), 0);
    const int groupUid = group->graphUid();
    const int transformUid = transform->graphUid();

    host.removed.clear();
    host.stack.undo();
    EXPECT_EQ(host.removed, QList<LTNodes::NodeGraph *>({group}));
    EXPECT_EQ(root.nodeList(), QList<LTNodes::Node *>({a.graph, b.graph}));
    EXPECT_EQ(find(aUid), a.graph);
    EXPECT_EQ(find(bUid), b.graph);
    EXPECT_EQ(find(groupUid), nullptr);
    EXPECT_EQ(find(transformUid), nullptr);
    EXPECT_EQ(out(a.transform)->numConnections(), 0);
    EXPECT_EQ(out(b.transform)->numConnections(), 0);

    // Redo groups again, in a new group and transform under the uids they had.
    host.stack.redo();
    ASSERT_EQ(root.numNodes(), 1);
    group = dynamic_cast<OVNodeGraph *>(root.nodeList().first());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->graphUid(), groupUid);
    EXPECT_EQ(group->lastNode()->graphUid(), transformUid);
    EXPECT_EQ(
        linkedHosts(in(group->lastNode())), QList<LTNodes::Node *>({a.transform, b.transform}));
    EXPECT_EQ(find(aUid), a.graph);
}

TEST_F(GroupingTest, GroupTakesOverTheFirstTargetAndUndoGivesItBack)
{
    Object a = addObject("A");
    Object b = addObject("B");
    Object parent = addObject("Parent");
    Object other = addObject("Other");
    // A feeds Parent and Other; B feeds Other. Only A's first target goes to the group.
    ASSERT_EQ(out(a.transform)->connect(in(parent.transform)), 0);
    ASSERT_EQ(out(a.transform)->connect(in(other.transform)), 0);
    ASSERT_EQ(out(b.transform)->connect(in(other.transform)), 0);
    LTNodes::Node *parentShape = linkedHosts(in(parent.transform)).first();
    LTNodes::Node *otherShape = linkedHosts(in(other.transform)).first();

    GroupTool tool({a.graph, b.graph}, &host);
    ASSERT_EQ(host.stack.count(), 1);
    auto *group = dynamic_cast<OVNodeGraph *>(a.graph->parentGraph());
    ASSERT_NE(group, nullptr);
    LTNodes::Node *transform = group->lastNode();
    EXPECT_EQ(linkedHosts(in(parent.transform)), QList<LTNodes::Node *>({parentShape, transform}));
    EXPECT_EQ(linkedHosts(in(other.transform)), QList<LTNodes::Node *>({otherShape}));
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *>({transform}));
    EXPECT_EQ(linkedHosts(out(b.transform)), QList<LTNodes::Node *>({transform}));

    host.stack.undo();
    // Every recorded link is back (restored last first); nothing points at the group.
    EXPECT_EQ(
        linkedHosts(in(parent.transform)), QList<LTNodes::Node *>({parentShape, a.transform}));
    EXPECT_EQ(
        linkedHosts(out(a.transform)), QList<LTNodes::Node *>({other.transform, parent.transform}));
    EXPECT_EQ(linkedHosts(out(b.transform)), QList<LTNodes::Node *>({other.transform}));
}

// A fed B: B's input would be the group's first target, which now lies inside the group; linking
// the group's transform to it would close a loop through the group.
TEST_F(GroupingTest, GroupingAnObjectWithItsConsumerMakesNoLoop)
{
    Object a = addObject("A");
    Object b = addObject("B");
    ASSERT_EQ(out(a.transform)->connect(in(b.transform)), 0);
    LTNodes::Node *bShape = linkedHosts(in(b.transform)).first();

    GroupTool tool({a.graph, b.graph}, &host);
    auto *group = dynamic_cast<OVNodeGraph *>(a.graph->parentGraph());
    ASSERT_NE(group, nullptr);
    LTNodes::Node *transform = group->lastNode();
    ASSERT_TRUE(isTransformNode(transform));
    EXPECT_EQ(out(transform)->numConnections(), 0);
    EXPECT_EQ(linkedHosts(in(b.transform)), QList<LTNodes::Node *>({bShape}));
    EXPECT_EQ(linkedHosts(in(transform)), QList<LTNodes::Node *>({a.transform, b.transform}));

    host.stack.undo();
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *>({b.transform}));
    EXPECT_EQ(root.nodeList(), QList<LTNodes::Node *>({a.graph, b.graph}));
}

TEST_F(GroupingTest, GroupingWithoutAHostChangesNothing)
{
    Object a = addObject("A");
    Object b = addObject("B");
    GroupTool tool({a.graph, b.graph}, nullptr);
    QList<OVNodeGraph *> made;
    EXPECT_EQ(tool.activeStatus(&made, false), 0);
    EXPECT_TRUE(made.isEmpty());
    EXPECT_EQ(root.nodeList(), QList<LTNodes::Node *>({a.graph, b.graph}));
}

// --- Ungrouping ---------------------------------------------------------------------------------

// An object "Obj" whose transform is fed by three shapes lying in its graph, links 0, 1 and 2,
// and feeds the transform of an object "Target".
class UngroupTest : public GroupingTest
{
protected:
    void SetUp() override
    {
        object.graph = root.addSubGraph(-1);
        object.graph->setName(QStringLiteral("Obj"));
        for (SceneTest::ObjectNode *&shape : shapes)
            shape = addShape(object.graph, "s");
        object.transform = addTransform(object.graph);
        for (SceneTest::ObjectNode *shape : shapes)
            ASSERT_EQ(out(shape)->connect(in(object.transform)), 0);
        target = addObject("Target");
        ASSERT_EQ(out(object.transform)->connect(in(target.transform)), 0);
        targetShape = linkedHosts(in(target.transform)).first();
        root.renew();
        object.graph->renew();
    }

    Object object;
    SceneTest::ObjectNode *shapes[3] = {nullptr, nullptr, nullptr};
    Object target;
    LTNodes::Node *targetShape = nullptr;
};

TEST_F(UngroupTest, ThreeShapesSplitIntoNamedObjects)
{
    const int transformUid = object.transform->graphUid();
    UngroupTool tool({object.graph}, &host);
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.text(0), QStringLiteral("Ungroup Obj"));
    EXPECT_EQ(host.removed, QList<LTNodes::NodeGraph *>({object.graph}));

    // The shape on the last link stays with the transform; link 1 went to "Obj2", link 0 to a
    // new graph named "Obj" alone, each with a new transform of its own.
    EXPECT_EQ(object.graph->nodeList(), QList<LTNodes::Node *>({shapes[2], object.transform}));
    EXPECT_EQ(linkedHosts(in(object.transform)), QList<LTNodes::Node *>({shapes[2]}));
    OVNodeGraph *second = graphNamed(QStringLiteral("Obj2"));
    ASSERT_NE(second, nullptr);
    OVNodeGraph *first = nullptr;
    for (LTNodes::Node *node : root.nodeList()) {
        if (node != object.graph && node->name() == QStringLiteral("Obj"))
            first = dynamic_cast<OVNodeGraph *>(node);
    }
    ASSERT_NE(first, nullptr);
    QList<OVNodeGraph *> listed;
    EXPECT_EQ(tool.activeStatus(&listed, false), 0);
    EXPECT_EQ(listed, QList<OVNodeGraph *>({first, second}));

    struct Split
    {
        OVNodeGraph *graph;
        SceneTest::ObjectNode *shape;
    };
    for (const Split &split : {Split {first, shapes[0]}, Split {second, shapes[1]}}) {
        SCOPED_TRACE(split.graph->name().toStdString());
        ASSERT_EQ(split.graph->numNodes(), 2);
        EXPECT_EQ(split.shape->parentGraph(), split.graph);
        LTNodes::Node *added = split.graph->lastNode();
        ASSERT_TRUE(isTransformNode(added));
        EXPECT_NE(added->graphUid(), transformUid);
        EXPECT_EQ(linkedHosts(out(split.shape)), QList<LTNodes::Node *>({added}));
        // Each object feeds what the old transform fed, from its own head.
        EXPECT_TRUE(linked(out(added), in(target.transform)));
    }
    // Target: its shape, the kept transform, then the new heads (last descriptor first).
    EXPECT_EQ(linkedHosts(in(target.transform)),
        QList<LTNodes::Node *>(
            {targetShape, object.transform, first->lastNode(), second->lastNode()}));

    host.stack.undo();
    // All back in Obj; the transform lists its inputs in their former order; the split graphs and
    // their transforms are gone.
    EXPECT_EQ(linkedHosts(in(object.transform)),
        QList<LTNodes::Node *>({shapes[0], shapes[1], shapes[2]}));
    for (SceneTest::ObjectNode *shape : shapes)
        EXPECT_EQ(shape->parentGraph(), object.graph);
    EXPECT_EQ(root.nodeList(), QList<LTNodes::Node *>({object.graph, target.graph}));
    EXPECT_EQ(object.graph->numNodes(), 4);
    EXPECT_EQ(
        linkedHosts(in(target.transform)), QList<LTNodes::Node *>({targetShape, object.transform}));

    host.stack.redo();
    EXPECT_EQ(linkedHosts(in(object.transform)), QList<LTNodes::Node *>({shapes[2]}));
    EXPECT_NE(graphNamed(QStringLiteral("Obj2")), nullptr);
    EXPECT_EQ(root.numNodes(), 4);
}

// A move of a split-off object pushed after the ungrouping: undoing both and redoing both must
// find the object again, the same shape in the same named graph and its transform under the uid
// the move recorded.
TEST_F(UngroupTest, RedoneUngroupingRebuildsTheSplitObjectsUnderTheirUids)
{
    UngroupTool tool({object.graph}, &host);
    OVNodeGraph *second = graphNamed(QStringLiteral("Obj2"));
    ASSERT_NE(second, nullptr);
    const int graphUid = second->graphUid();
    auto *added = dynamic_cast<NodeTransform *>(second->lastNode());
    ASSERT_NE(added, nullptr);
    const int transformUid = added->graphUid();
    host.stack.push(new ObjectTransformUndo(QStringLiteral("Move"), {added},
        {VAZevir::Point(0.0f, 0.0f, 0.0f)}, {VAZevir::Point(4.0f, 5.0f, 6.0f)}, 1, false));
    ASSERT_EQ(host.stack.count(), 2);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host.stack.undo();
        host.stack.undo();
        EXPECT_EQ(graphNamed(QStringLiteral("Obj2")), nullptr);
        host.stack.redo();
        host.stack.redo();

        EXPECT_EQ(linkedHosts(in(object.transform)), QList<LTNodes::Node *>({shapes[2]}));
        OVNodeGraph *again = graphNamed(QStringLiteral("Obj2"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->graphUid(), graphUid);
        EXPECT_EQ(shapes[1]->parentGraph(), again);
        auto *rebuilt = dynamic_cast<NodeTransform *>(find(transformUid));
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(rebuilt->parentGraph(), again);
        EXPECT_EQ(linkedHosts(out(shapes[1])), QList<LTNodes::Node *>({rebuilt}));
        const VAZevir::Point position(
            rebuilt->paramContainer()->getFloatGroupParam(QStringLiteral("position")));
        EXPECT_FLOAT_EQ(position[0], 4.0f);
        EXPECT_FLOAT_EQ(position[1], 5.0f);
        EXPECT_FLOAT_EQ(position[2], 6.0f);
    }
}

// A branch whose head is itself a transform fed by a shape: before the host renews the split-off
// graph its last node is that shape, not the head. The head must be what feeds the old targets.
TEST_F(UngroupTest, SplitOffBranchIsLinkedFromItsHead)
{
    // Link 1 becomes a transform head fed by a shape of its own.
    out(shapes[1])->disconnect(in(object.transform), false);
    NodeTransform *head = addTransform(object.graph);
    SceneTest::ObjectNode *below = addShape(object.graph, "below");
    ASSERT_EQ(out(below)->connect(in(head)), 0);
    ASSERT_EQ(out(shapes[1])->connect(in(head)), 0);
    ASSERT_EQ(out(head)->connect(in(object.transform)), 0);
    // Links of the transform now: shapes[0], shapes[2], head. Make the head link 1 again.
    out(shapes[2])->disconnect(in(object.transform), false);
    ASSERT_EQ(out(shapes[2])->connect(in(object.transform)), 0);
    ASSERT_EQ(
        linkedHosts(in(object.transform)), QList<LTNodes::Node *>({shapes[0], head, shapes[2]}));

    // The host hands over renewed graphs; without a host nothing renews them between the steps.
    object.graph->renew();
    ASSERT_EQ(object.graph->lastNode(), object.transform);
    UngroupUndo command({object.graph}, nullptr);
    command.redo();

    OVNodeGraph *second = graphNamed(QStringLiteral("Obj2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(head->parentGraph(), second);
    EXPECT_EQ(below->parentGraph(), second);
    EXPECT_EQ(shapes[1]->parentGraph(), second);
    // The head keeps its feeders and now feeds the target; no feeder does.
    EXPECT_EQ(linkedHosts(out(head)), QList<LTNodes::Node *>({target.transform}));
    EXPECT_EQ(linkedHosts(out(below)), QList<LTNodes::Node *>({head}));
    EXPECT_EQ(linkedHosts(out(shapes[1])), QList<LTNodes::Node *>({head}));

    command.undo();
    EXPECT_EQ(head->parentGraph(), object.graph);
    EXPECT_EQ(below->parentGraph(), object.graph);
    EXPECT_EQ(linkedHosts(out(head)), QList<LTNodes::Node *>({object.transform}));
    EXPECT_EQ(linkedHosts(out(below)), QList<LTNodes::Node *>({head}));
    EXPECT_EQ(
        linkedHosts(in(target.transform)), QList<LTNodes::Node *>({targetShape, object.transform}));
    EXPECT_EQ(graphNamed(QStringLiteral("Obj2")), nullptr);
}

TEST_F(GroupingTest, UngroupingAGroupRemovesItAndUndoRebuildsIt)
{
    Object a = addObject("A");
    Object b = addObject("B");
    Object target = addObject("Target");
    ASSERT_EQ(out(a.transform)->connect(in(target.transform)), 0);
    GroupTool grouping({a.graph, b.graph}, &host);
    OVNodeGraph *group = dynamic_cast<OVNodeGraph *>(a.graph->parentGraph());
    ASSERT_NE(group, nullptr);
    auto *groupTransform = dynamic_cast<NodeTransform *>(group->lastNode());
    ASSERT_NE(groupTransform, nullptr);
    const int transformUid = groupTransform->graphUid();
    const int groupUid = group->graphUid();
    groupTransform->paramContainer()->setFloatGroupParam(
        QStringLiteral("position"), VAZevir::Point(1.0f, 2.0f, 3.0f).data());

    UngroupTool ungrouping({group}, &host);
    ASSERT_EQ(host.stack.count(), 2);
    // Both objects are back beside the target, the group and its transform are gone, and both
    // objects feed what the group fed.
    EXPECT_EQ(a.graph->parentGraph(), &root);
    EXPECT_EQ(b.graph->parentGraph(), &root);
    EXPECT_EQ(find(groupUid), nullptr);
    EXPECT_EQ(find(transformUid), nullptr);
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *>({target.transform}));
    EXPECT_EQ(linkedHosts(out(b.transform)), QList<LTNodes::Node *>({target.transform}));
    QList<OVNodeGraph *> listed;
    ungrouping.activeStatus(&listed, false);
    EXPECT_EQ(listed, QList<OVNodeGraph *>({a.graph, b.graph}));

    host.stack.undo();
    // Rebuilt: a graph "Group" whose transform has its old position; both keep their uids, so
    // that the grouping step below finds them.
    auto *rebuilt = dynamic_cast<NodeTransform *>(find(transformUid));
    ASSERT_NE(rebuilt, nullptr);
    OVNodeGraph *again = dynamic_cast<OVNodeGraph *>(rebuilt->parentGraph());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), QStringLiteral("Group"));
    EXPECT_EQ(again->graphUid(), groupUid);
    EXPECT_EQ(a.graph->parentGraph(), again);
    EXPECT_EQ(b.graph->parentGraph(), again);
    const VAZevir::Point position(
        rebuilt->paramContainer()->getFloatGroupParam(QStringLiteral("position")));
    EXPECT_FLOAT_EQ(position[0], 1.0f);
    EXPECT_FLOAT_EQ(position[1], 2.0f);
    EXPECT_FLOAT_EQ(position[2], 3.0f);
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *>({rebuilt}));
    EXPECT_EQ(linkedHosts(out(b.transform)), QList<LTNodes::Node *>({rebuilt}));
    EXPECT_TRUE(linked(out(rebuilt), in(target.transform)));

    // Undoing the grouping too leaves the first scene.
    host.stack.undo();
    EXPECT_EQ(root.numNodes(), 3);
    EXPECT_EQ(a.graph->parentGraph(), &root);
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *>({target.transform}));
    EXPECT_EQ(out(b.transform)->numConnections(), 0);
}

// Ungrouping deletes the group's transform with every link it has; undo must give back the links
// beyond "in" and "out" too, here a position follow from each axis output to another object.
TEST_F(GroupingTest, UndoingAnUngroupingGivesTheGroupTransformItsLinksBack)
{
    for (const char *axis : {"posX", "posY", "posZ"}) {
        SCOPED_TRACE(axis);
        OVNodeGraph scene(nullptr, nullptr);
        GroupingHost sceneHost(&scene);
        const auto addTo = [&](const char *name) {
            Object object;
            object.graph = scene.addSubGraph(-1);
            object.graph->setName(QLatin1String(name));
            SceneTest::ObjectNode *shape = addShape(object.graph, "shape");
            object.transform = addTransform(object.graph);
            EXPECT_EQ(out(shape)->connect(in(object.transform)), 0);
            return object;
        };
        Object a = addTo("A");
        Object b = addTo("B");
        Object follower = addTo("Follower");
        GroupTool grouping({a.graph, b.graph}, &sceneHost);
        auto *group = dynamic_cast<OVNodeGraph *>(a.graph->parentGraph());
        ASSERT_NE(group, nullptr);
        LTNodes::Node *groupTransform = group->lastNode();
        ASSERT_TRUE(isTransformNode(groupTransform));
        const int transformUid = groupTransform->graphUid();
        const QString name = QLatin1String(axis);
        ASSERT_EQ(groupTransform->getTerminal(name)->connect(in(follower.transform)), 0);

        UngroupTool ungrouping({group}, &sceneHost);
        ASSERT_EQ(sceneHost.stack.count(), 2);
        ASSERT_EQ(scene.findNode(transformUid, true), nullptr);
        EXPECT_EQ(linkedHosts(in(follower.transform)).size(), 1);

        // Twice, so that a redone ungrouping records the links of the rebuilt transform.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            sceneHost.stack.undo();
            LTNodes::Node *rebuilt = scene.findNode(transformUid, true);
            ASSERT_NE(rebuilt, nullptr);
            EXPECT_EQ(linkedHosts(rebuilt->getTerminal(name)),
                QList<LTNodes::Node *>({follower.transform}));
            sceneHost.stack.redo();
            EXPECT_EQ(scene.findNode(transformUid, true), nullptr);
        }
    }
}

// Grouping, ungrouping that group and grouping the same objects again, all undone and all redone:
// each redo finds the graphs the steps below it made, so the scene ends as it was before the
// undo, one group of the two objects (a grouping redone under new uids left the ungrouping
// without its group, and the second grouping then nested a group in the first).
TEST_F(GroupingTest, GroupUngroupGroupUndoneAndRedoneEndsInOneGroup)
{
    Object a = addObject("A");
    Object b = addObject("B");
    const auto groupBoth = [&] {
        std::unique_ptr<LTOVNodes::ITool> tool(
            GroupTool::create({a.graph, b.graph}, nullptr, &host, nullptr));
    };
    const auto expectOneGroup = [&] {
        ASSERT_EQ(root.numNodes(), 1);
        auto *group = dynamic_cast<OVNodeGraph *>(root.nodeList().first());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(a.graph->parentGraph(), group);
        EXPECT_EQ(b.graph->parentGraph(), group);
    };
    groupBoth();
    auto *group = dynamic_cast<OVNodeGraph *>(root.nodeList().value(0));
    ASSERT_NE(group, nullptr);
    {
        std::unique_ptr<LTOVNodes::ITool> tool(
            UngroupTool::create({group}, nullptr, &host, nullptr));
    }
    const auto expectApart = [&] {
        EXPECT_EQ(root.numNodes(), 2);
        EXPECT_EQ(a.graph->parentGraph(), &root);
        EXPECT_EQ(b.graph->parentGraph(), &root);
    };
    expectApart();
    groupBoth();
    expectOneGroup();
    ASSERT_EQ(host.stack.count(), 3);

    while (host.stack.canUndo())
        host.stack.undo();
    expectApart();
    while (host.stack.canRedo())
        host.stack.redo();
    expectOneGroup();
}

} // namespace
