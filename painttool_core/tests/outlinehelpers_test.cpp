/*
 * Checks small geometry helpers against results worked out by hand: shifting path segments along
 * their normals, cropping an image to its visible pixels, subtracting one rectangle from another,
 * and noting areas in a list of bounded length. The path tests cut a path into separate segments,
 * move each on its own and read the result back element by element. The others compare rectangles,
 * whose right and bottom edges are inclusive when built from two points. The tests share no state,
 * so they may run in any order.
 */
#include "document/autocrop.h"
#include "vector/pathshift.h"
#include "base/recthelpers.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(PathShift, PiecesMoveAlongTheNormalOfTheirChord)
{
    // The line's chord is (10, 0) and its normal (dy, -dx) = (0, -10), so a distance of 1 takes
    // one off y, which is up on screen.
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    // A cubic from (10, 0) to (10, 10): chord (0, 10), normal (10, -0) -> +x.
    path.cubicTo(QPointF(15, 2), QPointF(15, 8), QPointF(10, 10));
    // A closed cubic: its chord has no length, so it stays.
    path.cubicTo(QPointF(0, 20), QPointF(20, 20), QPointF(10, 10));
    const QPainterPath shifted = PathShift::shift(path, 1.0);
    // Segments are not joined after the move, so each opens with its own move: the line gives 2
    // elements, each cubic 4. The first cubic therefore starts at element 2 and the closed one at
    // element 6.
    ASSERT_EQ(shifted.elementCount(), 2 + 4 + 4);
    EXPECT_EQ(QPointF(shifted.elementAt(0)), QPointF(0, -1));
    EXPECT_EQ(QPointF(shifted.elementAt(1)), QPointF(10, -1));
    EXPECT_TRUE(shifted.elementAt(2).isMoveTo());
    EXPECT_EQ(QPointF(shifted.elementAt(2)), QPointF(11, 0));
    EXPECT_EQ(QPointF(shifted.elementAt(3)), QPointF(16, 2));
    EXPECT_EQ(QPointF(shifted.elementAt(5)), QPointF(11, 10));
    EXPECT_EQ(QPointF(shifted.elementAt(6)), QPointF(10, 10));
    EXPECT_EQ(QPointF(shifted.elementAt(7)), QPointF(0, 20));

    EXPECT_EQ(PathShift::shiftLine(QLineF(0, 0, 0, 10), 2.0), QLineF(2, 0, 2, 10));
    // A line without length has no direction to move in; it must come back unchanged whatever the
    // distance.
    EXPECT_EQ(PathShift::shiftLine(QLineF(3, 3, 3, 3), 2.0), QLineF(3, 3, 3, 3));
    EXPECT_TRUE(PathShift::shift(QPainterPath(), 1.0).isEmpty());
}

