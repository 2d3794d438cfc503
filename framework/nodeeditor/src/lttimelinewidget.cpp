/*
 * Paints the frame ruler with its zoom handle and turns mouse input into scrubbing, key dragging,
 * scrolling and zooming. The zoom is held as a visible percentage, from which setPercentVisible
 * derives the frame width and the handle length; the handle's position then decides the first
 * visible frame. paintEvent also stores the visible frame range, the cap widths and the handle's
 * top edge, and the mouse handlers test against these, so hits refer to what was last painted. A
 * press picks the handle's mode, moves act on it and the release clears it. The scale functions at
 * the top hold the arithmetic and touch no widget state.
 */
#include "lttimelinewidget.h"

#include "lttimeline.h"
#include "ltu_params.h"
#include "ltui_styleconfig.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRect>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace LTTimelineScale {

// Casting a double outside the range of int is undefined behaviour, so such values are pinned
// first. The cast rounds toward zero: 2.9 gives 2 and -0.9 gives 0.
int truncated(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (x <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(x);
}

// The percentage at which the handle is one pixel long: 0.25 for a ruler of 400 pixels. A ruler
// without width gives 0, which isActive rejects.
double minimumPercentVisible(int rulerWidth)
{
    return rulerWidth > 0 ? 100.0 / rulerWidth : 0.0;
}

double clampedPercentVisible(double percent, int rulerWidth)
{
    const double minimum = minimumPercentVisible(rulerWidth);
    // Written so that NaN takes the minimum.
    if (!(percent >= minimum))
        return minimum;
    return percent > 100.0 ? 100.0 : percent;
}

double frameWidth(int rulerWidth, int numFrames, double percent)
{
    // In doubles: the frame count plus one must not overflow.
    const double frames = static_cast<double>(numFrames) + 1.0;
    return static_cast<double>(rulerWidth) / frames * 100.0 / percent;
}

bool usableFrameWidth(double frameWidth)
{
    return frameWidth > 0.0 && std::isfinite(frameWidth);
}

int barLength(int rulerWidth, double percent)
{
    // A length set from the mouse comes back through the percentage; rounding must not cost it
    // a pixel.
    const double length = static_cast<double>(rulerWidth) * percent / 100.0;
    return truncated(length + 1e-7);
}

int majorStep(double frameWidth)
{
    // The tests run from the widest limit to the narrowest and the last one that holds wins, so
    // their order matters. A width of 0.5 passes the first two and gives 100, which puts major
    // ticks 50 pixels apart.
    int step = 10;
    if (frameWidth < 2.4)
        step = 50;
    if (frameWidth < 1.0)
        step = 100;
    if (frameWidth < 0.4)
        step = 500;
    if (frameWidth < 0.1)
        step = 1000;
    if (frameWidth < 0.04)
        step = 10000;
    return step;
}

int minorStep(int majorStep)
{
    // A fifth of the major step: 10 gives 2, 50 gives 10. The major steps are multiples of 10, so
    // nothing is lost in the division and each major tick falls on a minor one, as ticks()
    // requires.
    return majorStep / 10 * 2;
}

int firstVisibleFrame(double barPosition, double frameWidth, int numFrames, int widgetWidth)
{
    // The visible span excludes the 7 pixels left of frame 0 and 2 at the right border. For a
    // widget 409 wide at 8 pixels per frame, 50 frames fit; with 100 frames in all, a handle at 80
    // gives 80 / 8 * (100 / 50) = 20.
    const double framesThatFit = (widgetWidth - 7 - 2) / frameWidth;
    if (!(framesThatFit > 0.0) || !usableFrameWidth(frameWidth))
        return 0;
    return truncated((barPosition / frameWidth) * (numFrames / framesThatFit));
}

int markerX(int frame, int firstVisibleFrame, double frameWidth)
{
    // Subtracted as doubles, since the difference of two ints can overflow. Frame 25 with first
    // frame 20 at 8 pixels per frame lands at 7 + 40 = 47.
    const double offset = static_cast<double>(frame) - static_cast<double>(firstVisibleFrame);
    return truncated(frameOrigin + offset * frameWidth);
}

// The inverse of markerX: 47 to 54 all give frame 25 when 20 is first and a frame is 8 pixels
// wide. Left of the origin the result can be below the first frame or negative, so callers clamp
// or reject it.
int frameAt(int x, int firstVisibleFrame, double frameWidth)
{
    return truncated(firstVisibleFrame + (x - frameOrigin) / frameWidth);
}

TickLayout ticks(int firstVisibleFrame, double frameWidth, int widgetWidth, int numFrames)
{
    TickLayout layout;
    // One before the first frame makes an empty range, so drawMarker and the hover test find no
    // frame in view when the width is unusable.
    layout.lastVisibleFrame = firstVisibleFrame - 1;
    if (!usableFrameWidth(frameWidth))
        return layout;
    const double limit = widgetWidth - 2;
    const auto xOf = [&](int64_t index) { return frameOrigin + index * frameWidth; };

    // The number of frames whose x lies left of the limit: x = 7, 7 + w, 7 + 2w, ...
    int64_t count = 0;
    if (frameOrigin < limit) {
        // With 20 first, 8 pixels per frame and a widget 409 wide, the limit is 407 and the count
        // ceil(400 / 8) = 50, so frame 69 is the last one visible.
        const double estimate = std::ceil((limit - frameOrigin) / frameWidth);
        if (estimate > 4e9) {
            // Far more frames than an int holds: the frames end at the last int frame anyway.
            count = int64_t(4e9);
        } else {
            // The estimate is off by rounding at most; settle it on the positions themselves.
            count = static_cast<int64_t>(estimate);
            while (count > 0 && xOf(count - 1) >= limit)
                --count;
            while (xOf(count) < limit)
                ++count;
        }
    }
    const int64_t first = firstVisibleFrame;
    // The end is exclusive and at most one past INT_MAX, so the casts of end - 1 and of the loop's
    // frames to int cannot overflow.
    const int64_t end = std::min<int64_t>(first + count, int64_t(INT_MAX) + 1);
    layout.lastVisibleFrame = static_cast<int>(end - 1);

    const int major = majorStep(frameWidth);
    const int minor = minorStep(major);
    // Frames off the minor step draw nothing, so only the multiples of the minor step are
    // visited; each major step is one of them.
    const int64_t remainder = ((first % minor) + minor) % minor;
    int lastMinorX = 0;
    for (int64_t f = remainder == 0 ? first : first + (minor - remainder); f < end; f += minor) {
        const double x = xOf(f - first);
        if (f % major == 0) {
            // Major ticks past the last frame are still drawn, but without a number.
            layout.ticks.append({static_cast<int>(f), x, true, f <= numFrames});
        } else {
            // Thins out minor ticks that fall less than two pixels apart, which takes a frame
            // width below 0.001, where they are 2000 frames apart.
            if (truncated(x) - lastMinorX >= 2)
                layout.ticks.append({static_cast<int>(f), x, false, false});
            // Also a skipped tick counts as the previous one.
            lastMinorX = truncated(x);
        }
    }
    return layout;
}

void drawTiled(QPainter &painter, const QRect &rectangle, const QPixmap &pixmap)
{
    const int pieceWidth = pixmap.width();
    if (pieceWidth <= 0 || rectangle.width() <= 0)
        return;
    int x = rectangle.left();
    // QRect::right() is left + width - 1. A 10 pixel piece in a rectangle 25 wide is drawn at 0
    // and 10, and the last one is squeezed into the remaining 5. The strict comparison leaves an
    // exact fit to the final draw, at its natural size.
    while (x + pieceWidth < rectangle.right()) {
        painter.drawPixmap(x, rectangle.top(), pixmap);
        x += pieceWidth;
    }
    const QRect last(x, rectangle.top(), rectangle.right() + 1 - x, pixmap.height());
    if (last.width() > 0)
        painter.drawPixmap(last, pixmap);
}

} // namespace LTTimelineScale

