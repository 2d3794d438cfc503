// Parts of pictures handed on in place: the pixels a copy would give, cut to the picture, and
// unchanged by later changes of either side; and a rectangle copied line by line into another.

#include "base/imagepart.h"

#include <QColorSpace>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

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

// picture, made for size and handed over (not shared), is a transparent picture of its own: its
// size, format and rows, every pixel 0, painted on in place (it holds its pixels alone), a copy
// that is changed leaving it alone, and its last line's last pixel its own.
void expectATransparentPictureOfItsOwn(QImage picture, const QSize &size)
{
    ASSERT_EQ(picture.size(), size);
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(picture.bytesPerLine(), size.width() * 4);
    QImage transparent(size, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(0);
    EXPECT_EQ(picture, transparent);
    EXPECT_TRUE(holdsOwnPixels(picture, size, QImage::Format_ARGB32_Premultiplied, 1.0));
    const uchar *pixels = picture.constBits();
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(10, 5, 3, 2), Qt::red);
    }
    EXPECT_EQ(picture.constBits(), pixels);
    EXPECT_EQ(picture.pixel(11, 6), qRgb(255, 0, 0));
    QImage copy = picture;
    copy.setPixel(0, 0, 0xff00ff00);
    EXPECT_EQ(picture.pixel(0, 0), 0u);
    EXPECT_EQ(copy.pixel(11, 6), qRgb(255, 0, 0));
    picture.setPixel(size.width() - 1, size.height() - 1, 0xff0000ff);
    EXPECT_EQ(picture.pixel(size.width() - 1, size.height() - 1), 0xff0000ffu);
}

#ifdef Q_OS_LINUX
// How many of the whole pages of image's pixels are resident (-1 when that cannot be told); all,
// when given, is set to how many there are.
int residentPages(const QImage &image, int *all = nullptr)
{
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<quintptr>(image.constBits());
    const quintptr first = (begin + page - 1) / page * page;
    const quintptr last = (begin + quintptr(image.sizeInBytes())) / page * page;
    std::vector<unsigned char> pages(last > first ? size_t((last - first) / page) : 0);
    if (all)
        *all = int(pages.size());
    if (pages.empty()
        || mincore(reinterpret_cast<void *>(first), size_t(last - first), pages.data()) != 0)
        return -1;
    return int(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }));
}
#endif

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
// (it holds its pixels alone), and a copy that is changed leaves it alone; a small one (from the
// heap) and a big one (on pages mapped for it) alike, the big one also once gone and made again.
// Empty sizes and rows longer than a picture may have give a null image.
TEST(ZeroedTransparentImage, IsATransparentPictureOfItsOwn)
{
    const QList<QSize> sizes = {QSize(67, 33), QSize(1021, 1084), QSize(1021, 1084)};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(size.width() * size.height());
        expectATransparentPictureOfItsOwn(zeroedTransparentImage(size), size);
    }
    EXPECT_TRUE(zeroedTransparentImage(QSize()).isNull());
    EXPECT_TRUE(zeroedTransparentImage(QSize(0, 5)).isNull());
    EXPECT_TRUE(zeroedTransparentImage(QSize(100000000, 1)).isNull());
}

#ifdef Q_OS_LINUX
// The pages of a big zeroed picture that nothing draws on stay out of memory, also where the heap
// holds freed memory of that size that was written before (memory the C library would clear
// itself, making every page resident); drawing a band brings in only the pages under it.
TEST(ZeroedTransparentImage, ABigOnesPagesComeInOnlyWhereItIsDrawn)
{
    const long page = sysconf(_SC_PAGESIZE);
    const QSize size(1021, 1084);
    const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
    // Written memory of the picture's size, given back: the C library maps the first block of
    // itself and, once it was given back, takes the next one from its heap, where it stays.
    volatile char seen = 0;
    for (int i = 0; i < 2; ++i) {
        std::vector<char> used(bytes, 1);
        seen = char(seen + used[bytes / 2]);
    }
    QImage zeroed = zeroedTransparentImage(size);
    ASSERT_FALSE(zeroed.isNull());
    EXPECT_EQ(residentPages(zeroed), 0);
    {
        QPainter painter(&zeroed);
        painter.fillRect(QRect(0, 500, size.width(), 20), Qt::red);
    }
    // 20 lines of 4084 bytes lie on at most 21 pages of 4 KiB.
    const int drawn = residentPages(zeroed);
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, int(20 * size.width() * 4 / page) + 2);
}
#endif

