// Composition at the size shown on screen: the visible-size layer at the bottom of its chain, the
// layer manager's holder of the compositing images, the compositing itself at each scale, and the
// base of visible-size tools.

#include "chaintestsupport.h"
#include "document/layermanagerrealsizevisialisation.h"
#include "document/layermanagervisualization.h"
#include "canvas/visibleareavisualisationfilter.h"
#include "canvas/visiblesizelayer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

namespace {

// The colour is written as the raw pixel value, with no conversion to the format. In the default
// premultiplied format no channel may therefore exceed the alpha; half-transparent colours such as
// qRgba(0, 255, 0, 128) have to be passed with Format_ARGB32.
QImage filled(QSize size, QRgb colour, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// Left half red, right half blue.
QImage halves(QSize size)
{
    // Starts all blue and paints the red over it. The integer division leaves an odd column to the
    // blue side: a width of 41 gives 20 red columns and 21 blue ones.
    QImage image = filled(size, qRgb(0, 0, 255));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(255, 0, 0));
    return image;
}

// Compares channel by channel on the stored values, so both colours must be in the same form,
// premultiplied or not. The channels are ints, so a negative difference does not wrap before
// std::abs.
bool near(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance
        && std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

TEST(VisibleSizeLayer, APartialChangeStartsFromTheScaledDocumentAndAWholeOneReplacesIt)
{
    QImage document = halves(QSize(40, 20));
    VisibleSizeLayer layer;
    layer.setRealSizeLayer(&document);
    layer.setCurrentVisibleSize(QSize(20, 10));
    EXPECT_EQ(layer.inputRect(), QRect(0, 0, 20, 10));
    // Connected after the size is set, so that the count below covers the chain calls and the
    // later size change only.
    QSignalSpy updated(&layer, &VisibleSizeLayer::realSizeDataUpdated);

    // The piece covers pixels 1 to 2 both ways, so (2, 2) is its last pixel. The two other pixels
    // read below come from the document scaled from 40 x 20 to 20 x 10, where columns 0 to 9 are
    // red and 10 to 19 blue.
    layer.chain(filled(QSize(2, 2), qRgb(0, 255, 0)), QRect(1, 1, 2, 2));
    QImage picture = layer.input();
    ASSERT_EQ(picture.size(), QSize(20, 10));
    EXPECT_EQ(picture.pixel(2, 2), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(4, 5), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(15, 5), qRgb(0, 0, 255));

    const QImage whole = filled(QSize(20, 10), qRgb(9, 9, 9));
    // The rectangle equals inputRect(), so nothing of the scaled document or of the green piece
    // may remain.
    layer.chain(whole, QRect(0, 0, 20, 10));
    EXPECT_EQ(layer.input(), whole);

    // A new visible size drops the picture; the next partial change rebuilds it at that size.
    layer.setCurrentVisibleSize(QSize(10, 5));
    EXPECT_FALSE(layer.isValid());
    layer.chain(filled(QSize(1, 1), qRgb(0, 255, 0)), QRect(0, 0, 1, 1));
    EXPECT_EQ(layer.input().size(), QSize(10, 5));
    // The far corner is blue again and not the grey of the whole picture chained before: the
    // rebuild starts from the document, not from the dropped picture.
    EXPECT_EQ(layer.input().pixel(9, 4), qRgb(0, 0, 255));

    // One signal and one queued rectangle for each of the three chain calls. The size change in
    // between adds neither, and it does not empty the queue.
    EXPECT_EQ(updated.count(), 3);
    EXPECT_EQ(updated[0][0].toRect(), QRect(1, 1, 2, 2));
    EXPECT_EQ(layer.affectedArea().size(), 3);
}

TEST(VisibleSizeLayer, WithoutAUsableSizeNothingIsComposedButThePairIsQueuedAndAnnounced)
{
    QImage document = halves(QSize(8, 8));
    // QSize() is -1 x -1 and invalid, while 0 x 5 counts as valid for QSize::isValid() and is only
    // empty. A check for validity alone would let the second one through.
    for (const QSize &size : {QSize(), QSize(0, 5)}) {
        VisibleSizeLayer layer;
        layer.setRealSizeLayer(&document);
        layer.setCurrentVisibleSize(size);
        QSignalSpy updated(&layer, &VisibleSizeLayer::realSizeDataUpdated);
        layer.chain(filled(QSize(2, 2), qRgb(1, 2, 3)), QRect(1, 1, 2, 2));
        EXPECT_FALSE(layer.isValid()) << size.width();
        EXPECT_EQ(updated.count(), 1);
        EXPECT_EQ(layer.affectedArea(), QList<QRect>({QRect(1, 1, 2, 2)}));
    }
    // Without a document image the picture starts transparent.
    VisibleSizeLayer bare;
    bare.setCurrentVisibleSize(QSize(4, 4));
    bare.chain(filled(QSize(1, 1), qRgb(1, 2, 3)), QRect(0, 0, 1, 1));
    // Only the chained pixel has a colour; the rest must be zero in all four channels, not
    // uninitialised memory.
    EXPECT_EQ(bare.input().pixel(3, 3), 0u);
    EXPECT_EQ(bare.input().pixel(0, 0), qRgb(1, 2, 3));
}

TEST(LayerManagerVisualization, StartsWithOnePixelImagesAndKeepsWhatItIsGiven)
{
    LayerManagerVisualization v;
    // These three start as real images of one pixel, while the layer and the material start null.
    // Code that tests for a null image therefore sees the two groups differently until they are
    // set.
    for (const QImage &image : {v.mask(), v.before(), v.after()}) {
        EXPECT_EQ(image.size(), QSize(1, 1));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    }
    EXPECT_TRUE(v.layer().isNull());
    EXPECT_TRUE(v.material().isNull());
    EXPECT_EQ(v.beforeCM(), QPainter::CompositionMode_SourceOver);
    EXPECT_EQ(v.layerCM(), QPainter::CompositionMode_SourceOver);
    EXPECT_TRUE(v.isLayerVisible());
    EXPECT_FALSE(v.isTextLayer());
    EXPECT_FALSE(v.isWorkWithText());
    EXPECT_FALSE(v.isLocked());
    EXPECT_DOUBLE_EQ(v.currentLayerOpacity(), 1.0);

    const QImage below = filled(QSize(3, 3), qRgb(1, 1, 1));
    const QImage current = filled(QSize(3, 3), qRgb(2, 2, 2));
    v.setBefore(below, QPainter::CompositionMode_Multiply);
    v.setLayer(current, QPainter::CompositionMode_Screen);
    v.setLocked(true);
    v.setCurrentLayerOpacity(0.25);
    v.setIsTextLayer(true);
    v.setWorkWithText(true);
    v.setLayerVisible(false);
    EXPECT_EQ(v.before(), below);
    EXPECT_EQ(v.layer(), current);
    EXPECT_EQ(v.beforeCM(), QPainter::CompositionMode_Multiply);
    EXPECT_EQ(v.layerCM(), QPainter::CompositionMode_Screen);
    // All four flags are set to the opposite of their starting values, so a setter that stored
    // nothing would show here.
    EXPECT_TRUE(v.isLocked() && v.isTextLayer() && v.isWorkWithText() && !v.isLayerVisible());
    EXPECT_DOUBLE_EQ(v.currentLayerOpacity(), 0.25);
    // Hidden and locked, its layer takes no pieces; shown and unlocked, it composes them.
    v.chain(current, QRect(0, 0, 3, 3));
    EXPECT_TRUE(v.affectedArea().isEmpty());
    v.setLocked(false);
    v.setLayerVisible(true);
    v.chain(current, QRect(0, 0, 3, 3));
    EXPECT_EQ(v.affectedArea().size(), 1);
}

// Holds a visualisation as the source of images and flags, and a real-size object that reads them
// through a pointer. A case fills the visualisation first and then calls prepareLayers() or
// chain(), which take the images into the caches.
class RealSizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing but the layer: each case sets what it composes with.
        visualization.setMask(QImage());
        // The one-pixel images a visualisation starts with would count as something to compose
        // with; null ones leave the stage out. The material is null and the opacity 1.0 from the
        // start, so they need no reset.
        visualization.setBefore(QImage(), QPainter::CompositionMode_SourceOver);
        visualization.setAfter(QImage());
    }