using namespace LTTimelineScale;

LTTimelineWidget::LTTimelineWidget(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and keys could not be
    // highlighted under a free mouse.
    setMouseTracking(true);
}

void LTTimelineWidget::setTimeline(LTTimeline *timeline)
{
    m_timeline = timeline;
}

void LTTimelineWidget::setPercentVisible(double percent)
{
    const int rulerWidth = width() - 4;
    // Stored even when no container is shown, so the zoom is kept for the next one; the frame
    // width and handle length stay as they were until then.
    m_percentVisible = clampedPercentVisible(percent, rulerWidth);
    VAZevir::IParameterContainer *shown = m_timeline ? m_timeline->currentContainer() : nullptr;
    if (!shown)
        return;
    m_frameWidth = LTTimelineScale::frameWidth(rulerWidth, shown->numFrames(), m_percentVisible);
    m_barLength = LTTimelineScale::barLength(rulerWidth, m_percentVisible);
}

void LTTimelineWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Has to come before the position is clamped, because clampedBarPosition reads the handle
    // length computed here.
    setPercentVisible(m_percentVisible);
    m_barPosition = clampedBarPosition(truncated(m_barPosition));
}

void LTTimelineWidget::reset()
{
    m_barPosition = 0;
    m_firstVisibleFrame = 0;
}

