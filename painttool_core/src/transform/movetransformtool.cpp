/*
 * Turns a drag into a growing whole-pixel translation: a press records the position, and later
 * moves and an accepted release go through moveTo(), which adds the step to both m_offset and
 * m_transform. The two grow in lockstep over successive drags and are cleared together by reset().
 * The handle is placed from m_rect plus m_offset, so both must be current before updateControls()
 * runs.
 */
#include "transform/movetransformtool.h"

#include "ltui_styleconfig.h"
#include "base/paintmouseevent.h"

#include <QAction>
#include <QCoreApplication>

MoveTransformTool::MoveTransformTool(QObject *parent)
    : TransformTool(parent)
{
    m_center.setPixmap(
        LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("transform_center")),
        TransformItem::UnscaledPixmap);
    addControl(&m_center);

    // The portable form of the shortcut does not vary with the locale, so the string looked up for
    // translation stays the same.
    const QString tip = QStringLiteral("Move (")
        + ACTIVATE_SHORTCUT.toString(QKeySequence::PortableText) + QStringLiteral(")");
    m_action = new QAction(toolIcon(), toolName(), this);
    const QString translated
        = QCoreApplication::translate("TransformTool", tip.toLatin1().constData());
    m_action->setToolTip(translated);
    m_action->setStatusTip(translated);
    m_action->setCheckable(true);
    m_action->setChecked(false);
    m_action->setShortcut(ACTIVATE_SHORTCUT);
    connect(m_action, &QAction::triggered, this, &Tool::activate);
    m_actions.append({1, m_action});
}

MoveTransformTool::~MoveTransformTool() = default;

QString MoveTransformTool::toolName() const
{
    return QCoreApplication::translate("TransformTool", "Move Tool");
}

QPixmap MoveTransformTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("move_icon"));
}

void MoveTransformTool::onActivate()
{
    // setChecked() emits toggled(), not triggered(), so this does not run the connection to
    // activate() again.
    m_action->setChecked(true);
    TransformTool::onActivate();
}

void MoveTransformTool::onDeactivate()
{
    m_action->setChecked(false);
    TransformTool::onDeactivate();
}

void MoveTransformTool::reset()
{
    m_offset = QPoint();
    m_lastPos = QPoint();
    m_transform = QTransform();
    m_rect = QRectF();
}

void MoveTransformTool::initializeControls(const QRectF &rect)
{
    m_rect = rect;
    updateControls();
}

void MoveTransformTool::initializeControls(const QPolygonF &polygon)
{
    initializeControls(polygon.boundingRect());
}

void MoveTransformTool::updateControls()
{
    m_center.setPos(m_rect.center() + QPointF(m_offset));
}

void MoveTransformTool::mousePressEvent(PaintMouseEvent &event)
{
    TransformTool::mousePressEvent(event);
    m_lastPos = event.pos();
}

void MoveTransformTool::mouseMovedEvent(PaintMouseEvent &event)
{
    TransformTool::mouseMovedEvent(event);
    moveTo(event.pos());
}

void MoveTransformTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    TransformTool::mouseReleaseEvent(event);
    if (!event.isAccepted())
        return;
    moveTo(event.pos());
}

void MoveTransformTool::moveTo(const QPoint &pos)
{
    // Pressed at (10, 10) and dragged to (13, 8), then (15, 8), the steps are (3, -2) and (2, 0),
    // which adds (5, -2) to both the offset and the translation.
    const QPoint step = pos - m_lastPos;
    if (step.isNull())
        return;
    m_lastPos = pos;
    m_offset += step;
    m_transform.translate(step.x(), step.y());
    preview();
    updateScene();
}
