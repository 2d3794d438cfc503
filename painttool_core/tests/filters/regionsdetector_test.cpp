// The region-detection kit: the 8-connected search with its rim and its order, the whole-image
// scan, the conversion into a patch, the redness test, the correction (held at 255) and the shape
// test's size, aspect and ellipse rules, on small synthetic pictures.

#include "redeyepictures.h"

#include "filters/regionsdetector.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace RedEyePictures;

const QRgb Red = qRgb(200, 20, 30);

RedEyeDetectorContext contextOn(const QImage &picture)
{
    return RedEyeDetectorContext(picture);
}

int visitedCount(const RedEyeDetectorContext &context)
{
    int count = 0;
    for (int x = 0; x < context.imageWidth(); ++x) {
        for (int y = 0; y < context.imageHeight(); ++y)
            count += context.isVisited(x, y);
    }
    return count;
}

TEST(RegionsDetectorTest, ASingleRedPixelGivesItselfThenItsRimInNeighbourOrder)
{
    QImage picture = skinPicture(7, 7);
    picture.setPixel(3, 3, Red);
    RedEyeDetectorContext context = contextOn(picture);
    const QList<QPoint> region = RegionsDetector::findRegion(context, QPoint(3, 3));
    const QList<QPoint> expected {
        {3, 3}, {2, 3}, {3, 2}, {4, 3}, {3, 4}, {2, 2}, {4, 4}, {2, 4}, {4, 2}};
    EXPECT_EQ(region, expected);
    EXPECT_EQ(visitedCount(context), 9);
}

TEST(RegionsDetectorTest, SearchCases)
{
    QImage diagonal = skinPicture(8, 8);
    // Two 2 x 2 red squares touching at one corner.
    for (const QPoint &p : {QPoint(1, 1), QPoint(2, 1), QPoint(1, 2), QPoint(2, 2), QPoint(3, 3),
             QPoint(4, 3), QPoint(3, 4), QPoint(4, 4)})
        diagonal.setPixel(p, Red);
    QImage corner = skinPicture(5, 5);
    corner.setPixel(0, 0, Red);
    const struct
    {
        const char *what;
        QImage picture;
        QPoint seed;
        int points; // in the region
        int red; // of them, red
    } cases[] = {
        {"non-red seed", diagonal, QPoint(6, 6), 0, 0},
        {"seed outside", diagonal, QPoint(-1, 3), 0, 0},
        // The 8 red pixels and their rim: the union of the squares' 4 x 4 neighbourhoods.
        {"diagonal areas are one region", diagonal, QPoint(1, 1), 8 + 20, 8},
        {"rim stops at the border", corner, QPoint(0, 0), 4, 1},
    };
    for (const auto &c : cases) {
        RedEyeDetectorContext context = contextOn(c.picture);
        const QList<QPoint> region = RegionsDetector::findRegion(context, c.seed);
        EXPECT_EQ(region.size(), c.points) << c.what;
        int red = 0;
        for (const QPoint &p : region)
            red += context.isColorMatch(p);
        EXPECT_EQ(red, c.red) << c.what;
        EXPECT_EQ(visitedCount(context), c.points) << c.what;
        if (!region.isEmpty())
            EXPECT_EQ(region.first(), c.seed) << c.what;
    }
}

TEST(RegionsDetectorTest, AllRegionsScanColumnsFirstAndVisitEveryPixel)
{
    QImage none = skinPicture(9, 6);
    RedEyeDetectorContext empty = contextOn(none);
    EXPECT_TRUE(RegionsDetector::findAllRegions(empty).isEmpty());
    EXPECT_EQ(visitedCount(empty), 9 * 6);

    // A red pixel at (6, 0) and one at (1, 4): the column scan meets the second first. Pixels
    // the scan passed already are visited and join no region: of (1, 4)'s rim, column 0 and
    // (1, 3); of (6, 0)'s, column 5.
    QImage two = skinPicture(9, 6);
    two.setPixel(6, 0, Red);
    two.setPixel(1, 4, Red);
    RedEyeDetectorContext context = contextOn(two);
    const QList<QList<QPoint>> regions = RegionsDetector::findAllRegions(context);
    ASSERT_EQ(regions.size(), 2);
    EXPECT_EQ(regions[0].first(), QPoint(1, 4));
    EXPECT_EQ(regions[0].size(), 5);
    EXPECT_EQ(regions[1].first(), QPoint(6, 0));
    EXPECT_EQ(regions[1].size(), 4);
    EXPECT_EQ(visitedCount(context), 9 * 6);
}

TEST(RegionsDetectorTest, ConvertGivesThePatchOfTheBoundsWithRegionPixelsCorrected)
{
    QImage picture = skinPicture(10, 10);
    picture.setPixel(4, 4, qRgb(220, 60, 50));
    // A highlight on the rim: white would give red 296.
    picture.setPixel(5, 4, qRgb(255, 255, 255));
    RedEyeDetectorContext context = contextOn(picture);
    const QList<QPoint> region = RegionsDetector::findRegion(context, QPoint(4, 4));
    QRect rect(1, 2, 3, 4);
    const QImage patch = RegionsDetector::convert(context, region, &rect);
    EXPECT_EQ(rect, QRect(3, 3, 3, 3));
    ASSERT_EQ(patch.size(), QSize(3, 3));
    EXPECT_EQ(patch.pixel(1, 1), qRgba(67, 60, 50, 255));
    EXPECT_EQ(patch.pixel(2, 1), qRgba(255, 255, 255, 255));
    // A skin rim pixel: red (80 + 11.58) / 1.026 = 89.
    EXPECT_EQ(patch.pixel(0, 0), qRgba(89, 80, 60, 255));

    QRect untouched(1, 2, 3, 4);
    EXPECT_TRUE(RegionsDetector::convert(context, {}, &untouched).isNull());
    EXPECT_EQ(untouched, QRect(1, 2, 3, 4));
}

