/*
 * Checks how the instancing tools splice an array or circle instancer into object graphs, and how
 * undo and redo switch the scene between the two states. The fixture builds small objects under
 * root; a tool's status hands out a panel on a waiting node, create turns that panel into an
 * InstancingUndo step, and Host pushes the step, which runs it. The tests then compare sorted link
 * lists, node counts and uids with those taken before. A single object gets the instancer inside
 * its own graph, while several objects move into a new graph made around them. The last tests deal
 * mainly with insertions that are refused and must leave the links as they were.
 */
#include "circleinstancer.h"
#include "groupundo.h"
#include "instancingtool.h"
#include "nodearrayinstancer.h"
#include "nodetransform.h"
#include "scenetestobjects.h"
#include "tracertypes.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"

#include "ltn_node.h"
#include "ltn_terminal.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace LTTracer;
using LTOVNodes::OVNodeGraph;

namespace {

using ArrayTool = InstancingTool<NodeArrayInstancer>;
using CircleTool = InstancingTool<NodeCircleInstancer>;

// The host as the tools see it: pushes steps on an undo stack (which runs their redo) and counts
// the null notifications and the graphs it was told go away.
class Host : public LTOVNodes::IToolCallback
{
public:
    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &) override { return nullptr; }
    void notifyChange(QUndoCommand *command) override
    {
        // QUndoStack::push takes ownership of the step and calls its redo before it returns, so a
        // null notification sent by that redo re-enters this method and is counted while the push
        // is still running.
        if (command)
            stack.push(command);
        else
            ++changes;
    }
    void redrawScene() override { }
    // Pointers are kept in the order they were reported and are only compared later, not followed,
    // because a reported graph may be gone by the time a test looks.
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph) override { removed.append(graph); }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &list) override { buffers = list; }

    QUndoStack stack;
    QList<QBuffer *> buffers;
    QList<LTNodes::NodeGraph *> removed;
    int changes = 0;
};

LTNodes::Terminal *in(LTNodes::Node *node)
{
    return node->getTerminal(QStringLiteral("in"));
}

LTNodes::Terminal *out(LTNodes::Node *node)
{
    return node->getTerminal(QStringLiteral("out"));
}

// The hosts of a terminal's partners, in link order.
QList<LTNodes::Node *> linkedHosts(const LTNodes::Terminal *terminal)
{
    QList<LTNodes::Node *> hosts;
    for (int i = 0; i < terminal->numConnections(); ++i)
        hosts.append(terminal->connectedToHost(i));
    return hosts;
}

// The node that owns a panel container.
LTNodes::Node *ownerOf(VAZevir::IParameterContainer *params)
{
    // A null panel gives a null owner, so a test can compare the result without checking the panel
    // first.
    return params ? static_cast<LTNodes::Node *>(params->owner()) : nullptr;
}

// Every link of every node under graph, as "uid:terminal>uid:terminal" (both directions).
QStringList linksUnder(const LTNodes::NodeGraph *graph)
{
    QStringList links;
    // A link between two nodes under graph is listed twice, once from each end, so a link known to
    // one side only changes the list.
    for (LTNodes::Node *node : graph->getSubNodes(true)) {
        for (LTNodes::Terminal *terminal : node->terminalList()) {
            for (int i = 0; i < terminal->numConnections(); ++i) {
                const LTNodes::Terminal *other = terminal->connectedTo(i);
                links.append(QStringLiteral("%1:%2>%3:%4")
                                 .arg(node->graphUid())
                                 .arg(terminal->name())
                                 .arg(other->hostNode()->graphUid())
                                 .arg(other->name()));
            }
        }
    }
    // Sorting makes two snapshots comparable even if nodes or links were visited in another order.
    // It also hides the order of links at a terminal, so tests that care about that order use
    // linkedHosts. Since uids are part of the text, a node that comes back under another uid shows
    // up as a difference.
    links.sort();
    return links;
}

// What addObject builds, as plain pointers that own nothing. The graph holds two nodes, shape
// linked to transform, which is where the node counts in the tests start from.
struct Object
{
    OVNodeGraph *graph = nullptr;
    SceneTest::ObjectNode *shape = nullptr;
    NodeTransform *transform = nullptr;
};

class InstancingToolTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. Types have to be registered because some nodes
    // are made from a type id alone: the camera in the status test, and the instancer of a step
    // that was given no panel.
    static void SetUpTestSuite() { registerTracerTypes(); }

    template<typename N>
    N *add(LTNodes::NodeGraph *graph, N *node)
    {
        // The second argument is the uid; -1 is passed for a node that brings none of its own.
        graph->addNode(node, -1);
        // Returning the argument keeps its concrete type, so callers can make, add and store a
        // node in one expression.
        return node;
    }

    // An object graph named name under parent (the root when null): a shape feeding a transform.
    Object addObject(const char *name, OVNodeGraph *parent = nullptr)
    {
        Object object;
        object.graph = (parent ? parent : &root)->addSubGraph(-1);
        object.graph->setName(QLatin1String(name));
        object.shape = add(object.graph, new SceneTest::ObjectNode(QStringLiteral("shape")));
        object.transform = add(object.graph, new NodeTransform(0));
        // connect answers 0 when the link was made. This has to be EXPECT, since the ASSERT macros
        // return without a value and so cannot be used in a function that returns one.
        EXPECT_EQ(out(object.shape)->connect(in(object.transform)), 0);
        return object;
    }

    // A consumer of an object's output, in the root (as a scene object would read it).
    SceneTest::ObjectNode *addConsumer(LTNodes::Node *source)
    {
        auto *consumer = add(&root, new SceneTest::ObjectNode(QStringLiteral("consumer")));
        EXPECT_EQ(out(source)->connect(in(consumer)), 0);
        return consumer;
    }

    template<typename Tool>
    VAZevir::IParameterContainer *panelFor(const QList<OVNodeGraph *> &graphs)
    {
        // A list of plain graph pointers does not convert to a list of const ones, so it is copied
        // element by element for status, which takes the const form.
        QList<const OVNodeGraph *> constant;
        for (OVNodeGraph *graph : graphs)
            constant.append(graph);
        VAZevir::IParameterContainer *params = nullptr;
        EXPECT_EQ(Tool::status(constant, &params), 1);
        // The caller owns the panel, as the host does.
        panels.emplace_back(params);
        return params;
    }

    // Runs the tool as the host does: status for the panel, then create and drop the tool.
    template<typename Tool>
    VAZevir::IParameterContainer *apply(const QList<OVNodeGraph *> &graphs)
    {
        VAZevir::IParameterContainer *params = panelFor<Tool>(graphs);
        // The tool dies at the end of this call, so whatever a test looks at afterwards must live
        // in the step on host.stack, in the graphs or in the panel kept by panels.
        std::unique_ptr<LTOVNodes::ITool> tool(Tool::create(graphs, nullptr, &host, params));
        EXPECT_NE(tool, nullptr);
        if (tool) {
            EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
        }
        return params;
    }

    const InstancingUndo *lastCommand() const
    {
        // The index comes from count, not from the stack's current position, so after an undo this
        // still returns the undone step; the tests rely on that to ask it for a null holderGraph.
        // On an empty stack the index is -1, for which QUndoStack gives null, and the cast passes
        // null on.
        return dynamic_cast<const InstancingUndo *>(host.stack.command(host.stack.count() - 1));
    }

    // The order of these three members matters, because they are destroyed from last to first. The
    // host goes first, deleting its undo steps while the graphs those steps refer to still exist;
    // then root goes with its nodes; the panels go last and must cope with nodes that are already
    // dead.
    std::vector<std::unique_ptr<VAZevir::IParameterContainer>> panels;
    OVNodeGraph root {nullptr, nullptr};
    Host host;
};

// --- Status ---------------------------------------------------------------------------------

