// The flood fill: its cases, the reserved mark values and a comparison with a literal
// breadth-first fill on seeded pictures.

#include "filters/floodfill.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <random>

namespace {

// Differs from both reserved values, transparent black for untouched and red with alpha 0 for
// queued, so a pixel of this colour in a mask can only be a filled one.
const QRgb Mark = qRgba(10, 200, 30, 255);

// What the reference walk found, in the three forms the real fill reports. With nothing filled,
// the bounds stay a null rectangle.
struct Result
{
    QImage mask;
    int count = 0;
    QRect bounds;
};

// The fill as a breadth-first walk over a mask that holds the queued state itself, with its own
// colour tests: what the real fill must match whatever order it visits in.
Result literalFill(const QImage &image, const QPoint &seed, QRgb mark,
    const std::function<bool(QRgb seedColor, QRgb colour)> &passes)
{
    const QRgb untouched = qRgba(0, 0, 0, 0);
    const QRgb queued = qRgba(255, 0, 0, 0);
    Result result;
    // Plain ARGB32 is needed here: a premultiplied format would store the queued value, red with
    // alpha 0, as zero and make it the same as untouched.
    result.mask = QImage(image.size(), QImage::Format_ARGB32);
    result.mask.fill(untouched);
    // A seed outside still yields a mask of the picture's size, untouched throughout.
    if (!image.rect().contains(seed))
        return result;
    const QRgb seedColor = image.pixel(seed);
    int minX = 2147483647, minY = 2147483647, maxX = 0, maxY = 0;
    std::queue<QPoint> queue;
    // The seed is queued without a colour test. That is why a tolerance of 0 still takes one
    // pixel, and why a red fill can start on grey.
    result.mask.setPixel(seed, queued);
    queue.push(seed);
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop();
        if (result.mask.pixel(p) != queued)
            continue;
        // The mark must not be the untouched value: finished pixels would look new again, and two
        // neighbours would queue each other without end.
        result.mask.setPixel(p, mark);
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
        ++result.count;
        const QPoint neighbours[4] = {p + QPoint(-1, 0), p + QPoint(1, 0), p + QPoint(0, -1),
            p + QPoint(0, 1)};
        for (const QPoint &n : neighbours) {
            // The bounds come first, since the pixel reads after them are valid only inside the
            // picture.
            if (image.rect().contains(n) && passes(seedColor, image.pixel(n))
                && result.mask.pixel(n) == untouched) {
                // Marking the pixel as it is pushed, not as it is popped, keeps it from entering
                // the queue a second time through another neighbour.
                result.mask.setPixel(n, queued);
                queue.push(n);
            }
        }
    }
    // Without this check an empty fill would give a rectangle from the large starting minimum back
    // to 0.
    if (result.count > 0)
        result.bounds = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    return result;
}

// The comparison is strict and made against the seed, not the previous pixel, so small steps
// cannot add up along a gradient. A tolerance of 0 or less passes nothing, 255 refuses only a
// channel that goes from 0 to 255, and 256 passes any colour. Alpha is not looked at.
std::function<bool(QRgb, QRgb)> plainTest(int tolerance)
{
    return [tolerance](QRgb seed, QRgb c) {
        return std::abs(qRed(c) - qRed(seed)) < tolerance
            && std::abs(qGreen(c) - qGreen(seed)) < tolerance
            && std::abs(qBlue(c) - qBlue(seed)) < tolerance;
    };
}

