// The project tree's drag and drop over a window-less core: which drags it accepts at drag enter
// (rows of deletable scene objects, named by the uuid under role 256 of the item-model drag data),
// which drops become one moveObject request, and that a drop never changes the tree's rows.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovprojectbrowsertreewidget.h"

#include "ltf_ngobject.h"
#include "ltui_itemmodeldata.h"

#include "itracer.h"
#include "lton_nodegraph.h"

#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Item-model drag data of one row whose column 0 carries the given roles.
QByteArray rowData(const QMap<int, QVariant> &roles)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << qint32(0) << qint32(0) << roles;
    return encoded;
}

QMimeData *mimeOf(const QByteArray &encoded)
{
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(LTItemModelData::mimeType), encoded);
    return mime;
}

QMimeData *mimeOfUuid(const QString &uuid)
{
    return mimeOf(rowData({{Qt::UserRole, uuid}}));
}

// The scene: "Outer" holding "Middle" holding "Inner", beside "Other" and the tracer's camera,
// each object a shape and its transform.
// Each object has a row under one root row, its uuid under role 256 as the browser writes it.
class ProjectTreeDragTest : public ::testing::Test
{
protected:
    ProjectTreeDragTest()
        : core(&host)
    { }

    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        LTOVNodes::OVNodeGraph *root = core.tracer()->graph();
        LTOVNodes::OVNodeGraph *outerGraph = addShape(root, QStringLiteral("Outer"));
        LTOVNodes::OVNodeGraph *middleGraph = addShape(outerGraph, QStringLiteral("Middle"));
        LTOVNodes::OVNodeGraph *innerGraph = addShape(middleGraph, QStringLiteral("Inner"));
        LTOVNodes::OVNodeGraph *otherGraph = addShape(root, QStringLiteral("Other"));
        core.updateAfterChangingGraph(nullptr);
        outer = LTNGObject::objectOf(outerGraph);
        middle = LTNGObject::objectOf(middleGraph);
        inner = LTNGObject::objectOf(innerGraph);
        other = LTNGObject::objectOf(otherGraph);
        camera = core.findObjectOfNode(core.camera());
        ASSERT_TRUE(outer && middle && inner && other && camera);
        ASSERT_FALSE(camera->canBeDeleted());

        tree = std::make_unique<OVProjectBrowserTreeWidget>();
        tree->setColumnCount(1);
        tree->resize(300, 400);
        tree->setCore(&core);
        rootRow = new QTreeWidgetItem(tree.get(), {QStringLiteral("Object")});
        rootRow->setFlags(Qt::ItemIsEnabled);
        for (LTNGObject *object : {outer, middle, inner, other, camera})
            rows.append(addRow(object));
        tree->expandAll();
        tree->show();
    }

    LTOVNodes::OVNodeGraph *addShape(LTOVNodes::OVNodeGraph *parent, const QString &name)
    {
        LTOVNodes::OVNodeGraph *graph = parent->addSubGraph(-1);
        graph->setName(name);
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        return graph;
    }

    QTreeWidgetItem *addRow(LTNGObject *object)
    {
        auto *row = new QTreeWidgetItem(rootRow, {object->name()});
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled
            | Qt::ItemIsDropEnabled);
        row->setData(0, Qt::UserRole, object->uuid());
        return row;
    }

    QPoint centreOf(QTreeWidgetItem *row) { return tree->visualItemRect(row).center(); }

    // Sends a drag enter of mime (owned by the caller) at the row; true when the tree accepted it.
    bool enter(QMimeData *mime, QTreeWidgetItem *row)
    {
        QDragEnterEvent event(centreOf(row), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(tree->viewport(), &event);
        return event.isAccepted();
    }

    void drop(QMimeData *mime, const QPoint &position)
    {
        QDropEvent event(position, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
    }

    // The rows' texts in tree order, the tree's whole state as far as a drop could change it.
    QStringList rowTexts()
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(tree.get()); *it; ++it) {
            QTreeWidgetItem *parent = (*it)->parent();
            texts << (*it)->text(0) + QLatin1Char('@') + (parent ? parent->text(0) : QString());
        }
        return texts;
    }

    CoreTest::FakeCoreHost host;
    OVCore core;
    LTNGObject *outer = nullptr;
    LTNGObject *middle = nullptr;
    LTNGObject *inner = nullptr;
    LTNGObject *other = nullptr;
    LTNGObject *camera = nullptr;
    std::unique_ptr<OVProjectBrowserTreeWidget> tree;
    QTreeWidgetItem *rootRow = nullptr;
    QList<QTreeWidgetItem *> rows;
};

