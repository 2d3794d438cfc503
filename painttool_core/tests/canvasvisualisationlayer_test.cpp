// The canvas overlays and the rectangle scaling they use: the visualisation layer's updates from
// chains and scene changes, its vector rectangles and rendering at a zoom, the visible-size
// layer's copy and the material layer's Source copy.

#include "chaintestsupport.h"

#include "base/paintchain.h"
#include "canvas/canvasmateriallayer.h"
#include "canvas/canvasvisualisationlayer.h"
#include "vector/vectorlayer.h"
#include "base/recthelpers.h"
#include "canvas/visiblesizelayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QImage filledImage(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The blob a vector layer writes for one path, the outline of a rectangle at (2, 2) of 6 x 4.
QByteArray rectangleContent()
{
    VectorLayer source;
    QPainterPath path;
    path.addRect(2, 2, 6, 4);
    source.addNewPath(path);
    return source.serealize();
}

TEST(RectScalingTest, EachOperatorScalesCornerAndSize)
{
    // (3, 5, 7, 9) times 1.5: left 4.5, top 7.5, width 10.5, height 13.5.
    EXPECT_EQ(QRect(3, 5, 7, 9) * 1.5, QRectF(4.5, 7.5, 10.5, 13.5));
    // Over 2: 1.5, 2.5, 3.5, 4.5.
    EXPECT_EQ(QRect(3, 5, 7, 9) / 2.0, QRectF(1.5, 2.5, 3.5, 4.5));
    EXPECT_EQ(QRectF(1.0, 2.0, 3.0, 4.0) / 0.5, QRectF(2.0, 4.0, 6.0, 8.0));
    // A negative corner scales too: (-4, -2) * 0.25.
    EXPECT_EQ(QRect(-4, -2, 8, 4) * 0.25, QRectF(-1.0, -0.5, 2.0, 1.0));
}

TEST(CanvasVisualisationLayerTest, SceneChangesReportedTogetherGiveOneBoundingUpdate)
{
    CanvasVisualisationLayer layer;
    QSignalSpy updated(&layer, &CanvasVisualisationLayer::updated);
    emit layer.scene()->changed({QRectF(0, 0, 10, 10), QRectF(100, 100, 10, 10)});
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated[0][0].toRect(), QRect(0, 0, 110, 110));

    // An empty report gives an empty rectangle.
    emit layer.scene()->changed({});
    ASSERT_EQ(updated.count(), 2);
    EXPECT_TRUE(updated[1][0].toRect().isEmpty());
}

TEST(CanvasVisualisationLayerTest, ChainReplacesUnderTheRectangleAndClearKeepsTheSize)
{
    CanvasVisualisationLayer layer;
    QSignalSpy updated(&layer, &CanvasVisualisationLayer::updated);
    // Before the first resize nothing is painted, but the update still goes out.
    layer.chain(filledImage(QSize(4, 4), qRgba(255, 0, 0, 255)), QRect(0, 0, 4, 4));
    ASSERT_EQ(updated.count(), 1);
    EXPECT_TRUE(layer.input().isNull());

    layer.resize(QSize(30, 20));
    EXPECT_EQ(layer.inputRect(), QRect(0, 0, 30, 20));
    layer.chain(filledImage(QSize(30, 20), qRgba(0, 0, 255, 255)), QRect(0, 0, 30, 20));
    const QRgb shade = qRgba(0, 40, 0, 64);
    layer.chain(filledImage(QSize(10, 10), shade), QRect(2, 3, 4, 5));
    EXPECT_EQ(layer.input().pixel(2, 3), shade);
    EXPECT_EQ(layer.input().pixel(5, 7), shade);
    EXPECT_EQ(layer.input().pixel(6, 7), qRgba(0, 0, 255, 255));
    EXPECT_EQ(updated.count(), 3);
    EXPECT_EQ(updated[2][0].toRect(), QRect(2, 3, 4, 5));
    EXPECT_EQ(layer.affectedArea().size(), 3);

    layer.clear();
    const QImage cleared = layer.input();
    EXPECT_EQ(cleared.size(), QSize(30, 20));
    for (int y = 0; y < cleared.height(); ++y)
        for (int x = 0; x < cleared.width(); ++x)
            ASSERT_EQ(cleared.pixel(x, y), 0u) << x << "," << y;
}

