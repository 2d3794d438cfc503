// The contour tracer and the soft-edge builder of the brushes.

#include "options/gradientbuilder.h"
#include "options/gradientoption.h"
#include "base/marchingsquares.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

const QRgb Red = qRgba(255, 0, 0, 255);
const QRgb Blue = qRgba(0, 0, 255, 255);

QImage filledImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The region as first described: outlines united and subtracted as paths, the holes found by a
// row scan over a painted mask. The real build must give the same region without path booleans.
// A hole is painted by its fill alone and united with those found before: a hole met again from
// another of its cells is the same hole. (Painting it with a pen as well would cover pixels just
// outside it, and with them the only starts of a lone pixel whose corners all touch holes.)
QPainterPath literalRegion(const QImage &image, const QPoint &seed, const MarchingSquares &tracer)
{
    const QColor ignore(0, 0, 0);
    const QColor active(255, 255, 255);
    QPainterPath misses;
    const QPainterPath outer = tracer.findFirstPath(image, seed, misses);
    QPainterPath imageRect;
    imageRect.addRect(QRectF(image.rect()));
    QPainterPath holes = imageRect - outer;
    holes.addPath(misses);
    QImage mask(image.size(), QImage::Format_Grayscale8);
    mask.fill(ignore);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(active));
    painter.setBrush(QBrush(active));
    painter.drawPath(outer);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(ignore));
    painter.drawPath(holes);
    const QRectF bounds = outer.boundingRect();
    const QPoint topLeft = bounds.topLeft().toPoint();
    int x = topLeft.x();
    int y = topLeft.y();
    while (true) {
        const QPoint cell(x, y);
        if (mask.rect().contains(cell) && mask.constScanLine(y)[x] != 0) {
            const int type = tracer.pixelType(image, cell);
            if (type >= 1 && type <= 14) {
                const QPainterPath outline = tracer.buildPath(image, cell);
                if (!outline.contains(QPointF(seed))) {
                    holes += outline;
                    painter.drawPath(outline);
                }
            }
        }
        if (y >= bounds.bottom())
            break;
        if (x + 1 >= bounds.right()) {
            x = int(bounds.left());
            ++y;
        } else {
            ++x;
        }
    }
    painter.end();
    return outer - holes;
}

// Where two regions differ: the first pixel centre or corner one contains and the other not.
QString firstDifference(const QPainterPath &a, const QPainterPath &b, const QSize &size)
{
    for (int y = 0; y <= size.height(); ++y) {
        for (int x = 0; x <= size.width(); ++x) {
            const QPointF points[2] = {QPointF(x, y), QPointF(x + 0.5, y + 0.5)};
            for (const QPointF &p : points) {
                if (a.contains(p) != b.contains(p))
                    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
            }
        }
    }
    return QString();
}

// A picture drawn in letters, one string a row: 'r' or 'R' a red pixel, 'b' or 'B' a blue one. The
// capitals are the pixels the region is to hold.
QImage pictureOf(const std::vector<const char *> &rows)
{
    QImage image = filledImage(int(std::strlen(rows.front())), int(rows.size()), Blue);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (rows[size_t(y)][x] == 'r' || rows[size_t(y)][x] == 'R')
                image.setPixel(x, y, Red);
        }
    }
    return image;
}

