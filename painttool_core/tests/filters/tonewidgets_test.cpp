// The levels slider and the curve editor driven by synthesised mouse and wheel events: which
// handle a press grabs, the relative middle, the order of the handles after every move, the
// positions drawn; the curve editor's coordinates on several widget sizes, adding, highlighting,
// removing points and one point per x in what it hands on.

#include "filters/curvesfilterwidget.h"
#include "filters/multislider.h"
#include "base/interpolant.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

// A press, a move with the button held, or a release of the left button.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports the button that caused an event apart from those held during it: a move is caused
    // by none, and a release no longer counts the released button as held. A handler that looks at
    // either value therefore sees what a real drag would give it.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease
        ? Qt::MouseButtons()
        : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
    // sendEvent() delivers synchronously, so the event may live on the stack and a test can check
    // the widget on its next line.
    QApplication::sendEvent(widget, &event);
}

// A move without a button.
void sendHover(QWidget *widget, const QPoint &at)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Qt drops a move without buttons for a widget that has no mouse tracking, so the hover tests
    // also depend on the receiver having it switched on.
    QApplication::sendEvent(widget, &event);
}

// Sends one vertical wheel event. The delta goes in as the angle delta, where 120 is one notch of
// an ordinary wheel and a positive value turns away from the user.
void sendWheel(QWidget *widget, const QPoint &at, int delta)
{
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Republishes the two lookups so that a test can call them directly. It overrides nothing, so the
// answers are those of the slider itself.
class ProbeSlider : public MultiSlider
{
public:
    using MultiSlider::itemByValue;
    using MultiSlider::positionToValue;
};

// A slider 101 pixels wide: x / 100 is the value under the pointer.
struct SliderCase
{
    const char *name;
    // A middle of -10 stands for a slider without a middle handle, and the rows that use it expect
    // exactly that number to survive the drag.
    double black, middle, white;
    bool relative;
    // Widget pixels for the press and for the move that follows it. Where both are equal, the
    // press alone has to bring the handle to the pointer.
    int from, to;
    double expectBlack, expectMiddle, expectWhite;
};

TEST(MultiSlider, DragsMoveTheGrabbedHandleWithinItsBounds)
{
    const SliderCase cases[] = {
        {"press at 0.25 grabs the middle", 0, 0.5, 1, false, 25, 25, 0, 0.25, 1},
        {"press at 0.75 grabs the middle", 0, 0.5, 1, false, 75, 75, 0, 0.75, 1},
        {"relative white drag to 0.8", 0, 0.5, 1, true, 100, 80, 0, 0.4, 0.8},
        {"relative black drag to 0.2", 0, 0.5, 1, true, 0, 20, 0.2, 0.6, 1},
        {"no middle stays at black drag", 0, -10, 1, false, 0, 30, 0.3, -10, 1},
        {"no middle stays at white drag", 0, -10, 1, false, 100, 60, 0, -10, 0.6},
        {"black past white stops at white", 0.2, -10, 0.7, false, 20, 100, 0.7, -10, 0.7},
        {"white past black stops at black", 0.2, -10, 0.7, false, 70, 0, 0.2, -10, 0.2},
        {"relative black past white", 0, 0.5, 0.6, true, 0, 100, 0.6, 0.6, 0.6},
        {"relative white past black", 0.4, 0.5, 1, true, 100, 0, 0.4, 0.4, 0.4},
        // Black on white with the middle out of order (setValues checks nothing): black is grabbed
        // and the middle, without a proportional place, joins it.
        {"relative black on white joins black", 0.5, 0.7, 0.5, true, 0, 20, 0.2, 0.2, 0.5},
    };
    for (const SliderCase &c : cases) {
        MultiSlider slider;
        slider.resize(101, 15);
        slider.setMidRelative(c.relative);
        slider.setValues(c.black, c.middle, c.white);
        QSignalSpy changed(&slider, &MultiSlider::changed);
        sendMouse(&slider, QEvent::MouseButtonPress, QPoint(c.from, 7));
        sendMouse(&slider, QEvent::MouseMove, QPoint(c.to, 7));
        sendMouse(&slider, QEvent::MouseButtonRelease, QPoint(c.to, 7));
        EXPECT_NEAR(slider.min(), c.expectBlack, 1e-9) << c.name;
        EXPECT_NEAR(slider.mid(), c.expectMiddle, 1e-9) << c.name;
        EXPECT_NEAR(slider.max(), c.expectWhite, 1e-9) << c.name;
        // In the last row black and white start on the same value, where a share of the range
        // would be 0.2 / 0. This catches an infinite or undefined middle.
        EXPECT_TRUE(std::isfinite(slider.mid())) << c.name;
        // Three events give two signals in every row, also where the move lands on the pixel of
        // the press.
        EXPECT_EQ(changed.count(), 2) << c.name;
    }
}

TEST(MultiSlider, HandlesStayOrderedAfterEveryMoveAndWheelStep)
{
    // The fixed seed repeats the same rounds on each run, so the round and step printed by a
    // failure are enough to find it again.
    QRandomGenerator random(20261230);
    for (int round = 0; round < 200; ++round) {
        MultiSlider slider;
        slider.resize(101, 15);
        // Every third round has no middle and every second one is relative, so six rounds go
        // through each pairing of the two settings.
        const bool hasMiddle = round % 3 != 0;
        slider.setMidRelative(round % 2 == 0);
        double a = random.bounded(1.0), b = random.bounded(1.0), m = random.bounded(1.0);
        if (a > b)
            std::swap(a, b);
        // Turns the random number into a place between the sorted ends, because setValues() would
        // accept a middle outside them and the order checks below would then fail from the start.
        m = a + (b - a) * m;
        // Every seventh round starts with black and white together. The middle was computed from
        // the old white, so setValues() below is given black's value for it instead.
        if (round % 7 == 0)
            b = a;
        slider.setValues(a, hasMiddle ? (round % 7 == 0 ? a : m) : -10, b);
        for (int step = 0; step < 12; ++step) {
            // Positions run from -20 to 120 on a slider whose pixels are 0 to 100, so some events
            // fall beyond either end and have to be clamped.
            const QPoint at(random.bounded(-20, 121), 7);
            // Steps repeat as press, move, move, wheel. No release is sent, so each wheel notch
            // arrives in the middle of a drag.
            if (step % 4 == 3)
                sendWheel(&slider, at, random.bounded(2) ? 120 : -120);
            else
                sendMouse(
                    &slider, step % 4 == 0 ? QEvent::MouseButtonPress : QEvent::MouseMove, at);
            ASSERT_TRUE(std::isfinite(slider.mid()));
            ASSERT_LE(0.0, slider.min()) << round << " " << step;
            ASSERT_LE(slider.min(), slider.max()) << round << " " << step;
            ASSERT_LE(slider.max(), 1.0) << round << " " << step;
            if (slider.mid() > 0) {
                ASSERT_LE(slider.min(), slider.mid()) << round << " " << step;
                ASSERT_LE(slider.mid(), slider.max()) << round << " " << step;
            } else if (!hasMiddle) {
                ASSERT_EQ(slider.mid(), -10.0);
            }
        }
    }
}

TEST(MultiSlider, WheelAndSetValues)
{
    MultiSlider slider;
    slider.resize(101, 15);
    QSignalSpy changed(&slider, &MultiSlider::changed);
    slider.setValues(0.3, 0.5, 0.8);
    EXPECT_EQ(changed.count(), 0);

    // Black and white on 1: black wins the tie, stays bounded by white, and nothing is emitted.
    slider.setValues(1, -10, 1);
    // Black is already at its bound, so the notch changes no value, and an unchanged value must
    // not be announced.
    sendWheel(&slider, QPoint(100, 7), 120);
    EXPECT_EQ(slider.min(), 1.0);
    EXPECT_EQ(slider.max(), 1.0);
    EXPECT_EQ(changed.count(), 0);

    // A notch down there moves black by 0.05, a notch near white then moves white.
    sendWheel(&slider, QPoint(100, 7), -120);
    EXPECT_NEAR(slider.min(), 0.95, 1e-9);
    EXPECT_EQ(changed.count(), 1);
    slider.setValues(0, -10, 0.5);
    // Pixel 50 is the value 0.5, right on white, so the notch takes white to 0.5 + 0.05 = 0.55.
    sendWheel(&slider, QPoint(50, 7), 120);
    EXPECT_NEAR(slider.max(), 0.55, 1e-9);
    EXPECT_EQ(changed.count(), 2);
}

TEST(MultiSlider, MapsTheWholeWidthAndTiesGoToTheMiddleThenBlack)
{
    ProbeSlider slider;
    slider.resize(100, 15);
    // The last pixel of 100 is x = 99, and it has to give exactly 1.0. Dividing by the width
    // instead of the width less one would stop at 0.99 and leave pure white out of reach.
    EXPECT_EQ(slider.positionToValue(QPoint(99, 0)), 1.0);
    EXPECT_EQ(slider.positionToValue(QPoint(0, 0)), 0.0);
    EXPECT_EQ(slider.positionToValue(QPoint(150, 0)), 1.0);
    EXPECT_EQ(slider.positionToValue(QPoint(-5, 0)), 0.0);
    slider.setValues(0, 0.5, 1);
    // 0.25 is equally far from black at 0 and the middle at 0.5, and the middle wins. With no
    // middle and both ends on 1, black wins over white.
    EXPECT_EQ(slider.itemByValue(0.25), int(MultiSlider::ItemMiddle));
    EXPECT_EQ(slider.itemByValue(0.1), int(MultiSlider::ItemBlack));
    EXPECT_EQ(slider.itemByValue(0.9), int(MultiSlider::ItemWhite));
    slider.setValues(1, -10, 1);
    EXPECT_EQ(slider.itemByValue(1), int(MultiSlider::ItemBlack));
    // A comparison with NaN is false, so no handle can count as nearest and the answer must be
    // none.
    EXPECT_EQ(slider.itemByValue(std::nan("")), int(MultiSlider::ItemNone));
}

TEST(MultiSlider, DrawsTheHandlesOnTheInsetTrack)
{
    MultiSlider slider;
    slider.resize(100, 15);
    slider.setMidVisible(false);
    slider.setValues(0, -10, 1);
    // grab() renders the widget without showing it. Reading the picture at widget coordinates
    // relies on a device pixel ratio of 1.
    const QImage picture = slider.grab().toImage();
    const QRgb background = picture.pixel(50, 1);
    // Row cy + 4 (cy = 7) crosses the handles only; the centre of each run is the handle's x.
    double left = 0, right = 0;
    int leftCount = 0, rightCount = 0;
    // Averaging the x of the pixels that differ from the background gives the centre of a handle:
    // a run from 2 to 8 averages 5. The split at 50 keeps the two handles apart, which is why the
    // middle one is hidden.
    for (int x = 0; x < 100; ++x) {
        if (picture.pixel(x, 11) == background)
            continue;
        if (x < 50) {
            left += x;
            ++leftCount;
        } else {
            right += x;
            ++rightCount;
        }
    }
    // These stop the test before a division by zero when a handle was not drawn.
    ASSERT_GT(leftCount, 0);
    ASSERT_GT(rightCount, 0);
    EXPECT_NEAR(left / leftCount, 5, 1);
    EXPECT_NEAR(right / rightCount, 94, 1);
}

class ProbeCurves : public CurvesFilterWidget
{
public:
    using CurvesFilterWidget::findNearestPoint;
    using CurvesFilterWidget::makeReversedTransform;
    using CurvesFilterWidget::makeTransform;
    using CurvesFilterWidget::movePoint;

    // The widget position of a point in curve coordinates.
    QPoint at(int x, int y) const
    {
        // Goes through the editor's own reverse mapping, so an event lands on the pixel that
        // stands for the curve point. y is flipped: on a 255 x 255 widget the curve point (100,
        // 100) is the pixel (100, 155).
        return makeReversedTransform(QRectF(TARGET_RECT), QRectF(rect())).map(QPoint(x, y));
    }
};

// On 300 x 200 the pixel (60, 40) gives x = 60 * 255 / 300 = 51 and y = 255 - 40 * 255 / 200 =
// 204. On 128 x 128 the middle gives 127.5, which rounds to 128, and the way back, 128 * 128 / 255
// = 64.25, rounds to 64.
TEST(CurvesFilterWidget, MapsBetweenTheWidgetAndTheCurveSquare)
{
    const struct
    {
        QSize size;
        QPoint widget;
        QPoint curve;
    } cases[] = {
        {QSize(255, 255), QPoint(0, 0), QPoint(0, 255)},
        {QSize(255, 255), QPoint(100, 155), QPoint(100, 100)},
        {QSize(255, 255), QPoint(255, 255), QPoint(255, 0)},
        {QSize(128, 128), QPoint(64, 64), QPoint(128, 128)},
        {QSize(128, 128), QPoint(128, 0), QPoint(255, 255)},
        {QSize(300, 200), QPoint(60, 40), QPoint(51, 204)},
        {QSize(300, 200), QPoint(300, 200), QPoint(255, 0)},
    };
    for (const auto &c : cases) {
        ProbeCurves widget;
        widget.resize(c.size);
        const QRectF area(widget.rect());
        EXPECT_EQ(widget.makeTransform(area, QRectF(TARGET_RECT)).map(c.widget), c.curve)
            << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(widget.makeReversedTransform(QRectF(TARGET_RECT), area).map(c.curve), c.widget)
            << c.size.width() << "x" << c.size.height();
    }
    // On a widget 128 high the bottom row is y = 2, the top row y = 255; x reaches the width.
    ProbeCurves widget;
    widget.resize(128, 128);
    const QTransform toCurve = widget.makeTransform(QRectF(widget.rect()), QRectF(TARGET_RECT));
    // y is held to the last pixel row, 127, which maps to 255 - 127 * 255 / 128, about 1.99 and so
    // 2. x may reach the full width, one past the last pixel, and thereby the curve's 255.
    EXPECT_EQ(toCurve.map(widget.movePoint(QPoint(10, 500))).y(), 2);
    EXPECT_EQ(toCurve.map(widget.movePoint(QPoint(10, -50))).y(), 255);
    EXPECT_EQ(widget.movePoint(QPoint(500, 5)).x(), 128);
}

class CurveEditor : public ::testing::Test
{
protected:
    CurveEditor()
    {
        // At this size one pixel is one curve unit, so at() loses nothing to rounding and the
        // tests can think in curve coordinates.
        widget.resize(255, 255);
        widget.initialize(QImage());
    }

    void click(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(&widget, QEvent::MouseButtonPress, widget.at(x, y), modifiers);
        sendMouse(&widget, QEvent::MouseButtonRelease, widget.at(x, y), modifiers);
    }
    void hover(int x, int y) { sendHover(&widget, widget.at(x, y)); }

    // Pixels of the picture inside the area whose colour passes the test.
    int countColour(const std::function<bool(QRgb)> &test, const QRect &area)
    {
        const QImage picture = widget.grab().toImage();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (test(picture.pixel(x, y)))
                    ++count;
            }
        }
        return count;
    }
    static bool red(QRgb pixel)
    {
        return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
    }
    // Antialiased text: any pixel leaning to cyan.
    static bool cyan(QRgb pixel)
    {
        return qRed(pixel) < 40 && qGreen(pixel) > 60 && qBlue(pixel) > 60;
    }

    ProbeCurves widget;
};

