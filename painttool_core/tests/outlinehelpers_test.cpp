#include "filters/autocrop.h"
#include "filters/pathshift.h"
#include "filters/refinedcurve.h"
#include "recthelpers.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(PathShift, PiecesMoveAlongTheNormalOfTheirChord)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    // A cubic from (10, 0) to (10, 10): chord (0, 10), normal (10, -0) -> +x.
    path.cubicTo(QPointF(15, 2), QPointF(15, 8), QPointF(10, 10));
    // A closed cubic: its chord has no length, so it stays.
    path.cubicTo(QPointF(0, 20), QPointF(20, 20), QPointF(10, 10));
    const QPainterPath shifted = PathShift::shift(path, 1.0);
    ASSERT_EQ(shifted.elementCount(), 2 + 4 + 4);
    EXPECT_EQ(QPointF(shifted.elementAt(0)), QPointF(0, -1));
    EXPECT_EQ(QPointF(shifted.elementAt(1)), QPointF(10, -1));
    EXPECT_TRUE(shifted.elementAt(2).isMoveTo());
    EXPECT_EQ(QPointF(shifted.elementAt(2)), QPointF(11, 0));
    EXPECT_EQ(QPointF(shifted.elementAt(3)), QPointF(16, 2));
    EXPECT_EQ(QPointF(shifted.elementAt(5)), QPointF(11, 10));
    EXPECT_EQ(QPointF(shifted.elementAt(6)), QPointF(10, 10));
    EXPECT_EQ(QPointF(shifted.elementAt(7)), QPointF(0, 20));

    EXPECT_EQ(PathShift::shiftLine(QLineF(0, 0, 0, 10), 2.0), QLineF(2, 0, 2, 10));
    EXPECT_EQ(PathShift::shiftLine(QLineF(3, 3, 3, 3), 2.0), QLineF(3, 3, 3, 3));
    EXPECT_TRUE(PathShift::shift(QPainterPath(), 1.0).isEmpty());
}

TEST(AutoCrop, KeepsOneTransparentLineOfMargin)
{
    struct Case
    {
        const char *what;
        QRect opaque; // filled with alpha 255; empty for none
        int faintAlpha; // alpha of the pixel at (9, 7), 0 for none
        int threshold;
        QRect crop;
    };
    const Case cases[] = {
        {"fully transparent", QRect(), 0, 0, QRect(QPoint(0, 0), QPoint(0, 0))},
        {"inner block", QRect(3, 2, 3, 3), 0, 0, QRect(QPoint(2, 1), QPoint(6, 5))},
        {"block on the top-left edges", QRect(0, 0, 3, 2), 0, 0, QRect(QPoint(0, 0), QPoint(3, 2))},
        {"faint pixel counts above the threshold", QRect(3, 2, 3, 3), 10, 9,
            QRect(QPoint(2, 1), QPoint(9, 7))},
        {"faint pixel at the threshold is transparent", QRect(3, 2, 3, 3), 10, 10,
            QRect(QPoint(2, 1), QPoint(6, 5))},
    };
    for (const Case &c : cases) {
        QImage image(10, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (int y = c.opaque.top(); y <= c.opaque.bottom() && !c.opaque.isEmpty(); ++y) {
            for (int x = c.opaque.left(); x <= c.opaque.right(); ++x)
                image.setPixel(x, y, qRgba(200, 10, 10, 255));
        }
        if (c.faintAlpha > 0)
            image.setPixel(9, 7, qRgba(c.faintAlpha, 0, 0, c.faintAlpha));
        EXPECT_EQ(AutoCrop::calculateCropFromAlpha(image, c.threshold), c.crop) << c.what;
    }
    EXPECT_TRUE(AutoCrop::calculateCropFromAlpha(QImage(), 0).isNull());
}

TEST(RectDiff, CoversWhatTheSecondLeaves)
{
    EXPECT_EQ(diff(QRect(0, 0, 10, 10), QRect(5, 0, 10, 10)), QList<QRect> {QRect(0, 0, 5, 10)});
    EXPECT_TRUE(diff(QRect(2, 2, 3, 3), QRect(0, 0, 10, 10)).isEmpty());
    EXPECT_EQ(diff(QRect(0, 0, 4, 4), QRect(10, 10, 2, 2)), QList<QRect> {QRect(0, 0, 4, 4)});
    EXPECT_TRUE(diff(QRect(), QRect(0, 0, 2, 2)).isEmpty());

    // A hole in the middle: the pieces cover exactly the 100 - 16 pixels around it.
    const QRect a(0, 0, 10, 10);
    const QRect hole(3, 4, 4, 4);
    const QList<QRect> pieces = diff(a, hole);
    int area = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        area += pieces[i].width() * pieces[i].height();
        EXPECT_FALSE(pieces[i].intersects(hole));
        EXPECT_TRUE(a.contains(pieces[i]));
        for (int j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(pieces[i].intersects(pieces[j]));
    }
    EXPECT_EQ(area, 100 - 16);
}

TEST(RefinedCurve, LeavesTheStrokeAsItCame)
{
    QPainterPath stroke;
    stroke.moveTo(0, 0);
    stroke.lineTo(3, 1);
    stroke.lineTo(7, 2);
    const RefinedCurveOptionConfig config(0.5, true);
    EXPECT_EQ(config.level(), 0.5);
    EXPECT_TRUE(config.smoothing());
    EXPECT_EQ(RefinedCurve::refined(stroke, config), stroke);
}

} // namespace
