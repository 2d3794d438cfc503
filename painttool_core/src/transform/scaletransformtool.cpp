/*
 * Turns pointer drags on a frame of handles into a projective transform. A press picks an item
 * through nearestItem() and records the starting state; each drag step corrects the pointer,
 * changes the corners in m_currentQuad, brings m_transform into line with them and then asks for
 * the preview and the redraw. m_currentQuad and m_transform describe the same shape and must
 * change together. The handles are placed from the transform, and the hit test and topLeftIndex()
 * read them back, so their positions feed into the next step.
 */
#include "transform/scaletransformtool.h"

#include "ltui_styleconfig.h"
#include "base/paintmouseevent.h"
#include "base/transformcursorbuilder.h"

#include <QDebug>
#include <QGraphicsItem>

namespace {

// from + unit(from -> through) * length; a line of no length leaves its end where it is.
QPointF along(const QPointF &from, const QPointF &through, double length)
{
    QLineF line(from, through);
    line.setLength(length);
    return line.p2();
}

double distance(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length();
}

bool containsPoint(const QPolygonF &polygon, const QPoint &pos)
{
    return polygon.containsPoint(QPointF(pos), Qt::OddEvenFill);
}

// The rotation cursor for the pointer's direction from the centre, in 22.5 degree sectors.
TransformCursorBuilder::CursorId rotationCursor(double angle)
{
    // QLineF::angle() runs counter-clockwise from the right, from 0 up to but not including 360,
    // so the sector is 0 to 15; 100 degrees gives 4, RotateTop. The shares are uneven: top and
    // bottom get four sectors, left and right two, each diagonal one.
    const int sector = int(angle / 22.5);
    switch (sector) {
    case 0:
    case 15:
        return TransformCursorBuilder::RotateRight;
    case 1:
        return TransformCursorBuilder::RotateTopRight;
    case 2:
    case 3:
    case 4:
    case 5:
        return TransformCursorBuilder::RotateTop;
    case 6:
        return TransformCursorBuilder::RotateTopLeft;
    case 7:
    case 8:
        return TransformCursorBuilder::RotateLeft;
    case 9:
        return TransformCursorBuilder::RotateBottomLeft;
    case 14:
        return TransformCursorBuilder::RotateBottomRight;
    default:
        return TransformCursorBuilder::RotateBottom;
    }
}

} // namespace

QPolygonF pointBoundedPolygon(const QPointF &p, double r)
{
    return QPolygonF({p + QPointF(-r, -r), p + QPointF(r, -r), p + QPointF(r, r),
        p + QPointF(-r, r)});
}

QPolygonF lineBoundedPolygon(const QLineF &line, double halfWidth, double offset)
{
    const QPointF s = line.p1();
    const double length = line.length();
    const QPolygonF band({s + QPointF(-halfWidth, offset - halfWidth),
        s + QPointF(length + halfWidth, offset - halfWidth),
        s + QPointF(length + halfWidth, offset + halfWidth),
        s + QPointF(-halfWidth, offset + halfWidth)});
    // Each QTransform call applies before the earlier ones, so a point is first moved by -s,
    // turned, then moved back. The angle is negated because QLineF counts it counter-clockwise and
    // rotate() turns clockwise with y pointing down.
    QTransform turn;
    turn.translate(s.x(), s.y());
    turn.rotate(-line.angle());
    turn.translate(-s.x(), -s.y());
    return turn.map(band);
}

double polygonPerimeter(const QPolygonF &polygon)
{
    double perimeter = 0;
    for (int i = 1; i < polygon.size(); ++i)
        perimeter += distance(polygon.at(i - 1), polygon.at(i));
    return perimeter;
}

ScaleTransformTool::ScaleTransformTool(QObject *parent)
    : TransformTool(parent)
{
    const QPixmap center = LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("transform_center"));
    m_center.setPixmap(center, TransformItem::UnscaledPixmap);
    addControl(&m_center);
    for (TransformItem *handle : {&m_topLeft, &m_topRight, &m_bottomRight, &m_bottomLeft, &m_top,
             &m_bottom, &m_left, &m_right}) {
        handle->setPixmap(
            LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("transform_control_point")),
            TransformItem::UnscaledPixmap);
        addControl(handle);
    }
    m_center.setFlag(QGraphicsItem::ItemIsMovable);
    m_center.setFlag(QGraphicsItem::ItemSendsGeometryChanges);
}