// Compares whole values with their alpha, so transparent black and red with alpha 0 are counted
// apart.
int pixelsWith(const QImage &mask, QRgb value)
{
    int count = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            count += mask.pixel(x, y) == value ? 1 : 0;
    }
    return count;
}

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(FloodFillTest, Cases)
{
    const QRgb grey = qRgba(100, 100, 100, 255);
    // Two grey areas that touch only at a corner, on white.
    QImage corners = filled(8, 8, qRgba(255, 255, 255, 255));
    {
        // The scope ends the painter before the image is copied into the table of cases.
        QPainter painter(&corners);
        painter.fillRect(QRect(0, 0, 4, 4), QColor(grey));
        painter.fillRect(QRect(4, 4, 4, 4), QColor(grey));
    }
    // Grey with a column of grey + 10 in red and a column differing only in alpha.
    QImage columns = filled(6, 3, grey);
    for (int y = 0; y < 3; ++y) {
        // From the seed in column 0, column 2 differs by exactly 10. Tolerance 10 therefore stops
        // there with 2 columns of 3 rows, 6 pixels, while 11 lets the fill through to all 18.
        // Seeded in column 5 with tolerance 1, it takes columns 3 to 5, 9 pixels, across the one
        // whose alpha is 7.
        columns.setPixel(2, y, qRgba(110, 100, 100, 255));
        columns.setPixel(4, y, qRgba(100, 100, 100, 7));
    }
    struct Case
    {
        const char *what;
        QImage image;
        QPoint seed;
        int tolerance;
        int count;
        QRect bounds;
    };
    const Case cases[] = {
        {"tolerance 0 takes the seed alone", filled(5, 4, grey), QPoint(2, 1), 0, 1,
            QRect(2, 1, 1, 1)},
        {"uniform with tolerance 1 takes all", filled(5, 4, grey), QPoint(2, 1), 1, 20,
            QRect(0, 0, 5, 4)},
        {"no diagonal steps", corners, QPoint(1, 1), 50, 16, QRect(0, 0, 4, 4)},
        {"a difference equal to the tolerance stops", columns, QPoint(0, 0), 10, 6,
            QRect(0, 0, 2, 3)},
        {"just above it passes, alpha never counts", columns, QPoint(0, 0), 11, 18,
            QRect(0, 0, 6, 3)},
        {"alpha-only differences fill together", columns, QPoint(5, 1), 1, 9,
            QRect(3, 0, 3, 3)},
    };
    for (const Case &c : cases) {
        FloodFill fill(c.image, c.tolerance);
        // Nothing is filled by construction alone; the area is empty until buildMask() has run.
        EXPECT_TRUE(fill.rectRegion().isEmpty()) << c.what;
        fill.buildMask(c.seed, Mark);
        EXPECT_EQ(fill.countPoints(), c.count) << c.what;
        EXPECT_EQ(fill.rectRegion(), c.bounds) << c.what;
        const QImage mask = fill.mask();
        EXPECT_EQ(mask.size(), c.image.size()) << c.what;
        // Counts the area again from the mask, so that a wrong counter and a wrong mask cannot
        // hide behind each other. The next check accounts for the remaining pixels, which also
        // shows that no queued value is left in the mask.
        EXPECT_EQ(pixelsWith(mask, Mark), c.count) << c.what;
        EXPECT_EQ(pixelsWith(mask, FloodFill::ORIGINAL_VALUE), mask.width() * mask.height() - c.count)
            << c.what;
        // The static form takes the tolerance last and has to give the same mask as the object.
        EXPECT_EQ(FloodFill::buildMask(c.image, c.seed, Mark, c.tolerance), mask) << c.what;
    }
}

TEST(FloodFillTest, EveryMarkValueWorks)
{
    // The paint bucket's transparent black is the untouched value, and red with alpha 0 the
    // queued one: either still ends with the right area.
    QImage image = filled(7, 5, qRgba(40, 40, 40, 255));
    // A wall in column 3 leaves three columns on either side, so the seed at (5, 2) can reach 3 x
    // 5 = 15 pixels.
    for (int y = 0; y < 5; ++y)
        image.setPixel(3, y, qRgba(250, 250, 250, 255));
    for (const QRgb mark : {FloodFill::ORIGINAL_VALUE, FloodFill::EDGE_VALUE, Mark}) {
        FloodFill fill(image, 5);
        fill.buildMask(QPoint(5, 2), mark);
        // When the mark is the untouched value the mask looks the same everywhere, so the count,
        // the bounds and the state queries below are what tells the filled area from the rest.
        // They must come from the fill's own state, not from mask colours.
        EXPECT_EQ(fill.countPoints(), 15) << mark;
        EXPECT_EQ(fill.rectRegion(), QRect(4, 0, 3, 5)) << mark;
        const QImage mask = fill.mask();
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(mask.pixel(x, y), x >= 4 ? mark : FloodFill::ORIGINAL_VALUE) << x << y;
        }
        EXPECT_TRUE(fill.isAnalysed(QPoint(4, 0)));
        EXPECT_TRUE(fill.isOriginal(QPoint(3, 0)));
        EXPECT_FALSE(fill.isEdge(QPoint(4, 0))); // nothing left queued
    }
}