    // Declared before realSize, so that it is constructed first and destroyed last: realSize is
    // given its address.
    LayerManagerVisualization visualization;
    LayerManagerRealSizeVisialisation realSize{&visualization};
};

TEST_F(RealSizeTest, FromFullScaleTheImagesAreUsedAsTheyAre)
{
    // Before the first zoom report the view counts as 100 per cent.
    EXPECT_DOUBLE_EQ(realSize.scale(), 1.0);
    const QImage layer = halves(QSize(41, 31));
    const QImage before = filled(QSize(41, 31), qRgb(5, 5, 5));
    visualization.setLayer(layer, QPainter::CompositionMode_SourceOver);
    visualization.setBefore(before, QPainter::CompositionMode_SourceOver);
    // 0 stands for no zoom report at all. It has to come first, since the object is shared by the
    // three rounds and keeps the last reported scale.
    for (int percent : {0, 100, 200}) {
        if (percent > 0)
            realSize.scaleChanged(percent);
        realSize.sizeChanged(QSize(41, 31));
        realSize.prepareLayers();
        // Equal cache keys mean that the image data is shared, not merely equal: no scaled or
        // copied image was made. At 200 per cent the images are not enlarged either.
        EXPECT_EQ(realSize.layerCache().cacheKey(), layer.cacheKey()) << percent;
        EXPECT_EQ(realSize.beforeCache().cacheKey(), before.cacheKey()) << percent;
        EXPECT_EQ(realSize.input().cacheKey(), layer.cacheKey());
        EXPECT_EQ(realSize.inputRect(), QRect(0, 0, 41, 31));
    }
}

