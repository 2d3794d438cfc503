// The undoable node-graph edits of the node-graph editor on nested object graphs, in cores with
// and without a main window: links, deleted and inserted nodes, collapsed and expanded
// sub-graphs, nodes dragged into other objects and parameter-panel edits come back as they were.

#include "coretestsupport.h"

#include "ltcmdaddnode.h"
#include "ltcmdconnection.h"
#include "ltcmddeletenode.h"
#include "ltcmdparamedit.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltparam.h"
#include "ovcmdcollapse.h"
#include "ovcmdexpand.h"
#include "ovcmdnodedraganddrop.h"
#include "ovcore.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include <QBuffer>
#include <QGraphicsPixmapItem>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The node's item in the node-graph editor, null when none.
LTNGNode *itemOfNode(const LTNodes::Node *node)
{
    return LTNGNode::of(node);
}

// Whether from's terminal out is linked with to's terminal in.
bool linked(LTNodes::Node *from, const QString &out, LTNodes::Node *to, const QString &in)
{
    // A missing node or terminal counts as not linked, so callers may pass the result of find()
    // without checking it for null first.
    LTNodes::Terminal *terminal = from ? from->getTerminal(out) : nullptr;
    LTNodes::Terminal *other = to ? to->getTerminal(in) : nullptr;
    if (!terminal || !other)
        return false;
    for (int i = 0; i < terminal->numConnections(); ++i) {
        if (terminal->connectedTo(i) == other)
            return true;
    }
    return false;
}

// Gives -1 when the node or the terminal does not exist, so an expected count of 0 also proves
// that the terminal is still there and merely has no links.
int linkCount(LTNodes::Node *node, const QString &terminalName)
{
    LTNodes::Terminal *terminal = node ? node->getTerminal(terminalName) : nullptr;
    return terminal ? terminal->numConnections() : -1;
}

// Sorted, so two snapshots of a graph compare equal whatever order its nodes come back in after an
// undo.
QList<int> uidsOf(const LTNodes::NodeGraph *graph)
{
    QList<int> uids;
    for (LTNodes::Node *node : graph->nodeList())
        uids.append(node->graphUid());
    std::sort(uids.begin(), uids.end());
    return uids;
}

// Terminal names as used by connect() and getTerminal(). The tests also use the spelling "posX" as
// a key in a node's aux data, where it holds the node's place in the editor and has nothing to do
// with this terminal.
const QString in = QStringLiteral("in");
const QString out = QStringLiteral("out");
const QString posX = QStringLiteral("posX");

// The scene: objects "A" and "C" in the root graph (each a shape feeding a transform); "Group"
// in the root graph holds a transform fed by the nested object "B" (shape "B Shape" feeding
// transform "B Transform").
class NodeGraphCommands : public ::testing::TestWithParam<bool>
{
protected:
    // A fatal assertion in here makes googletest skip the test body, so the tests can use the
    // fixture's pointers without checking them again. TearDown() still runs in that case.
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        // The test parameter picks the kind of core: true hands it the fake host, false gives it
        // no host at all.
        core = std::make_unique<OVCore>(GetParam() ? &host : nullptr);
        root = core->tracer()->graph();
        stack = core->undoStack();

        a = CoreTest::addSphereGraph(*core, QStringLiteral("A"), 1.0f, 0.0f, 0.0f);
        c = CoreTest::addSphereGraph(*core, QStringLiteral("C"), -1.0f, 0.0f, 0.0f);
        ASSERT_NE(a.transform, nullptr);
        ASSERT_NE(c.transform, nullptr);
        a.transform->setName(QStringLiteral("A Transform"));
        c.transform->setName(QStringLiteral("C Transform"));
        c.shape->setName(QStringLiteral("C Shape"));

        group = root->addSubGraph(-1);
        ASSERT_NE(group, nullptr);
        group->setName(QStringLiteral("Group"));
        groupTransform = group->addNode(QStringLiteral("geometry.afftrans"), -1);
        b = group->addSubGraph(-1);
        ASSERT_NE(b, nullptr);
        b->setName(QStringLiteral("B"));
        bShape = b->addNode(QStringLiteral("geometry.shape"), -1);
        bTransform = b->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_NE(bShape, nullptr);
        ASSERT_NE(bTransform, nullptr);
        bShape->setName(QStringLiteral("B Shape"));
        bTransform->setName(QStringLiteral("B Transform"));
        // connect() returns 0 on success, here and in all the tests.
        ASSERT_EQ(bShape->connect(out, bTransform, in), 0);
        // This link crosses B's border: its source lies in B, its target in the surrounding group.
        // The delete, insert and expand tests count the links on this target to see whether
        // outside links are dropped and restored.
        ASSERT_EQ(bTransform->connect(out, groupTransform, in), 0);

