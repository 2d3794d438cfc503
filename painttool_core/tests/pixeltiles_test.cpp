// The tiles undo steps keep of a layer's pixels: the grid, the exact way back from every packing,
// and the dropping of tiles a change left alone.

#include "document/pixeltiles.h"

#include "painttestsupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QImage noise(const QSize &size, quint32 seed)
{
    QRandomGenerator random(seed);
    return opaqueNoise(size, random);
}

QImage translucent(const QSize &size, quint32 seed)
{
    QRandomGenerator random(seed);
    return translucentNoise(size, random);
}

// A vertical ramp, each line of one colour, which deflates well.
QImage ramp(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(y & 0xff, (2 * y) & 0xff, 0, 255));
    }
    return image;
}

QImage filled(const QSize &size, QRgb pixel)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(pixel);
    return image;
}

} // namespace

// The grid is anchored at the document's origin, whatever the area: tiles are cut to the area at
// its edges, left of and above the origin too.
TEST(PixelTiles, GridIsAnchoredAtTheOrigin)
{
    struct Case
    {
        const char *name;
        QRect area;
        int tiles;
        QRect first;
        QRect last;
    };
    const QList<Case> cases = {
        // 130 wide from 0: columns 0-63, 64-127, 128-129; 64 high: one row.
        {"round start, odd width", QRect(0, 0, 130, 64), 3, QRect(0, 0, 64, 64),
            QRect(128, 0, 2, 64)},
        // 60..69 crosses the border at 64 both ways: four tiles of 4 and 6 pixels.
        {"across one corner", QRect(60, 60, 10, 10), 4, QRect(60, 60, 4, 4), QRect(64, 64, 6, 6)},
        // -10..9: the tile -64..-1 cut to -10..-1, then 0..9.
        {"over the origin", QRect(-10, -10, 20, 20), 4, QRect(-10, -10, 10, 10),
            QRect(0, 0, 10, 10)},
        {"one pixel", QRect(200, 7, 1, 1), 1, QRect(200, 7, 1, 1), QRect(200, 7, 1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PixelTiles tiles = PixelTiles::capture(QImage(), QRect(), c.area);
        ASSERT_EQ(tiles.tileCount(), c.tiles);
        EXPECT_EQ(tiles.tileRects().first(), c.first);
        EXPECT_EQ(tiles.tileRects().last(), c.last);
        EXPECT_EQ(tiles.bounds(), c.area);
        EXPECT_EQ(tiles.area(), c.area);
    }
    EXPECT_TRUE(PixelTiles::capture(QImage(), QRect(), QRect()).isEmpty());
}

// Every packing gives back every bit, on an image at an odd place and of odd size, and what the
// image does not cover comes back transparent.
TEST(PixelTiles, PackedTilesGiveBackEveryBit)
{
    struct Case
    {
        const char *name;
        QImage image;
    };
    const QSize size(131, 70);
    const QList<Case> cases = {
        {"opaque noise", noise(size, 7)},
        {"translucent noise", translucent(size, 8)},
        {"ramp (deflated)", ramp(size)},
        {"one colour", filled(size, qRgba(10, 20, 30, 40))},
        {"transparent", filled(size, 0)},
    };
    const QRect imageRect(QPoint(-3, 61), size);
    // The area reaches 5 pixels beyond the image on every side.
    const QRect area = imageRect.adjusted(-5, -5, 5, 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PixelTiles tiles = PixelTiles::capture(c.image, imageRect, area);
        const QImage loose = tiles.toImage(area);
        tiles.pack();
        const QImage packed = tiles.toImage(area);
        EXPECT_EQ(loose, packed);
        QImage expected = filled(area.size(), 0);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                expected.setPixel(x + 5, y + 5, c.image.pixel(x, y));
        }
        EXPECT_EQ(packed, expected);
        // Pasted into an image lying elsewhere, only the overlap is written.
        QImage target = filled(QSize(20, 20), qRgba(1, 2, 3, 4));
        const QRect targetRect(imageRect.topLeft() + QPoint(100, 60), QSize(20, 20));
        tiles.paste(target, targetRect);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // The target starts at the image's line 60: 10 lines of the image (70 - 60), 5
                // transparent ones of the area beyond it, then the target's own.
                const QRgb want = y < 10 ? c.image.pixel(100 + x, 60 + y)
                    : y < 15             ? 0u
                                         : qRgba(1, 2, 3, 4);
                ASSERT_EQ(target.pixel(x, y), want) << x << "," << y;
            }
        }
    }
}

// Packed at the capture, the tiles are those a capture packed afterwards holds: the same pixels,
// packed alike (the same cost), over every kind of content and beyond the image.
TEST(PixelTiles, PackedAtTheCaptureAsPackedAfter)
{
    const QSize size(131, 70);
    const QList<QImage> images = {noise(size, 7), translucent(size, 8), ramp(size),
        filled(size, qRgba(10, 20, 30, 40)), filled(size, 0)};
    const QRect imageRect(QPoint(-3, 61), size);
    const QRect area = imageRect.adjusted(-5, -5, 5, 5);
    for (int i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        PixelTiles after = PixelTiles::capture(images.at(i), imageRect, area);
        after.pack();
        const PixelTiles atCapture = PixelTiles::capturePacked(images.at(i), imageRect, area);
        EXPECT_EQ(atCapture.area(), area);
        EXPECT_EQ(atCapture.tileRects(), after.tileRects());
        EXPECT_EQ(atCapture.byteCost(), after.byteCost());
        EXPECT_EQ(atCapture.toImage(area), after.toImage(area));
    }
    EXPECT_TRUE(PixelTiles::capturePacked(QImage(), QRect(), QRect()).isEmpty());
}

