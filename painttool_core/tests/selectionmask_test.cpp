/*
 * Checks SelectionMask's functions on small pictures built in memory, so no document or window is
 * needed. The first cases pin createMask by alpha counts and single pixels; later ones use its
 * masks as input for clearing, merging and splitting. Where a function has to give exact pixels,
 * the expected picture is made a second way, with QPainter or with clearedInner and clearedOuter,
 * and compared whole. The noise pictures come from fixed seeds, so a failure repeats with the same
 * pixels.
 */
#include "selection/selectionmask.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The coordinates are doubles because several cases need edges that fall between pixels, such as x
// = 10.3. A test that declares a local variable named rect hides this function from there on.
QPainterPath rect(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// QImage::fill with a QRgb stores the value as it is, without converting it to the format. A
// translucent colour must therefore be premultiplied by the caller; an opaque one is the same in
// both forms.
QImage filled(const QSize &size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The point must lie inside the image, because QImage::pixel gives no usable value outside it.
int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// Counts of fully transparent, partial and opaque pixels.
struct AlphaCounts
{
    int clear = 0;
    int partial = 0;
    int opaque = 0;
};

// Every pixel falls in exactly one of the three counts, so they add up to width times height. A
// test that expects clear to equal that product thereby also expects no partial and no opaque
// pixel.
AlphaCounts countAlpha(const QImage &image)
{
    AlphaCounts counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = alphaAt(image, x, y);
            if (alpha == 0)
                ++counts.clear;
            else if (alpha == 255)
                ++counts.opaque;
            else
                ++counts.partial;
        }
    return counts;
}

// The corners span an area of (28 * 26 - 3 * 6) / 2 = 355 square pixels and lie inside a 32 x 32
// picture. No edge is horizontal or vertical, so antialiasing has to show on each of them.
QPainterPath triangle()
{
    QPainterPath path;
    path.moveTo(2, 2);
    path.lineTo(30, 5);
    path.lineTo(8, 28);
    path.closeSubpath();
    return path;
}

TEST(SelectionMask, MasksByFlags)
{
    const QRect area(0, 0, 32, 32);
    const AlphaCounts aliased = countAlpha(SelectionMask::createMask(triangle(), area, 0));
    // Flags 0 give a hard mask: a pixel is taken whole or not at all. The bound of 100 opaque
    // pixels is well below the triangle's 355, so it does not depend on how edge pixels are
    // rounded.
    EXPECT_EQ(aliased.partial, 0);
    EXPECT_GT(aliased.opaque, 100);

    const AlphaCounts smooth = countAlpha(SelectionMask::createMask(triangle(), area, 1));
    EXPECT_GT(smooth.partial, 10); // the diagonal edges

    const AlphaCounts nothing = countAlpha(SelectionMask::createMask(triangle(), area, 2));
    // With flags 2 the same triangle leaves the mask empty, though the path itself is not: all
    // 1024 pixels are clear.
    EXPECT_EQ(nothing.clear, 32 * 32);

    // A 10 x 10 square softened: the band inside the outline is cleared partly or wholly, only
    // the interior stays opaque.
    const QImage soft = SelectionMask::createMask(rect(11, 11, 10, 10), area, 3);
    EXPECT_EQ(soft.format(), QImage::Format_ARGB32_Premultiplied);
    // The square covers pixels 11 to 20 both ways, so (16, 16) is in its middle, (11, 16) on its
    // left edge and (20, 20) its last corner.
    EXPECT_EQ(alphaAt(soft, 16, 16), 255);
    EXPECT_LT(alphaAt(soft, 11, 16), 255);
    EXPECT_LT(alphaAt(soft, 20, 20), 255);
    EXPECT_EQ(alphaAt(soft, 5, 5), 0);
    const AlphaCounts softCounts = countAlpha(soft);
    EXPECT_GT(softCounts.opaque, 0);
    // A hard mask of this square would have 100 opaque pixels; fewer than that shows that the
    // softening works inwards.
    EXPECT_LT(softCounts.opaque, 100);
}

TEST(SelectionMask, MaskCoversOnlyItsRectangle)
{
    // A 10 x 10 square at the origin seen through the rectangle (5, 5, 10, 10): its top-left
    // 5 x 5 pixels are inside.
    const QImage corner = SelectionMask::createMask(rect(0, 0, 10, 10), QRect(5, 5, 10, 10), 0);
    ASSERT_EQ(corner.size(), QSize(10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Mask pixel x stands for document x + 5. The square's last document column is 9,
            // which is mask column 4, so columns 0 to 4 are inside and column 5 is the first one
            // out.
            const bool inside = x < 5 && y < 5;
            EXPECT_EQ(alphaAt(corner, x, y), inside ? 255 : 0) << x << "," << y;
            // The colour is checked along with the alpha: a selected pixel of the mask is opaque
            // black.
            if (inside)
                EXPECT_EQ(corner.pixel(x, y), qRgba(0, 0, 0, 255));
        }

    // A path that misses the rectangle still gives a mask of the rectangle's size, 8 x 6 = 48
    // clear pixels, and not a null image.
    const QImage outside = SelectionMask::createMask(rect(100, 100, 5, 5), QRect(0, 0, 8, 6), 1);
    EXPECT_EQ(outside.size(), QSize(8, 6));
    EXPECT_EQ(countAlpha(outside).clear, 48);
}

TEST(SelectionMask, ClearingThroughTheMask)
{
    const QImage image = filled(QSize(100, 100), qRgba(200, 0, 0, 255));
    // The path selects document columns 50 to 74 of a mask that starts at column 50, so only mask
    // columns 0 to 24 are set. The mask reaches to 149 and thus beyond the 100 x 100 image.
    const QImage mask = SelectionMask::createMask(rect(50, 50, 25, 100), QRect(50, 50, 100, 100), 0);

    // The 50 x 50 overlap, not the whole image.
    const QImage inner =
        SelectionMask::clearedInner(image, QRect(0, 0, 100, 100), mask, QRect(50, 50, 100, 100));
    ASSERT_EQ(inner.size(), QSize(50, 50));
    EXPECT_EQ(alphaAt(inner, 10, 10), 0);     // document (60, 60): selected, removed
    EXPECT_EQ(inner.pixel(40, 10), qRgba(200, 0, 0, 255)); // (90, 60): kept
    // The overload that takes a path and flags builds on the same selection, so its result has to
    // be the complement of inner: (10, 10) is kept and (40, 10) cleared.
    const QImage outer = SelectionMask::clearedOuter(image, QRect(0, 0, 100, 100),
                                                     rect(50, 50, 25, 100),
                                                     QRect(50, 50, 100, 100), 0);
    ASSERT_EQ(outer.size(), QSize(50, 50));
    EXPECT_EQ(outer.pixel(10, 10), qRgba(200, 0, 0, 255));
    EXPECT_EQ(alphaAt(outer, 40, 10), 0);

    // Without overlap the image comes back whole and unchanged.
    const QRect far(500, 500, 10, 10);
    // This mask is fully selected, so a function that ignored the positions of the two rectangles
    // would clear or cut the image and be caught below.
    const QImage farMask = SelectionMask::createMask(rect(500, 500, 10, 10), far, 0);
    for (const QImage &result :
         {SelectionMask::clearedInner(image, QRect(0, 0, 100, 100), farMask, far),
          SelectionMask::clearedOuter(image, QRect(0, 0, 100, 100), farMask, far)}) {
        EXPECT_EQ(result.size(), QSize(100, 100));
        EXPECT_EQ(result.pixel(99, 99), qRgba(200, 0, 0, 255));
    }
}

TEST(SelectionMask, MergedTakesNewPixelsInsideOnly)
{
    const QRect area(0, 0, 20, 20);
    const QImage oldImage = filled(area.size(), qRgba(0, 0, 255, 255));
    const QImage newImage = filled(area.size(), qRgba(0, 255, 0, 255));
    // An empty path selects nothing. The other path reaches from -1 to 29, past every edge of the
    // 20 x 20 area, so the border pixels are certainly selected.
    const QImage none = SelectionMask::createMask(QPainterPath(), area, 0);
    const QImage all = SelectionMask::createMask(rect(-1, -1, 30, 30), area, 0);

    const QImage keptOld = SelectionMask::merged(oldImage, area, newImage, area, none, area);
    const QImage tookNew = SelectionMask::merged(oldImage, area, newImage, area, all, area);
    EXPECT_EQ(keptOld.format(), QImage::Format_ARGB32_Premultiplied);
    // The first and last pixels are sampled too, since an offset of one would show there first.
    for (const QPoint &p : {QPoint(0, 0), QPoint(10, 10), QPoint(19, 19)}) {
        EXPECT_EQ(keptOld.pixel(p), qRgba(0, 0, 255, 255));
        EXPECT_EQ(tookNew.pixel(p), qRgba(0, 255, 0, 255));
    }

    // The path form: the left half new, the right half old.
    const QImage half =
        SelectionMask::merged(oldImage, area, newImage, area, rect(0, 0, 10, 20), area);
    // The outline ends at x = 10; the two samples at 5 and 15 stay well clear of that edge.
    EXPECT_EQ(half.pixel(5, 5), qRgba(0, 255, 0, 255));
    EXPECT_EQ(half.pixel(15, 5), qRgba(0, 0, 255, 255));
}

// Translucent pictures through an antialiased mask: the result is the old picture outside and the
// new one inside, both drawn at the origin over a transparent picture of the mask's size, whether
// the old picture covers the whole mask or only part of it.
TEST(SelectionMask, MergedComposesBothPartsOverTransparency)
{
    const QRect maskRect(10, 10, 30, 20);
    QPainterPath ellipse;
    // The fractional origin makes the antialiased mask hold partial pixels, where the old and the
    // new picture both contribute.
    ellipse.addEllipse(QRectF(12.5, 11.5, 20, 15));
    const QImage mask = SelectionMask::createMask(ellipse, maskRect, 1);
    // The fill stores raw values, so the colour is premultiplied first: green 200 at alpha 160
    // becomes 125.
    const QImage newImage = filled(QSize(30, 20), qPremultiply(qRgba(0, 200, 40, 160)));
    // The second old rectangle shares columns 20 to 39 and rows 15 to 29 with the mask, an overlap
    // of 20 x 15 pixels.
    const QRect oldRects[] = {maskRect, QRect(20, 15, 30, 20)};
    for (const QRect &oldRect : oldRects) {
        const QImage oldImage = filled(oldRect.size(), qPremultiply(qRgba(250, 10, 0, 90)));
        QImage expected(maskRect.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the comparison reads it.
            QPainter painter(&expected);
            // For the second old rectangle clearedInner returns just the 20 x 15 overlap, and that
            // is drawn at (0, 0), not at its offset (10, 5) in the mask. The expected picture
            // fixes this placement for merged.
            painter.drawImage(QPointF(0, 0),
                SelectionMask::clearedInner(oldImage, oldRect, mask, maskRect));
            painter.drawImage(QPointF(0, 0),
                SelectionMask::clearedOuter(newImage, maskRect, mask, maskRect));
        }
        const QImage result
            = SelectionMask::merged(oldImage, oldRect, newImage, maskRect, mask, maskRect);
        EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(result, expected) << oldRect.x();
    }
}


// Premultiplied noise with every kind of alpha: opaque, clear and partial pixels.
QImage noise(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    quint32 state = seed;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and the same
            // seed gives the same picture everywhere.
            state = state * 1664525u + 1013904223u;
            // The top three bits give a kind from 0 to 7: 0 to 2 are opaque, 3 and 4 clear, and 5
            // to 7 take their alpha from eight other bits. Seed 7 leads to the state 1025555898,
            // kind 1, so that picture's first pixel is opaque.
            const int kind = int(state >> 29);
            const int alpha = kind < 3 ? 255 : kind < 5 ? 0 : int((state >> 8) & 0xff);
            // Premultiplying keeps the pixels valid for the format, where no colour part may
            // exceed the alpha; a clear pixel becomes zero throughout.
            line[x] = qPremultiply(
                qRgba(int((state >> 16) & 0xff), int((state >> 4) & 0xff), int(state & 0xff), alpha));
        }
    }
    return image;
}

