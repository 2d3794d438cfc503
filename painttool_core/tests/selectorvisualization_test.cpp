// The selection's two display links: the preview clip with its repairs and floating content, and
// the on-top link that carries the outline item through the vector chain.

#include "chaintestsupport.h"

#include "base/khselection.h"
#include "vector/selectionitem.h"
#include "selection/selectorvisualization.h"
#include "vector/khv_shape.h"
#include "vector/vectorlayer.h"

#include <QImage>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

// Wraps a rectangle in a path, the form KHSelection takes. The clip tests leave the indentation at
// zero; the outline tests pass 1.0, which widens the area they expect to be marked.
KHSelection rectangleSelection(const QRectF &rect, double indentation = 0.0)
{
    QPainterPath path;
    path.addRect(rect);
    return KHSelection(path, indentation);
}

// A new QImage has undefined pixels, so it is filled at once. fill() stores the value as it is,
// which suits the premultiplied format because each colour used here is opaque: then the plain and
// premultiplied values are equal and pixels can be compared exactly.
QImage filled(const QSize &size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A 100 x 100 surface of a grey-green picture with the link above it in one chain.
class SelectorVisualizationTest : public ::testing::Test
{
protected:
    // The order makes the stack: the surface goes in first and lies at the bottom, and the link
    // reads from it and draws onto it.
    void SetUp() override
    {
        below.image = filled(QSize(100, 100), qRgba(40, 90, 60, 255));
        chainOf.addTarget(&below);
        chainOf.addTarget(&link);
    }

    // The chain is given the addresses of the other two, so it is declared last and destroyed
    // first.
    SurfaceTarget below {QSize(100, 100)};
    SelectorVisualization link;
    PaintChain chainOf;
};

TEST_F(SelectorVisualizationTest, WithoutASelectionImagesPassUnchangedOnceEach)
{
    const QImage red = filled(QSize(8, 8), qRgba(255, 0, 0, 255));
    link.chain(red, QRect(4, 4, 8, 8));
    ASSERT_EQ(link.affectedArea(), QList<QRect>({QRect(4, 4, 8, 8)}));
    // A null rectangle asks for the next queued image, and taking it removes its entry. The later
    // call with a real rectangle finds nothing left and gets a null image.
    EXPECT_EQ(link.output(QRect()), red);
    EXPECT_TRUE(link.affectedArea().isEmpty());
    EXPECT_TRUE(link.output(QRect(4, 4, 8, 8)).isNull());
}

TEST_F(SelectorVisualizationTest, NullAndEmptyRectanglesQueueNothingInEveryState)
{
    link.setSceneSize(QSize(100, 100));
    // With a real selection in place, the two states that clip have something to clip with.
    link.setSelection(rectangleSelection(QRectF(10, 10, 20, 20)));
    const QImage red = filled(QSize(8, 8), qRgba(255, 0, 0, 255));
    for (auto state : {SelectorVisualization::NoSelection, SelectorVisualization::SelectorActive,
             SelectorVisualization::SelectionHeld}) {
        // The output call takes off whatever clear() leaves queued. The assertion then makes sure
        // that an entry found later can only come from the chain calls.
        link.clear();
        link.output(QRect());
        ASSERT_TRUE(link.affectedArea().isEmpty());
        link.setState(state);
        // One null rectangle, one with zero width and one with negative width: QRect::isEmpty() is
        // true for all three, though isNull() is true for the first alone.
        for (const QRect &rect : {QRect(), QRect(5, 5, 0, 4), QRect(5, 5, -3, 4)})
            link.chain(red, rect);
        EXPECT_TRUE(link.affectedArea().isEmpty()) << int(state);
    }
}

TEST_F(SelectorVisualizationTest, HeldAndActiveSelectionsLetPreviewsThroughOnlyInside)
{
    link.setSceneSize(QSize(100, 100));
    link.setSelection(rectangleSelection(QRectF(10, 10, 20, 20)));
    // Clearing the display and draining the queue leaves only the preview for the output below to
    // return.
    link.clear();
    link.output(QRect());
    const QImage red = filled(QSize(50, 50), qRgba(255, 0, 0, 255));
    for (auto state : {SelectorVisualization::SelectorActive, SelectorVisualization::SelectionHeld}) {
        link.setState(state);
        link.chain(red, QRect(0, 0, 50, 50));
        // The queued rectangle stays the full 50 x 50 one: clipping changes the pixels, not the
        // area.
        ASSERT_EQ(link.affectedArea(), QList<QRect>({QRect(0, 0, 50, 50)})) << int(state);
        const QImage out = link.output(QRect());
        ASSERT_EQ(out.size(), QSize(50, 50));
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) {
                // The bounds are half open: x = 29 is inside and x = 30 is outside. Outside pixels
                // must show the picture below and not transparency, because the output replaces
                // what is on the surface.
                const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
                const QRgb expected = inside ? qRgba(255, 0, 0, 255) : qRgba(40, 90, 60, 255);
                ASSERT_EQ(out.pixel(x, y), expected) << x << "," << y << " state " << int(state);
            }
        }
    }
}

