#pragma once

// The list of layers in a document's layers panel: a one-column table whose rows each hold a
// layer row widget, the top layer in the first row (row r shows layer id rowCount - 1 - r). It
// reorders layers by dragging a row: a picture of the row follows the pointer vertically, the
// row under the pointer shows on which side the layer would land, and the release emits
// swapLayers(hovered id, dragged id), which the document view makes an undoable move. The rows
// are owned by the table's cells; the preview is a child of the table. GUI thread only.

#include <QPoint>
#include <QTableWidget>

class DragPreview;
class LayerView;

class TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit TableWidget(QWidget *parent = nullptr);

    // The row widget under a point of the viewport; null past the last row.
    QWidget *widgetAt(const QPoint &point) const;
    bool isDragging() const { return m_dragging; }
    int draggedId() const { return m_draggedId; }
    int hoveredId() const { return m_hoveredId; }
    DragPreview *preview() const { return m_preview; }

signals:
    // Move layer secondId to position firstId.
    void swapLayers(int firstId, int secondId);

public slots:
    void startDraggin(int layerId, QPoint pressPoint);
    void stopDraggin();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_dragging = false;
    int m_draggedId = -1;
    int m_hoveredId = -1;
    LayerView *m_dropTarget = nullptr;
    DragPreview *m_preview = nullptr;
    QPoint m_pressPoint;
};
