// The falloff masks of the brushes: measuring a shape's contour and rendering it at a scale.

#include "options/gradientbuilder.h"
#include "options/gradientoption.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const double Vertical = std::numeric_limits<double>::max();

// The distances stored under one slope, in the table's order.
QList<double> entries(const QMap<double, double> &table, double key)
{
    QList<double> found;
    for (auto it = table.lowerBound(key); it != table.constEnd() && !(key < it.key()); ++it)
        found.append(it.value());
    return found;
}

// A white square of 11 (columns and rows 5 to 15) on opaque black, 21 x 21: the centre is
// (10, 10) and the contour lies 5 from it along the axes.
QImage squareOnBlack()
{
    QImage image(21, 21, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.fillRect(QRect(5, 5, 11, 11), Qt::white);
    return image;
}

// A falloff profile from half opacity at the inner edge to transparent at the outline; its
// strip exists, so alphaAt answers.
class Profile
{
public:
    Profile()
        : option(GradientPoint::AlphaOnly, QString())
        , strip(option.makeWidget())
    {
        option.setPoints({ColorPoint(QPointF(0, 0), QColor(255, 255, 255, 128)),
            ColorPoint(QPointF(1, 1), QColor(255, 255, 255, 0))});
    }
    // The 8-bit alpha the builder stores for the profile at a position.
    int alphaAt(double position) const
    {
        QColor colour(0, 0, 0);
        colour.setAlphaF(std::min(std::max(option.alphaAt(position), 0.0), 0.999999999));
        return colour.alpha();
    }

    GradientOption option;
    std::unique_ptr<QWidget> strip;
};

} // namespace

TEST(GradientBuilderTest, ContourPixelsAreKeptBySlopeAndDistanceFromTheIntegerCentre)
{
    const QImage shape = squareOnBlack();
    GradientBuilder builder;
    struct Contour
    {
        int x, y;
        bool contour;
    };
    // Edge pixels of the square differ from three or five neighbours; its inside from none; the
    // image corner has three neighbours only (cut at the border, not wrapped), all alike.
    const Contour cases[] = {{5, 10, true}, {5, 5, true}, {15, 15, true}, {10, 10, false},
        {6, 10, false}, {0, 0, false}, {4, 10, true}, {20, 20, false}};
    for (const Contour &c : cases)
        EXPECT_EQ(builder.checkContour(c.x, c.y, shape), c.contour) << c.x << "," << c.y;

    QMap<double, double> table;
    builder.calcAndStore(0, -3, &table);
    builder.calcAndStore(3, 4, &table);
    builder.calcAndStore(6, 8, &table);
    EXPECT_EQ(entries(table, Vertical), QList<double>({3.0}));
    // Equal slopes stay as several entries, the newest first.
    EXPECT_EQ(entries(table, 4.0 / 3.0), QList<double>({10.0, 5.0}));

    builder.buildFactors(shape);
    EXPECT_EQ(builder.size(), QSize(21, 21));
    // The 40 white edge pixels: rows 11 to 15 below the centre row go to the lower table
    // (5 x 2 sides + 11 bottom - 2 corners counted once = 19), the rest (21) to the upper one.
    EXPECT_EQ(builder.lowerFactors().size(), 19);
    EXPECT_EQ(builder.upperFactors().size(), 21);
    // The centre row's left (dx -5) and right (dx 5) pixels share the slope 0 in the upper
    // table, the right one (inserted later) first; integer halves make both exactly 5 away.
    EXPECT_EQ(entries(builder.upperFactors(), 0.0), QList<double>({5.0, 5.0}));
    EXPECT_EQ(entries(builder.upperFactors(), Vertical), QList<double>({5.0}));
    EXPECT_EQ(entries(builder.lowerFactors(), Vertical), QList<double>({5.0}));

    // The top-left pixel's colour is the outside: the inverted square is measured alike.
    QImage inverted = shape;
    inverted.invertPixels();
    GradientBuilder insideOut;
    insideOut.buildFactors(inverted);
    EXPECT_EQ(insideOut.lowerFactors(), builder.lowerFactors());
    EXPECT_EQ(insideOut.upperFactors(), builder.upperFactors());
}

