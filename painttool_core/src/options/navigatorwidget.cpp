/*
 * Shows a thumbnail with a frame over it and lets the user drag the frame within the thumbnail's
 * bounds. Mouse moves become deltas that are limited, applied to the frame and announced, while a
 * frame set from outside is only stored and repainted. Frame, bounds and mouse positions share the
 * widget's pixel coordinates, so the widget's fixed size and the bounds are set together. Resizing
 * blanks the picture, so a new image has to be set after it. The surrounding row lays itself out
 * again when the thumbnail reports a new size.
 */
#include "options/navigatorwidget.h"

#include "ltui_styleconfig.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSpacerItem>

namespace {

// The frames compared as the thumbnail compares them: each of left, top, width and height fuzzily.
bool sameRect(const QRectF &a, const QRectF &b)
{
    const auto same = [](double x, double y) {
        // qFuzzyCompare cannot match anything against 0 itself.
        return x == y || qFuzzyCompare(x, y);
    };
    return same(a.left(), b.left()) && same(a.top(), b.top()) && same(a.width(), b.width())
        && same(a.height(), b.height());
}

} // namespace

NavigatorWidget::NavigatorWidget(QWidget *parent)
    : QWidget(parent)
    , m_thumbnailRect(0, 0, DEFAULT_SIZE, DEFAULT_SIZE)
    , m_navigationRect(0, 0, 2, 2)
{
    setFixedSize(DEFAULT_SIZE, DEFAULT_SIZE);
}

void NavigatorWidget::setNavigationRect(const QRectF &rect)
{
    // An empty frame is ignored and the old one stays. No signal is sent from here, so a listener
    // of navigationRectUpdated can hand the frame back without starting a loop.
    if (!rect.isValid() || sameRect(rect, m_navigationRect))
        return;
    m_navigationRect = rect;
    update();
}

void NavigatorWidget::setVisibleNavigationRect(bool visible)
{
    m_visibleNavigationRect = visible;
    update();
}

void NavigatorWidget::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void NavigatorWidget::resize(const QSize &size)
{
    if (size.isEmpty())
        return;
    // The bounds change before setFixedSize, which can deliver the resize event, and so emit
    // resized, before it returns. The navigation frame is neither scaled nor moved to fit the new
    // bounds.
    m_thumbnailRect = QRectF(QPointF(0, 0), QSizeF(size));
    m_image = QImage(size, QImage::Format_ARGB32);
    m_image.fill(0);
    setFixedSize(size);
    update();
}

void NavigatorWidget::moveNavigationRect(const QPointF &delta)
{
    translatedNavigationRect(delta);
    update();
    emit navigationRectUpdated(m_navigationRect);
}

void NavigatorWidget::translatedNavigationRect(const QPointF &delta)
{
    m_navigationRect.translate(limitMovementAbroad(delta));
}

// Shortens a step so that the frame stops at the edge. With bounds 100 wide and a frame from 60 to
// 90, dx = 20 would reach 110 and becomes 10; dx = -80 becomes -60.
QPointF NavigatorWidget::limitMovementAbroad(const QPointF &delta) const
{
    double dx = delta.x();
    double dy = delta.y();
    const QRectF &frame = m_navigationRect;
    const QRectF &bounds = m_thumbnailRect;
    const double frameBottom = frame.top() + frame.height();
    const double frameRight = frame.left() + frame.width();
    const double boundsBottom = bounds.top() + bounds.height();
    const double boundsRight = bounds.left() + bounds.width();
    if (bounds.top() >= frame.top() + dy)
        dy = bounds.top() - frame.top();
    // Tested after the top, on the already limited dy, so the bottom edge wins when the frame is
    // taller than the bounds; the right edge wins likewise below.
    if (frameBottom + dy >= boundsBottom)
        dy = boundsBottom - frameBottom;
    if (bounds.left() >= frame.left() + dx)
        dx = bounds.left() - frame.left();
    if (frameRight + dx >= boundsRight)
        dx = boundsRight - frameRight;
    return QPointF(dx, dy);
}

void NavigatorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QImage background
        = LTStyleConfig::instance()->value<QImage>(QStringLiteral("background"));
    if (!background.isNull())
        painter.fillRect(rect(), QBrush(background));
    if (!m_image.isNull())
        painter.drawImage(QRectF(rect()), m_image);
    // A frame over the whole thumbnail (the whole document in view) is left out.
    if (m_visibleNavigationRect && !sameRect(m_navigationRect, m_thumbnailRect)) {
        painter.save();
        painter.setBrush(Qt::NoBrush);
        QPen pen;
        pen.setWidth(LINE_WIDTH);
        painter.setPen(pen);
        painter.drawRect(m_navigationRect);
        // The white frame lies one pixel inside the black one, so the outline shows on both light
        // and dark pictures: 40 x 30 at (10, 10) gives 38 x 28 at (11, 11).
        pen.setColor(Qt::white);
        painter.setPen(pen);
        painter.drawRect(m_navigationRect.adjusted(1, 1, -1, -1));
        painter.restore();
    }
}

void NavigatorWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized(size());
}

void NavigatorWidget::mousePressEvent(QMouseEvent *event)
{
    // A press outside the frame starts no drag and does not move the frame there.
    if (event->button() == Qt::LeftButton && m_navigationRect.contains(event->localPos())) {
        m_dragging = true;
        m_lastPosition = event->localPos();
    }
    event->accept();
}

void NavigatorWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        const QPointF delta = event->localPos() - m_lastPosition;
        // Advances by the whole mouse step even if the frame was stopped at an edge, so the frame
        // turns back as soon as the mouse does.
        m_lastPosition = event->localPos();
        moveNavigationRect(delta);
    }
    event->accept();
}

void NavigatorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        update();
        // Sent on a left release even when no drag was under way.
        emit navigationRectUpdated(m_navigationRect);
    }
    event->accept();
}

NavigatorLayoutWidget::NavigatorLayoutWidget(QWidget *navigator, QWidget *parent)
    : QWidget(parent)
    , m_navigator(navigator)
    , m_layout(nullptr)
{
    setLayoutDirection(Qt::LeftToRight);
    navigator->setParent(this);

    auto *strip = new QWidget(this);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->addSpacerItem(
        new QSpacerItem(10, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    // Adding it to this layout makes the strip its parent, which activateLayout relies on to find
    // the inner layout.
    stripLayout->addWidget(navigator, 0);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);

    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(strip, 0);
    m_layout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_layout->activate();
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    setFixedHeight(NavigatorWidget::DEFAULT_SIZE);
    // Another kind of widget is laid out just the same, but its size changes are not followed.
    if (auto *thumbnail = qobject_cast<NavigatorWidget *>(navigator))
        connect(thumbnail, &NavigatorWidget::resized, this, &NavigatorLayoutWidget::activateLayout);
}

void NavigatorLayoutWidget::activateLayout(const QSize &)
{
    // The strip holds the thumbnail: its layout goes first, so the row sees the new size.
    if (QWidget *strip = m_navigator->parentWidget()) {
        // If the navigator sits directly in this widget, its layout is the row itself, which is
        // activated below.
        if (strip != this && strip->layout())
            strip->layout()->activate();
    }
    m_layout->activate();
}