        // The graphs above were built directly, behind the core's back. This call brings its scene
        // objects in line with them, and the two assertions below check that A and B really got
        // one.
        core->updateAfterChangingGraph(nullptr);
        ASSERT_NE(core->findObjectOfNode(a.graph), nullptr);
        ASSERT_NE(core->findObjectOfNode(b), nullptr);
    }

    void TearDown() override { core.reset(); }

    // Searches the whole tree from the root, nested sub-graphs included. Tests that remove a node
    // note its uid first and fetch it again through here, since the old pointer cannot be relied
    // on once the node has been deleted.
    LTNodes::Node *find(int uid) { return root->findNode(uid, true); }
    LTNodes::NodeGraph *findGraph(int uid)
    {
        LTNodes::Node *node = find(uid);
        return node ? node->toNodeGraph() : nullptr;
    }
    // The scene object whose own graph is graph; null when it has none.
    LTNGObject *ownObject(LTNodes::NodeGraph *graph)
    {
        // The lookup also accepts nodes that merely lie inside an object, so a non-null answer is
        // not enough: only an object whose nodeGraph() is this very graph counts as its own.
        LTNGObject *object = graph ? core->findObjectOfNode(graph) : nullptr;
        return object && object->nodeGraph() == graph ? object : nullptr;
    }
    // Run after graphs have been removed or moved: an object left in the core's list without its
    // graph would show up here.
    void expectListedObjectsHaveGraphs()
    {
        for (LTNGObject *object : core->objectList())
            EXPECT_NE(object->nodeGraph(), nullptr);
    }

    // Declared before core, so it is destroyed after it: the core holds a pointer to this host
    // when the parameter is true.
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    // The plain pointers from here on are borrowed from the core and its graph and are not valid
    // after TearDown() has reset the core.
    LTOVNodes::OVNodeGraph *root = nullptr;
    QUndoStack *stack = nullptr;
    CoreTest::SceneObjectGraph a;
    CoreTest::SceneObjectGraph c;
    LTNodes::NodeGraph *group = nullptr;
    LTNodes::Node *groupTransform = nullptr;
    LTNodes::NodeGraph *b = nullptr;
    LTNodes::Node *bShape = nullptr;
    LTNodes::Node *bTransform = nullptr;
};

TEST_P(NodeGraphCommands, ConnectionUndoAndRedoTouchOnlyTheTwoTerminals)
{
    struct Case
    {
        bool connect;
        const char *text;
    };
    // The order of the cases matters. The first ends on a redo, which leaves the link in place,
    // and the second asserts that this link exists before it breaks it.
    const Case cases[] = {
        // The editor made A's posX -> C's in, then pushed the command.
        {true, "Connection A Transform->C Transform"},
        // The editor broke it, then pushed the command.
        {false, "Break Connection A Transform->C Transform"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        // Drops the previous case's command, so that text(0) below names the command pushed in
        // this case.
        stack->clear();
        LTNodes::Terminal *from = a.transform->getTerminal(posX);
        LTNodes::Terminal *to = c.transform->getTerminal(in);
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        if (test.connect)
            ASSERT_EQ(from->connect(to), 0);
        else
            ASSERT_TRUE(linked(a.transform, posX, c.transform, in));
        // push() calls redo() at once. In the connect case that first redo meets a link that
        // already exists and must not add a second one, hence the count of 2 below: C's shape plus
        // A's posX. In the break case the link is still there during the push, and the disconnect
        // that follows brings the graph to the state round 0 expects.
        stack->push(new LTCmdConnection(core.get(), nullptr, root, from, to, test.connect));
        if (!test.connect)
            from->disconnect(to, false);
        EXPECT_EQ(stack->text(0), QLatin1String(test.text));

        // The editor's state stands after the push; C's shape still feeds C's transform, and
        // each object's own shape link stays through all of it.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(linked(a.transform, posX, c.transform, in), test.connect);
            EXPECT_EQ(linkCount(c.transform, in), test.connect ? 2 : 1);
            EXPECT_EQ(linkCount(a.transform, posX), test.connect ? 1 : 0);
            stack->undo();
            // Undo turns the state around. For the connect case C's input drops from 2 links to 1,
            // for the break case it rises from 1 to 2; the links inside A and C must survive both.
            EXPECT_EQ(linked(a.transform, posX, c.transform, in), !test.connect);
            EXPECT_EQ(linkCount(c.transform, in), test.connect ? 1 : 2);
            EXPECT_TRUE(linked(c.shape, out, c.transform, in));
            EXPECT_TRUE(linked(a.shape, out, a.transform, in));
            stack->redo();
        }
    }
}

