// The live compositing target: which pieces it queues and the area they cover, how it lays a
// piece between the layers below and above with the layer's opacity, modes, material and the
// mask, what it hands out with nothing queued, and the same through a real document and layer
// manager.

#include "chaintestsupport.h"
#include "layerstestsupport.h"

#include "document/layermanagervisualization.h"
#include "base/paintchain.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

const QSize Canvas(4, 4);

QImage filled(const QSize &size, QRgb premultipliedColour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(premultipliedColour);
    return image;
}

QRgb premultipliedAt(const QImage &image, int x, int y)
{
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return reinterpret_cast<const QRgb *>(converted.constScanLine(y))[x];
}

void expectPixel(const QImage &image, int x, int y, QRgb expected, const std::string &what)
{
    ASSERT_FALSE(image.isNull()) << what;
    const QRgb actual = premultipliedAt(image, x, y);
    EXPECT_NEAR(qRed(actual), qRed(expected), 1) << what << " red at " << x << "," << y;
    EXPECT_NEAR(qGreen(actual), qGreen(expected), 1) << what << " green at " << x << "," << y;
    EXPECT_NEAR(qBlue(actual), qBlue(expected), 1) << what << " blue at " << x << "," << y;
    EXPECT_NEAR(qAlpha(actual), qAlpha(expected), 1) << what << " alpha at " << x << "," << y;
}

// Nothing around the layer: every image null.
void clearSurroundings(LayerManagerVisualization &target)
{
    target.setMask(QImage());
    target.setBefore(QImage(), QPainter::CompositionMode_SourceOver);
    target.setAfter(QImage());
    target.setMaterialPattern(QImage());
}

// The output of target once layer, read through a reader or held, is set in Source Over and its
// whole picture chained.
QImage chainedWholeLayer(LayerManagerVisualization &target, const QImage &layer, bool read)
{
    if (read)
        target.setLayerReader([layer] { return layer; }, QPainter::CompositionMode_SourceOver);
    else
        target.setLayer(layer, QPainter::CompositionMode_SourceOver);
    target.chain(layer, layer.rect());
    return target.output(QRect());
}

} // namespace

