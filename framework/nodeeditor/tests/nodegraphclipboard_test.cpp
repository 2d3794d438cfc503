// The node-graph view's copy buffer, custom library, drops from the browsers and undo hooks,
// driven as the application drives them: the graph-changed signals rebuild the view before they
// return, and every command goes on the top-level graph's undo stack.

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltnodedescription.h"
#include "ltparam.h"
#include "ltparamatom.h"

#include "cliptestnodes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDataStream>
#include <QDomDocument>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

using ClipTest::ClipGraph;
using ClipTest::SphereNode;
using LTNodes::Node;
using LTNodes::NodeGraph;

namespace {

// The format in which Qt's item models offer their dragged items: for each item its row, its
// column and a map from role to value. encodeItem writes exactly this layout by hand, so the tests
// need no browser widget.
const QString itemListType = QStringLiteral("application/x-qabstractitemmodeldatalist");
const QString scriptUuidKey = QStringLiteral("ZEFScriptNodeUuid");

// Null when no view has made an item for the node yet. A node added straight to a graph gets its
// item at the next updateGraph, so the tests rebuild the view before they ask.
LTNGNode *itemOf(const Node *node)
{
    return LTNGNode::of(node);
}

// The view with its drop handlers in reach, as the drag manager calls them.
class DropView : public LTNGNodeGraphView
{
public:
    using LTNGNodeGraphView::dragEnterEvent;
    using LTNGNodeGraphView::dragMoveEvent;
    using LTNGNodeGraphView::dropEvent;
};

// One browser item: marker (role 256), value (257) and, when not null, the extra text (258).
QByteArray encodeItem(const QString &marker, const QString &value, const QString &extra = {})
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    QMap<int, QVariant> roles;
    roles.insert(Qt::DisplayRole, QStringLiteral("item"));
    roles.insert(256, marker);
    roles.insert(257, value);
    // Null and empty differ here: the default argument is null and leaves role 258 out, while an
    // empty but non-null text would still be written.
    if (!extra.isNull())
        roles.insert(258, extra);
    // Row 0, column 0, then the roles, in the order a reader of this format takes them. A second
    // item would follow with the same three parts.
    stream << 0 << 0 << roles;
    return encoded;
}

// What each handler answered, kept apart because the answers can differ: a material is accepted on
// entering, yet its drop leaves the event ignored.
struct DragResult
{
    bool entered = false;
    bool moved = false;
    bool dropAccepted = false;
};

