#pragma once

// The frame ruler of the animation timeline. The scale and tick arithmetic sits in the small
// functions of LTTimelineScale, apart from the painting, so that it can be checked on its own.

#include <QVector>
#include <QWidget>

class LTTimeline;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QPixmap;
class QRect;
class QResizeEvent;

namespace LTTimelineScale {

// The ruler draws frames from x = 7 on; the tick base line lies at y = 15.
constexpr int frameOrigin = 7;

// x truncated towards zero as an int; values beyond the int range give its ends, NaN gives 0.
int truncated(double x);

// The smallest visible percentage for a ruler of rulerWidth (widget width - 4) pixels: the
// share of one pixel, 100 / rulerWidth; 0 for a ruler without pixels.
double minimumPercentVisible(int rulerWidth);
// The percentage that the ruler keeps of percent: at least one pixel's share, at most 100. A
// NaN asks for the smallest.
double clampedPercentVisible(double percent, int rulerWidth);

// Pixels per frame when percent of the frames 0 to numFrames fill rulerWidth pixels:
// rulerWidth / (numFrames + 1) * 100 / percent. Not positive or not finite for an unusable
// scale (no pixels, no frames, percent 0); see usableFrameWidth.
double frameWidth(int rulerWidth, int numFrames, double percent);
// Whether the ruler can work with frameWidth: positive and finite.
bool usableFrameWidth(double frameWidth);
// Length in pixels of the scroll-bar handle: rulerWidth * percent / 100, truncated (a value a
// hair below a whole pixel through rounding counts as that pixel).
int barLength(int rulerWidth, double percent);

// Frames between numbered ticks: 10, or 50, 100, 500, 1000, 10000 as the frames narrow below
// 2.4, 1, 0.4, 0.1 and 0.04 pixels.
int majorStep(double frameWidth);
// Frames between unnumbered ticks: a fifth of the major step.
int minorStep(int majorStep);

// The frame at the ruler's left start for the handle at barPosition pixels from its leftmost
// place: barPosition / frameWidth * numFrames / framesThatFit, where framesThatFit =
// (widgetWidth - 9) / frameWidth; 0 when the ruler leaves no room for frames.
int firstVisibleFrame(double barPosition, double frameWidth, int numFrames, int widgetWidth);
// x of frame's marker: 7 + (frame - firstVisibleFrame) * frameWidth, truncated.
int markerX(int frame, int firstVisibleFrame, double frameWidth);
// The frame under x: firstVisibleFrame + (x - 7) / frameWidth, truncated.
int frameAt(int x, int firstVisibleFrame, double frameWidth);

// One tick that the ruler draws.
struct Tick
{
    int frame;
    double x;
    // A tick of the major step (a long line); otherwise a short one of the minor step.
    bool major;
    // A major tick at a frame up to the frame count, which carries its number.
    bool numbered;
};

struct TickLayout
{
    // In frame order: major ticks, and minor ticks at least 2 pixels right of the previous
    // minor tick (closer ones are skipped).
    QVector<Tick> ticks;
    // The last frame whose tick position lies left of widgetWidth - 2.
    int lastVisibleFrame = -1;
};

// The ticks of a ruler widgetWidth pixels wide whose frames start with firstVisibleFrame at
// x = 7 and lie frameWidth apart, up to x < widgetWidth - 2. Only the frames of the minor step
// are visited, so a scale of many frames per pixel costs no more than its ticks.
TickLayout ticks(int firstVisibleFrame, double frameWidth, int widgetWidth, int numFrames);

// Draws pixmap repeatedly from rectangle's left, the last piece scaled so that it ends exactly
// at the rectangle's right; a pixmap or a rectangle without width draws nothing.
void drawTiled(QPainter &painter, const QRect &rectangle, const QPixmap &pixmap);

} // namespace LTTimelineScale

// The frame ruler inside the timeline panel: frame ticks with numbers, the keyframes of the
// panel's shown container, the master container's current frame and, at the bottom, a scroll
// bar whose handle scrolls the ruler and, by its length, zooms it. Clicking and dragging above
// the bar scrubs the current frame (adding a keyframe on a click while auto animation is on);
// dragging a keyframe marker moves the keyframe (over frames that hold other keys, which it
// leaves as they are). Colours, pens, the font and the pictures come from the skin
// ("LTTimeline." keys, "timelineMovebarBackground", "timelineLeftScalebar", "timelineMovebar",
// "timelineRightScalebar"), read at every paint.
//
// Without a shown container, and while the scale is unusable (a ruler narrower than 5 pixels,
// a percentage of 0, a frame width that is not positive and finite), it paints its frame and
// track only and ignores the mouse. The panel is borrowed. Interface thread only.
class LTTimelineWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LTTimelineWidget(QWidget *parent = nullptr);

    // Stores the panel, whose containers the ruler shows and whose frame it sets.
    void setTimeline(LTTimeline *timeline);

    // Keeps the percentage of the frame range that the ruler shows (at least one pixel's share
    // of the current width, at most 100) and, with a shown container, derives the frame width
    // and the handle's length from it and the current width. A resize applies it again.
    void setPercentVisible(double percent);
    double percentVisible() const { return m_percentVisible; }
    // Scrolls back to the start: the handle to its leftmost place, frame 0 at the left.
    void reset();

    // The scale and layout as last set or painted.
    double frameWidth() const { return m_frameWidth; }
    int barLength() const { return m_barLength; }
    double barPosition() const { return m_barPosition; }
    int firstVisibleFrame() const { return m_firstVisibleFrame; }
    int lastVisibleFrame() const { return m_lastVisibleFrame; }
    int barTop() const { return m_barTop; }
    // The keyframe under the mouse, -1 for none.
    int hoveredKeyframe() const { return m_hoveredKeyframe; }
    // Whether the ruler shows frames and takes the mouse: a shown container and a usable scale.
    bool isActive() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Derives the scale from the kept percentage and the new width, and keeps the handle inside
    // the track.
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Draws a keyframe (key) or the current frame as its marker.
    void drawMarker(QPainter &painter, int frame, bool key, bool highlighted);
    // The scrub: sets the panel's current frame to the frame under x.
    void scrub(int x);
    // The position for the handle at p pixels: kept inside the ruler for the current length.
    int clampedBarPosition(int p) const;

    LTTimeline *m_timeline = nullptr;
    double m_percentVisible = 50;
    double m_frameWidth = 0;
    double m_barPosition = 0;
    int m_barLength = 0;
    int m_firstVisibleFrame = 0;
    int m_lastVisibleFrame = -1;
    int m_barTop = 0;
    bool m_draggingBar = false;
    int m_pressBarPosition = 0;
    int m_pressX = 0;
    int m_pressBarLength = 0;
    bool m_resizingLeft = false;
    bool m_resizingRight = false;
    int m_framesPerBar = 0;
    int m_leftCapWidth = 0;
    int m_rightCapWidth = 0;
    int m_capsWidth = 0;
    int m_hoveredKeyframe = -1;
};