// Selections of every kind, the document a 60 x 50 image.
struct SplitCase
{
    // Points to a string literal, so copying the struct into the vector is harmless.
    const char *name;
    QPainterPath path;
    int flags;
};

// Returns six outlines for each of three flag values, 18 cases in all. Two of the outlines leave
// the document, so their masks cover places where the image has no pixels.
std::vector<SplitCase> splitCases()
{
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(7.5, 4.25, 30, 22));
    QPainterPath holed;
    holed.moveTo(3, 3);
    holed.lineTo(50, 8);
    holed.lineTo(40, 45);
    holed.lineTo(6, 38);
    holed.closeSubpath();
    // QPainterPath fills by the odd-even rule unless told otherwise, so an ellipse inside the
    // polygon becomes a hole.
    holed.addEllipse(QRectF(18, 16, 12, 10));
    QPainterPath outside = rect(40.5, 30.5, 40, 40); // beyond the right and bottom edges
    QPainterPath before = rect(-10.25, -6, 25, 20);  // beyond the left and top edges
    std::vector<SplitCase> cases;
    for (int flags : {0, 1, 3}) {
        cases.push_back({"on the grid", rect(10, 10, 20, 15), flags});
        cases.push_back({"off the grid", rect(10.3, 9.6, 20.5, 15.2), flags});
        cases.push_back({"ellipse", ellipse, flags});
        cases.push_back({"lasso with a hole", holed, flags});
        cases.push_back({"past the far edges", outside, flags});
        cases.push_back({"past the near edges", before, flags});
    }
    return cases;
}