TEST_F(RealSizeTest, BelowFullScaleTheImagesAreScaledToTheDocumentSizeRounded)
{
    visualization.setLayer(halves(QSize(41, 31)), QPainter::CompositionMode_SourceOver);
    visualization.setMask(filled(QSize(41, 31), qRgba(0, 0, 0, 255)));
    visualization.setAfter(filled(QSize(41, 31), qRgba(0, 0, 0, 0)));
    visualization.setMaterialPattern(filled(QSize(41, 31), qRgb(7, 7, 7)));
    realSize.scaleChanged(50);
    realSize.sizeChanged(QSize(41, 31));
    realSize.prepareLayers();
    // Half of 41 x 31 is 20.5 x 15.5, which rounds up to 21 x 16; cutting the fraction off would
    // give 20 x 15.
    for (const QImage &cache : {realSize.layerCache(), realSize.maskCache(),
             realSize.afterCache(), realSize.materialCache()})
        EXPECT_EQ(cache.size(), QSize(21, 16));
    // The fixture set this source to null, and a null source gives a null cache rather than an
    // empty picture of the scaled size.
    EXPECT_TRUE(realSize.beforeCache().isNull());
    EXPECT_EQ(realSize.layerCache().pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(realSize.inputRect(), QRect(0, 0, 21, 16));

    // Without a cached layer image the rectangle is the visualisation's own (its layer's),
    // scaled.
    LayerManagerVisualization bare;
    bare.setLayer(filled(QSize(40, 30), 0), QPainter::CompositionMode_SourceOver);
    LayerManagerRealSizeVisialisation scaled(&bare);
    scaled.scaleChanged(25);
    // 40 x 30 at 25 per cent is 10 x 7.5, rounded to 10 x 8. No prepareLayers() call comes before
    // it, so there is no cached layer to take the size from.
    EXPECT_EQ(scaled.inputRect(), QRect(0, 0, 10, 8));

    // With no valid document size a source keeps its own size.
    LayerManagerRealSizeVisialisation unsized(&visualization);
    unsized.scaleChanged(50);
    unsized.prepareLayers();
    EXPECT_EQ(unsized.layerCache().size(), QSize(41, 31));
}

TEST_F(RealSizeTest, DroppedChangesQueueNothingAndANullRectangleDropsTheCaches)
{
    visualization.setLayer(halves(QSize(8, 8)), QPainter::CompositionMode_SourceOver);
    visualization.setBefore(filled(QSize(8, 8), qRgb(1, 1, 1)), QPainter::CompositionMode_SourceOver);
    const QImage change = filled(QSize(2, 2), qRgb(200, 0, 0));
    struct Case
    {
        const char *name;
        bool visible;
        bool locked;
        bool text;
        bool workWithText;
        // The inverted rectangle has a width and height of -1, so it is invalid but not null. It
        // is only ignored, whereas a truly null rectangle, chained further down, also drops the
        // caches.
        QRect rect;
        bool queued;
    };
    const Case cases[] = {
        {"ordinary", true, false, false, false, QRect(0, 0, 2, 2), true},
        {"locked", true, true, false, false, QRect(0, 0, 2, 2), false},
        {"hidden", false, false, false, false, QRect(0, 0, 2, 2), false},
        {"text layer", true, false, true, false, QRect(0, 0, 2, 2), false},
        {"text layer being edited", true, false, true, true, QRect(0, 0, 2, 2), true},
        {"inverted rectangle", true, false, false, false, QRect(QPoint(3, 3), QPoint(1, 1)),
            false},
    };
    for (const Case &c : cases) {
        // A new target for each case starts with an empty queue, so its size tells about this one
        // change.
        LayerManagerRealSizeVisialisation target(&visualization);
        visualization.setLayerVisible(c.visible);
        visualization.setLocked(c.locked);
        visualization.setIsTextLayer(c.text);
        visualization.setWorkWithText(c.workWithText);
        target.chain(change, c.rect);
        EXPECT_EQ(target.affectedArea().size(), c.queued ? 1 : 0) << c.name;
    }
    visualization.setLayerVisible(true);
    visualization.setLocked(false);
    visualization.setIsTextLayer(false);

    // chain() fills the caches itself; no prepareLayers() call is needed before it.
    realSize.chain(change, QRect(0, 0, 2, 2));
    ASSERT_FALSE(realSize.beforeCache().isNull());
    realSize.chain(change, QRect());
    EXPECT_TRUE(realSize.beforeCache().isNull());
    EXPECT_TRUE(realSize.layerCache().isNull());
    // Still the one entry of the ordinary change: the null rectangle was not queued, and dropping
    // the caches left the queue alone.
    EXPECT_EQ(realSize.affectedArea().size(), 1);
    // A zoom or document size report drops them as well.
    realSize.prepareLayers();
    realSize.sizeChanged(QSize(8, 8));
    EXPECT_TRUE(realSize.beforeCache().isNull());
    realSize.prepareLayers();
    // The scale was 1.0 already, so a zoom report drops the caches even when it brings no new
    // value.
    realSize.scaleChanged(100);
    EXPECT_TRUE(realSize.layerCache().isNull());
}

TEST_F(RealSizeTest, WithNothingToComposeWithTheChangePassesUnchanged)
{
    visualization.setLayer(halves(QSize(8, 8)), QPainter::CompositionMode_SourceOver);
    const QImage change = filled(QSize(3, 2), qRgba(10, 20, 30, 40));
    realSize.chain(change, QRect(1, 1, 3, 2));
    ASSERT_EQ(realSize.affectedArea(), QList<QRect>({QRect(1, 1, 3, 2)}));
    // The same cache key shows that the very image handed in comes out, with no pass through a
    // painter that could round its half-transparent colours.
    EXPECT_EQ(realSize.output(QRect(1, 1, 3, 2)).cacheKey(), change.cacheKey());
}

TEST_F(RealSizeTest, BeforeTheChangeAtHalfOpacityAfterAndMaskComposeToTheComputedPixels)
{
    const QSize document(6, 6);
    visualization.setLayer(filled(document, 0), QPainter::CompositionMode_SourceOver);
    visualization.setBefore(filled(document, qRgb(0, 0, 255)), QPainter::CompositionMode_SourceOver);
    visualization.setAfter(filled(document, qRgba(0, 255, 0, 128), QImage::Format_ARGB32));
    visualization.setMask(filled(document, qRgba(255, 255, 255, 128), QImage::Format_ARGB32));
    visualization.setCurrentLayerOpacity(0.5);
    const QRect rect(2, 1, 3, 2);
    realSize.chain(filled(rect.size(), qRgb(255, 0, 0)), rect);
    ASSERT_EQ(realSize.affectedArea(), QList<QRect>({rect}));
    const QImage composed = realSize.output(rect);
    ASSERT_EQ(composed.size(), rect.size());

    // Red at half opacity over blue, the half-transparent green over it, then kept at the mask's
    // alpha; premultiplied values.
    const double a = 128 / 255.0;
    const double red = 255 * 0.5;
    const double blue = 255 * 0.5;
    const double r = red * (1 - a) * a;
    const double g = 255 * a * a;
    const double b = blue * (1 - a) * a;
    const QRgb expected = qRgba(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)), 128);
    // pixel() gives the stored value of a premultiplied image, so the conversion brings the result
    // into the form of the expected colour. The tolerance of 1 allows for rounding to 8 bits at
    // the separate steps.
    const QImage premultiplied = composed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            EXPECT_TRUE(near(premultiplied.pixel(x, y), expected, 1))
                << x << "," << y << " " << std::hex << premultiplied.pixel(x, y) << " "
                << expected;
}