TEST_F(SelectorVisualizationTest, ASecondSelectionQueuesTheRepairOfTheFirstOnesRectangle)
{
    link.setSceneSize(QSize(100, 100));
    // The size came before any selection: the first rectangle is null, nothing is repaired.
    link.output(QRect());
    ASSERT_TRUE(link.affectedArea().isEmpty());
    // The x range 10.5 to 30.5 is widened to whole pixels, 10 to 31, which gives the width of 21
    // expected below.
    link.setSelection(rectangleSelection(QRectF(10.5, 10, 20, 20)));
    EXPECT_TRUE(link.affectedArea().isEmpty());
    EXPECT_EQ(link.selectionRect(), QRect(10, 10, 21, 20));
    link.setSelection(rectangleSelection(QRectF(60, 60, 10, 10)));
    // Only the old rectangle is queued. The new selection adds no entry of its own.
    ASSERT_EQ(link.affectedArea(), QList<QRect>({QRect(10, 10, 21, 20)}));
    // The repair is a plain copy of the picture below.
    EXPECT_EQ(link.output(QRect()), below.image.copy(QRect(10, 10, 21, 20)));
}

TEST_F(SelectorVisualizationTest, FloatingContentIsDrawnInsideTheSelectionOnly)
{
    link.setSceneSize(QSize(100, 100));
    // Drains what setting the size queued, so the checks for an empty queue below start from
    // nothing.
    link.output(QRect());
    link.setState(SelectorVisualization::SelectionHeld);
    // A triangle in the square (20, 20)-(40, 40): the content covers its bounds.
    QPainterPath triangle;
    triangle.moveTo(20, 20);
    triangle.lineTo(40, 20);
    triangle.lineTo(20, 40);
    triangle.closeSubpath();
    link.setSelection(KHSelection(triangle, 0.0));
    ASSERT_EQ(link.selectionRect(), QRect(20, 20, 20, 20));

    link.updateVisualization();
    EXPECT_TRUE(link.affectedArea().isEmpty()) << "no content: nothing queued";

    // The content has the size of the selection's bounds, so it also covers the half of the square
    // outside the triangle.
    link.setContent(filled(QSize(20, 20), qRgba(0, 0, 255, 255)));
    ASSERT_TRUE(link.hasContent());
    link.updateVisualization();
    // The chain was updated: the surface shows the content inside the triangle only.
    EXPECT_EQ(below.image.pixel(22, 22), qRgba(0, 0, 255, 255));
    // The slanted side is the line x + y = 60. The point (38, 38) sums to 76 and lies beyond it
    // though still within the bounds, while (22, 22) sums to 44 and lies inside.
    EXPECT_EQ(below.image.pixel(38, 38), qRgba(40, 90, 60, 255));
    EXPECT_EQ(below.image.pixel(10, 10), qRgba(40, 90, 60, 255));
    EXPECT_TRUE(link.affectedArea().isEmpty());
}

TEST_F(SelectorVisualizationTest, ASelectionSetBeforeTheSceneSizeClipsOnceTheSizeIsKnown)
{
    link.setState(SelectorVisualization::SelectionHeld);
    link.setSelection(rectangleSelection(QRectF(10, 10, 20, 20)));
    // Without a scene size there is nothing to size the mask by, so it stays null although a
    // selection is held.
    EXPECT_TRUE(link.mask().isNull());
    // The size alone must be enough to make the mask from the stored selection.
    link.setSceneSize(QSize(100, 100));
    ASSERT_EQ(link.mask().size(), QSize(100, 100));
    // Drains the queue, so the next output is the preview and not an earlier entry.
    link.output(QRect());

    link.chain(filled(QSize(50, 50), qRgba(255, 0, 0, 255)), QRect(0, 0, 50, 50));
    const QImage out = link.output(QRect());
    EXPECT_EQ(out.pixel(20, 20), qRgba(255, 0, 0, 255));
    EXPECT_EQ(out.pixel(5, 5), qRgba(40, 90, 60, 255));
    EXPECT_EQ(out.pixel(40, 40), qRgba(40, 90, 60, 255));
}

