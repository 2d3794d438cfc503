// The weighted stroke path and the growing stroke image of the brush engine.

#include "brush/painterpath.h"
#include "brush/stretchimage.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <utility>

namespace {

// (0, 0) -> (10, 0) -> (10, 10) with the weights 0.2, 0.6, 1.0: two segments of 10.
PainterPath threePoints()
{
    PainterPath path;
    path.moveTo(PointEx(QPointF(0, 0), 0.2));
    path.lineTo(PointEx(QPointF(10, 0), 0.6));
    path.lineTo(PointEx(QPointF(10, 10), 1.0));
    return path;
}

} // namespace

TEST(PainterPathTest, WeightFollowsTheStraightSegments)
{
    // target = 20 t: 0.25 -> 5, halfway along the first segment: 0.5 x 0.2 + 0.5 x 0.6 = 0.4;
    // 0.75 -> 15, halfway along the second: 0.8. Beyond the end (1.2): 0.0.
    struct Case
    {
        double t;
        double weight;
    };
    const Case cases[] = {{0, 0.2}, {0.25, 0.4}, {0.5, 0.6}, {0.75, 0.8}, {1.0, 1.0}, {1.2, 0.0}};
    const PainterPath path = threePoints();
    for (const Case &c : cases)
        EXPECT_NEAR(path.weightAtPercent(c.t), c.weight, 1e-12) << c.t;
    // Continuous across the middle point.
    EXPECT_NEAR(path.weightAtPercent(0.5 - 1e-9), path.weightAtPercent(0.5 + 1e-9), 1e-6);
    EXPECT_DOUBLE_EQ(path.weightAtPercent(1.0), 1.0);

    // The point at a fraction carries the weight of the same fraction.
    const PointEx quarter = path.pointAtPercent(0.25);
    EXPECT_NEAR(quarter.x(), 5, 1e-9);
    EXPECT_NEAR(quarter.weight(), 0.4, 1e-12);
    // The lookup by length finds the same position and weight.
    const PointEx byLength = path.pointAtLength(15);
    EXPECT_NEAR(byLength.x(), 10, 1e-9);
    EXPECT_NEAR(byLength.y(), 5, 1e-9);
    EXPECT_NEAR(byLength.weight(), 0.8, 1e-12);
}

TEST(PainterPathTest, EmptySingleAndDegeneratePaths)
{
    PainterPath empty;
    EXPECT_DOUBLE_EQ(empty.weightAtPercent(0.5), 1.0);
    EXPECT_DOUBLE_EQ(empty.pointsExLength(), 0.0);

    PainterPath single;
    single.moveTo(PointEx(QPointF(3, 4), 0.3));
    for (double t : {0.0, 0.5, 1.0, 7.0})
        EXPECT_DOUBLE_EQ(single.weightAtPercent(t), 0.3) << t;
    EXPECT_DOUBLE_EQ(single.pointsExLength(), 0.0);

    // Consecutive points at one place: the zero-length segment answers its start weight, and no
    // weight is ever NaN, also when the whole path has no length.
    PainterPath still;
    still.moveTo(PointEx(QPointF(5, 5), 0.25));
    still.lineTo(PointEx(QPointF(5, 5), 0.75));
    for (double t : {0.0, 0.5, 1.0}) {
        EXPECT_FALSE(std::isnan(still.weightAtPercent(t))) << t;
        EXPECT_DOUBLE_EQ(still.weightAtPercent(t), 0.25) << t;
    }
    PainterPath stop = threePoints();
    stop.lineTo(PointEx(QPointF(10, 10), 0.1));
    stop.lineTo(PointEx(QPointF(20, 10), 0.5));
    // 20 of 30: exactly the end of the second segment, which reaches it first: 1.0.
    EXPECT_DOUBLE_EQ(stop.weightAtPercent(20.0 / 30.0), 1.0);
}