TEST(GradientBuilderTest, RenderingIsSolidInsideFadesInTheBandAndEmptyOutside)
{
    Profile profile;
    GradientBuilder builder;
    builder.buildFactors(squareOnBlack());

    // Along the centre row to the right the outline lies about 5.1 away (between the slope 0
    // entries and the next, 0.2 at 5.099).
    struct Case
    {
        double falloff;
        QPoint pixel;
        int alpha; // -1: the profile's alpha at the position given
        double position;
    };
    const Case cases[] = {
        {0.5, QPoint(10, 10), 255, 0}, // the centre: solid
        {0.5, QPoint(12, 10), 255, 0}, // 2 / 5.1 < 0.5: solid
        {0.5, QPoint(18, 10), 0, 0}, // 8 beyond the outline
        {0.5, QPoint(0, 0), 0, 0}, // the corner is outside
        {0.5, QPoint(10, 20), 0, 0},
        {0.0, QPoint(15, 10), 255, 0}, // no band: solid up to the outline
        {-0.5, QPoint(15, 10), 255, 0},
        {1.0, QPoint(10, 10), -1, 0.0}, // no solid core: the centre takes the profile at 0
    };
    for (const Case &c : cases) {
        const QImage mask = builder.buildGradient(1.0, c.falloff, &profile.option);
        ASSERT_EQ(mask.size(), QSize(21, 21));
        ASSERT_EQ(mask.format(), QImage::Format_ARGB32);
        const QRgb pixel = mask.pixel(c.pixel);
        const int expected = c.alpha >= 0 ? c.alpha : profile.alphaAt(c.position);
        EXPECT_EQ(qAlpha(pixel), expected) << c.falloff << " " << c.pixel.x() << "," << c.pixel.y();
        EXPECT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0);
    }

    // Across the band the alpha follows the profile: half opacity at most, falling outwards.
    const QImage band = builder.buildGradient(1.0, 0.8, &profile.option);
    const int inner = qAlpha(band.pixel(12, 10));
    const int outer = qAlpha(band.pixel(15, 10));
    EXPECT_LE(inner, 129);
    EXPECT_GT(inner, outer);
    EXPECT_LT(outer, 40);
}

TEST(GradientBuilderTest, ScaleSizesAndRefusals)
{
    Profile profile;
    GradientBuilder builder;
    // Before any measuring: no size, no image.
    EXPECT_FALSE(builder.size().isValid());
    EXPECT_TRUE(builder.buildGradient(1.0, 0.5, &profile.option).isNull());

    builder.buildFactors(squareOnBlack());
    // 21 x 2 = 42; 21 x 1.5 = 31.5, rounded to 32.
    EXPECT_EQ(builder.buildGradient(2.0, 0.5, &profile.option).size(), QSize(42, 42));
    EXPECT_EQ(builder.buildGradient(1.5, 0.5, &profile.option).size(), QSize(32, 32));
    const double refused[] = {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double scale : refused)
        EXPECT_TRUE(builder.buildGradient(scale, 0.5, &profile.option).isNull()) << scale;

    // Doubling keeps the form: the pixel at twice the offset reads as the one at the offset.
    const QImage single = builder.buildGradient(1.0, 0.5, &profile.option);
    const QImage twice = builder.buildGradient(2.0, 0.5, &profile.option);
    for (int dx : {0, 2, 4, 7}) {
        EXPECT_EQ(qAlpha(twice.pixel(21 + 2 * dx, 21)), qAlpha(single.pixel(10 + dx, 10))) << dx;
    }
}

TEST(GradientBuilderTest, AHalfWithoutContourStaysTransparent)
{
    // White rows 2 to 9 only: every contour pixel lies above the centre row 10.
    QImage shape(20, 20, QImage::Format_ARGB32);
    shape.fill(Qt::black);
    {
        QPainter painter(&shape);
        painter.fillRect(QRect(3, 2, 14, 8), Qt::white);
    }
    Profile profile;
    GradientBuilder builder;
    builder.buildFactors(shape);
    EXPECT_TRUE(builder.lowerFactors().isEmpty());
    ASSERT_FALSE(builder.upperFactors().isEmpty());
    const QImage mask = builder.buildGradient(1.0, 0.5, &profile.option);
    ASSERT_EQ(mask.size(), QSize(20, 20));
    for (int y = 11; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(qAlpha(mask.pixel(x, y)), 0) << x << "," << y;
    }
    EXPECT_EQ(qAlpha(mask.pixel(10, 8)), 255);

    // A shape of one colour has no contour at all: an image of its size, wholly transparent.
    QImage plain(8, 8, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    builder.buildFactors(plain);
    const QImage empty = builder.buildGradient(1.0, 0.5, &profile.option);
    ASSERT_EQ(empty.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(empty.pixel(x, y), 0u);
    }
}