// The mask is made when read: it is the one of the selection and the size in force when the
// selection last changed, whatever comes between.
TEST_F(SelectorVisualizationTest, TheMaskReadLaterIsTheOneOfTheSelectionAsItWasSet)
{
    link.setSceneSize(QSize(100, 100));
    link.setSelection(rectangleSelection(QRectF(10, 10, 20, 20)));
    // Replaces the first selection before any mask was read. The point (20, 20) lies only in the
    // first one, so it must come out transparent below.
    link.setSelection(rectangleSelection(QRectF(50, 40, 30, 10)));
    // An empty size is only stored: the mask keeps the last size.
    link.setSceneSize(QSize());
    const QImage mask = link.mask();
    ASSERT_EQ(mask.size(), QSize(100, 100));
    EXPECT_EQ(qAlpha(mask.pixel(60, 45)), 255);
    EXPECT_EQ(qAlpha(mask.pixel(20, 20)), 0);
    // Equal cache keys mean the same image data: a second read returns the stored mask and does
    // not build another.
    EXPECT_EQ(mask.cacheKey(), link.mask().cacheKey());
    // A usable size does remake the mask. The selection reaches past the new right edge and is cut
    // off there, with (55, 45) still inside.
    link.setSceneSize(QSize(60, 50));
    EXPECT_EQ(link.mask().size(), QSize(60, 50));
    EXPECT_EQ(qAlpha(link.mask().pixel(55, 45)), 255);
}

TEST_F(SelectorVisualizationTest, ClearAllRepairsTheWholeImageAndUpdatesTheChain)
{
    // A preview is left waiting on purpose, to see what clearAll() does with it.
    link.chain(filled(QSize(10, 10), qRgba(255, 0, 0, 255)), QRect(0, 0, 10, 10));
    // Forgets earlier deliveries, so the count below covers clearAll() alone.
    below.received.clear();
    link.clearAll();
    EXPECT_TRUE(link.affectedArea().isEmpty());
    // One delivery, and it is the whole image: the waiting 10 x 10 preview is dropped, not sent.
    // No scene size was set, so the rectangle matches the surface below.
    ASSERT_EQ(below.received.size(), 1);
    EXPECT_EQ(below.received.first().rect, QRect(0, 0, 100, 100));
}

TEST(SelectorVisualizationAloneTest, OutsideAChainTheImageBelowIsNull)
{
    SelectorVisualization link;
    EXPECT_TRUE(link.input().isNull());
    EXPECT_EQ(link.inputRect(), QRect());
    link.setSelection(rectangleSelection(QRectF(1, 1, 4, 4)));
    // The second selection queues the repair of the first as it would in a chain, but with nothing
    // below there are no pixels to give and the output is null.
    link.setSelection(rectangleSelection(QRectF(2, 2, 4, 4)));
    ASSERT_EQ(link.affectedArea().size(), 1);
    EXPECT_TRUE(link.output(QRect()).isNull());
    link.setContent(filled(QSize(4, 4), qRgba(0, 0, 255, 255)));
    // Content outside a chain, with no state set, queues nothing.
    link.updateVisualization();
    EXPECT_TRUE(link.affectedArea().isEmpty());
    link.clearAll();
    // The whole image has no extent here, so the repair is one null rectangle. It stays queued, as
    // no chain takes it.
    EXPECT_EQ(link.affectedArea(), QList<QRect>({QRect()}));
}

TEST(SelectorTopVisualizationTest, AFirstSelectionMarksItsIndentedBoundsWidenedByAPixel)
{
    SelectorTopVisualization top;
    // Bounds (10, 10, 20, 20) with indentation 1: (9, 9, 23, 23); the old outline had none;
    // widened by one pixel on each side: (8, 8, 25, 25).
    top.setSelection(rectangleSelection(QRectF(10, 10, 20, 20), 1.0));
    EXPECT_EQ(top.vectorAffectedArea(), QList<QRect>({QRect(8, 8, 25, 25)}));
    // A move marks where the outline was and where it goes.
    top.setSelection(rectangleSelection(QRectF(40, 10, 20, 20), 1.0));
    // The old outline spans x from 8 to 33 and the new one from 38 to 63, so one rectangle over
    // both is 55 wide. The last entry is read because the first mark has not been taken by an
    // output.
    EXPECT_EQ(top.vectorAffectedArea().last(), QRect(8, 8, 55, 25));
    // The item keeps the path as it was given. Indentation and widening affect only the marked
    // area.
    EXPECT_EQ(top.outlineItem()->selection().fullPath().boundingRect(), QRectF(40, 10, 20, 20));
}