TEST(FloodFillTest, TheMaskOfARectangleIsThatPartOfTheWholeMask)
{
    // A fill across several state tiles of a large picture: a 100-pixel-wide bar along row 70.
    QImage image = filled(300, 150, qRgba(40, 40, 40, 255));
    for (int x = 50; x < 150; ++x)
        image.setPixel(x, 70, qRgba(250, 250, 250, 255));
    // The bar covers x = 50 to 149 in one row, so the fill takes 100 pixels and its bounds are one
    // pixel high.
    FloodFill fill(image, 5);
    fill.buildMask(QPoint(60, 70), Mark);
    EXPECT_EQ(fill.countPoints(), 100);
    EXPECT_EQ(fill.rectRegion(), QRect(50, 70, 100, 1));
    const QImage whole = fill.mask();
    // In turn: a part holding the left end of the bar, one running past the right edge of the
    // picture, one starting at negative coordinates, and one the bar does not touch.
    for (const QRect &rect : {QRect(40, 60, 30, 20), QRect(140, 65, 200, 10), QRect(-5, -5, 60, 80),
             QRect(200, 0, 50, 50)}) {
        const QImage part = fill.maskInRect(rect);
        ASSERT_EQ(part.size(), rect.size());
        for (int y = 0; y < rect.height(); ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                const QPoint at = rect.topLeft() + QPoint(x, y);
                // The part keeps the size asked for, and whatever lies outside the picture reads
                // as untouched. The whole mask can only be read inside its own bounds, hence the
                // test before it.
                const QRgb expected
                    = whole.rect().contains(at) ? whole.pixel(at) : FloodFill::ORIGINAL_VALUE;
                ASSERT_EQ(part.pixel(x, y), expected) << at.x() << " " << at.y();
            }
        }
    }
    EXPECT_TRUE(fill.maskInRect(QRect()).isNull());
}

TEST(FloodFillTest, NothingToFill)
{
    // A null picture contains no point, so even (0, 0) is a seed outside it.
    FloodFill none(QImage(), 10);
    none.buildMask(QPoint(0, 0), Mark);
    EXPECT_TRUE(none.mask().isNull());
    EXPECT_EQ(none.countPoints(), 0);
    EXPECT_TRUE(none.rectRegion().isEmpty());

    const QImage image = filled(4, 4, qRgba(1, 2, 3, 255));
    // Each seed is one step beyond an edge: left, right and bottom. The tolerance of 255 rules out
    // the colour test as the reason nothing is filled.
    for (const QPoint &seed : {QPoint(-1, 0), QPoint(4, 1), QPoint(0, 4)}) {
        FloodFill fill(image, 255);
        fill.buildMask(seed, Mark);
        EXPECT_EQ(fill.countPoints(), 0);
        EXPECT_TRUE(fill.rectRegion().isEmpty());
        EXPECT_EQ(pixelsWith(fill.mask(), FloodFill::ORIGINAL_VALUE), 16);
    }
}

