// The pen cursor: its picture's size from the pen width and the view scale, the two outlines
// for round and square caps, and the announcement of a new pen.

#include "brush/pencursorbuilder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QRgb pixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y);
}

const QRgb Black = qRgba(0, 0, 0, 255);
const QRgb White = qRgba(255, 255, 255, 255);

TEST(PenCursorBuilder, ThePictureSizeFollowsWidthAndScale)
{
    struct Case
    {
        int width;
        double scale;
        int side;
    };
    const Case cases[] = {{10, 1.0, 12}, {10, 0.05, 3}, {3, 2.5, 9}, {1, 1.0, 3}};
    PenCursorBuilder builder;
    for (const Case &c : cases) {
        builder.setPen(QPen(Qt::black, c.width, Qt::SolidLine, Qt::RoundCap));
        const QImage image = builder.createCursor(c.scale);
        EXPECT_EQ(image.size(), QSize(c.side, c.side)) << c.width << " at " << c.scale;
    }
}

TEST(PenCursorBuilder, ASquareCapGivesTwoSquareOutlines)
{
    PenCursorBuilder builder;
    builder.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::SquareCap));
    const QImage image = builder.createCursor(1.0);
    ASSERT_EQ(image.size(), QSize(12, 12));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(pixel(image, i, 0), Black) << i;
        EXPECT_EQ(pixel(image, 0, i), Black) << i;
        EXPECT_EQ(pixel(image, i, 11), Black) << i;
        EXPECT_EQ(pixel(image, 11, i), Black) << i;
    }
    for (int i = 1; i < 11; ++i) {
        EXPECT_EQ(pixel(image, i, 1), White) << i;
        EXPECT_EQ(pixel(image, 10, i), White) << i;
    }
    EXPECT_EQ(qAlpha(pixel(image, 5, 5)), 0);
}

TEST(PenCursorBuilder, ARoundCapGivesTwoCirclesWithEmptyCorners)
{
    PenCursorBuilder builder;
    builder.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap));
    const QImage image = builder.createCursor(1.0);
    ASSERT_EQ(image.size(), QSize(12, 12));
    // The circle touches each edge in its middle and leaves the corners and the centre empty.
    EXPECT_EQ(pixel(image, 6, 0), Black);
    EXPECT_EQ(pixel(image, 0, 6), Black);
    EXPECT_EQ(pixel(image, 6, 11), Black);
    EXPECT_EQ(pixel(image, 11, 6), Black);
    EXPECT_EQ(pixel(image, 6, 1), White);
    EXPECT_EQ(pixel(image, 1, 6), White);
    EXPECT_EQ(qAlpha(pixel(image, 0, 0)), 0);
    EXPECT_EQ(qAlpha(pixel(image, 11, 11)), 0);
    EXPECT_EQ(qAlpha(pixel(image, 6, 6)), 0);
}

TEST(PenCursorBuilder, TheDefaultIsASquareOfWidthOneAndANewPenIsAnnounced)
{
    PenCursorBuilder builder;
    EXPECT_EQ(builder.pen().capStyle(), Qt::SquareCap);
    EXPECT_EQ(builder.pen().width(), 1);
    const QImage image = builder.createCursor(1.0);
    ASSERT_EQ(image.size(), QSize(3, 3));
    EXPECT_EQ(pixel(image, 0, 0), Black);
    EXPECT_EQ(pixel(image, 2, 2), Black);

    QSignalSpy updated(&builder, &CursorBuilder::updated);
    builder.setPen(QPen(Qt::black, 4));
    EXPECT_EQ(updated.size(), 1);
    const QCursor cursor = builder.makeCursor(2.0);
    EXPECT_EQ(cursor.pixmap().size(), QSize(10, 10));
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 5));
}

} // namespace
