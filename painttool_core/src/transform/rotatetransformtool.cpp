/*
 * Rotates by a drag or by fixed turns. A drag keeps a pivot, a start point and a current point;
 * rebuild() makes m_transform from their angle difference, and updateControls() shows it as two
 * lines and a label. Fixed turns of the content write m_transform between activate() and
 * deactivate(), while canvas turns switch the target, apply the transform themselves and put the
 * target back. QLineF angles grow counter-clockwise and the transform's clockwise, hence start
 * minus current.
 */
#include "transform/rotatetransformtool.h"

#include "ltui_styleconfig.h"
#include "base/paintmouseevent.h"

#include <QAction>
#include <QLineF>

#include <cmath>

namespace {

// The angle of the line from a to b, 0 when they coincide.
double angleOf(const QPointF &a, const QPointF &b)
{
    const QLineF line(a, b);
    return line.isNull() ? 0 : line.angle();
}

bool samePoint(const QPointF &a, const QPointF &b)
{
    return std::fabs(a.x() - b.x()) <= 1e-12 && std::fabs(a.y() - b.y()) <= 1e-12;
}

} // namespace

RotateTransformTool::RotateTransformTool(QObject *parent)
    : TransformTool(parent)
{
    m_center.setPixmap(
        LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("transform_center")),
        TransformItem::UnscaledPixmap);
    m_center.setCursorId(TransformCursorBuilder::Center);
    m_startLine.setLine(QLineF());
    m_currentLine.setLine(QLineF());
    m_label.setText(QString());
    m_startLine.setPen(QPen(QColor(192, 32, 32)));
    m_currentLine.setPen(QPen(QColor(32, 32, 192)));
    QFont font;
    font.setPixelSize(8);
    m_label.setFont(font);
    m_label.setPen(QPen(QColor(192, 32, 32)));
    for (TransformItem *item : {&m_center, &m_startLine, &m_currentLine, &m_label})
        addControl(item);

    struct Entry
    {
        QString text;
        const char *icon;
        bool button;
        void (RotateTransformTool::*slot)();
    };
    // The first three entries turn the whole canvas, the last three the content. The captions are
    // the same in both groups, so the slot tells them apart.
    const Entry entries[] = {
        {tr("Rotate 180"), nullptr, false, &RotateTransformTool::rotateCanvas180},
        {tr("Rotate 90 Left"), nullptr, false, &RotateTransformTool::rotateCanvas90Left},
        {tr("Rotate 90 Right"), nullptr, false, &RotateTransformTool::rotateCanvas90Right},
        {tr("Rotate 90 Left"), "rotate_90_left", true, &RotateTransformTool::rotate90Left},
        {tr("Rotate 90 Right"), "rotate_90_right", true, &RotateTransformTool::rotate90Right},
        {tr("Rotate 180"), "mirror_horizontal_on_point", true, &RotateTransformTool::rotate180},
    };
    for (const Entry &entry : entries) {
        const QIcon icon = entry.icon
            ? QIcon(LTStyleValue<QPixmap>(QString::fromLatin1(entry.icon)))
            : QIcon();
        QAction *action = addCommand(entry.text, icon, entry.button);
        connect(action, &QAction::triggered, this, entry.slot);
    }
}

QString RotateTransformTool::toolName() const
{
    return tr("Rotate");
}

QList<QPair<unsigned int, QWidget *>> RotateTransformTool::toolWidgets(int)
{
    return toolButtons();
}

void RotateTransformTool::reset()
{
    m_rect = QRectF();
    m_pivot = QPointF();
    m_startPoint = QPointF();
    m_currentPoint = QPointF();
    m_startAngle = 0;
    m_transform = QTransform();
    m_centerGrabbed = false;
}

void RotateTransformTool::initializeControls(const QRectF &rect)
{
    m_rect = rect;
    m_pivot = rect.center();
    m_startPoint = m_pivot;
    m_currentPoint = m_pivot;
    m_center.setPos(m_pivot);
    updateControls();
    // The points coincide here, so angleOf() gives 0 and the turn is m_startAngle alone: the
    // identity when reset() has run before.
    rebuild();
}

void RotateTransformTool::initializeControls(const QPolygonF &polygon)
{
    initializeControls(polygon.boundingRect());
}

void RotateTransformTool::updateControls()
{
    const QLineF start(m_pivot, m_startPoint);
    const QLineF current(m_pivot, m_currentPoint);
    m_startLine.setLine(start);
    m_currentLine.setLine(current);
    const double a = (start.isNull() || current.isNull()) ? 0 : current.angleTo(start);
    // Folds the angle to the shorter way round: a start at 0 and a current line at 90 degrees give
    // 270, shown as -90.0, while exactly 180 stays positive.
    const double shown = a <= 180 ? a : a - 360;
    m_label.setText(QString::asprintf("%+3.1f%c", shown, 0xB0));
    m_label.setPos(m_startPoint);
}