TEST_F(InstancingToolTest, StatusRulesForBothTools)
{
    Object a = addObject("A");
    Object b = addObject("B");
    Object c = addObject("C");
    Object nested = addObject("Nested", a.graph);
    OVNodeGraph *camera = root.addSubGraph(-1);
    ASSERT_NE(camera->addNode(LTOVNodes::NodeTypes::camera().toString(), -1), nullptr);
    // C already holds an array instancer directly.
    c.graph->addNode(new NodeArrayInstancer(0), -1);

    // The expected answers of both tools for one selection: 1 when the tool applies and hands out
    // a panel, 0 when it does not.
    struct Case
    {
        const char *what;
        QList<const OVNodeGraph *> graphs;
        int array;
        int circle;
    };
    // The rows show how the rules combine. An instancer already in C blocks the array tool for C
    // alone, but not for B and C together, as those go into a new graph. The camera is left out of
    // the count: with A it gives 1 like A alone, and with C it gives 0 and 1 like C alone. B and
    // Nested have different parents, root and A, so no single graph could hold both.
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"one object", {a.graph}, 1, 1},
        {"an object with an array instancer", {c.graph}, 0, 1},
        {"two objects with one parent", {a.graph, b.graph}, 1, 1},
        {"siblings, one with an instancer", {b.graph, c.graph}, 1, 1},
        {"two objects with two parents", {b.graph, nested.graph}, 0, 0},
        {"a camera", {camera}, 0, 0},
        {"a camera and an object", {camera, a.graph}, 1, 1},
        {"a camera and the instanced object", {camera, c.graph}, 0, 1},
    };
    // A marker address that is neither null nor a real panel and is never followed. It tells a
    // status that left the argument alone from one that wrote null to it.
    VAZevir::IParameterContainer *const untouched
        = reinterpret_cast<VAZevir::IParameterContainer *>(1);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        VAZevir::IParameterContainer *params = untouched;
        EXPECT_EQ(ArrayTool::status(test.graphs, &params), test.array);
        if (test.array == 1) {
            // This must stop the test before the next line: otherwise panels would own the marker
            // and try to delete address 1.
            ASSERT_NE(params, untouched);
            panels.emplace_back(params);
            EXPECT_NE(dynamic_cast<NodeArrayInstancer *>(ownerOf(params)), nullptr);
        } else {
            EXPECT_EQ(params, untouched);
        }
        // The array call may have replaced the marker, so it is set again before the circle tool
        // is asked.
        params = untouched;
        EXPECT_EQ(CircleTool::status(test.graphs, &params), test.circle);
        if (test.circle == 1) {
            ASSERT_NE(params, untouched);
            panels.emplace_back(params);
            EXPECT_NE(dynamic_cast<NodeCircleInstancer *>(ownerOf(params)), nullptr);
        } else {
            EXPECT_EQ(params, untouched);
        }
        // Without the out-argument the answer is the same.
        EXPECT_EQ(ArrayTool::status(test.graphs, nullptr), test.array);
    }
}

TEST_F(InstancingToolTest, SameObjectAfterInstancingRefusesTheSameToolOnly)
{
    Object a = addObject("A");
    apply<CircleTool>({a.graph});
    // The answer follows what the graph holds at the moment: with a circle instancer inside, the
    // circle tool gives 0 and the array tool still gives 1. Once undo has taken the instancer out,
    // the circle tool gives 1 again.
    EXPECT_EQ(CircleTool::status({a.graph}, nullptr), 0);
    EXPECT_EQ(ArrayTool::status({a.graph}, nullptr), 1);
    host.stack.undo();
    EXPECT_EQ(CircleTool::status({a.graph}, nullptr), 1);
}

TEST_F(InstancingToolTest, RepeatedStatusCallsHandOutOneWaitingNode)
{
    Object a = addObject("A");
    Object b = addObject("B");
    const int nodesBefore = root.totalNumNodes();
    VAZevir::IParameterContainer *first = panelFor<ArrayTool>({a.graph});
    ASSERT_NE(first, nullptr);
    LTNodes::Node *waiting = ownerOf(first);
    ASSERT_NE(waiting, nullptr);
    // With the call above this makes 1 + 5 * 2 = 11 panels, all on one node. Asking with A alone
    // or with A and B makes no difference, so the waiting node belongs to the tool and not to the
    // selection.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ownerOf(panelFor<ArrayTool>({a.graph})), waiting);
        EXPECT_EQ(ownerOf(panelFor<ArrayTool>({a.graph, b.graph})), waiting);
    }
    // The caller may delete a panel: the node and the other panels live on.
    panels.front().reset();
    // The old value of first pointed to the panel just deleted, so it moves to the newest one
    // before it is used again.
    first = panels.back().get();
    EXPECT_EQ(ownerOf(first), waiting);
    first->setIntParam(QStringLiteral("seed"), 11);
    // The panel writes through to the node's own parameters, so a value set here is already in the
    // node when a step takes it.
    EXPECT_EQ(waiting->paramContainer()->getIntParam(QStringLiteral("seed")), 11);
    // The other tool waits with a node of its own type.
    LTNodes::Node *circle = ownerOf(panelFor<CircleTool>({a.graph}));
    EXPECT_NE(circle, waiting);
    EXPECT_EQ(ownerOf(panelFor<CircleTool>({a.graph})), circle);
    // The waiting nodes are in no graph, and the scene did not change.
    EXPECT_EQ(waiting->parentGraph(), nullptr);
    EXPECT_TRUE(isPendingInstancer(waiting));
    EXPECT_EQ(root.totalNumNodes(), nodesBefore);

    // A command takes the waiting node; the next call makes a new one.
    LTNodes::Node *taken = ownerOf(first);
    // The panel came from a call with A and B, yet create is given A alone. The list passed to
    // create decides, so the instancer lands inside A's graph and no new graph is made around the
    // two.
    std::unique_ptr<LTOVNodes::ITool>(ArrayTool::create({a.graph}, nullptr, &host, first));
    EXPECT_FALSE(isPendingInstancer(taken));
    EXPECT_EQ(taken->parentGraph(), a.graph);
    VAZevir::IParameterContainer *next = panelFor<ArrayTool>({b.graph});
    EXPECT_NE(ownerOf(next), taken);
    EXPECT_TRUE(isPendingInstancer(ownerOf(next)));
}

