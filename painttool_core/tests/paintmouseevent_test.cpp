// The paint mouse event: what it takes from a plain event, what a copy keeps, and the rounding
// of sub-pixel positions.

#include "base/paintmouseevent.h"

#include <gtest/gtest.h>

namespace {

QMouseEvent plainPress(QPointF pos)
{
    return QMouseEvent(
        QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
}

TEST(PaintMouseEvent, APlainEventGivesPressureOneAndBothPositions)
{
    const PaintMouseEvent event(plainPress(QPointF(7, 9)));
    EXPECT_EQ(event.pressure(), 1.0);
    EXPECT_EQ(event.realPos(), QPointF(7, 9));
    EXPECT_EQ(event.imagePos(), QPointF(7, 9));
    EXPECT_EQ(event.pos(), QPoint(7, 9));
    EXPECT_EQ(event.button(), Qt::LeftButton);
    EXPECT_EQ(event.type(), QEvent::MouseButtonPress);
}

TEST(PaintMouseEvent, ACopyKeepsTheThreeExtraFields)
{
    PaintMouseEvent event(plainPress(QPointF(1, 2)));
    event.setRealPos(QPointF(3.25, 4.5));
    event.setImagePos(QPointF(-1.5, 6));
    event.setPressure(0.375);
    event.setPos(QPoint(11, 12));
    const PaintMouseEvent copy(event);
    EXPECT_EQ(copy.realPos(), QPointF(3.25, 4.5));
    EXPECT_EQ(copy.imagePos(), QPointF(-1.5, 6));
    EXPECT_EQ(copy.pressure(), 0.375);
    EXPECT_EQ(copy.pos(), QPoint(11, 12));
}

TEST(PaintMouseEvent, SetPosFRoundsHalvesUp)
{
    struct Case
    {
        QPointF given;
        QPoint expected;
    };
    // Nearest integer, halves towards positive infinity.
    const Case cases[] = {
        {{2.5, -2.5}, {3, -2}},
        {{0.49, -0.51}, {0, -1}},
        {{-3.5, 3.5}, {-3, 4}},
        {{10.0, -7.0}, {10, -7}},
    };
    for (const Case &c : cases) {
        PaintMouseEvent event(plainPress(QPointF(0, 0)));
        event.setPosF(c.given);
        EXPECT_EQ(event.pos(), c.expected) << c.given.x() << "," << c.given.y();
        EXPECT_EQ(event.localPos(), QPointF(c.expected));
        // The sub-pixel position is the canvas's to set; setPosF leaves it.
        EXPECT_EQ(event.realPos(), QPointF(0, 0));
    }
}

} // namespace