ScaleTransformTool::~ScaleTransformTool() = default;

QString ScaleTransformTool::toolName() const
{
    return tr("Free");
}

QTransform ScaleTransformTool::getScale(int x, int y, double sx, double sy)
{
    QTransform scale;
    scale.translate(x, y);
    scale.scale(sx, sy);
    scale.translate(-x, -y);
    return scale;
}

void ScaleTransformTool::setProportionalScaling(bool enable)
{
    m_proportionalScaling = enable;
}

void ScaleTransformTool::reset()
{
    m_rect = QRectF();
    m_workingRect = QRectF();
    m_lastPoint = QPointF();
    m_lastRotationPoint = QPointF();
    m_rotationCenter = QPointF();
    m_currentItem = NoItem;
    m_transform = QTransform();
    m_centerPlaced = false;
    m_baseQuad.clear();
    m_currentQuad.clear();
}

void ScaleTransformTool::initializeControls(const QRectF &rect)
{
    m_rect = rect;
    // m_rect bounds the frame after the base transform, while m_workingRect is the untransformed
    // working rectangle. updateAllItems() therefore maps the latter through both transforms, and
    // rebuild() maps from the former with m_transform alone.
    m_workingRect = QRectF(workingRect());
    m_baseQuad = QPolygonF({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
    m_currentQuad = m_baseQuad;
    m_center.setPos(rect.center());
    m_topLeft.setPos(rect.topLeft());
    m_topRight.setPos(rect.topRight());
    m_bottomRight.setPos(rect.bottomRight());
    m_bottomLeft.setPos(rect.bottomLeft());
    updateRelatedItems();
    rebuild();
}

void ScaleTransformTool::initializeControls(const QPolygonF &polygon)
{
    initializeControls(polygon.boundingRect());
}

void ScaleTransformTool::updateControls()
{
    rebuild(false);
}

ScaleTransformTool::ItemId ScaleTransformTool::nearestItem(const QPoint &pos)
{
    const QPointF tl = m_topLeft.scenePos();
    const QPointF tr = m_topRight.scenePos();
    const QPointF br = m_bottomRight.scenePos();
    const QPointF bl = m_bottomLeft.scenePos();
    const QPolygonF quad({tl, tr, br, bl});
    m_grabOffset = QPointF();
    const double perimeter = polygonPerimeter(quad);
    if (perimeter == 0)
        return NoItem;
    // The perimeter leaves out the closing side: a 100 by 50 frame sums to 250, and 62.5 exceeds
    // 40, so r is 10. A 60 by 40 frame gives exactly 40 and gets the small reach of 1, so its
    // handles do not cover its inside.
    const double r = perimeter / 4 > 40 ? 10 : 1;
    if (containsPoint(pointBoundedPolygon(m_center.scenePos(), r), pos))
        return CenterItem;

    const QLineF topEdge(tl, tr);
    const QLineF rightEdge(tr, br);
    const QLineF bottomEdge(br, bl);
    const QLineF leftEdge(bl, tl);
    // Each band runs r past both ends of its edge, so neighbouring bands overlap at the corner.
    // With r 10 and the corner at (0, 0), the point (5, 5) lies in the top and left bands and is
    // taken as TopLeftItem.
    const bool top = containsPoint(lineBoundedPolygon(topEdge, r, 0), pos);
    const bool right = containsPoint(lineBoundedPolygon(rightEdge, r, 0), pos);
    const bool bottom = containsPoint(lineBoundedPolygon(bottomEdge, r, 0), pos);
    const bool left = containsPoint(lineBoundedPolygon(leftEdge, r, 0), pos);
    if (top && left)
        return TopLeftItem;
    if (top && right)
        return TopRightItem;
    if (bottom && right)
        return BottomRightItem;
    if (bottom && left)
        return BottomLeftItem;
    if (top || left) {
        if (m_proportionalScaling) {
            // The press may be far from the corner it stands for. mousePressEvent() subtracts this
            // offset, so the first step's delta starts at the corner and not at the pointer.
            m_grabOffset = QPointF(pos) - tl;
            return TopLeftItem;
        }
        return top ? TopItem : LeftItem;
    }
    if (bottom || right) {
        if (m_proportionalScaling) {
            m_grabOffset = QPointF(pos) - br;
            return BottomRightItem;
        }
        return bottom ? BottomItem : RightItem;
    }
    // These bands lie r to 3r inside each edge. In a 100 by 100 frame with r 10, (50, 20) rotates
    // and (35, 50) moves.
    for (const QLineF &edge : {topEdge, rightEdge, bottomEdge, leftEdge}) {
        if (containsPoint(lineBoundedPolygon(edge, r, 2 * r), pos))
            return RotateItem;
    }
    return containsPoint(quad, pos) ? MoveItem : RotateItem;
}

int ScaleTransformTool::topLeftIndex() const
{
    const QPointF tl = m_topLeft.scenePos();
    int index = 0;
    double nearest = 0;
    // The handles can lag behind the corners when updateAllItems() refuses a shape, so the index
    // is looked up by distance. Corners at equal distance go to the later index; an empty quad
    // gives 0.
    for (int i = 0; i < m_currentQuad.size() && i < 4; ++i) {
        const double d = distance(m_currentQuad.at(i), tl);
        if (i == 0 || d <= nearest) {
            nearest = d;
            index = i;
        }
    }
    return index;
}

QPointF ScaleTransformTool::correctedPoint(const QPointF &pos) const
{
    if (!m_proportionalScaling || m_currentItem < TopLeftItem || m_currentItem > BottomLeftItem)
        return pos;
    if (m_currentQuad.size() < 4 || m_pressQuad.size() < 4)
        return pos;
    const int i = topLeftIndex();
    // The diagonal comes from the corners at the press, so it stays the same line for the whole
    // drag. Counting from the top-left corner, press(0) is opposite press(2) and press(1) is
    // opposite press(3).
    const auto press = [this, i](int k) { return m_pressQuad.at((i + k) % 4); };
    QPointF from;
    QPointF through;
    switch (m_currentItem) {
    case TopLeftItem:
        from = press(2);
        through = press(0);
        break;
    case TopRightItem:
        from = press(3);
        through = press(1);
        break;
    case BottomRightItem:
        from = press(0);
        through = press(2);
        break;
    default:
        from = press(1);
        through = press(3);
        break;
    }
    // The pointer's distance from the opposite corner is laid off along the diagonal. From (0, 0)
    // through (100, 100), a pointer at (60, 80) is 100 away and becomes about (70.7, 70.7). A
    // distance is never negative, so the corner cannot pass the opposite one.
    return along(from, through, distance(pos, from));
}

void ScaleTransformTool::itemMoved(ItemId id, const QPointF &pos, const QPointF &delta)
{
    if (m_currentQuad.size() < 4) {
        updateAllItems();
        return;
    }
    const int i = topLeftIndex();
    const int iTL = i;
    const int iTR = (i + 1) % 4;
    const int iBR = (i + 2) % 4;
    const int iBL = (i + 3) % 4;
    const QPointF tl = m_currentQuad.at(iTL);
    const QPointF tr = m_currentQuad.at(iTR);
    const QPointF br = m_currentQuad.at(iBR);
    const QPointF bl = m_currentQuad.at(iBL);
    QPointF newTL = tl;
    QPointF newTR = tr;
    QPointF newBR = br;
    QPointF newBL = bl;
    const QPointF dy(0, delta.y());
    const QPointF dx(delta.x(), 0);
    switch (id) {
    case TopLeftItem:
        // The opposite corner stays fixed and the two neighbours slide along their sides from it,
        // with lengths taken from the moved corner. In a 100 by 100 frame at the origin, a delta
        // of (-20, 0) puts the bottom-left at (-20, 100) and the top-right at about (100, -2).
        newTL = tl + delta;
        newTR = along(br, tr, distance(newTL, bl));
        newBL = along(br, bl, distance(newTL, tr));
        break;
    case TopRightItem:
        newTR = tr + delta;
        newTL = along(bl, tl, distance(newTR, br));
        newBR = along(bl, br, distance(newTR, tl));
        break;
    case BottomRightItem:
        newBR = br + delta;
        newBL = along(tl, bl, distance(newBR, tr));
        newTR = along(tl, tr, distance(newBR, bl));
        break;
    case BottomLeftItem:
        newBL = bl + delta;
        newBR = along(tr, br, distance(newBL, tl));
        newTL = along(tr, tl, distance(newBL, br));
        break;
    case TopItem: {
        // One length, measured on the left side, is used for both sides, each along its own
        // direction. Only the vertical part of the delta counts: an upright frame 50 high dragged
        // by -10 becomes 60 high.
        const double length = distance(tl + dy, bl);
        newTL = along(bl, tl, length);
        newTR = along(br, tr, length);
        break;
    }
    case BottomItem: {
        const double length = distance(bl + dy, tl);
        newBL = along(tl, bl, length);
        newBR = along(tr, br, length);
        break;
    }
    case LeftItem: {
        const double length = distance(tl + dx, tr);
        newTL = along(tr, tl, length);
        newBL = along(br, bl, length);
        break;
    }
    case RightItem: {
        const double length = distance(tr + dx, tl);
        newTR = along(tl, tr, length);
        newBR = along(bl, br, length);
        break;
    }
    case MoveItem: {
        // A centre the user has not placed is put back from the transform in rebuild(), so only a
        // pinned one has to be carried along.
        if (m_centerPlaced)
            m_center.moveBy(delta.x(), delta.y());
        const QTransform move = QTransform::fromTranslate(delta.x(), delta.y());
        m_currentQuad = move.map(m_currentQuad);
        m_transform = m_transform * move;
        updateAllItems();
        return;
    }
    case RotateItem: {
        // angleTo() gives the counter-clockwise angle since the last step, not since the press, so
        // m_lastRotationPoint has to advance each time or the turns would add up too far.
        const double angle = QLineF(m_rotationCenter, m_lastRotationPoint)
                                 .angleTo(QLineF(m_rotationCenter, pos));
        rotate(angle);
        m_lastRotationPoint = pos;
        updateAllItems();
        return;
    }
    default:
        // Nothing to move: the frame scene drags the centre handle itself.
        updateAllItems();
        return;
    }
    // Written back only after the new corners were computed from the old ones, and at the
    // looked-up indices, so each corner keeps facing its partner in m_baseQuad.
    m_currentQuad[iTL] = newTL;
    m_currentQuad[iTR] = newTR;
    m_currentQuad[iBR] = newBR;
    m_currentQuad[iBL] = newBL;
    // The handles are placed from the transform of these corners, not the step before's.
    rebuild();
    updateAllItems();
}

void ScaleTransformTool::rotate(double angle)
{
    if (angle == 0)
        return;
    const QTransform turn = rotationAbout(m_rotationCenter, -angle);
    m_currentQuad = turn.map(m_currentQuad);
    m_transform = m_transform * turn;
    updateAllItems();
    // The step's own build of the turned corners (the redraw after it reports nothing).
    rebuild();
}

void ScaleTransformTool::updateAllItems()
{
    const QPolygonF frame = (baseTransform() * m_transform).map(QPolygonF(m_workingRect));
    QPointF crossing;
    // Diagonals that cross within both segments mean a convex quad. A crossed, dented or flat
    // frame fails, and the handles keep their last places while the transform stays as set.
    if (frame.size() < 4
        || QLineF(frame.at(0), frame.at(2)).intersects(QLineF(frame.at(1), frame.at(3)), &crossing)
            != QLineF::BoundedIntersection) {
        qDebug("ScaleTransformTool: Invalid transformation");
        return;
    }
    m_topLeft.setPos(frame.at(0));
    m_topRight.setPos(frame.at(1));
    m_bottomRight.setPos(frame.at(2));
    m_bottomLeft.setPos(frame.at(3));
    updateRelatedItems();
}

void ScaleTransformTool::updateRelatedItems()
{
    const auto middle = [](const TransformItem &a, const TransformItem &b) {
        return (a.pos() + b.pos()) / 2;
    };
    m_top.setPos(middle(m_topLeft, m_topRight));
    m_bottom.setPos(middle(m_bottomRight, m_bottomLeft));
    m_left.setPos(middle(m_topLeft, m_bottomLeft));
    m_right.setPos(middle(m_topRight, m_bottomRight));
}

void ScaleTransformTool::rebuild(bool reportFailure)
{
    if (m_baseQuad.size() < 4 || m_currentQuad.size() < 4)
        return;
    m_transform = QTransform();
    if (!QTransform::quadToQuad(m_baseQuad, m_currentQuad, m_transform) && reportFailure)
        qDebug("ScaleTransformTool: Failed to build transformation!");
    // The middle of the base rectangle is mapped, not averaged from the corners: under a
    // projective transform it lands where the frame's diagonals cross.
    if (!m_centerPlaced)
        m_center.setPos(m_transform.map(m_rect.center()));
}

void ScaleTransformTool::mousePressEvent(PaintMouseEvent &event)
{
    TransformTool::mousePressEvent(event);
    m_currentItem = nearestItem(event.pos());
    m_pressQuad = m_currentQuad;
    // From here rebuild() no longer moves the centre; without this each redraw would pull the
    // handle back to the middle while it is dragged.
    if (m_currentItem == CenterItem)
        m_centerPlaced = true;
    if (m_currentItem == RotateItem) {
        m_lastRotationPoint = event.localPos();
        m_rotationCenter = m_center.pos();
    }
    if (m_currentItem != NoItem)
        m_lastPoint = event.localPos() - m_grabOffset;
}

void ScaleTransformTool::dragTo(const QPointF &pos)
{
    const QPointF corrected = correctedPoint(pos);
    // itemMoved() leaves the transform built and places the handles itself.
    itemMoved(m_currentItem, corrected, corrected - m_lastPoint);
    // The corrected point is kept, not the pointer, so the next delta also runs along the
    // diagonal.
    m_lastPoint = corrected;
    preview();
    updateScene();
}

void ScaleTransformTool::mouseMovedEvent(PaintMouseEvent &event)
{
    TransformTool::mouseMovedEvent(event);
    dragTo(event.localPos());
}

void ScaleTransformTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    TransformTool::mouseReleaseEvent(event);
    dragTo(event.localPos());
    m_currentItem = NoItem;
    m_lastPoint = QPointF();
    m_pressQuad.clear();
}

void ScaleTransformTool::mouseMoveEvent(PaintMouseEvent &event)
{
    TransformTool::mouseMoveEvent(event);
    // A held item keeps its cursor even when the pointer leaves it. It also skips the hit test,
    // which would overwrite m_grabOffset.
    const ItemId item = m_currentItem != NoItem ? m_currentItem : nearestItem(event.pos());
    TransformCursorBuilder *cursor = cursorBuilder();
    if (!cursor || item == NoItem)
        return;
    switch (item) {
    case CenterItem:
        cursor->setCursorById(TransformCursorBuilder::Center);
        break;
    case TopLeftItem:
        cursor->setCursorById(TransformCursorBuilder::TopLeft);
        break;
    case TopRightItem:
        cursor->setCursorById(TransformCursorBuilder::TopRight);
        break;
    case BottomRightItem:
        cursor->setCursorById(TransformCursorBuilder::BottomRight);
        break;
    case BottomLeftItem:
        cursor->setCursorById(TransformCursorBuilder::BottomLeft);
        break;
    case TopItem:
    case BottomItem:
        cursor->setCursorById(TransformCursorBuilder::TopBottom);
        break;
    case LeftItem:
    case RightItem:
        cursor->setCursorById(TransformCursorBuilder::LeftRight);
        break;
    case MoveItem:
        cursor->setCursorById(TransformCursorBuilder::Default);
        break;
    default:
        cursor->setCursorById(
            rotationCursor(QLineF(m_center.pos(), event.localPos()).angle()));
        break;
    }
}