#ifdef Q_OS_LINUX
// A resident transparent picture is the zeroed one with every page in memory from the start: a
// transparent picture of its own (painted in place, a changed copy leaves it alone), small (from
// the heap) or big, the big one's pages all resident before anything is drawn, also where the
// heap holds freed memory of its size; empty sizes and rows longer than a picture may have give a
// null image.
TEST(ResidentTransparentImage, IsTheZeroedPictureWithAllItsPagesIn)
{
    volatile char seen = 0;
    for (const QSize &size : {QSize(67, 33), QSize(1021, 1084), QSize(1021, 1084)}) {
        SCOPED_TRACE(size.width() * size.height());
        // Written memory of the picture's size, given back, as in the zeroed picture's test.
        {
            std::vector<char> used(size_t(size.width()) * 4 * size_t(size.height()), 1);
            seen = char(seen + used[used.size() / 2]);
        }
        QImage resident = residentTransparentImage(size);
        if (size.width() * size.height() > 100000) {
            int all = 0;
            EXPECT_EQ(residentPages(resident, &all), all);
            EXPECT_GT(all, 1000);
            // The zeroed picture of the same size keeps them out.
            EXPECT_EQ(residentPages(zeroedTransparentImage(size)), 0);
        }
        expectATransparentPictureOfItsOwn(std::move(resident), size);
    }
    EXPECT_TRUE(residentTransparentImage(QSize()).isNull());
    EXPECT_TRUE(residentTransparentImage(QSize(0, 5)).isNull());
    EXPECT_TRUE(residentTransparentImage(QSize(100000000, 1)).isNull());
}
#endif

#ifdef Q_OS_LINUX
// A layer drawn over a fresh picture writes on every page of it when each page lies under one of
// its painted pixels: an opaque picture, one pixel a page anywhere on it (the page's first or last
// pixel, the short last page), but not once a page's only pixel goes, a band of whole pages is
// transparent, or the picture reaches beyond the image's rows or columns where nothing lies; a
// picture of another format is never taken to.
TEST(PaintsEveryPage, OnlyWhenEachPageLiesUnderAPaintedPixel)
{
    const long pageBytes = sysconf(_SC_PAGESIZE);
    ASSERT_GE(pageBytes, 64);
    const int pagePixels = int(pageBytes / 4);
    const QSize size(1021, 37);
    const int total = size.width() * size.height();
    const auto onePerPage = [&](int within) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        for (int start = 0; start < total; start += pagePixels) {
            const int i = qMin(total - 1, start + within);
            image.setPixel(i % size.width(), i / size.width(), qRgba(1, 0, 0, 1));
        }
        return image;
    };
    QImage opaque(size, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(qRgb(10, 20, 30));
    QImage band = opaque.copy();
    // Rows 10 to 15 hold at least one whole page.
    for (int y = 10; y < 16; ++y)
        for (int x = 0; x < size.width(); ++x)
            band.setPixel(x, y, 0);
    QImage lost = onePerPage(pagePixels / 2);
    {
        const int i = 3 * pagePixels + pagePixels / 2;
        lost.setPixel(i % size.width(), i / size.width(), 0);
    }
    struct Case
    {
        const char *name;
        QImage image;
        QSize size;
        bool everyPage;
    };
    const Case cases[] = {
        {"opaque", opaque, size, true},
        {"first pixel of each page", onePerPage(0), size, true},
        {"last pixel of each page", onePerPage(pagePixels - 1), size, true},
        {"middle pixel of each page", onePerPage(pagePixels / 2), size, true},
        {"a page without its pixel", lost, size, false},
        {"a transparent band", band, size, false},
        {"a picture of more rows", opaque, QSize(size.width(), size.height() + 20), false},
        {"a picture of more columns", opaque, QSize(size.width() * 3, size.height()), false},
        {"a picture of fewer rows", band.copy(0, 0, size.width(), 10), QSize(size.width(), 10),
            true},
        {"another format", opaque.convertToFormat(QImage::Format_ARGB32), size, false},
        {"no image", QImage(), size, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paintsEveryPage(c.image, c.size), c.everyPage) << c.name;
}
#endif

namespace {

// A picture of format whose pixels differ from their neighbours in every channel, alpha
// included, with properties of its own (resolution, device pixel ratio, offset, texts and colour
// space), which a copy and a conversion carry over.
QImage noisyPicture(const QSize &size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    quint32 state = 2463534242u;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line[x] = state;
        }
    }
    if (format == QImage::Format_Indexed8)
        image = image.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    else if (format != image.format())
        image = image.convertToFormat(format);
    image.setDotsPerMeterX(5905);
    image.setDotsPerMeterY(2953);
    image.setDevicePixelRatio(2.0);
    image.setOffset(QPoint(7, -3));
    image.setText(QStringLiteral("Author"), QStringLiteral("painter"));
    image.setText(QStringLiteral("Comment"), QStringLiteral("noise"));
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

} // namespace