// Offers the data over the view at position: drag enter, one move, and the drop.
DragResult dragAndDrop(DropView &view, const QByteArray &data, const QPoint &position,
    const QString &format = itemListType)
{
    QMimeData mime;
    mime.setData(format, data);
    DragResult result;
    QDragEnterEvent enter(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event starts out refused, so an accepted state afterwards can only come from the
    // handler.
    enter.ignore();
    view.dragEnterEvent(&enter);
    result.entered = enter.isAccepted();
    QDragMoveEvent move(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    view.dragMoveEvent(&move);
    result.moved = move.isAccepted();
    QDropEvent drop(QPointF(position), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The other way round from the enter and move events: the drop starts accepted, so false in
    // the result shows that the handler itself ignored it. The drop is sent even when the enter
    // was refused, which tests the drop handler on its own.
    drop.setAccepted(true);
    view.dropEvent(&drop);
    result.dropAccepted = drop.isAccepted();
    return result;
}

// A scene root with two objects ("Left" and "Right"), a view of the root and one of each
// object, all on the root's undo stack; every graph-changed signal rebuilds all three views, as
// the application's handlers do. Settings live in a sandbox.
class NodeClipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set on the root alone: steps made in the views of left and right are expected on this
        // same stack.
        root.setNGUndoStackPtr(&stack);
        left = root.addClipSubGraph(QStringLiteral("Left"));
        right = root.addClipSubGraph(QStringLiteral("Right"));
        // The scene objects are not kept in members. TearDown removes them through the root,
        // together with any that a test or a paste has added.
        new LTNGObject(left);
        new LTNGObject(right);
        rootView = makeView(LTNGNodeGraphView::TopLevelGraph, &root);
        leftView = makeView(LTNGNodeGraphView::ObjectGraph, left);
        rightView = makeView(LTNGNodeGraphView::ObjectGraph, right);
        // The copy buffer is static and shared by all views, so it outlives a test. Without this
        // reset a paste could bring in the node copied by the test before.
        LTNGNodeGraphView::g_copyNodePath.clear();
        LTNGNodeGraphView::g_copyNodeName.clear();
        // QBuffer refuses setData while it is open, so the buffer is closed before it is emptied.
        LTNGNodeGraphView::g_copyNodeParameter.close();
        LTNGNodeGraphView::g_copyNodeParameter.setData(QByteArray());
    }
    void TearDown() override
    {
        // The views go first, while the graphs they show still exist. The undo steps and then the
        // scene objects follow, and the root itself dies last, as a member after TearDown.
        views.clear();
        stack.clear();
        ClipTest::deleteSceneObjectsIn(&root);
    }

    // The view joins the list that rebuildAll walks, so views made inside a test are rebuilt too.
    // The fixture owns it and the returned pointer is only borrowed. A null graph gives a view
    // that shows nothing.
    DropView *makeView(LTNGNodeGraphView::GraphType type, NodeGraph *graph)
    {
        auto *view = new DropView;
        view->setType(type);
        view->setObject(graph);
        for (auto signal :
            {&LTNGNodeGraphView::topLevelGraphChanged, &LTNGNodeGraphView::objectGraphChanged,
                &LTNGNodeGraphView::materialGraphChanged}) {
            // The view is also the context object, so the connection ends with it. Any of the
            // three signals from any view raises the same counter and rebuilds every view, not
            // only the sender.
            QObject::connect(view, signal, view, [this] {
                ++graphChanges;
                rebuildAll();
            });
        }
        views.emplace_back(view);
        return view;
    }
    void rebuildAll()
    {
        for (const auto &view : views)
            view->updateGraph();
    }
    // Selects node's item in view and copies it.
    static void copy(LTNGNodeGraphView *view, Node *node)
    {
        // Gives a node that was just added its item; without it itemOf could return null and
        // nothing would be selected.
        view->updateGraph();
        view->setSelectedNode(itemOf(node), false);
        view->copyNodeAction_triggered();
    }
    // Pastes into view with the mouse cursor over the view's point (40, 60), so that the node
    // keeps that position.
    static void paste(LTNGNodeGraphView *view)
    {
        QCursor::setPos(view->mapToGlobal(pastePoint));
        view->pasteNodeAction_triggered();
    }
    // Looks only at the graph's own node list and does not descend into sub-graphs. Names need not
    // be unique, so callers check the size of the result.
    static QList<Node *> nodesNamed(const NodeGraph *graph, const QString &name)
    {
        QList<Node *> found;
        for (Node *node : graph->nodeList()) {
            if (node->name() == name)
                found.append(node);
        }
        return found;
    }

    static constexpr QPoint pastePoint {40, 60};
    // Declared first, so the sandbox is in place before the graphs and views are built and is
    // taken down after them.
    ClipTest::SettingsSandbox settings;
    ClipGraph root;
    QUndoStack stack;
    ClipGraph *left = nullptr;
    ClipGraph *right = nullptr;
    // The only owner of the views. rootView, leftView and rightView point into it and are invalid
    // once TearDown has cleared it.
    std::vector<std::unique_ptr<DropView>> views;
    DropView *rootView = nullptr;
    DropView *leftView = nullptr;
    DropView *rightView = nullptr;
    // Starts at 0 for each test, since GoogleTest builds a new fixture object every time.
    int graphChanges = 0;
};

// --- Copy and paste ----------------------------------------------------------------------------

TEST_F(NodeClipboard, ASecondShorterCopyReplacesTheFirstWhole)
{
    SphereNode *longOne = left->addSphere(QStringLiteral("Long"));
    longOne->set(2.5f, 20, QString(300, QLatin1Char('x')));
    SphereNode *shortOne = left->addSphere(QStringLiteral("Short"));
    shortOne->set(7.0f, 5, QString());

    copy(leftView, longOne);
    const int longSize = LTNGNodeGraphView::g_copyNodeParameter.data().size();
    copy(leftView, shortOne);

    // A shorter write over the old buffer that kept its tail would leave the size at longSize and
    // fail here. With the 300 letters of the first label gone, the second copy must be more than
    // 300 bytes smaller.
    EXPECT_LT(LTNGNodeGraphView::g_copyNodeParameter.data().size(), longSize - 300);
    EXPECT_EQ(LTNGNodeGraphView::g_copyNodeName, QStringLiteral("Short"));
    // Despite its name the path holds the type name from which a paste creates the node, not a
    // place in the graph. For a sub-graph it is "NodeGraph".
    EXPECT_EQ(LTNGNodeGraphView::g_copyNodePath, QStringLiteral("test.sphere"));
    // Nothing of the first text is left behind the second: the buffer is one document.
    QDomDocument copied;
    ASSERT_TRUE(copied.setContent(LTNGNodeGraphView::g_copyNodeParameter.data()));
    EXPECT_EQ(copied.doctype().name(), QStringLiteral("LathmereGraphNode"));
    EXPECT_EQ(copied.documentElement().tagName(), QStringLiteral("node"));

    paste(leftView);
    const QList<Node *> pasted = nodesNamed(left, QStringLiteral("Copy of Short"));
    ASSERT_EQ(pasted.size(), 1);
    // This local hides the fixture's copy() for the rest of the test, so another copy has to be
    // made above this line.
    auto *copy = static_cast<SphereNode *>(pasted.first());
    EXPECT_FLOAT_EQ(copy->radius(), 7.0f);
    EXPECT_EQ(copy->segments(), 5);
    EXPECT_EQ(copy->label(), QString());
}

// The copy buffer belongs to no single view, so what leftView stores rightView can paste. The test
// follows the values, the name and the position across, and then checks that the source graph is
// unchanged.
TEST_F(NodeClipboard, CopyInOneObjectsViewPasteInAnothers)
{
    SphereNode *sphere = left->addSphere();
    sphere->set(4.5f, 32, QStringLiteral("ball"));
    copy(leftView, sphere);

    paste(rightView);

    ASSERT_EQ(right->numNodes(), 1);
    auto *pasted = static_cast<SphereNode *>(right->node(0));
    EXPECT_EQ(pasted->name(), QStringLiteral("Copy of Sphere"));
    EXPECT_EQ(pasted->descriptor(), &ClipTest::sphereType());
    EXPECT_FLOAT_EQ(pasted->radius(), 4.5f);
    EXPECT_EQ(pasted->segments(), 32);
    EXPECT_EQ(pasted->label(), QStringLiteral("ball"));
    // Placed under the cursor, pictured by the view that shows it, one step on the root's stack.
    const QMap<QString, QVariant> &aux = pasted->paramContainer()->auxData();
    EXPECT_EQ(aux.value(QStringLiteral("posX")).toInt(), pastePoint.x());
    EXPECT_EQ(aux.value(QStringLiteral("posY")).toInt(), pastePoint.y());
    ASSERT_NE(itemOf(pasted), nullptr);
    EXPECT_NE(itemOf(pasted)->pixmapItem(rightView->scene()), nullptr);
    // Copying records nothing, so the paste is the only step. Its text carries the name of the
    // copied node, without the "Copy of " that the new node gets.
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Paste Node: Sphere"));
    EXPECT_EQ(left->numNodes(), 1);
}

// Each redo makes a new node object, so pointers from before an undo are of no use. The test
// follows the node by uid and looks it up again by name after the redo.
TEST_F(NodeClipboard, UndoRedoUndoRemovesTheNodeOfTheLastRedo)
{
    SphereNode *sphere = left->addSphere();
    copy(leftView, sphere);
    paste(leftView);
    ASSERT_EQ(left->numNodes(), 2);
    const int first
        = left->lastNode() == sphere ? left->node(0)->graphUid() : left->lastNode()->graphUid();
    ASSERT_NE(first, sphere->graphUid());

    stack.undo();
    EXPECT_EQ(left->numNodes(), 1);
    EXPECT_EQ(root.findNode(first, true), nullptr);
    stack.redo();
    ASSERT_EQ(left->numNodes(), 2);
    // value(0) gives null for an empty list instead of failing inside QList, so a missing node is
    // reported by the next assertion.
    Node *second = nodesNamed(left, QStringLiteral("Copy of Sphere")).value(0);
    ASSERT_NE(second, nullptr);
    // Made again under the uid that the steps recorded after the paste know.
    EXPECT_EQ(second->graphUid(), first);
    // Read before the undo, which removes the node; second must not be used after it.
    const int secondUid = second->graphUid();

    stack.undo();
    EXPECT_EQ(root.findNode(secondUid, true), nullptr);
    ASSERT_EQ(left->numNodes(), 1);
    EXPECT_EQ(left->node(0), sphere);
}

TEST_F(NodeClipboard, PastedSubGraphIsPlacedAndHasASceneObjectThatUndoDeletesFirst)
{
    // Left then holds Chair, Chair holds Seat and Legs, and Legs holds Leg. That gives 3 nodes
    // below Chair and 4 below Left, the two totals checked further down.
    ClipGraph *chair = left->addClipSubGraph(QStringLiteral("Chair"));
    chair->addSphere(QStringLiteral("Seat"));
    ClipGraph *legs = chair->addClipSubGraph(QStringLiteral("Legs"));
    legs->addSphere(QStringLiteral("Leg"));
    copy(leftView, chair);
    EXPECT_EQ(LTNGNodeGraphView::g_copyNodePath, QStringLiteral("NodeGraph"));
    EXPECT_EQ(LTNGNodeGraphView::g_copyNodeName, QStringLiteral("Chair"));

    paste(rightView);

    ASSERT_EQ(right->numNodes(), 1);
    NodeGraph *pasted = right->node(0)->toNodeGraph();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->name(), QStringLiteral("Copy of Chair"));
    const QMap<QString, QVariant> &aux = pasted->paramContainer()->auxData();
    EXPECT_EQ(aux.value(QStringLiteral("posX")), QVariant(pastePoint.x()));
    EXPECT_EQ(aux.value(QStringLiteral("posY")), QVariant(pastePoint.y()));
    LTNGObject *object = LTNGObject::objectOf(pasted);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->nodeGraph(), pasted);
    // The content with its nested sub-graph; the object came before it, so the nested graph has
    // none yet until someone lists the children (as the browsers do).
    ASSERT_EQ(pasted->totalNumNodes(), 3);
    NodeGraph *pastedLegs = nullptr;
    // Keeps the last node that is a graph. The content is one sphere and one graph, so the order
    // of the two in the list does not matter.
    for (Node *node : pasted->nodeList())
        pastedLegs = node->toNodeGraph() ? node->toNodeGraph() : pastedLegs;
    ASSERT_NE(pastedLegs, nullptr);
    EXPECT_EQ(LTNGObject::objectOf(pastedLegs), nullptr);
    // This call is what gives the nested graph its scene object. There was none a line earlier,
    // and the undo below must now remove two objects instead of one.
    const QList<LTNGObject *> children = object->getChildObjectList(true);
    ASSERT_EQ(children.size(), 1);

    // Undo: both objects go, and before any graph.
    QStringList events;
    QPointer<LTNGObject> objectAlive = object;
    QPointer<LTNGObject> childAlive = children.first();
    QObject::connect(object, &QObject::destroyed, [&] { events << "object"; });
    QObject::connect(children.first(), &QObject::destroyed, [&] { events << "object"; });
    // The list is shared and keeps growing, so it is emptied right before the undo and then names
    // only the graphs which that undo destroys.
    ClipTest::destroyedGraphs().clear();
    stack.undo();
    for (const QString &graph : ClipTest::destroyedGraphs())
        events << graph;

    EXPECT_TRUE(objectAlive.isNull());
    EXPECT_TRUE(childAlive.isNull());
    // The nested Legs goes before the graph that holds it. The two object entries are alike, so
    // the order between parent and child object is left open.
    EXPECT_EQ(events,
        (QStringList {
            "object", "object", QStringLiteral("Legs"), QStringLiteral("Copy of Chair")}));
    EXPECT_EQ(right->numNodes(), 0);
    // Chair, Seat, Legs and Leg: undoing the paste in Right leaves the copied original whole.
    EXPECT_EQ(left->totalNumNodes(), 4);
}