TEST_P(NodeGraphCommands, ConnectionUndoGivesBackTheLinkItReplaced)
{
    // C's shape is shaded by a material on the dispatcher's single-link input "mat1"; the user
    // drags a second material onto that input.
    CoreTest::addPlainMaterial(c);
    const QString mat1 = QStringLiteral("mat1");
    LTNodes::Terminal *transformIn = c.transform->getTerminal(in);
    ASSERT_NE(transformIn, nullptr);
    // With the material added, the first link on the transform's input leads to the dispatcher,
    // which is the node that owns "mat1".
    LTNodes::Node *dispatcher = transformIn->connectedToHost(0);
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_NE(dispatcher->getTerminal(mat1), nullptr);
    LTNodes::Node *first = dispatcher->getTerminal(mat1)->connectedToHost(0);
    LTNodes::Node *second = c.graph->addNode(QStringLiteral("material.material"), -1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Unlike the test above, nothing is connected beforehand: the redo run by push() has to make
    // the link itself. As "mat1" holds a single link, this pushes out the first material, and the
    // command must remember that link to give it back on undo.
    stack->push(new LTCmdConnection(
        core.get(), nullptr, root, second->getTerminal(out), dispatcher->getTerminal(mat1), true));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(linked(second, out, dispatcher, mat1));
        EXPECT_FALSE(linked(first, out, dispatcher, mat1));
        // A count of exactly 1 in both directions shows that the two materials take turns on the
        // input and never share it.
        EXPECT_EQ(linkCount(dispatcher, mat1), 1);
        stack->undo();
        EXPECT_TRUE(linked(first, out, dispatcher, mat1));
        EXPECT_FALSE(linked(second, out, dispatcher, mat1));
        EXPECT_EQ(linkCount(dispatcher, mat1), 1);
        stack->redo();
    }
    stack->clear();
}

TEST_P(NodeGraphCommands, ConnectionOfAVanishedNodeChangesNothing)
{
    LTNodes::Terminal *from = bTransform->getTerminal(posX);
    LTNodes::Terminal *to = c.transform->getTerminal(in);
    ASSERT_EQ(from->connect(to), 0);
    stack->push(new LTCmdConnection(core.get(), nullptr, root, from, to, true));
    // B goes with its transform; undo must not reach for it.
    delete core->findObjectOfNode(b);
    ASSERT_EQ(root->findNode(QStringLiteral("B"), nullptr, true), 0);
    stack->undo();
    stack->redo();
    // The link from B's transform went away with its node, so only the one from C's shape remains.
    // Neither undo nor redo may bring the other back or touch C's own link.
    EXPECT_EQ(linkCount(c.transform, in), 1);
}

TEST_P(NodeGraphCommands, DeleteAndUndoRestoresTheNodeWithItsUidAndEveryLink)
{
    // Both uids are read before the push, because the redo it triggers already deletes the
    // transform.
    const int uid = bTransform->graphUid();
    const int bUid = b->graphUid();
    stack->push(new LTCmdDeleteNode(core.get(), root, bTransform));
    EXPECT_EQ(stack->text(0), QStringLiteral("Delete B Transform"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(find(uid), nullptr);
        // B's transform was the only source of the group's transform and the only target of B's
        // shape, so both ends fall to 0 links.
        EXPECT_EQ(linkCount(groupTransform, in), 0);
        EXPECT_EQ(linkCount(bShape, out), 0);

        stack->undo();
        LTNodes::Node *restored = find(uid);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->parentGraph(), findGraph(bUid));
        EXPECT_EQ(restored->name(), QStringLiteral("B Transform"));
        EXPECT_TRUE(linked(bShape, out, restored, in));
        EXPECT_TRUE(linked(restored, out, groupTransform, in));
        // Two nodes are the shape and one restored transform; a third would mean that undo had
        // inserted the node twice.
        EXPECT_EQ(b->numNodes(), 2);
        stack->redo();
    }
}

TEST_P(NodeGraphCommands, DeletingASubGraphAndUndoingRestoresItsNodesAndOutsideLink)
{
    const int bUid = b->graphUid();
    const int transformUid = bTransform->graphUid();
    // The expected contents are noted while B still exists. After undo they are compared by uid,
    // so nodes that came back under new uids would fail the test.
    const QList<int> inner = uidsOf(b);
    stack->push(new LTCmdDeleteNode(core.get(), root, b));
    EXPECT_EQ(find(bUid), nullptr);
    // The group held its transform and B, so one node is left.
    EXPECT_EQ(group->numNodes(), 1);
    EXPECT_EQ(linkCount(groupTransform, in), 0);
    expectListedObjectsHaveGraphs();

    stack->undo();
    LTNodes::NodeGraph *restored = findGraph(bUid);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->parentGraph(), group);
    EXPECT_EQ(uidsOf(restored), inner);
    // Looked up without recursion: the transform must lie directly in the restored graph, and the
    // link across its border to the group's transform must be back as well.
    EXPECT_TRUE(linked(restored->findNode(transformUid, false), out, groupTransform, in));
    EXPECT_EQ(group->numNodes(), 2);
}