// The threshold works on two bounds at once: red must be above 100 times the threshold, and the
// green share below 0.3 less a tenth of it. At 0.5 these are 50 and 0.25, so (200, 80, 40) fails
// with a green share of 80 / 320... here 0.25, which is not below the bound. The red share must be
// above 0.4 and the blue share below 0.36 at any threshold.
TEST(FloodFillTest, RedFill)
{
    struct Case
    {
        QRgb colour;
        double threshold;
        bool red;
    };
    const Case cases[] = {
        {qRgb(200, 40, 40), 0.5, true}, // shares 0.714, 0.143, 0.143
        {qRgb(200, 80, 40), 0.5, false}, // green share 0.286 not below 0.25
        {qRgb(0, 0, 0), 0.0, false}, // black: 0 / 0
        {qRgb(40, 5, 5), 0.5, false}, // red not above 50
        {qRgb(200, 20, 100), 0.0, true}, // blue share 0.3125
        {qRgb(120, 20, 100), 0.0, false}, // blue share 0.417
        {qRgb(90, 10, 10), 1.0, false}, // red not above 100
        {qRgb(110, 10, 10), 1.0, true}, // green share 0.0769 below 0.2
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloodFillRed::testRed(c.colour, c.threshold), c.red) << c.colour;
    // The shares as divisions, over a grid of colours that holds shares equal to the bounds
    // (40, 30, 30 has a red share of 2 / 5; 64, 0, 36 a blue share of 9 / 25).
    for (const double threshold : {0.0, 0.5, 1.0}) {
        int differences = 0;
        for (int r = 0; r < 256; ++r) {
            for (int g = 0; g < 256; g += 2) {
                for (int b = 0; b < 256; b += 2) {
                    // A double, so that the shares are not integer divisions. Black makes it 0,
                    // but with these thresholds the red condition before the divisions already
                    // fails for it.
                    const double s = r + g + b;
                    const bool divided = r > 100 * threshold && r / s > 0.4
                        && g / s < 0.3 - threshold / 10 && b / s < 0.36;
                    // Adds up mismatches instead of checking each colour, because one threshold
                    // covers 256 * 128 * 128 colours, over four million. Steps of 2 in green and
                    // blue still reach the colours on the bounds.
                    differences += FloodFillRed::testRed(qRgb(r, g, b), threshold) != divided;
                }
            }
        }
        EXPECT_EQ(differences, 0) << threshold;
    }
    // 40 / 100 is exactly the red bound and 36 / 100 exactly the blue one; both bounds are
    // exclusive. With blue at 35 the share is 35 / 99, about 0.354, and passes.
    EXPECT_FALSE(FloodFillRed::testRed(qRgb(40, 30, 30), 0.0));
    EXPECT_FALSE(FloodFillRed::testRed(qRgb(64, 0, 36), 0.0));
    EXPECT_TRUE(FloodFillRed::testRed(qRgb(64, 0, 35), 0.0));

    // A grey seed between a red run on its right and grey on its left: the seed is taken, then
    // only red spreads.
    QImage image = filled(8, 3, qRgba(128, 128, 128, 255));
    for (int x = 4; x < 7; ++x)
        image.setPixel(x, 1, qRgb(200, 40, 40));
    image.setPixel(5, 0, qRgb(200, 40, 40));
    FloodFillRed fill(image, 0.5);
    fill.buildMask(QPoint(3, 1), Mark);
    // The seed, three red pixels in row 1 and the one above the middle of them make 5. The grey
    // pixel at (2, 1) has the seed's own colour but stays out, because a red fill judges each
    // pixel by itself and not by its distance to the seed.
    EXPECT_EQ(fill.countPoints(), 5);
    EXPECT_EQ(fill.rectRegion(), QRect(QPoint(3, 0), QPoint(6, 1)));
    EXPECT_EQ(fill.mask().pixel(2, 1), FloodFill::ORIGINAL_VALUE);
}

