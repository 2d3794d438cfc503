/*
 * Hosts the zoomable canvas in a scroll area, with optional rulers along its top and left edges,
 * and turns scrolling, zooming and ruler drags into signals for the rest of the editor. A zoom
 * change, from a caller or from the attached combo box option, goes through setScale, which passes
 * it to the canvas, rulers, scroll area, cursor and option. Scroll bar moves, canvas geometry
 * changes and resizes end in emitVisibleRectChanged, so listeners learn the visible area from one
 * signal. Mouse handlers share three drag flags, set on press over the corner widget or a ruler,
 * used while moving and cleared on release.
 */
#include "canvas/scrollcanvas.h"

#include "canvas/canvasvisualisationlayer.h"
#include "options/comboboxoption.h"
#include "base/cursorbuilder.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintablescrollarea.h"
#include "canvas/rulerbar.h"
#include "vector/vectorlayer.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollBar>

ScrollCanvas::ScrollCanvas(QWidget *parent)
    : QWidget(parent)
    , m_canvas(new InnerPaintCanvas(this))
    , m_scrollArea(new PaintableScrollArea(this))
    , m_layout(new QGridLayout(this))
    , m_visualisationLayer(new CanvasVisualisationLayer(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setHorizontalSpacing(0);
    m_layout->setVerticalSpacing(0);

    m_scrollArea->setScene(m_visualisationLayer->scene());
    m_scrollArea->setInnerPaintCanvas(m_canvas);
    connect(m_visualisationLayer, &CanvasVisualisationLayer::updated, m_scrollArea,
        &PaintableScrollArea::visualize);
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        &ScrollCanvas::scrolledCanvas);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &ScrollCanvas::scrolledCanvas);
    connect(m_canvas, &InnerPaintCanvas::geometryChanged, this,
        &ScrollCanvas::canvasGeometryChanged);
    connect(m_canvas, &InnerPaintCanvas::gotFocus, this, &ScrollCanvas::gotFocus);

    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setWidget(m_canvas);
    // Tracking makes move events arrive with no button held, which the ruler position marks rely
    // on. The viewport needs it too, because it is the child of the scroll area that receives the
    // mouse.
    m_scrollArea->setMouseTracking(true);
    m_scrollArea->viewport()->setMouseTracking(true);
    setMouseTracking(true);
    m_layout->addWidget(m_scrollArea, 1, 1);
    // A child widget without a cursor of its own shows its parent's, so without this the tool
    // cursor from drawCursor would appear over the scroll bars.
    m_scrollArea->horizontalScrollBar()->setCursor(Qt::ArrowCursor);
    m_scrollArea->verticalScrollBar()->setCursor(Qt::ArrowCursor);
}

void ScrollCanvas::setCursorBuilder(CursorBuilder *builder)
{
    // The former builder is detached first, or its updates would go on redrawing the cursor. A
    // null builder is allowed and gives the plain arrow.
    if (m_cursorBuilder)
        disconnect(m_cursorBuilder, &CursorBuilder::updated, this, &ScrollCanvas::drawCursor);
    m_cursorBuilder = builder;
    if (m_cursorBuilder)
        connect(m_cursorBuilder, &CursorBuilder::updated, this, &ScrollCanvas::drawCursor);
    drawCursor();
}

InnerPaintCanvas *ScrollCanvas::canvas() const
{
    return m_canvas;
}

int ScrollCanvas::scale() const
{
    // The canvas holds a factor while callers work in percent: a factor of 1.5 reads as 150.
    return m_canvas ? int(m_canvas->scaleFactor() * 100) : 100;
}

QRect ScrollCanvas::visibleViewportArea() const
{
    // In the canvas's own pixels, so the left edge grows as the view scrolls right. A canvas that
    // is not shown has an empty visible region and gives an empty rectangle.
    return m_canvas ? m_canvas->visibleRegion().boundingRect() : QRect();
}

QRect ScrollCanvas::viewportArea() const
{
    QRect area = m_scrollArea->geometry();
    if (m_verticalRuler)
        area.setWidth(area.width() - m_verticalRuler->width());
    if (m_horizontalRuler)
        area.setHeight(area.height() - m_horizontalRuler->height());
    return area;
}

QPoint ScrollCanvas::mousePos() const
{
    return m_lastMousePos - QPoint(RulerBar::SIZE, RulerBar::SIZE);
}

VectorPaintTarget *ScrollCanvas::scrollCanvasVisualisation() const
{
    return m_visualisationLayer;
}

void ScrollCanvas::setCanvasSize(QSize size)
{
    if (m_canvas)
        m_canvas->resize(size);
}

void ScrollCanvas::emitVisibleRectChanged()
{
    if (m_canvas)
        emit visibleRectChanged(m_canvas->rect(), visibleViewportArea());
}