// What a tile costs once packed: a tile of one colour a single pixel value, a ramp of one-colour
// lines under a quarter of its pixels, opaque noise at least the three quarters that are random
// (all plus a small record).
TEST(PixelTiles, PackingCostFollowsTheContent)
{
    const QSize size(128, 128); // 4 whole tiles of 16 KiB each
    const qint64 pixels = 128 * 128 * 4;
    const qint64 record = 64; // generous bound of the per-tile record
    PixelTiles single = PixelTiles::capture(
        filled(size, qRgba(9, 9, 9, 9)), QRect(QPoint(), size), QRect(QPoint(), size));
    single.pack();
    EXPECT_LE(single.byteCost(), 4 * (4 + record));
    PixelTiles smooth
        = PixelTiles::capture(ramp(size), QRect(QPoint(), size), QRect(QPoint(), size));
    smooth.pack();
    EXPECT_LT(smooth.byteCost(), pixels / 4);
    PixelTiles rough
        = PixelTiles::capture(noise(size, 3), QRect(QPoint(), size), QRect(QPoint(), size));
    rough.pack();
    EXPECT_LE(rough.byteCost(), pixels + 4 * record);
    // Three bytes of four are random (alpha is always 255): deflating saves at most the fourth.
    EXPECT_GE(rough.byteCost(), pixels * 3 / 4);
}

// Tiles the change left alone go, loose, packed or packed at the capture; the others stay with the
// former pixels. A tile of one colour changed to another one colour is told apart too.
TEST(PixelTiles, DropUnchangedKeepsExactlyTheChangedTiles)
{
    const QRect layerRect(0, 0, 200, 150);
    QImage before = noise(layerRect.size(), 11);
    {
        // The tile of columns 128-191, rows 0-63 of one colour.
        QPainter painter(&before);
        painter.fillRect(QRect(128, 0, 64, 64), QColor(30, 60, 90));
    }
    enum class Way { Loose, PackedAfter, PackedAtCapture };
    for (Way way : {Way::Loose, Way::PackedAfter, Way::PackedAtCapture}) {
        SCOPED_TRACE(int(way));
        PixelTiles tiles = way == Way::PackedAtCapture
            ? PixelTiles::capturePacked(before, layerRect, layerRect)
            : PixelTiles::capture(before, layerRect, layerRect);
        if (way == Way::PackedAfter)
            tiles.pack();
        QImage after = before;
        {
            QPainter painter(&after);
            painter.fillRect(QRect(128, 0, 64, 64), QColor(30, 60, 91));
        }
        // One pixel at (63, 64): the tile of columns 0-63, rows 64-127. A 2 x 1 run at (127, 130)
        // and (128, 130): two tiles of row 128 and up, columns 64-127 and 128-191.
        after.setPixel(63, 64, qRgba(0, 0, 0, 0) == before.pixel(63, 64) ? 0xff000000 : 0);
        after.setPixel(127, 130, ~before.pixel(127, 130) | 0xff000000);
        after.setPixel(128, 130, ~before.pixel(128, 130) | 0xff000000);
        tiles.dropUnchanged(after, layerRect);
        const QVector<QRect> expected = {QRect(128, 0, 64, 64), QRect(0, 64, 64, 64),
            QRect(64, 128, 64, 22), QRect(128, 128, 64, 22)};
        EXPECT_EQ(tiles.tileRects(), expected);
        // Pasting the kept tiles into the changed picture gives the former one back.
        tiles.paste(after, layerRect);
        EXPECT_EQ(after, before);
    }
}

// A photograph's pixels differ little from their neighbours in each channel: a colour ramp with a
// grain of +-8 levels (each channel the ramp plus a draw of 17 levels) packs to about half of its
// bytes. Below one another, two grains differ by at most 16 levels, at most 33 values, about 5
// bits of a colour byte's 8; the alpha bytes are all 255: 3 x 5 / 32 = 0.47 of the pixel bytes
// and the deflate's records. Deflated as the pixels stand, the bytes of the three channels and
// the alpha are one mixed alphabet, which takes over 0.6 of them.
TEST(PixelTiles, GrainedRampPacksToAboutHalf)
{
    const QSize size(256, 192); // 12 whole tiles
    QRandomGenerator random(4096);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const auto grain = [&random](int v) { return qBound(0, v + int(random.bounded(17)) - 8, 255); };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                qRgb(grain(x * 255 / 1021), grain(y * 255 / 1084), grain((x + y) * 255 / 2105)));
    }
    const QRect rect(QPoint(), size);
    PixelTiles tiles = PixelTiles::capturePacked(image, rect, rect);
    const qint64 pixels = qint64(size.width()) * size.height() * 4;
    EXPECT_LE(tiles.byteCost(), pixels * 55 / 100);
    EXPECT_EQ(tiles.toImage(rect), image);
}
