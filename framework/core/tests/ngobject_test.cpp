#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"
#include "tracertypes.h"

#include "ltn_nodepublisher.h"

#include "heapbytesinuse.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using LTNodes::Node;
using LTNodes::NodeGraph;
using LTOVNodes::OVNodeGraph;

namespace {

const QString Shape = QStringLiteral("geometry.shape");
const QString Transform = QStringLiteral("geometry.afftrans");
const QString Material = QStringLiteral("material.material");

class NGObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LTTracer::registerTracerTypes(); }

    Node *add(NodeGraph *graph, const QString &type)
    {
        Node *node = graph->addNode(type, -1);
        EXPECT_NE(node, nullptr) << qPrintable(type);
        return node;
    }
    static LTNGObject *objectOf(NodeGraph *graph)
    {
        return static_cast<LTNGObject *>(graph->ngObjectPtr());
    }
    static QList<Node *> nodesOf(const NodeGraph *graph) { return graph->nodeList(); }

    OVNodeGraph root {nullptr, nullptr};
};

// Records every event the graph sends on, with whether the graph still led to a scene object
// at that moment.
class EventRecorder : public LTNodes::NodeSubscriber
{
public:
    explicit EventRecorder(NodeGraph *graph)
        : m_graph(graph)
        , m_graphNode(graph)
    {
        subscribe(graph);
    }
    void notify(Node *node, Event event) override
    {
        // The graph's own destruction is announced from its base destructor: not a graph any more.
        if (event == NodeDestroyed && node == m_graphNode)
            m_graph = nullptr;
        if (m_graph)
            records.push_back({node, event, m_graph->ngObjectPtr()});
    }
    struct Record
    {
        Node *node;
        Event event;
        void *object;
    };
    std::vector<Record> records;

private:
    NodeGraph *m_graph;
    Node *m_graphNode;
};

} // namespace

// --- Construction -----------------------------------------------------------------------------