void ScrollCanvas::setVisibleRect(QRect visibleRect)
{
    QScrollBar *horizontal = m_scrollArea->horizontalScrollBar();
    QScrollBar *vertical = m_scrollArea->verticalScrollBar();
    // Only the top left corner counts; the size of the rectangle is ignored. A rectangle at (300,
    // 120) puts the horizontal bar at 300 and the vertical one at 120, each bounded by the bar's
    // own range.
    if (visibleRect.top() == vertical->value() && visibleRect.left() == horizontal->value())
        return;
    vertical->setValue(visibleRect.top());
    horizontal->setValue(visibleRect.left());
    emitVisibleRectChanged();
}

void ScrollCanvas::setScale(int scale)
{
    // A zoom text that is no number reads as 0, which is no zoom: the canvas's image position
    // would divide by it.
    if (!m_canvas || scale <= 0 || m_canvas->scaleFactor() * 100 == double(scale))
        return;
    // The canvas takes the zoom before any signal goes out, since the visible rectangle sent below
    // is read back from it.
    m_canvas->setScale(scale);
    if (m_horizontalRuler)
        m_horizontalRuler->scale(double(scale));
    if (m_verticalRuler)
        m_verticalRuler->scale(double(scale));
    emit scaleChanged(scale);
    emitVisibleRectChanged();
    m_scrollArea->setScale(scale);
    // The cursor is built for a given scale factor, so it has to be made again after each zoom
    // change.
    drawCursor();
    // Comparing first keeps an option that already shows this zoom, such as the one the user just
    // picked from, from being written to again.
    if (m_scaleOption && m_scaleOption->currentValue().toInt() != scale)
        m_scaleOption->updateItem(scale);
}

void ScrollCanvas::moveVisibleArea(QPoint offset)
{
    QScrollBar *horizontal = m_scrollArea->horizontalScrollBar();
    QScrollBar *vertical = m_scrollArea->verticalScrollBar();
    // Blocks this widget's signals, not those of the bars: they still move and call
    // scrolledCanvas, but its emission is dropped. A diagonal move is thus reported once, after
    // both bars are set, and not with a half-moved area in between. The earlier state is put back
    // instead of false, so a block set by the caller survives.
    const bool wasBlocked = blockSignals(true);
    vertical->setValue(vertical->value() + offset.y());
    horizontal->setValue(horizontal->value() + offset.x());
    blockSignals(wasBlocked);
    emitVisibleRectChanged();
}

void ScrollCanvas::setRulers(
    HorizontalRulerBar *hRuler, VerticalRulerBar *vRuler, QWidget *pos0Changer)
{
    m_horizontalRuler = hRuler;
    m_verticalRuler = vRuler;
    m_pos0Changer = pos0Changer;
    if (pos0Changer) {
        m_layout->addWidget(pos0Changer, 0, 0);
        pos0Changer->setCursor(Qt::ArrowCursor);
    }
    if (hRuler) {
        m_layout->addWidget(hRuler, 0, 1);
        hRuler->setCursor(Qt::ArrowCursor);
    }
    if (vRuler) {
        m_layout->addWidget(vRuler, 1, 0);
        vRuler->setCursor(Qt::ArrowCursor);
    }
    update();
}

void ScrollCanvas::setScaleOption(DiscretValueComboBoxOption *option)
{
    // The option announces a picked zoom step by its text.
    const auto textChanged = qOverload<QString>(&DiscretValueComboBoxOption::valueChanged);
    // Detaching the former option leaves one combo box driving the zoom. The new one is not set to
    // the current zoom here; setScale writes to it at the next change.
    if (m_scaleOption)
        disconnect(m_scaleOption, textChanged, this, &ScrollCanvas::scaleChangedFromComboBox);
    m_scaleOption = option;
    if (m_scaleOption)
        connect(m_scaleOption, textChanged, this, &ScrollCanvas::scaleChangedFromComboBox);
}

void ScrollCanvas::setVisibleRulers(bool visible)
{
    if (m_pos0Changer)
        m_pos0Changer->setVisible(visible);
    if (m_horizontalRuler)
        m_horizontalRuler->setVisible(visible);
    if (m_verticalRuler)
        m_verticalRuler->setVisible(visible);
}

void ScrollCanvas::documentChanged()
{
    if (!m_canvas)
        return;
    // The rulers follow the canvas's position inside the viewport, which is negative once
    // scrolled: 40 pixels to the right gives an x of -40.
    if (m_horizontalRuler)
        m_horizontalRuler->translate(m_canvas->x());
    if (m_verticalRuler)
        m_verticalRuler->translate(m_canvas->y());
}

void ScrollCanvas::resizeVisualisationLayer(QSize size)
{
    m_visualisationLayer->resize(size);
}

void ScrollCanvas::scrolledCanvas(int value)
{
    Q_UNUSED(value)
    emitVisibleRectChanged();
}

