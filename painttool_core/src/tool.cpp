/*
 * Gives tools their default action and widgets and switches them on and off. Switching updates the
 * active flag and the action's check mark, emits a signal for the host and runs the onActivate or
 * onDeactivate hook that a concrete tool overrides. A canvas tool also brackets its painting with
 * a flag and a pair of signals.
 */
#include "tool.h"

#include <QAction>
#include <QIcon>

const QString SYSTEM_TOOL_CATEGORY = QStringLiteral("System tools");

// Drops the role numbers and keeps the order.
ActionList::operator QList<QAction *>() const
{
    QList<QAction *> actions;
    actions.reserve(size());
    for (const QPair<unsigned int, QAction *> &entry : *this)
        actions.append(entry.second);
    return actions;
}

Tool::Tool(QObject *parent)
    : QObject(parent)
{ }

QWidget *Tool::toolSettings()
{
    return nullptr;
}

QList<QPair<unsigned int, QWidget *>> Tool::toolWidgets(int mask)
{
    (void)mask;
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (QWidget *settings = toolSettings())
        widgets.append(qMakePair(8u, settings));
    return widgets;
}

ActionList Tool::toolActions()
{
    // Made on first use, not in the constructor, where the virtual toolIcon and toolName would not
    // yet reach the derived tool. Until then m_action is null, hence the checks below.
    if (!m_action) {
        m_action = new QAction(QIcon(toolIcon()), toolName(), this);
        m_action->setCheckable(true);
        m_action->setChecked(false);
        m_action->setToolTip(toolName());
        m_action->setStatusTip(toolName());
        connect(m_action, &QAction::triggered, this, &Tool::activate);
    }
    ActionList actions;
    actions.append(qMakePair(0x1u, m_action));
    return actions;
}

void Tool::onActivate() { }

void Tool::onDeactivate() { }

void Tool::activate()
{
    m_active = true;
    if (m_action)
        m_action->setChecked(true);
    // Directly connected receivers finish before onActivate starts. Deactivation runs the other
    // way round: the hook cleans up first, then the signal goes out.
    emit activated(uuid());
    onActivate();
}

void Tool::deactivate()
{
    m_active = false;
    if (m_action)
        m_action->setChecked(false);
    onDeactivate();
    emit deactivated(uuid());
}

void Tool::activateInStack()
{
    if (m_action)
        m_action->setChecked(true);
    emit activatedInStack(uuid());
    onActivate();
}

void Tool::deactivateInStack()
{
    deactivate();
}

void Tool::changeCursor(CursorBuilder *cursor)
{
    emit cursorChanged(cursor);
}

CanvasTool::CanvasTool(QObject *parent)
    : Tool(parent)
{ }

void CanvasTool::beginPainting()
{
    // Set before the signal, so that receivers already see the new state.
    m_painting = true;
    emit paintBegin();
}

void CanvasTool::finishPainting()
{
    m_painting = false;
    emit paintFinished();
}
