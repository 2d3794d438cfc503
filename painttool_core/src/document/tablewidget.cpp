/*
 * Turns a one-column table into a list whose rows are dragged to reorder layers. startDraggin,
 * called from outside with a layer id, opens a drag; mouse moves then track the hovered row and
 * shift the preview, and stopDraggin closes the drag and emits swapLayers. The two ids are -1
 * between drags.
 */
#include "document/tablewidget.h"

#include "panels/dragpreview.h"
#include "document/layerview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

TableWidget::TableWidget(QWidget *parent)
    : QTableWidget(parent)
    , m_preview(new DragPreview(this))
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalScrollBar()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setColumnCount(1);
    m_preview->hide();
}

QWidget *TableWidget::widgetAt(const QPoint &point) const
{
    int total = 0;
    for (int row = 0; row < rowCount(); ++row) {
        // Row heights add up from the top, so a boundary belongs to the row below: with rows 30
        // high, y 29 is row 0 and y 30 is row 1.
        total += rowHeight(row);
        if (total > point.y())
            return cellWidget(row, 0);
    }
    return nullptr;
}

void TableWidget::startDraggin(int layerId, QPoint pressPoint)
{
    if (m_dragging)
        return;
    m_pressPoint = pressPoint;
    m_draggedId = layerId;
    m_dragging = true;
    // Ids count from the bottom, rows from the top: of 4 rows, layer 3 is row 0.
    const int row = rowCount() - layerId - 1;
    if (auto *view = qobject_cast<LayerView *>(cellWidget(row, 0))) {
        m_preview->setPixmap(view->grab(QRect(0, 0, -1, -1)));
        m_preview->show();
    }
}

void TableWidget::stopDraggin()
{
    m_dragging = false;
    if (m_dropTarget) {
        m_dropTarget->dragLeave(m_draggedId);
        m_dropTarget = nullptr;
    }
    // Still -1 when the pointer met no row, and equal to the dragged id when it ended on its own
    // row; neither moves anything.
    if (m_hoveredId != -1 && m_draggedId != m_hoveredId)
        emit swapLayers(m_hoveredId, m_draggedId);
    m_preview->hide();
    m_draggedId = -1;
    m_hoveredId = -1;
}

void TableWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QTableWidget::mousePressEvent(event);
    else
        event->ignore();
}

void TableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QTableWidget::mouseReleaseEvent(event);
    else
        event->ignore();
}

void TableWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    if (auto *view = qobject_cast<LayerView *>(widgetAt(event->pos()))) {
        m_hoveredId = view->layerId();
        if (m_dropTarget && m_dropTarget->layerId() != m_hoveredId) {
            m_dropTarget->dragLeave(m_draggedId);
            m_dropTarget = nullptr;
        }
        if (m_hoveredId != m_draggedId) {
            view->dragEnter(m_draggedId);
            m_dropTarget = view;
        }
    }
    // Pressed at 12 with the pointer now at 100, the preview's top stands at 88.
    m_preview->move(1, event->pos().y() - m_pressPoint.y());
}

void TableWidget::resizeEvent(QResizeEvent *event)
{
    if (columnCount() > 0)
        setColumnWidth(0, event->size().width());
    QTableWidget::resizeEvent(event);
}
