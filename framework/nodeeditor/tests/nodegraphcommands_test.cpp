// The node-graph undo commands on their own: they keep uids only and find graph and node again
// from the top-level graph at every undo and redo, whatever happened to the graphs, the nodes
// and the view in between.

#include "ltcmdinsertcustomlibraryitem.h"
#include "ltcmdnodeedit.h"
#include "ltcmdnodepaste.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"

#include "cliptestnodes.h"

#include <QBuffer>
#include <QDomDocument>
#include <QGraphicsPixmapItem>
#include <QTextStream>
#include <QUndoStack>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using ClipTest::ClipGraph;
using ClipTest::SphereNode;
using LTNodes::Node;
using LTNodes::NodeGraph;

namespace {

// The single-node document of a sphere with these values, as the copy buffer holds it.
QByteArray sphereDocument(float radius, int segments, const QString &label)
{
    SphereNode sphere;
    sphere.set(radius, segments, label);
    QDomDocument document(QStringLiteral("LathmereGraphNode"));
    QDomElement root = document.createElement(QStringLiteral("node"));
    document.appendChild(root);
    sphere.storeState(document, root, false, false);
    return document.toByteArray(4);
}

// A scene root with the objects "A" and "B"; the view shows A and counts its graph-changed
// signals. Commands go on the root's stack.
class NodeGraphCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.setNGUndoStackPtr(&stack);
        a = root.addClipSubGraph(QStringLiteral("A"));
        b = root.addClipSubGraph(QStringLiteral("B"));
        view->setType(LTNGNodeGraphView::ObjectGraph);
        view->setObject(a);
        QObject::connect(view.get(), &LTNGNodeGraphView::objectGraphChanged, [this] {
            ++graphChanges;
            view->updateGraph();
        });
    }
    void TearDown() override
    {
        view.reset();
        stack.clear();
        ClipTest::deleteSceneObjectsIn(&root);
    }

    LTCmdNodePaste *pasteInto(NodeGraph *target, const QString &typePath, const QByteArray &data,
        const QString &name = QStringLiteral("Sphere"))
    {
        QBuffer buffer;
        buffer.setData(data);
        return new LTCmdNodePaste(
            view.get(), &root, target, name, typePath, &buffer, QPoint(70, 90));
    }

    ClipGraph root;
    QUndoStack stack;
    ClipGraph *a = nullptr;
    ClipGraph *b = nullptr;
    std::unique_ptr<LTNGNodeGraphView> view = std::make_unique<LTNGNodeGraphView>();
    int graphChanges = 0;
};

TEST_F(NodeGraphCommands, Texts)
{
    SphereNode *sphere = a->addSphere();
    QBuffer data;
    const std::unique_ptr<QUndoCommand> commands[] = {
        std::make_unique<LTCmdNodeEdit>(view.get(), &root, sphere, new QBuffer),
        std::make_unique<LTCmdNodePaste>(
            view.get(), &root, a, "Sphere", "test.sphere", &data, QPoint()),
        std::make_unique<LTCmdInsertCustomLibraryItem>(
            view.get(), &root, a, "Sphere", "test.sphere", &data, QPoint()),
    };
    EXPECT_EQ(commands[0]->text(), QStringLiteral("Sphere edit"));
    EXPECT_EQ(commands[1]->text(), QStringLiteral("Paste Node: Sphere"));
    EXPECT_EQ(commands[2]->text(), QStringLiteral("Insert from Custom Library: Sphere"));
    // Made, not run: the graph is as it was.
    EXPECT_EQ(a->numNodes(), 1);
    EXPECT_EQ(graphChanges, 0);
}