TEST_F(InstancingToolTest, WithoutAHostNothingIsAppliedAndTheNodeStaysWaiting)
{
    Object a = addObject("A");
    const QStringList before = linksUnder(&root);
    VAZevir::IParameterContainer *params = panelFor<ArrayTool>({a.graph});
    // The null third argument is the host. With nobody to push a step to, create must neither run
    // one nor take the waiting node from the panel.
    std::unique_ptr<LTOVNodes::ITool> tool(ArrayTool::create({a.graph}, nullptr, nullptr, params));
    tool.reset();
    EXPECT_EQ(linksUnder(&root), before);
    // Still the shape and the transform; an applied instancer would make it 3.
    EXPECT_EQ(a.graph->numNodes(), 2);
    EXPECT_TRUE(isPendingInstancer(ownerOf(params)));
    EXPECT_EQ(ownerOf(panelFor<ArrayTool>({a.graph})), ownerOf(params));
}

TEST_F(InstancingToolTest, RegistryRowsCarryTheTools)
{
    struct Case
    {
        const char *uuid;
        LTOVNodes::BuiltinTools::Table table;
        LTOVNodes::ToolCreateFunction create;
        LTOVNodes::ToolStatusFunction status;
    };
    const Case cases[] = {
        {"fa2281c4-4d05-4a35-8ac8-f8b61ed51b1e", LTOVNodes::BuiltinTools::NodeArrayInstancer,
            &ArrayTool::create, &ArrayTool::status},
        {"a1c13086-57dd-4cca-9a0b-998e7c55305b", LTOVNodes::BuiltinTools::NodeCircleInstancer,
            &CircleTool::create, &CircleTool::status},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.uuid);
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::table(test.table);
        ASSERT_NE(row, nullptr);
        // Pointers are compared, so the lookup by id and the lookup by table entry have to reach
        // the very same row, not two rows with equal content.
        EXPECT_EQ(row, LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(test.uuid))));
        EXPECT_EQ(row->create, test.create);
        EXPECT_EQ(row->status, test.status);
    }
}

TEST_F(InstancingToolTest, PanelOutlivedByItsNodeForgetsIt)
{
    // This node is put in no graph, so nothing else deletes it and the test can end its life while
    // the panel on the stack is still there.
    auto *circle = new NodeCircleInstancer(0);
    LTNodes::Node *node = circle;
    InstancerPanel panel(node);
    EXPECT_EQ(panel.owner(), node);
    // Finding the parameter now gives meaning to the null expected after the delete: the name is
    // known, so only the node's death can explain the change.
    ASSERT_NE(panel.getParamByName(QStringLiteral("seed"), VAZevir::ParamAny), nullptr);
    panel.setIntParam(QStringLiteral("seed"), 5);
    EXPECT_EQ(node->paramContainer()->getIntParam(QStringLiteral("seed")), 5);
    delete node;
    EXPECT_EQ(panel.owner(), nullptr);
    EXPECT_EQ(panel.getParamByName(QStringLiteral("seed"), VAZevir::ParamAny), nullptr);
}

// --- Texts ----------------------------------------------------------------------------------

TEST_F(InstancingToolTest, CommandTextsNameTheObjects)
{
    Object a = addObject("Tree");
    Object b = addObject("Rock");
    Object c = addObject("Bush");
    struct Case
    {
        QList<OVNodeGraph *> graphs;
        const char *text;
    };
    // Names follow the order of the list, not the order in which the objects were made, as the
    // third row shows with Rock before Tree. From three objects on, the first two are named and
    // the rest become "etc.".
    const Case cases[] = {
        {{a.graph}, "Instancing of Tree"},
        {{a.graph, b.graph}, "Instancing of Tree and Rock"},
        {{b.graph, a.graph, c.graph}, "Instancing of Rock, Tree, etc."},
    };
    for (const Case &test : cases) {
        const QStringList before = linksUnder(&root);
        // The step sits on the C++ stack and is not pushed, so its redo never runs; the text has
        // to be ready from the constructor.
        InstancingUndo command(test.graphs, &host, nullptr, ArrayTool::nodeType());
        EXPECT_EQ(command.text(), QLatin1String(test.text));
        // Making the step changes nothing.
        EXPECT_EQ(linksUnder(&root), before);
        // The three objects alone. A graph made around the selection would raise this to 4.
        EXPECT_EQ(root.numNodes(), 3);
    }
}

