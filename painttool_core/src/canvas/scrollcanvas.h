#pragma once

// The scroll canvas: the drawing surface in a scroll area, with a horizontal ruler above it, a
// vertical ruler to its left and a corner widget where they meet. It owns the zoom of the view
// (an integer percentage, positive) and reports the visible part of the canvas in canvas widget
// coordinates; presses on a ruler start a guide, presses on the corner drag a new ruler origin. It
// shows the tool cursor outside the surface and owns a second visualisation layer whose scene the
// scroll area renders over its whole viewport.
//
// Ownership: the scroll area (and through it the surface), the layout and the layer are children;
// the rulers and the corner widget become children in setRulers(); the cursor builder and the
// zoom option are only pointed to. GUI thread only.

#include "canvas/rulerbar.h"
#include "base/tool.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QGridLayout;
QT_END_NAMESPACE

class CanvasVisualisationLayer;
class CursorBuilder;
class DiscretValueComboBoxOption;
class InnerPaintCanvas;
class PaintableScrollArea;
class VectorPaintTarget;

class ScrollCanvas : public QWidget, public CursorReceiver
{
    Q_OBJECT

public:
    explicit ScrollCanvas(QWidget *parent = nullptr);

    void setCursorBuilder(CursorBuilder *builder) override;

    // The canvas; null once it has been destroyed.
    InnerPaintCanvas *canvas() const;
    PaintableScrollArea *paintableScrollArea() const { return m_scrollArea; }
    HorizontalRulerBar *horizontalRuler() const { return m_horizontalRuler; }
    VerticalRulerBar *verticalRuler() const { return m_verticalRuler; }
    QWidget *pos0Changer() const { return m_pos0Changer; }
    // The zoom: the canvas's scale factor times 100, truncated.
    int scale() const;
    // The bounding rectangle of the canvas's visible region, in canvas widget coordinates.
    QRect visibleViewportArea() const;
    // The scroll area's geometry less the rulers' thickness.
    QRect viewportArea() const;
    // The last pointer position less the rulers' thickness.
    QPoint mousePos() const;
    VectorPaintTarget *scrollCanvasVisualisation() const;
    CanvasVisualisationLayer *visualisationLayer() const { return m_visualisationLayer; }
    void setCanvasSize(QSize size);

signals:
    void visibleRectChanged(QRect fullRect, QRect visibleRectCanvas);
    void addingGuide(QPoint pos, Qt::Orientation orientation);
    void endAddingGuide(QPoint pos);
    void scaleChanged(int scale);
    void gotFocus();

public slots:
    // Scrolls so that the visible rectangle starts at visibleRect's top-left.
    void setVisibleRect(QRect visibleRect);
    // Zoom in percent; the view is not moved. The current zoom, or a percentage of 0 or less,
    // changes nothing and emits nothing.
    void setScale(int scale);
    // Scrolls by offset canvas pixels (clamped by the scroll bars); one visibleRectChanged.
    void moveVisibleArea(QPoint offset);
    void setRulers(HorizontalRulerBar *hRuler, VerticalRulerBar *vRuler, QWidget *pos0Changer);
    void setScaleOption(DiscretValueComboBoxOption *option);
    void setVisibleRulers(bool visible);
    // Moves the rulers' scales with the canvas's position in the viewport.
    void documentChanged();
    void resizeVisualisationLayer(QSize size);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void scrolledCanvas(int value);
    void canvasGeometryChanged(QRect rect);
    void drawCursor();
    void scaleChangedFromComboBox(QString number);

private:
    void emitVisibleRectChanged();
    // The rulers' pointer markers and origins at p (scroll canvas coordinates).
    void setCurrentPosRulers(QPoint p);
    void setPos0Rulers(QPoint p);
    // The image pixel under p: p in canvas widget coordinates over the scale factor, rounded.
    QPoint imagePosition(QPoint p) const;
    bool isOver(const QWidget *widget, QPoint p) const;

    // Guarded: the canvas may be destroyed before the scroll area; what needs it then does nothing.
    QPointer<InnerPaintCanvas> m_canvas;
    PaintableScrollArea *m_scrollArea;
    QPointer<HorizontalRulerBar> m_horizontalRuler;
    QPointer<VerticalRulerBar> m_verticalRuler;
    QPointer<QWidget> m_pos0Changer;
    bool m_originDrag = false;
    bool m_horizontalGuideDrag = false;
    bool m_verticalGuideDrag = false;
    QGridLayout *m_layout;
    CanvasVisualisationLayer *m_visualisationLayer;
    QPoint m_lastMousePos;
    QPointer<CursorBuilder> m_cursorBuilder;
    QPointer<DiscretValueComboBoxOption> m_scaleOption;
};