TEST_F(ProjectTreeDragTest, ADropOfAnObjectOnAnotherAsksOnceForTheMoveAndLeavesTheRows)
{
    QSignalSpy moves(tree.get(), &OVProjectBrowserTreeWidget::moveObject);
    const QStringList before = rowTexts();
    std::unique_ptr<QMimeData> mime(mimeOfUuid(other->uuid()));

    ASSERT_TRUE(enter(mime.get(), rows[0]));
    EXPECT_EQ(tree->draggedObject(), other);
    drop(mime.get(), centreOf(rows[0]));

    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0][0].value<LTNGObject *>(), other);
    EXPECT_EQ(moves[0][1].value<LTNGObject *>(), outer);
    EXPECT_EQ(tree->targetObject(), outer);
    EXPECT_EQ(rowTexts(), before);
    // A nested object may be moved out onto an unrelated one too.
    std::unique_ptr<QMimeData> innerMime(mimeOfUuid(inner->uuid()));
    ASSERT_TRUE(enter(innerMime.get(), rows[3]));
    drop(innerMime.get(), centreOf(rows[3]));
    ASSERT_EQ(moves.count(), 2);
    EXPECT_EQ(moves[1][0].value<LTNGObject *>(), inner);
    EXPECT_EQ(moves[1][1].value<LTNGObject *>(), other);
    EXPECT_EQ(rowTexts(), before);
}

TEST_F(ProjectTreeDragTest, DragsThatNameNoDeletableObjectAreRefusedAtDragEnter)
{
    struct Case
    {
        const char *what;
        QByteArray data;
    };
    QMap<int, QVariant> marker {{Qt::UserRole, QStringLiteral("Insert:TemplateObject")},
        {Qt::UserRole + 1, QStringLiteral("{b2b2}")}};
    const Case cases[] = {
        {"the camera's row", rowData({{Qt::UserRole, camera->uuid()}})},
        {"a template browser's row", rowData(marker)},
        {"a row without role 256", rowData({{Qt::UserRole + 1, other->uuid()}})},
        {"an empty uuid", rowData({{Qt::UserRole, QString()}})},
        {"an unknown uuid", rowData({{Qt::UserRole, QStringLiteral("{no-such-object}")}})},
        // The stream is cut inside the map: the reader refuses it, nothing is taken from it.
        {"a cut stream", rowData({{Qt::UserRole, other->uuid()}}).left(20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QMimeData> mime(mimeOf(c.data));
        EXPECT_FALSE(enter(mime.get(), rows[0]));
        EXPECT_EQ(tree->draggedObject(), nullptr);
    }
    // Another format than the item-model data, and a tree without core (the template tree).
    QMimeData text;
    text.setText(other->uuid());
    EXPECT_FALSE(enter(&text, rows[0]));
    tree->setCore(nullptr);
    std::unique_ptr<QMimeData> mime(mimeOfUuid(other->uuid()));
    EXPECT_FALSE(enter(mime.get(), rows[0]));
}

TEST_F(ProjectTreeDragTest, WhenSeveralRowsAreDraggedTheLastOneCounts)
{
    QByteArray encoded = rowData({{Qt::UserRole, outer->uuid()}});
    encoded += rowData({{Qt::UserRole + 1, 7}});
    encoded += rowData({{Qt::UserRole, other->uuid()}});
    std::unique_ptr<QMimeData> mime(mimeOf(encoded));
    ASSERT_TRUE(enter(mime.get(), rows[0]));
    EXPECT_EQ(tree->draggedObject(), other);
}

TEST_F(ProjectTreeDragTest, DropsOnTheObjectItselfItsDescendantsOrNoObjectEmitNothing)
{
    QSignalSpy moves(tree.get(), &OVProjectBrowserTreeWidget::moveObject);
    const QStringList before = rowTexts();
    std::unique_ptr<QMimeData> mime(mimeOfUuid(outer->uuid()));
    ASSERT_TRUE(enter(mime.get(), rows[0]));
    // Itself, its child, its child's child, the root row (no uuid), and below the last row.
    for (QTreeWidgetItem *row : {rows[0], rows[1], rows[2], rootRow})
        drop(mime.get(), centreOf(row));
    drop(mime.get(), QPoint(5, tree->viewport()->height() - 2));
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(rowTexts(), before);

    // An object deleted between drag enter and drop is no longer dragged.
    std::unique_ptr<QMimeData> innerMime(mimeOfUuid(inner->uuid()));
    ASSERT_TRUE(enter(innerMime.get(), rows[3]));
    delete inner;
    inner = nullptr;
    EXPECT_EQ(tree->draggedObject(), nullptr);
    drop(innerMime.get(), centreOf(rows[3]));
    EXPECT_EQ(moves.count(), 0);
}

TEST_F(ProjectTreeDragTest, NoDropIsOfferedOverARowWithoutTheDropFlag)
{
    QTreeWidgetItem *material = addRow(other);
    material->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    std::unique_ptr<QMimeData> mime(mimeOfUuid(outer->uuid()));
    ASSERT_TRUE(enter(mime.get(), rows[3]));
    auto offered = [&](QTreeWidgetItem *row) {
        QDragMoveEvent event(
            centreOf(row), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(offered(rows[3]));
    EXPECT_FALSE(offered(material));
}

TEST_F(ProjectTreeDragTest, KeysTravelOnToTheParentAfterTheTreesOwnHandling)
{
    tree->setCurrentItem(rows[0]);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.get(), &down);
    EXPECT_EQ(tree->currentItem(), rows[1]);
    EXPECT_FALSE(down.isAccepted());
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.get(), &remove);
    EXPECT_FALSE(remove.isAccepted());
}

} // namespace