// --- One object -----------------------------------------------------------------------------

TEST_F(InstancingToolTest, OneInputTransformGetsTheInstancerInFront)
{
    Object a = addObject("A");
    SceneTest::ObjectNode *consumer = addConsumer(a.transform);
    const QStringList before = linksUnder(&root);
    const int transformUid = a.transform->graphUid();

    VAZevir::IParameterContainer *params = panelFor<ArrayTool>({a.graph});
    // The value is set before the tool is created and must survive the splice, each undo and each
    // redo, which it does only if the step uses the panel's node itself and not a new one with
    // defaults.
    params->setIntParam(QStringLiteral("seed"), 7);
    ASSERT_EQ(params->getIntParam(QStringLiteral("seed")), 7);
    LTNodes::Node *instancer = ownerOf(params);
    std::unique_ptr<LTOVNodes::ITool>(ArrayTool::create({a.graph}, nullptr, &host, params));
    // The host may drop the panel once the tool is made.
    panels.clear();
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.text(0), QStringLiteral("Instancing of A"));
    EXPECT_EQ(host.changes, 1);

    // The first round checks the state left by create and the second the state left by a redo, so
    // both have to pass the same checks.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // shape -> instancer -> transform -> consumer
        EXPECT_EQ(instancer->parentGraph(), a.graph);
        EXPECT_EQ(linkedHosts(in(instancer)), QList<LTNodes::Node *> {a.shape});
        EXPECT_EQ(linkedHosts(out(instancer)), QList<LTNodes::Node *> {a.transform});
        EXPECT_EQ(linkedHosts(in(a.transform)), QList<LTNodes::Node *> {instancer});
        EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *> {consumer});
        EXPECT_EQ(a.graph->numNodes(), 3);
        EXPECT_EQ(instancer->paramContainer()->getIntParam(QStringLiteral("seed")), 7);

        host.stack.undo();
        EXPECT_EQ(linksUnder(&root), before);
        EXPECT_EQ(a.graph->numNodes(), 2);
        EXPECT_EQ(a.transform->graphUid(), transformUid);
        // The panel's node waits unlinked with the step.
        EXPECT_EQ(instancer->parentGraph(), nullptr);
        EXPECT_EQ(out(instancer)->numConnections(), 0);
        EXPECT_EQ(in(instancer)->numConnections(), 0);
        EXPECT_EQ(instancer->paramContainer()->getIntParam(QStringLiteral("seed")), 7);

        host.stack.redo();
    }
    // One notification from create, then one for each undo and redo of the two rounds: 1 + 2 * 2 =
    // 5.
    EXPECT_EQ(host.changes, 5);
}

TEST_F(InstancingToolTest, TwoInputTransformIsFollowedByInstancerAndANewTransform)
{
    Object a = addObject("A");
    auto *second = add(a.graph, new SceneTest::ObjectNode(QStringLiteral("second")));
    // The second link into the transform selects the other layout: with several inputs the
    // instancer goes behind the transform rather than in front of it.
    ASSERT_EQ(out(second)->connect(in(a.transform)), 0);
    // The transform must stay the graph's last node.
    a.graph->dropNode(a.transform);
    // Adding it again under the uid it had moves it behind "second" in the node order. The links
    // made earlier must outlast the drop, as shape and second are both expected at its input
    // below.
    a.graph->addNode(a.transform, a.transform->graphUid());
    ASSERT_EQ(a.graph->lastNode(), a.transform);
    SceneTest::ObjectNode *consumer = addConsumer(a.transform);
    const QStringList before = linksUnder(&root);

    VAZevir::IParameterContainer *params = apply<CircleTool>({a.graph});
    LTNodes::Node *instancer = ownerOf(params);
    // This pointer stays valid through the undos and redos below, because the stack keeps an
    // undone step until it is cleared or another step is pushed.
    const InstancingUndo *command = lastCommand();
    ASSERT_NE(command, nullptr);
    LTNodes::Node *added = command->addedTransformNode();
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added, a.transform);
    const int addedUid = added->graphUid();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // shapes -> transform -> instancer -> new transform -> consumer
        EXPECT_EQ(linkedHosts(in(a.transform)), (QList<LTNodes::Node *> {a.shape, second}));
        EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *> {instancer});
        EXPECT_EQ(linkedHosts(out(instancer)), QList<LTNodes::Node *> {added});
        EXPECT_EQ(linkedHosts(out(added)), QList<LTNodes::Node *> {consumer});
        EXPECT_TRUE(isTransformNode(added));
        EXPECT_EQ(added->parentGraph(), a.graph);
        // The added transform returns as the same object under the same uid, so later steps that
        // refer to it by either still find it.
        EXPECT_EQ(added->graphUid(), addedUid);
        // Shape, second and the old transform make 3; the instancer and the new transform bring it
        // to 5. After undo it is 3 again, and the two added nodes are out of the graph but still
        // alive with the step.
        EXPECT_EQ(a.graph->numNodes(), 5);

        host.stack.undo();
        EXPECT_EQ(linksUnder(&root), before);
        EXPECT_EQ(a.graph->numNodes(), 3);
        EXPECT_EQ(added->parentGraph(), nullptr);
        EXPECT_EQ(instancer->parentGraph(), nullptr);
        host.stack.redo();
        EXPECT_EQ(command->addedTransformNode(), added);
    }
}