TEST(SelectionMask, SplitGivesTheCompositionModesPixels)
{
    const QImage image = noise(QSize(60, 50), 7);
    const QRect imageRect(0, 0, 60, 50);
    for (const SplitCase &item : splitCases()) {
        SCOPED_TRACE(std::string(item.name) + " flags " + std::to_string(item.flags));
        // The smallest whole-pixel rectangle round the outline. The one past the near edges starts
        // at x = -10.25 and ends at 14.75, which gives columns -11 to 14, a width of 26.
        const QRect rect = item.path.boundingRect().toAlignedRect();
        const QImage mask = SelectionMask::createMask(item.path, rect, item.flags);
        // QImage::copy fills whatever lies outside the image with transparent pixels, so part has
        // the mask's size even past the edges.
        const QImage part = image.copy(rect);
        // The reference pair: clearing the outer pixels leaves the inside part, clearing the inner
        // ones leaves the outside part.
        const QImage inside = SelectionMask::clearedOuter(part, rect, mask, rect);
        const QImage outside = SelectionMask::clearedInner(part, rect, mask, rect);

        // A shared mask is read only; one held nowhere else becomes the outside part.
        QImage splitIn;
        QImage splitOut;
        SelectionMask::split(image, imageRect, mask, rect, &splitIn, &splitOut);
        EXPECT_EQ(splitIn, inside);
        EXPECT_EQ(splitOut, outside);
        // The mask is still held here, so split had to leave it alone; a freshly made one shows
        // that it did.
        EXPECT_EQ(mask, SelectionMask::createMask(item.path, rect, item.flags));
        QImage onlyOut;
        // The mask is a temporary with no other holder, and a null pointer says that the inside
        // part is not wanted.
        SelectionMask::split(image, imageRect, SelectionMask::createMask(item.path, rect, item.flags),
            rect, nullptr, &onlyOut);
        EXPECT_EQ(onlyOut, outside);
        QImage onlyIn;
        SelectionMask::split(image, imageRect, mask, rect, &onlyIn, nullptr);
        EXPECT_EQ(onlyIn, inside);

        // Other formats take the painter's way to the same pixels.
        const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
        const QImage straightPart = straight.copy(rect);
        QImage slowIn;
        QImage slowOut;
        SelectionMask::split(straight, imageRect, mask, rect, &slowIn, &slowOut);
        EXPECT_EQ(slowIn.size(), rect.size());
        EXPECT_EQ(slowOut.size(), rect.size());
        // The reference is computed from the ARGB32 part and not from the premultiplied one, since
        // going through the other format can round a colour differently.
        EXPECT_EQ(slowIn, SelectionMask::clearedOuter(straightPart, rect, mask, rect));
        EXPECT_EQ(slowOut, SelectionMask::clearedInner(straightPart, rect, mask, rect));
    }
}

