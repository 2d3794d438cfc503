// The frame ruler of the timeline: its scale and tick arithmetic on its own, then the widget over
// a timeline panel whose container has 100 frames and one keyframe-capable parameter: scrolling
// and zooming with the handle, scrubbing, auto keys, hovering and dragging keyframes, the marker
// of a current frame out of view, and rulers whose scale is unusable.
#include "lttimeline.h"
#include "lttimelinewidget.h"
#include "ltui_styleconfig.h"
#include "timelinetestsupport.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPen>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace LTTimelineScale;

// ---- Scale arithmetic ----

TEST(TimelineScale, FrameWidthAndBarLengthOfTheRulerWidthAndPercentage)
{
    // 100 frames (0 to 100 are 101 frames) on 404 - 4 = 400 pixels, half of them visible.
    EXPECT_NEAR(frameWidth(400, 100, 50), 400.0 / 101.0 * 2.0, 1e-12);
    EXPECT_EQ(barLength(400, 50), 200);
    // All of them: 400 / 101 pixels per frame, the handle as long as the ruler.
    EXPECT_NEAR(frameWidth(400, 100, 100), 400.0 / 101.0, 1e-12);
    EXPECT_EQ(barLength(400, 100), 400);
    // 397 * 50 / 100 = 198.5: the length is truncated.
    EXPECT_EQ(barLength(397, 50), 198);
}

TEST(TimelineScale, ALengthSetFromTheMouseComesBackThroughItsPercentage)
{
    // The handle's length becomes the percentage length / ruler width * 100, from which the
    // length is derived again; the rounding of the division must not cost a pixel (with 400
    // pixels, 29 would come back as 28 through plain truncation).
    for (const int rulerWidth : {3, 11, 396, 400, 1203}) {
        for (int length = 1; length <= rulerWidth; ++length) {
            const double percent = static_cast<double>(length) / rulerWidth * 100.0;
            ASSERT_EQ(barLength(rulerWidth, percent), length) << rulerWidth;
        }
    }
}

TEST(TimelineScale, PercentageStaysBetweenOnePixelAndTheWholeRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double percent;
        int rulerWidth;
        double expected;
    };
    const Case cases[] = {
        {50, 400, 50},
        // One pixel of 400 is 0.25 percent.
        {0, 400, 0.25},
        {0.1, 400, 0.25},
        {-5, 400, 0.25},
        {nan, 400, 0.25},
        {0.25, 400, 0.25},
        {150, 400, 100},
        // A ruler without pixels has no pixel's share to keep.
        {0, 0, 0},
        {nan, -3, 0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(clampedPercentVisible(c.percent, c.rulerWidth), c.expected)
            << c.percent << " on " << c.rulerWidth;
    }
    // The smallest percentage still gives a handle of one pixel.
    EXPECT_EQ(barLength(400, clampedPercentVisible(0, 400)), 1);
}

TEST(TimelineScale, UnusableScalesAreRecognised)
{
    struct Case
    {
        int rulerWidth;
        int frames;
        double percent;
    };
    const Case cases[] = {
        {0, 100, 50}, // a ruler 4 pixels wide
        {-3, 100, 50}, // narrower still
        {400, 100, 0}, // nothing visible
        {400, -1, 50}, // no frames at all: division by zero
        {400, -7, 50},
        {0, 100, 0},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(usableFrameWidth(frameWidth(c.rulerWidth, c.frames, c.percent)))
            << c.rulerWidth << " " << c.frames << " " << c.percent;
    }
    // The largest frame count does not overflow on its way.
    EXPECT_TRUE(usableFrameWidth(frameWidth(400, INT_MAX, 100)));
    EXPECT_TRUE(usableFrameWidth(frameWidth(400, 0, 100)));
}