TEST_F(CurveEditor, StartsOnTheIdentityAndAClickAddsOneIntegerPoint)
{
    EXPECT_EQ(widget.points(), (QList<QPointF> {QPointF(0, 0), QPointF(255, 255)}));
    QSignalSpy changed(&widget, &CurvesFilterWidget::changed);
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(100, 155));
    // The press already places the point, but listeners hear of it only at the release, so a whole
    // drag counts as one change.
    EXPECT_EQ(changed.count(), 0);
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(100, 155));
    EXPECT_EQ(changed.count(), 1);
    const QList<QPointF> points = widget.points();
    ASSERT_EQ(points.size(), 3);
    // The new point comes after both end points: the list is in order of creation, not of x, and
    // Interpolant has to accept it that way.
    EXPECT_EQ(points[2], QPointF(100, 100));
    EXPECT_EQ(points[2].x(), std::floor(points[2].x()));
    const Interpolant curve(points);
    EXPECT_NEAR(curve.valuePointAt(100), 100, 0.5);
}

// A point is highlighted from 5 columns left of it to 6 right, and up to 127 above it. The rows
// test both sides of these limits; a dy of -99 puts the pointer at y = 1, near the bottom.
TEST_F(CurveEditor, HoverHighlightsThePointInItsColumn)
{
    click(100, 100);
    const struct
    {
        int dx, dy;
        bool highlighted;
    } cases[] = {
        {-5, 0, true},
        {6, 0, true},
        {0, 127, true},
        {-5, -99, true},
        {-6, 0, false},
        {7, 0, false},
        {0, 128, false},
    };
    const QRect aroundPoint(widget.at(100, 100) - QPoint(6, 6), QSize(13, 13));
    const QRect readOut(8, 0, 60, 14);
    for (const auto &c : cases) {
        hover(100 + c.dx, 100 + c.dy);
        // The highlight shows in two places, a red point and a cyan read-out at the top left, and
        // both have to come and go together.
        EXPECT_EQ(countColour(red, aroundPoint) > 0, c.highlighted) << c.dx << "," << c.dy;
        EXPECT_EQ(countColour(cyan, readOut) > 0, c.highlighted) << c.dx << "," << c.dy;
    }
}