TEST(RegionsDetectorTest, RednessAndCorrection)
{
    const struct
    {
        int sensitivity;
        QRgb colour;
        bool red;
    } cases[] = {
        {50, qRgb(200, 90, 120), true},
        {50, qRgb(200, 110, 120), false},
        {60, qRgb(200, 110, 120), true},
        {100, qRgb(0, 100, 0), true},
        {100, qRgb(0, 101, 0), false},
        // Sensitivity 1: offset -98, red needs r >= g + 98.
        {1, qRgb(200, 4, 0), true},
        {1, qRgb(200, 5, 0), false},
        // Clamped to 100 and 0.
        {300, qRgb(0, 100, 0), true},
        {-5, qRgb(255, 30, 0), true},
        {-5, qRgb(255, 31, 0), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsRed(c.sensitivity, 0.513, 1.0, 0.193)(c.colour), c.red)
            << c.sensitivity << " " << std::hex << c.colour;
    EXPECT_EQ(IsRed(100, 0.513, 1.0, 0.193).offset(), 100);
    EXPECT_EQ(IsRed(1, 0.513, 1.0, 0.193).offset(), -98);

    const RedEyeCorector correct(0.513, 1.0, 0.193);
    EXPECT_EQ(correct(qRgb(220, 60, 50)), qRgba(67, 60, 50, 255));
    EXPECT_EQ(correct(qRgba(220, 60, 50, 10)), qRgba(67, 60, 50, 255));
    EXPECT_EQ(correct(qRgb(255, 255, 255)), qRgba(255, 255, 255, 255));
    EXPECT_EQ(correct(qRgb(0, 0, 0)), qRgba(0, 0, 0, 255));
}

// A region filling the w x h box at (5, 5), seed at its middle.
QList<QPoint> box(int w, int h)
{
    QList<QPoint> region;
    region.append(QPoint(5 + w / 2, 5 + h / 2));
    for (int x = 5; x < 5 + w; ++x) {
        for (int y = 5; y < 5 + h; ++y) {
            if (QPoint(x, y) != region.first())
                region.append(QPoint(x, y));
        }
    }
    return region;
}

TEST(RegionsDetectorTest, ShapeTestSizeAndAspectRules)
{
    // Threshold -2 lets every finite score through, so these cases show the size and aspect
    // rules alone.
    const struct
    {
        const char *what;
        int w, h, minSize;
        bool eye;
    } cases[] = {
        {"narrower than the minimum", 4, 8, 5, false},
        {"lower than the minimum", 8, 4, 5, false},
        {"exactly the minimum", 5, 5, 5, true},
        {"20 x 10 too elongated", 20, 10, 3, false},
        {"6 x 3 skips the aspect test", 6, 3, 3, true},
        {"10 x 8 near enough round", 10, 8, 3, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EyeShapeDetector(-2.0, c.minSize)(box(c.w, c.h)), c.eye) << c.what;
    EXPECT_FALSE(EyeShapeDetector(-2.0, 0)({}));
}

TEST(RegionsDetectorTest, ARoundPupilIsAnEyeAndABandIsNot)
{
    QImage picture = skinPicture(60, 60);
    drawPupil(picture, QPoint(30, 30), 12, 20);
    RedEyeDetectorContext context = contextOn(picture);
    const QList<QPoint> pupil = RegionsDetector::findRegion(context, QPoint(30, 30));
    ASSERT_GT(pupil.size(), 400);
    EXPECT_GT(EyeShapeDetector::score(pupil), 0.9);
    EXPECT_TRUE(EyeShapeDetector(0.9, 3)(pupil));
    EXPECT_FALSE(EyeShapeDetector(0.9, 40)(pupil));

    QImage band = skinPicture(80, 30);
    QPainter(&band).fillRect(QRect(5, 10, 60, 8), QColor(190, 30, 40));
    RedEyeDetectorContext bandContext = contextOn(band);
    EXPECT_FALSE(EyeShapeDetector(0.9, 3)(RegionsDetector::findRegion(bandContext, QPoint(6, 11))));
}

TEST(RegionsDetectorTest, MarkerGridReadsTheResetValueWhereNothingWasWritten)
{
    ImageProcessingBuffer grid(300, 200);
    EXPECT_EQ(grid.get(299, 199), ImageProcessingBuffer::MarkerFalse);
    grid.markTrue(299, 199);
    grid.set(70, 3, qRgb(1, 2, 3));
    EXPECT_TRUE(grid.isTrue(299, 199));
    EXPECT_FALSE(grid.isTrue(298, 199));
    EXPECT_EQ(grid.get(70, 3), qRgb(1, 2, 3));
    grid.reset(5, 5, qRgb(9, 9, 9));
    EXPECT_EQ(grid.get(4, 4), qRgb(9, 9, 9));
    const QImage image = grid.toImage();
    EXPECT_EQ(image.size(), QSize(5, 5));
    EXPECT_EQ(image.pixel(2, 2), qRgb(9, 9, 9));
}

} // namespace
