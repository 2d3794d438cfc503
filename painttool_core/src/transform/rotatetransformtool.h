#pragma once

// The rotate tool: quarter and half turns of the current layer or selection (three tool
// buttons), a rotation by any angle dragged about a centre handle that can itself be dragged
// elsewhere (with two guide lines and an angle label on the frame), and quarter and half turns of
// the whole canvas (three actions) through the mutable canvas, quarter turns swapping the
// document's width and height. Positive angles turn clockwise on the screen.
//
// Two instances exist: the editor facade's own, set up with the tool handler, and one mode of
// the free transform group, which shows this tool's buttons and folds its rotations into its
// frame. The items and actions are the tool's; so are the buttons, made without a parent once
// and handed out again: a widget that shows them gives them back when it goes, and the tool
// deletes those no widget holds at its end. GUI thread only.

#include "transform/transformtool.h"

#include <QList>
#include <QPointF>
#include <QRectF>

class RotateTransformTool : public TransformTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{229b1a27-f78b-41ee-bbc5-74c753d33f64}");

    explicit RotateTransformTool(QObject *parent = nullptr);

    QString toolName() const override;
    QPixmap toolIcon() const override { return QPixmap(); }
    QWidget *toolSettings() override { return nullptr; }
    // The three buttons, whatever is asked for.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override { return UUID; }
    // The three canvas actions.
    ActionList toolActions() override { return canvasActions(); }

    // A press on the centre handle grabs it; elsewhere it starts a new gesture from zero, whose
    // zero angle is taken at the first movement. Dragging the centre moves the pivot and drops
    // the rotation in progress.
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    // Only accepted: a double click never applies this tool.
    void mouseDoubleClickEvent(PaintMouseEvent &event) override;

    void reset() override;
    void initializeControls(const QRectF &rect) override;
    void initializeControls(const QPolygonF &polygon) override;
    // The guide lines from the pivot and the angle label ("%+3.1f" degrees) at the start point.
    void updateControls() override;
    QTransform transform() const override { return m_transform; }

    TransformItem *centerHandle() { return &m_center; }
    TransformItem *startLine() { return &m_startLine; }
    TransformItem *currentLine() { return &m_currentLine; }
    TransformItem *angleLabel() { return &m_label; }

public slots:
    void rotate180();
    void rotate90Left();
    void rotate90Right();
    void rotateCanvas180();
    void rotateCanvas90Left();
    void rotateCanvas90Right();

private:
    // The rotation by (start angle - the current angle) about the centre handle.
    void rebuild();
    void refresh();
    // Activates, turns by angle about the centre handle, previews and deactivates.
    void rotateContent(double angle);
    // One run on the canvas target with the transform built by make from the rectangle.
    void rotateCanvas(int quarterTurns);

    TransformItem m_center;
    TransformItem m_startLine;
    TransformItem m_currentLine;
    TransformItem m_label;
    QTransform m_transform;
    QRectF m_rect;
    QPointF m_pivot;
    QPointF m_startPoint;
    QPointF m_currentPoint;
    double m_startAngle = 0;
    bool m_centerGrabbed = false;
};