// Copying to the library takes the same selection as a normal copy but hands its result out
// through a signal. The value "earlier" is planted in the shared buffer to show that it is not
// written on the way.
TEST_F(NodeClipboard, CopyToTheCustomLibraryLeavesTheCopyBufferAlone)
{
    SphereNode *sphere = left->addSphere();
    ClipGraph *chair = left->addClipSubGraph(QStringLiteral("Chair"));
    chair->addSphere();
    chair->addClipSubGraph(QStringLiteral("Legs"))->addSphere();
    LTNGNodeGraphView::g_copyNodePath = QStringLiteral("earlier");

    struct Handed
    {
        QString name;
        QString path;
        int nodeCount;
        QByteArray data;
        bool isMaterial;
    };
    QList<Handed> handed;
    QObject::connect(leftView, &LTNGNodeGraphView::addToCustomLibrary,
        [&](QString name, QString path, int nodeCount, QByteArray data, bool isMaterial) {
            handed.append({name, path, nodeCount, data, isMaterial});
        });

    leftView->updateGraph();
    // The casts give both entries one type, which the braced list needs. After the loop the chair
    // is still selected, and the third call below relies on that.
    for (Node *node : {static_cast<Node *>(sphere), static_cast<Node *>(chair)}) {
        leftView->setSelectedNode(itemOf(node), false);
        leftView->copyNodeToCustomAction_triggered();
    }
    // A sub-graph without scene object counts its own nodes.
    LTNGObject *chairObject = new LTNGObject(chair);
    leftView->copyNodeToCustomAction_triggered();

    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed[0].name, QStringLiteral("Sphere"));
    EXPECT_EQ(handed[0].path, QStringLiteral("test.sphere"));
    EXPECT_EQ(handed[0].nodeCount, 1);
    EXPECT_FALSE(handed[0].isMaterial);
    QDomDocument single;
    ASSERT_TRUE(single.setContent(handed[0].data));
    EXPECT_EQ(single.documentElement().tagName(), QStringLiteral("node"));
    EXPECT_EQ(handed[1].path, QStringLiteral("NodeGraph"));
    // Its own sphere and the nested graph.
    EXPECT_EQ(handed[1].nodeCount, 2);
    QDomDocument graphDocument;
    ASSERT_TRUE(graphDocument.setContent(handed[1].data));
    EXPECT_EQ(graphDocument.documentElement().tagName(), QStringLiteral("graph"));
    // With its object: every node at every depth (sphere, nested graph, its sphere).
    EXPECT_EQ(handed[2].nodeCount, 3);
    EXPECT_EQ(LTNGNodeGraphView::g_copyNodePath, QStringLiteral("earlier"));
    Q_UNUSED(chairObject)
}