TEST(AutoCrop, KeepsOneTransparentLineOfMargin)
{
    struct Case
    {
        const char *what;
        QRect opaque; // filled with alpha 255; empty for none
        // Placed in the far corner of the 10 x 8 image, so that when it counts as visible it
        // stretches the crop to the last column and row, where no margin is left to add.
        int faintAlpha; // alpha of the pixel at (9, 7), 0 for none
        int threshold;
        QRect crop;
    };
    // A pixel is visible only when its alpha is above the threshold. The inner block fills columns
    // 3 to 5 and rows 2 to 4, so one line of margin gives 2 to 6 and 1 to 5. At an image edge the
    // margin is dropped instead of going negative.
    const Case cases[] = {
        {"fully transparent", QRect(), 0, 0, QRect(QPoint(0, 0), QPoint(0, 0))},
        {"inner block", QRect(3, 2, 3, 3), 0, 0, QRect(QPoint(2, 1), QPoint(6, 5))},
        {"block on the top-left edges", QRect(0, 0, 3, 2), 0, 0, QRect(QPoint(0, 0), QPoint(3, 2))},
        {"faint pixel counts above the threshold", QRect(3, 2, 3, 3), 10, 9,
            QRect(QPoint(2, 1), QPoint(9, 7))},
        {"faint pixel at the threshold is transparent", QRect(3, 2, 3, 3), 10, 10,
            QRect(QPoint(2, 1), QPoint(6, 5))},
    };
    for (const Case &c : cases) {
        QImage image(10, 8, QImage::Format_ARGB32_Premultiplied);
        // A QImage made from a size has uninitialised pixels; without the fill, leftover alpha
        // could widen the crop.
        image.fill(Qt::transparent);
        for (int y = c.opaque.top(); y <= c.opaque.bottom() && !c.opaque.isEmpty(); ++y) {
            for (int x = c.opaque.left(); x <= c.opaque.right(); ++x)
                image.setPixel(x, y, qRgba(200, 10, 10, 255));
        }
        // Red equals alpha because the format is premultiplied, where no colour channel may exceed
        // the alpha.
        if (c.faintAlpha > 0)
            image.setPixel(9, 7, qRgba(c.faintAlpha, 0, 0, c.faintAlpha));
        EXPECT_EQ(AutoCrop::calculateCropFromAlpha(image, c.threshold), c.crop) << c.what;
    }
    // A null image gives a null rectangle, unlike a fully transparent one, which gives the single
    // pixel at (0, 0).
    EXPECT_TRUE(AutoCrop::calculateCropFromAlpha(QImage(), 0).isNull());
}

TEST(RectDiff, CoversWhatTheSecondLeaves)
{
    // The second rectangle starts at x = 5 and reaches past the first, so columns 0 to 4 are left.
    EXPECT_EQ(diff(QRect(0, 0, 10, 10), QRect(5, 0, 10, 10)), QList<QRect> {QRect(0, 0, 5, 10)});
    EXPECT_TRUE(diff(QRect(2, 2, 3, 3), QRect(0, 0, 10, 10)).isEmpty());
    EXPECT_EQ(diff(QRect(0, 0, 4, 4), QRect(10, 10, 2, 2)), QList<QRect> {QRect(0, 0, 4, 4)});
    EXPECT_TRUE(diff(QRect(), QRect(0, 0, 2, 2)).isEmpty());

    // A hole in the middle: the segments cover exactly the 100 - 16 pixels around it.
    const QRect a(0, 0, 10, 10);
    const QRect hole(3, 4, 4, 4);
    const QList<QRect> segments = diff(a, hole);
    // Neither the number nor the order of the segments is fixed here. Lying inside a, missing the
    // hole, not overlapping each other and adding up to 84 pixels together prove an exact cover;
    // no one of these checks would do so alone.
    int area = 0;
    for (int i = 0; i < segments.size(); ++i) {
        area += segments[i].width() * segments[i].height();
        EXPECT_FALSE(segments[i].intersects(hole));
        EXPECT_TRUE(a.contains(segments[i]));
        for (int j = i + 1; j < segments.size(); ++j)
            EXPECT_FALSE(segments[i].intersects(segments[j]));
    }
    EXPECT_EQ(area, 100 - 16);
}