TEST(LayerManagerVisualization, StartsWithItsInitialImagesAndState)
{
    const LayerManagerVisualization target;
    ASSERT_EQ(target.mask().size(), QSize(1, 1));
    EXPECT_EQ(target.mask().pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(target.before().size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(target.before().pixel(0, 0)), 0);
    EXPECT_EQ(target.after().size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(target.after().pixel(0, 0)), 0);
    EXPECT_TRUE(target.layer().isNull());
    EXPECT_TRUE(target.material().isNull());
    EXPECT_EQ(target.beforeCM(), QPainter::CompositionMode_SourceOver);
    EXPECT_EQ(target.layerCM(), QPainter::CompositionMode_SourceOver);
    EXPECT_TRUE(target.isLayerVisible());
    EXPECT_FALSE(target.isTextLayer());
    EXPECT_FALSE(target.isWorkWithText());
    EXPECT_FALSE(target.isLocked());
    EXPECT_DOUBLE_EQ(target.currentLayerOpacity(), 1.0);
}

TEST(LayerManagerVisualization, CompositionCases)
{
    const QRgb red = qRgba(255, 0, 0, 255);
    struct Case
    {
        const char *name;
        std::function<void(LayerManagerVisualization &, const QImage &piece)> run;
    };
    const QList<Case> cases = {
        {"a fresh target composes: transparent but for the white mask's pixel (0, 0)",
            [&](LayerManagerVisualization &t, const QImage &piece) {
                t.chain(piece, QRect(QPoint(0, 0), Canvas));
                const QImage out = t.output(QRect());
                ASSERT_EQ(out.size(), Canvas);
                EXPECT_NE(out.cacheKey(), piece.cacheKey());
                expectPixel(out, 0, 0, red, "the mask's pixel");
                expectPixel(out, 1, 0, 0, "beyond the mask");
                expectPixel(out, 3, 3, 0, "beyond the mask");
                // A piece away from (0, 0) is cut away whole.
                t.chain(filled(QSize(2, 2), red), QRect(2, 2, 2, 2));
                const QImage away = t.output(QRect());
                expectPixel(away, 0, 0, 0, "away from the mask");
                expectPixel(away, 1, 1, 0, "away from the mask");
            }},
        {"nothing around the layer: the very image given is queued",
            [&](LayerManagerVisualization &t, const QImage &piece) {
                clearSurroundings(t);
                t.chain(piece, QRect(1, 1, 4, 4));
                EXPECT_EQ(t.affectedArea(), QList<QRect>({QRect(1, 1, 4, 4)}));
                const QImage out = t.output(QRect());
                EXPECT_EQ(out.cacheKey(), piece.cacheKey());
                EXPECT_EQ(out.constBits(), piece.constBits());
            }},
        {"a locked or hidden layer, or an invalid rectangle, queues nothing",
            [&](LayerManagerVisualization &t, const QImage &piece) {
                t.setLocked(true);
                t.chain(piece, QRect(QPoint(0, 0), Canvas));
                EXPECT_TRUE(t.affectedArea().isEmpty());
                t.setLocked(false);
                t.setLayerVisible(false);
                t.chain(piece, QRect(QPoint(0, 0), Canvas));
                EXPECT_TRUE(t.affectedArea().isEmpty());
                t.setLayerVisible(true);
                t.chain(piece, QRect());
                EXPECT_TRUE(t.affectedArea().isEmpty());
            }},
        {"the shown area bounds the pieces queued since it was last taken, dropped ones aside",
            [&](LayerManagerVisualization &t, const QImage &piece) {
                EXPECT_TRUE(t.takeShownArea().isEmpty());
                t.chain(piece, QRect(0, 0, 2, 2));
                clearSurroundings(t);
                t.chain(piece, QRect(3, 1, 1, 2));
                t.setLocked(true);
                t.chain(piece, QRect(0, 3, 4, 1));
                // (0, 0)-(1, 1) and (3, 1)-(3, 2) lie in (0, 0)-(3, 2); the locked row 3 does not
                // count.
                EXPECT_EQ(t.takeShownArea(), QRect(0, 0, 4, 3));
                EXPECT_TRUE(t.takeShownArea().isEmpty());
            }},
        {"a text layer queues only while the text tool works on it",
            [&](LayerManagerVisualization &t, const QImage &piece) {
                clearSurroundings(t);
                t.setIsTextLayer(true);
                t.chain(piece, QRect(QPoint(0, 0), Canvas));
                EXPECT_TRUE(t.affectedArea().isEmpty());
                t.setWorkWithText(true);
                t.chain(piece, QRect(QPoint(0, 0), Canvas));
                EXPECT_EQ(t.affectedArea().size(), 1);
            }},
        {"a transparent mask pixel is transparent whatever lies below or above",
            [&](LayerManagerVisualization &t, const QImage &piece) {
                QImage mask = filled(Canvas, qRgba(255, 255, 255, 255));
                mask.setPixel(1, 2, 0);
                t.setMask(mask);
                t.setBefore(
                    filled(Canvas, qRgba(0, 255, 0, 255)), QPainter::CompositionMode_SourceOver);
                t.setCurrentLayerOpacity(0.5);
                // Without anything above: the mask cuts at full strength despite the opacity.
                t.setAfter(QImage());
                t.chain(piece, QRect(QPoint(0, 0), Canvas));
                expectPixel(t.output(QRect()), 1, 2, 0, "no layers above");
                t.setAfter(filled(Canvas, qRgba(0, 0, 200, 200)));
                t.chain(piece, QRect(QPoint(0, 0), Canvas));
                const QImage out = t.output(QRect());
                expectPixel(out, 1, 2, 0, "layers above");
                // Elsewhere: red at 0.5 over green (127.5, 127.5, 0, 255), then blue of alpha 200
                // over that keeps 55/255: (27.5, 27.5, 200, 255).
                expectPixel(out, 0, 0, qRgba(28, 27, 200, 255), "unmasked");
            }},
        {"a material shows its own pixel at the painted alpha times the opacity",
            [&](LayerManagerVisualization &t, const QImage &) {
                clearSurroundings(t);
                t.setMaterialPattern(filled(Canvas, qRgba(0, 0, 255, 255)));
                t.setCurrentLayerOpacity(0.5);
                // Red painted at alpha 128: blue at 128 x 0.5 = 64.
                t.chain(filled(QSize(2, 2), qRgba(128, 0, 0, 128)), QRect(1, 1, 2, 2));
                const QImage out = t.output(QRect());
                ASSERT_EQ(out.size(), QSize(2, 2));
                expectPixel(out, 0, 0, qRgba(0, 0, 64, 64), "shaped material");
                // Unpainted pixels stay clear.
                t.chain(filled(QSize(2, 2), 0), QRect(1, 1, 2, 2));
                expectPixel(t.output(QRect()), 1, 1, 0, "nothing painted");
            }},
        {"Multiply under the layer at 0.5; its mode does not reach the layers above",
            [&](LayerManagerVisualization &t, const QImage &) {
                clearSurroundings(t);
                t.setBefore(
                    filled(Canvas, qRgba(200, 100, 255, 255)), QPainter::CompositionMode_Multiply);
                t.setLayer(filled(Canvas, 0), QPainter::CompositionMode_Multiply);
                t.setAfter(filled(Canvas, qRgba(128, 128, 128, 128)));
                t.setCurrentLayerOpacity(0.5);
                t.chain(filled(Canvas, qRgba(0, 255, 51, 255)), QRect(QPoint(0, 0), Canvas));
                // Multiply at 0.5 over opaque d: d x (s / 2 + 1 / 2): (100, 100, 153).
                // The flattened layers above, white at 128, laid on normally: 128 + d x 127 /
                // 255: (178, 178, 204). (Multiplied they would leave (100, 100, 153).)
                expectPixel(t.output(QRect()), 2, 2, qRgba(178, 178, 204, 255), "modes");
            }},
        {"an above painter lays the layers above on, each in its own mode",
            [&](LayerManagerVisualization &t, const QImage &) {
                clearSurroundings(t);
                t.setBefore(filled(Canvas, qRgba(200, 100, 255, 255)),
                    QPainter::CompositionMode_SourceOver);
                t.setAfter(filled(Canvas, qRgba(0, 0, 0, 255)));
                QList<QRect> asked;
                t.setAbovePainter([&asked](QPainter &painter, const QRect &rect) {
                    asked << rect;
                    // A layer above in Clear: the whole piece goes.
                    painter.setCompositionMode(QPainter::CompositionMode_Clear);
                    painter.drawImage(QPoint(0, 0), filled(rect.size(), 0));
                });
                t.chain(filled(QSize(2, 2), qRgba(0, 255, 51, 255)), QRect(1, 1, 2, 2));
                EXPECT_EQ(asked, QList<QRect>({QRect(1, 1, 2, 2)}));
                expectPixel(t.output(QRect()), 1, 1, 0, "cleared by the layer above");
                // Nothing else around the layer: the painter alone keeps the piece composed.
                t.setBefore(QImage(), QPainter::CompositionMode_SourceOver);
                t.setAfter(QImage());
                t.chain(filled(QSize(2, 2), qRgba(0, 255, 51, 255)), QRect(1, 1, 2, 2));
                expectPixel(t.output(QRect()), 0, 0, 0, "composed, not passed through");
            }},
        {"two pieces come out in the order they went in, then the placeholder",
            [&](LayerManagerVisualization &t, const QImage &) {
                clearSurroundings(t);
                t.setBefore(
                    filled(Canvas, qRgba(0, 0, 0, 255)), QPainter::CompositionMode_SourceOver);
                t.chain(filled(QSize(1, 1), red), QRect(0, 0, 1, 1));
                t.chain(filled(QSize(2, 1), qRgba(0, 255, 0, 255)), QRect(2, 3, 2, 1));
                EXPECT_EQ(t.affectedArea(), QList<QRect>({QRect(0, 0, 1, 1), QRect(2, 3, 2, 1)}));
                const QImage first = t.output(QRect(2, 3, 2, 1));
                EXPECT_EQ(first.size(), QSize(1, 1));
                expectPixel(first, 0, 0, red, "first");
                EXPECT_EQ(t.affectedArea(), QList<QRect>({QRect(2, 3, 2, 1)}));
                const QImage second = t.output(QRect());
                EXPECT_EQ(second.size(), QSize(2, 1));
                expectPixel(second, 1, 0, qRgba(0, 255, 0, 255), "second");
                EXPECT_TRUE(t.affectedArea().isEmpty());
            }},
        {"empty queues hand out a 1 x 1 transparent image, not a null one",
            [&](LayerManagerVisualization &t, const QImage &) {
                const QImage out = t.output(QRect(0, 0, 4, 4));
                ASSERT_FALSE(out.isNull());
                EXPECT_EQ(out.size(), QSize(1, 1));
                EXPECT_EQ(out.format(), QImage::Format_ARGB32);
                EXPECT_EQ(out.pixel(0, 0), 0u);
            }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        LayerManagerVisualization target;
        row.run(target, filled(Canvas, red));
    }
}

TEST(LayerManagerVisualization, InputIsTheCurrentLayer)
{
    LayerManagerVisualization target;
    EXPECT_TRUE(target.input().isNull());
    const QImage layer = filled(QSize(6, 3), 0);
    target.setLayer(layer, QPainter::CompositionMode_Darken);
    EXPECT_EQ(target.input().cacheKey(), layer.cacheKey());
    EXPECT_EQ(target.inputRect(), QRect(0, 0, 6, 3));
    EXPECT_EQ(target.layerCM(), QPainter::CompositionMode_Darken);
}

// The whole layer passing with nothing below that holds it (a document set up or shown afresh) is
// composed on a picture of its own that starts transparent, as a stroke's piece is: its
// unpainted and masked pixels are exactly transparent, even where the heap held another picture
// of that size before, at a size whose pixels come from the system (300 x 300: 352 KiB) and at a
// small one; a layer read through a reader counts as the held one.
TEST(LayerManagerVisualization, TheWholeLayerStartsTransparent)
{
    const QRgb painted = qRgba(40, 80, 120, 255);
    for (const QSize size : {QSize(300, 300), QSize(6, 5)}) {
        for (const bool read : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width()) + (read ? ", read" : ", held"));
            // Freed memory the next picture of the size may take: all ones.
            filled(size, 0xffffffffu);
            // Painted on the left half, transparent on the right.
            QImage layer = filled(size, 0);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width() / 2; ++x)
                    layer.setPixel(x, y, painted);
            // The mask cuts the bottom row away.
            QImage mask = filled(size, qRgba(255, 255, 255, 255));
            for (int x = 0; x < size.width(); ++x)
                mask.setPixel(x, size.height() - 1, 0);
            LayerManagerVisualization target;
            clearSurroundings(target);
            target.setMask(mask);
            const QImage out = chainedWholeLayer(target, layer, read);
            ASSERT_EQ(out.size(), size);
            ASSERT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
            int wrong = 0;
            for (int y = 0; y < size.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(out.constScanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    const bool shown = x < size.width() / 2 && y < size.height() - 1;
                    wrong += line[x] != (shown ? painted : 0u);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

#ifdef Q_OS_LINUX
// The whole layer's picture holds in memory the pages the layer paints on and no others, whether
// they come in at once (every page painted: an opaque layer, read or held) or as the drawing
// reaches them (a layer with a transparent band of whole pages, which stay out); its pixels are the
// layer's either way. An opaque layer in a mode that draws nothing over transparent pixels
// (Destination) leaves every page out.
TEST(LayerManagerVisualization, TheWholeLayersPictureHoldsThePagesItPaints)
{
    const long page = sysconf(_SC_PAGESIZE);
    const QSize size(1021, 300);
    const QRgb painted = qRgba(40, 80, 120, 255);
    // Whether each whole page of the picture's pixels is resident.
    const auto residentPages = [page](const QImage &image) {
        const auto begin = reinterpret_cast<quintptr>(image.constBits());
        const quintptr first = (begin + quintptr(page) - 1) / quintptr(page) * quintptr(page);
        const quintptr last
            = (begin + quintptr(image.sizeInBytes())) / quintptr(page) * quintptr(page);
        std::vector<unsigned char> pages(size_t((last - first) / quintptr(page)));
        if (!pages.empty())
            mincore(reinterpret_cast<void *>(first), size_t(last - first), pages.data());
        return pages;
    };
    for (const bool band : {false, true}) {
        for (const bool read : {false, true}) {
            SCOPED_TRACE(std::string(band ? "band" : "opaque") + (read ? ", read" : ", held"));
            QImage layer = filled(size, painted);
            // Rows 100 to 199 transparent: about a hundred whole pages.
            if (band) {
                for (int y = 100; y < 200; ++y)
                    for (int x = 0; x < size.width(); ++x)
                        layer.setPixel(x, y, 0);
            }
            LayerManagerVisualization target;
            clearSurroundings(target);
            // As a document's: nothing above the layer, which composes the piece all the same.
            target.setAbovePainter([](QPainter &, const QRect &) {});
            const QImage out = chainedWholeLayer(target, layer, read);
            ASSERT_EQ(out.size(), size);
            // Read before the pixels are: a read brings in the pages it reads.
            const std::vector<unsigned char> pages = residentPages(out);
            ASSERT_GT(pages.size(), 200u);
            const auto begin = reinterpret_cast<quintptr>(out.constBits());
            int wrong = 0;
            int transparentPages = 0;
            for (size_t i = 0; i < pages.size(); ++i) {
                // The rows the page's bytes lie in.
                const quintptr first
                    = (begin + quintptr(page) - 1) / quintptr(page) * quintptr(page)
                    + i * quintptr(page) - begin;
                const int top = int(first / quintptr(out.bytesPerLine()));
                const int bottom = int((first + quintptr(page) - 1) / quintptr(out.bytesPerLine()));
                const bool transparent = band && top >= 100 && bottom < 200;
                transparentPages += transparent;
                wrong += bool(pages[i] & 1) == transparent;
            }
            EXPECT_EQ(wrong, 0);
            if (band)
                EXPECT_GT(transparentPages, 90);
            EXPECT_EQ(out, layer);
        }
    }
    LayerManagerVisualization target;
    clearSurroundings(target);
    target.setAbovePainter([](QPainter &, const QRect &) {});
    const QImage layer = filled(size, painted);
    target.setLayer(layer, QPainter::CompositionMode_Destination);
    target.setBefore(QImage(), QPainter::CompositionMode_Destination);
    target.chain(layer, layer.rect());
    const QImage out = target.output(QRect());
    ASSERT_EQ(out.size(), size);
    const std::vector<unsigned char> pages = residentPages(out);
    ASSERT_GT(pages.size(), 200u);
    EXPECT_EQ(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }), 0);
}
#endif

// A reader answers the current layer at every look, in place of a held image: setLayer drops it,
// as the reset does; a hand-over of the images leaves it.
TEST(LayerManagerVisualization, ALayerReaderIsReadAtEveryLook)
{
    LayerManagerVisualization target;
    int reads = 0;
    QImage current = filled(QSize(6, 3), qRgba(0, 0, 90, 90));
    target.setLayer(filled(QSize(2, 2), 0), QPainter::CompositionMode_SourceOver);
    target.setLayerReader(
        [&reads, &current]() {
            ++reads;
            return current;
        },
        QPainter::CompositionMode_Screen);
    EXPECT_TRUE(target.readsLayer());
    EXPECT_EQ(target.layerKey(), 0);
    EXPECT_EQ(target.input().cacheKey(), current.cacheKey());
    EXPECT_EQ(target.inputRect(), QRect(0, 0, 6, 3));
    EXPECT_EQ(target.layer().cacheKey(), current.cacheKey());
    EXPECT_EQ(target.layerCM(), QPainter::CompositionMode_Screen);
    EXPECT_EQ(reads, 3);
    current = filled(QSize(5, 4), qRgba(90, 0, 0, 90));
    EXPECT_EQ(target.layer().cacheKey(), current.cacheKey());

    QImage before;
    QImage layer;
    QImage after;
    target.takeImages(before, layer, after);
    EXPECT_TRUE(layer.isNull());
    EXPECT_TRUE(target.readsLayer());
    EXPECT_EQ(target.inputRect(), QRect(0, 0, 5, 4));

    const QImage held = filled(QSize(3, 3), 0);
    target.setLayer(held, QPainter::CompositionMode_SourceOver);
    EXPECT_FALSE(target.readsLayer());
    const int readsBefore = reads;
    EXPECT_EQ(target.input().cacheKey(), held.cacheKey());
    EXPECT_EQ(reads, readsBefore);

    target.setLayerReader([&current]() { return current; }, QPainter::CompositionMode_SourceOver);
    target.reset();
    EXPECT_FALSE(target.readsLayer());
    EXPECT_TRUE(target.input().isNull());
}

using VisualisationDocumentFixture = LayersFixture;

// A stroke on the middle of three layers, seen through the manager's live compositing on a chain
// of its own: between the layer below (opaque green) and the one above (red at alpha 128 over
// the right half), cut by the document's mask (clear in the last column).
TEST_F(VisualisationDocumentFixture, AStrokeShowsBetweenTheLayersBelowAndAbove)
{
    const QSize size(8, 8);
    QImage mask = filledImage(size, Qt::white);
    for (int y = 0; y < size.height(); ++y)
        mask.setPixel(7, y, 0);
    manager->slotSetImageList(
        0, LayerList({transparent(size), transparent(size), transparent(size)}), mask);
    KHDocument *document = manager->document(0);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->layersCount(), 3);
    paint(document, 0, QRect(QPoint(0, 0), size), QColor(0, 255, 0));
    document->layerGroup(2)->toLayer()->update(
        filled(QSize(4, 8), qRgba(128, 0, 0, 128)), QRect(4, 0, 4, 8));
    manager->setLayerChecked(0, 2, false);
    manager->setLayerChecked(0, 1, true);
    ASSERT_EQ(document->selectedLayer().index(), 1);
    manager->paintVisualization();

    SurfaceTarget surface(size);
    PaintChain chain;
    chain.addTarget(&surface);
    chain.addTarget(manager->visualization());
    chain.commit(filled(QSize(7, 8), qRgba(0, 0, 255, 255)), QRect(1, 0, 7, 8));
    chain.updateChain();
    ASSERT_EQ(surface.received.size(), 1);
    const QImage &seen = surface.image;
    // Blue stroke over green, nothing above.
    expectPixel(seen, 2, 3, qRgba(0, 0, 255, 255), "below the stroke, nothing above");
    // Red at 128 over blue keeps 127/255 of it: (128, 0, 127, 255).
    expectPixel(seen, 5, 3, qRgba(128, 0, 127, 255), "under the layer above");
    // The mask's clear column.
    expectPixel(seen, 7, 3, 0, "masked");
    // Outside the stroke nothing reached the surface.
    expectPixel(seen, 0, 3, 0, "outside the stroke");

    // Hidden, the current layer shows nothing new.
    document->layer(1).setVisible(false);
    EXPECT_FALSE(manager->visualization()->isLayerVisible());
    chain.commit(filled(QSize(1, 1), qRgba(255, 255, 0, 255)), QRect(0, 0, 1, 1));
    chain.updateChain();
    EXPECT_EQ(surface.received.size(), 1);
    expectPixel(seen, 0, 0, 0, "hidden layer");
    chain.removeTarget(manager->visualization());
}

// A large document's stacks are painted in bands side by side: they must hold what one painter
// drawing the entries over the whole picture gives.
TEST_F(VisualisationDocumentFixture, LargeStacksEqualOnePaintingOfTheEntries)
{
    const QSize size(640, 500);
    auto pattern = [](const QSize &s, int seed) {
        QImage image(s, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < s.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < s.width(); ++x) {
                line[x] = qPremultiply(qRgba((x + seed * 50) & 255, (y * 3) & 255,
                    (x ^ (y + seed)) & 255, (x + y + seed * 60) % 256));
            }
        }
        return image;
    };
    QImage mask = filledImage(size, Qt::white);
    {
        QPainter painter(&mask);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, 100, 500), QColor(255, 255, 255, 90));
    }
    QList<QImage> images;
    for (int i = 0; i < 6; ++i)
        images << transparent(size);
    manager->slotSetImageList(0, LayerList(images), mask);
    KHDocument *document = manager->document(0);
    ASSERT_EQ(document->layersCount(), 6);
    const QList<QRect> rects
        = {QRect(0, 0, 640, 500), QRect(-30, 40, 400, 420), QRect(100, -20, 500, 300),
            QRect(200, 100, 440, 400), QRect(10, 10, 300, 300), QRect(300, 200, 600, 400)};
    for (int i = 0; i < 6; ++i)
        document->layerGroup(i)->update(pattern(rects.at(i).size(), i), rects.at(i));
    document->layerGroup(1)->toLayer()->setOpacity(0.4);
    document->layerGroup(2)->toLayer()->setCompositionMode(QPainter::CompositionMode_Multiply);
    document->layerGroup(3)->toLayer()->setCompositionMode(QPainter::CompositionMode_Screen);
    document->layerGroup(5)->toLayer()->setVisible(false);
    document->groupLayers({3, 4});
    ASSERT_EQ(document->layersCount(), 5);
    manager->setLayerChecked(0, 2, true);
    for (int i : {0, 1, 3, 4})
        manager->setLayerChecked(0, i, false);
    ASSERT_EQ(document->selectedLayer().index(), 2);
    manager->paintVisualization();

    auto stack = [&](int first, int last, bool withMask) {
        QImage image = transparent(size);
        QPainter painter(&image);
        if (withMask)
            painter.drawImage(0, 0, mask);
        for (int i = first; i < last; ++i) {
            LayerGroup *entry = document->layerGroup(i);
            if (!entry->isVisible())
                continue;
            painter.setOpacity(entry->opacity());
            painter.setCompositionMode(entry->compositionMode());
            painter.drawImage(entry->realGroupRect().topLeft(), entry->realGroupImage(true));
        }
        return image;
    };
    LayerManagerVisualization *shown = manager->visualization();
    EXPECT_TRUE(shown->before() == stack(0, 2, true));
    EXPECT_TRUE(shown->after() == stack(3, 5, false));
    QImage current = transparent(size);
    {
        QPainter painter(&current);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(rects.at(2).topLeft(), document->layerGroup(2)->realGroupImage(false));
    }
    EXPECT_TRUE(shown->layer() == current);
    EXPECT_EQ(shown->layerCM(), QPainter::CompositionMode_Multiply);
}