// The gate for painting and mouse handling: once it holds, they use the timeline and its container
// without null tests and divide by the frame width. A width of 5 is the least that leaves the
// ruler one pixel.
bool LTTimelineWidget::isActive() const
{
    return m_timeline && m_timeline->currentContainer() && width() >= 5 && m_percentVisible > 0
        && usableFrameWidth(m_frameWidth);
}

void LTTimelineWidget::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();

    QPainter painter(this);
    painter.setFont(LTStyleValue<QFont>(QStringLiteral("LTTimeline.timelineFont")));
    painter.fillRect(0, 0, w, h, LTStyleValue<QColor>(QStringLiteral("LTTimeline.fillColor")));

    painter.setPen(LTStyleValue<QPen>(QStringLiteral("LTTimeline.borderPen")));
    painter.drawLine(0, 0, w, 0);
    painter.drawLine(0, 0, 0, h - 1);
    painter.drawLine(w - 1, 0, w - 1, h - 1);
    painter.drawLine(frameOrigin, 15, w - 1, 15);

    painter.setPen(LTStyleValue<QPen>(QStringLiteral("LTTimeline.borderPen2")));
    painter.drawLine(1, h - 1, w - 1, h - 1);
    painter.drawLine(1, 1, w - 2, 1);
    painter.drawLine(1, 1, 1, h - 1);

    const QPixmap track = LTStyleValue<QPixmap>(QStringLiteral("timelineMovebarBackground"));
    drawTiled(painter, QRect(2, h - track.height() - 1, w - 3, track.height()), track);

    if (!isActive())
        return;
    VAZevir::IParameterContainer *shown = m_timeline->currentContainer();
    const int n = shown->numFrames();

    // The handle: left cap, tiled middle, right cap.
    const QPixmap leftCap = LTStyleValue<QPixmap>(QStringLiteral("timelineLeftScalebar"));
    const QPixmap middle = LTStyleValue<QPixmap>(QStringLiteral("timelineMovebar"));
    const QPixmap rightCap = LTStyleValue<QPixmap>(QStringLiteral("timelineRightScalebar"));
    m_leftCapWidth = leftCap.width();
    m_rightCapWidth = rightCap.width();
    m_capsWidth = leftCap.width() + middle.width() + rightCap.width();
    const double handleX = m_barPosition + 2;
    // Zero or negative when the handle is shorter than its two caps; drawTiled then draws nothing,
    // and the right cap still ends where the handle does.
    const int middleWidth = m_barLength - m_leftCapWidth - m_rightCapWidth;
    m_barTop = h - middle.height() - 2;
    // Whole frames under the handle; mousePressEvent multiplies it by the frame width again to
    // find where the right cap begins.
    m_framesPerBar = truncated(m_barLength / m_frameWidth);
    const QRect middleRectangle(
        truncated(handleX + m_leftCapWidth), m_barTop, middleWidth, middle.height());
    if (!leftCap.isNull())
        painter.drawPixmap(truncated(handleX), m_barTop, leftCap);
    drawTiled(painter, middleRectangle, middle);
    if (!rightCap.isNull())
        painter.drawPixmap(truncated(handleX + m_leftCapWidth + middleWidth), m_barTop, rightCap);

    // Ticks.
    m_firstVisibleFrame = LTTimelineScale::firstVisibleFrame(m_barPosition, m_frameWidth, n, w);
    const TickLayout layout = ticks(m_firstVisibleFrame, m_frameWidth, w, n);
    const QPen linePen = LTStyleValue<QPen>(QStringLiteral("LTTimeline.frameLinePen"));
    const QPen textPen = LTStyleValue<QPen>(QStringLiteral("LTTimeline.textPen"));
    for (const Tick &tick : layout.ticks) {
        if (tick.major) {
            painter.setPen(linePen);
            painter.drawLine(QPointF(tick.x, 15), QPointF(tick.x, 26));
            if (tick.numbered) {
                painter.setPen(textPen);
                painter.drawText(
                    QRectF(tick.x - 19, 2, 40, 13), Qt::AlignCenter, QString::number(tick.frame));
            }
        } else {
            painter.setPen(linePen);
            painter.drawLine(truncated(tick.x), 20, truncated(tick.x), 26);
        }
    }
    m_lastVisibleFrame = layout.lastVisibleFrame;

    // The first and last frame under the handle.
    int start = truncated(m_firstVisibleFrame + handleX / m_frameWidth);
    // The handle is drawn 2 pixels in, which at half a pixel per frame would make the label read 4
    // with the view at its very start.
    if (m_barPosition < 1 && m_firstVisibleFrame < 1)
        start = 0;
    int end = truncated(
        m_firstVisibleFrame + (middleRectangle.right() + m_rightCapWidth) / m_frameWidth);
    if (end > n)
        end = n;
    painter.setPen(LTStyleValue<QPen>(QStringLiteral("LTTimeline.textMovebarPen")));
    painter.drawText(middleRectangle, Qt::AlignLeft | Qt::AlignVCenter, QString::number(start));
    painter.drawText(middleRectangle, Qt::AlignRight | Qt::AlignVCenter, QString::number(end));

    for (const int key : shown->keyframes())
        drawMarker(painter, key, true, key == m_hoveredKeyframe);
    // Painted after the keys, so the current frame's marker lies on top of a key at the same
    // frame.
    if (VAZevir::IParameterContainer *master = m_timeline->masterContainer())
        drawMarker(painter, master->currentFrame(), false, false);
}