TEST(FloodFillTest, MatchesTheLiteralFillOnSeededPictures)
{
    // The generator's sequence is fixed by the C++ standard, so a picture number in a failure
    // message names the same picture on any platform.
    std::mt19937 random(218);
    const int tolerances[] = {0, 1, 10, 255};
    for (int picture = 0; picture < 200; ++picture) {
        const int width = 8 + int(random() % 25);
        const int height = 8 + int(random() % 20);
        // A few flat colours in random blocks, lightly noised, so that areas have holes, islands
        // and borders.
        QImage image(width, height, QImage::Format_ARGB32);
        const QRgb palette[4] = {qRgba(90, 90, 90, 255), qRgba(200, 40, 40, 255),
            qRgba(95, 88, 92, 128), qRgba(30, 160, 60, 255)};
        image.fill(palette[random() % 4]);
        for (int block = 0; block < 12; ++block) {
            const QRgb colour = palette[random() % 4];
            const int bx = int(random() % width), by = int(random() % height);
            const int bw = 1 + int(random() % 8), bh = 1 + int(random() % 8);
            // A block may start near the right or bottom edge, so it is cut off there.
            for (int y = by; y < std::min(height, by + bh); ++y) {
                for (int x = bx; x < std::min(width, bx + bw); ++x)
                    image.setPixel(x, y, colour);
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb c = image.pixel(x, y);
                // Noise of -3 to 3, added to red and taken from green, puts two pixels of one flat
                // colour up to 6 apart. They join under tolerance 10 and mostly part under 1,
                // which gives ragged areas. The first and third palette colours differ by 5 in
                // red, so with noise they can be 11 apart and join only in places.
                const int n = int(random() % 7) - 3;
                image.setPixel(x, y, qRgba(std::clamp(qRed(c) + n, 0, 255),
                    std::clamp(qGreen(c) - n, 0, 255), qBlue(c), qAlpha(c)));
            }
        }
        const QPoint seed(int(random() % width), int(random() % height));
        // The tolerance repeats every 4 pictures and the mark every 3, so 12 pictures go through
        // each pairing.
        const int tolerance = tolerances[picture % 4];
        const QRgb mark = picture % 3 == 0 ? FloodFill::ORIGINAL_VALUE : Mark;

        FloodFill fill(image, tolerance);
        fill.buildMask(seed, mark);
        // The literal walk needs a mark apart from its own states.
        Result expected = literalFill(image, seed, Mark, plainTest(tolerance));
        // Only the finished area is recoloured; count and bounds do not depend on the mark. For
        // the untouched value the expected mask becomes transparent black throughout.
        if (mark != Mark) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (expected.mask.pixel(x, y) == Mark)
                        expected.mask.setPixel(x, y, mark);
                }
            }
        }
        EXPECT_EQ(fill.countPoints(), expected.count) << picture;
        EXPECT_EQ(fill.rectRegion(), expected.bounds) << picture;
        EXPECT_EQ(fill.mask(), expected.mask) << picture;

        const double threshold = (picture % 5) / 5.0;
        FloodFillRed red(image, threshold);
        red.buildMask(seed, Mark);
        // The red test ignores the seed colour, so the walk's first argument is left unused.
        const Result expectedRed = literalFill(image, seed, Mark,
            [threshold](QRgb, QRgb c) { return FloodFillRed::testRed(c, threshold); });
        EXPECT_EQ(red.countPoints(), expectedRed.count) << picture;
        EXPECT_EQ(red.rectRegion(), expectedRed.bounds) << picture;
        EXPECT_EQ(red.mask(), expectedRed.mask) << picture;
    }
}

namespace {

// A fill through the virtual colour test: pixels whose green is even.
class EvenGreenFill : public FloodFill
{
public:
    using FloodFill::FloodFill;
    // Whether a green is even has nothing to do with its distance from the seed, so the right area
    // can only come from calling this override. The tolerance given to the constructor has no part
    // in it.
    bool checkColor(const QPoint &point) const override { return qGreen(colorAt(point)) % 2 == 0; }
};

// Pictures wider than one 64-pixel word of the fill's rows, with walls and openings on either
// side of word borders, in the formats the fill reads directly and one it converts.
QImage widePicture(int kind, int width, int height, QImage::Format format, std::mt19937 &random)
{
    // Drawn in plain ARGB32, whose pixels can be written as QRgb through scanLine(), and converted
    // at the end. The conversion can change colours: RGB32 drops alpha, and premultiplying loses
    // colour precision where alpha is low.
    QImage image(width, height, QImage::Format_ARGB32);
    const QRgb ground = qRgba(90, 120, 150, 255), wall = qRgba(0, 0, 0, 255);
    image.fill(ground);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (kind) {
            // A column is left open in row 0 when x / 3 is odd and in the last row otherwise: 63
            // opens at the top, 56 at the bottom. The fill therefore has to travel up and down
            // between walls instead of running straight along one row.
            case 0: // one-pixel walls on the word borders and between, open at one end in turn
                if ((x % 64 == 63 || x % 64 == 0 || x % 17 == 5)
                    && y != ((x / 3) % 2 ? 0 : height - 1))
                    line[x] = wall;
                break;
            case 1: // a checkerboard of single pixels: nothing joins across
                if ((x + y) % 2)
                    line[x] = wall;
                break;
            case 2: // random walls, a quarter of the pixels
                if (random() % 4 == 0)
                    line[x] = wall;
                break;
            default: // translucent noise around the ground colour, alpha 0 included
            {
                // The shifts are at most 4, so the channels stay within a byte without clamping,
                // and the small tolerances split the picture while 12 does not on colour alone.
                const int n = int(random() % 9) - 4;
                const int alpha = int(random() % 5) == 0 ? int(random() % 256) : 255;
                line[x] = qRgba(90 + n, 120 - n, 150 + n / 2, alpha);
                break;
            }
            }
        }
    }
    if (format == QImage::Format_ARGB32_Premultiplied)
        return image.convertToFormat(format);
    if (format == QImage::Format_RGB32)
        return image.convertToFormat(format);
    return image;
}

} // namespace

