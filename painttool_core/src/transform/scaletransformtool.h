#pragma once

// The "Free" mode of the free transform group: a frame with nine handles over what is being
// transformed. The four corner and four edge handles scale the frame, a drag inside it moves it,
// a drag outside it or in a band just inside its edges rotates it about the centre handle, which
// the user may drag elsewhere (a press on it pins it). With proportional scaling on (as
// constructed; the group turns it off) the dragged corner slides along the frame's diagonal and
// an edge press stands for the nearest of the top-left and bottom-right corners. The tool's
// transform is the projective mapping of the prepared frame's bounding rectangle onto the
// frame's current corners; the handles stay at the last convex shape while the transform follows
// the corners. Hit-test sizes are document pixels whatever the zoom; there is no angle snapping.
//
// Made only by the free transform group, which owns it; the nine handles are its own, the base
// puts them into its frame scene. GUI thread only.

#include "transform/transformtool.h"

#include <QLineF>
#include <QPointF>
#include <QPolygonF>

// The four corners p + (-r, -r), (r, -r), (r, r), (-r, r): a square of half side r, not closed.
QPolygonF pointBoundedPolygon(const QPointF &p, double r);
// A rectangle along line from halfWidth before its start to halfWidth beyond its end, spanning
// offset - halfWidth to offset + halfWidth along the line's normal turned a quarter turn
// clockwise on screen (for a frame running clockwise on screen, a positive offset is inside).
QPolygonF lineBoundedPolygon(const QLineF &line, double halfWidth, double offset);
// The length of the open polyline through the points (the closing side is not counted); 0 for
// fewer than two points.
double polygonPerimeter(const QPolygonF &polygon);

class ScaleTransformTool : public TransformTool
{
    Q_OBJECT

public:
    // What the hit test found.
    enum ItemId : int {
        NoItem = 0,
        CenterItem = 1,
        TopLeftItem = 2,
        TopRightItem = 3,
        BottomRightItem = 4,
        BottomLeftItem = 5,
        TopItem = 6,
        BottomItem = 7,
        LeftItem = 8,
        RightItem = 9,
        MoveItem = 10,
        RotateItem = 11,
    };

    static inline const QString UUID = QStringLiteral("{a3a2641a-4e94-40b9-b12d-fa9192471d0f}");

    explicit ScaleTransformTool(QObject *parent = nullptr);
    ~ScaleTransformTool() override;

    QString toolName() const override;
    // None: the tool is offered only as a mode of the group.
    QPixmap toolIcon() const override { return QPixmap(); }
    QWidget *toolSettings() override { return nullptr; }
    QString uuid() const override { return UUID; }
    ActionList toolActions() override { return ActionList(); }

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    // Sets the cursor of the handle under the pointer (or being dragged).
    void mouseMoveEvent(PaintMouseEvent &event) override;

    void reset() override;
    void initializeControls(const QRectF &rect) override;
    void initializeControls(const QPolygonF &polygon) override;
    void updateControls() override;
    QTransform transform() const override { return m_transform; }

    // The scale by sx and sy about (x, y).
    static QTransform getScale(int x, int y, double sx, double sy);

    ItemId nearestItem(const QPoint &pos);
    QPointF correctedPoint(const QPointF &pos) const;
    // One step of the handle id: moves the corners (or turns or moves the frame), leaves the
    // transform built from them and places the handles.
    void itemMoved(ItemId id, const QPointF &pos, const QPointF &delta);
    // Places the corner and side handles on the frame through both transforms; a frame that is
    // no longer convex is refused with one "Invalid transformation" debug message.
    void updateAllItems();
    void updateRelatedItems();
    // Builds the transform from the base quad onto the current one. A quad pair that allows no
    // transform is reported with a debug message, unless reportFailure is false: the frame's
    // redraw builds it again for the step that reported it already.
    void rebuild(bool reportFailure = true);
    void rotate(double angle);
    int topLeftIndex() const;

    QPolygonF currentQuad() const { return m_currentQuad; }
    QPolygonF baseQuad() const { return m_baseQuad; }
    bool proportionalScaling() const { return m_proportionalScaling; }
    bool centerPlaced() const { return m_centerPlaced; }
    ItemId currentItem() const { return m_currentItem; }
    // The handles, for the group and the tests.
    TransformItem *centerHandle() { return &m_center; }
    TransformItem *topLeftHandle() { return &m_topLeft; }
    TransformItem *topRightHandle() { return &m_topRight; }
    TransformItem *bottomLeftHandle() { return &m_bottomLeft; }
    TransformItem *bottomRightHandle() { return &m_bottomRight; }
    TransformItem *topHandle() { return &m_top; }
    TransformItem *bottomHandle() { return &m_bottom; }
    TransformItem *leftHandle() { return &m_left; }
    TransformItem *rightHandle() { return &m_right; }

public slots:
    void setProportionalScaling(bool enable);

private:
    // One drag step of the current handle to pos: the handles, the transform, the preview and
    // the frame follow.
    void dragTo(const QPointF &pos);

    TransformItem m_center;
    TransformItem m_topLeft;
    TransformItem m_topRight;
    TransformItem m_bottomLeft;
    TransformItem m_bottomRight;
    TransformItem m_top;
    TransformItem m_bottom;
    TransformItem m_left;
    TransformItem m_right;
    QTransform m_transform;
    QRectF m_rect;
    QPolygonF m_baseQuad;
    QPolygonF m_currentQuad;
    QRectF m_workingRect;
    QPointF m_lastPoint;
    ItemId m_currentItem = NoItem;
    QPointF m_lastRotationPoint;
    QPointF m_rotationCenter;
    bool m_centerPlaced = false;
    bool m_proportionalScaling = true;
    QPolygonF m_pressQuad;
    QPointF m_grabOffset;
};
