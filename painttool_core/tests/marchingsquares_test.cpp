// The contour tracer and the soft-edge builder of the brushes.

#include "gradientbuilder.h"
#include "gradientoption.h"
#include "marchingsquares.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QRgb Red = qRgba(255, 0, 0, 255);
const QRgb Blue = qRgba(0, 0, 255, 255);

QImage filledImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(MarchingSquaresTest, MatchingByMode)
{
    struct Case
    {
        int mode;
        double sensitivity;
        QRgb base;
        QRgb pixel;
        bool matches;
    };
    const Case cases[] = {
        {15, 0.0, Red, Red, true},
        {15, 0.0, Red, qRgba(255, 0, 0, 254), false},
        {7, 0.0, Red, qRgba(255, 0, 0, 0), true}, // alpha not compared
        {1, 0.0, Red, qRgba(255, 90, 90, 255), true}, // red only
        {0, 0.0, Red, Blue, true}, // nothing compared
        {15, 0.1, Red, qRgba(230, 25, 0, 255), true}, // tolerance int(25.5) = 25
        {15, 0.1, Red, qRgba(229, 0, 0, 255), false},
        // Grey (11 r + 16 g + 5 b) / 32: red 87, blue 39.
        {32, 48 / 255.0 + 1e-9, Red, Blue, true},
        {32, 47 / 255.0 + 1e-9, Red, Blue, false},
        // Hue 0 against hue 359 differ by 359, beyond any tolerance.
        {33, 1.0, Red, QColor::fromHsv(359, 255, 255).rgba(), false},
    };
    for (const Case &c : cases) {
        const MarchingSquares tracer(c.base, MarchingSquares::ColorMatching(c.mode), c.sensitivity);
        EXPECT_EQ(tracer.isMatched(c.pixel), c.matches) << c.mode << " " << c.sensitivity;
    }
}

TEST(MarchingSquaresTest, SinglePixelIsItsOwnSquare)
{
    QImage image = filledImage(11, 11, Blue);
    image.setPixel(5, 5, Red);
    MarchingSquares tracer(Red, MarchingSquares::ColorMatching(15), 0.0);
    const QPainterPath outline = tracer.buildPath(image, QPoint(5, 5));
    // Move, then one line per side: (5,5) -> (5,6) -> (6,6) -> (6,5) -> (5,5).
    ASSERT_EQ(outline.elementCount(), 5);
    const QPointF expected[] = {{5, 5}, {5, 6}, {6, 6}, {6, 5}, {5, 5}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(QPointF(outline.elementAt(i)), expected[i]) << i;
    const QPainterPath region = MarchingSquares::buildPath(image, QPoint(5, 5), tracer);
    EXPECT_EQ(region.boundingRect(), QRectF(5, 5, 1, 1));
}

TEST(MarchingSquaresTest, RegionsAndTheirHoles)
{
    // A uniform image that matches everywhere is the whole rectangle.
    QImage uniform = filledImage(7, 5, Red);
    MarchingSquares tracer(Red, MarchingSquares::ColorMatching(15), 0.0);
    EXPECT_EQ(MarchingSquares::buildPath(uniform, QPoint(3, 2), tracer).boundingRect(),
        QRectF(0, 0, 7, 5));

    // A ring of 9 x 9 red around a 3 x 3 blue hole, seed on the ring.
    QImage ring = filledImage(13, 13, Blue);
    {
        QPainter painter(&ring);
        painter.fillRect(QRect(2, 2, 9, 9), QColor(Red));
        painter.fillRect(QRect(5, 5, 3, 3), QColor(Blue));
    }
    const QPainterPath region = MarchingSquares::buildPath(ring, QPoint(3, 3), tracer);
    EXPECT_EQ(region.boundingRect(), QRectF(2, 2, 9, 9));
    EXPECT_TRUE(region.contains(QPointF(3.5, 3.5)));
    EXPECT_FALSE(region.contains(QPointF(6.5, 6.5)));
    EXPECT_FALSE(region.contains(QPointF(1.5, 1.5)));

    // The brush cursor's use: the black background of a falloff shape, seed at the corner;
    // the image minus it is the white shape.
    QImage shape = filledImage(10, 10, qRgba(0, 0, 0, 255));
    {
        QPainter painter(&shape);
        painter.fillRect(QRect(3, 2, 4, 5), Qt::white);
    }
    MarchingSquares black(QColor(Qt::black).rgb(), MarchingSquares::ColorMatching(15), 0.0);
    QPainterPath whole;
    whole.addRect(QRectF(shape.rect()));
    const QPainterPath outline = whole - MarchingSquares::buildPath(shape, QPoint(0, 0), black);
    EXPECT_EQ(outline.boundingRect(), QRectF(3, 2, 4, 5));
}

TEST(GradientBuilderTest, SoftEdgeFollowsTheProfileInsideTheContour)
{
    // A white square of 30 inset by 5 in 40: the contour lies about 15 from the centre along the
    // axes. Scale 2 gives an 80 x 80 mask.
    QImage shape = filledImage(40, 40, qRgba(0, 0, 0, 255));
    {
        QPainter painter(&shape);
        painter.fillRect(QRect(5, 5, 30, 30), Qt::white);
    }
    GradientOption profile(GradientPoint::AlphaOnly, QString());
    std::unique_ptr<QWidget> strip(profile.makeWidget());
    profile.setPoints({ColorPoint(QPointF(0, 0), QColor(255, 255, 255, 255)),
        ColorPoint(QPointF(1, 1), QColor(255, 255, 255, 0))});
    GradientBuilder builder;
    EXPECT_TRUE(builder.buildGradient(1.0, 0.5, &profile).isNull());
    builder.buildFactors(shape);
    EXPECT_EQ(builder.size(), QSize(40, 40));
    const QImage mask = builder.buildGradient(2.0, 0.5, &profile);
    ASSERT_EQ(mask.size(), QSize(80, 80));
    EXPECT_EQ(mask.format(), QImage::Format_ARGB32);
    // Centre: opaque black. Outside the contour (beyond 30 from the centre): transparent.
    EXPECT_EQ(mask.pixelColor(40, 40), QColor(0, 0, 0, 255));
    EXPECT_EQ(mask.pixelColor(2, 40).alpha(), 0);
    EXPECT_EQ(mask.pixelColor(40, 77).alpha(), 0);
    // Across the band (from 15 to 30 from the centre, scaled) the alpha falls.
    int previous = 256;
    for (int x = 40 + 16; x <= 40 + 28; x += 3) {
        const int alpha = mask.pixelColor(x, 40).alpha();
        EXPECT_LT(alpha, previous) << x;
        previous = alpha;
    }
    EXPECT_GT(mask.pixelColor(40 + 16, 40).alpha(), 200);
    EXPECT_LT(mask.pixelColor(40 + 28, 40).alpha(), 60);
}