TEST(FloodFillTest, MatchesTheLiteralFillOnWidePicturesInEveryFormat)
{
    std::mt19937 random(6464);
    struct Size
    {
        int width, height;
    };
    // Widths one below, at and one above 64 pixels, then one past two words, and one that ends
    // inside the fourth.
    const Size sizes[] = {{63, 9}, {64, 12}, {65, 7}, {129, 20}, {200, 31}};
    const QImage::Format formats[]
        = {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32};
    // Negative and zero tolerances must take the seed alone, and 256 must take the whole picture.
    // Seven values against three formats keep the pairs shifting from one picture to the next.
    const int tolerances[] = {-3, 0, 1, 6, 12, 255, 256};
    int pictures = 0;
    for (const Size &size : sizes) {
        for (int kind = 0; kind < 4; ++kind) {
            for (const QImage::Format format : formats) {
                const QImage image = widePicture(kind, size.width, size.height, format, random);
                // The colours the fill compares: the picture in 32-bit ARGB; the seed's colour is
                // the picture's own pixel.
                const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
                const int tolerance = tolerances[pictures % 7];
                const QPoint seed(int(random() % unsigned(size.width)),
                    int(random() % unsigned(size.height)));
                const QRgb seedColour = image.pixel(seed);
                const std::function<bool(QRgb, QRgb)> test = plainTest(tolerance);
                // The walk runs over the converted picture but compares with the seed colour read
                // from the picture itself, so the seed colour it hands to the test is ignored.
                Result expected = literalFill(
                    argb, seed, Mark, [&](QRgb, QRgb c) { return test(seedColour, c); });
                const QString what = QStringLiteral("kind %1, %2 x %3, format %4, tolerance %5")
                                         .arg(kind)
                                         .arg(size.width)
                                         .arg(size.height)
                                         .arg(int(format))
                                         .arg(tolerance);
                FloodFill fill(image, tolerance);
                fill.buildMask(seed, Mark);
                EXPECT_EQ(fill.countPoints(), expected.count) << qPrintable(what);
                EXPECT_EQ(fill.rectRegion(), expected.bounds) << qPrintable(what);
                // Stops at the first wrong mask; the pixel checks that follow would otherwise
                // repeat the same failure many times.
                ASSERT_EQ(fill.mask(), expected.mask) << qPrintable(what);
                // The runs of each row are the marked pixels, left to right, apart.
                std::vector<FloodFill::Run> runs;
                // Starts one row above the picture and ends one below it, where no runs may be
                // reported.
                for (int y = -1; y <= size.height; ++y) {
                    // The same vector serves row after row without being cleared, so the call has
                    // to replace its contents.
                    fill.runsInRow(y, runs);
                    std::vector<bool> marked(size_t(size.width), false);
                    // Lets the first run start at column 0, since 0 > -2 + 1. After that at least
                    // one unfilled pixel must lie between runs: after a run ending at 5 the next
                    // may start at 7, but not at 6, where the two should have been one.
                    int end = -2;
                    for (const FloodFill::Run &run : runs) {
                        EXPECT_GT(run.left, end + 1) << qPrintable(what) << " row " << y;
                        EXPECT_LE(run.left, run.right) << qPrintable(what) << " row " << y;
                        for (int x = run.left; x <= run.right; ++x)
                            marked[size_t(x)] = true;
                        end = run.right;
                    }
                    for (int x = 0; x < size.width; ++x) {
                        const bool inside = y >= 0 && y < size.height;
                        // The mask is read only for rows inside the picture; outside it
                        // isAnalysed() must answer false.
                        const bool filled = inside && expected.mask.pixel(x, y) == Mark;
                        EXPECT_EQ(marked[size_t(x)], filled)
                            << qPrintable(what) << " " << x << " " << y;
                        EXPECT_EQ(fill.isAnalysed(QPoint(x, y)), filled) << qPrintable(what);
                    }
                }

                EvenGreenFill even(image, tolerance);
                even.buildMask(seed, Mark);
                const Result expectedEven = literalFill(
                    argb, seed, Mark, [](QRgb, QRgb c) { return qGreen(c) % 2 == 0; });
                EXPECT_EQ(even.countPoints(), expectedEven.count) << qPrintable(what);
                EXPECT_EQ(even.mask(), expectedEven.mask) << qPrintable(what);

                FloodFillRed red(image, 0.2);
                red.buildMask(seed, Mark);
                const Result expectedRed = literalFill(
                    argb, seed, Mark, [](QRgb, QRgb c) { return FloodFillRed::testRed(c, 0.2); });
                EXPECT_EQ(red.mask(), expectedRed.mask) << qPrintable(what);
                ++pictures;
            }
        }
    }
}

