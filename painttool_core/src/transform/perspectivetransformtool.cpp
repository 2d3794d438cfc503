/*
 * Turns four corner positions into a projective transform: initializeControls() stores the
 * starting quad and places the handles, the mouse handling moves them, and rebuild() reads them
 * back and maps the starting quad onto them. The handle positions are the real state; the target
 * quad, the transform and the centre handle follow from them. The two modes differ in when they
 * rebuild and in which corners they move along. rebuild() does nothing before the quads are filled
 * or after reset() has emptied them.
 */
#include "transform/perspectivetransformtool.h"

#include "ltui_styleconfig.h"
#include "base/paintmouseevent.h"

#include <QGraphicsItem>
#include <QLineF>

#include <cmath>

CornerTransformTool::CornerTransformTool(QObject *parent)
    : TransformTool(parent)
{
    m_center.setPixmap(
        LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("transform_center")),
        TransformItem::UnscaledPixmap);
    const QPixmap corner
        = LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("transform_control_point"));
    for (TransformItem *handle : {&m_topLeft, &m_topRight, &m_bottomRight, &m_bottomLeft})
        handle->setPixmap(corner, TransformItem::UnscaledPixmap);
    m_center.setCursorId(TransformCursorBuilder::Center);
    m_topLeft.setCursorId(TransformCursorBuilder::TopLeft);
    m_topRight.setCursorId(TransformCursorBuilder::TopRight);
    m_bottomRight.setCursorId(TransformCursorBuilder::BottomRight);
    m_bottomLeft.setCursorId(TransformCursorBuilder::BottomLeft);
    for (TransformItem *handle : {&m_center, &m_topLeft, &m_topRight, &m_bottomRight, &m_bottomLeft})
        addControl(handle);
    // Only the corners are movable by the scene. The centre is placed by code, and rebuild() would
    // override any place it was dragged to.
    for (TransformItem *handle : {&m_topLeft, &m_topRight, &m_bottomRight, &m_bottomLeft}) {
        handle->setFlag(QGraphicsItem::ItemIsMovable);
        handle->setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    }
}

CornerTransformTool::~CornerTransformTool() = default;