TEST(CanvasVisualisationLayerTest, VectorRectanglesStayUntilTheOutputIsTaken)
{
    CanvasVisualisationLayer layer;
    QSignalSpy updated(&layer, &CanvasVisualisationLayer::updated);
    layer.vectorChain(layer.vectorInput(), QRect(1, 1, 5, 5));
    layer.vectorChain(layer.vectorInput(), QRect(8, 8, 2, 2));
    const QList<QRect> both{QRect(1, 1, 5, 5), QRect(8, 8, 2, 2)};
    EXPECT_EQ(layer.vectorAffectedArea(), both);
    EXPECT_EQ(layer.vectorAffectedArea(), both);
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(layer.vectorOutput(), layer.vectorInput());
    EXPECT_TRUE(layer.vectorAffectedArea().isEmpty());
}

// Content handed on for several rectangles at once (as a chain hands it below the selection's
// overlay, which notes its outline's rectangle beside the one it was given) is read into the
// scene once, where vectorChain per rectangle reads it each time: each rectangle is noted and
// reported in order, and the scene holds the content.
TEST(CanvasVisualisationLayerTest, ContentForSeveralRectanglesIsReadOnce)
{
    const QByteArray content = rectangleContent();
    const QList<QRect> rects {QRect(1, 1, 5, 5), QRect(8, 8, 2, 2)};

    CanvasVisualisationLayer each;
    QSignalSpy eachRead(each.scene(), &VectorLayer::rectsUpdated);
    for (const QRect &rect : rects)
        each.vectorChain(content, rect);
    EXPECT_EQ(eachRead.count(), 2);

    CanvasVisualisationLayer layer;
    QSignalSpy updated(&layer, &CanvasVisualisationLayer::updated);
    QSignalSpy read(layer.scene(), &VectorLayer::rectsUpdated);
    layer.vectorChainAreas(content, rects);
    EXPECT_EQ(read.count(), 1);
    ASSERT_EQ(updated.count(), 2);
    EXPECT_EQ(updated.at(0).at(0).toRect(), rects[0]);
    EXPECT_EQ(updated.at(1).at(0).toRect(), rects[1]);
    EXPECT_EQ(layer.vectorAffectedArea(), rects);
    EXPECT_EQ(layer.vectorInput(), content);
    EXPECT_EQ(layer.vectorInput(), each.vectorInput());

    // No rectangle: nothing is read, noted or reported.
    CanvasVisualisationLayer untouched;
    QSignalSpy untouchedUpdated(&untouched, &CanvasVisualisationLayer::updated);
    const QByteArray empty = untouched.vectorInput();
    untouched.vectorChainAreas(content, {});
    EXPECT_EQ(untouchedUpdated.count(), 0);
    EXPECT_TRUE(untouched.vectorAffectedArea().isEmpty());
    EXPECT_EQ(untouched.vectorInput(), empty);
}

// An overlay in the middle of a chain hands the content it has just read on as the very blob it
// came in when its scene writes the same bytes (read whole, a blob a layer made), and its own
// serialisation otherwise; every way, the rectangles go down and are forgotten.
TEST(CanvasVisualisationLayerTest, ContentJustReadGoesOnAsItCameOnlyWhenTheSceneWritesItsBytes)
{
    const QByteArray written = rectangleContent();
    // The same content, stored without compression: other bytes than a layer writes.
    const QByteArray stored = qCompress(qUncompress(written), 0);
    ASSERT_NE(stored, written);
    const QList<QRect> rects {QRect(1, 1, 5, 5), QRect(8, 8, 2, 2)};
    for (const QByteArray &blob : {written, stored}) {
        const bool asWritten = blob.isSharedWith(written);
        VectorPaintChain chain;
        RecordingVectorTarget bottom;
        CanvasVisualisationLayer overlay;
        RecordingVectorTarget top;
        chain.addVectorTarget(&bottom);
        chain.addVectorTarget(&overlay);
        chain.addVectorTarget(&top);
        top.content = blob;
        top.changed = rects;
        chain.updateChain();
        ASSERT_EQ(bottom.vectorReceived.size(), rects.size()) << asWritten;
        for (int i = 0; i < rects.size(); ++i) {
            const QByteArray &handed = bottom.vectorReceived.at(i).data;
            EXPECT_EQ(bottom.vectorReceived.at(i).rect, rects[i]) << asWritten;
            EXPECT_EQ(handed.isSharedWith(blob), asWritten) << asWritten;
            EXPECT_EQ(handed, overlay.vectorInput()) << asWritten;
            EXPECT_EQ(handed, written) << asWritten;
        }
        EXPECT_TRUE(overlay.vectorAffectedArea().isEmpty()) << asWritten;
    }

    // Asked for another blob than it read, the overlay answers its own serialisation.
    CanvasVisualisationLayer overlay;
    overlay.vectorChainAreas(written, rects);
    const QByteArray other = VectorLayer().serealize();
    const QByteArray answered = overlay.vectorPassOn(other);
    EXPECT_EQ(answered, written);
    EXPECT_FALSE(answered.isSharedWith(other));
    EXPECT_TRUE(overlay.vectorAffectedArea().isEmpty());
}