// The areas a bottom target notes for a reader that may never come.
TEST(NoteArea, KeepsAFewRectanglesThatCoverAllThatWasNoted)
{
    struct Case
    {
        const char *what;
        QList<QRect> noted;
        QList<QRect> kept;
    };
    const QRect a(0, 0, 10, 10);
    const QRect inside(2, 2, 3, 3);
    const QRect apart(20, 20, 4, 4);
    // A rectangle already held is not added, and one that holds earlier entries removes them and
    // goes to the end, hence apart before a. The null rectangle is kept once, although it covers
    // nothing.
    const Case cases[] = {
        {"apart, in order", {a, apart}, {a, apart}},
        {"the same again", {a, a, a}, {a}},
        {"one the first holds", {a, inside}, {a}},
        {"a larger one replaces those it holds", {inside, apart, a}, {apart, a}},
        {"empty ones once", {QRect(), QRect(), inside}, {QRect(), inside}},
    };
    for (const Case &c : cases) {
        QList<QRect> areas;
        for (const QRect &rect : c.noted)
            noteArea(areas, rect);
        EXPECT_EQ(areas, c.kept) << c.what;
    }

    // Past the most apart, their bounding rectangle; every area noted stays covered.
    QList<QRect> areas;
    QRect all;
    // The multipliers and remainders scatter small rectangles in a repeatable way: i = 14 gives x
    // = 518 % 500 = 18, y = 742 % 400 = 342, width 3 and height 6. The limit is checked after
    // every call, so the list may not exceed it even for a moment.
    for (int i = 0; i < 200; ++i) {
        const QRect rect((i * 37) % 500, (i * 53) % 400, 3 + i % 7, 2 + i % 5);
        all |= rect;
        noteArea(areas, rect);
        ASSERT_LE(areas.size(), MostNotedAreas);
    }
    // Merging may cover more than was noted, but the outer bounds must neither shrink nor grow.
    QRect covered;
    for (const QRect &rect : qAsConst(areas))
        covered |= rect;
    EXPECT_EQ(covered, all);
}

TEST(PathShift, SegmentsAndTheirNormals)
{
    struct Case
    {
        QLineF line;
        double distance;
        QLineF shifted;
    };
    // The sign of the distance picks the side: a line running right moves up for 1 and down for
    // -1.
    const Case cases[] = {
        {QLineF(0, 0, 10, 0), 1.0, QLineF(0, -1, 10, -1)},
        {QLineF(0, 0, 10, 0), -1.0, QLineF(0, 1, 10, 1)},
        {QLineF(0, 0, 0, 10), 2.0, QLineF(2, 0, 2, 10)},
        {QLineF(3, 3, 3, 3), 2.0, QLineF(3, 3, 3, 3)}, // no length: stays
    };
    for (const Case &c : cases)
        EXPECT_EQ(PathShift::shiftLine(c.line, c.distance), c.shifted) << c.distance;

    // A closed square comes back as four separate sides, each moved along its own normal.
    QPainterPath square;
    square.addRect(QRectF(0, 0, 10, 10)); // clockwise on screen: (0,0) (10,0) (10,10) (0,10)
    const QList<PathShift::PainterLine> sides = PathShift::pathToLines(square);
    ASSERT_EQ(sides.size(), 4);
    for (const PathShift::PainterLine &side : sides)
        EXPECT_EQ(side.points.size(), 2);
    // Going clockwise, a positive distance moves every side outward. The right side has chord (0,
    // 10) and normal (10, 0), so it goes to x = 11, and the corners come apart: the top ends at
    // (10, -1), the right side starts at (11, 0).
    const QPainterPath moved = PathShift::shift(square, 1.0);
    ASSERT_EQ(moved.elementCount(), 8);
    const QPointF expected[] = {{0, -1}, {10, -1}, {11, 0}, {11, 10}, {10, 11}, {0, 11},
        {-1, 10}, {-1, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(QPointF(moved.elementAt(i)), expected[i]) << i;
        EXPECT_EQ(moved.elementAt(i).isMoveTo(), i % 2 == 0) << i;
    }

    // A cubic keeps its shape: controls move with the ends along the chord's normal.
    QPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(QPointF(3, 8), QPointF(7, -8), QPointF(10, 0));
    const QList<PathShift::PainterLine> segments = PathShift::pathToLines(curve);
    ASSERT_EQ(segments.size(), 1);
    ASSERT_EQ(segments[0].points.size(), 4);
    // The normal starts at the segment's first point and is as long as the chord, not of unit
    // length. Shifting by 2 uses its direction only, so all four points lose 2 in y.
    EXPECT_EQ(segments[0].normalVector(), QLineF(0, 0, 0, -10));
    const PathShift::PainterLine shifted = PathShift::shiftLine(segments[0], 2.0);
    const QPointF movedCurve[] = {{0, -2}, {3, 6}, {7, -10}, {10, -2}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shifted.points[i], movedCurve[i]) << i;

    // A lone move is a segment of one point, which stays; an empty path gives one empty
    // segment and nothing.
    QPainterPath lone;
    lone.moveTo(5, 5);
    lone.lineTo(6, 5);
    lone.moveTo(1, 1);
    // The second move starts a new segment, so the line's two points and the lone (1, 1) come back
    // apart.
    const QList<PathShift::PainterLine> parts = PathShift::pathToLines(lone);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].points, QList<QPointF> {QPointF(1, 1)});
    const QPainterPath loneMoved = PathShift::shift(lone, 1.0);
    EXPECT_EQ(QPointF(loneMoved.elementAt(loneMoved.elementCount() - 1)), QPointF(1, 1));
    // A segment without points must still answer, with a null line, because an empty path yields
    // just such a segment.
    EXPECT_EQ(PathShift::PainterLine().normalVector(), QLineF());
    EXPECT_EQ(PathShift::pathToLines(QPainterPath()).size(), 1);
    EXPECT_TRUE(PathShift::shift(QPainterPath(), 1.0).isEmpty());
}

