// The raster and material layers: the real rectangle and how updates grow it, the refusals of
// out-of-range and locked changes, text layers, masks, previews, resizing, rasterizing, the
// material pattern and windowed reads of the data.

#include "document/abstractlayer.h"

#include "base/text.h"
#include "vector/vectorlayer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

QImage filled(const QSize &size, const QColor &color)
{
    // A new QImage has undefined pixels until it is filled. The format is the one the layers' own
    // data is expected to have further down, so pictures made here need no conversion.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage transparent(const QSize &size)
{
    // Pixel value 0 is zero alpha with zero colour, which is the only fully transparent value in a
    // premultiplied format.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    return image;
}

// Whether any pixel of the image inside r differs from colour.
bool anyPixelDiffers(const QImage &image, const QRect &r, QRgb colour)
{
    // The bounds are inclusive because QRect::right() is left + width - 1; an empty rectangle
    // therefore runs no round and answers false. The rectangle must lie inside the image. Callers
    // pass opaque colours or 0, for which premultiplied and plain values are the same.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != colour)
                return true;
    return false;
}

Text sampleText()
{
    // The size is given in pixels rather than points, so the text does not grow with the screen's
    // density. Red at (5, 5) stands out against the white layers it is drawn on.
    Text text;
    text.setText(QStringLiteral("Hi"));
    QFont font = text.font();
    font.setPixelSize(16);
    text.setFont(font);
    text.setColor(Qt::red);
    text.setPosition(QPoint(5, 5));
    return text;
}

// Runs a table of independent checks, each of which makes its own layer, so their order does not
// matter. A failed ASSERT inside a check returns from that lambda only, and the remaining rows
// still run.
TEST(AbstractLayerTest, LayerBehaviours)
{
    const struct
    {
        const char *what;
        std::function<void()> check;
    } cases[] = {
        {"a transparent image marks no data; the first update replaces that rectangle",
            [] {
                NormalLayer layer(transparent(QSize(50, 40)), QStringLiteral("a"));
                // A layer without painted pixels still has a 1 by 1 rectangle at the origin. It is
                // a marker and not data: had the first update united with it, the rectangle would
                // start at (0, 0) instead of (20, 20).
                EXPECT_EQ(layer.realLayerRect(), QRect(0, 0, 1, 1));
                layer.update(filled(QSize(10, 8), Qt::green), QRect(20, 20, 10, 8));
                EXPECT_EQ(layer.realLayerRect(), QRect(20, 20, 10, 8));
                // A later update unites.
                layer.update(filled(QSize(2, 2), Qt::green), QRect(0, 0, 2, 2));
                // The right edge is 20 + 10 - 1 = 29 and the bottom edge 20 + 8 - 1 = 27. Pixel
                // (10, 10) lies in the union but in neither update, so it has to be transparent.
                EXPECT_EQ(layer.realLayerRect(), QRect(QPoint(0, 0), QPoint(29, 27)));
                EXPECT_EQ(layer.realLayerData().pixel(25, 25), QColor(Qt::green).rgba());
                EXPECT_EQ(qAlpha(layer.realLayerData().pixel(10, 10)), 0);
            }},
        {"an image of another size is scaled into the rectangle",
            [] {
                NormalLayer layer(QSize(30, 30), QStringLiteral("a"));
                layer.update(filled(QSize(2, 2), Qt::red), QRect(5, 5, 10, 10));
                EXPECT_EQ(layer.realLayerRect(), QRect(5, 5, 10, 10));
                // Data coordinates start at the rectangle's corner, so (9, 9) is its last pixel,
                // document point (14, 14). A 2 by 2 image drawn without scaling would leave it
                // transparent.
                EXPECT_EQ(layer.realLayerData().pixel(9, 9), QColor(Qt::red).rgba());
                MaterialLayer material(QSize(30, 30), QStringLiteral("m"));
                material.setMaterial(Material(
                    QStringLiteral("{a}"), QStringLiteral("A"), filled(QSize(4, 4), Qt::green)));
                material.update(filled(QSize(2, 2), Qt::white), QRect(5, 5, 10, 10));
                EXPECT_EQ(material.realLayerData().pixel(9, 9), QColor(Qt::green).rgba());
            }},
        {"an update of an empty rectangle emits nothing",
            [] {
                NormalLayer layer(QSize(30, 30), QStringLiteral("a"));
                QSignalSpy updated(&layer, qOverload<>(&NormalLayer::updated));
                // A width of 0 with a height of 4 makes the rectangle empty though not null, so a
                // test for null alone would let it through.
                layer.update(filled(QSize(4, 4), Qt::red), QRect(3, 3, 0, 4));
                EXPECT_EQ(updated.count(), 0);
                EXPECT_TRUE(layer.updatedRects().isEmpty());
                EXPECT_FALSE(layer.hasRasterData());
            }},
        {"opacity outside 0..1, NaN and the current value emit nothing",
            [] {
                NormalLayer layer(QSize(30, 30), QStringLiteral("a"));
                QSignalSpy percent(&layer, &NormalLayer::opacityChanged);
                QSignalSpy updated(&layer, qOverload<>(&NormalLayer::updated));
                // NaN compares false with everything, so a check that only rejects values below 0
                // or above 1 would accept it. The last value, 1.0, is the opacity the layer
                // already has.
                for (double o : {1.5, -0.1, std::numeric_limits<double>::quiet_NaN(), 1.0})
                    layer.setOpacity(o);
                EXPECT_EQ(percent.count(), 0);
                EXPECT_EQ(updated.count(), 0);
                EXPECT_EQ(layer.opacity(), 1.0);
                layer.setOpacity(0.555);
                ASSERT_EQ(percent.count(), 1);
                // The percentage is cut and not rounded: 0.555 gives 55, where rounding would give
                // 56.
                EXPECT_EQ(percent.at(0).at(0).toInt(), 55);
            }},
        {"a locked layer ignores changes but checks and locks",
            [] {
                NormalLayer layer(filled(QSize(40, 40), Qt::blue), QStringLiteral("a"));
                // Locked before the spies exist, so this first lock is not among the signals
                // counted below.
                layer.setLocked(true);
                QSignalSpy updated(&layer, qOverload<>(&NormalLayer::updated));
                QSignalSpy locks(&layer, &NormalLayer::lockChange);
                // The state is taken after locking and compared after all the refused calls. The
                // image is held by value, so a change to the layer's pixels would show as a
                // difference and not alter this copy too.
                const QImage data = layer.realLayerData();
                const QRect real = layer.realLayerRect();
                layer.setName(QStringLiteral("b"));
                layer.setOpacity(0.5);
                layer.setVisible(false);
                layer.update(filled(QSize(5, 5), Qt::red), QRect(0, 0, 5, 5));
                layer.resize(QSize(10, 10));
                layer.clear();
                layer.setMask(filled(QSize(40, 40), Qt::black));
                layer.setText(sampleText());
                layer.setCompositionMode(QPainter::CompositionMode_Multiply);
                layer.shrinkToRect(QRect(0, 0, 4, 4));
                EXPECT_EQ(updated.count(), 0);
                EXPECT_EQ(layer.name(), QStringLiteral("a"));
                EXPECT_EQ(layer.opacity(), 1.0);
                EXPECT_TRUE(layer.isVisible());
                EXPECT_EQ(layer.size(), QSize(40, 40));
                EXPECT_EQ(layer.realLayerRect(), real);
                EXPECT_EQ(layer.realLayerData(), data);
                EXPECT_TRUE(layer.mask().isNull());
                EXPECT_FALSE(layer.isTextLayer());
                EXPECT_EQ(layer.compositionMode(), QPainter::CompositionMode_SourceOver);
                layer.setChecked(true);
                EXPECT_TRUE(layer.isChecked());
                layer.setLocked(true);
                layer.setLocked(false);
                // The two signals answer to the repeated setLocked(true) and to setLocked(false):
                // locking a layer that is already locked still reports.
                EXPECT_EQ(locks.count(), 2);
                EXPECT_FALSE(layer.isLocked());
            }},
        {"painting a text layer keeps its pixels but records the rectangle",
            [] {
                NormalLayer layer(filled(QSize(100, 40), Qt::white), QStringLiteral("a"));
                layer.setText(sampleText());
                ASSERT_TRUE(layer.isTextLayer());
                const QImage before = layer.realLayerData();
                QSignalSpy painted(&layer, qOverload<QImage, QRect>(&NormalLayer::updated));
                // The blue square lies inside the white layer, so it would show if it were
                // painted. The signal and the recorded rectangle are expected all the same, which
                // means listeners cannot take updated() as proof that pixels changed.
                layer.update(filled(QSize(20, 20), Qt::blue), QRect(50, 10, 20, 20));
                EXPECT_EQ(layer.realLayerData(), before);
                EXPECT_EQ(painted.count(), 1);
                EXPECT_TRUE(layer.updatedRects().contains(QRect(50, 10, 20, 20)));
            }},
        {"a mask keeps only its alpha",
            [] {
                NormalLayer layer(QSize(20, 20), QStringLiteral("a"));
                // The mask is black on purpose: if its colour took part, the red paint would turn
                // dark. Only its alpha of 128 may count, so an opaque red comes out with alpha
                // near 128 and its red still above 100.
                layer.setMask(filled(QSize(20, 20), QColor(0, 0, 0, 128)));
                layer.update(filled(QSize(10, 10), Qt::red), QRect(0, 0, 10, 10));
                const QRgb pixel = layer.realLayerData().pixel(5, 5);
                EXPECT_NEAR(qAlpha(pixel), 128, 1);
                EXPECT_GT(qRed(pixel), 100);
            }},
        {"previews are 64 pixels on the longer side",
            [] {
                // The longer side becomes 64 and the other follows: 200 * 64 / 300 = 42.67,
                // rounded to 43. The 10 by 10 layer shows that small layers are enlarged as well.
                EXPECT_EQ(NormalLayer(QSize(300, 200), QStringLiteral("a")).preview().size(),
                    QSize(64, 43));
                EXPECT_EQ(NormalLayer(QSize(10, 10), QStringLiteral("a")).preview().size(),
                    QSize(64, 64));
            }},
        {"resizing keeps the top-left part of the data, to the edge coordinate",
            [] {
                NormalLayer layer(QSize(100, 100), QStringLiteral("a"));
                QImage paint = filled(QSize(71, 71), Qt::green);
                // One red pixel marks the data's origin, so the test can tell that resizing cuts
                // at the right and bottom and does not shift the content.
                paint.setPixel(0, 0, QColor(Qt::red).rgba());
                layer.update(paint, QRect(10, 10, 71, 71));
                ASSERT_EQ(layer.realLayerRect(), QRect(QPoint(10, 10), QPoint(80, 80)));
                QSignalSpy sized(&layer, &NormalLayer::sizeChanged);
                layer.resize(QSize(50, 50));
                // The cut keeps coordinate 50 itself, one past the last document pixel 49. The
                // data therefore spans 10 to 50, which is 41 pixels a side, while the vector scene
                // gets exactly 50 by 50.
                EXPECT_EQ(layer.realLayerRect(), QRect(QPoint(10, 10), QPoint(50, 50)));
                EXPECT_EQ(layer.realLayerData().size(), QSize(41, 41));
                EXPECT_EQ(layer.realLayerData().pixel(0, 0), QColor(Qt::red).rgba());
                EXPECT_EQ(layer.vectorLayer()->sceneRect(), QRectF(0, 0, 50, 50));
                EXPECT_EQ(sized.count(), 1);
                // Growing the document leaves the data alone.
                layer.resize(QSize(200, 200));
                EXPECT_EQ(layer.realLayerRect(), QRect(QPoint(10, 10), QPoint(50, 50)));
            }},
        {"rasterize on a plain layer does nothing",
            [] {
                NormalLayer layer(filled(QSize(20, 20), Qt::white), QStringLiteral("a"));
                QSignalSpy updated(&layer, qOverload<>(&NormalLayer::updated));
                const QImage before = layer.realLayerData();
                layer.rasterize();
                EXPECT_EQ(updated.count(), 0);
                EXPECT_EQ(layer.realLayerData(), before);
                EXPECT_FALSE(layer.isTextLayer());
            }},
        {"a rasterized text stays as pixels over its background",
            [] {
                NormalLayer layer(filled(QSize(100, 40), Qt::white), QStringLiteral("a"));
                const Text text = sampleText();
                layer.setText(text);
                // Setting a text makes hasRasterData() answer false even though the layer was made
                // from white pixels; rasterizing below turns it true again.
                EXPECT_FALSE(layer.hasRasterData());
                // The text's rectangle is in document coordinates and the data starts at the real
                // rectangle's corner, so the corner is subtracted before pixels are looked up.
                const QRect local = text.rect().translated(-layer.realLayerRect().topLeft());
                const QImage shown = layer.realLayerData();
                // Asserted, because the comparisons after rasterize() would prove nothing if no
                // text had been drawn.
                ASSERT_TRUE(anyPixelDiffers(shown, local, QColor(Qt::white).rgba()));
                layer.rasterize();
                EXPECT_FALSE(layer.isTextLayer());
                EXPECT_TRUE(layer.hasRasterData());
                EXPECT_EQ(layer.realLayerData(), shown);
                // Now ordinary pixels: painting changes them, and a new text keeps them.
                layer.update(filled(QSize(2, 2), Qt::blue), QRect(90, 30, 2, 2));
                EXPECT_EQ(layer.realLayerData().pixel(90, 30), QColor(Qt::blue).rgba());
                EXPECT_EQ(layer.realLayerData().copy(local), shown.copy(local));
            }},
        {"a material recolours the paint; the bound uuid does nothing",
            [] {
                MaterialLayer layer(QSize(20, 20), QStringLiteral("m"));
                EXPECT_EQ(layer.type(), 1);
                layer.setMaterial(Material(
                    QStringLiteral("{a}"), QStringLiteral("A"), filled(QSize(4, 4), Qt::green)));
                layer.update(filled(QSize(10, 10), Qt::white), QRect(0, 0, 10, 10));
                EXPECT_EQ(layer.realLayerData().pixel(5, 5), QColor(Qt::green).rgba());
                QSignalSpy changed(&layer, &MaterialLayer::materialChanged);
                // The same uuid with a red pattern: the uuid alone decides whether a material is
                // new, so the pattern is ignored and the paint stays green.
                layer.setMaterial(Material(
                    QStringLiteral("{a}"), QStringLiteral("A"), filled(QSize(4, 4), Qt::red)));
                EXPECT_EQ(changed.count(), 0);
                EXPECT_EQ(layer.realLayerData().pixel(5, 5), QColor(Qt::green).rgba());
                // A new uuid recolours paint that is already there. No update() follows, yet the
                // pixel turns from green to blue.
                layer.setMaterial(Material(
                    QStringLiteral("{b}"), QStringLiteral("B"), filled(QSize(4, 4), Qt::blue)));
                EXPECT_EQ(changed.count(), 1);
                EXPECT_EQ(layer.materialUuid(), QStringLiteral("{b}"));
                EXPECT_EQ(layer.realLayerData().pixel(5, 5), QColor(Qt::blue).rgba());
                EXPECT_EQ(layer.materialMask().materialUuid, QStringLiteral("{b}"));
                // Clearing unbinds the material.
                layer.clear();
                EXPECT_TRUE(layer.materialUuid().isEmpty());
                EXPECT_EQ(qAlpha(layer.materialCanvas().pixel(1, 1)), 0);
            }},
        {"windows outside the data are transparent",
            [] {
                NormalLayer layer(QSize(100, 100), QStringLiteral("a"));
                layer.update(filled(QSize(10, 10), Qt::red), QRect(10, 10, 10, 10));
                const QImage outside = layer.dataForRect(QRect(50, 50, 8, 6));
                EXPECT_EQ(outside.size(), QSize(8, 6));
                EXPECT_FALSE(anyPixelDiffers(outside, outside.rect(), 0));
                // The window covers 15 to 24 and the data 10 to 19. Its first pixel is document
                // point (15, 15), which is painted, and its last is (24, 24), which is not.
                const QImage across = layer.dataForRect(QRect(15, 15, 10, 10));
                EXPECT_EQ(across.pixel(0, 0), QColor(Qt::red).rgba());
                EXPECT_EQ(qAlpha(across.pixel(9, 9)), 0);
                EXPECT_TRUE(layer.dataForRect(QRect()).isNull());
                EXPECT_TRUE(NormalLayer(QSize(9, 9), QStringLiteral("b"))
                                .dataForRect(QRect(0, 0, 3, 3))
                                .pixel(1, 1)
                    == 0);
            }},
    };
    for (const auto &c : cases) {
        // Puts the row's description into the message of any failure inside the check.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

// Follows a repaint of the vector scene out through its layer, which reports it twice: as
// updated(QImage, QRect) and as vectorUpdate.
TEST(AbstractLayerTest, VectorChangesReachTheLayersSignals)
{
    NormalLayer layer(QSize(64, 32), QStringLiteral("a"));
    EXPECT_EQ(layer.vectorLayer()->sceneRect(), QRectF(0, 0, 64, 32));
    EXPECT_FALSE(layer.hasVector());
    QSignalSpy painted(&layer, qOverload<QImage, QRect>(&NormalLayer::updated));
    QSignalSpy vector(&layer, &NormalLayer::vectorUpdate);
    // Fractions show how the rectangle is made whole: toRect() rounds the corner to (1, 3),
    // whereas growing it outwards to whole pixels would start at (1, 2).
    layer.vectorLayer()->update(QRectF(1.2, 2.6, 10, 5));
    ASSERT_EQ(painted.count(), 1);
    // A vector change brings no raster pixels, so the image is null and listeners must rely on the
    // rectangle.
    EXPECT_TRUE(painted.at(0).at(0).value<QImage>().isNull());
    EXPECT_EQ(painted.at(0).at(1).toRect(), QRectF(1.2, 2.6, 10, 5).toRect());
    EXPECT_EQ(vector.count(), 1);
    // The shape is still without curves; its existence is enough for hasVector().
    layer.vectorLayer()->createShape();
    EXPECT_TRUE(layer.hasVector());
}

TEST(TextTest, RectangleAndImage)
{
    Text empty;
    EXPECT_EQ(empty.position(), QPoint(-1, -1));
    EXPECT_EQ(empty.alignment(), Qt::AlignLeft);
    EXPECT_EQ(empty.color(), QColor(0, 0, 0, 255));
    // An empty text is measured as if it held an underscore, so it keeps a usable height. The
    // expected size comes from the same font metrics, which keeps the test independent of the
    // fonts installed.
    QRect underscore = QFontMetrics(empty.font()).boundingRect(QRect(), Qt::AlignLeft, "_");
    underscore.moveTopLeft(QPoint(-1, -1));
    EXPECT_EQ(empty.rect(), underscore);
    EXPECT_TRUE(empty.toImage().isNull());

    Text text = sampleText();
    const QImage image = text.toImage();
    EXPECT_EQ(image.size(), text.rect().size());
    EXPECT_EQ(text.rect().topLeft(), QPoint(5, 5));
    EXPECT_TRUE(anyPixelDiffers(image, image.rect(), 0));
    // Text behaves as a value: moving the copy must leave the original at (5, 5). The image
    // depends on the text and not on its position.
    Text moved = text;
    moved.setPosition(QPoint(30, 40));
    EXPECT_EQ(moved.rect().size(), text.rect().size());
    EXPECT_EQ(moved.toImage(), image);
    EXPECT_EQ(text.position(), QPoint(5, 5));
}

} // namespace

// Filling an empty layer takes the picture itself where painting it would give the same layer;
// every other case must come out as update() leaves it.
TEST(AbstractLayerTest, FillingAnEmptyLayerEqualsUpdatingIt)
{
    const QSize size(64, 48);
    const QRect r(5, 6, 30, 20);
    // A gradient in all but the blue channel, so that shifted or rescaled pixels show. The largest
    // values are red 29 * 8 = 232, green 19 * 12 = 228 and alpha 40 + 29 * 7 = 243, all within a
    // byte.
    QImage picture(r.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            picture.setPixel(x, y, qPremultiply(qRgba(x * 8, y * 12, 90, 40 + x * 7)));
    QImage withText = picture.copy();
    withText.setText(QStringLiteral("Comment"), QStringLiteral("from a file"));
    QImage otherDensity = picture.copy();
    otherDensity.setDotsPerMeterX(1000);
    QImage mask = transparent(size);
    mask.fill(QColor(255, 255, 255, 128));
    Text text;
    text.setText(QStringLiteral("Hi"));

    struct Case
    {
        const char *name;
        QImage image;
        std::function<void(NormalLayer &)> setUp;
        // Whether the layer is expected to hold the picture's own buffer afterwards instead of a
        // drawn copy.
        bool taken;
    };
    const QList<Case> cases = {
        {"an empty layer", picture, [](NormalLayer &) {}, true},
        {"a picture of another size", picture.scaled(10, 10), [](NormalLayer &) {}, false},
        {"another format", picture.convertToFormat(QImage::Format_ARGB32), [](NormalLayer &) {},
            false},
        {"a picture with a text", withText, [](NormalLayer &) {}, false},
        {"another density", otherDensity, [](NormalLayer &) {}, false},
        {"pixels already there", picture,
            [](NormalLayer &layer) {
                // The patch covers rows 30 to 33, below the picture's last row 25. The data must
                // then span both, (5, 6) to (34, 33), which the picture's buffer cannot do.
                layer.update(filled(QSize(4, 4), Qt::red), QRect(30, 30, 4, 4));
            },
            false},
        {"a locked layer", picture, [](NormalLayer &layer) { layer.setLocked(true); }, false},
        {"a mask", picture, [&mask](NormalLayer &layer) { layer.setMask(mask); }, false},
        {"a text layer", picture, [&text](NormalLayer &layer) { layer.setText(text); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both layers get the same preparation; update() serves as the reference and fillEmpty()
        // is measured against it.
        NormalLayer updated(size, QStringLiteral("a"));
        NormalLayer filledLayer(size, QStringLiteral("b"));
        c.setUp(updated);
        c.setUp(filledLayer);
        // Made after the preparation, so signals from setMask(), setText() or the earlier update
        // are not counted.
        QSignalSpy spy(&filledLayer, QOverload<QImage, QRect>::of(&NormalLayer::updated));
        updated.update(c.image, r);
        filledLayer.fillEmpty(c.image, r);
        EXPECT_EQ(filledLayer.realLayerRect(), updated.realLayerRect());
        EXPECT_TRUE(filledLayer.realLayerData() == updated.realLayerData());
        EXPECT_EQ(filledLayer.realLayerData().format(), updated.realLayerData().format());
        EXPECT_EQ(filledLayer.realLayerData().textKeys(), updated.realLayerData().textKeys());
        EXPECT_EQ(
            filledLayer.realLayerData().dotsPerMeterX(), updated.realLayerData().dotsPerMeterX());
        EXPECT_TRUE(filledLayer.preview() == updated.preview());
        EXPECT_EQ(filledLayer.updatedRects(), updated.updatedRects());
        // Compared through std::string because two C strings would be compared by address.
        EXPECT_EQ(spy.count(), c.name == std::string("a locked layer") ? 0 : 1);
        // Equal addresses mean the buffer is shared. This tells a taken picture from a drawn one,
        // which the pixel comparisons above cannot do.
        EXPECT_EQ(filledLayer.realLayerData().constBits() == c.image.constBits(), c.taken);
    }
}

// The tools that read only the size, a rectangle or the pixels in place of a layer's
// document-size picture ask the layer for them: they must be toImage()'s size, its copy of the
// rectangle and the picture itself, pixels and properties alike, whether the data covers the
// layer (toImage() is the data itself), reaches past the document's edges (toImage() draws the
// part inside), lies within it or is missing.
TEST(AbstractLayerTest, PartsOfTheDocumentPictureAreItsCopies)
{
    const QSize size(40, 30);
    // A grain of half-transparent colours, so that a pixel read from the wrong place shows.
    const auto grain = [](const QSize &s) {
        // Colour and alpha depend on the position. The largest alpha is 30 + 39 + 29 = 98, so
        // every pixel is translucent, and the remainder by 251 keeps blue within a byte.
        QImage image(s, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                image.setPixel(x, y, qPremultiply(qRgba(x * 5, y * 7, (x * y) % 251, 30 + x + y)));
        return image;
    };
    QImage loaded = grain(size);
    // Density, offset and text are set away from their defaults, so a result that loses one of
    // them is noticed.
    loaded.setDotsPerMeterX(11811);
    loaded.setOffset(QPoint(3, 4));
    loaded.setText(QStringLiteral("Comment"), QStringLiteral("loaded"));

    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<NormalLayer>()> make;
    };
    const Case cases[] = {
        {"data over the whole layer",
            [&] { return std::make_unique<NormalLayer>(loaded, QStringLiteral("a")); }},
        // Painted 6 pixels past the left and 5 past the bottom edge: the data reaches from
        // (-6, 0) to (39, 34), the picture shows (0, 0) to (39, 29) of it.
        {"data past the edges",
            [&] {
                auto layer = std::make_unique<NormalLayer>(loaded, QStringLiteral("b"));
                layer->update(grain(QSize(16, 12)), QRect(-6, 23, 16, 12));
                return layer;
            }},
        {"data inside",
            [&] {
                auto layer = std::make_unique<NormalLayer>(size, QStringLiteral("c"));
                layer->update(grain(QSize(9, 7)), QRect(12, 8, 9, 7));
                return layer;
            }},
        {"no data", [&] { return std::make_unique<NormalLayer>(size, QStringLiteral("d")); }},
        {"an empty layer",
            [] { return std::make_unique<NormalLayer>(QSize(0, 30), QStringLiteral("e")); }},
    };
    // In order: the whole document, a part inside, parts over the left and bottom and over the
    // right and top edges, one around the document, one clear of it, one without width, and a null
    // one. QImage::copy() fills what lies outside with transparent pixels and takes a null
    // rectangle as the whole image.
    const QRect rects[] = {
        QRect(0, 0, 40, 30), QRect(5, 6, 10, 8), QRect(-6, 20, 12, 15), QRect(30, -3, 20, 8),
        QRect(-10, -10, 60, 50), QRect(50, 40, 4, 4), QRect(3, 3, 0, 5), QRect(),
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<NormalLayer> layer = c.make();
        const QImage whole = layer->toImage();
        EXPECT_EQ(layer->imageSize(), whole.size());
        // Read in place, the picture is the same: pixels, size, format and properties.
        {
            const QImage view = layer->imageView();
            EXPECT_TRUE(view == whole);
            EXPECT_EQ(view.size(), whole.size());
            EXPECT_EQ(view.format(), whole.format());
            EXPECT_EQ(view.dotsPerMeterX(), whole.dotsPerMeterX());
            EXPECT_EQ(view.offset(), whole.offset());
            EXPECT_EQ(view.textKeys(), whole.textKeys());
            // Data past the edges is read where it lies, not copied.
            if (layer->realLayerRect().contains(layer->rect())
                && layer->realLayerRect() != layer->rect()) {
                // For data that starts at (-6, 0) this gives (6, 0), so the view has to begin 6 *
                // 4 = 24 bytes into the first line. Equal addresses prove that nothing was copied.
                const QPoint at = layer->rect().topLeft() - layer->realLayerRect().topLeft();
                EXPECT_EQ(view.constBits(),
                    layer->realLayerData().constBits()
                        + at.y() * layer->realLayerData().bytesPerLine() + at.x() * 4);
            }
        }
        for (const QRect &r : rects) {
            SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .toStdString());
            // Qt's own copy of the full picture is the reference, so imagePart() has to match it
            // for empty and outlying rectangles too.
            const QImage expected = whole.copy(r);
            const QImage part = layer->imagePart(r);
            EXPECT_EQ(part.isNull(), expected.isNull());
            EXPECT_EQ(part.size(), expected.size());
            EXPECT_EQ(part.format(), expected.format());
            EXPECT_TRUE(part == expected);
            EXPECT_EQ(part.dotsPerMeterX(), expected.dotsPerMeterX());
            EXPECT_EQ(part.offset(), expected.offset());
            EXPECT_EQ(part.textKeys(), expected.textKeys());
        }
    }
}

namespace {

// A big picture of format of noisy pixels, translucent ones included; opaque at its corners, or
// transparent in a border of its own width around the pixels.
QImage noisyPicture(const QSize &size, int border, QImage::Format format)
{
    // Built in the plain format, where any mix of colour and alpha is valid; in a premultiplied
    // one, random colours could exceed their alpha.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(0);
    // The fixed start makes each call with the same arguments give the same picture, which the
    // caller uses to rebuild the source for comparison. It must not be 0, since the shifts below
    // would then yield 0 for ever.
    quint32 state = 2463534242u;
    for (int y = border; y < size.height() - border; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = border; x < size.width() - border; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Raises the alpha to at least 1, so no pixel within the border can pass for
            // unpainted.
            line[x] = state | 0x01000000u;
        }
    }
    image.setPixel(border, border, 0xff123456);
    image.setPixel(size.width() - 1 - border, size.height() - 1 - border, 0xff654321);
    image.setDotsPerMeterX(5905);
    return format == image.format() ? image : image.convertToFormat(format);
}

bool sameBytes(const QImage &a, const QRect &inA, const QImage &b, const QPoint &inB)
{
    // Compares stored bytes line by line and only over the rectangle's width, so line padding and
    // differing strides do not matter. Both images must have 4 bytes per pixel and hold the whole
    // area, as nothing is checked here.
    for (int y = 0; y < inA.height(); ++y) {
        if (std::memcmp(a.constScanLine(inA.top() + y) + inA.left() * 4,
                b.constScanLine(inB.y() + y) + inB.x() * 4, size_t(inA.width()) * 4)
            != 0)
            return false;
    }
    return true;
}

} // namespace

// A layer made from a big picture holds Qt's conversion of the picture's painted part, pixels
// and properties alike (all of a picture in the layer's format is shared); painting on it leaves
// the picture it came from and copies of its data taken before alone; a stroke past its data
// grows the data with every pixel kept at its place, the stroke's drawn and the rest transparent.
TEST(AbstractLayerTest, ALayerFromABigPictureKeepsItsPixelsAsItGrows)
{
    const QSize size(1021, 1084);
    struct Case
    {
        QImage::Format format;
        int border;
    };
    const Case cases[] = {{QImage::Format_ARGB32, 0}, {QImage::Format_ARGB32, 40},
        {QImage::Format_ARGB32_Premultiplied, 0}, {QImage::Format_ARGB32_Premultiplied, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", border " << c.border);
        const QImage::Format format = c.format;
        const int border = c.border;
        const QImage source = noisyPicture(size, border, format);
        NormalLayer layer(source, QStringLiteral("picture"));
        // The painted part with the margin of a pixel the crop leaves.
        const QRect painted = layer.realLayerRect();
        // With a border of 40 the painted columns are 40 to 980. The expected rectangle keeps one
        // more pixel on each side, 39 to 981, which makes it 943 wide.
        ASSERT_EQ(painted,
            border == 0 ? source.rect()
                        : source.rect().adjusted(border - 1, border - 1, 1 - border, 1 - border));
        const QImage expected = (border == 0 ? source : source.copy(painted))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // This copy may share its buffer with the layer. It is held to the end, so painting that
        // wrote into the shared buffer would show in the later comparisons with expected.
        const QImage data = layer.realLayerData();
        ASSERT_EQ(data.size(), expected.size());
        ASSERT_EQ(data.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(sameBytes(data, data.rect(), expected, QPoint()));
        EXPECT_EQ(data.devicePixelRatio(), expected.devicePixelRatio());
        EXPECT_EQ(data.dotsPerMeterX(), expected.dotsPerMeterX());

        // A stroke inside the data, while a copy of the data is held.
        const QRect inside(painted.topLeft() + QPoint(5, 7), QSize(30, 20));
        layer.update(filled(inside.size(), Qt::blue), inside);
        EXPECT_EQ(layer.realLayerRect(), painted);
        EXPECT_TRUE(sameBytes(data, data.rect(), expected, QPoint()));
        EXPECT_FALSE(anyPixelDiffers(
            layer.realLayerData(), inside.translated(-painted.topLeft()), qRgb(0, 0, 255)));

        // A stroke past the data's bottom right corner, out of the document.
        const QRect past(painted.bottomRight() - QPoint(49, 49), QSize(100, 100));
        const QImage before = layer.realLayerData();
        layer.update(filled(past.size(), Qt::red), past);
        const QRect united = painted.united(past);
        ASSERT_EQ(layer.realLayerRect(), united);
        const QImage grown = layer.realLayerData();
        ASSERT_EQ(grown.size(), united.size());
        // The stroke grows the data only to the right and downwards, so this is (0, 0); it is
        // still worked out, to place the old data inside the united rectangle.
        const QPoint at = painted.topLeft() - united.topLeft();
        // The former data's lines above the stroke and the part left of it, byte for byte.
        const int above = past.top() - painted.top();
        EXPECT_TRUE(sameBytes(before, QRect(0, 0, before.width(), above), grown, at));
        EXPECT_TRUE(sameBytes(before, QRect(0, above, past.left() - painted.left(), 50), grown,
            at + QPoint(0, above)));
        EXPECT_FALSE(anyPixelDiffers(grown, past.translated(-united.topLeft()), qRgb(255, 0, 0)));
        // The union leaves two areas that neither the old data nor the stroke covers: right of the
        // data above the stroke, and below the data left of the stroke. Growing must clear both.
        EXPECT_FALSE(anyPixelDiffers(grown,
            QRect(painted.right() + 1, painted.top(), 50, above).translated(-united.topLeft()),
            0u));
        EXPECT_FALSE(anyPixelDiffers(grown,
            QRect(painted.left(), painted.bottom() + 1, past.left() - painted.left(), 50)
                .translated(-united.topLeft()),
            0u));
        EXPECT_TRUE(sameBytes(data, data.rect(), expected, QPoint()));
        // The picture is generated again and compared, which shows that neither stroke reached the
        // source through a shared buffer.
        EXPECT_EQ(source, noisyPicture(size, border, format));
    }
}