// At the chain's bottom the output is never taken: the same area updated again and again is
// noted once.
TEST(CanvasVisualisationLayerTest, AnAreaNotedAlreadyIsNotNotedAgain)
{
    CanvasVisualisationLayer layer;
    QSignalSpy updated(&layer, &CanvasVisualisationLayer::updated);
    for (int i = 0; i < 20; ++i) {
        layer.vectorChain(layer.vectorInput(), QRect(0, 0, 64, 64));
        layer.vectorChain(layer.vectorInput(), QRect(8, 8, 4, 4));
    }
    EXPECT_EQ(layer.vectorAffectedArea(), QList<QRect>({QRect(0, 0, 64, 64)}));
    EXPECT_EQ(updated.count(), 40);
}

// Areas at ever other places (the UV layouts of the objects selected one after another) stay a
// few rectangles that cover them all; a larger area replaces the ones it covers.
TEST(CanvasVisualisationLayerTest, AreasAtEverOtherPlacesStayFewAndCoverThemAll)
{
    CanvasVisualisationLayer layer;
    QRect all;
    for (int i = 0; i < 200; ++i) {
        const QRect area((i * 37) % 500, (i * 53) % 400, 3 + i % 7, 2 + i % 5);
        all |= area;
        layer.vectorChain(layer.vectorInput(), area);
    }
    const QList<QRect> noted = layer.vectorAffectedArea();
    EXPECT_LE(noted.size(), MostNotedAreas);
    QRect covered;
    for (const QRect &area : noted)
        covered |= area;
    EXPECT_EQ(covered, all);

    CanvasVisualisationLayer replaced;
    replaced.vectorChain(replaced.vectorInput(), QRect(1, 1, 2, 2));
    replaced.vectorChain(replaced.vectorInput(), QRect(20, 20, 2, 2));
    replaced.vectorChain(replaced.vectorInput(), QRect(5, 5, 2, 2));
    replaced.vectorChain(replaced.vectorInput(), QRect(0, 0, 10, 10));
    EXPECT_EQ(replaced.vectorAffectedArea(),
        QList<QRect>({QRect(20, 20, 2, 2), QRect(0, 0, 10, 10)}));
}

TEST(CanvasVisualisationLayerTest, RenderDrawsTheOverlayInBlocksAtTheZoom)
{
    CanvasVisualisationLayer layer;
    layer.resize(QSize(4, 4));
    layer.chain(filledImage(QSize(1, 1), qRgba(255, 0, 0, 255)), QRect(1, 2, 1, 1));
    QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
    target.fill(qRgba(0, 0, 0, 255));
    QPainter painter(&target);
    layer.render(&painter, QRectF(0, 0, 8, 8), 2.0);
    painter.end();
    // Overlay pixel (1, 2) becomes the block (2..3, 4..5); the transparent rest leaves black.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inBlock = x >= 2 && x <= 3 && y >= 4 && y <= 5;
            ASSERT_EQ(target.pixel(x, y), inBlock ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 255))
                << x << "," << y;
        }
}