TEST_P(NodeGraphCommands, DeletingATopLevelObjectGraphAndUndoingBringsItBackOnce)
{
    const int aUid = a.graph->graphUid();
    const int rootNodes = root->numNodes();
    stack->push(new LTCmdDeleteNode(core.get(), root, a.graph));
    EXPECT_EQ(find(aUid), nullptr);
    EXPECT_EQ(root->numNodes(), rootNodes - 1);
    expectListedObjectsHaveGraphs();

    stack->undo();
    ASSERT_NE(findGraph(aUid), nullptr);
    EXPECT_EQ(root->numNodes(), rootNodes);
    // The object is looked up only after this update, the same call SetUp() makes so that its
    // graphs get their objects.
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *object = ownObject(findGraph(aUid));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(core->objectList().contains(object));
}

// A node lying in no scene object (here a loose transform in the root graph) is removed through
// its graph; undo must not leave two of it.
TEST_P(NodeGraphCommands, DeletingANodeWithoutObjectRemovesItAndUndoBringsBackOne)
{
    LTNodes::Node *loose = root->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(loose, nullptr);
    loose->setName(QStringLiteral("Loose"));
    ASSERT_EQ(loose->connect(out, c.transform, in), 0);
    const int uid = loose->graphUid();
    const int rootNodes = root->numNodes();

    // The loose transform was a second source on C's input, so its removal takes the count from 2
    // back to 1.
    stack->push(new LTCmdDeleteNode(core.get(), root, loose));
    EXPECT_EQ(find(uid), nullptr);
    EXPECT_EQ(root->numNodes(), rootNodes - 1);
    EXPECT_EQ(linkCount(c.transform, in), 1);

    stack->undo();
    EXPECT_EQ(root->numNodes(), rootNodes);
    LTNodes::Node *restored = find(uid);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(linked(restored, out, c.transform, in));
    QList<LTNodes::Node *> named;
    // Counting by name finds a duplicate that find() would hide, since a uid lookup returns a
    // single node even if a second "Loose" had been inserted under another uid.
    for (LTNodes::Node *node : root->nodeList()) {
        if (node->name() == QLatin1String("Loose"))
            named.append(node);
    }
    EXPECT_EQ(named.size(), 1);
}

TEST_P(NodeGraphCommands, InsertUndoRedoKeepsOnlyTheLinksAmongTheReinsertedNodes)
{
    // The editor inserts a sub-graph "D" into the group (a shape feeding a transform) and links
    // D's transform to the group's transform.
    LTNodes::NodeGraph *d = group->addSubGraph(-1);
    ASSERT_NE(d, nullptr);
    d->setName(QStringLiteral("D"));
    LTNodes::Node *dShape = d->addNode(QStringLiteral("geometry.shape"), -1);
    LTNodes::Node *dTransform = d->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_EQ(dShape->connect(out, dTransform, in), 0);
    ASSERT_EQ(dTransform->connect(out, groupTransform, in), 0);
    // The uids are taken before the first undo, which removes D together with the two nodes inside
    // it.
    const int dUid = d->graphUid();
    const int shapeUid = dShape->graphUid();
    const int transformUid = dTransform->graphUid();
    ASSERT_EQ(linkCount(groupTransform, in), 2);

    // D is already in the graph when the command is pushed, so the redo run by push() must not
    // insert it again. The two links on the group's transform come from B and D.
    stack->push(new LTCmdAddNode(core.get(), root, d));
    EXPECT_EQ(stack->text(0), QStringLiteral("Insert D"));
    // The first redo leaves the inserted node as the editor made it.
    EXPECT_EQ(findGraph(dUid), d);
    EXPECT_EQ(linkCount(groupTransform, in), 2);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stack->undo();
        EXPECT_EQ(find(dUid), nullptr);
        EXPECT_EQ(find(shapeUid), nullptr);
        // Only B's link is left. The count stays at 1 after redo too, since the command restores
        // D's inner link but not the one that led out of D.
        EXPECT_EQ(linkCount(groupTransform, in), 1);

        stack->redo();
        LTNodes::NodeGraph *restored = findGraph(dUid);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->parentGraph(), group);
        EXPECT_EQ(uidsOf(restored), (QList<int> {shapeUid, transformUid}));
        EXPECT_TRUE(linked(find(shapeUid), out, find(transformUid), in));
        // The link to the group's transform lay outside the re-inserted nodes.
        EXPECT_EQ(linkCount(groupTransform, in), 1);
        EXPECT_EQ(linkCount(find(transformUid), out), 0);
    }
}