void RotateTransformTool::rebuild()
{
    // With the pivot at (0, 0), a drag from (10, 0) to (0, 10) goes from angle 0 to 270, giving
    // -270, the same turn as 90 clockwise.
    m_transform = rotationAbout(m_center.pos(), m_startAngle - angleOf(m_pivot, m_currentPoint));
}

void RotateTransformTool::refresh()
{
    rebuild();
    preview();
    updateScene();
}

void RotateTransformTool::mousePressEvent(PaintMouseEvent &event)
{
    TransformTool::mousePressEvent(event);
    const QPointF at = event.localPos();
    if (m_center.sceneBoundingRect().contains(at)) {
        // The pivot goes to the pointer so that the first drag step is measured from the press and
        // the handle does not jump. Angles are measured from m_pivot, whereas the turn is about
        // m_center.pos().
        m_pivot = at;
        m_centerGrabbed = true;
        return;
    }
    m_centerGrabbed = false;
    m_startPoint = at;
    m_currentPoint = at;
    m_startAngle = angleOf(m_pivot, at);
    refresh();
}

void RotateTransformTool::mouseMovedEvent(PaintMouseEvent &event)
{
    TransformTool::mouseMovedEvent(event);
    const QPointF at = event.localPos();
    if (m_centerGrabbed) {
        const QPointF step = at - m_pivot;
        m_center.moveBy(step.x(), step.y());
        m_pivot = at;
        m_startPoint = at;
        m_currentPoint = at;
        m_startAngle = 0;
        refresh();
        return;
    }
    // While the two points coincide, a movement only sets the zero direction and previews nothing;
    // a later one sets m_currentPoint and turns.
    if (samePoint(m_startPoint, m_currentPoint)) {
        m_startPoint = at;
        m_startAngle = angleOf(m_pivot, at);
        return;
    }
    m_currentPoint = at;
    refresh();
}

void RotateTransformTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    TransformTool::mouseReleaseEvent(event);
    m_centerGrabbed = false;
    refresh();
}

void RotateTransformTool::mouseDoubleClickEvent(PaintMouseEvent &event)
{
    event.accept();
}

void RotateTransformTool::rotateContent(double angle)
{
    activate();
    // Set directly, since rebuild() would take the angle from the gesture points instead.
    m_transform = rotationAbout(m_center.pos(), angle);
    preview();
    deactivate();
}

void RotateTransformTool::rotate180()
{
    rotateContent(180);
}

void RotateTransformTool::rotate90Left()
{
    rotateContent(-90);
}

void RotateTransformTool::rotate90Right()
{
    rotateContent(90);
}

void RotateTransformTool::rotateCanvas(int quarterTurns)
{
    // The target is switched before activation, so that the tool starts on the canvas, and is put
    // back only after deactivation.
    setTransformTarget(CanvasTarget);
    activateInStack();
    // Over an empty rectangle there is nothing to turn.
    bool formed = !m_rect.isEmpty();
    if (formed && quarterTurns == 2) {
        m_transform = rotationAbout(m_center.pos(), 180);
    } else if (formed) {
        // Turning a 4 x 2 rectangle at the origin about its centre would move its top-left corner
        // to (1, -1), so quads are used instead. One turn right sends (0, 0) to (2, 0) and (4, 0)
        // to (2, 4), filling 2 x 4 from the origin.
        const double x = m_rect.x();
        const double y = m_rect.y();
        const double w = m_rect.width();
        const double h = m_rect.height();
        const QPolygonF from(QVector<QPointF> {
            QPointF(x, y), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h)});
        // The quarter turn that lays (x, y, w, h) onto (x, y, h, w), same top-left corner.
        const QPolygonF to = quarterTurns < 0
            ? QPolygonF(QVector<QPointF> {QPointF(x, y + w), QPointF(x, y), QPointF(x + h, y),
                QPointF(x + h, y + w)})
            : QPolygonF(QVector<QPointF> {QPointF(x + h, y), QPointF(x + h, y + w),
                QPointF(x, y + w), QPointF(x, y)});
        QTransform mapping;
        formed = QTransform::quadToQuad(from, to, mapping);
        if (formed)
            m_transform = mapping;
    }
    if (formed)
        apply();
    // Clears the transform first, so that deactivate() runs with the identity and not with the
    // turn just applied. This cleanup also runs when no turn could be formed.
    reset();
    deactivate();
    setTransformTarget(ReceiverTarget);
}

void RotateTransformTool::rotateCanvas180()
{
    rotateCanvas(2);
}

void RotateTransformTool::rotateCanvas90Left()
{
    rotateCanvas(-1);
}

void RotateTransformTool::rotateCanvas90Right()
{
    rotateCanvas(1);
}