TEST_F(InstancingToolTest, WithoutPanelEveryRedoMakesAFreshInstancer)
{
    Object a = addObject("A");
    const QStringList before = linksUnder(&root);
    // With a null panel there is no waiting node to take, so the step has only the type id to make
    // its instancer from.
    host.notifyChange(new InstancingUndo({a.graph}, &host, nullptr, ArrayTool::nodeType()));
    LTNodes::Node *instancer = a.graph->findFirstNode(ArrayTool::nodeType(), false);
    ASSERT_NE(instancer, nullptr);
    EXPECT_EQ(linkedHosts(in(a.transform)), QList<LTNodes::Node *> {instancer});
    host.stack.undo();
    // The old instancer pointer is not used from here on: without a panel, nothing here requires
    // that node to outlive the undo.
    EXPECT_EQ(a.graph->findFirstNode(ArrayTool::nodeType(), false), nullptr);
    EXPECT_EQ(linksUnder(&root), before);
    host.stack.redo();
    EXPECT_NE(a.graph->findFirstNode(ArrayTool::nodeType(), false), nullptr);
}

// --- Several objects ------------------------------------------------------------------------

TEST_F(InstancingToolTest, ThreeObjectsMoveIntoAnInstancingGraphAndBack)
{
    Object a = addObject("A");
    Object b = addObject("B");
    Object c = addObject("C");
    // Only A feeds something outside. After the step its consumer must read the new transform's
    // output, while B and C gain no reader outside the new graph.
    SceneTest::ObjectNode *consumer = addConsumer(a.transform);
    const QStringList before = linksUnder(&root);
    const QList<int> uids {a.graph->graphUid(), b.graph->graphUid(), c.graph->graphUid()};

    VAZevir::IParameterContainer *params = apply<ArrayTool>({a.graph, b.graph, c.graph});
    LTNodes::Node *instancer = ownerOf(params);
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.text(0), QStringLiteral("Instancing of A, B, etc."));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Asked for again in each round, since undo removes the graph made around the objects and
        // redo makes another.
        OVNodeGraph *holder = lastCommand()->holderGraph();
        ASSERT_NE(holder, nullptr);
        // The qualified name calls the member as declared in Node, which treats the graph as a
        // node placed in another graph.
        EXPECT_EQ(holder->LTNodes::Node::parentGraph(), &root);
        EXPECT_EQ(holder->LTNodes::Node::name(), QStringLiteral("Instancing"));
        for (OVNodeGraph *object : {a.graph, b.graph, c.graph})
            EXPECT_EQ(object->LTNodes::Node::parentGraph(), holder);
        EXPECT_EQ(instancer->parentGraph(), holder);
        // The order counts here: the inputs follow the order of the list given to the tool.
        EXPECT_EQ(linkedHosts(in(instancer)),
            (QList<LTNodes::Node *> {a.transform, b.transform, c.transform}));
        // value(0) gives null for an empty list instead of failing, and the next check catches
        // that.
        LTNodes::Node *transform = linkedHosts(out(instancer)).value(0);
        ASSERT_NE(transform, nullptr);
        EXPECT_TRUE(isTransformNode(transform));
        EXPECT_EQ(transform->parentGraph(), holder);
        EXPECT_EQ(linkedHosts(out(transform)), QList<LTNodes::Node *> {consumer});
        // The objects and the graph's two nodes.
        EXPECT_EQ(holder->numNodes(), 5);
        // The list grows with each round, so only its last three entries are compared. Moving an
        // object into another graph is reported to the host as a removal, in the order of the
        // selection.
        EXPECT_EQ(host.removed.mid(host.removed.size() - 3),
            (QList<LTNodes::NodeGraph *> {a.graph, b.graph, c.graph}));

        host.stack.undo();
        EXPECT_EQ(lastCommand()->holderGraph(), nullptr);
        // By now holder no longer names a usable graph and serves only as an address to compare.
        EXPECT_EQ(host.removed.last(), holder);
        // The three objects and the consumer, with the graph made around the objects gone.
        EXPECT_EQ(root.numNodes(), 4);
        EXPECT_EQ(
            (QList<int> {a.graph->graphUid(), b.graph->graphUid(), c.graph->graphUid()}), uids);
        for (OVNodeGraph *object : {a.graph, b.graph, c.graph})
            EXPECT_EQ(object->LTNodes::Node::parentGraph(), &root);
        EXPECT_EQ(linksUnder(&root), before);
        EXPECT_EQ(instancer->parentGraph(), nullptr);
        EXPECT_EQ(in(instancer)->numConnections(), 0);
        EXPECT_EQ(out(instancer)->numConnections(), 0);
        host.stack.redo();
    }
}