TEST_P(NodeGraphCommands, InsertOfANodeWithoutObjectUndoesAndRedoesOnce)
{
    LTNodes::Node *loose = root->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(loose, nullptr);
    const int uid = loose->graphUid();
    const int rootNodes = root->numNodes();
    // The node count stays the same across the push, which shows that the first redo adds no
    // second copy. Undo then takes one node away and the next redo puts it back.
    stack->push(new LTCmdAddNode(core.get(), root, loose));
    EXPECT_EQ(root->numNodes(), rootNodes);

    stack->undo();
    EXPECT_EQ(find(uid), nullptr);
    EXPECT_EQ(root->numNodes(), rootNodes - 1);
    stack->redo();
    EXPECT_NE(find(uid), nullptr);
    EXPECT_EQ(root->numNodes(), rootNodes);
}

TEST_P(NodeGraphCommands, CollapseUndoRedoKeepsTheSubGraphUidAndName)
{
    const int shapeUid = bShape->graphUid();
    // The shape is shown (it has an editor item) at (12.5, -3).
    new LTNGNode(bShape);
    bShape->paramContainer()->auxData().insert(QStringLiteral("posX"), 12.5);
    bShape->paramContainer()->auxData().insert(QStringLiteral("posY"), -3.0);

    // The stack owns the command once it is pushed; the pointer is kept only to ask for the
    // sub-graph's uid. It is read after the push because the redo run there creates the sub-graph.
    auto *command = new OVCmdCollapse(core.get(), root, bShape);
    stack->push(command);
    EXPECT_EQ(stack->text(0), QStringLiteral("Collapse B Shape"));
    const int subUid = command->subGraphUid();
    ASSERT_GT(subUid, 0);

    // Fetches everything anew by uid, because undo removes the sub-graph and redo has to bring it
    // back. A failed ASSERT in here leaves only the lambda, not the test.
    auto expectCollapsed = [&]() {
        LTNodes::NodeGraph *sub = findGraph(subUid);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->name(), QStringLiteral("Graph of B Shape"));
        EXPECT_EQ(sub->parentGraph(), b);
        LTNodes::Node *shape = find(shapeUid);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->parentGraph(), sub);
        // The shape now lies one level deeper than the transform, so this link crosses the new
        // sub-graph's border and must have survived the move.
        EXPECT_TRUE(linked(shape, out, bTransform, in));
        EXPECT_NE(ownObject(sub), nullptr);
    };
    expectCollapsed();
    // The sub-graph node takes the shape's place.
    const QMap<QString, QVariant> &subAux = findGraph(subUid)->paramContainer()->auxData();
    EXPECT_EQ(subAux.value(QStringLiteral("posX")).toDouble(), 12.5);
    EXPECT_EQ(subAux.value(QStringLiteral("posY")).toDouble(), -3.0);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stack->undo();
        EXPECT_EQ(find(subUid), nullptr);
        ASSERT_NE(find(shapeUid), nullptr);
        EXPECT_EQ(find(shapeUid)->parentGraph(), b);
        EXPECT_TRUE(linked(find(shapeUid), out, bTransform, in));
        // New nodes draw uids meanwhile; the sub-graph still comes back with its own.
        ASSERT_NE(root->addNode(QStringLiteral("geometry.afftrans"), -1), nullptr);
        stack->redo();
        expectCollapsed();
    }
    expectListedObjectsHaveGraphs();
}

TEST_P(NodeGraphCommands, CollapseGivesTheSubGraphThePlaceTheNodeHasInAView)
{
    // A view of B whose shape was moved since the last rebuild: the place is only on its picture.
    LTNGNodeGraphView view;
    // Showing B gives its nodes their items and pictures in this view's scene, which is why the
    // shape has a picture to move below. No position is written to its aux data here, so (40, 250)
    // can come only from the picture.
    view.setObject(b);
    QGraphicsPixmapItem *picture = itemOfNode(bShape)->pixmapItem(view.scene());
    ASSERT_NE(picture, nullptr);
    picture->setPos(40, 250);

    auto *command = new OVCmdCollapse(core.get(), root, bShape);
    stack->push(command);

    LTNodes::NodeGraph *sub = findGraph(command->subGraphUid());
    ASSERT_NE(sub, nullptr);
    const QMap<QString, QVariant> &subAux = sub->paramContainer()->auxData();
    EXPECT_EQ(subAux.value(QStringLiteral("posX")).toDouble(), 40.0);
    EXPECT_EQ(subAux.value(QStringLiteral("posY")).toDouble(), 250.0);
    // Rebuilds the view after the collapse, so that the new sub-graph gets an item of its own. Its
    // picture must stand where the shape's stood, which shows that the stored place is also the
    // one being drawn.
    view.updateGraph();
    ASSERT_NE(itemOfNode(sub), nullptr);
    EXPECT_EQ(itemOfNode(sub)->pixmapItem(view.scene())->pos(), QPointF(40, 250));
}