TEST(SelectionMask, ComposeOverIsDrawingOntoACopyOfThePart)
{
    const QImage image = noise(QSize(60, 50), 11);
    const QRect imageRect(0, 0, 60, 50);
    // One place inside the image, one past the top left, one past the bottom right and one that
    // does not touch it. For the last, the picture underneath is transparent throughout.
    const QRect places[] = {QRect(5, 6, 30, 20), QRect(-8, -3, 25, 18), QRect(45, 40, 30, 20),
                            QRect(70, 70, 10, 10)};
    for (const QRect &place : places) {
        SCOPED_TRACE(place.x());
        // The added 100 keeps the seed positive, as x goes down to -8, and gives each place a
        // noise of its own.
        const QImage content = noise(place.size(), quint32(place.x() + 100));
        QImage expected = image.copy(place);
        {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawImage(0, 0, content);
        }
        QImage held = content; // shared: the caller's copy stays as it was
        QImage composed = held;
        // The first argument is both the content to draw and the result, so an image that shares
        // its pixels has to be detached before the writing starts.
        SelectionMask::composeOver(composed, place, image, imageRect);
        EXPECT_EQ(composed, expected);
        EXPECT_EQ(held, content);

        // A content of another size or format: the part's size, as the painter gives it.
        QImage smaller = content.copy(0, 0, place.width() / 2, place.height() / 2);
        QImage expectedSmaller = image.copy(place);
        {
            QPainter painter(&expectedSmaller);
            painter.drawImage(0, 0, smaller);
        }
        SelectionMask::composeOver(smaller, place, image, imageRect);
        // The first place is 30 x 20 and its content 15 x 10. The result must grow to 30 x 20,
        // with the image alone where the content does not reach.
        EXPECT_EQ(smaller, expectedSmaller);
        QImage straight = content.convertToFormat(QImage::Format_ARGB32);
        QImage expectedStraight = image.copy(place);
        {
            QPainter painter(&expectedStraight);
            painter.drawImage(0, 0, straight);
        }
        SelectionMask::composeOver(straight, place, image, imageRect);
        EXPECT_EQ(straight.size(), expected.size());
        EXPECT_EQ(straight, expectedStraight);
    }
}