namespace {

// Seeded premultiplied noise of opaque, clear and partial pixels.
QImage noise(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int kind = int(seed >> 29);
            const int alpha = kind < 4 ? 255 : kind < 5 ? 0 : int((seed >> 8) & 0xff);
            line[x] = qPremultiply(
                qRgba(int((seed >> 16) & 0xff), int((seed >> 4) & 0xff), int(seed & 0xff), alpha));
        }
    }
    return image;
}

} // namespace

// While a layer is painted, the live picture is the one the document holds once the stroke is
// written: for the current layer in every mode, with layers above it in modes of their own (one
// of them painted only far from the stroke), at partial opacities and under a mask.
TEST_F(VisualisationDocumentFixture, ThePreviewIsTheCommittedPictureInEveryMode)
{
    const QSize size(24, 16);
    QImage mask = filledImage(size, Qt::white);
    {
        QPainter painter(&mask);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(18, 0, 6, 16), QColor(255, 255, 255, 90));
    }
    const QRect stroke(3, 2, 17, 11);
    for (bool masked : {false, true}) {
        for (int mode = QPainter::CompositionMode_SourceOver;
             mode <= QPainter::CompositionMode_Exclusion; ++mode) {
            // The layer above in a mode of its own, taken from the other end of the list.
            const int aboveMode = QPainter::CompositionMode_Exclusion - mode;
            SCOPED_TRACE(testing::Message() << "mode " << mode << " under " << aboveMode
                                            << (masked ? ", masked" : ""));
            QList<QImage> images;
            for (int i = 0; i < 4; ++i)
                images << transparent(size);
            manager->slotSetImageList(0, LayerList(images), masked ? mask : QImage());
            KHDocument *document = manager->document(0);
            ASSERT_NE(document, nullptr);
            document->layerGroup(0)->toLayer()->update(noise(size, 3), QRect(QPoint(0, 0), size));
            document->layerGroup(1)->toLayer()->update(noise(QSize(9, 7), 11), QRect(6, 5, 9, 7));
            document->layerGroup(2)->toLayer()->update(noise(QSize(2, 2), 17), QRect(21, 13, 2, 2));
            document->layerGroup(3)->toLayer()->update(noise(QSize(10, 6), 23), QRect(1, 9, 10, 6));
            document->layerGroup(1)->setCompositionMode(QPainter::CompositionMode(mode));
            document->layerGroup(1)->setOpacity(0.7);
            document->layerGroup(2)->setCompositionMode(QPainter::CompositionMode(aboveMode));
            document->layerGroup(3)->setOpacity(0.6);
            for (int i : {0, 2, 3})
                manager->setLayerChecked(0, i, false);
            manager->setLayerChecked(0, 1, true);
            ASSERT_EQ(document->selectedLayer().index(), 1);
            manager->paintVisualization();

            // The stroke: the layer's pixels under it with a translucent square painted over.
            QImage piece = document->layerGroup(1)->toLayer()->dataForRect(stroke);
            {
                QPainter painter(&piece);
                painter.fillRect(QRect(2, 1, 12, 6), QColor(20, 40, 230, 160));
            }
            SurfaceTarget surface(size);
            PaintChain chain;
            chain.addTarget(&surface);
            chain.addTarget(manager->visualization());
            chain.commit(piece, stroke);
            chain.updateChain();
            chain.removeTarget(manager->visualization());
            ASSERT_EQ(surface.received.size(), 1);
            const QImage shown = surface.image.copy(stroke);

            document->layerGroup(1)->toLayer()->update(piece, stroke);
            EXPECT_EQ(shown, document->merge(stroke, true));
        }
    }
}