// The premultiplied copy of a picture's rectangle is what Qt's copy and conversion of all of it
// gives, byte for byte and property for property, for small pictures and big ones (converted a
// band at a time, the last band a short one), whole or a part away from the corner, in formats
// with and without alpha, with a colour table or pixels smaller than a byte; its pixels are its
// own, painted in place, and a copy of it that is changed leaves it alone.
TEST(PremultipliedImageCopy, GivesWhatQtsCopyAndConversionGive)
{
    struct Case
    {
        const char *name;
        QSize size;
        QImage::Format format;
        QRect rect;
    };
    const QSize big(1021, 1084);
    const QRect part(13, 21, 900, 1001);
    const Case cases[] = {
        {"small ARGB32 whole", QSize(67, 33), QImage::Format_ARGB32, QRect(0, 0, 67, 33)},
        {"small ARGB32 part", QSize(67, 33), QImage::Format_ARGB32, QRect(3, 5, 40, 20)},
        {"big ARGB32 whole", big, QImage::Format_ARGB32, QRect(QPoint(), big)},
        {"big ARGB32 part", big, QImage::Format_ARGB32, part},
        {"big RGB32 whole", big, QImage::Format_RGB32, QRect(QPoint(), big)},
        {"big RGB888 part", big, QImage::Format_RGB888, part},
        {"big RGBA8888 whole", big, QImage::Format_RGBA8888, QRect(QPoint(), big)},
        {"big RGBA64 part", big, QImage::Format_RGBA64, part},
        {"big Grayscale8 whole", big, QImage::Format_Grayscale8, QRect(QPoint(), big)},
        {"big Indexed8 whole", big, QImage::Format_Indexed8, QRect(QPoint(), big)},
        {"big Mono part", big, QImage::Format_Mono, part},
        {"big premultiplied part", big, QImage::Format_ARGB32_Premultiplied, part},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = noisyPicture(c.size, c.format);
        const QImage expected = (c.rect == source.rect() ? source : source.copy(c.rect))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage converted = premultipliedImageCopy(source, c.rect);
        ASSERT_EQ(converted.size(), expected.size());
        ASSERT_EQ(converted.format(), expected.format());
        for (int y = 0; y < expected.height(); ++y) {
            ASSERT_EQ(std::memcmp(converted.constScanLine(y), expected.constScanLine(y),
                          size_t(expected.width()) * 4),
                0)
                << "line " << y;
        }
        EXPECT_EQ(converted.devicePixelRatio(), expected.devicePixelRatio());
        EXPECT_EQ(converted.dotsPerMeterX(), expected.dotsPerMeterX());
        EXPECT_EQ(converted.dotsPerMeterY(), expected.dotsPerMeterY());
        EXPECT_EQ(converted.offset(), expected.offset());
        EXPECT_EQ(converted.colorSpace(), expected.colorSpace());
        EXPECT_EQ(converted.textKeys(), expected.textKeys());
        for (const QString &key : expected.textKeys())
            EXPECT_EQ(converted.text(key), expected.text(key));

        // Its own pixels, written in place; a copy detaches when it is changed, and so does the
        // picture while a copy holds it.
        EXPECT_TRUE(holdsOwnPixels(converted, expected.size(), expected.format(), 2.0));
        const uchar *pixels = converted.constBits();
        converted.setPixel(1, 1, 0xff102030);
        EXPECT_EQ(converted.constBits(), pixels);
        QImage copy = converted;
        copy.setPixel(0, 0, 0xff00ff00);
        EXPECT_EQ(converted.pixel(0, 0), expected.pixel(0, 0));
        EXPECT_EQ(copy.pixel(1, 1), 0xff102030u);
        const QImage held = converted;
        converted.setPixel(2, 2, 0xff405060);
        EXPECT_NE(converted.constBits(), held.constBits());
        EXPECT_EQ(held.pixel(2, 2), expected.pixel(2, 2));
        EXPECT_EQ(held.pixel(1, 1), 0xff102030u);
        EXPECT_EQ(source, noisyPicture(c.size, c.format));
    }
    // All of a picture in that format already is the picture itself, shared until either changes.
    const QImage premultiplied = noisyPicture(big, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(premultipliedImageCopy(premultiplied, premultiplied.rect()).constBits(),
        premultiplied.constBits());
    EXPECT_TRUE(premultipliedImageCopy(QImage(), QRect(0, 0, 4, 4)).isNull());
}