// Three things a copy or paste needs are taken away in turn: a selected node, a filled buffer and
// a shown graph. Each time the action must do nothing and leave the undo stack empty.
TEST_F(NodeClipboard, NothingIsCopiedOrPastedWithoutSelectionCopyOrGraph)
{
    SphereNode *sphere = left->addSphere();
    leftView->setSelectedNode(nullptr, false);
    leftView->copyNodeAction_triggered();
    EXPECT_TRUE(LTNGNodeGraphView::g_copyNodePath.isEmpty());
    paste(leftView);
    EXPECT_EQ(stack.count(), 0);

    copy(leftView, sphere);
    // Made without makeView, so it has no graph and its signals rebuild nothing. The buffer holds
    // a valid sphere at this point, which leaves the missing graph as the one reason to refuse.
    DropView empty;
    paste(&empty);
    EXPECT_EQ(empty.createNode(QStringLiteral("test.sphere")), nullptr);
    EXPECT_EQ(stack.count(), 0);
    // Left, Right and the one sphere.
    EXPECT_EQ(root.totalNumNodes(), 3);
}

// With no stack to run the step, the view has to carry it out itself, and exactly once. One pasted
// node and one graph change show that it is neither skipped nor done twice.
TEST_F(NodeClipboard, WithoutUndoStackAPasteIsMadeOnce)
{
    root.setNGUndoStackPtr(nullptr);
    SphereNode *sphere = left->addSphere();
    copy(leftView, sphere);
    paste(leftView);
    EXPECT_EQ(nodesNamed(left, QStringLiteral("Copy of Sphere")).size(), 1);
    EXPECT_EQ(graphChanges, 1);
}

// --- Drops ---------------------------------------------------------------------------------------

struct DragCase
{
    // Becomes the end of the test's name through the lambda in the instantiation, so it must be
    // unique and made of letters, digits and underscores.
    const char *name;
    LTNGNodeGraphView::GraphType type;
    bool withGraph;
    bool locked;
    QString format;
    QByteArray data;
    // The expected answer to both the drag enter and the drag move.
    bool accepted;
};

// Each case gets the whole fixture, with fresh graphs and views, besides its parameter.
class NodeDrops : public NodeClipboard, public ::testing::WithParamInterface<DragCase>
{ };