TEST_F(NodeGraphCommands, PasteAndLibraryInsertNameTheirNodesDifferently)
{
    const QByteArray data = sphereDocument(6.0f, 12, QStringLiteral("copied"));
    QBuffer buffer;
    buffer.setData(data);
    stack.push(pasteInto(a, "test.sphere", data));
    stack.push(new LTCmdInsertCustomLibraryItem(
        view.get(), &root, a, "Sphere", "test.sphere", &buffer, QPoint(70, 90)));
    // The commands copied the bytes: the caller's buffer may change or go.
    buffer.setData(QByteArray("changed"));

    ASSERT_EQ(a->numNodes(), 2);
    QStringList names;
    for (Node *node : a->nodeList()) {
        names << node->name();
        auto *sphere = static_cast<SphereNode *>(node);
        EXPECT_FLOAT_EQ(sphere->radius(), 6.0f);
        EXPECT_EQ(sphere->segments(), 12);
        EXPECT_EQ(sphere->label(), QStringLiteral("copied"));
    }
    names.sort();
    EXPECT_EQ(names, (QStringList {"Copy of Sphere", "Sphere"}));
    stack.undo();
    stack.undo();
    stack.redo();
    stack.redo();
    EXPECT_EQ(a->numNodes(), 2);
}

// The view may show another graph when a redo runs: a single node still goes into the graph the
// command was made for, and the undo after it finds it there.
TEST_F(NodeGraphCommands, ASingleNodeGoesIntoTheTargetGraphWhateverTheViewShows)
{
    struct Case
    {
        const char *name;
        std::function<QUndoCommand *()> make;
    };
    const QByteArray data = sphereDocument(2.0f, 8, QString());
    const Case cases[] = {
        {"paste", [&] { return pasteInto(a, "test.sphere", data); }},
        {"library",
            [&]() -> QUndoCommand * {
                QBuffer buffer;
                buffer.setData(data);
                return new LTCmdInsertCustomLibraryItem(
                    view.get(), &root, a, "Ball", "test.sphere", &buffer, QPoint(70, 90));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->setObject(a);
        stack.push(c.make());
        ASSERT_EQ(a->numNodes(), 1);
        stack.undo();
        view->setObject(b);
        graphChanges = 0;

        stack.redo();
        EXPECT_EQ(a->numNodes(), 1);
        EXPECT_EQ(b->numNodes(), 0);
        EXPECT_EQ(graphChanges, 1);
        ASSERT_NE(a->lastNode(), nullptr);
        // Its item exists; a view of the target pictures it at its position.
        Node *created = a->lastNode();
        ASSERT_NE(created->ngNodePtr(), nullptr);
        EXPECT_EQ(created->paramContainer()->auxData().value("posX").toDouble(), 70.0);
        view->setObject(a);
        auto *item = LTNGNode::of(created);
        ASSERT_NE(item->pixmapItem(view->scene()), nullptr);
        EXPECT_EQ(item->pixmapItem(view->scene())->pos(), QPointF(70, 90));

        view->setObject(b);
        stack.undo();
        EXPECT_EQ(a->numNodes(), 0);
        stack.clear();
    }
}

TEST_F(NodeGraphCommands, TargetsThatAreGoneOrNoGraph)
{
    const QByteArray data = sphereDocument(2.0f, 8, QString());
    // A sub-graph asked into a uid that names a node which is no graph (the target graph went
    // and a node was made again under its uid): nothing is made, but the owners still hear of
    // it.
    ClipGraph *replaced = a->addClipSubGraph(QStringLiteral("Replaced"));
    const int replacedUid = replaced->graphUid();
    QUndoCommand *intoPlain = pasteInto(replaced, "NodeGraph", data);
    a->removeNode(replaced);
    a->addNode(new SphereNode, replacedUid);
    stack.push(intoPlain);
    EXPECT_EQ(root.totalNumNodes(), 3);
    EXPECT_EQ(graphChanges, 1);
    stack.undo();
    EXPECT_EQ(root.totalNumNodes(), 3);
    EXPECT_EQ(graphChanges, 1);

    // The target went after the command was made: redo and undo do nothing and say nothing.
    ClipGraph *gone = root.addClipSubGraph(QStringLiteral("Gone"));
    stack.push(pasteInto(gone, "test.sphere", data));
    stack.undo();
    root.removeNode(gone);
    graphChanges = 0;
    const int before = root.totalNumNodes();
    stack.redo();
    stack.undo();
    EXPECT_EQ(root.totalNumNodes(), before);
    EXPECT_EQ(graphChanges, 0);
}

TEST_F(NodeGraphCommands, DataThatIsNoXmlStillMakesTheItem)
{
    // Cut after the radius element: what was read before the error does not count.
    const QByteArray whole = sphereDocument(6.0f, 12, QStringLiteral("copied"));
    const int cut = whole.indexOf("name=\"segments\"");
    ASSERT_GT(cut, whole.indexOf("name=\"radius\""));
    const QByteArray broken[] = {QByteArray("\x01<not xml", 9), whole.left(cut)};
    for (const QByteArray &data : broken) {
        stack.push(pasteInto(a, "test.sphere", data));
        ASSERT_EQ(a->numNodes(), 1);
        EXPECT_FLOAT_EQ(static_cast<SphereNode *>(a->node(0))->radius(), 1.0f);
        EXPECT_EQ(static_cast<SphereNode *>(a->node(0))->label(), QString());
        stack.undo();
    }
    stack.clear();
    stack.push(pasteInto(a, "test.sphere", whole.left(cut)));
    // A graph document cut inside its second node: no node of it is made.
    ClipGraph chairSource;
    chairSource.addSphere(QStringLiteral("Seat"));
    chairSource.addSphere(QStringLiteral("Back"));
    const QByteArray chairText
        = std::unique_ptr<QDomDocument>(chairSource.store(false))->toByteArray(4);
    const int secondNode = chairText.indexOf("<sphere", chairText.indexOf("<sphere") + 1);
    ASSERT_GT(secondNode, 0);
    stack.push(pasteInto(a, "NodeGraph", chairText.left(secondNode + 20), "Chair"));
    ASSERT_EQ(a->numNodes(), 2);
    NodeGraph *chair = nullptr;
    for (Node *node : a->nodeList())
        chair = node->toNodeGraph() ? node->toNodeGraph() : chair;
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->name(), QStringLiteral("Copy of Chair"));
    EXPECT_EQ(chair->numNodes(), 0);
    stack.undo();
    stack.undo();
    EXPECT_EQ(a->numNodes(), 0);
}

// Other commands delete and re-create nodes under the same uid; the edit follows the uid.
TEST_F(NodeGraphCommands, EditFindsItsNodeByUidOrDoesNothing)
{
    SphereNode *sphere = a->addSphere();
    const int uid = sphere->graphUid();
    QBuffer *before = LTNGNodeGraphView::storeParamState(sphere->paramContainer());
    sphere->set(9.0f, 30, QStringLiteral("edited"));
    int changed = 0;
    QObject::connect(view.get(), &LTNGNodeGraphView::nodeParameterChanged, [&] { ++changed; });
    stack.push(new LTCmdNodeEdit(view.get(), &root, sphere, before));
    EXPECT_EQ(changed, 1);
    EXPECT_FLOAT_EQ(sphere->radius(), 9.0f);

    // Deleted and made again under its uid, with other values.
    a->removeNode(sphere);
    auto *again = new SphereNode;
    a->addNode(again, uid);
    again->set(5.0f, 10, QString());
    stack.undo();
    EXPECT_FLOAT_EQ(again->radius(), 1.0f);
    EXPECT_EQ(again->segments(), 16);
    stack.redo();
    EXPECT_FLOAT_EQ(again->radius(), 9.0f);
    EXPECT_EQ(again->label(), QStringLiteral("edited"));
    EXPECT_EQ(changed, 3);

    // Gone for good: nothing changes, nothing is said.
    a->removeNode(again);
    stack.undo();
    stack.redo();
    EXPECT_EQ(changed, 3);
}

// The steps recorded after an insertion name its nodes by uid: a redo after its undo makes the
// item again under the same uids, a sub-graph's nodes too, so that those steps still find them.
TEST_F(NodeGraphCommands, RedoneInsertionKeepsTheUidsTheStepsAfterItKnow)
{
    ClipGraph chairSource;
    chairSource.addSphere(QStringLiteral("Seat"));
    chairSource.addSphere(QStringLiteral("Back"));
    const QByteArray chairText
        = std::unique_ptr<QDomDocument>(chairSource.store(false))->toByteArray(4);
    const QByteArray sphereText = sphereDocument(6.0f, 12, QStringLiteral("copied"));
    struct Case
    {
        const char *what;
        bool paste;
        bool subGraph;
    };
    const Case cases[] = {
        {"pasted node", true, false},
        {"library node", false, false},
        {"pasted sub-graph", true, true},
        {"library sub-graph", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        stack.clear();
        const QByteArray &data = c.subGraph ? chairText : sphereText;
        const QString typePath = c.subGraph ? QStringLiteral("NodeGraph") : "test.sphere";
        QBuffer buffer;
        buffer.setData(data);
        if (c.paste)
            stack.push(pasteInto(a, typePath, data, QStringLiteral("Chair")));
        else
            stack.push(new LTCmdInsertCustomLibraryItem(
                view.get(), &root, a, "Chair", typePath, &buffer, QPoint(70, 90)));
        ASSERT_EQ(a->numNodes(), 1);
        Node *created = a->node(0);
        const int createdUid = created->graphUid();
        Node *edited = c.subGraph ? created->toNodeGraph()->node(0) : created;
        ASSERT_NE(edited, nullptr);
        const int editedUid = edited->graphUid();
        QBuffer *before = LTNGNodeGraphView::storeParamState(edited->paramContainer());
        static_cast<SphereNode *>(edited)->set(9.0f, 30, QStringLiteral("edited"));
        stack.push(new LTCmdNodeEdit(view.get(), &root, edited, before));

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            stack.undo();
            stack.undo();
            EXPECT_EQ(a->numNodes(), 0);
            stack.redo();
            stack.redo();
            ASSERT_EQ(a->numNodes(), 1);
            EXPECT_EQ(a->node(0)->graphUid(), createdUid);
            auto *again = static_cast<SphereNode *>(root.findNode(editedUid, true));
            ASSERT_NE(again, nullptr);
            EXPECT_FLOAT_EQ(again->radius(), 9.0f);
            EXPECT_EQ(again->label(), QStringLiteral("edited"));
            if (c.subGraph)
                EXPECT_EQ(a->node(0)->toNodeGraph()->numNodes(), 2);
        }
        // The insertion's undo takes its item away with the scene objects it made.
        stack.undo();
        stack.undo();
        ASSERT_EQ(a->numNodes(), 0);
    }
}

// The view may close while its commands stay on the stack.
TEST_F(NodeGraphCommands, CommandsOutliveTheirView)
{
    const QByteArray data = sphereDocument(2.0f, 8, QString());
    SphereNode *sphere = a->addSphere();
    QBuffer *before = LTNGNodeGraphView::storeParamState(sphere->paramContainer());
    sphere->set(3.0f, 8, QString());
    stack.push(new LTCmdNodeEdit(view.get(), &root, sphere, before));
    stack.push(pasteInto(b, "test.sphere", data));
    stack.push(pasteInto(b, "NodeGraph", QByteArray(), "Chair"));
    view.reset();

    stack.undo();
    stack.undo();
    EXPECT_EQ(b->numNodes(), 0);
    stack.undo();
    EXPECT_FLOAT_EQ(sphere->radius(), 1.0f);
    stack.redo();
    stack.redo();
    EXPECT_FLOAT_EQ(sphere->radius(), 3.0f);
    EXPECT_EQ(b->numNodes(), 1);
}

} // namespace
