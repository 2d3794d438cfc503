/*
 * Turns a drag, a button or an action into a mirror about the centre lines of m_rect. Each of them
 * sets m_mirrorAxis and m_sign and lets rebuild() compose the mirror onto m_transform. A drag adds
 * to the transform it finds, while the buttons and canvas actions start from the identity and run
 * activation, mirror and deactivation in one call.
 */
#include "transform/fliptransformtool.h"

#include "ltui_styleconfig.h"
#include "base/paintmouseevent.h"

#include <QAction>

#include <cmath>

FlipTransformTool::FlipTransformTool(QObject *parent)
    : TransformTool(parent)
{
    const QString horizontal = tr("Flip Horizontal");
    const QString vertical = tr("Flip Vertical");
    const QIcon horizontalIcon(LTStyleValue<QPixmap>(QStringLiteral("mirror_horizontal")));
    const QIcon verticalIcon(LTStyleValue<QPixmap>(QStringLiteral("mirror_vertical")));
    struct Entry
    {
        const QString &text;
        const QIcon &icon;
        bool button;
        void (FlipTransformTool::*slot)();
    };
    const Entry entries[] = {
        {horizontal, horizontalIcon, false, &FlipTransformTool::flipCanvasHorizontal},
        {vertical, verticalIcon, false, &FlipTransformTool::flipCanvasVertical},
        {horizontal, horizontalIcon, true, &FlipTransformTool::flipHorizontal},
        {vertical, verticalIcon, true, &FlipTransformTool::flipVertical},
    };
    for (const Entry &entry : entries) {
        QAction *action = addCommand(entry.text, entry.icon, entry.button);
        connect(action, &QAction::triggered, this, entry.slot);
    }
}

QString FlipTransformTool::toolName() const
{
    return tr("Flip");
}

QList<QPair<unsigned int, QWidget *>> FlipTransformTool::toolWidgets(int)
{
    return toolButtons();
}

void FlipTransformTool::reset()
{
    m_rect = QRectF();
    m_transform = QTransform();
    m_pressPosition = QPointF();
    m_mirrorAxis = 0;
    m_sign = 1;
}

void FlipTransformTool::initializeControls(const QRectF &rect)
{
    m_rect = rect;
    updateControls();
    // With axis 0, as after reset(), this returns at once and only the rectangle is stored.
    rebuild();
}

void FlipTransformTool::initializeControls(const QPolygonF &polygon)
{
    initializeControls(polygon.boundingRect());
}

void FlipTransformTool::rebuild()
{
    if (m_mirrorAxis != 1 && m_mirrorAxis != 2)
        return;
    const QPointF c = m_rect.center();
    QTransform mirror;
    // Points meet these calls in reverse order: centre to origin, half turn, back again. For a 100
    // x 40 rectangle at the origin, axis 1 sends (10, 5) to (10, 35).
    mirror.translate(c.x(), c.y());
    mirror.rotate(m_sign * 180.0, m_mirrorAxis == 1 ? Qt::XAxis : Qt::YAxis);
    mirror.translate(-c.x(), -c.y());
    m_transform = m_transform * mirror;
}

void FlipTransformTool::mousePressEvent(PaintMouseEvent &event)
{
    TransformTool::mousePressEvent(event);
    m_pressPosition = event.localPos();
    // Cleared so that a rebuild() before the release cannot compose the previous gesture's mirror
    // again.
    m_mirrorAxis = 0;
}

void FlipTransformTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    TransformTool::mouseReleaseEvent(event);
    const QPointF delta = event.localPos() - m_pressPosition;
    if (delta.isNull())
        return;
    // A drag of (-40, 10) gives axis 2 with sign -1; an exact diagonal such as (30, 30) falls to
    // axis 1.
    if (std::fabs(delta.x()) > std::fabs(delta.y())) {
        m_mirrorAxis = 2;
        m_sign = delta.x() < 0 ? -1 : 1;
    } else {
        m_mirrorAxis = 1;
        m_sign = delta.y() < 0 ? -1 : 1;
    }
    rebuild();
    preview();
    updateScene();
}

void FlipTransformTool::flipContent(int axis)
{
    activate();
    // Cleared after activate(), so exactly one mirror is composed whatever the activation left
    // here.
    m_transform = QTransform();
    m_mirrorAxis = axis;
    m_sign = 1;
    rebuild();
    preview();
    deactivate();
}

void FlipTransformTool::flipHorizontal()
{
    flipContent(1);
}

void FlipTransformTool::flipVertical()
{
    flipContent(2);
}

void FlipTransformTool::flipCanvas(int axis)
{
    // The target has to be set before the activation and goes back to the receiver at the end, or
    // later gestures would work on the canvas.
    setTransformTarget(CanvasTarget);
    activateInStack();
    m_transform = QTransform();
    m_mirrorAxis = axis;
    m_sign = 1;
    // Over an empty rectangle there is nothing to mirror.
    if (!m_rect.isEmpty()) {
        rebuild();
        apply();
    }
    reset();
    deactivate();
    setTransformTarget(ReceiverTarget);
}

void FlipTransformTool::flipCanvasHorizontal()
{
    flipCanvas(1);
}

void FlipTransformTool::flipCanvasVertical()
{
    flipCanvas(2);
}