TEST(TimelineScale, StepsNarrowWithTheFrames)
{
    struct Case
    {
        double frameWidth;
        int major;
        int minor;
    };
    const Case cases[] = {
        {400.0 / 101.0 * 2.0, 10, 2},
        {2.4, 10, 2},
        {2.39, 50, 10},
        {1.0, 50, 10},
        {0.99, 100, 20},
        {0.4, 100, 20},
        {0.39, 500, 100},
        {0.1, 500, 100},
        {0.099, 1000, 200},
        {0.05, 1000, 200},
        {0.04, 1000, 200},
        {0.039, 10000, 2000},
        {1e-9, 10000, 2000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(majorStep(c.frameWidth), c.major) << c.frameWidth;
        EXPECT_EQ(minorStep(majorStep(c.frameWidth)), c.minor) << c.frameWidth;
    }
}

TEST(TimelineScale, PositionsAndFramesOfTheRuler)
{
    // x = 7 + (20 - 10) * 7.5 = 82, and back.
    EXPECT_EQ(markerX(20, 10, 7.5), 82);
    EXPECT_EQ(frameAt(82, 10, 7.5), 20);
    // 7 + 4 * 7.5 = 37; x 44 is still frame 14 (14.93 truncated).
    EXPECT_EQ(frameAt(44, 10, 7.5), 14);
    // Left of the origin the offset is truncated towards zero: -0.27 is frame 0, -2.27 is -2.
    EXPECT_EQ(frameAt(5, 0, 7.5), 0);
    EXPECT_EQ(frameAt(-10, 0, 7.5), -2);
    // A marker far out of view saturates instead of overflowing.
    EXPECT_EQ(markerX(INT_MAX, 0, 1000.0), INT_MAX);
    EXPECT_EQ(markerX(INT_MIN, 0, 1000.0), INT_MIN);

    // first = barPosition * n / (w - 9): 100 * 100 / 395 = 25.3; 200 * 100 / 395 = 50.6.
    const double width = frameWidth(400, 100, 50);
    EXPECT_EQ(firstVisibleFrame(0, width, 100, 404), 0);
    EXPECT_EQ(firstVisibleFrame(100, width, 100, 404), 25);
    EXPECT_EQ(firstVisibleFrame(200, width, 100, 404), 50);
    // No room for frames (w - 9 <= 0), or no usable width: frame 0, no division by zero.
    EXPECT_EQ(firstVisibleFrame(100, width, 100, 9), 0);
    EXPECT_EQ(firstVisibleFrame(100, width, 100, 6), 0);
    EXPECT_EQ(firstVisibleFrame(100, 0.0, 100, 404), 0);
}

TEST(TimelineScale, TicksEveryTenAndTwoFramesOnTheHalfRuler)
{
    // 404 pixels, 50 percent of 100 frames: 7.92 pixels a frame; frames 0 to 49 lie left of
    // x = 402 (7 + 49 * 7.92 = 395.1, 7 + 50 * 7.92 = 403.0).
    const double width = frameWidth(400, 100, 50);
    const TickLayout layout = ticks(0, width, 404, 100);
    EXPECT_EQ(layout.lastVisibleFrame, 49);
    QVector<int> major;
    QVector<int> minor;
    for (const Tick &tick : layout.ticks) {
        EXPECT_NEAR(tick.x, 7 + tick.frame * width, 1e-9);
        (tick.major ? major : minor).append(tick.frame);
        EXPECT_EQ(tick.numbered, tick.major);
    }
    EXPECT_EQ(major, QVector<int>({0, 10, 20, 30, 40}));
    QVector<int> expectedMinor;
    for (int f = 2; f < 50; f += 2) {
        if (f % 10 != 0)
            expectedMinor.append(f);
    }
    EXPECT_EQ(minor, expectedMinor);

    // Scrolled to frame 57: the first tick is the minor one at 58, the first major one at 60,
    // 3 frames later; numbers stop after the frame count, lines go on.
    const TickLayout scrolled = ticks(57, width, 404, 100);
    EXPECT_EQ(scrolled.lastVisibleFrame, 57 + 49);
    ASSERT_FALSE(scrolled.ticks.isEmpty());
    EXPECT_EQ(scrolled.ticks.first().frame, 58);
    EXPECT_FALSE(scrolled.ticks.first().major);
    for (const Tick &tick : scrolled.ticks) {
        if (tick.frame == 60) {
            EXPECT_NEAR(tick.x, 7 + 3 * width, 1e-9);
        }
        if (tick.frame == 100) {
            EXPECT_TRUE(tick.numbered);
        }
        if (tick.frame == 110) {
            EXPECT_TRUE(tick.major);
            EXPECT_FALSE(tick.numbered);
        }
    }
}

TEST(TimelineScale, TicksEveryThousandAndTwoHundredFramesAtAFrameWidthOf005)
{
    // 0.05 pixels a frame on 410 pixels: frames 0 to 8019 lie left of x = 408 (7 + 8019 * 0.05 =
    // 407.95). Minor ticks 200 frames apart are 10 pixels apart, so none is skipped.
    const TickLayout layout = ticks(0, 0.05, 410, 5000);
    EXPECT_EQ(layout.lastVisibleFrame, 8019);
    QVector<int> major;
    QVector<int> minor;
    QVector<int> numbered;
    for (const Tick &tick : layout.ticks) {
        (tick.major ? major : minor).append(tick.frame);
        if (tick.numbered)
            numbered.append(tick.frame);
    }
    EXPECT_EQ(major, QVector<int>({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    EXPECT_EQ(numbered, QVector<int>({0, 1000, 2000, 3000, 4000, 5000}));
    // The multiples of 200 from 200 to 8000 less the 8 major ones.
    EXPECT_EQ(minor.size(), 40 - 8);
    EXPECT_EQ(minor.first(), 200);
    EXPECT_EQ(minor.last(), 7800);
}

TEST(TimelineScale, MinorTicksCloserThanTwoPixelsAreSkipped)
{
    // 0.0006 pixels a frame: major step 10000, minor step 2000, minor ticks 1.2 pixels apart at
    // x = 7 + 1.2 k. Each minor tick, drawn or not, becomes the previous one, while major ticks
    // do not count: k = 1 (x 8.2, 8 - 0) is drawn, k = 2, 3, 4 (9, 10, 11) are each one pixel
    // from the previous, k = 5 is major, k = 6 (14 - 11) is drawn, and so on: only the first
    // minor tick after each major one.
    const TickLayout layout = ticks(0, 0.0006, 61, INT_MAX);
    QVector<int> minor;
    for (const Tick &tick : layout.ticks) {
        if (!tick.major)
            minor.append(tick.frame);
    }
    // Frames left of x = 59: 7 + 0.0006 f < 59 up to f = 86666.
    EXPECT_EQ(layout.lastVisibleFrame, 86666);
    EXPECT_EQ(minor, QVector<int>({2000, 12000, 22000, 32000, 42000, 52000, 62000, 72000, 82000}));
}

TEST(TimelineScale, TicksAtTheEndOfTheIntRangeAndOfUnusableScales)
{
    // Frames near the largest int: the count stops there instead of overflowing.
    const TickLayout end = ticks(INT_MAX - 10, 1.0, 404, INT_MAX);
    EXPECT_EQ(end.lastVisibleFrame, INT_MAX);
    for (const Tick &tick : end.ticks)
        EXPECT_GE(tick.frame, INT_MAX - 10);

    // Far more frames than pixels: only the ticks are visited (minor ticks of 2000 frames).
    // 395 / 3e-6 = 131666666.7 frames.
    const TickLayout dense = ticks(0, 3e-6, 404, INT_MAX);
    EXPECT_EQ(dense.lastVisibleFrame, 131666666);

    // No usable width, no room: no ticks, nothing visible.
    for (const double width : {0.0, -1.0, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN()}) {
        const TickLayout none = ticks(3, width, 404, 100);
        EXPECT_TRUE(none.ticks.isEmpty()) << width;
        EXPECT_EQ(none.lastVisibleFrame, 2) << width;
    }
    EXPECT_TRUE(ticks(0, 7.0, 9, 100).ticks.isEmpty());
}

// ---- The widget over a panel ----

QColor skinColour(const char *key)
{
    return LTStyleValue<QColor>(QString::fromLatin1(key));
}

class TimelineRuler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.setOwner(&owner);
        panel.setMasterContainer(&container);
        owner.frames.clear();
        ruler.setTimeline(&panel);
        ruler.resize(404, 44);
        ruler.setPercentVisible(50);
        paint();
    }

    // Paints the ruler, which lays out its handle, its visible frames and its markers.
    QImage paint() { return ruler.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons = Qt::NoButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(x, y), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void press(int x, int y) { mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton); }
    void dragTo(int x, int y) { mouse(QEvent::MouseMove, x, y, Qt::LeftButton); }
    void hover(int x, int y) { mouse(QEvent::MouseMove, x, y); }
    void release(int x, int y) { mouse(QEvent::MouseButtonRelease, x, y); }

    // Drags the handle by its middle from its place to x.
    void dragHandle(int x)
    {
        const int from = static_cast<int>(ruler.barPosition()) + ruler.barLength() / 2;
        const int y = ruler.barTop() + 3;
        press(from, y);
        dragTo(x, y);
        release(x, y);
        paint();
    }

    int handleHeight() const
    {
        return LTStyleValue<QPixmap>(QStringLiteral("timelineMovebar")).height();
    }
    int capsWidth() const
    {
        return LTStyleValue<QPixmap>(QStringLiteral("timelineLeftScalebar")).width()
            + LTStyleValue<QPixmap>(QStringLiteral("timelineMovebar")).width()
            + LTStyleValue<QPixmap>(QStringLiteral("timelineRightScalebar")).width();
    }

    void setAutoAnimation(bool on) { setAutoAnimation(panel, on); }
    static void setAutoAnimation(LTTimeline &of, bool on)
    {
        QToolButton *button = TimelineTest::Controls(of).autoAnimation;
        ASSERT_NE(button, nullptr);
        button->setChecked(on);
        ASSERT_EQ(of.autoAnimationIsEnabled(), on);
    }

    // 100 frames and one parameter that takes keyframes.
    TimelineTest::FramesContainer container {100};
    TimelineTest::RecordingOwner owner;
    LTTimeline panel;
    LTTimelineWidget ruler;
    // The ruler that the mouse helpers send to.
    LTTimelineWidget *target = &ruler;
};

TEST_F(TimelineRuler, HalfOfAHundredFramesOn404Pixels)
{
    EXPECT_TRUE(ruler.isActive());
    EXPECT_NEAR(ruler.frameWidth(), 400.0 / 101.0 * 2.0, 1e-12);
    EXPECT_EQ(ruler.barLength(), 200);
    EXPECT_EQ(ruler.firstVisibleFrame(), 0);
    EXPECT_EQ(ruler.lastVisibleFrame(), 49);
    EXPECT_EQ(ruler.barTop(), 44 - handleHeight() - 2);

    // The numbered ticks are drawn in the frame-line pen from y 15 to 26 at 7 + f * 7.92:
    // x 86 for frame 10 (86.2); the minor tick of frame 2 from y 20 on at x 22 (22.8).
    const QImage image = paint();
    const QColor line = LTStyleValue<QPen>(QStringLiteral("LTTimeline.frameLinePen")).color();
    EXPECT_EQ(image.pixelColor(86, 17), line);
    EXPECT_EQ(image.pixelColor(22, 23), line);
    EXPECT_NE(image.pixelColor(22, 17), line);
}

TEST_F(TimelineRuler, DraggingTheHandleScrollsAndStopsAtBothEnds)
{
    // The handle moves by the mouse's way less 2 pixels: 150 - 100 - 2 = 48.
    const int y = ruler.barTop() + 3;
    press(100, y);
    dragTo(150, y);
    EXPECT_EQ(ruler.barPosition(), 48);
    // Far right: the handle's end meets the ruler's end, 400 - 200.
    dragTo(5000, y);
    EXPECT_EQ(ruler.barPosition(), 200);
    paint();
    EXPECT_EQ(ruler.firstVisibleFrame(), 50);
    // Far left: back at 0.
    dragTo(-5000, y);
    EXPECT_EQ(ruler.barPosition(), 0);
    release(-5000, y);
    // Released, the mouse no longer moves it.
    hover(300, y);
    EXPECT_EQ(ruler.barPosition(), 0);
    EXPECT_EQ(ruler.barLength(), 200);
}

TEST_F(TimelineRuler, ShrinkingStopsAtTheCapsAndWideningAtTheWholeRange)
{
    const int y = ruler.barTop() + 3;
    // The left cap: its first pixels.
    press(1, y);
    dragTo(5000, y);
    release(5000, y);
    EXPECT_EQ(ruler.barLength(), capsWidth());
    EXPECT_DOUBLE_EQ(ruler.percentVisible(), capsWidth() / 400.0 * 100.0);
    // The left end followed the mouse but the handle stays inside the ruler.
    EXPECT_EQ(ruler.barPosition(), 400 - capsWidth());
    paint();

    // The right cap: the last pixel of the handle.
    const int right = static_cast<int>(ruler.barPosition()) + ruler.barLength();
    press(right, y);
    dragTo(right + 5000, y);
    release(right + 5000, y);
    EXPECT_EQ(ruler.barLength(), 400);
    EXPECT_DOUBLE_EQ(ruler.percentVisible(), 100);
    EXPECT_NEAR(ruler.frameWidth(), 400.0 / 101.0, 1e-12);
}

TEST_F(TimelineRuler, ClickingAboveTheTrackScrubsAndWithAutoAnimationAddsAKeyframe)
{
    // Frame 30 lies at 7 + 30 * 7.92 = 244.6; frame 12 at 102.0.
    press(246, 5);
    release(246, 5);
    EXPECT_EQ(container.currentFrame(), 30);
    EXPECT_EQ(owner.frames, std::vector<int>({30}));
    EXPECT_TRUE(container.keyframes().isEmpty());

    setAutoAnimation(true);
    press(103, 5);
    EXPECT_EQ(container.currentFrame(), 12);
    EXPECT_EQ(container.keyframes(), QList<int>({12}));
    // Dragging on scrubs on, without adding keys.
    dragTo(246, 5);
    release(246, 5);
    EXPECT_EQ(container.currentFrame(), 30);
    EXPECT_EQ(container.keyframes(), QList<int>({12}));
    EXPECT_EQ(owner.frames, std::vector<int>({30, 12, 30}));
}

TEST_F(TimelineRuler, AHoveredKeyframeIsHighlightedAndDragsFrameByFrame)
{
    container.setKeyframeAt(20);
    container.setKeyframeAt(30);
    // Scroll: the handle taken by its middle (100) to 150 moves 150 - 100 - 2 = 48 pixels and
    // shows frame 12 (48 * 100 / 395 = 12.2) at the left.
    dragHandle(150);
    ASSERT_EQ(ruler.barPosition(), 48);
    ASSERT_EQ(ruler.firstVisibleFrame(), 12);
    const double width = ruler.frameWidth();

    // Over the marker of frame 20, x = 7 + 8 * 7.92 = 70.4: it is hovered.
    const int keyX = markerX(20, 12, width);
    ASSERT_EQ(keyX, 70);
    hover(keyX + 6, 5);
    EXPECT_EQ(ruler.hoveredKeyframe(), 20);
    // Highlighted: a two-pixel line down to y 30 instead of a short line and a small box.
    const QColor key = skinColour("LTTimeline.keyMarkerColor");
    QImage image = paint();
    EXPECT_EQ(image.pixelColor(keyX + 1, 29), key);
    EXPECT_EQ(image.pixelColor(keyX, 29), key);
    const int otherX = markerX(30, 12, width);
    EXPECT_NE(image.pixelColor(otherX + 1, 29), key);
    EXPECT_EQ(image.pixelColor(otherX + 5, 8), key);

    // Pressed on a hovered keyframe, the current frame stays; each move goes to the frame under
    // the mouse.
    press(keyX + 6, 5);
    EXPECT_TRUE(owner.frames.empty());
    for (const int frame : {21, 22, 23, 25}) {
        dragTo(markerX(frame, 12, width) + 1, 5);
        EXPECT_EQ(container.keyframes(), QList<int>({frame, 30})) << frame;
        EXPECT_EQ(ruler.hoveredKeyframe(), frame);
    }
    // Left of the ruler, x -20 is frame 12 - 27 / 7.92 = 8.6, truncated 8: still a frame.
    dragTo(-20, 5);
    EXPECT_EQ(container.keyframes(), QList<int>({8, 30}));
    release(-20, 5);
    EXPECT_TRUE(owner.frames.empty());
}

TEST_F(TimelineRuler, AKeyframeIsNotDraggedBeforeFrameZeroNorHoveredAtTheCurrentFrame)
{
    container.setKeyframeAt(3);
    container.setKeyframeAt(40);
    panel.setCurrentFrame(40);
    paint();

    // The key at the current frame is never hovered.
    hover(markerX(40, 0, ruler.frameWidth()) + 4, 5);
    EXPECT_EQ(ruler.hoveredKeyframe(), -1);
    // Off every marker: none.
    hover(markerX(10, 0, ruler.frameWidth()) + 4, 5);
    EXPECT_EQ(ruler.hoveredKeyframe(), -1);
    // Nor from below the track's top.
    hover(markerX(3, 0, ruler.frameWidth()) + 4, ruler.barTop() + 2);
    EXPECT_EQ(ruler.hoveredKeyframe(), -1);

    hover(markerX(3, 0, ruler.frameWidth()) + 4, 5);
    ASSERT_EQ(ruler.hoveredKeyframe(), 3);
    press(markerX(3, 0, ruler.frameWidth()) + 4, 5);
    // x -20 is frame (-27 / 7.92) = -3.4, truncated -3: refused, the key stays where it was.
    dragTo(-20, 5);
    EXPECT_EQ(container.keyframes(), QList<int>({3, 40}));
    EXPECT_EQ(ruler.hoveredKeyframe(), 3);
    release(-20, 5);
    EXPECT_EQ(container.currentFrame(), 40);
}

TEST_F(TimelineRuler, ARefusedMoveKeepsTheDraggedKeyHeldWhereItIs)
{
    // The whole range: 400 / 101 = 3.96 pixels a frame, frames 0 to 99 in view.
    container.setKeyframeAt(60);
    container.setKeyframeAt(99);
    ruler.setPercentVisible(100);
    paint();
    const double width = ruler.frameWidth();
    const int keyX = markerX(99, 0, width);
    hover(keyX + 2, 5);
    ASSERT_EQ(ruler.hoveredKeyframe(), 99);
    press(keyX + 2, 5);
    // x 420 is frame 413 / 3.96 = 104, past the last frame: refused, the key stays the dragged
    // one at 99.
    dragTo(420, 5);
    EXPECT_EQ(container.keyframes(), QList<int>({60, 99}));
    EXPECT_EQ(ruler.hoveredKeyframe(), 99);
    // Back in the range, the same key follows the mouse again; key 60 is never touched.
    dragTo(markerX(80, 0, width) + 1, 5);
    EXPECT_EQ(container.keyframes(), QList<int>({60, 80}));
    EXPECT_EQ(ruler.hoveredKeyframe(), 80);
    dragTo(markerX(50, 0, width) + 1, 5);
    EXPECT_EQ(container.keyframes(), QList<int>({50, 60}));
    EXPECT_EQ(ruler.hoveredKeyframe(), 50);
    release(markerX(50, 0, width) + 1, 5);
}

TEST_F(TimelineRuler, HoveringTheCurrentFramesKeyClearsTheHoverSoThatAPressScrubs)
{
    // Key 39's marker spans x 315 to 327, key 40's x 323 to 335.
    container.setKeyframeAt(39);
    container.setKeyframeAt(40);
    panel.setCurrentFrame(40);
    paint();
    owner.frames.clear();
    hover(318, 5);
    ASSERT_EQ(ruler.hoveredKeyframe(), 39);
    // Over key 40's marker only: the current frame's key is not hovered, nor is key 39 any
    // longer.
    hover(330, 5);
    EXPECT_EQ(ruler.hoveredKeyframe(), -1);
    // The press there scrubs (x 330 is frame 40.8, x 400 frame 49.6); no key moves.
    press(330, 5);
    dragTo(400, 5);
    release(400, 5);
    EXPECT_EQ(container.keyframes(), QList<int>({39, 40}));
    EXPECT_EQ(container.currentFrame(), 49);
    EXPECT_EQ(owner.frames, std::vector<int>({40, 49}));
}

TEST_F(TimelineRuler, ADraggedKeyPassesOverAnotherKeyWithoutDestroyingIt)
{
    auto *height = static_cast<VAZevir::NumGroupParameter<float> *>(
        *container.paramLists().first().parameters.first());
    const float two = 2.0f;
    const float seven = 7.0f;
    ASSERT_EQ(height->setKeyframeAt(20, &two), 0);
    ASSERT_EQ(height->setKeyframeAt(30, &seven), 0);
    paint();
    const double width = ruler.frameWidth();
    hover(markerX(20, 0, width) + 6, 5);
    ASSERT_EQ(ruler.hoveredKeyframe(), 20);
    press(markerX(20, 0, width) + 6, 5);
    // Frame by frame from 21 to 35: over frame 30 the dragged key waits at 29, the last free
    // frame, and goes on from there.
    for (int frame = 21; frame <= 35; ++frame) {
        dragTo(markerX(frame, 0, width) + 1, 5);
        const int held = frame == 30 ? 29 : frame;
        EXPECT_EQ(container.keyframes(), QList<int>({std::min(held, 30), std::max(held, 30)}))
            << frame;
        EXPECT_EQ(ruler.hoveredKeyframe(), held) << frame;
    }
    // Straight onto key 30 in one move: held at 35; on to 25, past it.
    dragTo(markerX(30, 0, width) + 1, 5);
    EXPECT_EQ(container.keyframes(), QList<int>({30, 35}));
    EXPECT_EQ(ruler.hoveredKeyframe(), 35);
    dragTo(markerX(25, 0, width) + 1, 5);
    release(markerX(25, 0, width) + 1, 5);
    EXPECT_EQ(container.keyframes(), QList<int>({25, 30}));
    // Both keys kept their values.
    container.setCurrentFrame(25);
    EXPECT_FLOAT_EQ(height->value(0), 2.0f);
    container.setCurrentFrame(30);
    EXPECT_FLOAT_EQ(height->value(0), 7.0f);
}

TEST_F(TimelineRuler, AResizeRescalesTheRulerAndKeepsTheHandleInTheTrack)
{
    // The whole range on 400 pixels, widened to 600: the handle still spans the track, so it
    // cannot be dragged, and the frames spread over the new width.
    ruler.setPercentVisible(100);
    ruler.resize(604, 44);
    paint();
    EXPECT_DOUBLE_EQ(ruler.percentVisible(), 100);
    EXPECT_EQ(ruler.barLength(), 600);
    EXPECT_NEAR(ruler.frameWidth(), 600.0 / 101.0, 1e-12);
    dragHandle(5000);
    EXPECT_EQ(ruler.barPosition(), 0);

    // Half of the range, scrolled to the end of 600 pixels, then narrowed to 400: the handle
    // shrinks to 200 pixels and moves back so that it ends with the track.
    ruler.setPercentVisible(50);
    dragHandle(5000);
    ASSERT_EQ(ruler.barPosition(), 300);
    ruler.resize(404, 44);
    paint();
    EXPECT_EQ(ruler.barLength(), 200);
    EXPECT_EQ(ruler.barPosition(), 200);
    EXPECT_EQ(ruler.firstVisibleFrame(), 50);
    // Narrowed to 200 pixels: 100 pixels, still at the end.
    ruler.resize(204, 44);
    paint();
    EXPECT_EQ(ruler.barLength(), 100);
    EXPECT_EQ(ruler.barPosition(), 100);
    // Dragged on, the handle stops at the new end.
    dragHandle(5000);
    EXPECT_EQ(ruler.barPosition(), 100);
}

// Where the current frame's box lies when the frame is out of view: the x of its outline's top
// line and of the arrow's tip (the hidden-border colour in rows 1 and 8).
struct HiddenMarker
{
    int topLeft = -1;
    int topRight = -1;
    int tipLeft = -1;
    int tipRight = -1;
};

HiddenMarker hiddenMarker(const QImage &image)
{
    const QColor border = skinColour("LTTimeline.currentFrameHiddenBorderColor");
    HiddenMarker marker;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, 1) == border) {
            if (marker.topLeft < 0)
                marker.topLeft = x;
            marker.topRight = x;
        }
        if (image.pixelColor(x, 8) == border) {
            if (marker.tipLeft < 0)
                marker.tipLeft = x;
            marker.tipRight = x;
        }
    }
    return marker;
}