TEST(FloodFillTest, TheStateOfSinglePixelsCanBeSet)
{
    // 70 pixels take each row past its first 64-pixel word, and x = 66 lies in the second.
    QImage image = filled(70, 3, qRgba(40, 40, 40, 255));
    FloodFill fill(image, 5);
    fill.edge(QPoint(1, 1)); // before a fill: nothing to set
    EXPECT_TRUE(fill.isOriginal(QPoint(1, 1)));
    fill.buildMask(QPoint(0, 0), Mark);
    EXPECT_TRUE(fill.isAnalysed(QPoint(66, 2)));
    // The three states exclude one another: queueing a filled pixel takes its filled state away,
    // and marking it analysed again clears the queued one.
    fill.edge(QPoint(66, 2));
    EXPECT_TRUE(fill.isEdge(QPoint(66, 2)));
    EXPECT_FALSE(fill.isAnalysed(QPoint(66, 2)));
    EXPECT_FALSE(fill.isOriginal(QPoint(66, 2)));
    fill.analysed(QPoint(66, 2));
    EXPECT_TRUE(fill.isAnalysed(QPoint(66, 2)));
    EXPECT_FALSE(fill.isEdge(QPoint(66, 2)));
    // Column 70 is one past the last. Setting it has no effect, and it reads as untouched.
    fill.edge(QPoint(70, 2)); // outside
    EXPECT_TRUE(fill.isOriginal(QPoint(70, 2)));
}