TEST(PainterPathTest, RecordingRulesAndTheTwoMeasures)
{
    PainterPath path;
    path.moveTo(PointEx(QPointF(1, 1)));
    path.moveTo(PointEx(QPointF(1, 1)));
    EXPECT_EQ(path.recordedPoints().size(), 1);
    path.lineTo(PointEx(QPointF(4, 5)));
    path.lineTo(PointEx(QPointF(4, 5)));
    EXPECT_EQ(path.recordedPoints().size(), 3);
    EXPECT_DOUBLE_EQ(path.recordedPoints().at(0).weight(), 1.0);

    // A second subpath: the straight jump (4, 5) -> (4, 25) counts for the weights only.
    path.moveTo(PointEx(QPointF(4, 25)));
    path.lineTo(PointEx(QPointF(7, 29)));
    EXPECT_DOUBLE_EQ(path.pointsExLength(), 5 + 20 + 5);
    EXPECT_NEAR(path.length(), 10, 1e-9);
    EXPECT_NEAR(QPainterPath(path).length(), 10, 1e-9);

    // One cubic: start, two control points, end, all of weight 1.0.
    QPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(QPointF(10, 0), QPointF(10, 10), QPointF(0, 10));
    const PainterPath copied(curve);
    ASSERT_EQ(copied.recordedPoints().size(), 4);
    for (const PointEx &point : copied.recordedPoints())
        EXPECT_DOUBLE_EQ(point.weight(), 1.0);
    EXPECT_EQ(QPointF(copied.recordedPoints().at(1)), QPointF(10, 0));
    // The weight measure runs over the control points: 10 + 10 + 10.
    EXPECT_DOUBLE_EQ(copied.pointsExLength(), 30);
    EXPECT_EQ(copied.elementCount(), curve.elementCount());
    EXPECT_NEAR(copied.length(), curve.length(), 1e-9);
    EXPECT_EQ(copied.boundingRect(), curve.boundingRect());
}

TEST(PainterPathTest, StraightRunAnswersAsThePainterPath)
{
    PainterPath path;
    path.moveTo(PointEx(QPointF(2, 3), 0.5));
    const QPointF corners[] = {{2.001, 3}, {40, 3}, {40, 60}, {-7, 8}};
    for (const QPointF &corner : corners)
        path.lineTo(PointEx(corner, 0.5));
    const QPainterPath plain = path;
    EXPECT_NEAR(path.length(), plain.length(), 1e-9);
    EXPECT_NEAR(path.boundingRect().left(), plain.boundingRect().left(), 1e-12);
    EXPECT_NEAR(path.boundingRect().bottom(), plain.boundingRect().bottom(), 1e-12);
    for (double d = 0; d < plain.length(); d += 7.5) {
        const QPointF expected = plain.pointAtPercent(plain.percentAtLength(d));
        const PointEx found = path.pointAtLength(d);
        EXPECT_NEAR(found.x(), expected.x(), 1e-6) << d;
        EXPECT_NEAR(found.y(), expected.y(), 1e-6) << d;
    }
}

