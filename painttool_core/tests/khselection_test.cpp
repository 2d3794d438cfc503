/*
 * Checks how a selection is built from painter paths, combined by mode, moved, inverted, cut to a
 * rectangle and streamed. Results are judged mostly by the bounding rectangle without the
 * indentation and by single points asked of the full path, so the order in which Qt's path
 * operations list their elements seldom matters. Many cases read a selection, change it and read
 * it again, which shows a path kept from before the change. Table rows and the two cuts of one
 * selection work on copies, so they also rely on a copy being independent of its source.
 */
#include "base/khselection.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// addRect adds a move and four lines, the last one back to the start, so this path has five
// elements and encloses an area.
QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// Two elements, a move and a line: not an empty path, but one that encloses nothing.
QPainterPath line(double x1, double y1, double x2, double y2)
{
    QPainterPath path;
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
    return path;
}

// The selected area near a point, sampled at pixel centres.
bool covers(const KHSelection &selection, double x, double y)
{
    // The cases pass points off the outlines, because the answer for a point on an edge depends on
    // how Qt's fill treats that edge.
    return selection.fullPath().contains(QPointF(x, y));
}

TEST(KHSelection, ConstructionKeepsOnlyAreas)
{
    const KHSelection none;
    EXPECT_TRUE(none.fullPath().isEmpty());
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.indentation(), 0.0);

    // The path is dropped, yet the indentation passed along with it is kept.
    const KHSelection twoElements(line(0, 0, 10, 10), 1.0);
    EXPECT_TRUE(twoElements.fullPath().isEmpty());
    EXPECT_FALSE(twoElements.isValid());
    EXPECT_TRUE(twoElements.isEmpty());
    EXPECT_EQ(twoElements.indentation(), 1.0);

    const KHSelection square(rect(0, 0, 10, 10), 1.0);
    EXPECT_TRUE(square.isValid());
    EXPECT_FALSE(square.isEmpty());
    EXPECT_EQ(square.boundingRect(false), QRectF(0, 0, 10, 10));

    // A horizontal line closed into an area of zero height is no selection.
    QPainterPath flat;
    // Closing adds a line back to (0, 5), which makes four elements, so counting elements would
    // not turn this path away; its zero height has to.
    flat.moveTo(0, 5);
    flat.lineTo(10, 5);
    flat.lineTo(20, 5);
    flat.closeSubpath();
    KHSelection flatSelection;
    flatSelection.replaceSelection(flat);
    EXPECT_FALSE(flatSelection.isValid());
    EXPECT_TRUE(flatSelection.isEmpty());
}