TEST_F(TimelineRuler, ACurrentFrameOutOfViewShowsAtTheEdgeWithAnArrowBack)
{
    // Frames 0 to 49 are in view; frame 90 lies right of it.
    panel.setCurrentFrame(90);
    HiddenMarker right = hiddenMarker(paint());
    // The box hangs on the right edge (x 403), the arrow's tip 7 pixels left of its top line:
    // it points left, back into the view.
    EXPECT_EQ(right.topRight, 403);
    EXPECT_EQ(right.tipRight, 403);
    EXPECT_EQ(right.tipLeft, right.topLeft - 7);
    EXPECT_GT(right.topLeft, 300);

    // Scrolled to the end (frames 50 on), frame 10 lies left of the view: mirrored.
    dragHandle(5000);
    panel.setCurrentFrame(10);
    HiddenMarker left = hiddenMarker(paint());
    EXPECT_EQ(left.topLeft, 2);
    EXPECT_EQ(left.tipLeft, 2);
    EXPECT_EQ(left.tipRight, left.topRight + 7);
    EXPECT_LT(left.topRight, 100);

    // In view, the frame has its plain marker: nothing of the hidden border.
    panel.setCurrentFrame(60);
    const HiddenMarker none = hiddenMarker(paint());
    EXPECT_EQ(none.topLeft, -1);
    EXPECT_EQ(none.tipLeft, -1);
    const int x = markerX(60, ruler.firstVisibleFrame(), ruler.frameWidth());
    EXPECT_EQ(paint().pixelColor(x + 1, 25), skinColour("LTTimeline.currentFrameColor"));
}