// The steps above this one on the undo stack name the instancing graph and its transform by uid:
// each redo must make them under the uids of the first.
TEST_F(InstancingToolTest, RedoneInstancingOfSeveralObjectsKeepsTheUids)
{
    Object a = addObject("A");
    Object b = addObject("B");
    apply<ArrayTool>({a.graph, b.graph});
    ASSERT_EQ(host.stack.count(), 1);
    // Collects both uids, with -1 for a part that is missing. The two checks for values of at
    // least 0 then keep a missing graph or transform from passing as equal in every round.
    const auto uids = [&] {
        OVNodeGraph *holder = lastCommand()->holderGraph();
        LTNodes::Node *transform
            = holder ? linkedHosts(out(lastCommand()->instancerNode())).value(0) : nullptr;
        return QList<int> {
            holder ? holder->graphUid() : -1, transform ? transform->graphUid() : -1};
    };
    const QList<int> first = uids();
    ASSERT_GE(first.at(0), 0);
    ASSERT_GE(first.at(1), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host.stack.undo();
        host.stack.redo();
        EXPECT_EQ(uids(), first);
    }
}

TEST_F(InstancingToolTest, TwoObjectsTextUsesAnd)
{
    Object a = addObject("A");
    Object b = addObject("B");
    apply<CircleTool>({a.graph, b.graph});
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.text(0), QStringLiteral("Instancing of A and B"));
    // Neither object fed anything: the new transform feeds nothing either.
    LTNodes::Node *instancer = lastCommand()->instancerNode();
    LTNodes::Node *transform = linkedHosts(out(instancer)).value(0);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(out(transform)->numConnections(), 0);
}

// --- Refused insertion ----------------------------------------------------------------------