TEST(SelectorTopVisualizationTest, DataFromAboveJoinsTheLayerWithTheOutlineOnTop)
{
    // The link above hands down a layer of two UV shapes.
    VectorLayer above;
    for (int i = 0; i < 2; ++i)
        above.addUvAtlasShape(new kh_vector::Shape());
    // Layers travel through the chain as bytes, so the link has to rebuild the shapes from them.
    const QByteArray data = above.serealize();

    VectorSurfaceTarget bottom {QSize(100, 100)};
    SelectorTopVisualization top;
    VectorPaintChain chain;
    // The raster and vector sides are registered separately, so each target is added twice.
    chain.addTarget(&bottom);
    chain.addVectorTarget(&bottom);
    chain.addTarget(&top);
    chain.addVectorTarget(&top);
    top.setSelection(rectangleSelection(QRectF(10, 10, 20, 20), 1.0));
    // Takes the mark left by setSelection(), so that the list checked below holds only what
    // vectorChain() adds.
    top.vectorOutput();

    top.vectorChain(data, QRect(0, 0, 30, 30));
    EXPECT_EQ(top.layer()->uvAtlasShapes().size(), 2);
    ASSERT_EQ(top.layer()->genericItems().size(), 1);
    // The pointers are compared: it is the link's own item, not a copy rebuilt from the data.
    EXPECT_EQ(top.layer()->genericItems().first(), top.outlineItem());
    // The rectangle handed down comes first, then the outline's indented bounds. They are (9, 9,
    // 23, 23), without the extra pixel a selection change adds.
    EXPECT_EQ(top.vectorAffectedArea(),
        QList<QRect>({QRect(0, 0, 30, 30), QRect(9, 9, 23, 23)}));

    // What goes on holds all three, and nothing stays marked.
    VectorLayer shown;
    ASSERT_TRUE(shown.deserealize(top.vectorOutput()));
    EXPECT_EQ(shown.uvAtlasShapes().size(), 2);
    ASSERT_EQ(shown.genericItems().size(), 1);
    // The item here was rebuilt from bytes, so only its type can be checked, not its address.
    EXPECT_NE(dynamic_cast<SelectionItem *>(shown.genericItems().first()), nullptr);
    EXPECT_TRUE(top.vectorAffectedArea().isEmpty());

    // A second hand-down replaces the shapes and again keeps the outline item alive.
    top.vectorChain(VectorLayer().serealize(), QRect(0, 0, 5, 5));
    EXPECT_TRUE(top.layer()->uvAtlasShapes().isEmpty());
    EXPECT_EQ(top.layer()->genericItems(), QList<GenericVectorItem *>({top.outlineItem()}));
}

TEST(SelectorTopVisualizationTest, RasterCallsGoToTheTargetBelow)
{
    SelectorTopVisualization alone;
    EXPECT_TRUE(alone.input().isNull());
    EXPECT_EQ(alone.inputRect(), QRect());
    EXPECT_TRUE(alone.affectedArea().isEmpty());
    EXPECT_TRUE(alone.output(QRect()).isNull());
    // Nothing is expected of this call except that it returns with no target below.
    alone.chain(QImage(2, 2, QImage::Format_ARGB32), QRect(0, 0, 2, 2));

    VectorSurfaceTarget bottom {QSize(30, 20)};
    SelectorTopVisualization top;
    VectorPaintChain chain;
    chain.addTarget(&bottom);
    // Only the raster side is connected, as no vector call is made.
    chain.addTarget(&top);
    EXPECT_EQ(top.inputRect(), QRect(0, 0, 30, 20));
    EXPECT_EQ(top.input().size(), QSize(30, 20));
    // The image's pixels are undefined, which does no harm because only counts and rectangles are
    // checked.
    top.chain(QImage(2, 2, QImage::Format_ARGB32), QRect(1, 1, 2, 2));
    EXPECT_EQ(bottom.received.size(), 1);
    // The link keeps no raster queue: what it reports is the area of the target below.
    EXPECT_EQ(top.affectedArea(), QList<QRect>({QRect(1, 1, 2, 2)}));
}

} // namespace