TEST_F(RealSizeTest, AClearMaskCutsWholeWhateverTheLayersOpacityWithNothingAbove)
{
    const QSize document(4, 4);
    visualization.setLayer(filled(document, 0), QPainter::CompositionMode_SourceOver);
    visualization.setMask(filled(document, qRgba(255, 255, 255, 0), QImage::Format_ARGB32));
    // The opacity belongs to the change only. Were it still in force when the mask is applied,
    // part of the red would survive the clear mask.
    visualization.setCurrentLayerOpacity(0.5);
    const QRect rect(1, 1, 2, 2);
    realSize.chain(filled(rect.size(), qRgb(255, 0, 0)), rect);
    const QImage composed = realSize.output(rect);
    ASSERT_EQ(composed.size(), rect.size());
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            EXPECT_EQ(qAlpha(composed.pixel(x, y)), 0) << x << "," << y;
}

TEST_F(RealSizeTest, AMaterialShowsOnlyWhereTheNewPaintIs)
{
    const QSize document(4, 4);
    visualization.setLayer(filled(document, 0), QPainter::CompositionMode_SourceOver);
    visualization.setMaterialPattern(filled(document, qRgb(0, 200, 0)));
    QImage change = filled(QSize(2, 1), 0);
    // One opaque pixel beside a transparent one: the first must take the material's colour with no
    // red left, the second must stay clear although the pattern covers it too.
    change.setPixel(0, 0, qRgb(255, 0, 0));
    realSize.chain(change, QRect(1, 1, 2, 1));
    const QImage composed = realSize.output(QRect(1, 1, 2, 1));
    EXPECT_EQ(composed.pixel(0, 0), qRgb(0, 200, 0));
    EXPECT_EQ(qAlpha(composed.pixel(1, 0)), 0);
}