TEST(KHSelection, ModesCombineAreas)
{
    struct Case
    {
        // Names the row in the trace of a failed check.
        const char *what;
        KHSelection start;
        QPainterPath path;
        // A plain number rather than the enum, so that rows can also pass 0 and 3, which leave the
        // selection as it was.
        int mode;
        bool valid;
        QRectF bounds;
        QList<QPointF> inside;
        QList<QPointF> outside;
    };
    const KHSelection square(rect(0, 0, 20, 20), 1.0);
    // The points catch what bounds cannot: uniting 0..20 with 10..30 gives the box 0..30, but (25,
    // 5) and (5, 25) lie in the corners that neither square covers.
    const Case cases[] = {
        {"replace", square, rect(50, 50, 10, 10), KHSelection::Replacement, true,
         QRectF(50, 50, 10, 10), {{55, 55}}, {{5, 5}}},
        // A two-element path is stored, but it is no area.
        {"replace with a line", square, line(0, 0, 30, 30), KHSelection::Replacement, false,
         QRectF(), {}, {{5, 5}}},
        {"unite overlapping", square, rect(10, 10, 20, 20), KHSelection::Union, true,
         QRectF(0, 0, 30, 30), {{5, 5}, {25, 25}}, {{25, 5}, {5, 25}}},
        {"subtract the left half", square, rect(-5, -5, 15, 30), KHSelection::Subtraction, true,
         QRectF(10, 0, 10, 20), {{15, 5}}, {{5, 5}}},
        {"subtract everything", square, rect(-5, -5, 30, 30), KHSelection::Subtraction, false,
         QRectF(), {}, {{5, 5}}},
        {"subtract from nothing", KHSelection(), rect(0, 0, 5, 5), KHSelection::Subtraction,
         false, QRectF(), {}, {{2, 2}}},
        {"intersect", square, rect(10, 10, 20, 20), KHSelection::Intersection, true,
         QRectF(10, 10, 10, 10), {{15, 15}}, {{5, 5}, {25, 25}}},
        // Intersecting along an edge leaves a line: the region is dropped.
        {"intersect along an edge", square, rect(20, 0, 10, 20), KHSelection::Intersection,
         false, QRectF(), {}, {{15, 5}}},
        {"intersect nothing", KHSelection(), rect(0, 0, 5, 5), KHSelection::Intersection, false,
         QRectF(), {}, {{2, 2}}},
        {"mode 0 changes nothing", square, rect(50, 50, 10, 10), 0, true, QRectF(0, 0, 20, 20),
         {{5, 5}}, {{55, 55}}},
        {"mode 3 changes nothing", square, rect(50, 50, 10, 10), 3, true, QRectF(0, 0, 20, 20),
         {{5, 5}}, {{55, 55}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KHSelection selection = c.start;
        selection.update(c.path, static_cast<KHSelection::Mode>(c.mode));
        EXPECT_EQ(selection.isValid(), c.valid);
        // Rows without a valid result carry a null rectangle, so they skip this check and are
        // judged by their points alone.
        if (c.valid || !c.bounds.isNull())
            EXPECT_EQ(selection.boundingRect(false), c.bounds);
        for (const QPointF &point : c.inside)
            EXPECT_TRUE(covers(selection, point.x(), point.y())) << point.x() << "," << point.y();
        for (const QPointF &point : c.outside)
            EXPECT_FALSE(covers(selection, point.x(), point.y()))
                << point.x() << "," << point.y();
        // No mode may touch the indentation: 1.0 for rows that start from the square, 0.0 for
        // those that start from nothing.
        EXPECT_EQ(selection.indentation(), c.start.indentation());
    }
    // At most two elements leaves open whether the line is kept or dropped, while a square left in
    // the path would exceed it.
    KHSelection line2;
    line2.replaceSelection(line(0, 0, 30, 30));
    EXPECT_LE(line2.fullPath().elementCount(), 2);
}

TEST(KHSelection, SubtractAndIntersectDropTheVanishingPiece)
{
    // Two regions: a left square and a right square. The cut covers the left one whole and half
    // of the right one; the left region disappears, the right keeps its right half.
    KHSelection selection(rect(0, 0, 10, 10), 1.0);
    // The gap from x = 10 to x = 20 keeps the squares from merging into one outline.
    selection.uniteSelection(rect(20, 0, 10, 10));
    KHSelection subtracted = selection;
    subtracted.subtractSelection(rect(-5, -5, 30, 20));
    // The cut runs from x = -5 to 25 and from y = -5 to 15, so of the right square only x = 25 to
    // 30 is left.
    EXPECT_EQ(subtracted.boundingRect(false), QRectF(25, 0, 5, 10));
    EXPECT_FALSE(covers(subtracted, 5, 5));

    // The intersection misses the left square: only the overlap with the right one stays.
    KHSelection intersected = selection;
    intersected.intersectSelection(rect(22, 2, 20, 4));
    // x runs from 22 to the square's edge at 30 and y from 2 to 6, hence 8 by 4.
    EXPECT_EQ(intersected.boundingRect(false), QRectF(22, 2, 8, 4));

    // Uniting the right square back proves the list lost the left region: a left region still
    // stored would come back in the union.
    subtracted.uniteSelection(rect(20, 0, 10, 10));
    EXPECT_EQ(subtracted.boundingRect(false), QRectF(20, 0, 10, 10));
    intersected.uniteSelection(rect(40, 0, 5, 5));
    // x runs from 22 to 45 and y from 0 to 6; a left square still stored would pull the left edge
    // to 0.
    EXPECT_EQ(intersected.boundingRect(false), QRectF(22, 0, 23, 6));
}

TEST(KHSelection, UnitingAnInnerAreaKeepsTheSelection)
{
    KHSelection selection(rect(0, 0, 20, 20), 1.0);
    const QPainterPath before = selection.fullPath();
    selection.uniteSelection(rect(5, 5, 5, 5));
    // Paths compare element by element, so this asks for the same outline in the same order, not
    // just for the same area.
    EXPECT_EQ(selection.fullPath(), before);
    // The cut from 4 to 11 covers the united square, 5 to 10, whole, so a second copy of that area
    // cannot keep (7, 7) selected.
    selection.subtractSelection(rect(4, 4, 7, 7));
    EXPECT_FALSE(covers(selection, 7, 7));
    EXPECT_TRUE(covers(selection, 2, 2));
}

TEST(KHSelection, FullPathFollowsEveryChange)
{
    KHSelection selection(rect(10, 10, 20, 20), 1.0);
    // The box grows by the indentation at the left and top and by twice as much at the right and
    // bottom: 10 - 1 = 9, and 20 + 3 x 1 = 23.
    EXPECT_EQ(selection.boundingRect(true), QRectF(9, 9, 23, 23));
    EXPECT_EQ(selection.boundingRect(false), QRectF(10, 10, 20, 20));

    selection.translate(QPointF(5, -3));
    // The bounds were read just before the move, so a path not refreshed by translate would still
    // answer (10, 10).
    EXPECT_EQ(selection.boundingRect(false), QRectF(15, 7, 20, 20));

    KHSelection copy = selection; // carries the cache over
    EXPECT_EQ(copy.fullPath(), selection.fullPath());
    KHSelection &same = copy;
    copy = same; // assignment to itself keeps the value
    EXPECT_EQ(copy.boundingRect(false), QRectF(15, 7, 20, 20));

    selection.setIndentation(2.0);
    // 15 - 2 = 13, 7 - 2 = 5 and 20 + 3 x 2 = 26.
    EXPECT_EQ(selection.boundingRect(true), QRectF(13, 5, 26, 26));

    selection.clear();
    EXPECT_TRUE(selection.fullPath().isEmpty());
    EXPECT_FALSE(selection.isValid());
    // Clearing the source must not reach the copy taken from it.
    EXPECT_EQ(copy.boundingRect(false), QRectF(15, 7, 20, 20));
}

TEST(KHSelection, DerivedSelections)
{
    const KHSelection square(rect(0, 0, 20, 20), 1.0);
    const KHSelection moved = square.transformed(QTransform::fromTranslate(10, 0));
    EXPECT_EQ(moved.boundingRect(false), QRectF(10, 0, 20, 20));
    EXPECT_EQ(moved.indentation(), 1.0);

    const KHSelection cut = square.intersected(QRect(10, 10, 30, 30));
    EXPECT_EQ(cut.boundingRect(false), QRectF(10, 10, 10, 10));
    EXPECT_TRUE(square.intersected(QRect(50, 50, 5, 5)).isEmpty());

    // Without widening, the box is the square itself, so nothing is left over.
    EXPECT_TRUE(square.inverted(false).isEmpty());
    const KHSelection frame = square.inverted(true);
    EXPECT_TRUE(frame.isValid()); // the widened box minus the square
    EXPECT_FALSE(covers(frame, 10, 10));
    // The widened box reaches 20 + 2 x 1 = 22, so (21, 21) lies inside the frame and not on its
    // edge.
    EXPECT_TRUE(covers(frame, 21, 21));

    // A square ring: its inversion is the hole alone.
    KHSelection ring(rect(0, 0, 30, 30), 0.0);
    ring.subtractSelection(rect(10, 10, 10, 10));
    const KHSelection hole = ring.inverted(false);
    EXPECT_TRUE(covers(hole, 15, 15));
    EXPECT_FALSE(covers(hole, 5, 5));

    const QRectF document(0, 0, 100, 50);
    // The rectangle minus the selection: an empty selection leaves all of it, one that covers it
    // leaves nothing.
    const KHSelection everything = KHSelection().subtractFrom(document);
    EXPECT_EQ(everything.boundingRect(false), document);
    EXPECT_TRUE(KHSelection(rect(-10, -10, 200, 200), 1.0).subtractFrom(document).isEmpty());
    const KHSelection rest = square.subtractFrom(document);
    EXPECT_FALSE(covers(rest, 5, 5));
    EXPECT_TRUE(covers(rest, 50, 25));
    EXPECT_EQ(rest.indentation(), 1.0);
}

TEST(KHSelection, StreamWritesTheUnion)
{
    KHSelection selection(rect(0, 0, 10, 10), 1.5);
    selection.uniteSelection(rect(20, 0, 10, 10));
    QByteArray bytes;
    {
        // The inner scope ends the writing buffer before a second one opens the same bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out << selection;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    // Starts with another area and indentation, so reading has to replace both rather than add to
    // them.
    KHSelection read(rect(100, 100, 5, 5), 0.0);
    in >> read;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(read.indentation(), 1.5);
    EXPECT_EQ(read.fullPath(), selection.fullPath());
    EXPECT_EQ(read.boundingRect(false), QRectF(0, 0, 30, 10));
    // One path now: subtracting the right square leaves the left one as before.
    read.subtractSelection(rect(20, 0, 10, 10));
    EXPECT_EQ(read.boundingRect(false), QRectF(0, 0, 10, 10));

    // A damaged path reads as an empty selection with the stream marked corrupt.
    QByteArray damaged;
    {
        QDataStream out(&damaged, QIODevice::WriteOnly);
        // The path announces the largest qint32 as its element count while four bytes are left, so
        // those elements cannot be there.
        out << 1.0 << qint32(0x7fffffff) << qint32(0);
    }
    QDataStream bad(damaged);
    KHSelection target(rect(0, 0, 5, 5), 0.0);
    bad >> target;
    EXPECT_EQ(bad.status(), QDataStream::ReadCorruptData);
    // The target held a valid square, so a failed read has to empty it and not leave the old area.
    EXPECT_FALSE(target.isValid());

    EXPECT_TRUE(QVariant::fromValue(selection).canConvert<KHSelection>());
    // Qt looks the type up by this exact string and answers 0 for a name that is not registered.
    EXPECT_NE(QMetaType::type("KHSelection::Mode"), 0);
}

} // namespace