// A ruler that cannot work paints what a ruler without any container paints (its frame and
// track), and takes no mouse.
class DegenerateRuler : public TimelineRuler
{
protected:
    static QImage picture(LTTimelineWidget &widget)
    {
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Auto animation is on, so that a click that got through would also add a keyframe.
    void expectInert(LTTimelineWidget &subject, LTTimeline &subjectPanel)
    {
        setAutoAnimation(subjectPanel, true);
        target = &subject;
        LTTimelineWidget bare;
        bare.resize(subject.size());
        EXPECT_FALSE(subject.isActive());
        EXPECT_EQ(picture(subject), picture(bare));
        const int frame = container.currentFrame();
        for (const int y : {2, 20, subject.height() - 4}) {
            press(std::max(1, subject.width() / 2), y);
            dragTo(subject.width() - 1, y);
            hover(3, y);
            release(3, y);
        }
        EXPECT_EQ(container.currentFrame(), frame);
        EXPECT_TRUE(container.keyframes().isEmpty());
        EXPECT_TRUE(owner.frames.empty());
        EXPECT_EQ(subject.hoveredKeyframe(), -1);
        target = &ruler;
    }
};

TEST_F(DegenerateRuler, NarrowerThanFivePixels)
{
    for (const int width : {4, 2, 0}) {
        ruler.resize(width, 44);
        ruler.setPercentVisible(50);
        expectInert(ruler, panel);
    }
}

TEST_F(DegenerateRuler, APercentageOfZero)
{
    // Set while the ruler has no pixels, there is no pixel's share to keep: nothing to show.
    ruler.resize(3, 44);
    ruler.setPercentVisible(0);
    EXPECT_EQ(ruler.percentVisible(), 0);
    expectInert(ruler, panel);
    // Widened, the ruler takes at least one pixel's share again and works.
    ruler.resize(404, 44);
    paint();
    EXPECT_DOUBLE_EQ(ruler.percentVisible(), 0.25);
    EXPECT_EQ(ruler.barLength(), 1);
    EXPECT_TRUE(ruler.isActive());
}

TEST_F(DegenerateRuler, NoFrameWidthYet)
{
    // The percentage and the size came while the panel had no container, so no frame width was
    // derived; the panel got its container later. Shown, the ruler takes no further resize (a
    // hidden one gets one with every grab).
    LTTimeline laterPanel;
    laterPanel.setOwner(&owner);
    LTTimelineWidget unscaled;
    unscaled.setTimeline(&laterPanel);
    unscaled.resize(404, 44);
    unscaled.setPercentVisible(50);
    unscaled.show();
    laterPanel.setMasterContainer(&container);
    owner.frames.clear();
    EXPECT_EQ(unscaled.frameWidth(), 0);
    expectInert(unscaled, laterPanel);
    // The next resize derives the scale from the kept percentage.
    unscaled.resize(304, 44);
    EXPECT_NEAR(unscaled.frameWidth(), 300.0 / 101.0 * 2.0, 1e-12);
    EXPECT_EQ(unscaled.barLength(), 150);
    EXPECT_TRUE(unscaled.isActive());
}

// Handle pictures without width: the caps no longer stop the shrinking, the percentage does.
class CaplessRuler : public TimelineRuler
{
protected:
    void SetUp() override
    {
        for (const char *key : keys) {
            const QString name = QString::fromLatin1(key);
            saved.append(LTStyleConfig::instance()->value<QVariant>(name));
            LTStyleConfig::instance()->add(name, QVariant::fromValue(QPixmap()));
        }
        TimelineRuler::SetUp();
    }
    void TearDown() override
    {
        for (int i = 0; i < saved.size(); ++i)
            LTStyleConfig::instance()->add(QString::fromLatin1(keys[i]), saved[i]);
    }