TEST(FloodFillTest, DrawingTheFillOverAPictureMatchesQPainter)
{
    // Every channel value of the picture under marks of every alpha, in all four channels
    // (x, 255 - x, 3x and 7x modulo 256 each take every value once along a row).
    QImage values(256, 2, QImage::Format_ARGB32_Premultiplied);
    // Written straight into the buffer, because setPixel() would premultiply the values. Row 0
    // thus holds channels larger than their alpha, such as (1, 254, 3, 7) at x = 1, and the
    // blending arithmetic has to agree with QPainter on those too. Row 1 holds proper
    // premultiplied greys.
    for (int x = 0; x < 256; ++x) {
        reinterpret_cast<QRgb *>(values.scanLine(0))[x]
            = qRgba(x, 255 - x, (3 * x) % 256, (7 * x) % 256);
        reinterpret_cast<QRgb *>(values.scanLine(1))[x] = qRgba(x, x, x, x);
    }
    // The expected picture: the whole mask drawn by QPainter in its default mode, source over. It
    // works on a deep copy, so the picture passed in stays as it was.
    const auto painted = [](const QImage &picture, const QImage &mask) {
        QImage result = picture.copy();
        QPainter painter(&result);
        painter.drawImage(0, 0, mask);
        return result;
    };
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int colour = 0; colour < 256; colour += 15) {
            // Offsets of 85 and 170 give the three channels different values, so channels swapped
            // in the blending would show. 18 colours at 256 alphas make 4608 marks.
            const QRgb mark = qRgba(colour, (colour + 85) % 256, (colour + 170) % 256, alpha);
            FloodFill fill(values, 256); // takes every pixel
            fill.buildMask(QPoint(0, 0), mark);
            const QImage before = values;
            const QImage result = fill.drawnOver(values);
            ASSERT_EQ(result, painted(values, fill.mask())) << alpha << " " << colour;
            // Drawing returns a new picture and must leave its argument alone, which the following
            // rounds rely on since they draw over the same one.
            ASSERT_EQ(values, before);
        }
    }

    // Part of a picture, in the format painted run by run and in others, and a fill of another
    // picture's size.
    QImage picture = filled(150, 40, qRgba(30, 60, 90, 255));
    {
        QPainter painter(&picture);
        // The black bar ends at row 34 of 40, so the fill from (5, 5) gets to the right side
        // through the rows below it and then surrounds the white block. Rows therefore hold
        // several separate runs.
        painter.fillRect(QRect(60, 0, 2, 35), Qt::black);
        painter.fillRect(QRect(0, 20, 150, 1), QColor(30, 60, 90, 100));
        painter.fillRect(QRect(100, 5, 30, 30), Qt::white);
    }
    for (const QImage::Format format :
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGB32}) {
        const QImage image = picture.convertToFormat(format);
        for (const QRgb mark :
            {qRgba(200, 10, 10, 255), qRgba(200, 10, 10, 77), qRgba(0, 0, 0, 0)}) {
            FloodFill fill(image, 20);
            fill.buildMask(QPoint(5, 5), mark);
            EXPECT_EQ(fill.drawnOver(image), painted(image, fill.mask())) << format << " " << mark;
            // Much smaller than the mask of 150 x 40, so drawing has to cut the runs at the right
            // and bottom edges as QPainter does.
            const QImage other = filled(20, 10, qRgba(1, 2, 3, 255))
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(fill.drawnOver(other), painted(other, fill.mask())) << format << " " << mark;
        }
    }
    FloodFill outside(picture, 20);
    outside.buildMask(QPoint(-1, 5), qRgba(200, 10, 10, 255));
    // A fill that took nothing has no runs to draw, even with an opaque mark.
    EXPECT_EQ(outside.drawnOver(picture), picture);
}

TEST(FloodFillTest, TheRedTestOfManyColoursAnswersAsTheRedTestOfOne)
{
    // Every colour for thresholds whose green bound is a share with a small denominator (0.25
    // at 0.5, 0.2 at 1) or not (0.263 at 0.37), every fifth red where the bound is above 1 or
    // below 0; in rows of up to 64 colours.
    struct Case
    {
        // The green bound is 0.3 less a tenth of this: 1.1 at -8, which no share reaches, and -0.2
        // at 5, which no share gets below. At -8 the red bound is negative too, so even black gets
        // as far as its undefined shares and must still be refused.
        double threshold;
        int redStep;
    };
    std::vector<QRgb> colours(256 * 256);
    for (const Case &c :
        {Case {0.37, 1}, Case {0.5, 1}, Case {1.0, 1}, Case {-8.0, 5}, Case {5.0, 5}}) {
        const double threshold = c.threshold;
        int differences = 0;
        // One red value at a time fills the table with its 65536 greens and blues. Alpha varies
        // along with them and must not affect the answer.
        for (int r = 0; r < 256; r += c.redStep) {
            for (int g = 0; g < 256; ++g) {
                for (int b = 0; b < 256; ++b)
                    colours[size_t(g * 256 + b)] = qRgba(r, g, b, (r + b) % 256);
            }
            // Blocks of 61 do not divide the table evenly: 65536 = 61 * 1074 + 22, so the last
            // call gets 22 colours and tests a short count.
            for (size_t start = 0; start < colours.size(); start += 61) {
                const int count = int(std::min<size_t>(61, colours.size() - start));
                const quint64 passes = FloodFillRed::testReds(&colours[start], count, threshold);
                // Bit i of the result answers for colour i of the block, which is why a call can
                // take at most 64 colours.
                for (int i = 0; i < count; ++i) {
                    differences += ((passes >> i) & 1)
                        != quint64(FloodFillRed::testRed(colours[start + size_t(i)], threshold));
                }
                // Bits from the count upwards must be zero, or a caller would see passes for
                // colours it never gave. The count is at most 61, so the shift stays below the 64
                // bits of the type, as C++ requires.
                differences += (passes >> count) != 0;
            }
        }
        EXPECT_EQ(differences, 0) << threshold;
    }
}