void LTTimelineWidget::drawMarker(QPainter &painter, int frame, bool key, bool highlighted)
{
    const QColor markerBackground
        = LTStyleValue<QColor>(QStringLiteral("LTTimeline.markerBackgroundColor"));
    const QColor currentFrameColor
        = LTStyleValue<QColor>(QStringLiteral("LTTimeline.currentFrameColor"));
    const QString label = QString::number(frame);

    if (frame >= m_firstVisibleFrame && frame <= m_lastVisibleFrame) {
        const int x = markerX(frame, m_firstVisibleFrame, m_frameWidth);
        const QColor colour = key
            ? LTStyleValue<QColor>(QStringLiteral("LTTimeline.keyMarkerColor"))
            : currentFrameColor;
        painter.setPen(colour);
        // The current frame and a highlighted key get a tall double line with a number box; other
        // keys get a short line with a filled flag.
        if (!key || highlighted) {
            painter.drawLine(x, 1, x, 30);
            painter.drawLine(x + 1, 1, x + 1, 30);
            const QRect bounds = painter.fontMetrics().boundingRect(label);
            const QRect box(x + 2, 1, bounds.width() + 4, bounds.height() + 4);
            painter.setBrush(QBrush(markerBackground, Qt::SolidPattern));
            painter.drawRect(box);
            painter.drawText(box, Qt::AlignCenter, label);
        } else {
            painter.drawLine(x, 16, x, 28);
            painter.setBrush(QBrush(colour, Qt::SolidPattern));
            // mouseMoveEvent accepts a hit from the key's x to 12 pixels right of it, so this
            // flag's size and that test have to change together.
            painter.drawRect(QRect(x, 2, 11, 12));
        }
        painter.setBrush(Qt::NoBrush);
        return;
    }
    // Keys out of view are not drawn; the current frame shows at the edge it lies beyond, with
    // an arrow pointing back into the view.
    if (key)
        return;
    const QColor hiddenBorder
        = LTStyleValue<QColor>(QStringLiteral("LTTimeline.currentFrameHiddenBorderColor"));
    const int t = painter.fontMetrics().boundingRect(label).width();
    // The label's width sets the arrow's size: for a text 20 pixels wide the body runs from 2 to
    // 27 and the tip is at x 34, halfway down at y 8.
    if (frame < m_firstVisibleFrame) {
        painter.setPen(hiddenBorder);
        painter.drawLine(2, 1, 2, 15);
        painter.drawLine(2, 1, t + 7, 1);
        painter.drawLine(2, 15, t + 7, 15);
        const QRect box(3, 2, t + 4, 12);
        painter.setPen(markerBackground);
        painter.setBrush(markerBackground);
        painter.drawRect(box);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(currentFrameColor);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
        painter.setPen(hiddenBorder);
        painter.drawLine(t + 7, 1, t + 14, 8);
        painter.drawLine(t + 7, 15, t + 14, 8);
    } else {
        // The mirror image, measured from the right edge: in a widget 400 wide with a 20 pixel
        // text, the body starts at 374 and the tip is at 367.
        const int e = width() - 1;
        painter.setPen(hiddenBorder);
        painter.drawLine(e, 1, e, 15);
        painter.drawLine(e, 1, e - t - 5, 1);
        painter.drawLine(e, 15, e - t - 5, 15);
        const QRect box(e - t - 5, 2, t + 4, 12);
        painter.setPen(markerBackground);
        painter.setBrush(markerBackground);
        painter.drawRect(box);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(currentFrameColor);
        painter.drawText(box.translated(4, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.setPen(hiddenBorder);
        painter.drawLine(e - t - 5, 1, e - t - 12, 8);
        painter.drawLine(e - t - 5, 15, e - t - 12, 8);
    }
}

void LTTimelineWidget::scrub(int x)
{
    // May pass a frame outside the scene when the mouse leaves the widget; setCurrentFrame clamps
    // it.
    m_timeline->setCurrentFrame(frameAt(x, m_firstVisibleFrame, m_frameWidth));
}

int LTTimelineWidget::clampedBarPosition(int p) const
{
    // The ruler's width of now: a resize since the last paint counts.
    const int rulerWidth = width() - 4;
    // With a ruler of 396 and a handle of 198, 250 becomes 198. The lower bound is applied last,
    // so a handle longer than the ruler sits at 0 and not at a negative position.
    if (p + m_barLength > rulerWidth)
        p = rulerWidth - m_barLength;
    return std::max(p, 0);
}

void LTTimelineWidget::mousePressEvent(QMouseEvent *event)
{
    if (!isActive())
        return;
    const int x = event->pos().x();
    const int y = event->pos().y();
    // A press on a hovered key neither scrubs nor adds a key; the moves that follow drag it. When
    // it does scrub, that comes first, because addKeyframe places the key at the current frame.
    if (y < m_barTop && !m_draggingBar && m_hoveredKeyframe < 0) {
        scrub(x);
        if (m_timeline->autoAnimationIsEnabled())
            m_timeline->addKeyframe();
    }
    if (y > m_barTop && !m_draggingBar && m_barPosition <= x && x <= m_barPosition + m_barLength) {
        const int d = truncated(x - m_barPosition);
        // For a handle of 200 pixels with 10 pixel caps at 8 pixels per frame, offsets 0 to 9
        // resize on the left, 10 to 190 drag and the rest resize on the right.
        if (d < m_leftCapWidth)
            m_resizingLeft = true;
        else if (d <= m_framesPerBar * m_frameWidth - m_rightCapWidth)
            m_draggingBar = true;
        else
            m_resizingRight = true;
        // Moves are measured from these values and not from the previous move, so clamping and
        // rounding do not add up during a drag.
        m_pressX = x;
        m_pressBarPosition = truncated(m_barPosition);
        m_pressBarLength = m_barLength;
    }
}

void LTTimelineWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_draggingBar = false;
    m_resizingLeft = false;
    m_resizingRight = false;
}

void LTTimelineWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!isActive())
        return;
    const int x = event->pos().x();
    const int y = event->pos().y();
    const int w = width();
    bool handled = false;
    if (event->buttons() != Qt::NoButton) {
        if (m_draggingBar) {
            m_barPosition = clampedBarPosition(m_pressBarPosition + (x - m_pressX - 2));
            update();
        } else if (m_resizingLeft || m_resizingRight) {
            const int d = x - m_pressX - 2;
            // Pulling the left edge out lengthens the handle by what its position loses: from
            // position 100 and length 80, d = -20 gives 80 and 100, and the right end stays at
            // 180.
            int length = m_resizingLeft ? m_pressBarLength - d : m_pressBarLength + d;
            // The minimum is applied before the maximum, so in a widget narrower than the caps the
            // available width wins.
            if (length < m_capsWidth)
                length = m_capsWidth;
            if (length > w - 4)
                length = w - 4;
            // Updates the handle length, which clampedBarPosition needs just below. A length of 99
            // on a ruler of 396 is 25 percent.
            setPercentVisible(static_cast<double>(length) / (w - 4) * 100.0);
            if (m_resizingLeft)
                m_barPosition = clampedBarPosition(m_pressBarPosition + d);
            update();
        } else if (m_hoveredKeyframe < 0) {
            scrub(x);
            handled = true;
        } else {
            const int f = frameAt(x, m_firstVisibleFrame, m_frameWidth);
            VAZevir::IParameterContainer *shown = m_timeline->currentContainer();
            // A frame that holds another key is passed over: moved there, the dragged key
            // would replace that key and its values. The dragged key waits at its last free
            // frame until the mouse reaches a free one.
            const bool free = f >= 0 && (f == m_hoveredKeyframe || !shown->isKeyframe(f));
            // The dragged key becomes f only when it got there: a refused move (past the last
            // frame, say) keeps it held where it is, so that the drag never goes on with a
            // frame that holds no key or another one. A container whose parameters hold
            // different keys reports a refusal from a parameter without this key after the
            // others moved theirs, so the key found at f counts as well.
            if (free && (shown->moveKeyframe(m_hoveredKeyframe, f) >= 0 || shown->isKeyframe(f))) {
                m_hoveredKeyframe = f;
                update();
            }
            handled = true;
        }
    }
    // Scrubs and key drags stop here: a fresh hover search would let go of the held key as soon as
    // the mouse left its flag.
    if (handled)
        return;

    int candidate = -1;
    if (y < m_barTop) {
        for (const int key : m_timeline->currentContainer()->keyframes()) {
            if (key < m_firstVisibleFrame || key > m_lastVisibleFrame)
                continue;
            const int keyX = markerX(key, m_firstVisibleFrame, m_frameWidth);
            // Where flags overlap, the last matching key in the container's order is taken.
            if (keyX <= x && x <= keyX + 12)
                candidate = key;
        }
    }
    // The current frame's key is never hovered: over it the hover clears, so that a press
    // there scrubs instead of dragging a key hovered before.
    if (candidate == m_timeline->currentFrame())
        candidate = -1;
    // With tracking on, moves arrive constantly; repainting is needed only when the highlight
    // changes.
    if (candidate != m_hoveredKeyframe) {
        m_hoveredKeyframe = candidate;
        update();
    }
}