    const char *keys[3] = {"timelineLeftScalebar", "timelineMovebar", "timelineRightScalebar"};
    QList<QVariant> saved;
};

TEST_F(CaplessRuler, ShrinksToOnePixelAndKeepsWorking)
{
    // No picture height: the handle's top is 2 pixels above the bottom.
    EXPECT_EQ(ruler.barTop(), 42);
    // Without caps the handle is dragged up to 25 whole frames (198.0 pixels) from its start and
    // resized from the right beyond. Shrink it from there as far as the mouse goes.
    const int y = 43;
    press(199, y);
    dragTo(-5000, y);
    release(-5000, y);
    // One pixel of 400 is 0.25 percent; the handle is one pixel long.
    EXPECT_DOUBLE_EQ(ruler.percentVisible(), 0.25);
    EXPECT_EQ(ruler.barLength(), 1);
    EXPECT_TRUE(ruler.isActive());
    // 101 frames on 400 pixels at 0.25 percent: 400 / 101 * 400 = 1584 pixels a frame.
    EXPECT_NEAR(ruler.frameWidth(), 400.0 / 101.0 * 400.0, 1e-9);
    paint();
    EXPECT_EQ(ruler.firstVisibleFrame(), 0);
    EXPECT_EQ(ruler.lastVisibleFrame(), 0);

    // The scrub still works: x 7 is frame 0, x 400 still frame 0 (393 / 1584 truncated).
    panel.setCurrentFrame(5);
    owner.frames.clear();
    press(400, 5);
    release(400, 5);
    EXPECT_EQ(owner.frames, std::vector<int>({0}));
}

} // namespace