TEST(SelectionMask, VisiblePixels)
{
    struct Case
    {
        QImage::Format format;
        QPoint visible; // (-1, -1): none
    };
    const Case cases[] = {
        {QImage::Format_ARGB32_Premultiplied, QPoint(-1, -1)},
        {QImage::Format_ARGB32_Premultiplied, QPoint(15, 9)},
        {QImage::Format_ARGB32_Premultiplied, QPoint(0, 0)},
        {QImage::Format_ARGB32, QPoint(7, 3)},
        {QImage::Format_ARGB32, QPoint(-1, -1)},
        {QImage::Format_RGBA8888, QPoint(15, 0)},
        {QImage::Format_RGBA8888, QPoint(-1, -1)},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.visible.x());
        QImage image(16, 10, item.format);
        image.fill(Qt::transparent);
        // Alpha 1 is the least a pixel can have and still count as visible. The colour is black,
        // so the alpha is the one part that differs from a transparent pixel.
        if (item.visible.x() >= 0)
            image.setPixelColor(item.visible, QColor(0, 0, 0, 1));
        EXPECT_EQ(SelectionMask::hasVisiblePixel(image), item.visible.x() >= 0);
    }
    // A null image has no pixel to look at and counts as having none visible.
    EXPECT_FALSE(SelectionMask::hasVisiblePixel(QImage()));
}

TEST(SelectionMask, LargePicturesBehaveAsOrdinaryImages)
{
    // An ordinary small size, one of 2100 * 2000 * 4 = 16,800,000 bytes, and an empty one, for
    // which a null image is expected.
    for (const QSize &size : {QSize(16, 9), QSize(2100, 2000), QSize(0, 5)}) {
        SCOPED_TRACE(size.width());
        QImage picture = SelectionMask::premultipliedPicture(size);
        if (size.isEmpty()) {
            EXPECT_TRUE(picture.isNull());
            continue;
        }
        EXPECT_EQ(picture.size(), size);
        EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
        // Rows follow each other without padding, which code that walks the pixels as one block
        // may rely on.
        EXPECT_EQ(picture.bytesPerLine(), size.width() * 4);
        picture.fill(qRgba(10, 20, 30, 255));
        // A copy keeps its pixels when the picture is drawn on afterwards.
        const QImage copy = picture;
        // Writing must detach the picture from its copy. The last pixel is used because it is the
        // farthest from the start of the buffer, and pixel (0, 0) is read afterwards to show that
        // the detached picture took its contents along.
        picture.setPixel(size.width() - 1, size.height() - 1, qRgba(0, 0, 0, 0));
        EXPECT_EQ(copy.pixel(size.width() - 1, size.height() - 1), qRgba(10, 20, 30, 255));
        EXPECT_EQ(qAlpha(picture.pixel(size.width() - 1, size.height() - 1)), 0);
        EXPECT_EQ(picture.pixel(0, 0), qRgba(10, 20, 30, 255));
    }
}

} // namespace