TEST_P(NodeGraphCommands, ExpandThenUndoRestoresUidNameNodesAndObject)
{
    const int bUid = b->graphUid();
    const QList<int> inner = uidsOf(b);
    // After this push b must not be used any more: expanding removes the sub-graph and keeps its
    // nodes. Its uid and the list of inner uids were taken beforehand for that reason.
    stack->push(new OVCmdExpand(core.get(), root, b));
    EXPECT_EQ(stack->text(0), QStringLiteral("Expand B"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(find(bUid), nullptr);
        // B's nodes now lie in the group, with their uids and links.
        for (int uid : inner) {
            ASSERT_NE(find(uid), nullptr);
            EXPECT_EQ(find(uid)->parentGraph(), group);
        }
        // The pointers bShape and bTransform stay in use throughout this test, because expanding
        // and undoing move these nodes between graphs and do not replace them.
        EXPECT_TRUE(linked(find(bTransform->graphUid()), out, groupTransform, in));
        expectListedObjectsHaveGraphs();

        stack->undo();
        LTNodes::NodeGraph *restored = findGraph(bUid);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->name(), QStringLiteral("B"));
        EXPECT_EQ(restored->parentGraph(), group);
        EXPECT_EQ(uidsOf(restored), inner);
        EXPECT_TRUE(linked(bShape, out, bTransform, in));
        EXPECT_TRUE(linked(bTransform, out, groupTransform, in));
        LTNGObject *object = ownObject(restored);
        ASSERT_NE(object, nullptr);
        // The restored object must hang below the group's object again and not merely exist on its
        // own.
        EXPECT_EQ(object->getRootObject(), ownObject(group));
        stack->redo();
    }
}

TEST_P(NodeGraphCommands, ExpandThenUndoRestoresTheSubGraphsOwnState)
{
    // What the sub-graph itself carries besides its name and nodes: its parameters and both of
    // its aux maps.
    const QString templateUuid = QStringLiteral("{5e0b7c3a-91d2-4f6e-8a47-2c1d3b4e5f60}");
    // One piece of state per case: set writes it to the graph, holds tells whether a graph has it.
    // They are std::function and not plain function pointers because the template link case
    // captures templateUuid.
    struct Case
    {
        const char *name;
        std::function<void(LTNodes::NodeGraph *)> set;
        std::function<bool(LTNodes::NodeGraph *)> holds;
    };
    const Case cases[] = {
        {"visibility flags",
            [](LTNodes::NodeGraph *graph) {
                graph->paramContainer()->setIntParam(
                    QStringLiteral("visibilityFlags"), int(LTOVNodes::CastsShadows));
            },
            [](LTNodes::NodeGraph *graph) {
                return graph->paramContainer()->getIntParam(QStringLiteral("visibilityFlags"))
                    == int(LTOVNodes::CastsShadows);
            }},
        {"orientation",
            [](LTNodes::NodeGraph *graph) {
                // Only the first component is checked afterwards, so its value of 1 has to come
                // back.
                const float x[3] = {1.0f, 0.0f, 0.0f};
                graph->paramContainer()->setFloatGroupParam(QStringLiteral("orientation"), x);
            },
            [](LTNodes::NodeGraph *graph) {
                return graph->paramContainer()->getFloatParam(QStringLiteral("orientation"), 0)
                    == 1.0f;
            }},
        {"editor position",
            [](LTNodes::NodeGraph *graph) {
                graph->paramContainer()->auxData().insert(QStringLiteral("posX"), 120.0f);
            },
            [](LTNodes::NodeGraph *graph) {
                return graph->paramContainer()->auxData().value(QStringLiteral("posX"))
                    == QVariant(120.0f);
            }},
        {"material adjectives",
            [](LTNodes::NodeGraph *graph) {
                graph->paramContainer()->auxData().insert(
                    QStringLiteral("adjectives"), QStringLiteral("old::rough"));
            },
            [](LTNodes::NodeGraph *graph) {
                return graph->paramContainer()->auxData().value(QStringLiteral("adjectives"))
                    == QStringLiteral("old::rough");
            }},
        {"template link",
            [&](LTNodes::NodeGraph *graph) {
                graph->paramContainer()->auxData().insert(
                    QStringLiteral("basedOnTemplateUuid"), templateUuid);
            },
            [&](LTNodes::NodeGraph *graph) {
                // Read through the scene object and not from the aux map, so this case also needs
                // the restored graph to have an object that knows its template.
                LTNGObject *object = LTNGObject::objectOf(graph);
                return object && object->basedOnTemplateUuid() == templateUuid;
            }},
        {"graph aux data",
            [](LTNodes::NodeGraph *graph) {
                graph->graphAuxData().insert(QStringLiteral("Primitive"), QStringLiteral("cube"));
            },
            [](LTNodes::NodeGraph *graph) {
                return graph->graphAuxData().value(QStringLiteral("Primitive"))
                    == QStringLiteral("cube");
            }},
    };
    // All pieces are set before one single expansion, so one undo has to bring them back together.
    // They are checked again after a redo and a second undo.
    for (const Case &test : cases)
        test.set(b);
    const int bUid = b->graphUid();
    stack->push(new OVCmdExpand(core.get(), root, b));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(find(bUid), nullptr);
        stack->undo();
        LTNodes::NodeGraph *restored = findGraph(bUid);
        ASSERT_NE(restored, nullptr);
        for (const Case &test : cases)
            EXPECT_TRUE(test.holds(restored)) << test.name;
        stack->redo();
    }
}