// The first pixel whose centre the region holds where the letters have a small one or misses
// where they have a capital; empty when none.
QString differenceFromCapitals(const QPainterPath &region, const std::vector<const char *> &rows)
{
    for (int y = 0; y < int(rows.size()); ++y) {
        for (int x = 0; rows[size_t(y)][x]; ++x) {
            const bool capital = std::isupper(static_cast<unsigned char>(rows[size_t(y)][x]));
            if (region.contains(QPointF(x + 0.5, y + 0.5)) != capital)
                return QStringLiteral("(%1, %2)").arg(x).arg(y);
        }
    }
    return QString();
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

TEST(MarchingSquaresTest, RegionCases)
{
    // One matching pixel: the traced square itself, one line per side.
    QImage dot = filledImage(11, 11, Blue);
    dot.setPixel(5, 5, Red);
    MarchingSquares exact(Red, MarchingSquares::ColorMatching(15), 0.0);
    const QPainterPath square = MarchingSquares::buildPath(dot, QPoint(5, 5), exact);
    ASSERT_EQ(square.elementCount(), 5);
    const QPointF corners[] = {{5, 5}, {5, 6}, {6, 6}, {6, 5}, {5, 5}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(QPointF(square.elementAt(i)), corners[i]) << i;

    // Colours one step apart: mode 15 at tolerance 0 takes the exact ones, mode 0 everything.
    QImage near = filledImage(6, 4, Red);
    near.setPixel(2, 1, qRgba(255, 0, 1, 255));
    near.setPixel(3, 1, qRgba(255, 0, 0, 254));
    const QPainterPath exactRegion = MarchingSquares::buildPath(near, QPoint(0, 0), exact);
    EXPECT_TRUE(exactRegion.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(exactRegion.contains(QPointF(2.5, 1.5)));
    EXPECT_FALSE(exactRegion.contains(QPointF(3.5, 1.5)));
    MarchingSquares any(Blue, MarchingSquares::ColorMatching(0), 0.0);
    const QPainterPath all = MarchingSquares::buildPath(near, QPoint(2, 1), any);
    EXPECT_EQ(all.boundingRect(), QRectF(0, 0, 6, 4));
    EXPECT_TRUE(all.contains(QPointF(2.5, 1.5)));

    // An island inside a hole stays out; a region along the border is closed along it.
    QImage island = filledImage(12, 12, Red);
    {
        QPainter painter(&island);
        painter.fillRect(QRect(3, 3, 6, 6), QColor(Blue));
        painter.fillRect(QRect(5, 5, 2, 2), QColor(Red));
    }
    const QPainterPath withIsland = MarchingSquares::buildPath(island, QPoint(1, 1), exact);
    EXPECT_EQ(withIsland.boundingRect(), QRectF(0, 0, 12, 12));
    EXPECT_TRUE(withIsland.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(withIsland.contains(QPointF(11.5, 11.5)));
    EXPECT_FALSE(withIsland.contains(QPointF(3.5, 3.5)));
    EXPECT_FALSE(withIsland.contains(QPointF(5.5, 5.5)));
    EXPECT_EQ(firstDifference(withIsland, literalRegion(island, QPoint(1, 1), exact),
                  island.size()), QString());
    // From the island, the island alone.
    EXPECT_EQ(MarchingSquares::buildPath(island, QPoint(5, 6), exact).boundingRect(),
        QRectF(5, 5, 2, 2));

    MarchingSquares half;
    half.setSensetivity(0.5);
    EXPECT_EQ(half.tolerance(), 127);
}

TEST(MarchingSquaresTest, APixelJoinedToTheRegionOnlyAtItsCornersIsInIt)
{
    // The wand left out a blue pixel whose four side neighbours are red and whose four diagonal
    // neighbours are blue and in the region, so that all four of its corners are saddles: the
    // outline of that pixel of the region passes only saddle cells. Here the red body's bays
    // beyond it, at (4, 2), (2, 4) and (4, 4), are reached through it alone.
    const std::vector<const char *> rows = {
        "BBBBBBB",
        "BBrrrrB",
        "BrBrBrB",
        "BrrBrrB",
        "BrBrBrB",
        "BrrrrrB",
        "BBBBBBB",
    };
    const QImage image = pictureOf(rows);
    MarchingSquares tracer(Red, MarchingSquares::ColorMatching(15), 0.0);
    const QPainterPath region = MarchingSquares::buildPath(image, QPoint(0, 0), tracer);
    EXPECT_TRUE(region.contains(QPointF(3.5, 3.5)));
    EXPECT_EQ(differenceFromCapitals(region, rows), QString());
    EXPECT_EQ(firstDifference(region, literalRegion(image, QPoint(0, 0), tracer), image.size()),
        QString());
}

TEST(MarchingSquaresTest, SaddleCasesFollowTheJoiningRule)
{
    // Matching (red) pixels join at their sides only, the others at their corners too and along
    // the outside of the picture, which never matches. Each picture in letters, capitals in the
    // region.
    struct Case
    {
        const char *name;
        QPoint seed;
        std::vector<const char *> rows;
    };
    const Case cases[] = {
        {"a blue pixel held at its four corners, seed outside it", QPoint(0, 0),
            {"BBBBB", "BBrBB", "BrBrB", "BBrBB", "BBBBB"}},
        {"a blue pixel held at its four corners, seed on it", QPoint(2, 2),
            {"BBBBB", "BBrBB", "BrBrB", "BBrBB", "BBBBB"}},
        {"a red pixel touching red only at its four corners, seed outside", QPoint(0, 0),
            {"BBBBB", "BrBrB", "BBrBB", "BrBrB", "BBBBB"}},
        {"a red pixel touching red only at its four corners, seed on it", QPoint(2, 2),
            {"bbbbb", "brbrb", "bbRbb", "brbrb", "bbbbb"}},
        {"a red pixel touching red only at its corner, seed on it", QPoint(1, 1),
            {"bbbbb", "bRbrb", "bbrbb", "brbrb", "bbbbb"}},
        {"blue pixels joined at corners inside red, seed in the red", QPoint(0, 0),
            {"RRRRR", "RbRbR", "RRbRR", "RbRbR", "RRRRR"}},
        {"blue pixels joined at corners inside red, seed on the middle one", QPoint(2, 2),
            {"rrrrr", "rBrBr", "rrBrr", "rBrBr", "rrrrr"}},
        {"a red pixel on the bottom row touching red at its top corners", QPoint(0, 0),
            {"BBBBB", "BrBrB", "BBrBB"}},
        {"a blue pixel on the bottom row joined at its top corners", QPoint(0, 0),
            {"BBBBB", "BBrBB", "BrBrB"}},
        {"a red pixel on the right column touching red at its left corners", QPoint(0, 0),
            {"BBrB", "BBBr", "BBrB"}},
        // The outline of the red C passes the seed's top-left corner twice, once on each side.
        {"an outline through the seed's corner twice, seed on the red", QPoint(2, 3),
            {"bbbbb", "bRRRb", "bRbRb", "bbRRb", "bbbbb"}},
        {"an outline through the seed's corner twice, seed inside the C", QPoint(2, 2),
            {"BBBBB", "BrrrB", "BrBrB", "BBrrB", "BBBBB"}},
        // The probes from the seed meet the outline only at the cells of the border.
        {"red reaching every border, blue in the top corners", QPoint(2, 2),
            {"bRRb", "RRRR", "RRRR", "RRRR"}},
    };
    MarchingSquares tracer(Red, MarchingSquares::ColorMatching(15), 0.0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = pictureOf(c.rows);
        const QPainterPath region = MarchingSquares::buildPath(image, c.seed, tracer);
        EXPECT_EQ(differenceFromCapitals(region, c.rows), QString());
        EXPECT_EQ(firstDifference(region, literalRegion(image, c.seed, tracer), image.size()),
            QString());
    }
}

TEST(MarchingSquaresTest, MatchesTheLiteralRegionOnSeededPictures)
{
    std::mt19937 random(46102);
    // The magic wand's six modes at tolerances 0, 1, 10 and 255, six pictures each.
    const int modes[] = {15, 33, 1, 2, 4, 32};
    const int tolerances[] = {0, 1, 10, 255};
    // One number per statement, so that every compiler draws them in the same order.
    for (int picture = 0; picture < 144; ++picture) {
        const int width = 20 + int(random() % 30);
        const int height = 16 + int(random() % 24);
        QImage image = filledImage(width, height, Blue);
        QPainter painter(&image);
        // A body, with up to 40 holes, some touching, some with islands in them.
        const int bodyLeft = int(random() % 4);
        const int bodyTop = int(random() % 4);
        const int bodyWidth = width - int(random() % 6);
        const int bodyHeight = height - int(random() % 6);
        const QRect body(bodyLeft, bodyTop, bodyWidth, bodyHeight);
        if (picture % 2)
            painter.fillRect(body, QColor(Red));
        else
            painter.setBrush(QColor(Red)), painter.setPen(Qt::NoPen), painter.drawEllipse(body);
        const int holes = int(random() % 41);
        for (int h = 0; h < holes; ++h) {
            const int holeLeft = int(random() % width);
            const int holeTop = int(random() % height);
            const int holeWidth = 1 + int(random() % 5);
            const int holeHeight = 1 + int(random() % 5);
            const QRect hole(holeLeft, holeTop, holeWidth, holeHeight);
            painter.fillRect(hole, QColor(Blue));
            if (hole.width() >= 3 && hole.height() >= 3 && random() % 2)
                painter.fillRect(hole.adjusted(1, 1, -1, -1), QColor(Red));
        }
        painter.end();
        // Some noise for the tolerant modes.
        for (int n = 0; n < width * height / 8; ++n) {
            const int x = int(random() % width);
            const int y = int(random() % height);
            const QRgb c = image.pixel(x, y);
            const int step = 1 + int(random() % 12);
            image.setPixel(x, y, qRgba(std::max(0, qRed(c) - step),
                std::min(255, qGreen(c) + step), qBlue(c) ^ (step & 1), qAlpha(c)));
        }
        const int seedX = int(random() % width);
        const int seedY = int(random() % height);
        const QPoint seed(seedX, seedY);
        const int mode = modes[picture % 6];
        const int tolerance = tolerances[(picture / 6) % 4];
        MarchingSquares tracer(Red, MarchingSquares::ColorMatching(mode), (tolerance + 0.5) / 255);
        ASSERT_EQ(tracer.tolerance(), tolerance);
        const QPainterPath region = MarchingSquares::buildPath(image, seed, tracer);
        const QPainterPath expected = literalRegion(image, seed, tracer);
        EXPECT_EQ(firstDifference(region, expected, image.size()), QString())
            << picture << " mode " << mode << " tolerance " << tolerance << " seed " << seed.x()
            << "," << seed.y();
    }
}

TEST(MarchingSquaresTest, APremultipliedPictureTracesByItsStraightColoursAsConverted)
{
    // Translucent blocks and a fading band: premultiplied pixels that differ from their straight
    // colours, some of them alike only once unpremultiplied.
    QImage picture(30, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(2, 2, 12, 10), QColor(200, 40, 40, 130));
        painter.fillRect(QRect(6, 5, 4, 3), QColor(200, 40, 40, 60));
        for (int x = 0; x < 30; ++x)
            painter.fillRect(QRect(x, 14, 1, 4), QColor(30, 90, 220, 8 * x + 10));
        painter.fillRect(QRect(18, 2, 8, 8), QColor(20, 200, 60, 255));
    }
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    struct Case
    {
        const char *name;
        QPoint seed;
        int mode;
        int tolerance;
    };
    const Case cases[] = {
        {"a translucent block, exact", QPoint(3, 3), 15, 0},
        {"a translucent block, tolerant", QPoint(3, 3), 15, 60},
        {"the hole inside it by alpha", QPoint(7, 6), 8, 10},
        {"the fading band by hue", QPoint(10, 15), 33, 20},
        {"the band by blue", QPoint(20, 16), 4, 5},
        {"the transparent surround by grey", QPoint(0, 0), 32, 0},
        {"an opaque block", QPoint(20, 4), 15, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MarchingSquares tracer(straight.pixel(c.seed), MarchingSquares::ColorMatching(c.mode),
            (c.tolerance + 0.5) / 255);
        const QPainterPath region = MarchingSquares::buildPath(
            picture, c.seed, tracer, MarchingSquares::StraightColours);
        EXPECT_TRUE(region.contains(QPointF(c.seed) + QPointF(0.5, 0.5)));
        EXPECT_EQ(firstDifference(region, MarchingSquares::buildPath(straight, c.seed, tracer),
                      picture.size()),
            QString());
    }
}