// An object whose last node offers only a kind of link no instancer takes (0x40), read by a
// consumer of that kind.
TEST_F(InstancingToolTest, RefusedInsertionLeavesTheGraphAsItWas)
{
    struct Case
    {
        const char *what;
        bool circle;
        bool withPanel;
    };
    const Case cases[] = {
        {"array with panel", false, true},
        {"circle with panel", true, true},
        {"circle without panel", true, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        // Each case adds a fresh graph and reader that stay in root, so the links and the count to
        // compare with are taken again for each case.
        OVNodeGraph *graph = root.addSubGraph(-1);
        graph->setName(QStringLiteral("Signal"));
        auto *signal = add(graph, new SceneTest::ObjectNode(QStringLiteral("signal")));
        out(signal)->setOutConnectFlags(0x40);
        auto *reader = add(&root, new SceneTest::ObjectNode(QStringLiteral("reader")));
        in(reader)->setInConnectFlags(0x40);
        // Both ends carry 0x40, so this link is accepted; it is the one that a failed insertion
        // must leave in place.
        ASSERT_EQ(out(signal)->connect(in(reader)), 0);
        const QStringList before = linksUnder(&root);
        const int nodes = root.totalNumNodes();

        VAZevir::IParameterContainer *params = nullptr;
        if (test.withPanel)
            params = test.circle ? panelFor<CircleTool>({graph}) : panelFor<ArrayTool>({graph});
        const QUuid type = test.circle ? CircleTool::nodeType() : ArrayTool::nodeType();
        // Pushing runs the redo at once. The insertion fails, yet the step stays on the stack and
        // has to behave like any other when it is undone and redone.
        host.notifyChange(new InstancingUndo({graph}, &host, params, type));
        const int changes = host.changes;
        EXPECT_EQ(linksUnder(&root), before);
        EXPECT_EQ(root.totalNumNodes(), nodes);
        EXPECT_EQ(linkedHosts(out(signal)), QList<LTNodes::Node *> {reader});
        if (params) {
            LTNodes::Node *instancer = ownerOf(params);
            EXPECT_EQ(instancer->parentGraph(), nullptr);
            // A failed insertion still takes the node out of waiting. It belongs to the step now,
            // so the next status call must not hand it out again.
            EXPECT_FALSE(isPendingInstancer(instancer));
            for (LTNodes::Terminal *terminal : instancer->terminalList())
                EXPECT_EQ(terminal->numConnections(), 0);
        } else {
            // Without a panel the node was made just for this attempt, and after the failure the
            // step holds none.
            EXPECT_EQ(lastCommand()->instancerNode(), nullptr);
        }
        // Undo and redo run cleanly and change nothing either.
        host.stack.undo();
        host.stack.redo();
        EXPECT_EQ(linksUnder(&root), before);
        // An undo and a redo each report once, even when they have nothing to change.
        EXPECT_EQ(host.changes, changes + 2);
        // The step is dropped (the stack deletes it) and with it the node it keeps.
        host.stack.clear();
    }
}

TEST_F(InstancingToolTest, KeepingInsertionGivesLinksBackWhenNothingFits)
{
    Object a = addObject("A");
    SceneTest::ObjectNode *consumer = addConsumer(a.transform);
    const QStringList before = linksUnder(&root);
    // A node whose terminals offer and take nothing the transform's "out" can link with.
    auto *stranger = new SceneTest::ObjectNode(QStringLiteral("stranger"));
    in(stranger)->setInConnectFlags(0x40);
    out(stranger)->setOutConnectFlags(0x40);
    a.graph->addNode(stranger, -1);
    // The node must already be in the graph, and the last argument names the terminal whose links
    // it is to be spliced into. A result of -1 means the node has been taken out of the graph
    // again and the old links stand, so deleting it is up to the caller.
    EXPECT_EQ(insertNodeKeeping(stranger, a.transform, QStringLiteral("out")), -1);
    EXPECT_EQ(stranger->parentGraph(), nullptr);
    EXPECT_EQ(linksUnder(&root), before);
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *> {consumer});
    delete stranger;

    // A node that fits is spliced in and keeps its place.
    auto *fits = add(a.graph, new SceneTest::ObjectNode(QStringLiteral("fits")));
    // Here transform to consumer becomes transform to fits to consumer, with the old direct link
    // gone.
    EXPECT_EQ(insertNodeKeeping(fits, a.transform, QStringLiteral("out")), 0);
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *> {fits});
    EXPECT_EQ(linkedHosts(out(fits)), QList<LTNodes::Node *> {consumer});
    // A terminal name the transform does not have is answered with -1 as well.
    EXPECT_EQ(insertNodeKeeping(fits, a.transform, QStringLiteral("nothere")), -1);
}

// A node whose masks fit but whose hook turns every link down.
class Refuser : public SceneTest::ObjectNode
{
public:
    // NodePublisher and Node are virtual bases, so the most derived class has to initialise them
    // itself; whatever ObjectNode would pass to them is ignored when a Refuser is built.
    Refuser()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("refuser"), nullptr)
        , ObjectNode(QStringLiteral("refuser"))
    { }
    int onConnect(const LTNodes::Terminal *, const LTNodes::Terminal *) override
    {
        ++refused;
        return -1;
    }
    int refused = 0;
};

TEST_F(InstancingToolTest, KeepingInsertionUndoesAHalfDoneSpliceWhenAHookRefuses)
{
    Object a = addObject("A");
    SceneTest::ObjectNode *consumer = addConsumer(a.transform);
    const QStringList before = linksUnder(&root);
    auto *refuser = add(a.graph, new Refuser);
    EXPECT_EQ(insertNodeKeeping(refuser, a.transform, QStringLiteral("out")), -1);
    // Shows that the hook was really asked. Without this, a refusal by the masks, before anything
    // was cut, would pass the test too and leave the way back untested.
    EXPECT_GT(refuser->refused, 0);
    // The consumer was cut from the transform on the way and is linked back.
    EXPECT_EQ(linkedHosts(out(a.transform)), QList<LTNodes::Node *> {consumer});
    EXPECT_EQ(linksUnder(&root), before);
    EXPECT_EQ(refuser->parentGraph(), nullptr);
    // The refused node is out of the graph, so no graph will delete it.
    delete refuser;
}

} // namespace