void CornerTransformTool::initializeControls(const QRectF &rect)
{
    m_rect = rect;
    m_sourceQuad = QPolygonF(
        QVector<QPointF> {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
    // The target must hold four points before rebuild(), which returns early on fewer; the values
    // themselves are replaced there by the handle positions.
    m_targetQuad = m_sourceQuad;
    m_center.setPos(rect.center());
    m_topLeft.setPos(rect.topLeft());
    m_topRight.setPos(rect.topRight());
    m_bottomRight.setPos(rect.bottomRight());
    m_bottomLeft.setPos(rect.bottomLeft());
    rebuild();
}

void CornerTransformTool::initializeControls(const QPolygonF &polygon)
{
    // Fewer than four points leave the former geometry untouched. Points past the fourth are
    // ignored as corners, and the first four are taken as top-left, top-right, bottom-right and
    // bottom-left.
    if (polygon.size() < 4)
        return;
    m_rect = polygon.boundingRect();
    m_sourceQuad = QPolygonF(
        QVector<QPointF> {polygon.at(0), polygon.at(1), polygon.at(2), polygon.at(3)});
    m_targetQuad = m_sourceQuad;
    m_center.setPos(m_rect.center());
    m_topLeft.setPos(polygon.at(0));
    m_topRight.setPos(polygon.at(1));
    m_bottomRight.setPos(polygon.at(2));
    m_bottomLeft.setPos(polygon.at(3));
    rebuild();
}

void CornerTransformTool::rebuild()
{
    if (m_targetQuad.size() < 4)
        return;
    m_targetQuad = QPolygonF(QVector<QPointF> {m_topLeft.scenePos(), m_topRight.scenePos(),
        m_bottomRight.scenePos(), m_bottomLeft.scenePos()});
    QTransform mapping;
    // A failed mapping keeps the previous m_transform although m_targetQuad already holds the new
    // corners, so the two can disagree until a later rebuild succeeds.
    if (QTransform::quadToQuad(m_sourceQuad, m_targetQuad, mapping))
        m_transform = mapping;
    // The centre's image is where the target's diagonals meet, not the average of the corners: a
    // 100 x 100 square at the origin whose bottom edge shrinks to x 25 to 75 puts it at about (50,
    // 66.7).
    m_center.setPos(m_transform.map(m_rect.center()));
}

void CornerTransformTool::clearGeometry()
{
    m_transform = QTransform();
    m_rect = QRectF();
    m_sourceQuad.clear();
    m_targetQuad.clear();
    m_lastPosition = QPointF();
}

void CornerTransformTool::moveCorners(const QPointF &delta)
{
    for (TransformItem *handle : {&m_topLeft, &m_topRight, &m_bottomRight, &m_bottomLeft})
        handle->moveBy(delta.x(), delta.y());
}

PerspectiveTransformTool::PerspectiveTransformTool(QObject *parent)
    : CornerTransformTool(parent)
{ }

PerspectiveTransformTool::~PerspectiveTransformTool() = default;

QString PerspectiveTransformTool::toolName() const
{
    return TransformTool::tr("Perspective");
}

void PerspectiveTransformTool::reset()
{
    clearGeometry();
    m_centerGrabbed = false;
}

bool PerspectiveTransformTool::diagonalsCross() const
{
    QPointF crossing;
    // In a 100 x 100 square at the origin, a top-left corner dragged to (80, 80) lies beyond the
    // other diagonal, so the two lines meet at (50, 50) only when extended, and the result is
    // false.
    return QLineF(m_topLeft.pos(), m_bottomRight.pos())
               .intersects(QLineF(m_topRight.pos(), m_bottomLeft.pos()), &crossing)
        == QLineF::BoundedIntersection;
}

void PerspectiveTransformTool::refresh()
{
    rebuild();
    preview();
    updateScene();
}

void PerspectiveTransformTool::mousePressEvent(PaintMouseEvent &event)
{
    TransformTool::mousePressEvent(event);
    m_centerGrabbed = m_center.sceneBoundingRect().contains(event.localPos());
    if (m_centerGrabbed)
        m_lastPosition = event.localPos();
}

void PerspectiveTransformTool::mouseMovedEvent(PaintMouseEvent &event)
{
    TransformTool::mouseMovedEvent(event);
    if (m_centerGrabbed) {
        const QPointF delta = event.localPos() - m_lastPosition;
        m_lastPosition = event.localPos();
        // Shifting all corners alike leaves the quad's shape as it was, so this branch does not
        // test the diagonals.
        m_center.moveBy(delta.x(), delta.y());
        moveCorners(delta);
        refresh();
        return;
    }
    if (diagonalsCross())
        refresh();
}

void PerspectiveTransformTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    TransformTool::mouseReleaseEvent(event);
    m_centerGrabbed = false;
    if (diagonalsCross())
        refresh();
}

DistortionTransformTool::DistortionTransformTool(QObject *parent)
    : CornerTransformTool(parent)
{ }

DistortionTransformTool::~DistortionTransformTool() = default;

QString DistortionTransformTool::toolName() const
{
    return TransformTool::tr("Distort");
}

void DistortionTransformTool::reset()
{
    clearGeometry();
    m_hitHandle = 0;
    m_dragAxis = 0;
}

void DistortionTransformTool::mousePressEvent(PaintMouseEvent &event)
{
    TransformTool::mousePressEvent(event);
    m_dragAxis = 0;
    m_hitHandle = 0;
    const QPointF at = event.localPos();
    // The order sets the handle codes, index plus one, which the switches in distorHorizontal()
    // and distorVertical() rely on. The first hit wins, so the centre takes precedence where
    // handles overlap.
    const TransformItem *handles[] = {&m_center, &m_topLeft, &m_topRight, &m_bottomRight,
        &m_bottomLeft};
    for (int i = 0; i < 5; ++i) {
        if (handles[i]->sceneBoundingRect().contains(at)) {
            m_hitHandle = i + 1;
            break;
        }
    }
    m_lastPosition = at;
}

void DistortionTransformTool::mouseMovedEvent(PaintMouseEvent &event)
{
    TransformTool::mouseMovedEvent(event);
    const QPointF delta = event.localPos() - m_lastPosition;
    // The first step fixes the axis until the next press, and ties go vertical: (5, 1) gives 1,
    // (4, 4) gives 2.
    if (m_dragAxis == 0)
        m_dragAxis = std::fabs(delta.x()) > std::fabs(delta.y()) ? 1 : 2;
    if (m_hitHandle <= 1)
        moveCorners(delta);
    m_lastPosition = event.localPos();
    if (m_hitHandle >= 2) {
        if (m_dragAxis == 2)
            distorVertical(m_hitHandle, delta);
        else
            distorHorizontal(m_hitHandle, delta);
    }
    rebuild();
    preview();
    updateScene();
}

void DistortionTransformTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    TransformTool::mouseReleaseEvent(event);
    rebuild();
    preview();
    updateScene();
}

void DistortionTransformTool::distorHorizontal(int handle, const QPointF &delta)
{
    TransformItem *partner = nullptr;
    switch (handle) {
    case 2:
        partner = &m_topRight;
        break;
    case 3:
        partner = &m_topLeft;
        break;
    case 4:
        partner = &m_bottomLeft;
        break;
    case 5:
        partner = &m_bottomRight;
        break;
    default:
        return;
    }
    // Both components of the step are applied: the axis picks which edge moves, not the direction.
    // Top-left dragged by (5, 1) takes top-right along by (5, 1), so the top edge keeps its length
    // and slope.
    partner->moveBy(delta.x(), delta.y());
}

void DistortionTransformTool::distorVertical(int handle, const QPointF &delta)
{
    TransformItem *partner = nullptr;
    switch (handle) {
    case 2:
        partner = &m_bottomLeft;
        break;
    case 3:
        partner = &m_bottomRight;
        break;
    case 4:
        partner = &m_topRight;
        break;
    case 5:
        partner = &m_topLeft;
        break;
    default:
        return;
    }
    partner->moveBy(delta.x(), delta.y());
}
