// The image adapter's filter operations against per-pixel references: sepia's weights capped at
// 255, emboss's kernel with repeated edges, posterize's table, the box blur's rounded mean over
// the square with repeated edges; every one keeps each pixel's alpha and the source's format.

#include "base/gfladapter.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The same seed always gives the same pixels, so a failure can be repeated. Alpha is random along
// with the colours.
QImage seeded(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate());
    return image;
}

// The rounded mean of the (2 radius + 1) square of every channel, edges repeated.
QRgb boxMean(const QImage &image, int x, int y, int radius)
{
    // Plain int is wide enough: at radius 20 a channel adds up to at most 41 * 41 * 255 = 428,655.
    int sums[3] = {0, 0, 0};
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            // Clamping each coordinate on its own repeats the border: for x = 0 and radius 2 the
            // columns read are 0, 0, 0, 1, 2, so an edge pixel counts several times.
            const QRgb pixel = image.pixel(
                qBound(0, x + dx, image.width() - 1), qBound(0, y + dy, image.height() - 1));
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
        }
    }
    // Adding half the area before the integer division rounds to the nearest value: with area 9 a
    // sum of 13 gives 17 / 9 = 1 and 14 gives 18 / 9 = 2. The area is odd, so there are no ties.
    const int area = (2 * radius + 1) * (2 * radius + 1);
    // Colours are averaged without weighting by alpha, and alpha is the centre pixel's own, not a
    // mean.
    return qRgba((sums[0] + area / 2) / area, (sums[1] + area / 2) / area,
        (sums[2] + area / 2) / area, qAlpha(image.pixel(x, y)));
}

} // namespace

TEST(GflFilters, SepiaWeighsTheChannelsAndCapsThem)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(100, 150, 200, 77));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    GflAdapter adapter;
    const QImage toned = adapter.sepia(image, 0);
    ASSERT_EQ(toned.format(), QImage::Format_ARGB32);
    // 0.393 100 + 0.769 150 + 0.189 200 = 192.45; 0.349 .. = 171.4; 0.272 .. = 133.5.
    EXPECT_EQ(toned.pixel(0, 0), qRgba(192, 171, 133, 77));
    // White overflows red (1.351 * 255 = 344.5) and green, which are capped; blue reaches 0.937 *
    // 255 = 238.9 and is cut to 238, not rounded up.
    EXPECT_EQ(toned.pixel(1, 0), qRgba(255, 255, 238, 255));
}

TEST(GflFilters, EmbossKeepsAFlatPictureAndLightsEdgesFromTheTopLeft)
{
    GflAdapter adapter;
    QImage flat(5, 4, QImage::Format_ARGB32);
    flat.fill(qRgba(90, 40, 200, 150));
    // Image equality covers alpha too, so 150 must survive along with the colours. A flat area
    // stays as it is only if the kernel's weights add up to 1.
    EXPECT_EQ(adapter.emboss(flat, 0), flat);

    // A vertical step from dark to light: lit on the light side, dark on the other.
    QImage step(4, 3, QImage::Format_ARGB32);
    // All rows are alike, so only the change from column to column can affect the result.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            step.setPixel(x, y, x < 2 ? qRgb(50, 50, 50) : qRgb(150, 150, 150));
    const QImage relief = adapter.emboss(step, 0);
    // x = 1 sees 50, 50, 150 across: -150 + 150 + 350 = 350, capped at 255.
    EXPECT_EQ(relief.pixel(1, 1), qRgb(255, 255, 255));
    // x = 0 repeats its edge: flat 50.
    EXPECT_EQ(relief.pixel(0, 1), qRgb(50, 50, 50));
    // A step from light to dark lies in the shadow: 0.
    QImage mirrored = step.mirrored(true, false);
    EXPECT_EQ(adapter.emboss(mirrored, 0).pixel(2, 1), qRgb(0, 0, 0));
}

TEST(GflFilters, PosterizeMapsEveryChannelThroughItsTable)
{
    struct Case
    {
        int levels;
        int value;
        int expected;
    };
    // Neighbouring values sit on either side of a switch: with 4 levels the outputs are 85 apart,
    // and 42 * 3 / 255 = 0.49 goes to 0 while 43 * 3 / 255 = 0.51 goes to 85.
    const QList<Case> cases = {
        {2, 0, 0},
        {2, 127, 0},
        {2, 128, 255},
        {2, 255, 255},
        {4, 42, 0},
        {4, 43, 85},
        {4, 128, 170},
        {4, 213, 255},
        // Outside 2..256: the nearer bound.
        {1, 128, 255},
        {-5, 100, 0},
        {1000, 77, 77},
        {256, 200, 200},
    };
    GflAdapter adapter;
    for (const Case &test : cases) {
        EXPECT_EQ(GflAdapter::posterizeTable(test.levels).at(test.value), test.expected)
            << test.levels << " " << test.value;
        QImage image(1, 1, QImage::Format_ARGB32);
        // Blue holds the complement, so one pixel looks up two table entries: for 4 levels and 42,
        // blue is 213 and must become 255. ARGB32 stores colours unscaled, so the low alpha costs
        // them no precision.
        image.setPixel(0, 0, qRgba(test.value, test.value, 255 - test.value, 33));
        const QRgb mapped = adapter.posterize(image, test.levels).pixel(0, 0);
        EXPECT_EQ(qRed(mapped), test.expected);
        EXPECT_EQ(qBlue(mapped), GflAdapter::posterizeTable(test.levels).at(255 - test.value));
        EXPECT_EQ(qAlpha(mapped), 33);
    }
}

TEST(GflFilters, BoxBlurIsTheRoundedMeanWithRepeatedEdges)
{
    GflAdapter adapter;
    const QImage image = seeded(13, 9, 7);
    // Radius 20 is larger than the 13 x 9 picture, so every square reaches past all four edges.
    for (int radius : {1, 2, 5, 20}) {
        const QImage blurred = adapter.boxBlur(image, radius);
        // The size must match before pixels are compared, as reading outside an image gives no
        // valid colour.
        ASSERT_EQ(blurred.size(), image.size());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(blurred.pixel(x, y), boxMean(image, x, y, radius))
                    << radius << " at " << x << "," << y;
    }
    // No radius: a copy.
    EXPECT_EQ(adapter.boxBlur(image, 0), image);
}

TEST(GflFilters, EveryOperationKeepsAlphaAndTheFormatAndANullStaysNull)
{
    GflAdapter adapter;
    const QImage straight = seeded(7, 5, 11);
    const QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // One member pointer type fits all four, so each takes a picture and an int and a single loop
    // can run them.
    const QList<GflAdapter::FilterOperation> operations
        = {&GflAdapter::sepia, &GflAdapter::emboss, &GflAdapter::posterize, &GflAdapter::boxBlur};
    for (GflAdapter::FilterOperation operation : operations) {
        for (const QImage &source : {straight, premultiplied}) {
            // The 3 means three levels to posterize and a radius of 3 to boxBlur, so both really
            // change the picture.
            const QImage result = (adapter.*operation)(source, 3);
            ASSERT_EQ(result.size(), source.size());
            EXPECT_EQ(result.format(), source.format());
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < source.width(); ++x)
                    ASSERT_EQ(qAlpha(result.pixel(x, y)), qAlpha(source.pixel(x, y)));
        }
        EXPECT_TRUE((adapter.*operation)(QImage(), 3).isNull());
    }
}
