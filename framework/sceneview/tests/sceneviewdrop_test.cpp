// Drops of browser items on the scene view. The browsers' item models hand their items over as
// "application/x-qabstractitemmodeldatalist": per item a row, a column and a map of role to value,
// the command in role 256 and its payload in role 257. The front view is 400 x 300 pixels, one
// pixel 0.0212357 world units at the looks-at depth (see the input tests).

#include "sceneviewinputsupport.h"

#include "ltf_ngobject.h"

#include <QColor>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMap>
#include <QMimeData>
#include <QPen>
#include <QPixmap>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

using namespace SceneViewTest;

namespace {

const char *const ItemListType = "application/x-qabstractitemmodeldatalist";

struct Item
{
    QString command;
    QVariant data;
};

// The item model's drag data for the items, one row each.
QByteArray encodeItems(const QList<Item> &items)
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    int row = 0;
    for (const Item &item : items) {
        QMap<int, QVariant> roles;
        roles.insert(Qt::DisplayRole, item.command + QStringLiteral(" item"));
        roles.insert(256, item.command);
        roles.insert(257, item.data);
        stream << row++ << 0 << roles;
    }
    return encoded;
}

// Offers the data in a drag over the view at position and drops it there. Returns whether the
// view accepted the drag.
bool dragAndDrop(
    InputView &view, const QString &format, const QByteArray &data, const QPoint &position)
{
    QMimeData mime;
    mime.setData(format, data);
    QDragEnterEvent enter(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    view.dragEnterEvent(&enter);
    const bool accepted = enter.isAccepted();
    QDropEvent drop(QPointF(position), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&drop);
    return accepted;
}

// The key of a custom-library entry: a braced uuid, as the library makes them.
const char LibraryKeyText[] = "{5b8e1c2d-7f30-4a96-b4e1-0c2d3e4f5a6b}";
const QString LibraryKey = QLatin1String(LibraryKeyText);

class SceneViewDrop : public ::testing::Test
{
protected:
    SettingsSandbox m_settings;
};

struct DropCase
{
    const char *name;
    QList<Item> items;
    bool objectUnderCursor;
    // Settings of the custom library: key_data present, key_isMaterial.
    bool libraryData;
    bool libraryIsMaterial;
    // Expected: the one call made (empty: none) and its text.
    const char *call;
    const char *text;
};

using Drops = SandboxedTestWithParam<DropCase>;

TEST_P(Drops, reachTheCore)
{
    const DropCase &c = GetParam();
    QSettings settings;
    // The library entry, and the same entry under a key that is no braced uuid.
    for (const QString &key : {LibraryKey, QStringLiteral("a/b")}) {
        if (c.libraryData)
            settings.setValue(key + QStringLiteral("_data"), QByteArray("<graph/>"));
        settings.setValue(key + QStringLiteral("_isMaterial"), c.libraryIsMaterial);
    }
    settings.sync();

    FakeCore core;
    LTNGObject target(nullptr);
    core.hitResult = c.objectUnderCursor ? &target : nullptr;
    InputView view(&core);
    EXPECT_TRUE(
        dragAndDrop(view, QLatin1String(ItemListType), encodeItems(c.items), QPoint(300, 75)));

    const QStringList applying
        = {QStringLiteral("addTemplateObjectAt"), QStringLiteral("applyMaterialTemplateToObject"),
            QStringLiteral("applyMaterialDefaultAdjectiveToObject")};
    QList<CoreCall> made;
    for (const QString &name : applying)
        made += core.calls(name);
    if (!c.call[0]) {
        EXPECT_TRUE(made.isEmpty()) << made.first().name.toStdString();
        return;
    }
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first().name, QLatin1String(c.call));
    EXPECT_EQ(made.first().text, QLatin1String(c.text));
    if (made.first().name == QLatin1String("addTemplateObjectAt")) {
        // The point under (300, 75) at the looks-at depth: (100, 0, 75) pixels from the origin,
        // not selected.
        EXPECT_NEAR(made.first().point.x(), 2.12357f, 1e-4f);
        EXPECT_NEAR(made.first().point.y(), 0.0f, 1e-4f);
        EXPECT_NEAR(made.first().point.z(), 1.59268f, 1e-4f);
        EXPECT_EQ(made.first().value, 0);
    } else {
        EXPECT_EQ(made.first().object, &target);
        if (made.first().name == QLatin1String("applyMaterialTemplateToObject")) {
            EXPECT_EQ(made.first().value, 1) << "applied without refresh";
        }
        // The object is picked among those visible in scene views (flag 2).
        const QList<CoreCall> hits = core.calls(QStringLiteral("hitObject"));
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(hits.first().value, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(SceneViewDrop, Drops,
    ::testing::Values(DropCase {"ObjectTemplate",
                          {{QStringLiteral("Insert:TemplateObject"), QStringLiteral("tmpl-1")}},
                          false, false, false, "addTemplateObjectAt", "tmpl-1"},
        DropCase {"ObjectTemplateOverAnObject",
            {{QStringLiteral("Insert:TemplateObject"), QStringLiteral("tmpl-1")}}, true, false,
            false, "addTemplateObjectAt", "tmpl-1"},
        DropCase {"Material",
            {{QStringLiteral("Insert:TemplateMaterial"), QStringLiteral("mat-2")}}, true, false,
            false, "applyMaterialTemplateToObject", "mat-2"},
        DropCase {"MaterialOnEmptySpace",
            {{QStringLiteral("Insert:TemplateMaterial"), QStringLiteral("mat-2")}}, false, false,
            false, "", ""},
        DropCase {"DefaultAdjective",
            {{QStringLiteral("Insert:DefaultMaterialAdjective"), QStringLiteral("glossy")}}, true,
            false, false, "applyMaterialDefaultAdjectiveToObject", "glossy"},
        DropCase {"DefaultAdjectiveOnEmptySpace",
            {{QStringLiteral("Insert:DefaultMaterialAdjective"), QStringLiteral("glossy")}}, false,
            false, false, "", ""},
        DropCase {"LibraryMaterial", {{QStringLiteral("Insert:CustomLibraryItem"), LibraryKey}},
            true, true, true, "applyMaterialTemplateToObject", LibraryKeyText},
        // A key from another application's drop never addresses the settings.
        DropCase {"LibraryItemWithAKeyThatIsNoUuid",
            {{QStringLiteral("Insert:CustomLibraryItem"), QStringLiteral("a/b")}}, true, true, true,
            "", ""},
        DropCase {"LibraryMaterialWithoutData",
            {{QStringLiteral("Insert:CustomLibraryItem"), LibraryKey}}, true, false, true, "", ""},
        DropCase {"LibraryObject", {{QStringLiteral("Insert:CustomLibraryItem"), LibraryKey}}, true,
            true, false, "", ""},
        DropCase {"LibraryMaterialOnEmptySpace",
            {{QStringLiteral("Insert:CustomLibraryItem"), LibraryKey}}, false, true, true, "", ""},
        DropCase {"OtherCommand", {{QStringLiteral("Insert:NodePath"), QStringLiteral("a/b")}},
            true, false, false, "", ""},
        // The last item wins.
        DropCase {"LastItemWins",
            {{QStringLiteral("Insert:TemplateMaterial"), QStringLiteral("mat-2")},
                {QStringLiteral("Insert:TemplateObject"), QStringLiteral("tmpl-3")}},
            true, false, false, "addTemplateObjectAt", "tmpl-3"}),
    [](const ::testing::TestParamInfo<DropCase> &info) { return std::string(info.param.name); });

TEST_F(SceneViewDrop, objectTemplateLandsAtTheLooksAtDepth)
{
    // Isometric view: the drop point under any pixel lies on the plane through looksAt
    // perpendicular to the view direction (1, -1, 1) / sqrt(3); under the centre it is looksAt.
    FakeCore core;
    InputView view(&core);
    view.setViewType(LTSceneView::IsometricView);
    const QByteArray items
        = encodeItems({{QStringLiteral("Insert:TemplateObject"), QStringLiteral("t")}});
    dragAndDrop(view, QLatin1String(ItemListType), items, QPoint(200, 150));
    dragAndDrop(view, QLatin1String(ItemListType), items, QPoint(40, 260));
    const QList<CoreCall> added = core.calls(QStringLiteral("addTemplateObjectAt"));
    ASSERT_EQ(added.size(), 2);
    EXPECT_NEAR(added.at(0).point.x(), 0.0f, 1e-3f);
    EXPECT_NEAR(added.at(0).point.y(), 0.0f, 1e-3f);
    EXPECT_NEAR(added.at(0).point.z(), 0.0f, 1e-3f);
    const VAZevir::Point p = added.at(1).point;
    EXPECT_NEAR((p.x() - p.y() + p.z()) / std::sqrt(3.0f), 0.0f, 1e-3f);
    EXPECT_GT(p.distTo(), 1.0f);
}

// An object dropped into a top view stands on the ground under the cursor however the view was
// navigated before: framed on objects above the ground (framing puts looksAt at the middle of
// their box, as Zoom All over a furnished room does), zoomed in past its target (which pushes
// looksAt below the ground), in perspective. A drop at the looks-at depth floated or sank. The
// bottom view looks onto the same ground from below.
TEST_F(SceneViewDrop, objectTemplateDroppedIntoATopViewStandsOnTheGround)
{
    VAZevir::BoundingBox room;
    room.min.set(-2.0f, -1.0f, 0.0f);
    room.max.set(1.0f, 2.0f, 1.2f);
    const auto frame
        = [&room](InputView &v) { v.zoomToBox(room, QStringLiteral("Camera Zoom All"), nullptr); };
    struct Case
    {
        const char *name;
        LTSceneView::ViewType type;
        std::function<void(InputView &)> navigate;
        // Where looksAt stands after the navigation: above, on or below the ground.
        int targetSide;
    };
    const Case cases[] = {
        {"fresh top view", LTSceneView::TopView, [](InputView &) {}, 0},
        {"framed", LTSceneView::TopView, frame, 1},
        {"framed, then zoomed in", LTSceneView::TopView,
            [&frame](InputView &v) {
                frame(v);
                for (int i = 0; i < 6; ++i)
                    wheel(v, 120, Qt::NoModifier);
            },
            1},
        {"zoomed in past the target", LTSceneView::TopView,
            [](InputView &v) {
                for (int i = 0; i < 40; ++i)
                    wheel(v, 120, Qt::NoModifier);
            },
            -1},
        {"perspective, framed", LTSceneView::TopView,
            [&frame](InputView &v) {
                v.togglePerspective();
                frame(v);
            },
            1},
        {"bottom view, framed", LTSceneView::BottomView, frame, 1},
    };
    const QByteArray items
        = encodeItems({{QStringLiteral("Insert:TemplateObject"), QStringLiteral("cube")}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCore core;
        InputView view(&core);
        view.setViewType(c.type);
        c.navigate(view);
        const float target = view.camera().looksAt.z();
        if (c.targetSide > 0)
            EXPECT_GT(target, 0.1f);
        else if (c.targetSide < 0)
            EXPECT_LT(target, -0.1f);
        else
            EXPECT_NEAR(target, 0.0f, 1e-6f);
        for (const QPoint &pixel : {QPoint(200, 150), QPoint(40, 260), QPoint(390, 10)}) {
            SCOPED_TRACE(testing::Message() << pixel.x() << ", " << pixel.y());
            const int before = core.calls(QStringLiteral("addTemplateObjectAt")).size();
            EXPECT_TRUE(dragAndDrop(view, QLatin1String(ItemListType), items, pixel));
            const QList<CoreCall> added = core.calls(QStringLiteral("addTemplateObjectAt"));
            ASSERT_EQ(added.size(), before + 1);
            const VAZevir::Point at = added.last().point;
            EXPECT_NEAR(at.z(), 0.0f, 1e-5f);
            // Under the cursor: on the view ray through the drop position.
            EXPECT_LT(distanceToRay(at, view.getViewRay(pixel)), 1e-3f);
            EXPECT_EQ(added.last().value, 0);
        }
    }
}

TEST_F(SceneViewDrop, truncatedPayloadDropsNothing)
{
    FakeCore core;
    InputView view(&core);
    const QByteArray whole
        = encodeItems({{QStringLiteral("Insert:TemplateObject"), QStringLiteral("tmpl-1")},
            {QStringLiteral("Insert:TemplateObject"), QStringLiteral("tmpl-2")}});
    const QByteArray firstItem
        = encodeItems({{QStringLiteral("Insert:TemplateObject"), QStringLiteral("tmpl-1")}});

    // Cut inside the second item's map, inside its column, and inside the first item's map.
    const int cuts[] = {whole.size() - 3, firstItem.size() + 6, firstItem.size() - 5, 3};
    for (int cut : cuts) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(
            dragAndDrop(view, QLatin1String(ItemListType), whole.left(cut), QPoint(300, 75)));
        EXPECT_TRUE(core.calls(QStringLiteral("addTemplateObjectAt")).isEmpty());
    }

    // A sound drag is dropped; a cut one after it does not drop the earlier command again.
    EXPECT_TRUE(dragAndDrop(view, QLatin1String(ItemListType), whole, QPoint(300, 75)));
    ASSERT_EQ(core.calls(QStringLiteral("addTemplateObjectAt")).size(), 1);
    EXPECT_EQ(core.calls(QStringLiteral("addTemplateObjectAt")).first().text, "tmpl-2");
    EXPECT_FALSE(dragAndDrop(
        view, QLatin1String(ItemListType), whole.left(whole.size() - 3), QPoint(300, 75)));
    EXPECT_EQ(core.calls(QStringLiteral("addTemplateObjectAt")).size(), 1);
}

// Items carry more roles than the two the view reads: texts, icons and colours are read past;
// a value of a type that browser items do not carry (a pen, whose reader trusts the lengths in
// the stream) refuses the whole drag before it is decoded.
TEST_F(SceneViewDrop, otherRolesOfTheItem)
{
    struct Case
    {
        const char *name;
        QVariant decoration;
        bool dropped;
    };
    QPixmap icon(4, 4);
    icon.fill(Qt::red);
    const Case cases[] = {
        {"icon", QVariant(icon), true},
        {"colour", QVariant(QColor(10, 20, 30)), true},
        {"number", QVariant(7), true},
        {"pen", QVariant(QPen(Qt::blue)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCore core;
        InputView view(&core);
        QByteArray encoded;
        {
            QDataStream stream(&encoded, QIODevice::WriteOnly);
            QMap<int, QVariant> roles;
            roles.insert(Qt::DisplayRole, QStringLiteral("Chair"));
            roles.insert(Qt::DecorationRole, c.decoration);
            roles.insert(256, QStringLiteral("Insert:TemplateObject"));
            roles.insert(257, QStringLiteral("tmpl-1"));
            stream << 0 << 0 << roles;
        }
        EXPECT_EQ(
            dragAndDrop(view, QLatin1String(ItemListType), encoded, QPoint(300, 75)), c.dropped);
        EXPECT_EQ(core.calls(QStringLiteral("addTemplateObjectAt")).size(), c.dropped ? 1 : 0);
    }
}

TEST_F(SceneViewDrop, refusedDrags)
{
    FakeCore core;
    InputView view(&core);
    const QByteArray items
        = encodeItems({{QStringLiteral("Insert:TemplateObject"), QStringLiteral("tmpl-1")}});
    // Another type of data.
    EXPECT_FALSE(
        dragAndDrop(view, QStringLiteral("text/plain"), QByteArray("tmpl-1"), QPoint(300, 75)));
    // Refresh disabled.
    view.setDisableSceneRefresh(true);
    EXPECT_FALSE(dragAndDrop(view, QLatin1String(ItemListType), items, QPoint(300, 75)));
    view.setDisableSceneRefresh(false);
    EXPECT_TRUE(core.calls(QStringLiteral("addTemplateObjectAt")).isEmpty());

    // An empty item list is a sound drag that drops nothing.
    EXPECT_TRUE(dragAndDrop(view, QLatin1String(ItemListType), QByteArray(), QPoint(300, 75)));
    EXPECT_TRUE(core.calls(QStringLiteral("addTemplateObjectAt")).isEmpty());

    // A view without a core takes the drag but has nobody to place the object.
    InputView lone(nullptr);
    EXPECT_TRUE(dragAndDrop(lone, QLatin1String(ItemListType), items, QPoint(300, 75)));
}

} // namespace
