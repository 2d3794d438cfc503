#pragma once

// The perspective and distortion modes of the free transform group: both put a centre handle and
// four corner handles on the frame and turn the corner positions into the projective mapping of
// the frame as it was prepared onto the corners' places. The frame scene moves a pressed corner
// handle itself (the corners are movable scene items).
//
// - PerspectiveTransformTool ("Perspective"): every corner moves on its own; a configuration is
//   taken only while the diagonals cross (otherwise the handle follows the mouse, but the
//   transform, preview and frame stay); the centre handle drags the whole quad.
// - DistortionTransformTool ("Distort"): a dragged corner carries its partner along one edge,
//   the edge chosen by the first drag step (horizontal only when the horizontal movement is the
//   larger), so a parallelogram stays one; a press off the corners moves the whole quad.
//
// Neither reads modifier keys. Made only by the free transform group, which owns them; the
// handles are their own. GUI thread only.

#include "transform/transformtool.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

// What both modes share: the five handles, the two quads and the rebuild of the mapping.
class CornerTransformTool : public TransformTool
{
public:
    explicit CornerTransformTool(QObject *parent = nullptr);
    ~CornerTransformTool() override;

    QPixmap toolIcon() const override { return QPixmap(); }
    QWidget *toolSettings() override { return nullptr; }
    ActionList toolActions() override { return ActionList(); }

    void initializeControls(const QRectF &rect) override;
    void initializeControls(const QPolygonF &polygon) override;
    void updateControls() override { rebuild(); }
    QTransform transform() const override { return m_transform; }

    // The target quad from the corner handles, the mapping of the source quad onto it (kept as
    // it was when none can be formed) and the centre handle at the rect's centre's image.
    void rebuild();

    QPolygonF sourceQuad() const { return m_sourceQuad; }
    QPolygonF targetQuad() const { return m_targetQuad; }
    TransformItem *centerHandle() { return &m_center; }
    TransformItem *topLeftHandle() { return &m_topLeft; }
    TransformItem *topRightHandle() { return &m_topRight; }
    TransformItem *bottomLeftHandle() { return &m_bottomLeft; }
    TransformItem *bottomRightHandle() { return &m_bottomRight; }

protected:
    // Back to the identity with empty quads; the handles stay where they are.
    void clearGeometry();
    void moveCorners(const QPointF &delta);

    TransformItem m_center;
    TransformItem m_topLeft;
    TransformItem m_topRight;
    TransformItem m_bottomLeft;
    TransformItem m_bottomRight;
    QTransform m_transform;
    QRectF m_rect;
    QPolygonF m_sourceQuad;
    QPolygonF m_targetQuad;
    QPointF m_lastPosition;
};

class PerspectiveTransformTool : public CornerTransformTool
{
public:
    static inline const QString UUID = QStringLiteral("{04868b2a-fed4-40bb-8340-466998085d28}");

    explicit PerspectiveTransformTool(QObject *parent = nullptr);
    ~PerspectiveTransformTool() override;

    QString toolName() const override;
    QString uuid() const override { return UUID; }

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void reset() override;

private:
    // Whether the diagonals (top-left to bottom-right, top-right to bottom-left) cross within
    // both; touching at an end counts.
    bool diagonalsCross() const;
    // Rebuild, preview and redraw the frame.
    void refresh();

    bool m_centerGrabbed = false;
};

class DistortionTransformTool : public CornerTransformTool
{
public:
    static inline const QString UUID = QStringLiteral("{46af8e84-1447-47fe-9ac0-f1633514451d}");

    explicit DistortionTransformTool(QObject *parent = nullptr);
    ~DistortionTransformTool() override;

    QString toolName() const override;
    QString uuid() const override { return UUID; }

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void reset() override;

    // Move the partner of corner handle (2 top-left, 3 top-right, 4 bottom-right, 5 bottom-left)
    // along the horizontal or the vertical edge by delta; other codes do nothing.
    void distorHorizontal(int handle, const QPointF &delta);
    void distorVertical(int handle, const QPointF &delta);

    int hitHandle() const { return m_hitHandle; }
    int dragAxis() const { return m_dragAxis; }

private:
    int m_hitHandle = 0;
    int m_dragAxis = 0;
};