void ScrollCanvas::canvasGeometryChanged(QRect rect)
{
    Q_UNUSED(rect)
    emitVisibleRectChanged();
    documentChanged();
}

void ScrollCanvas::drawCursor()
{
    if (m_cursorBuilder)
        setCursor(m_cursorBuilder->makeCursor(m_canvas ? m_canvas->scaleFactor() : 1.0));
    else
        setCursor(Qt::ArrowCursor);
}

void ScrollCanvas::scaleChangedFromComboBox(QString number)
{
    // Text that is not a plain integer, "100%" for instance, converts to 0, which setScale
    // ignores.
    setScale(number.toInt());
}

void ScrollCanvas::setCurrentPosRulers(QPoint p)
{
    // The horizontal ruler shares the scroll area's grid column, so taking off the area's x turns
    // a widget position into a ruler position: with the area at 20, a mouse at 120 is marked at
    // 100.
    if (m_horizontalRuler)
        m_horizontalRuler->setCurrentPos(p.x() - m_scrollArea->x());
    if (m_verticalRuler)
        m_verticalRuler->setCurrentPos(p.y() - m_scrollArea->y());
}

void ScrollCanvas::setPos0Rulers(QPoint p)
{
    if (m_horizontalRuler)
        m_horizontalRuler->setPos0(p.x() - m_scrollArea->x());
    if (m_verticalRuler)
        m_verticalRuler->setPos0(p.y() - m_scrollArea->y());
}

QPoint ScrollCanvas::imagePosition(QPoint p) const
{
    if (!m_canvas)
        return p;
    // Mapping through the widget tree already accounts for rulers and scrolling; only the zoom is
    // left to divide out. Canvas pixel 150 at factor 0.5 is image pixel 300.
    const QPoint c = m_canvas->mapFrom(this, p);
    const double factor = m_canvas->scaleFactor();
    return QPoint(qRound(c.x() / factor), qRound(c.y() / factor));
}

bool ScrollCanvas::isOver(const QWidget *widget, QPoint p) const
{
    return widget && widget->isVisible() && widget->rect().contains(p - widget->pos());
}

void ScrollCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->pos();
        if (isOver(m_pos0Changer, p))
            m_originDrag = true;
        if (isOver(m_horizontalRuler, p))
            m_horizontalGuideDrag = true;
        if (isOver(m_verticalRuler, p))
            m_verticalGuideDrag = true;
    }
    // Left unaccepted, here and in the other mouse handlers, so that the event travels on to the
    // parent widget.
    event->ignore();
}

void ScrollCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    setCurrentPosRulers(p);
    if (m_originDrag && m_canvas)
        m_canvas->showAxis(p - m_scrollArea->pos());
    const bool inside = QRect(0, 0, m_scrollArea->width(), m_scrollArea->height()).contains(p);
    if (m_horizontalGuideDrag && inside) {
        emit addingGuide(imagePosition(p), Qt::Horizontal);
        m_scrollArea->viewport()->update();
    }
    if (m_verticalGuideDrag && inside) {
        emit addingGuide(imagePosition(p), Qt::Vertical);
        m_scrollArea->viewport()->update();
    }
    m_lastMousePos = p;
    event->ignore();
}

void ScrollCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->pos();
        if (m_originDrag && m_canvas) {
            setPos0Rulers(p);
            // Gives the new origin as a distance from the canvas's corner, in canvas pixels. With
            // the canvas scrolled to x -40, a release 100 pixels past the ruler's thickness yields
            // 140.
            m_canvas->setZeroOffset(p - m_canvas->pos() - QPoint(RulerBar::SIZE, RulerBar::SIZE));
            m_originDrag = false;
            m_canvas->hideAxis();
        }
        // Sent wherever the button is released, so a plain click on a ruler ends a guide for which
        // no addingGuide was emitted.
        if (m_horizontalGuideDrag)
            emit endAddingGuide(imagePosition(p));
        if (m_verticalGuideDrag)
            emit endAddingGuide(imagePosition(p));
        m_horizontalGuideDrag = false;
        m_verticalGuideDrag = false;
    }
    event->ignore();
}

void ScrollCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pos0Changer
        && m_pos0Changer->geometry().contains(event->pos())) {
        if (m_horizontalRuler)
            m_horizontalRuler->resetPos0();
        if (m_verticalRuler)
            m_verticalRuler->resetPos0();
        if (m_canvas)
            m_canvas->setZeroOffset(QPoint(0, 0));
        // A double click is followed by another release; with the flag down, that release cannot
        // move the origin just reset.
        m_originDrag = false;
    }
    event->ignore();
}

void ScrollCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can uncover or hide part of the canvas without either scroll bar changing its
    // value.
    emitVisibleRectChanged();
}