TEST_F(CurveEditor, AControlClickRemovesEvenAnEndPointAndTheTailsStayFlat)
{
    click(100, 100);
    hover(254, 254);
    QSignalSpy changed(&widget, &CurvesFilterWidget::changed);
    // The pointer is within reach of the end point at (255, 255), which was highlighted by the
    // hover before, and the Control click removes it. The list then ends with (255, 100), the
    // height of the last remaining point carried to the right edge.
    click(254, 254, Qt::ControlModifier);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(
        widget.points(), (QList<QPointF> {QPointF(0, 0), QPointF(100, 100), QPointF(255, 100)}));
    // A press up to 127 above a hovered point grabs it; it jumps to the cursor.
    hover(100, 200);
    sendMouse(&widget, QEvent::MouseButtonPress, widget.at(100, 220));
    // The grabbed point takes the cursor's position without keeping the distance from the press:
    // (100, 100) pressed at height 220 ends at (120, 220), not (120, 100).
    sendMouse(&widget, QEvent::MouseMove, widget.at(120, 220));
    sendMouse(&widget, QEvent::MouseButtonRelease, widget.at(120, 220));
    EXPECT_EQ(
        widget.points(), (QList<QPointF> {QPointF(0, 0), QPointF(120, 220), QPointF(255, 220)}));
}