TEST_P(NodeDrops, dragEnterAndMove)
{
    const DragCase &c = GetParam();
    // An item with the value "lib" refers to the settings keys that start with "lib_". They are
    // written for every case, but only LibraryNodeOnAMaterial refers to them: one plain node,
    // which a material view takes.
    QSettings library;
    library.setValue(QStringLiteral("lib_data"), QByteArray("<node/>"));
    library.setValue(QStringLiteral("lib_path"), QStringLiteral("test.sphere"));
    library.setValue(QStringLiteral("lib_nodeCount"), 1);
    DropView *view = makeView(c.type, c.withGraph ? left : nullptr);
    // The lock is set on the graph after the view has taken it, so the handlers must ask for it at
    // the time of the drag.
    left->setLocked(c.locked);

    QMimeData mime;
    mime.setData(c.format, c.data);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    view->dragEnterEvent(&enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    // Sent whatever the enter event answered. Qt itself would send no moves after a refused enter,
    // so this checks that the move handler makes the same decision alone.
    QDragMoveEvent move(QPoint(60, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    view->dragMoveEvent(&move);
    EXPECT_EQ(move.isAccepted(), c.accepted);
}

// Built during static initialization, before main creates the application, which works because
// encodeItem uses only plain value classes. It must stay above the instantiation and below
// itemListType, as objects in one source file are initialized in order.
const QByteArray sphereItem = encodeItem(QStringLiteral("Insert:NodePath"), "test.sphere");

// Most refused cases change one thing against the first: no graph, a locked graph, another marker,
// an empty value, another format. CutShort drops the last two bytes, so the start of the item
// still reads well and only the end of the role map is missing.
INSTANTIATE_TEST_SUITE_P(NodeClipboard, NodeDrops,
    ::testing::Values(DragCase {"NodeTypeOnAnObject", LTNGNodeGraphView::ObjectGraph, true, false,
                          itemListType, sphereItem, true},
        DragCase {"NodeTypeOnAnObjectViewWithoutGraph", LTNGNodeGraphView::ObjectGraph, false,
            false, itemListType, sphereItem, false},
        DragCase {"NodeTypeOnAMaterialViewWithoutGraph", LTNGNodeGraphView::MaterialGraph, false,
            false, itemListType, sphereItem, false},
        DragCase {"NodeTypeOnALockedObject", LTNGNodeGraphView::ObjectGraph, true, true,
            itemListType, sphereItem, false},
        DragCase {"ObjectTemplate", LTNGNodeGraphView::ObjectGraph, true, false, itemListType,
            encodeItem(QStringLiteral("Insert:TemplateObject"), "tmpl-1"), false},
        DragCase {"EmptyValue", LTNGNodeGraphView::ObjectGraph, true, false, itemListType,
            encodeItem(QStringLiteral("Insert:NodePath"), QString()), false},
        DragCase {"OtherFormat", LTNGNodeGraphView::ObjectGraph, true, false,
            QStringLiteral("text/plain"), QByteArray("test.sphere"), false},
        DragCase {"CutShort", LTNGNodeGraphView::ObjectGraph, true, false, itemListType,
            sphereItem.left(sphereItem.size() - 2), false},
        DragCase {"Material", LTNGNodeGraphView::MaterialGraph, true, false, itemListType,
            encodeItem(QStringLiteral("Insert:TemplateMaterial"), "mat-1"), true},
        DragCase {"Adjective", LTNGNodeGraphView::ObjectGraph, true, false, itemListType,
            encodeItem(QStringLiteral("Insert:DefaultMaterialAdjective"), "glossy"), true},
        DragCase {"LibraryNodeOnAMaterial", LTNGNodeGraphView::MaterialGraph, true, false,
            itemListType, encodeItem(QStringLiteral("Insert:CustomLibraryItem"), "lib"), true}),
    [](const ::testing::TestParamInfo<DragCase> &info) { return std::string(info.param.name); });

// The custom-library items a material view takes: one plain node only.
TEST_F(NodeClipboard, MaterialViewsRefuseLibraryItemsThatAreNoSinglePlainNode)
{
    struct Case
    {
        const char *path;
        QVariant nodeCount;
        bool materialAccepts;
    };
    // The refused words appear in different letter case and at different places in the path, such
    // as "ov.Transform" and "ov.TRANSFORM.move", or "geometry.cube" and "Geometry". The last two
    // rows keep an accepted path and change only the count.
    const Case cases[] = {
        {"test.sphere", 1, true},
        {"ov.Transform", 1, false},
        {"ov.TRANSFORM.move", 1, false},
        {"geometry.cube", 1, false},
        {"Geometry", 1, false},
        {"utility.AuxSwitch", 1, false},
        {"NodeGraph", 1, false},
        {"test.sphere", 2, false},
        // No count stored counts as 2.
        {"test.sphere", QVariant(), false},
    };
    DropView *materialView = makeView(LTNGNodeGraphView::MaterialGraph, right);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.nodeCount.toString().toStdString());
        QSettings library;
        // Without this the last row, which stores no count, would find the 2 of the row before it
        // and be refused for the wrong reason.
        library.clear();
        library.setValue(QStringLiteral("lib_path"), QString::fromLatin1(c.path));
        if (c.nodeCount.isValid())
            library.setValue(QStringLiteral("lib_nodeCount"), c.nodeCount);
        const QByteArray item = encodeItem(QStringLiteral("Insert:CustomLibraryItem"), "lib");
        // Only the enter answer matters here. dragAndDrop also sends the drop, but no "lib_data"
        // is stored, so there is no content to insert.
        EXPECT_EQ(dragAndDrop(*materialView, item, QPoint(50, 50)).entered, c.materialAccepts);
        // The object view takes the same item in every row, which shows that the refusal comes
        // from the kind of view and not from the item.
        EXPECT_TRUE(dragAndDrop(*leftView, item, QPoint(50, 50)).entered);
    }
}

// Dropping a node type creates the node in the view and announces it with addNodeToGraphView. The
// position goes into the node's aux data as posX and posY, where the paste stores it too.
TEST_F(NodeClipboard, DroppedNodeTypeLandsAtTheDropPositionOrAt300)
{
    struct Case
    {
        QPoint drop;
        QPoint stored;
    };
    // A position with a zero coordinate counts as none.
    const Case cases[] = {{{0, 120}, {300, 300}}, {{40, 120}, {40, 120}}};
    QList<Node *> added;
    QObject::connect(
        leftView, &LTNGNodeGraphView::addNodeToGraphView, [&](LTNGNodeGraphView *view, Node *node) {
            EXPECT_EQ(view, leftView);
            added.append(node);
        });
    for (const Case &c : cases) {
        added.clear();
        const DragResult result = dragAndDrop(*leftView, sphereItem, c.drop);
        EXPECT_TRUE(result.dropAccepted);
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(added.first()->parentGraph(), left);
        const QMap<QString, QVariant> &aux = added.first()->paramContainer()->auxData();
        EXPECT_EQ(aux.value(QStringLiteral("posX")).toDouble(), c.stored.x());
        EXPECT_EQ(aux.value(QStringLiteral("posY")).toDouble(), c.stored.y());
        EXPECT_NE(itemOf(added.first()), nullptr);
    }
    // The view made the node; the application records the step (not on the stack here).
    EXPECT_EQ(stack.count(), 0);

    // A type no one knows: accepted, nothing made, nothing said.
    added.clear();
    const int before = left->numNodes();
    EXPECT_TRUE(
        dragAndDrop(*leftView, encodeItem("Insert:NodePath", "no.such.type"), QPoint(40, 40))
            .dropAccepted);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(left->numNodes(), before);
}

// The extra text of a dropped item may end up in the node's aux data, so only a script node takes
// it and only when the whole text is a uuid. In every other row the node is still made, without
// the entry.
TEST_F(NodeClipboard, OnlyTheScriptNodeKeepsAWellFormedUuid)
{
    struct Case
    {
        const char *name;
        QString type;
        QString extra;
        QString stored;
    };
    const QString uuid = QStringLiteral("{0b9c3f9e-5a1d-4c62-8a47-2f3e6d1c9b10}");
    // The third row shows that the stored text is the normal form and not the input: upper case
    // without braces comes out in lower case with braces. The null uuid has the right form and is
    // refused all the same.
    const Case cases[] = {
        {"script", "test.script", uuid, uuid},
        {"scriptByUuid", "{c1ddf186-9bb1-4894-982d-7f137306138b}", uuid, uuid},
        {"upperCaseWithoutBraces", "test.script", "0B9C3F9E-5A1D-4C62-8A47-2F3E6D1C9B10", uuid},
        {"otherType", "test.sphere", uuid, QString()},
        {"noExtra", "test.script", QString(), QString()},
        {"notAUuid", "test.script", "../../scripts/evil", QString()},
        {"uuidWithATail", "test.script", uuid + "/../../evil", QString()},
        {"nullUuid", "test.script", "{00000000-0000-0000-0000-000000000000}", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Node *added = nullptr;
        const auto connection = QObject::connect(leftView, &LTNGNodeGraphView::addNodeToGraphView,
            [&](LTNGNodeGraphView *, Node *node) { added = node; });
        dragAndDrop(*leftView, encodeItem("Insert:NodePath", c.type, c.extra), QPoint(30, 30));
        // The lambda refers to added, which lives for one pass of the loop, so the connection must
        // not reach the next drop. It is cut before the assertion, which may leave the test early.
        QObject::disconnect(connection);
        ASSERT_NE(added, nullptr);
        const QMap<QString, QVariant> &aux = added->paramContainer()->auxData();
        // A refused text leaves no key at all, not a key with an empty value.
        EXPECT_EQ(aux.contains(scriptUuidKey), !c.stored.isEmpty());
        EXPECT_EQ(aux.value(scriptUuidKey).toString(), c.stored);
    }
}

// For these items the view only passes the text on by signal and makes nothing itself, hence the
// empty graph and stack at the end.
TEST_F(NodeClipboard, MaterialsAdjectivesAndLibraryMaterialsAreHandedOnWithTheEventIgnored)
{
    QSettings library;
    library.setValue(QStringLiteral("mat_data"), QByteArray("<graph/>"));
    library.setValue(QStringLiteral("mat_isMaterial"), true);
    library.setValue(QStringLiteral("none_isMaterial"), true);
    // All three signals write to one list, so a single comparison checks their texts, their order
    // and that the last item said nothing.
    QStringList said;
    QObject::connect(leftView, &LTNGNodeGraphView::addMaterialToGraphView,
        [&](LTNGNodeGraphView *, QString text) { said << "material " + text; });
    QObject::connect(leftView, &LTNGNodeGraphView::addMaterialDefaultAdjectiveToGraphView,
        [&](LTNGNodeGraphView *, QString text) { said << "adjective " + text; });
    QObject::connect(leftView, &LTNGNodeGraphView::addCustomLibraryMaterialToGraphView,
        [&](LTNGNodeGraphView *, QString text) { said << "library " + text; });

    const QByteArray items[] = {encodeItem("Insert:TemplateMaterial", "mat-1"),
        encodeItem("Insert:DefaultMaterialAdjective", "glossy"),
        encodeItem("Insert:CustomLibraryItem", "mat"),
        // Without "_data" in the settings: nothing.
        encodeItem("Insert:CustomLibraryItem", "none")};
    for (const QByteArray &item : items) {
        const DragResult result = dragAndDrop(*leftView, item, QPoint(30, 30));
        EXPECT_TRUE(result.entered);
        EXPECT_FALSE(result.dropAccepted);
    }
    EXPECT_EQ(said, (QStringList {"material mat-1", "adjective glossy", "library mat"}));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(left->numNodes(), 0);
}

// The library texts come from the view's own copy signal, so the test covers the way out and back
// in. The new nodes take the stored name as it is, without the "Copy of " of a paste.
TEST_F(NodeClipboard, LibraryItemsAreInsertedUnderTheirOwnName)
{
    // Stored as the library stores copies: a sphere, and a chair with nested legs.
    SphereNode *sphere = root.addSphere();
    sphere->set(3.0f, 8, QStringLiteral("stored"));
    ClipGraph *chair = root.addClipSubGraph(QStringLiteral("Chair"));
    chair->addClipSubGraph(QStringLiteral("Legs"))->addSphere();
    QList<QByteArray> texts;
    QObject::connect(rootView, &LTNGNodeGraphView::addToCustomLibrary,
        [&](QString, QString, int, QByteArray data, bool) { texts << data; });
    rootView->updateGraph();
    for (Node *node : {static_cast<Node *>(sphere), static_cast<Node *>(chair)}) {
        rootView->setSelectedNode(itemOf(node), false);
        rootView->copyNodeToCustomAction_triggered();
    }
    ASSERT_EQ(texts.size(), 2);
    QSettings library;
    // The item's value is the common start of its keys: "ball" leads to ball_data, ball_name and
    // ball_path. The name is used for the node and for the undo text.
    library.setValue("ball_data", texts[0]);
    library.setValue("ball_name", "Ball");
    library.setValue("ball_path", "test.sphere");
    library.setValue("seat_data", texts[1]);
    library.setValue("seat_name", "Seat");
    library.setValue("seat_path", "NodeGraph");

    dragAndDrop(*rightView, encodeItem("Insert:CustomLibraryItem", "ball"), QPoint(30, 70));
    dragAndDrop(*rightView, encodeItem("Insert:CustomLibraryItem", "seat"), QPoint(90, 70));

    // Unlike a dropped node type, which leaves the stack empty, a library item is recorded by the
    // view itself, one step for each drop.
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(0), QStringLiteral("Insert from Custom Library: Ball"));
    EXPECT_EQ(stack.text(1), QStringLiteral("Insert from Custom Library: Seat"));
    const QList<Node *> balls = nodesNamed(right, "Ball");
    ASSERT_EQ(balls.size(), 1);
    EXPECT_FLOAT_EQ(static_cast<SphereNode *>(balls.first())->radius(), 3.0f);
    EXPECT_EQ(static_cast<SphereNode *>(balls.first())->label(), QStringLiteral("stored"));
    const QList<Node *> seats = nodesNamed(right, "Seat");
    ASSERT_EQ(seats.size(), 1);
    NodeGraph *seat = seats.first()->toNodeGraph();
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->paramContainer()->auxData().value("posX"), QVariant(90));
    // The object was made after the content: the nested legs have theirs already.
    ASSERT_NE(LTNGObject::objectOf(seat), nullptr);
    ASSERT_EQ(seat->numNodes(), 1);
    NodeGraph *legs = seat->node(0)->toNodeGraph();
    ASSERT_NE(legs, nullptr);
    EXPECT_NE(LTNGObject::objectOf(legs), nullptr);

    // The last drop is undone first: the seat with its nested graph and objects, then the ball.
    stack.undo();
    stack.undo();
    EXPECT_EQ(right->numNodes(), 0);
}

