/*
 * Shows a thumbnail with a frame that marks a part of it, and lets the user drag that frame with
 * the left button. A frame set from outside only repaints, while dragging it emits
 * navigationRectUpdated, so a receiver can set the frame back without starting a loop. The second
 * widget places a navigator at the left of a row of fixed height.
 */
#include "navigatorwidget.h"

#include "ltui_styleconfig.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSpacerItem>

namespace {

const QSize DEFAULT_SIZE(70, 70);

} // namespace

NavigatorWidget::NavigatorWidget(QWidget *parent)
    : QWidget(parent)
    , m_thumbnailRect(QPointF(0, 0), QSizeF(DEFAULT_SIZE))
    , m_navigationRect(0, 0, 2, 2)
{
    setFixedSize(DEFAULT_SIZE);
}

void NavigatorWidget::setNavigationRect(const QRectF &rect)
{
    // Empty or inverted rectangles are ignored and the old frame stays.
    if (!rect.isValid() || rect == m_navigationRect)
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
    // The deep copy keeps the thumbnail unchanged when the caller goes on painting on its image.
    m_image = image.copy();
    update();
}

// Hides QWidget::resize. The picture is replaced by a transparent one, so the image has to be set
// again afterwards; the frame is left as it is.
void NavigatorWidget::resize(const QSize &size)
{
    if (size.isEmpty())
        return;
    m_thumbnailRect = QRectF(QPointF(0, 0), QSizeF(size));
    m_image = QImage(size, QImage::Format_ARGB32);
    m_image.fill(Qt::transparent);
    setFixedSize(size);
    update();
}

void NavigatorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage background
        = LTStyleConfig::instance()->value<QImage>(QStringLiteral("background"));
    if (!background.isNull())
        painter.fillRect(rect(), QBrush(background));
    if (!m_image.isNull())
        painter.drawImage(QRectF(rect()), m_image);
    // A frame that covers the whole thumbnail marks nothing and is not drawn. The white line one
    // pixel inside the black one keeps the frame visible on dark and light pictures.
    if (m_visibleNavigationRect && m_navigationRect != m_thumbnailRect) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(m_navigationRect);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(m_navigationRect.adjusted(1, 1, -1, -1));
    }
}

void NavigatorWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized(event->size());
}

void NavigatorWidget::mousePressEvent(QMouseEvent *event)
{
    // Only a press inside the frame starts a drag; other presses go to the base class.
    if (event->button() == Qt::LeftButton && m_navigationRect.contains(event->localPos())) {
        m_dragging = true;
        m_lastPosition = event->localPos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void NavigatorWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF offset = event->localPos() - m_lastPosition;
    // The position advances even when the frame is stopped at an edge, so the frame moves back as
    // soon as the pointer turns round.
    m_lastPosition = event->localPos();
    QRectF moved = m_navigationRect.translated(offset);
    // Kept inside the thumbnail; a frame larger than the thumbnail keeps its top left corner.
    moved.moveLeft(
        qMax(m_thumbnailRect.left(), qMin(moved.left(), m_thumbnailRect.right() - moved.width())));
    // With a thumbnail 70 high and a frame 20 high the top stays between 0 and 50.
    moved.moveTop(
        qMax(m_thumbnailRect.top(), qMin(moved.top(), m_thumbnailRect.bottom() - moved.height())));
    m_navigationRect = moved;
    update();
    emit navigationRectUpdated(m_navigationRect);
    event->accept();
}

void NavigatorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        update();
        // Sent once more at the end of a drag, even if the frame did not move.
        emit navigationRectUpdated(m_navigationRect);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

NavigatorLayoutWidget::NavigatorLayoutWidget(QWidget *navigator, QWidget *parent)
    : QWidget(parent)
    , m_navigator(navigator)
    , m_layout(new QHBoxLayout(this))
{
    setFixedHeight(DEFAULT_SIZE.height());
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addSpacerItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_layout->addWidget(navigator);
    m_layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Other kinds of widget give null here and need no connection. For a navigator the row is laid
    // out again at once when its size changes.
    if (auto *thumbnail = qobject_cast<NavigatorWidget *>(navigator))
        connect(thumbnail, &NavigatorWidget::resized, m_layout, &QLayout::activate);
}