TEST_P(NodeGraphCommands, ExpandOfATopLevelObjectAndUndoListsTheObjectAgain)
{
    const int aUid = a.graph->graphUid();
    stack->push(new OVCmdExpand(core.get(), root, a.graph));
    EXPECT_EQ(find(aUid), nullptr);
    // A's transform moves up into the root graph, as A itself lay there.
    EXPECT_EQ(a.transform->parentGraph(), root);
    expectListedObjectsHaveGraphs();

    stack->undo();
    LTNodes::NodeGraph *restored = findGraph(aUid);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->name(), QStringLiteral("A"));
    LTNGObject *object = ownObject(restored);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(core->objectList().contains(object));
}

TEST_P(NodeGraphCommands, DragOntoAnotherObjectLinksTransformsAndUndoPutsItBack)
{
    LTNGObject *objectA = ownObject(a.graph);
    ASSERT_NE(objectA, nullptr);
    ASSERT_TRUE(core->objectList().contains(objectA));
    const int aUid = a.graph->graphUid();

    // A is dropped on C's shape, but the target only tells which object is meant: A's graph moves
    // into C's graph, and the link is made between the two transforms.
    stack->push(new OVCmdNodeDragAndDrop(core.get(), root, a.graph, c.shape));
    EXPECT_EQ(stack->text(0), QStringLiteral("Drag and Drop A"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(findGraph(aUid)->parentGraph(), c.graph);
        EXPECT_TRUE(linked(a.transform, out, c.transform, in));
        // C's own shape and now A's transform feed this input.
        EXPECT_EQ(linkCount(c.transform, in), 2);
        // Once A lies inside C, it is no longer an entry in the core's object list. Undo has to
        // list it again.
        EXPECT_FALSE(core->objectList().contains(ownObject(findGraph(aUid))));
        // C's last node is marked for a new layout in the editor.
        auto *item = LTNGNode::of(c.transform);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->graphShouldBeReordered());

        stack->undo();
        EXPECT_EQ(findGraph(aUid)->parentGraph(), root);
        EXPECT_FALSE(a.transform->isConnectedTo(c.transform));
        EXPECT_EQ(linkCount(c.transform, in), 1);
        EXPECT_TRUE(linked(a.shape, out, a.transform, in));
        LTNGObject *object = ownObject(findGraph(aUid));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(core->objectList().contains(object));
        stack->redo();
    }
}

// A link between the two transforms that was there before the drag is not the drag's: undo
// leaves it.
TEST_P(NodeGraphCommands, DragUndoKeepsALinkMadeBeforeTheDrag)
{
    // Made directly and not by a command, so undo can take back only the move. The drag must
    // notice that the link was already there and not claim it as its own.
    ASSERT_EQ(a.transform->connect(c.transform), 0);
    const int aUid = a.graph->graphUid();
    stack->push(new OVCmdNodeDragAndDrop(core.get(), root, a.graph, c.shape));
    EXPECT_EQ(findGraph(aUid)->parentGraph(), c.graph);
    stack->undo();
    EXPECT_EQ(findGraph(aUid)->parentGraph(), root);
    EXPECT_TRUE(a.transform->isConnectedTo(c.transform));
}