TEST_F(NodeClipboard, WithoutAShownGraphNothingIsDropped)
{
    // Content and path are stored for "ball", so nothing but the missing graph can stop the
    // insertion.
    QSettings library;
    library.setValue("ball_data", QByteArray("<node/>"));
    library.setValue("ball_path", "test.sphere");
    DropView *empty = makeView(LTNGNodeGraphView::TopLevelGraph, nullptr);
    int said = 0;
    QObject::connect(empty, &LTNGNodeGraphView::addNodeToGraphView, [&] { ++said; });
    QObject::connect(empty, &LTNGNodeGraphView::addMaterialToGraphView, [&] { ++said; });
    for (const QByteArray &item : {sphereItem, encodeItem("Insert:TemplateMaterial", "mat-1"),
             encodeItem("Insert:CustomLibraryItem", "ball")}) {
        EXPECT_FALSE(dragAndDrop(*empty, item, QPoint(30, 30)).dropAccepted);
    }
    EXPECT_EQ(said, 0);
    EXPECT_EQ(stack.count(), 0);
    // Only Left and Right, as SetUp made them.
    EXPECT_EQ(root.totalNumNodes(), 2);
}

// --- Undo hooks ----------------------------------------------------------------------------------

// The panel's radius edit, asked of the panel (a node item makes its controls when it is first
// shown or asked for them).
QLineEdit *radiusEdit(const Node *node)
{
    const VAZevir::Parameter *radius
        = node->paramContainer()->getParamByName(QStringLiteral("radius"));
    // Asking for the controls makes them if the panel has none yet. A parameter without a control
    // gives null, but the node must already have its item.
    return qobject_cast<QLineEdit *>(itemOf(node)->controlsOf(radius).value(0));
}