TEST_F(CurveEditor, OnePointPerXTheLastMadeOrMovedAndAFiniteCurve)
{
    click(100, 50);
    // This is 200 above the first point, beyond the 127 within which a press would grab it, so it
    // makes a second point in the same column.
    click(100, 250);
    QList<QPointF> points = widget.points();
    EXPECT_EQ(points.count(QPointF(100, 250)), 1);
    EXPECT_EQ(points.count(QPointF(100, 50)), 0);
    // Moving the older one makes it the one handed on.
    hover(100, 60);
    // At height 60 the older point is 10 away and the newer one 190, so the older one is grabbed.
    // Moving it makes it the latest and hides the newer one.
    sendMouse(&widget, QEvent::MouseButtonPress, widget.at(100, 60));
    sendMouse(&widget, QEvent::MouseMove, widget.at(100, 70));
    sendMouse(&widget, QEvent::MouseButtonRelease, widget.at(100, 70));
    points = widget.points();
    EXPECT_EQ(points.count(QPointF(100, 70)), 1);
    EXPECT_EQ(points.count(QPointF(100, 250)), 0);
    const Interpolant curve(points);
    // Two points sharing an x would leave an interval of zero width to interpolate over, which is
    // what would show up here as a value that is not finite.
    for (int x = 0; x <= 255; ++x)
        ASSERT_TRUE(std::isfinite(curve.valuePointAt(x))) << x;
    // The picture is drawn without trouble too.
    EXPECT_FALSE(widget.grab().isNull());
}

TEST_F(CurveEditor, RemovingEveryPointLeavesAFiniteCurve)
{
    hover(1, 1);
    click(1, 1, Qt::ControlModifier);
    hover(254, 254);
    click(254, 254, Qt::ControlModifier);
    // What the list holds once both ends are gone is left open; only the curve built from it has
    // to be finite over the whole range.
    const QList<QPointF> points = widget.points();
    const Interpolant curve(points);
    for (int x = 0; x <= 255; ++x)
        ASSERT_TRUE(std::isfinite(curve.valuePointAt(x))) << x;
    EXPECT_FALSE(widget.grab().isNull());
}

} // namespace