TEST(AutoCrop, EdgesAndThresholds)
{
    auto transparent = [](int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 0, 0));
        return image;
    };
    QImage dot = transparent(10, 10);
    dot.setPixel(5, 5, qRgba(0, 0, 0, 255));
    QImage full(6, 4, QImage::Format_ARGB32);
    full.fill(qRgba(9, 9, 9, 255));
    QImage row = transparent(8, 1);
    row.setPixel(4, 0, qRgba(0, 0, 0, 255));
    // Two pixels one alpha step apart, on either side of the limit at threshold 128: there only
    // (6, 6) counts and the crop is 5 to 7; at 127 both count and it spans 1 to 7.
    QImage half128 = transparent(9, 9);
    half128.setPixel(2, 2, qRgba(0, 0, 0, 128));
    half128.setPixel(6, 6, qRgba(0, 0, 0, 129));
    struct Case
    {
        const char *what;
        QImage image;
        int threshold;
        QRect crop;
    };
    const Case cases[] = {
        {"one visible pixel keeps a pixel of margin", dot, 0, QRect(QPoint(4, 4), QPoint(6, 6))},
        {"no transparent edge", full, 0, QRect(0, 0, 6, 4)},
        {"everything transparent", transparent(5, 7), 0, QRect(0, 0, 1, 1)},
        {"one row high", row, 0, QRect(0, 0, 1, 1)},
        {"alpha 128 is transparent at 128, 129 is not", half128, 128,
            QRect(QPoint(5, 5), QPoint(7, 7))},
        {"both visible at 127", half128, 127, QRect(QPoint(1, 1), QPoint(7, 7))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AutoCrop::calculateCropFromAlpha(c.image, c.threshold), c.crop) << c.what;
        // The cropped picture must match a plain copy of the expected rectangle, which ties both
        // functions to the same result.
        EXPECT_EQ(AutoCrop::croppedFromAlpha(c.image, c.threshold), c.image.copy(c.crop))
            << c.what;
    }
    EXPECT_TRUE(AutoCrop::croppedFromAlpha(QImage(), 0).isNull());
    EXPECT_TRUE(AutoCrop::lineTransparent(dot, 4, 0));
    EXPECT_FALSE(AutoCrop::lineTransparent(dot, 5, 0));
    EXPECT_TRUE(AutoCrop::columnTransparent(dot, 6, 0));
    EXPECT_FALSE(AutoCrop::columnTransparent(dot, 5, 0));
    // No alpha is above 255, so at that threshold even the column with the opaque pixel counts as
    // transparent.
    EXPECT_TRUE(AutoCrop::columnTransparent(dot, 5, 255));
}

} // namespace