TEST_F(NodeClipboard, PanelEditsBecomeNodeEditSteps)
{
    struct Case
    {
        const char *name;
        bool inSubGraph;
    };
    // A node directly in the top-level graph is found through parent graph uid 0.
    const Case cases[] = {{"topLevel", false}, {"object", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass counts its own steps, so the one left by the pass before has to go.
        stack.clear();
        ClipGraph *graph = c.inSubGraph ? left : &root;
        LTNGNodeGraphView *view = c.inSubGraph ? leftView : rootView;
        SphereNode *sphere = graph->addSphere();
        // The sphere was added directly to the graph, so its item, and with it the edit, exists
        // only after this rebuild.
        view->updateGraph();
        QList<Node *> changed;
        const auto connection = QObject::connect(view, &LTNGNodeGraphView::nodeParameterChanged,
            [&](LTNGNodeGraphView *from, Node *node) {
                EXPECT_EQ(from, view);
                changed.append(node);
            });
        QLineEdit *edit = radiusEdit(sphere);
        ASSERT_NE(edit, nullptr);

        edit->setText(QStringLiteral("4.5"));
        // setText changes the text without reporting an end of editing, so the signal that commits
        // the value is sent by hand.
        emit edit->editingFinished();

        ASSERT_EQ(stack.count(), 1);
        EXPECT_EQ(stack.text(0), QStringLiteral("Sphere edit"));
        EXPECT_FLOAT_EQ(sphere->radius(), 4.5f);
        EXPECT_EQ(changed, QList<Node *> {sphere});

        stack.undo();
        EXPECT_FLOAT_EQ(sphere->radius(), 1.0f);
        // The same edit is read again after the undo: the step writes the old value back into the
        // existing control, 1.0 shown with three decimals.
        EXPECT_EQ(edit->text(), QStringLiteral("1.000"));
        // The edit, the undo and the redo each report the change once, so the list grows to 1, 2
        // and then 3 entries.
        EXPECT_EQ(changed, (QList<Node *> {sphere, sphere}));

        stack.redo();
        EXPECT_FLOAT_EQ(sphere->radius(), 4.5f);
        EXPECT_EQ(edit->text(), QStringLiteral("4.500"));
        EXPECT_EQ(changed.size(), 3);
        QObject::disconnect(connection);
    }
}

// A view's rebuild makes a node item for every node it shows, a panel each: their controls wait
// until someone shows the panel or asks for them, and then show the values of that moment.
TEST_F(NodeClipboard, NodeItemPanelsMakeTheirControlsWhenFirstShownOrAskedFor)
{
    SphereNode *shown = left->addSphere();
    SphereNode *asked = left->addSphere();
    SphereNode *docked = left->addSphere();
    leftView->updateGraph();
    for (SphereNode *sphere : {shown, asked, docked}) {
        ASSERT_NE(itemOf(sphere), nullptr);
        EXPECT_TRUE(itemOf(sphere)->findChildren<QLineEdit *>().isEmpty());
        // A change while they wait reaches panels without controls.
        sphere->set(3.0f, 20, QStringLiteral("waiting"));
    }
    LTNGNode *shownItem = itemOf(shown);
    // Set while the panel has no controls yet. The check after show() proves that the wish is
    // remembered and applied when they are made.
    shownItem->setHideDescription(true);

    shownItem->show();
    const QList<QLineEdit *> edits = shownItem->findChildren<QLineEdit *>();
    EXPECT_FALSE(edits.isEmpty());
    const VAZevir::Parameter *radius
        = shown->paramContainer()->getParamByName(QStringLiteral("radius"));
    const QList<QWidget *> radiusControls = shownItem->controlsOf(radius);
    ASSERT_EQ(radiusControls.size(), 1);
    EXPECT_EQ(static_cast<QLineEdit *>(radiusControls.first())->text(), QStringLiteral("3.000"));
    ASSERT_NE(shownItem->descriptionArea(), nullptr);
    EXPECT_TRUE(shownItem->descriptionArea()->isHidden());
    shownItem->hide();
    // Shown again: the same controls, none made twice.
    shownItem->show();
    // Compares the pointers, so controls that were thrown away and made again would fail as well
    // as doubled ones.
    EXPECT_EQ(shownItem->findChildren<QLineEdit *>(), edits);
    shownItem->hide();

    // Asked for without a show.
    const VAZevir::Parameter *segments
        = asked->paramContainer()->getParamByName(QStringLiteral("segments"));
    const QList<QWidget *> segmentControls = itemOf(asked)->controlsOf(segments);
    ASSERT_EQ(segmentControls.size(), 1);
    EXPECT_EQ(static_cast<QLineEdit *>(segmentControls.first())->text(), QStringLiteral("20"));
    EXPECT_NE(itemOf(asked)->toolBox(), nullptr);

    // Shown inside a hidden dock: nothing is seen yet, so nothing is made until the dock shows.
    LTNGNode *dockedItem = itemOf(docked);
    {
        QWidget dock;
        auto *layout = new QVBoxLayout(&dock);
        layout->addWidget(dockedItem);
        // A child of a hidden widget is not visible after show(). It gets its show event only with
        // its parent, and that event is what makes the controls.
        dockedItem->show();
        EXPECT_TRUE(dockedItem->findChildren<QLineEdit *>().isEmpty());
        dock.show();
        const QList<QLineEdit *> dockedEdits = dockedItem->findChildren<QLineEdit *>();
        EXPECT_FALSE(dockedEdits.isEmpty());
        // They are on screen by the next paint.
        QCoreApplication::processEvents();
        for (QLineEdit *edit : dockedEdits)
            EXPECT_TRUE(edit->isVisible());
        // The item is its node's: it leaves the dock before the dock goes (no assertion returns
        // before this).
        layout->removeWidget(dockedItem);
        dockedItem->setParent(nullptr);
    }
}

// A single-parameter widget reaches the same undo path as a whole panel, through another overload
// of addNodeUndo. The connection here is made by hand between the atom and the view.
TEST_F(NodeClipboard, SingleParameterWidgetEditsBecomeNodeEditSteps)
{
    SphereNode *sphere = left->addSphere(QStringLiteral("Ball"));
    VAZevir::Parameter *segments
        = sphere->paramContainer()->getParamByName(QStringLiteral("segments"));
    LTParamAtom atom(segments, nullptr);
    // The parameter belongs to the sphere's container, and the atom on the stack must not delete
    // it when it goes out of scope.
    atom.setOwnsParameter(false);
    atom.setNode(sphere);
    atom.createUI();
    // addNodeUndo is overloaded for panels and atoms, so the wanted signature has to be picked by
    // its types.
    QObject::connect(&atom, &LTParamAtom::addParamUndo, leftView,
        QOverload<LTParamAtom *, QBuffer *>::of(&LTNGNodeGraphView::addNodeUndo));
    QLineEdit *edit = atom.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);

    edit->setText(QStringLiteral("40"));
    emit edit->editingFinished();
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Ball edit"));
    stack.undo();
    // 16 is the number of segments a new sphere starts with.
    EXPECT_EQ(sphere->segments(), 16);
    stack.redo();
    EXPECT_EQ(sphere->segments(), 40);
    atom.setInDestruction(true);
}

