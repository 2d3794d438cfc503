/*
 * Checks which pixmap and hot spot a TransformCursorBuilder's cursor has after its id, its pixmap
 * or the skin changes. The skin is filled with pixmaps whose sizes encode their ids, and a cursor
 * is then recognised by size alone. The skin has to be filled before a builder is constructed,
 * because a builder does not pick up later skin values.
 */
#include "base/transformcursorbuilder.h"

#include "skintestsupport.h"

#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The position in this table is the cursor id, so the order must match
// TransformCursorBuilder::CursorId: index 5 is TopBottom, 14 is RotateLeft, 17 is Selection.
const char *const keys[] = {
    "cursor_transform_default",     "transform_top_left",
    "transform_top_right",          "transform_bottom_right",
    "transform_bottom_left",        "transform_top_bottom",
    "transform_left_right",         "transform_rotate_top_left",
    "transform_rotate_top_right",   "transform_rotate_bottom_right",
    "transform_rotate_bottom_left", "transform_rotate_top",
    "transform_rotate_right",       "transform_rotate_bottom",
    "transform_rotate_left",        "cursor_transform_move",
    "cursor_transform_center",      "cursor_selection",
    "cursor_selection_add",         "cursor_selection_remove",
    "cursor_selection_intersect",
};

// Each id's pixmap has a size of its own, so the cursor shown names the id: (8 + 2 id) x (6 + id).
QSize sizeOf(int id)
{
    return QSize(8 + 2 * id, 6 + id);
}

QPixmap pixmapOf(int id)
{
    QPixmap pixmap(sizeOf(id));
    pixmap.fill(Qt::black);
    return pixmap;
}

// The skin with every cursor key, less the one named missing (if any).
void setSkin(ScopedSkinValues &skin, const char *missing)
{
    // The id advances for the missing key as well, so the keys after it keep their own sizes.
    int id = 0;
    for (const char *key : keys) {
        if (missing && qstrcmp(key, missing) == 0)
            skin.set(QLatin1String(key), QVariant());
        else
            skin.set(QLatin1String(key), QVariant::fromValue(pixmapOf(id)));
        ++id;
    }
}

// The hot spot is the centre in integer division: id 5 gives 18 x 11 pixels and the hot spot (9,
// 5).
void expectShows(TransformCursorBuilder &builder, int id)
{
    const QCursor cursor = builder.makeCursor(1.0);
    EXPECT_EQ(cursor.pixmap().size(), sizeOf(id)) << "id " << id;
    EXPECT_EQ(cursor.hotSpot(), QPoint(sizeOf(id).width() / 2, sizeOf(id).height() / 2))
        << "id " << id;
}

TEST(TransformCursorBuilder, EveryIdShowsItsSkinPixmapCentred)
{
    ScopedSkinValues skin;
    setSkin(skin, nullptr);
    TransformCursorBuilder builder;
    expectShows(builder, 0);

    QSignalSpy updated(&builder, &CursorBuilder::updated);
    // Counting down makes the first call a real change, since the builder starts at id 0.
    for (int id = 20; id >= 0; --id) {
        builder.setCursorById(static_cast<TransformCursorBuilder::CursorId>(id));
        expectShows(builder, id);
    }
    EXPECT_EQ(updated.count(), 21);

    builder.setCursorById(TransformCursorBuilder::Center);
    builder.reset();
    expectShows(builder, 0);
    // The 21 calls of the loop, one for Center and one for reset().
    EXPECT_EQ(updated.count(), 23);

    // Cursors are never scaled.
    builder.setCursorById(TransformCursorBuilder::RotateLeft);
    for (double scale : {0.1, 1.0, 8.0})
        EXPECT_EQ(builder.makeCursor(scale).pixmap().size(), sizeOf(14));

    // A later change of skin does not reach the builder.
    skin.set(QStringLiteral("transform_top_left"), QVariant::fromValue(pixmapOf(40)));
    builder.setCursorById(TransformCursorBuilder::TopLeft);
    expectShows(builder, 1);
}

TEST(TransformCursorBuilder, MissingPixmapsKeepTheCursor)
{
    struct Case
    {
        const char *missing;
        int id;
    };
    const Case cases[] = {
        {"transform_rotate_left", 14},
        {"cursor_selection_intersect", 20},
        {"transform_top_left", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        ScopedSkinValues skin;
        setSkin(skin, c.missing);
        TransformCursorBuilder builder;
        // Starting from id 5 rather than the default tells a kept cursor from a fall back to id 0.
        builder.setCursorById(TransformCursorBuilder::TopBottom);
        // The spy is attached after the first change, so it counts just the call under test.
        QSignalSpy updated(&builder, &CursorBuilder::updated);
        builder.setCursorById(static_cast<TransformCursorBuilder::CursorId>(c.id));
        expectShows(builder, 5);
        EXPECT_EQ(updated.count(), 1); // still announced
    }

    // An id outside the table and a null pixmap keep the cursor too.
    ScopedSkinValues skin;
    setSkin(skin, nullptr);
    TransformCursorBuilder builder;
    builder.setCursorById(TransformCursorBuilder::Move);
    QSignalSpy updated(&builder, &CursorBuilder::updated);
    builder.setCursorById(static_cast<TransformCursorBuilder::CursorId>(42));
    builder.setPixmap(QPixmap());
    expectShows(builder, 15);
    // One signal for the unknown id and one for the null pixmap, though neither changed the
    // cursor.
    EXPECT_EQ(updated.count(), 2);
    // 30 lies beyond the table, so its 68 x 36 pixels can't be mistaken for a skin cursor.
    builder.setPixmap(pixmapOf(30));
    expectShows(builder, 30);
}

TEST(TransformCursorBuilder, WithoutTheDefaultPixmapResetGivesTheEmptyCursor)
{
    ScopedSkinValues skin;
    setSkin(skin, "cursor_transform_default");
    TransformCursorBuilder builder;
    EXPECT_TRUE(builder.makeCursor(1.0).pixmap().isNull());
    builder.setCursorById(TransformCursorBuilder::Selection);
    expectShows(builder, 17);
    // Unlike setCursorById() with a missing pixmap, reset() does not keep the cursor shown before:
    // the Selection pixmap is dropped for the empty one.
    builder.reset();
    EXPECT_TRUE(builder.makeCursor(1.0).pixmap().isNull());
}

} // namespace
