// The whole-image red-eye correction: the marking test, the grouping with its region colours and
// its 10-pixel rule, the elongation rule and the weight-mask test, the pixel correction, and whole
// synthetic faces: pupils corrected, the blouse, a flat red region and a region without a seed
// left alone.

#include "redeyepictures.h"

#include "filters/histogram.h"
#include "filters/removeredeye.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace RedEyePictures;

TEST(RemoveRedEyeTest, MarkingTest)
{
    const RemoveRedEye remover(skinPicture(1, 1));
    const struct
    {
        QRgb colour;
        bool red;
    } cases[] = {
        {qRgb(127, 0, 0), true},
        {qRgb(126, 0, 0), false},
        {qRgb(200, 100, 100), true},
        {qRgb(200, 130, 100), false},
        {skin(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(remover.check(c.colour), c.red) << std::hex << c.colour;
}

TEST(RemoveRedEyeTest, RegionColoursCountUpFromTheCurrentCounter)
{
    const int next = Regions::iR + 1;
    const int first = Regions::newRegionColor();
    const int second = Regions::newRegionColor();
    EXPECT_EQ(QRgb(first), qRgba(0, 0, 0, 255) | QRgb(next));
    EXPECT_EQ(QRgb(second), qRgba(0, 0, 0, 255) | QRgb(next + 1));
    EXPECT_TRUE(Regions::isRegion(first));
    EXPECT_TRUE(Regions::isRegion(second));
    EXPECT_FALSE(Regions::isRegion(int(qRgba(0, 0, 0, 255) | QRgb(Regions::iR + 1))));
    EXPECT_EQ(
        Regions::regionsColors.mid(Regions::regionsColors.size() - 2), QList<int>({first, second}));
    // The first colour of the program is qRgba(0, 0, 128, 255).
    EXPECT_EQ(QRgb(Regions::regionsColors.first()), qRgba(0, 0, 128, 255));
}

TEST(RemoveRedEyeTest, GroupsOfTenPixelsOrMoreGiveTheirBoundsGrownByOne)
{
    QImage picture = skinPicture(40, 20);
    QPainter painter(&picture);
    // 9 pixels (3 x 3) and 10 pixels (5 x 2); a pixel touching only diagonally is apart.
    painter.fillRect(QRect(2, 2, 3, 3), QColor(200, 20, 20));
    painter.fillRect(QRect(20, 5, 5, 2), QColor(200, 20, 20));
    painter.fillRect(QRect(25, 7, 1, 1), QColor(200, 20, 20));
    painter.end();
    RemoveRedEye remover(picture);
    EXPECT_EQ(remover.getGroupedRegions(), QList<QRect>({QRect(19, 4, 7, 4)}));
}

TEST(RemoveRedEyeTest, ElongatedRegionsAreDroppedBeforeTheMaskTests)
{
    // Flat red boxes on white of the same red: their patches hold one red value, so the mask
    // tests fail; only the elongation rule is seen through candidateRegions() being emptied
    // either way. A 12 x 10 rectangle (ratio 1.2) goes on to the tests, a 13 x 10 (1.3) does not.
    const struct
    {
        QSize rect;
        bool tested;
    } cases[] = {{QSize(13, 10), false}, {QSize(12, 10), true}, {QSize(10, 13), false}};
    for (const auto &c : cases) {
        // A pupil whose bounds grown by one are the rectangle: it passes the mask tests when it
        // gets to them.
        QImage picture = skinPicture(60, 60);
        const QRect inner(20, 20, c.rect.width() - 2, c.rect.height() - 2);
        for (int x = inner.left(); x <= inner.right(); ++x) {
            for (int y = inner.top(); y <= inner.bottom(); ++y) {
                const double dx
                    = (x - (inner.left() + inner.right()) / 2.0) / (inner.width() / 2.0);
                const double dy
                    = (y - (inner.top() + inner.bottom()) / 2.0) / (inner.height() / 2.0);
                const int red
                    = std::max(150, int(120 + 135 * std::exp(-1.5 * (dx * dx + dy * dy))));
                picture.setPixel(x, y, qRgb(red, 20, 20));
            }
        }
        RemoveRedEye remover(picture);
        remover.getGroupedRegions();
        ASSERT_EQ(remover.candidateRegions(), QList<QRect>({inner.adjusted(-1, -1, 1, 1)}));
        remover.detectEyeRegions(255, 0.0);
        // Tolerance 255 and ratio 0 pass every tested region.
        EXPECT_EQ(remover.candidateRegions().size(), c.tested ? 1 : 0) << c.rect.width();
    }
}

TEST(RemoveRedEyeTest, MaskTestStretchesTheRedsAndRefusesASingleValue)
{
    const QImage weights = RemoveRedEye::firstWeightedMask();
    ASSERT_EQ(weights.size(), QSize(25, 25));
    EXPECT_EQ(qRed(weights.pixel(12, 12)), 255);
    EXPECT_NEAR(qRed(weights.pixel(0, 0)), 13, 1);
    EXPECT_NEAR(qRed(RemoveRedEye::secondWeightedMask().pixel(0, 0)), 13, 1);
    // The flat-topped bump stays higher off the middle.
    EXPECT_GT(qRed(RemoveRedEye::secondWeightedMask().pixel(6, 12)), qRed(weights.pixel(6, 12)));

    // The weights themselves with their reds squeezed into 106..227 stretch back onto them
    // (within 20: the stretch maps the lowest red to 0, the weights' lowest is 13); unstretched
    // they would differ by up to 93.
    QImage patch(25, 25, QImage::Format_ARGB32);
    for (int x = 0; x < 25; ++x) {
        for (int y = 0; y < 25; ++y)
            patch.setPixel(x, y, qRgb(100 + qRed(weights.pixel(x, y)) / 2, 0, 0));
    }
    Histogram histogram;
    histogram.initialize(patch);
    EXPECT_TRUE(RemoveRedEye::testByMask(histogram, patch, weights, 20, 1.0));
    QImage inverted = patch;
    for (int x = 0; x < 25; ++x) {
        for (int y = 0; y < 25; ++y)
            inverted.setPixel(x, y, qRgb(355 - qRed(patch.pixel(x, y)), 0, 0));
    }
    histogram.initialize(inverted);
    EXPECT_FALSE(RemoveRedEye::testByMask(histogram, inverted, weights, 50, 0.6));

    QImage flat(25, 25, QImage::Format_ARGB32);
    flat.fill(qRgb(200, 20, 20));
    histogram.initialize(flat);
    EXPECT_FALSE(RemoveRedEye::testByMask(histogram, flat, weights, 255, 0.0));
}

TEST(RemoveRedEyeTest, PixelCorrection)
{
    const RemoveRedEye remover(skinPicture(1, 1));
    EXPECT_EQ(remover.correctPixel(qRgb(200, 40, 60), 1.0), qRgba(33, 40, 60, 255));
    EXPECT_EQ(remover.correctPixel(qRgb(200, 40, 60), 0.5), qRgba(66, 40, 60, 255));
    EXPECT_EQ(remover.correctPixel(qRgba(200, 40, 60, 7), 0.0), qRgba(100, 40, 60, 255));
}

TEST(RemoveRedEyeTest, APictureWithoutRedPassesUnchanged)
{
    const QImage picture = skinPicture(30, 20);
    RemoveRedEye remover(picture);
    EXPECT_TRUE(remover.getGroupedRegions().isEmpty());
    RemoveRedEye corrector(picture);
    corrector.buildMask(100, 50);
    EXPECT_EQ(corrector.mask(), picture);
}

int reddish(const QImage &image, const QRect &rect)
{
    int count = 0;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const QRgb c = image.pixel(x, y);
            count += qRed(c) > qGreen(c) + 60;
        }
    }
    return count;
}

TEST(RemoveRedEyeTest, AFaceHasBothPupilsCorrectedAndItsBlouseKept)
{
    const QImage picture = face();
    RemoveRedEye remover(picture);
    remover.buildMask(100, 50);
    const QImage result = remover.mask();
    ASSERT_EQ(result.size(), picture.size());
    EXPECT_EQ(result.format(), picture.format());
    EXPECT_EQ(remover.candidateRegions().size(), 2);
    for (const QPoint &centre : {QPoint(60, 40), QPoint(140, 40)}) {
        const QRect eye(centre - QPoint(9, 9), QSize(19, 19));
        EXPECT_GT(reddish(picture, eye), 200) << centre.x();
        EXPECT_EQ(reddish(result, eye), 0) << centre.x();
        // Strength 100: red (G + B) / 3.
        const QRgb middle = result.pixel(centre);
        EXPECT_EQ(qRed(middle), (qGreen(middle) + qBlue(middle)) / 3) << centre.x();
    }
    EXPECT_EQ(result.copy(BlouseRect.adjusted(-2, -2, 2, 2)),
        picture.copy(BlouseRect.adjusted(-2, -2, 2, 2)));
    EXPECT_EQ(result.pixel(5, 5), skin());

    // Premultiplied input comes back premultiplied with the same correction.
    RemoveRedEye premultiplied(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    premultiplied.buildMask(100, 50);
    EXPECT_EQ(premultiplied.mask().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(premultiplied.mask().convertToFormat(QImage::Format_ARGB32), result);
}

TEST(RemoveRedEyeTest, AFlatRedRegionAndARegionWithoutASeedAreLeftAlone)
{
    // A flat red square on a background of the same red: one red value in its patch.
    QImage flat(40, 40, QImage::Format_ARGB32);
    flat.fill(qRgb(200, 200, 200));
    QPainter(&flat).fillRect(QRect(10, 10, 12, 12), QColor(200, 20, 20));
    RemoveRedEye flatRemover(flat);
    flatRemover.buildMask(100, 50);
    EXPECT_EQ(flatRemover.mask(), flat);
    EXPECT_TRUE(flatRemover.candidateRegions().isEmpty());

    // Red at the origin, none in the 5 x 5 window around (20, 20): nothing is corrected, the
    // origin's red included.
    QImage corner = skinPicture(40, 40);
    QPainter(&corner).fillRect(QRect(0, 0, 4, 4), QColor(220, 20, 20));
    RemoveRedEye cornerRemover(corner);
    cornerRemover.buildMaskByPoint(QPoint(20, 20), 100, 50);
    EXPECT_EQ(cornerRemover.mask(), corner);
    // From a point next to it, the red square is corrected.
    cornerRemover.buildMaskByPoint(QPoint(5, 5), 100, 50);
    EXPECT_EQ(cornerRemover.mask().pixel(0, 0), qRgba(13, 20, 20, 255));
}

TEST(RemoveRedEyeTest, ASecondCorrectionStartsFromTheCorrectedImage)
{
    RemoveRedEye remover(face());
    remover.buildMask(100, 50);
    const QImage once = remover.mask();
    // The old rectangles are tested again on the corrected pupils, which have nothing red left.
    remover.buildMask(100, 50);
    EXPECT_EQ(remover.mask(), once);
}

} // namespace