// addNodeUndo takes over the snapshot it is given, whether or not a step can be recorded. The
// QPointers turn null when the buffers are deleted, which is how each of the three ways out is
// checked.
TEST_F(NodeClipboard, SnapshotsWithoutStackOrNodeAreFreed)
{
    SphereNode *sphere = left->addSphere();
    leftView->updateGraph();
    int changed = 0;
    QObject::connect(leftView, &LTNGNodeGraphView::nodeParameterChanged, [&] { ++changed; });

    // No stack: the step is done once (its after-snapshot taken) and dropped with both snapshots.
    root.setNGUndoStackPtr(nullptr);
    QPointer<QBuffer> before = LTNGNodeGraphView::storeParamState(sphere->paramContainer());
    leftView->addNodeUndo(itemOf(sphere), before);
    EXPECT_TRUE(before.isNull());
    // The change is reported even though no stack keeps the step.
    EXPECT_EQ(changed, 1);

    // A panel that shows no node.
    root.setNGUndoStackPtr(&stack);
    LTParam plain(nullptr, 0, 0, true);
    QPointer<QBuffer> orphan = new QBuffer;
    leftView->addNodeUndo(&plain, orphan);
    EXPECT_TRUE(orphan.isNull());
    QPointer<QBuffer> unbound = new QBuffer;
    // The cast chooses the atom overload, since a bare null pointer would fit both.
    leftView->addNodeUndo(static_cast<LTParamAtom *>(nullptr), unbound);
    EXPECT_TRUE(unbound.isNull());
    // The stack is set again for these two calls, so it stays empty because there is no node and
    // not for want of a stack.
    EXPECT_EQ(stack.count(), 0);
}

} // namespace