TEST_F(RealSizeTest, WhatLiesPastTheLayersBelowCountsAsTransparent)
{
    visualization.setLayer(filled(QSize(4, 4), 0), QPainter::CompositionMode_SourceOver);
    visualization.setBefore(filled(QSize(4, 4), qRgb(0, 0, 255)), QPainter::CompositionMode_SourceOver);
    // Reaches from (2, 2) to (5, 5), two pixels past the 4 x 4 image below. In the result (1, 1)
    // is document pixel (3, 3), the last one covered, and (2, 1) is (4, 3), already outside.
    const QRect rect(2, 2, 4, 4);
    realSize.chain(filled(rect.size(), 0), rect);
    const QImage composed = realSize.output(rect);
    ASSERT_EQ(composed.size(), QSize(4, 4));
    EXPECT_EQ(composed.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(composed.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(composed.pixel(2, 1), 0u);
    EXPECT_EQ(composed.pixel(3, 3), 0u);
}

// A tool that is a visible-size target.
class SizeFilter : public VisibleAreaVisualisationFilter
{
public:
    using VisibleAreaVisualisationFilter::VisibleAreaVisualisationFilter;
    QString toolName() const override { return QStringLiteral("Size filter"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return QStringLiteral("{size-filter}"); }
    // Does nothing, so the filter can be driven directly, without a tool handler.
    void setup(ToolHandler *) override { }
};

TEST(VisibleAreaVisualisationFilter, IsMadeWithoutParentHasNoInputAndQueuesAsATarget)
{
    QObject owner;
    SizeFilter filter(&owner);
    // The object passed in does not become the parent, so it will not delete the filter; whoever
    // makes the filter has to destroy it, here the end of the scope.
    EXPECT_EQ(filter.parent(), nullptr);
    EXPECT_TRUE(filter.input().isNull());
    EXPECT_TRUE(filter.inputRect().isNull());
    filter.scaleChanged(50);
    filter.sizeChanged(QSize(3, 3));
    const QImage change = filled(QSize(1, 1), qRgb(1, 2, 3));
    filter.chain(change, QRect(0, 0, 1, 1));
    EXPECT_EQ(filter.affectedArea().size(), 1);
    // The pixel comes out at its own size although 50 per cent was reported: the base does not
    // scale what it is given.
    EXPECT_EQ(filter.output(QRect()), change);
}

} // namespace