TEST_P(NodeGraphCommands, DragOntoTheSameObjectOrNoObjectChangesNothing)
{
    LTNodes::Node *loose = root->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(loose, nullptr);
    struct Case
    {
        const char *name;
        LTNodes::Node *node;
        LTNodes::Node *target;
    };
    // In the first case the shape is dropped on a node of its own object, in the second the target
    // lies in the root graph outside any object. The command is still pushed both times, and its
    // redo and undo must leave parent and links alone.
    const Case cases[] = {
        {"own object", a.shape, a.transform},
        {"no object", a.graph, loose},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        LTNodes::NodeGraph *parent = test.node->parentGraph();
        const int links = linkCount(a.transform, out);
        stack->push(new OVCmdNodeDragAndDrop(core.get(), root, test.node, test.target));
        EXPECT_EQ(test.node->parentGraph(), parent);
        EXPECT_EQ(linkCount(a.transform, out), links);
        stack->undo();
        EXPECT_EQ(test.node->parentGraph(), parent);
        EXPECT_EQ(linkCount(a.transform, out), links);
    }
}

TEST_P(NodeGraphCommands, ParameterEditUndoesAndRedoes)
{
    VAZevir::IParameterContainer *container = a.transform->paramContainer();
    LTParam panel(container, 0, -1, true);
    // Taken before the edit: this snapshot is the state that undo must return to.
    QBuffer *before = panel.storeParamState();
    ASSERT_NE(before, nullptr);
    const float edited[3] = {3.0f, 4.0f, 5.0f};
    container->setFloatGroupParam(QStringLiteral("position"), edited);
    // Cleared after the edit, so that the modified flag seen below can come only from the redo run
    // by push(). The loop clears it again before each undo and redo for the same reason.
    core->setModified(false);

    stack->push(new LTCmdParamEdit(core.get(), &panel, before));
    EXPECT_EQ(stack->text(0), container->text() + QStringLiteral(" edit"));
    EXPECT_TRUE(core->isModified());

    // The position of each state: the edit (3, 4, 5) and A's start (1, 0, 0).
    auto expectPosition = [&](float x, float y, float z) {
        // Starts at zero, so if the container gave no position at all, x would be 0 and match
        // neither the 1 nor the 3 expected here.
        float position[3] = {0.0f, 0.0f, 0.0f};
        container->getFloatGroupParam(QStringLiteral("position"), position);
        EXPECT_FLOAT_EQ(position[0], x);
        EXPECT_FLOAT_EQ(position[1], y);
        EXPECT_FLOAT_EQ(position[2], z);
    };
    // The first redo leaves the edit in place.
    expectPosition(3.0f, 4.0f, 5.0f);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        core->setModified(false);
        stack->undo();
        expectPosition(1.0f, 0.0f, 0.0f);
        EXPECT_TRUE(core->isModified());
        core->setModified(false);
        stack->redo();
        expectPosition(3.0f, 4.0f, 5.0f);
        EXPECT_TRUE(core->isModified());
    }
    // Destroys the command while the local panel it was built with still exists; otherwise it
    // would stay on the stack until TearDown(), after the panel is gone.
    stack->clear();
}

TEST_P(NodeGraphCommands, ParameterEditUndoesAfterItsPanelIsGone)
{
    // The project browser deletes a node's panel as soon as another node is selected; the
    // steps recorded through it still work on the node.
    VAZevir::IParameterContainer *container = a.transform->paramContainer();
    auto panel = std::make_unique<LTParam>(container, 0, -1, true);
    QBuffer *before = panel->storeParamState();
    ASSERT_NE(before, nullptr);
    const float edited[3] = {3.0f, 4.0f, 5.0f};
    container->setFloatGroupParam(QStringLiteral("position"), edited);
    stack->push(new LTCmdParamEdit(core.get(), panel.get(), before));
    // The command outlives its panel from here on, so undo and redo must reach the parameters
    // without it. The container belongs to A's transform and stays valid.
    panel.reset();

    auto positionX = [&]() {
        float position[3] = {0.0f, 0.0f, 0.0f};
        container->getFloatGroupParam(QStringLiteral("position"), position);
        return position[0];
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stack->undo();
        // Undo gives back the x that A was created with, 1, and redo the edited one, 3.
        EXPECT_FLOAT_EQ(positionX(), 1.0f);
        stack->redo();
        EXPECT_FLOAT_EQ(positionX(), 3.0f);
    }
    stack->clear();
}

// Runs every test of the suite twice, once for each kind of core. The naming function makes the
// two runs tell apart in the test names; googletest allows only letters, digits and underscores
// there.
INSTANTIATE_TEST_SUITE_P(HostedAndUiLess, NodeGraphCommands, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool> &info) {
        return info.param ? std::string("WithMainWindow") : std::string("WithoutMainWindow");
    });

} // namespace