TEST(StretchImageTest, GrowsWithAMarginInsideTheCanvasAndExactlyOutside)
{
    const QRect canvas(0, 0, 1000, 1000);
    struct Case
    {
        QRect request;
        QRect covered;
    };
    const Case cases[] = {
        // (500, 500, 20 x 20) widened by 100 / 101: (400, 400) to (620, 620).
        {QRect(500, 500, 20, 20), QRect(QPoint(400, 400), QPoint(620, 620))},
        // Cut at the canvas: (850, 850) to (999, 999).
        {QRect(950, 950, 20, 20), QRect(QPoint(850, 850), QPoint(999, 999))},
        // Reaching outside the canvas: exactly the request, unclipped.
        {QRect(-10, -10, 20, 20), QRect(-10, -10, 20, 20)},
    };
    for (const Case &c : cases) {
        const StretchImage empty(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(empty.isNull());
        const StretchImage grown = empty.ensureRect(c.request, canvas);
        EXPECT_FALSE(grown.isNull());
        EXPECT_EQ(grown.realRect(), c.covered) << c.request.x();
        EXPECT_EQ(grown.size(), c.covered.size());
        EXPECT_EQ(grown.maxRect(), canvas);
    }

    // Covered already: the same pixels come back.
    const StretchImage first = StretchImage(canvas.size(), QImage::Format_ARGB32_Premultiplied)
                                   .ensureRect(QRect(500, 500, 20, 20), canvas);
    const StretchImage second = first.ensureRect(QRect(510, 510, 20, 20), canvas);
    EXPECT_EQ(second.realRect(), first.realRect());
    EXPECT_EQ(second.constBits(), first.constBits());
}

TEST(StretchImageTest, PaintedPixelsKeepTheirCanvasPlaceAcrossGrowth)
{
    const QRect canvas(0, 0, 1000, 1000);
    StretchImage image = StretchImage(canvas.size(), QImage::Format_ARGB32_Premultiplied)
                             .ensureRect(QRect(500, 500, 20, 20), canvas);
    {
        QPainter painter(&image);
        painter.setTransform(image.transformForPainter());
        painter.fillRect(QRect(505, 506, 3, 2), Qt::red);
    }
    image = image.ensureRect(QRect(100, 900, 10, 10), canvas);
    // (400, 400)-(620, 620) united with (100, 900)-(109, 909), widened, cut: (0, 300)-(721, 999).
    EXPECT_EQ(image.realRect(), QRect(QPoint(0, 300), QPoint(721, 999)));
    const QImage piece = image.copy(QRect(500, 500, 20, 20));
    EXPECT_EQ(piece.size(), QSize(20, 20));
    EXPECT_EQ(piece.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(piece.pixel(5, 6), qRgb(255, 0, 0));
    EXPECT_EQ(piece.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(piece.pixel(8, 6)), 0);
    EXPECT_EQ(qAlpha(piece.pixel(5, 5)), 0);
    // Half outside the covered area: the rest reads transparent.
    const QImage edge = image.copy(QRect(990, 990, 20, 20));
    EXPECT_EQ(edge.size(), QSize(20, 20));
    EXPECT_EQ(qAlpha(edge.pixel(15, 15)), 0);
}

TEST(StretchImageTest, CopiesOfUntouchedAreasAndFailedGrowth)
{
    const QRect canvas(0, 0, 1000, 1000);
    const StretchImage empty(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (const StretchImage &image : {empty, empty.ensureRect(QRect(10, 10, 5, 5), canvas)}) {
        const QImage far = image.copy(QRect(700, 700, 30, 20));
        ASSERT_EQ(far.size(), QSize(30, 20));
        for (int y = 0; y < far.height(); ++y) {
            for (int x = 0; x < far.width(); ++x)
                ASSERT_EQ(far.pixel(x, y), 0u);
        }
    }

    // A growth that cannot be allocated keeps the image and its pixels.
    StretchImage image = empty.ensureRect(QRect(10, 10, 5, 5), canvas);
    image.setPixel(QPoint(0, 0), qRgba(0, 0, 255, 255));
    const StretchImage kept = image.ensureRect(QRect(-300000000, 0, 600000000, 1), canvas);
    EXPECT_EQ(kept.realRect(), image.realRect());
    EXPECT_FALSE(kept.QImage::isNull());
    EXPECT_EQ(kept.pixel(0, 0), qRgba(0, 0, 255, 255));
}

namespace {

// Fills rect (canvas coordinates) of the stroke image with the colour, as the engine paints.
void paintOn(StretchImage &image, const QRect &rect, const QColor &colour)
{
    QPainter painter(&image);
    painter.setTransform(image.transformForPainter());
    painter.fillRect(rect, colour);
}

bool anyPixelOf(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(StretchImageTest, GrowingTheImageItReplacesAgreesWithGrowingACopy)
{
    // Each request is painted once covered; both ways of growing give the covered areas of the
    // rule and the pixels of one canvas painted at the same places.
    const QRect canvas(0, 0, 700, 500);
    struct Step
    {
        QRect request;
        QRect covered;
    };
    const Step steps[] = {
        // (300, 200, 10 x 10) widened by 100 / 101: (200, 100) to (410, 310).
        {QRect(300, 200, 10, 10), QRect(QPoint(200, 100), QPoint(410, 310))},
        // Covered already.
        {QRect(350, 250, 20, 20), QRect(QPoint(200, 100), QPoint(410, 310))},
        // Joined with (450, 150)-(459, 159): (200, 100)-(459, 310), widened: (100, 0) to
        // (560, 411) once cut to the canvas.
        {QRect(450, 150, 10, 10), QRect(QPoint(100, 0), QPoint(560, 411))},
        // Reaching outside the canvas: exactly the union with (-20, 280)-(19, 299), unclipped.
        {QRect(-20, 280, 40, 20), QRect(QPoint(-20, 0), QPoint(560, 411))},
        // Back inside: joined with (600, 400)-(619, 419), widened to (-120, -100)-(720, 520) and
        // cut to the canvas.
        {QRect(600, 400, 20, 20), QRect(QPoint(0, 0), QPoint(699, 499))},
    };
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    StretchImage copied(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    StretchImage replaced(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    QImage reference(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(0);
    for (int i = 0; i < int(std::size(steps)); ++i) {
        const Step &step = steps[i];
        copied = copied.ensureRect(step.request, canvas);
        replaced = std::move(replaced).ensureRect(step.request, canvas);
        EXPECT_EQ(copied.realRect(), step.covered) << i;
        EXPECT_EQ(replaced.realRect(), step.covered) << i;
        EXPECT_EQ(replaced.size(), step.covered.size()) << i;
        const QRect dab(step.request.center() - QPoint(2, 2), QSize(5, 5));
        paintOn(copied, dab, colours[i]);
        paintOn(replaced, dab, colours[i]);
        QPainter(&reference).fillRect(dab, colours[i]);
        EXPECT_EQ(copied.copy(canvas), reference) << i;
        EXPECT_EQ(replaced.copy(canvas), reference) << i;
        if (step.request.left() < 0) {
            // Outside the canvas the dab (-2, 287)-(2, 291) reads back too: the columns of -2
            // and -1 are the last two of (-20, 280, 20 x 20).
            const QImage outside = replaced.copy(QRect(-20, 280, 20, 20));
            EXPECT_EQ(outside.pixel(18, 9), colours[i].rgba());
            EXPECT_EQ(qAlpha(outside.pixel(17, 9)), 0);
        }
    }
}

TEST(StretchImageTest, PaintingAfterGrowthNeverShowsInAnotherCopy)
{
    const QRect canvas(0, 0, 1000, 1000);
    const QRect first(QPoint(400, 400), QPoint(620, 620));
    const QRect later(100, 900, 10, 10);
    const QRgb red = QColor(Qt::red).rgba();
    const QRgb blue = QColor(Qt::blue).rgba();
    // Who else looks at the pixels when the image is grown in place of itself: a copy of the
    // stroke image, its pixels as a plain image, or a copy that was painted on first.
    enum class Holder { StrokeCopy, PlainImage, PaintedCopy };
    for (Holder holder : {Holder::StrokeCopy, Holder::PlainImage, Holder::PaintedCopy}) {
        StretchImage image = StretchImage(canvas.size(), QImage::Format_ARGB32_Premultiplied)
                                 .ensureRect(QRect(500, 500, 20, 20), canvas);
        ASSERT_EQ(image.realRect(), first);
        paintOn(image, QRect(505, 505, 4, 4), Qt::red);
        StretchImage strokeCopy = image;
        const QImage plain = holder == Holder::PlainImage ? image.realImage() : QImage();
        if (holder == Holder::PaintedCopy)
            paintOn(strokeCopy, QRect(600, 600, 3, 3), Qt::green);

        image = std::move(image).ensureRect(later, canvas);
        paintOn(image, QRect(500, 500, 20, 20), Qt::blue);
        paintOn(image, later, Qt::blue);

        const QImage kept = holder == Holder::PlainImage ? plain : strokeCopy.copy(first);
        EXPECT_EQ(strokeCopy.realRect(), first);
        EXPECT_EQ(kept.pixel(106, 106), red) << int(holder);
        EXPECT_FALSE(anyPixelOf(kept, blue)) << int(holder);
        EXPECT_EQ(kept.pixel(201, 201),
            holder == Holder::PaintedCopy ? QColor(Qt::green).rgba() : 0u)
            << int(holder);
        // The grown image has its own painting and never saw the green.
        const QImage grown = image.copy(canvas);
        EXPECT_EQ(grown.pixel(505, 505), blue);
        EXPECT_EQ(grown.pixel(104, 904), blue);
        EXPECT_EQ(qAlpha(grown.pixel(601, 601)), 0) << int(holder);
        EXPECT_EQ(qAlpha(grown.pixel(300, 300)), 0);
    }

    // Alone, the image grows without its pixels moving: the canvas point (505, 505) stays at the
    // same address, and what it was painted keeps.
    StretchImage image = StretchImage(canvas.size(), QImage::Format_ARGB32_Premultiplied)
                             .ensureRect(QRect(500, 500, 20, 20), canvas);
    paintOn(image, QRect(505, 505, 1, 1), Qt::red);
    const uchar *before = image.constScanLine(505 - image.realRect().top())
        + 4 * (505 - image.realRect().left());
    image = std::move(image).ensureRect(later, canvas);
    const uchar *after = image.constScanLine(505 - image.realRect().top())
        + 4 * (505 - image.realRect().left());
    EXPECT_EQ(after, before);
    EXPECT_EQ(image.copy(QRect(505, 505, 1, 1)).pixel(0, 0), red);
}

TEST(StretchImageTest, CopyingIntoAKeptPieceReusesOnlyUnsharedPixels)
{
    const QRect canvas(0, 0, 400, 400);
    StretchImage image = StretchImage(canvas.size(), QImage::Format_ARGB32_Premultiplied)
                             .ensureRect(QRect(100, 100, 40, 40), canvas);
    {
        QPainter painter(&image);
        painter.setTransform(image.transformForPainter());
        for (int i = 0; i < 10; ++i)
            painter.fillRect(
                QRect(100 + 7 * i, 90 + 5 * i, 9, 13), QColor(20 * i, 255 - 20 * i, 3, 25 * i));
    }
    // The piece is last move's, stale pixels and all: every pixel must be written again.
    enum class Piece { Unshared, Shared, OtherSize, OtherFormat, OtherRatio, Null };
    struct Case
    {
        const char *name;
        Piece piece;
        QRect rect;
        bool samePixels;
    };
    const Case cases[] = {
        {"inside, unshared", Piece::Unshared, QRect(110, 95, 30, 20), true},
        {"partly uncovered, unshared", Piece::Unshared,
            QRect(image.realRect().right() - 9, 95, 30, 20), true},
        {"wholly uncovered, unshared", Piece::Unshared, QRect(380, 380, 30, 20), true},
        {"shared", Piece::Shared, QRect(110, 95, 30, 20), false},
        {"other size", Piece::OtherSize, QRect(110, 95, 30, 20), false},
        {"other format", Piece::OtherFormat, QRect(110, 95, 30, 20), false},
        {"other device pixel ratio", Piece::OtherRatio, QRect(110, 95, 30, 20), false},
        {"null", Piece::Null, QRect(110, 95, 30, 20), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage piece;
        switch (c.piece) {
        case Piece::Unshared:
        case Piece::Shared:
            piece = QImage(c.rect.size(), QImage::Format_ARGB32_Premultiplied);
            break;
        case Piece::OtherSize:
            piece = QImage(c.rect.size() + QSize(1, 0), QImage::Format_ARGB32_Premultiplied);
            break;
        case Piece::OtherFormat:
            piece = QImage(c.rect.size(), QImage::Format_ARGB32);
            break;
        case Piece::OtherRatio:
            piece = QImage(c.rect.size(), QImage::Format_ARGB32_Premultiplied);
            piece.setDevicePixelRatio(2.0);
            break;
        case Piece::Null:
            break;
        }
        if (!piece.isNull())
            piece.fill(qRgba(9, 8, 7, 200));
        const QImage holder = c.piece == Piece::Shared ? piece : QImage();
        const QImage held = holder.copy();
        const uchar *before = piece.isNull() ? nullptr : piece.constBits();
        image.copyInto(c.rect, piece);
        EXPECT_EQ(piece, image.copy(c.rect));
        EXPECT_EQ(piece.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(piece.devicePixelRatio(), 1.0) << "as a copy of the rectangle is";
        EXPECT_EQ(piece.constBits() == before, c.samePixels);
        // A holder of the old pixels still sees them.
        EXPECT_EQ(holder, held);
    }
}

TEST(StretchImageTest, ASharedPartReadsTheCoveredPixelsInPlace)
{
    const QRect canvas(0, 0, 400, 400);
    StretchImage image = StretchImage(canvas.size(), QImage::Format_ARGB32_Premultiplied)
                             .ensureRect(QRect(100, 100, 40, 40), canvas);
    // (0, 0)-(240, 240) after the margins: wholly inside the canvas, away from its edges.
    const QRect covered = image.realRect();
    ASSERT_EQ(covered, QRect(QPoint(0, 0), QPoint(240, 240)));
    const QRgb red = qRgb(255, 0, 0);
    {
        QPainter painter(&image);
        painter.setTransform(image.transformForPainter());
        painter.fillRect(QRect(120, 110, 3, 2), Qt::red);
    }
    struct Case
    {
        const char *name;
        QRect rect;
        bool inPlace;
    };
    const Case cases[] = {
        {"inside", QRect(115, 105, 30, 20), true},
        {"the covered area", covered, true},
        {"one column past it", QRect(covered.right() - 9, 105, 11, 20), false},
        {"wholly uncovered", QRect(300, 300, 30, 20), false},
        {"empty", QRect(115, 105, 0, 20), false},
    };
    const uchar *first = image.constBits();
    const uchar *end = first + image.sizeInBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage part = image.sharedPart(c.rect);
        ASSERT_EQ(part.isNull(), !c.inPlace);
        if (!c.inPlace)
            continue;
        EXPECT_TRUE(part.constBits() >= first && part.constBits() < end);
        EXPECT_EQ(part.size(), c.rect.size());
        EXPECT_EQ(part.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(part, image.copy(c.rect));
        // The red rectangle at its canvas place, (120, 110) to (122, 111).
        const QPoint origin = c.rect.topLeft();
        EXPECT_EQ(part.pixel(QPoint(120, 110) - origin), red);
        EXPECT_EQ(part.pixel(QPoint(122, 111) - origin), red);
        EXPECT_EQ(qAlpha(part.pixel(QPoint(123, 111) - origin)), 0);
        EXPECT_EQ(qAlpha(part.pixel(QPoint(120, 112) - origin)), 0);
    }
    EXPECT_TRUE(StretchImage(canvas.size(), QImage::Format_ARGB32_Premultiplied)
                    .sharedPart(QRect(10, 10, 5, 5))
                    .isNull());

    // Painting on the image while a part is kept leaves the part as it was.
    const QImage kept = image.sharedPart(QRect(115, 105, 30, 20));
    const QImage before = kept.copy();
    {
        QPainter painter(&image);
        painter.setTransform(image.transformForPainter());
        painter.fillRect(QRect(115, 105, 30, 20), Qt::blue);
    }
    EXPECT_EQ(kept, before);
    EXPECT_EQ(image.copy(QRect(120, 110, 1, 1)).pixel(0, 0), qRgb(0, 0, 255));
}