TEST(CanvasVisualisationLayerTest, RenderOfABlankOverlayChangesOnlyWhatTheModeReplaces)
{
    // What a render leaves at a target pixel that the overlay left transparent, after the
    // overlay's history: blended over, transparent pixels change nothing; copied with Source,
    // they replace the target's, whether or not the overlay was ever drawn on.
    struct Case
    {
        const char *history;
        bool chained;
        bool cleared;
        QPainter::CompositionMode mode;
        QRgb expected;
    };
    const QRgb black = qRgba(0, 0, 0, 255);
    const Case cases[] = {
        {"new, blended", false, false, QPainter::CompositionMode_SourceOver, black},
        {"new, copied", false, false, QPainter::CompositionMode_Source, 0u},
        {"chained and cleared, blended", true, true, QPainter::CompositionMode_SourceOver, black},
        {"chained and cleared, copied", true, true, QPainter::CompositionMode_Source, 0u},
        {"chained, blended", true, false, QPainter::CompositionMode_SourceOver, black},
    };
    for (const Case &c : cases) {
        CanvasVisualisationLayer layer;
        layer.resize(QSize(4, 4));
        // A scene change marks nothing in the overlay's pixels.
        emit layer.scene()->changed({QRectF(0, 0, 4, 4)});
        if (c.chained)
            layer.chain(filledImage(QSize(1, 1), qRgba(255, 0, 0, 255)), QRect(1, 2, 1, 1));
        if (c.cleared)
            layer.clear();
        QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
        target.fill(black);
        QPainter painter(&target);
        painter.setCompositionMode(c.mode);
        layer.render(&painter, QRectF(0, 0, 8, 8), 2.0);
        painter.end();
        EXPECT_EQ(target.pixel(0, 0), c.expected) << c.history;
        const QRgb block = c.chained && !c.cleared ? qRgba(255, 0, 0, 255) : c.expected;
        EXPECT_EQ(target.pixel(2, 4), block) << c.history;
    }
}

TEST(VisibleSizeLayerTest, CopyIsReplacedPaintedIntoOrDropped)
{
    QImage full(8, 8, QImage::Format_ARGB32_Premultiplied);
    full.fill(0);
    VisibleSizeLayer layer;
    layer.setRealSizeLayer(&full);
    // The canvas gives its widget size before anything is painted at it.
    layer.setCurrentVisibleSize(QSize(6, 4));
    EXPECT_EQ(layer.realSizeLayer(), &full);
    QSignalSpy updated(&layer, &VisibleSizeLayer::realSizeDataUpdated);
    EXPECT_FALSE(layer.isValid());

    layer.chain(filledImage(QSize(6, 4), qRgba(0, 0, 90, 255)), QRect(0, 0, 6, 4));
    ASSERT_TRUE(layer.isValid());
    // A part is painted into the copy.
    layer.chain(filledImage(QSize(2, 2), qRgba(90, 0, 0, 255)), QRect(1, 1, 2, 2));
    EXPECT_EQ(layer.input().size(), QSize(6, 4));
    EXPECT_EQ(layer.input().pixel(2, 2), qRgba(90, 0, 0, 255));
    EXPECT_EQ(layer.input().pixel(3, 2), qRgba(0, 0, 90, 255));
    // The whole rectangle replaces it.
    layer.chain(filledImage(QSize(6, 4), qRgba(0, 70, 0, 255)), QRect(0, 0, 6, 4));
    EXPECT_EQ(layer.input().pixel(2, 2), qRgba(0, 70, 0, 255));
    // A null image drops it, and so does a new widget size.
    layer.chain(QImage(), QRect());
    EXPECT_FALSE(layer.isValid());
    layer.chain(filledImage(QSize(6, 4), qRgba(0, 70, 0, 255)), QRect(0, 0, 6, 4));
    layer.setCurrentVisibleSize(QSize(12, 8));
    EXPECT_FALSE(layer.isValid());
    EXPECT_EQ(layer.currentVisibleSize(), QSize(12, 8));
    EXPECT_EQ(updated.count(), 5);
    EXPECT_EQ(updated[1][0].toRect(), QRect(1, 1, 2, 2));
}