TEST_F(NGObjectTest, TemplateUuidFromAuxDataRaisesNeedsUpdateOnObjectAndRoot)
{
    // The outer sub-graph lies directly in the root graph, the inner one inside it.
    struct Case
    {
        const char *name;
        const char *outerUuid; // null: no key
        const char *innerUuid;
        bool outerNeedsUpdate;
        bool innerNeedsUpdate;
    };
    const Case cases[] = {
        {"no key anywhere", nullptr, nullptr, false, false},
        // The inner object raises the flag on itself and on its root, the outer object.
        {"key on the inner graph", nullptr, "{inner}", true, true},
        {"key on the outer graph", "{outer}", nullptr, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNodeGraph *outer = root.addSubGraph(-1);
        OVNodeGraph *inner = outer->addSubGraph(-1);
        if (c.outerUuid)
            outer->paramContainer()->auxData().insert(
                QStringLiteral("basedOnTemplateUuid"), QString(c.outerUuid));
        if (c.innerUuid)
            inner->paramContainer()->auxData().insert(
                QStringLiteral("basedOnTemplateUuid"), QString(c.innerUuid));

        auto *object = new LTNGObject(outer);
        LTNGObject *innerObject = objectOf(inner);
        ASSERT_NE(innerObject, nullptr);
        EXPECT_EQ(object->basedOnTemplateUuid(), QString(c.outerUuid ? c.outerUuid : ""));
        EXPECT_EQ(innerObject->basedOnTemplateUuid(), QString(c.innerUuid ? c.innerUuid : ""));
        EXPECT_EQ(object->needsUpdate(), c.outerNeedsUpdate);
        EXPECT_EQ(innerObject->needsUpdate(), c.innerNeedsUpdate);
        // Braced uuid text, different per object.
        EXPECT_EQ(object->uuid().size(), 38);
        EXPECT_NE(object->uuid(), innerObject->uuid());
        delete object;
    }
    EXPECT_EQ(root.numNodes(), 0);
}

TEST_F(NGObjectTest, SetBasedOnTemplateUuidWritesTheGraphAuxData)
{
    OVNodeGraph *graph = root.addSubGraph(-1);
    auto *object = new LTNGObject(graph);
    object->setBasedOnTemplateUuid(QStringLiteral("{abc}"));
    EXPECT_EQ(object->basedOnTemplateUuid(), QStringLiteral("{abc}"));
    EXPECT_EQ(
        graph->paramContainer()->auxData().value(QStringLiteral("basedOnTemplateUuid")).toString(),
        QStringLiteral("{abc}"));
    delete object;
}

TEST_F(NGObjectTest, FinalTransformKeepsOrderOtherwiseGraphIsSortedByLevel)
{
    // Node kinds in insertion order; link = index of the node whose "out" feeds the transform at
    // linkTarget ("in"), -1 for none. A linked transform sits one level above its source.
    struct Case
    {
        const char *name;
        std::vector<QString> types;
        int linkSource;
        int linkTarget;
        std::vector<int> expectedOrder; // insertion indices after construction
        int expectedLocal; // insertion index, -1 for none
    };
    const Case cases[] = {
        // Ends in a Transform: no sort, although sorting would move transform 0 (level 1) last.
        {"transform last keeps order", {Transform, Shape, Transform}, 1, 0, {0, 1, 2}, 2},
        // Ends in a shape: sorted (shape level 0, transform level 1), the transform comes last.
        {"sorted, transform becomes last", {Transform, Shape}, 1, 0, {1, 0}, 0},
        // Nothing linked: both level 0, the stable sort keeps the order and a shape stays last.
        {"sorted, shape stays last", {Transform, Shape}, -1, -1, {0, 1}, -1},
        {"empty graph", {}, -1, -1, {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNodeGraph *graph = root.addSubGraph(-1);
        QList<Node *> inserted;
        for (const QString &type : c.types)
            inserted.append(add(graph, type));
        if (c.linkSource >= 0) {
            ASSERT_EQ(inserted[c.linkSource]->connect(
                          QStringLiteral("out"), inserted[c.linkTarget], QStringLiteral("in")),
                0);
        }
        ASSERT_EQ(nodesOf(graph), inserted) << "the graph sorted itself before the object came";

        auto *object = new LTNGObject(graph);
        QList<Node *> expected;
        for (int index : c.expectedOrder)
            expected.append(inserted[index]);
        EXPECT_EQ(nodesOf(graph), expected);
        EXPECT_EQ(
            object->localTransform(), c.expectedLocal >= 0 ? inserted[c.expectedLocal] : nullptr);
        EXPECT_EQ(object->lastNode(), expected.isEmpty() ? nullptr : expected.last());
        EXPECT_EQ(object->nodeCount(), expected.size());
        delete object;
    }
}

TEST_F(NGObjectTest, RootObjectIsTheObjectDirectlyInTheTopLevelGraph)
{
    OVNodeGraph *a = root.addSubGraph(-1);
    OVNodeGraph *b = a->addSubGraph(-1);
    OVNodeGraph *c = b->addSubGraph(-1);
    auto *objectA = new LTNGObject(a);
    OVNodeGraph topLevel(nullptr, nullptr);
    auto *topObject = new LTNGObject(&topLevel);

    struct Case
    {
        const char *name;
        LTNGObject *object;
        LTNGObject *expectedRoot;
    };
    const Case cases[] = {
        {"graph without parent", topObject, topObject},
        {"directly in the top-level graph", objectA, objectA},
        {"one level down", objectOf(b), objectA},
        {"two levels down", objectOf(c), objectA},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.object, nullptr);
        EXPECT_EQ(k.object->getRootObject(), k.expectedRoot);
    }
    delete objectA;
    delete topObject;
}

TEST_F(NGObjectTest, ValidTemplateComesFromTheNearestEnclosingObject)
{
    OVNodeGraph *a = root.addSubGraph(-1);
    OVNodeGraph *b = a->addSubGraph(-1);
    OVNodeGraph *c = b->addSubGraph(-1);
    auto *objectA = new LTNGObject(a);
    LTNGObject *objectB = objectOf(b);
    LTNGObject *objectC = objectOf(c);
    EXPECT_EQ(objectC->getValidTemplate(), nullptr);
    EXPECT_EQ(objectC->getValidTemplateObject(), nullptr);

    auto *templ = new LTTemplate(QString());
    objectA->setTemplate(templ);
    EXPECT_EQ(objectC->getValidTemplate(), templ);
    EXPECT_EQ(objectC->getValidTemplateObject(), objectA);
    EXPECT_EQ(objectB->getValidTemplateObject(), objectA);
    delete objectA; // owns and deletes the template
}

// --- Structure --------------------------------------------------------------------------------

// The object's graph G holds [Y, S, X]; Y holds Z, Z holds a shape T. The sub-graphs are added
// after the object, so none of them has an object yet.
TEST_F(NGObjectTest, ChildObjectListIsDepthFirstAndCreatesMissingObjects)
{
    OVNodeGraph *g = root.addSubGraph(-1);
    auto *object = new LTNGObject(g);
    OVNodeGraph *y = g->addSubGraph(-1);
    Node *s = add(g, Shape);
    OVNodeGraph *x = g->addSubGraph(-1);
    OVNodeGraph *z = y->addSubGraph(-1);
    Node *t = add(z, Shape);
    ASSERT_EQ(nodesOf(g), (QList<Node *> {y, s, x}));
    ASSERT_EQ(objectOf(y), nullptr);

    const QList<LTNGObject *> direct = object->getChildObjectList(false);
    ASSERT_EQ(direct.size(), 2);
    EXPECT_EQ(direct[0]->nodeGraph(), y);
    EXPECT_EQ(direct[1]->nodeGraph(), x);
    EXPECT_EQ(objectOf(y), direct[0]);

    const QList<LTNGObject *> all = object->getChildObjectList(true);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], direct[0]);
    EXPECT_EQ(all[1]->nodeGraph(), z); // right after its parent Y
    EXPECT_EQ(all[2], direct[1]);

    // G: 3 nodes, Y: 1 (Z), Z: 1 (T), X: 0.
    int nodes = 0;
    int second = 0;
    object->getTotalNodesCount(nodes, second);
    EXPECT_EQ(nodes, 5);
    EXPECT_EQ(second, 0);

    struct Case
    {
        const char *name;
        Node *node;
        bool expected;
    };
    OVNodeGraph *other = root.addSubGraph(-1);
    Node *outside = add(other, Shape);
    const Case cases[] = {
        {"the graph itself", g, true},
        {"a direct node", s, true},
        {"a nested sub-graph", z, true},
        {"a node two sub-graphs down", t, true},
        {"a node of another graph", outside, false},
        {"another graph", other, false},
        {"null", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(object->containsNode(c.node, false), c.expected);
    }
    delete object;
    EXPECT_EQ(nodesOf(&root), QList<Node *> {other});
}

TEST_F(NGObjectTest, SignatureNodes)
{
    OVNodeGraph *empty = root.addSubGraph(-1);
    OVNodeGraph *single = root.addSubGraph(-1);
    Node *lone = add(single, Shape);
    OVNodeGraph *withSubGraphs = root.addSubGraph(-1);
    auto *emptyObject = new LTNGObject(empty);
    auto *singleObject = new LTNGObject(single);
    auto *subGraphObject = new LTNGObject(withSubGraphs);
    Node *first = add(withSubGraphs, Shape);
    OVNodeGraph *sub1 = withSubGraphs->addSubGraph(-1);
    withSubGraphs->addSubGraph(-1);
    Q_UNUSED(first)

    struct Case
    {
        const char *name;
        LTNGObject *object;
        LTNGObject::SignatureNodes kind;
        Node *expected;
    };
    const Case cases[] = {
        {"last of empty", emptyObject, LTNGObject::LastNode, nullptr},
        {"upstream of empty", emptyObject, LTNGObject::NearestUpstreamNode, nullptr},
        {"sub-graph of empty", emptyObject, LTNGObject::FirstSubGraph, nullptr},
        {"last of single", singleObject, LTNGObject::LastNode, lone},
        {"nothing upstream", singleObject, LTNGObject::NearestUpstreamNode, nullptr},
        {"no sub-graph", singleObject, LTNGObject::FirstSubGraph, nullptr},
        {"first of two sub-graphs", subGraphObject, LTNGObject::FirstSubGraph, sub1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object->getSignatureNode(c.kind), c.expected);
    }
    delete emptyObject;
    delete singleObject;
    delete subGraphObject;
}

TEST_F(NGObjectTest, BoundingBoxIsTheLastGeometricNodesWorldBoxElseEmpty)
{
    const VAZevir::Point low(1.0f, 2.0f, 3.0f);
    const VAZevir::Point high(4.0f, 5.0f, 6.0f);
    struct Case
    {
        const char *name;
        QString lastType; // empty: no node
        bool geometric;
    };
    const Case cases[] = {
        {"empty graph", QString(), false},
        {"ends in a material", Material, false},
        {"ends in a shape", Shape, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNodeGraph *graph = root.addSubGraph(-1);
        LTOVNodes::TransformPath path;
        if (!c.lastType.isEmpty()) {
            Node *node = add(graph, c.lastType);
            if (c.geometric) {
                // One active path through the node with the box (1,2,3)-(4,5,6).
                auto *geometric = dynamic_cast<LTTracer::BaseGeometricNode *>(node);
                ASSERT_NE(geometric, nullptr);
                path.worldBox.set(low, high);
                path.visibilityFlags
                    = QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::VisibilityActive);
                geometric->transPathRefs().append({&path, nullptr, nullptr});
                geometric->recalcWorldBox();
                geometric->transPathRefs().clear();
            }
        }
        auto *object = new LTNGObject(graph);
        const VAZevir::BoundingBox box = object->boundingBox();
        for (int axis = 0; axis < 3; ++axis) {
            if (c.geometric) {
                EXPECT_FLOAT_EQ(box.min[axis], low[axis]);
                EXPECT_FLOAT_EQ(box.max[axis], high[axis]);
            } else {
                // The empty box: +1000000 down to -1000000.
                EXPECT_FLOAT_EQ(box.min[axis], 1000000.0f);
                EXPECT_FLOAT_EQ(box.max[axis], -1000000.0f);
            }
        }
        delete object;
    }
}

// --- Browser rows -----------------------------------------------------------------------------

TEST_F(NGObjectTest, DeleteUIItemsRemembersExpansionAndPositionOfProjectRows)
{
    const QString expandedKey = QStringLiteral("projectBrowserTreeWidgetItem_expanded");
    const QString indexKey = QStringLiteral("projectBrowserTreeWidgetItem_index");
    struct Case
    {
        const char *name;
        bool topLevel; // else the third of three children of a top-level row
        bool expanded;
        QVariant expectedExpanded; // invalid: key absent
        QVariant expectedIndex;
    };
    const Case cases[] = {
        {"third child, expanded", false, true, 1, 2},
        {"third child, collapsed", false, false, QVariant(), 2},
        // A top-level row has no parent row: the old index stays as it was (7).
        {"top-level, expanded", true, true, 1, 7},
        {"top-level, collapsed", true, false, QVariant(), 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidget tree;
        auto *parent = new QTreeWidgetItem(&tree);
        new QTreeWidgetItem(parent);
        new QTreeWidgetItem(parent);
        auto *row = c.topLevel ? new QTreeWidgetItem(&tree) : new QTreeWidgetItem(parent);
        new QTreeWidgetItem(row); // a child row, so that expansion is kept
        parent->setExpanded(true);
        row->setExpanded(c.expanded);

        OVNodeGraph *graph = root.addSubGraph(-1);
        QMap<QString, QVariant> &aux = graph->paramContainer()->auxData();
        // Stale values that the rows must overwrite or remove.
        aux.insert(expandedKey, 0);
        aux.insert(indexKey, 7);
        auto *object = new LTNGObject(graph);
        object->setProjectBrowserTreeWidgetItem(row);
        object->deleteUIItems();

        EXPECT_EQ(aux.value(expandedKey), c.expectedExpanded);
        EXPECT_EQ(aux.value(indexKey), c.expectedIndex);
        EXPECT_EQ(object->projectBrowserTreeWidgetItem(), nullptr);
        EXPECT_EQ(parent->childCount(), 2);
        EXPECT_EQ(tree.topLevelItemCount(), 1);
        EXPECT_TRUE(object->needsUpdate()); // its own root
        delete object;
    }
}

TEST_F(NGObjectTest, DeleteUIItemsTakesNestedRowsFirstAndKeepsObjectEditorIndex)
{
    const QString objectIndexKey = QStringLiteral("objectEditorTreeWidgetItem_index");
    const QString objectExpandedKey = QStringLiteral("objectEditorTreeWidgetItem_expanded");
    const QString projectIndexKey = QStringLiteral("projectBrowserTreeWidgetItem_index");

    OVNodeGraph *outer = root.addSubGraph(-1);
    OVNodeGraph *inner = outer->addSubGraph(-1);
    auto *object = new LTNGObject(outer);
    LTNGObject *innerObject = objectOf(inner);

    // Project browser: the outer row is top-level, the inner row its second child.
    QTreeWidget project;
    auto *outerRow = new QTreeWidgetItem(&project);
    new QTreeWidgetItem(outerRow);
    auto *innerRow = new QTreeWidgetItem(outerRow);
    object->setProjectBrowserTreeWidgetItem(outerRow);
    innerObject->setProjectBrowserTreeWidgetItem(innerRow);
    // Material rows in a project material tree.
    QTreeWidget materials;
    object->setProjectBrowserMaterialTreeWidgetItem(new QTreeWidgetItem(&materials));
    // Object editor: the outer row is the second top-level row, expanded; the inner row is a
    // child of another row, so it has no top-level index.
    QTreeWidget editor;
    auto *firstEditorRow = new QTreeWidgetItem(&editor);
    auto *outerEditorRow = new QTreeWidgetItem(&editor);
    new QTreeWidgetItem(outerEditorRow);
    outerEditorRow->setExpanded(true);
    object->setObjectEditorTreeWidgetItem(outerEditorRow);
    innerObject->setObjectEditorTreeWidgetItem(new QTreeWidgetItem(firstEditorRow));
    inner->paramContainer()->auxData().insert(objectIndexKey, 5);

    object->deleteUIItems();

    const QMap<QString, QVariant> &outerAux = outer->paramContainer()->auxData();
    const QMap<QString, QVariant> &innerAux = inner->paramContainer()->auxData();
    EXPECT_EQ(innerAux.value(projectIndexKey), QVariant(1));
    EXPECT_FALSE(outerAux.contains(projectIndexKey));
    EXPECT_EQ(outerAux.value(objectIndexKey), QVariant(1));
    EXPECT_EQ(outerAux.value(objectExpandedKey), QVariant(1));
    EXPECT_FALSE(innerAux.contains(objectIndexKey)); // not top-level: -1 removes the key
    EXPECT_EQ(project.topLevelItemCount(), 0);
    EXPECT_EQ(materials.topLevelItemCount(), 0);
    EXPECT_EQ(editor.topLevelItemCount(), 1);
    EXPECT_EQ(firstEditorRow->childCount(), 0);
    EXPECT_EQ(innerObject->projectBrowserTreeWidgetItem(), nullptr);
    EXPECT_EQ(object->projectBrowserMaterialTreeWidgetItem(), nullptr);
    EXPECT_TRUE(object->needsUpdate()); // root of the inner object too
    delete object;
}

// Rows that tell when they are deleted.
template<typename Item>
struct CountedRow : Item
{
    CountedRow(int *deleted)
        : deleted(deleted)
    {
    }
    ~CountedRow() override { ++*deleted; }
    int *deleted;
};

// While a scope of retired rows lives, an object's rows leave their views at once (a top-level
// row, a nested object's child row, a list row; item widgets first) and deleteUIItems keeps what
// the rows showed as it does otherwise; the rows are deleted only by the list, one at a time or
// with it. Scopes nest: the innermost's list takes the rows.
TEST_F(NGObjectTest, RetiredRowsLeaveTheirViewsAtOnceAndAreDeletedByTheirList)
{
    const QString projectIndexKey = QStringLiteral("projectBrowserTreeWidgetItem_index");
    OVNodeGraph *outer = root.addSubGraph(-1);
    OVNodeGraph *inner = outer->addSubGraph(-1);
    auto *object = new LTNGObject(outer);
    LTNGObject *innerObject = objectOf(inner);
    OVNodeGraph *otherGraph = root.addSubGraph(-1);
    auto *other = new LTNGObject(otherGraph);

    int deleted = 0;
    QTreeWidget project;
    auto *outerRow = new CountedRow<QTreeWidgetItem>(&deleted);
    project.addTopLevelItem(outerRow);
    outerRow->addChild(new CountedRow<QTreeWidgetItem>(&deleted));
    auto *innerRow = new CountedRow<QTreeWidgetItem>(&deleted);
    outerRow->addChild(innerRow);
    QPointer<QWidget> widget(new QComboBox);
    project.setItemWidget(outerRow, 0, widget.data());
    object->setProjectBrowserTreeWidgetItem(outerRow);
    innerObject->setProjectBrowserTreeWidgetItem(innerRow);
    QListWidget list;
    auto *listRow = new CountedRow<QListWidgetItem>(&deleted);
    list.addItem(listRow);
    LTNGObjectRow heldListRow;
    heldListRow.set(listRow);
    auto *otherRow = new CountedRow<QTreeWidgetItem>(&deleted);
    project.addTopLevelItem(otherRow);
    other->setProjectBrowserTreeWidgetItem(otherRow);

    auto rows = std::make_unique<LTNGRetiredRows>();
    LTNGRetiredRows innerRows;
    {
        const LTNGRetiredRows::Scope scope(rows.get());
        {
            const LTNGRetiredRows::Scope nested(&innerRows);
            other->deleteUIItems();
        }
        object->deleteUIItems();
        heldListRow.deleteRow();
    }
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(innerRows.count(), 1);
    EXPECT_EQ(rows->count(), 3);
    EXPECT_EQ(project.topLevelItemCount(), 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(outerRow->childCount(), 1) << "the row of no object goes with its parent row";
    EXPECT_EQ(outerRow->treeWidget(), nullptr);
    EXPECT_EQ(innerRow->parent(), nullptr);
    EXPECT_EQ(innerObject->projectBrowserTreeWidgetItem(), nullptr);
    EXPECT_EQ(heldListRow.get<QListWidgetItem>(), nullptr);
    EXPECT_EQ(inner->paramContainer()->auxData().value(projectIndexKey), QVariant(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());

    // Out of every scope the rows are deleted at once again.
    auto *lateRow = new CountedRow<QTreeWidgetItem>(&deleted);
    project.addTopLevelItem(lateRow);
    other->setProjectBrowserTreeWidgetItem(lateRow);
    other->deleteUIItems();
    EXPECT_EQ(deleted, 1);

    EXPECT_TRUE(rows->deleteLast());
    EXPECT_EQ(deleted, 2);
    rows.reset();
    EXPECT_EQ(deleted, 5) << "two rows and the child row of the outer one";
    EXPECT_TRUE(innerRows.deleteLast());
    EXPECT_FALSE(innerRows.deleteLast());
    EXPECT_EQ(deleted, 6);
    delete object;
    delete other;
}

// The browsers' trees own the rows an object shows itself in: a tree that goes first deletes
// them, and the object then forgets them instead of deleting them again; an object that goes
// first deletes its rows from the trees that still stand. Both orders, for every kind of row.
// A nest of 64 objects, each in the one before, each with a project row: deleteUIItems of the
// outermost takes every row (visiting each object once; once per enclosing object it would not
// end).
TEST_F(NGObjectTest, DeleteUIItemsOfADeepNestTakesEveryRow)
{
    constexpr int Depth = 64;
    OVNodeGraph *outerGraph = root.addSubGraph(-1);
    OVNodeGraph *graph = outerGraph;
    for (int i = 1; i < Depth; ++i)
        graph = graph->addSubGraph(-1);
    auto *outermost = new LTNGObject(outerGraph);
    const QList<LTNGObject *> nested = outermost->getChildObjectList(true);
    ASSERT_EQ(nested.size(), Depth - 1);
    QTreeWidget project;
    QTreeWidgetItem *row = new QTreeWidgetItem(&project);
    outermost->setProjectBrowserTreeWidgetItem(row);
    for (LTNGObject *object : nested) {
        row = new QTreeWidgetItem(row);
        object->setProjectBrowserTreeWidgetItem(row);
    }

    outermost->deleteUIItems();

    EXPECT_EQ(project.topLevelItemCount(), 0);
    for (LTNGObject *object : nested)
        EXPECT_EQ(object->projectBrowserTreeWidgetItem(), nullptr);
    delete outermost;
}

TEST_F(NGObjectTest, RowsAreDeletedOnceWhicheverOfTreeAndObjectGoesFirst)
{
    struct Case
    {
        const char *name;
        bool treeFirst;
    };
    const Case cases[] = {{"trees first", true}, {"object first", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNodeGraph *outer = root.addSubGraph(-1);
        OVNodeGraph *inner = outer->addSubGraph(-1);
        auto *object = new LTNGObject(outer);
        LTNGObject *innerObject = objectOf(inner);
        auto project = std::make_unique<QTreeWidget>();
        auto materials = std::make_unique<QTreeWidget>();
        auto editor = std::make_unique<QTreeWidget>();
        auto editorMaterials = std::make_unique<QTreeWidget>();
        auto *outerRow = new QTreeWidgetItem(project.get());
        object->setProjectBrowserTreeWidgetItem(outerRow);
        innerObject->setProjectBrowserTreeWidgetItem(new QTreeWidgetItem(outerRow));
        object->setProjectBrowserMaterialTreeWidgetItem(new QTreeWidgetItem(materials.get()));
        object->setObjectEditorTreeWidgetItem(new QTreeWidgetItem(editor.get()));
        object->setObjectEditorMaterialTreeWidgetItem(new QTreeWidgetItem(editorMaterials.get()));
        if (c.treeFirst) {
            project.reset();
            materials.reset();
            editor.reset();
            editorMaterials.reset();
            // The rows went with their trees.
            EXPECT_EQ(object->projectBrowserTreeWidgetItem(), nullptr);
            EXPECT_EQ(innerObject->projectBrowserTreeWidgetItem(), nullptr);
            EXPECT_EQ(object->projectBrowserMaterialTreeWidgetItem(), nullptr);
            EXPECT_EQ(object->objectEditorTreeWidgetItem(), nullptr);
            EXPECT_EQ(object->objectEditorMaterialTreeWidgetItem(), nullptr);
            object->applyNewMaterialIcon(QIcon()); // no row left to touch
            object->deleteUIItems();
            delete object;
        } else {
            delete object;
            EXPECT_EQ(project->topLevelItemCount(), 0);
            EXPECT_EQ(materials->topLevelItemCount(), 0);
            EXPECT_EQ(editor->topLevelItemCount(), 0);
            EXPECT_EQ(editorMaterials->topLevelItemCount(), 0);
        }
    }
}

TEST_F(NGObjectTest, ApplyNewMaterialIconSetsTheRowIconWithoutSignals)
{
    OVNodeGraph *graph = root.addSubGraph(-1);
    auto *object = new LTNGObject(graph);
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    object->applyNewMaterialIcon(QIcon(pixmap)); // no row: nothing happens

    QTreeWidget tree;
    auto *row = new QTreeWidgetItem(&tree);
    object->setProjectBrowserMaterialTreeWidgetItem(row);
    int changes = 0;
    QObject::connect(&tree, &QTreeWidget::itemChanged, [&changes]() { ++changes; });
    object->applyNewMaterialIcon(QIcon(pixmap));
    EXPECT_FALSE(row->icon(0).isNull());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(tree.signalsBlocked());
    delete object; // deletes the row
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// --- Destruction ------------------------------------------------------------------------------

TEST_F(NGObjectTest, DestroyingAnObjectRemovesItsGraphAndNestedObjects)
{
    Node *before = add(&root, Shape);
    OVNodeGraph *a = root.addSubGraph(-1);
    Node *after = add(&root, Shape);
    add(a, Shape);
    OVNodeGraph *b = a->addSubGraph(-1);
    OVNodeGraph *c = b->addSubGraph(-1);
    add(c, Transform);
    add(a, Transform);
    auto *object = new LTNGObject(a);
    QPointer<LTNGObject> objectB = objectOf(b);
    QPointer<LTNGObject> objectC = objectOf(c);
    ASSERT_FALSE(objectB.isNull());
    ASSERT_FALSE(objectC.isNull());
    QTreeWidget tree;
    object->setProjectBrowserTreeWidgetItem(new QTreeWidgetItem(&tree));
    objectC->setProjectBrowserTreeWidgetItem(new QTreeWidgetItem(&tree));

    delete object;
    EXPECT_EQ(nodesOf(&root), (QList<Node *> {before, after}));
    EXPECT_TRUE(objectB.isNull());
    EXPECT_TRUE(objectC.isNull());
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(NGObjectTest, DestroyingTheObjectOfATopLevelGraphEmptiesButKeepsTheGraph)
{
    auto graph = std::make_unique<OVNodeGraph>(nullptr, nullptr);
    add(graph.get(), Shape);
    OVNodeGraph *sub = graph->addSubGraph(-1);
    add(sub, Shape);
    auto *object = new LTNGObject(graph.get());
    QPointer<LTNGObject> subObject = objectOf(sub);
    delete object;
    EXPECT_EQ(graph->numNodes(), 0);
    EXPECT_EQ(graph->ngObjectPtr(), nullptr);
    EXPECT_TRUE(subObject.isNull());
}

TEST_F(NGObjectTest, OnlyATemplateStoreInstanceLeavesItsTemplateAlive)
{
    struct Case
    {
        const char *name;
        bool instance;
        bool templateAlive;
    };
    const Case cases[] = {
        {"template-store instance", true, true},
        {"object made from a template", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNodeGraph *graph = root.addSubGraph(-1);
        auto *object = new LTNGObject(graph);
        QPointer<LTTemplate> templ = new LTTemplate(QString());
        object->setTemplate(templ);
        object->setTemplateInstance(c.instance);
        delete object;
        EXPECT_EQ(!templ.isNull(), c.templateAlive);
        delete templ.data();
    }
}

TEST_F(NGObjectTest, DeleteNodeRemovesPlainNodesAndSubGraphsWithTheirObjects)
{
    OVNodeGraph *graph = root.addSubGraph(-1);
    Node *shape = add(graph, Shape);
    OVNodeGraph *sub = graph->addSubGraph(-1);
    Node *last = add(graph, Shape);
    auto *object = new LTNGObject(graph);
    QPointer<LTNGObject> subObject = objectOf(sub);
    EventRecorder recorder(graph);

    object->deleteNode(shape);
    EXPECT_EQ(nodesOf(graph), (QList<Node *> {sub, last}));
    ASSERT_FALSE(recorder.records.empty());
    EXPECT_EQ(recorder.records.front().event, LTNodes::NodeSubscriber::NodeRemoved);

    object->deleteNode(sub);
    EXPECT_EQ(nodesOf(graph), QList<Node *> {last});
    EXPECT_TRUE(subObject.isNull());
    delete object;
}

// Many objects at once, as a cancelled text takes back what it made: each listed object goes with
// the objects nested in it, its graph announced once to the graphs above and taken out of the
// graph it lies in; what is not listed stays as it was, and the exposed terminals of the graphs
// hold none of a deleted node (a stale one would be read after it was freed).
TEST_F(NGObjectTest, DeleteObjectsTakesManyObjectsOutTogether)
{
    const auto cube = [this](NodeGraph *parent, const QString &name) {
        OVNodeGraph *graph = static_cast<OVNodeGraph *>(parent->addSubGraph(-1));
        Node *shape = add(graph, Shape);
        Node *transform = add(graph, Transform);
        EXPECT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        auto *object = new LTNGObject(graph);
        object->setName(name);
        return object;
    };
    LTNGObject *a = cube(&root, QStringLiteral("a"));
    LTNGObject *b = cube(&root, QStringLiteral("b"));
    LTNGObject *inB = cube(b->nodeGraph(), QStringLiteral("in b"));
    LTNGObject *kept = cube(&root, QStringLiteral("kept"));
    LTNGObject *inKept = cube(kept->nodeGraph(), QStringLiteral("in kept"));
    LTNGObject *alsoKept = cube(&root, QStringLiteral("also kept"));
    // Kept as nodes: the graphs are gone when the records are read.
    const Node *graphA = a->nodeGraph();
    const Node *graphB = b->nodeGraph();
    const Node *graphInKept = inKept->nodeGraph();
    const QList<Node *> keptNodes = nodesOf(kept->nodeGraph()).mid(0, 2);
    // The root's exposed terminals that stay: those of the kept objects' own nodes.
    const auto keeps = [&](const LTNodes::Terminal *terminal) {
        const Node *host = terminal->hostNode();
        return (host->isInsideOf(kept->nodeGraph()) && !host->isInsideOf(inKept->nodeGraph()))
            || host->isInsideOf(alsoKept->nodeGraph());
    };
    QList<LTNodes::Terminal *> staying;
    for (int i = 0; LTNodes::Terminal *terminal = root.terminal(i); ++i) {
        if (keeps(terminal))
            staying.append(terminal);
    }
    ASSERT_FALSE(staying.isEmpty());
    ASSERT_LT(staying.size(), root.numTerminals());
    QPointer<LTNGObject> gone[] = {a, b, inB, inKept};
    EventRecorder recorder(&root);

    LTNGObject::deleteObjects({inB, b, nullptr, a, inKept, a});
    for (const QPointer<LTNGObject> &object : gone)
        EXPECT_TRUE(object.isNull());
    EXPECT_EQ(nodesOf(&root), (QList<Node *> {kept->nodeGraph(), alsoKept->nodeGraph()}));
    EXPECT_EQ(nodesOf(kept->nodeGraph()), keptNodes);
    EXPECT_EQ(kept->name(), QStringLiteral("kept"));
    EXPECT_EQ(alsoKept->name(), QStringLiteral("also kept"));
    // Each graph that went, announced once to the root; the nested one of b with b's.
    for (const Node *graph : {graphA, graphB, graphInKept}) {
        int removed = 0;
        for (const EventRecorder::Record &record : recorder.records)
            removed += record.node == graph && record.event == LTNodes::NodeSubscriber::NodeRemoved;
        EXPECT_EQ(removed, 1);
    }
    QList<LTNodes::Terminal *> exposed;
    for (int i = 0; LTNodes::Terminal *terminal = root.terminal(i); ++i)
        exposed.append(terminal);
    EXPECT_EQ(exposed, staying);
    delete alsoKept;
    delete kept;
}

// An object over a graph without parent goes as its destructor lets it go: the graph stays.
TEST_F(NGObjectTest, DeleteObjectsLeavesATopLevelGraphAlone)
{
    OVNodeGraph alone(nullptr, nullptr);
    add(&alone, Shape);
    QPointer<LTNGObject> object = new LTNGObject(&alone);
    LTNGObject::deleteObjects({object.data()});
    EXPECT_TRUE(object.isNull());
    EXPECT_EQ(alone.ngObjectPtr(), nullptr);
    EXPECT_EQ(alone.numNodes(), 0);
}

// Sub-graphs added after the object was made have no object of their own; destruction must
// still get past them, and take the objects nested inside them along.
TEST_F(NGObjectTest, DestructionGetsPastSubGraphsWithoutObjects)
{
    OVNodeGraph *graph = root.addSubGraph(-1);
    add(graph, Shape);
    auto *object = new LTNGObject(graph);
    OVNodeGraph *bare = graph->addSubGraph(-1);
    OVNodeGraph *nested = bare->addSubGraph(-1);
    add(nested, Shape);
    ASSERT_EQ(objectOf(bare), nullptr);
    QPointer<LTNGObject> nestedObject = new LTNGObject(nested);

    delete object;
    EXPECT_EQ(root.numNodes(), 0);
    // Removing the bare sub-graph directly would have left this object over a deleted graph.
    EXPECT_TRUE(nestedObject.isNull());
}

TEST_F(NGObjectTest, EventsAfterItsOwnAnnouncementNoLongerLeadToTheDyingObject)
{
    OVNodeGraph *graph = root.addSubGraph(-1);
    add(graph, Shape);
    add(graph, Shape);
    Node *graphNode = graph;
    auto *object = new LTNGObject(graph);
    EventRecorder recorder(graph);

    delete object;
    // The graph's own announcement, then for each shape its removal and destruction, then the
    // parent's removal of the graph.
    ASSERT_GE(recorder.records.size(), 4u);
    EXPECT_EQ(recorder.records[0].node, graphNode);
    EXPECT_EQ(recorder.records[0].event, LTNodes::NodeSubscriber::NodeRemoved);
    EXPECT_EQ(recorder.records[0].object, object);
    for (std::size_t i = 1; i < recorder.records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.records[i].object, nullptr);
    }
}

// A sub-graph that already had an object gets a new one; the old one must not take the graph
// with it when it is deleted later.
TEST_F(NGObjectTest, ReplacedSubGraphObjectIsDetachedNotDeleted)
{
    OVNodeGraph *graph = root.addSubGraph(-1);
    OVNodeGraph *sub = graph->addSubGraph(-1);
    add(sub, Shape);
    QPointer<LTNGObject> old = new LTNGObject(sub);
    auto *object = new LTNGObject(graph);

    ASSERT_FALSE(old.isNull());
    LTNGObject *current = objectOf(sub);
    EXPECT_NE(current, old.data());
    EXPECT_EQ(current->nodeGraph(), sub);
    EXPECT_EQ(old->nodeGraph(), nullptr);

    delete old.data();
    EXPECT_EQ(nodesOf(graph), QList<Node *> {sub});
    EXPECT_EQ(sub->numNodes(), 1);
    EXPECT_EQ(objectOf(sub), current);
    delete object;
    EXPECT_EQ(root.numNodes(), 0);
}

TEST_F(NGObjectTest, ChangeNodeGraphMovesTheRegistration)
{
    OVNodeGraph *first = root.addSubGraph(-1);
    OVNodeGraph *second = root.addSubGraph(-1);
    Node *transform = add(second, Transform);
    auto *object = new LTNGObject(first);
    object->changeNodeGraph(second);
    EXPECT_EQ(first->ngObjectPtr(), nullptr);
    EXPECT_EQ(objectOf(second), object);
    EXPECT_EQ(object->localTransform(), transform);
    delete object;
    EXPECT_EQ(nodesOf(&root), QList<Node *> {first});
}

// A row deleted with an item widget still set (a camera's combo box in the project browser) left
// the widget's entry in the view's set of persistent editors for good: a block for every such row
// of every scene let go.
TEST(NGObjectRowTest, RowsWithItemWidgetsGoWithoutLeavingTheirWidgetsBehind)
{
    QTreeWidget tree;
    tree.setColumnCount(3);
    QList<QPointer<QWidget>> widgets;
    const auto deleteRows = [&](int count, bool watched) {
        for (int i = 0; i < count; ++i) {
            auto *row = new QTreeWidgetItem(&tree);
            auto *child = new QTreeWidgetItem(row);
            tree.setItemWidget(row, 0, new QComboBox);
            tree.setItemWidget(child, 2, new QComboBox);
            if (watched) {
                widgets.append(tree.itemWidget(row, 0));
                widgets.append(tree.itemWidget(child, 2));
            }
            LTNGObjectRow held;
            held.set(row);
            held.deleteRow();
            EXPECT_EQ(held.get<QTreeWidgetItem>(), nullptr);
            // The widgets' events and deletions at once, so that the queue stays short.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    deleteRows(50, true); // also the first widgets' one-time allocations
    const long long before = heapBytesInUse();
    deleteRows(2000, false);
    const long long after = heapBytesInUse();

    EXPECT_EQ(tree.topLevelItemCount(), 0);
    for (const QPointer<QWidget> &widget : qAsConst(widgets))
        ASSERT_TRUE(widget.isNull());
    if (before < 0)
        GTEST_SKIP() << "the allocator does not tell the bytes in use";
    // Left behind, the 4,000 entries take about 100 KiB.
    EXPECT_LT(after - before, 24 * 1024);
}
