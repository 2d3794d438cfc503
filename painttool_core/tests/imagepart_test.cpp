// Parts of pictures handed on in place: the pixels a copy would give, cut to the picture, and
// unchanged by later changes of either side; and a rectangle copied line by line into another.

#include "base/imagepart.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Every pixel a colour of its own.
QImage gradient(QImage::Format format)
{
    QImage image(9, 7, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 20, y * 30, 100, 255));
    }
    return format == image.format() ? image : image.convertToFormat(format);
}

} // namespace

TEST(SharedImagePart, GivesWhatACopyGivesCutToThePicture)
{
    struct Case
    {
        const char *name;
        QImage::Format format;
        QRect rect;
        QRect expected;
    };
    const Case cases[] = {
        {"inside", QImage::Format_ARGB32_Premultiplied, QRect(2, 1, 4, 3), QRect(2, 1, 4, 3)},
        {"one pixel", QImage::Format_ARGB32_Premultiplied, QRect(8, 6, 1, 1), QRect(8, 6, 1, 1)},
        {"reaching past the edge", QImage::Format_ARGB32_Premultiplied, QRect(6, 4, 10, 10),
            QRect(6, 4, 3, 3)},
        {"a grey picture", QImage::Format_Grayscale8, QRect(1, 2, 5, 2), QRect(1, 2, 5, 2)},
        {"an indexed picture", QImage::Format_Indexed8, QRect(0, 3, 4, 4), QRect(0, 3, 4, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = gradient(c.format);
        const QImage part = sharedImagePart(source, c.rect);
        ASSERT_FALSE(part.isNull());
        EXPECT_EQ(part.format(), source.format());
        EXPECT_EQ(part, source.copy(c.expected));
    }
    const QImage source = gradient(QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(sharedImagePart(source, QRect(20, 20, 3, 3)).isNull());
    EXPECT_TRUE(sharedImagePart(source, QRect()).isNull());
    EXPECT_TRUE(sharedImagePart(QImage(), QRect(0, 0, 3, 3)).isNull());
    // The whole picture is the picture itself.
    EXPECT_EQ(sharedImagePart(source, source.rect()).cacheKey(), source.cacheKey());
}

TEST(SharedImagePart, NeitherSideSeesTheOthersLaterChanges)
{
    QImage source = gradient(QImage::Format_ARGB32_Premultiplied);
    const QImage original = source.copy();
    QImage part = sharedImagePart(source, QRect(1, 1, 5, 4));
    const QImage shown = part.copy();
    {
        QPainter painter(&source);
        painter.fillRect(source.rect(), Qt::black);
    }
    EXPECT_EQ(part, shown);
    // Drawn into, the part becomes its own and leaves the picture alone.
    source = original.copy();
    part = sharedImagePart(source, QRect(1, 1, 5, 4));
    {
        QPainter painter(&part);
        painter.fillRect(part.rect(), Qt::white);
    }
    EXPECT_EQ(source, original);
    EXPECT_EQ(part.pixel(0, 0), qRgba(255, 255, 255, 255));
    // The part outlives its picture.
    QImage survivor;
    {
        const QImage temporary = gradient(QImage::Format_ARGB32_Premultiplied);
        survivor = sharedImagePart(temporary, QRect(3, 3, 2, 2));
    }
    EXPECT_EQ(survivor, original.copy(QRect(3, 3, 2, 2)));
}

TEST(CopyImageRows, PutsTheRectangleAtThePlaceAndLeavesTheRestAlone)
{
    const QImage::Format formats[]
        = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888, QImage::Format_Grayscale8};
    for (const QImage::Format format : formats) {
        const QImage source = gradient(format);
        QImage target(6, 5, format);
        target.fill(0);
        const QImage before = target.copy();
        const QRect rect(3, 2, 4, 3);
        const QPoint to(1, 2);
        copyImageRows(source, rect, target, to);
        const QRect placed(to, rect.size());
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const QPoint at(x, y);
                const QRgb expected = placed.contains(at) ? source.pixel(at - to + rect.topLeft())
                                                          : before.pixel(at);
                EXPECT_EQ(target.pixel(at), expected) << format << " at " << x << ", " << y;
            }
        }
    }
}

TEST(HoldsOwnPixels, OnlyAnUnsharedImageOfTheSizeFormatAndRatio)
{
    const QSize size(6, 5);
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    // Each image is held once (a table of them would share every one).
    const QImage own(size, format);
    EXPECT_TRUE(holdsOwnPixels(own, size, format, 1.0));
    EXPECT_FALSE(holdsOwnPixels(own, size + QSize(0, 1), format, 1.0));
    EXPECT_FALSE(holdsOwnPixels(own, size, QImage::Format_ARGB32, 1.0));
    EXPECT_FALSE(holdsOwnPixels(own, size, format, 2.0));
    {
        const QImage holder = own;
        EXPECT_FALSE(holdsOwnPixels(own, size, format, 1.0));
    }
    EXPECT_TRUE(holdsOwnPixels(own, size, format, 1.0));
    QImage scaled(size, format);
    scaled.setDevicePixelRatio(2.0);
    EXPECT_TRUE(holdsOwnPixels(scaled, size, format, 2.0));
    EXPECT_FALSE(holdsOwnPixels(scaled, size, format, 1.0));
    EXPECT_FALSE(holdsOwnPixels(QImage(), QSize(), QImage::Format_Invalid, 1.0));
}

// A zeroed picture is a plain transparent picture of its own: every pixel 0, painted on in place
// (it holds its pixels alone), and a copy that is changed leaves it alone. Empty sizes and rows
// longer than a picture may have give a null image.
TEST(ZeroedTransparentImage, IsATransparentPictureOfItsOwn)
{
    QImage zeroed = zeroedTransparentImage(QSize(67, 33));
    ASSERT_EQ(zeroed.size(), QSize(67, 33));
    EXPECT_EQ(zeroed.format(), QImage::Format_ARGB32_Premultiplied);
    QImage transparent(67, 33, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(0);
    EXPECT_EQ(zeroed, transparent);
    EXPECT_TRUE(
        holdsOwnPixels(zeroed, QSize(67, 33), QImage::Format_ARGB32_Premultiplied, 1.0));
    const uchar *pixels = zeroed.constBits();
    {
        QPainter painter(&zeroed);
        painter.fillRect(QRect(10, 5, 3, 2), Qt::red);
    }
    EXPECT_EQ(zeroed.constBits(), pixels);
    EXPECT_EQ(zeroed.pixel(11, 6), qRgb(255, 0, 0));
    QImage copy = zeroed;
    copy.setPixel(0, 0, 0xff00ff00);
    EXPECT_EQ(zeroed.pixel(0, 0), 0u);
    EXPECT_TRUE(zeroedTransparentImage(QSize()).isNull());
    EXPECT_TRUE(zeroedTransparentImage(QSize(0, 5)).isNull());
    EXPECT_TRUE(zeroedTransparentImage(QSize(100000000, 1)).isNull());
}