TEST(CanvasMaterialLayerTest, ResizeClearsAndChainCopiesWithSource)
{
    CanvasMaterialLayer layer;
    QSignalSpy updated(&layer, &CanvasMaterialLayer::updated);
    layer.resize(QSize(10, 10));
    EXPECT_EQ(layer.input().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(layer.input().pixel(9, 9), 0u);
    layer.chain(filledImage(QSize(10, 10), qRgba(0, 0, 100, 255)), QRect(0, 0, 10, 10));
    const QRgb glaze = qRgba(20, 0, 0, 40);
    layer.chain(filledImage(QSize(3, 3), glaze), QRect(4, 4, 3, 3));
    EXPECT_EQ(layer.input().pixel(4, 4), glaze);
    EXPECT_EQ(layer.input().pixel(7, 4), qRgba(0, 0, 100, 255));
    ASSERT_EQ(updated.count(), 2);
    EXPECT_EQ(updated[1][0].toRect(), QRect(4, 4, 3, 3));
    EXPECT_EQ(layer.affectedArea().size(), 2);
}

TEST(CanvasMaterialLayerTest, ASmallerImageIsStretchedOverTheRectangleAndReplacesIt)
{
    CanvasMaterialLayer layer;
    layer.resize(QSize(12, 12));
    EXPECT_EQ(layer.inputRect(), QRect(0, 0, 12, 12));
    layer.chain(filledImage(QSize(12, 12), qRgba(0, 0, 100, 255)), QRect(0, 0, 12, 12));
    // A 2 x 2 half-transparent image over the 8 x 6 rectangle at (2, 3): every pixel of the
    // rectangle takes it (no blending with the blue below), none outside it does.
    const QRgb glaze = qRgba(40, 0, 0, 80);
    layer.chain(filledImage(QSize(2, 2), glaze), QRect(2, 3, 8, 6));
    const QImage preview = layer.input();
    struct Case
    {
        QPoint at;
        QRgb expected;
    };
    const Case cases[] = {{QPoint(2, 3), glaze}, {QPoint(9, 8), glaze}, {QPoint(5, 5), glaze},
        {QPoint(10, 8), qRgba(0, 0, 100, 255)}, {QPoint(9, 9), qRgba(0, 0, 100, 255)},
        {QPoint(1, 3), qRgba(0, 0, 100, 255)}};
    for (const Case &c : cases)
        EXPECT_EQ(preview.pixel(c.at), c.expected) << c.at.x() << "," << c.at.y();
}

// A whole preview of the layer's size and format is taken as it is, sharing its pixels (no second
// picture of the preview); a part drawn in later changes the layer's picture, never the preview
// its sender keeps. Any other image is drawn as before.
TEST(CanvasMaterialLayerTest, AWholePreviewIsSharedAndAPartDrawnLaterLeavesItAsItWas)
{
    const QRgb blue = qRgba(0, 0, 100, 255);
    const QRgb glaze = qRgba(20, 0, 0, 40);
    struct Case
    {
        const char *name;
        QImage image;
        QRect rect;
        bool shared;
    };
    const QImage whole = filledImage(QSize(10, 10), blue);
    const Case cases[] = {
        {"whole, premultiplied", whole, QRect(0, 0, 10, 10), true},
        {"whole, not premultiplied", whole.convertToFormat(QImage::Format_ARGB32),
            QRect(0, 0, 10, 10), false},
        {"the layer's size over a part", whole, QRect(0, 0, 5, 5), false},
        {"smaller, stretched over the whole", filledImage(QSize(5, 5), blue), QRect(0, 0, 10, 10),
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasMaterialLayer layer;
        QSignalSpy updated(&layer, &CanvasMaterialLayer::updated);
        layer.resize(QSize(10, 10));
        const QImage sent = c.image;
        const QImage before = sent.copy();
        layer.chain(sent, c.rect);
        EXPECT_EQ(layer.input().constBits() == sent.constBits(), c.shared);
        EXPECT_EQ(layer.input().format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(layer.input().pixel(c.rect.topLeft()), blue);
        ASSERT_EQ(updated.count(), 1);
        EXPECT_EQ(updated[0][0].toRect(), c.rect);

        layer.chain(filledImage(QSize(3, 3), glaze), QRect(1, 1, 3, 3));
        EXPECT_EQ(layer.input().pixel(2, 2), glaze);
        EXPECT_EQ(sent, before);
        EXPECT_NE(layer.input().constBits(), sent.constBits());
    }
}

} // namespace
