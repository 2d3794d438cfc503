#include "panels/actioncontainer.h"

#include <QAction>

ActionContainer::ActionContainer(QObject *parent)
    : QObject(parent)
{ }

void ActionContainer::addAction(const QString &uuid, QAction *action)
{
    if (!action)
        return;
    if (!m_initialised) {
        m_containerAction = new QAction(this);
        m_containerAction->setText(action->text());
        m_containerAction->setIcon(action->icon());
        m_containerAction->setToolTip(action->toolTip());
        m_containerAction->setStatusTip(action->statusTip());
        m_containerAction->setWhatsThis(action->whatsThis());
        m_containerAction->setShortcuts(action->shortcuts());
        m_containerAction->setCheckable(action->isCheckable());
        m_containerAction->setChecked(action->isChecked());
        m_checkable = action->isCheckable();
        m_initialised = true;
    }
    m_actions.insert(uuid, action);
    if (m_checkable) {
        action->setChecked(m_containerAction->isChecked());
        connect(action, &QAction::toggled, m_containerAction, &QAction::setChecked);
        connect(m_containerAction, &QAction::toggled, action, &QAction::setChecked);
    } else if (m_defaultUuid.isEmpty()) {
        m_defaultUuid = uuid;
        connect(m_containerAction, &QAction::triggered, action, &QAction::trigger);
    }
}

void ActionContainer::retarget(QAction *action)
{
    disconnect(m_containerAction, &QAction::triggered, nullptr, nullptr);
    if (action)
        connect(m_containerAction, &QAction::triggered, action, &QAction::trigger);
}

void ActionContainer::setDefaultUuid(const QString &uuid)
{
    if (m_checkable)
        return;
    if (m_containerAction)
        retarget(m_actions.value(uuid, nullptr));
    m_defaultUuid = uuid;
}

void ActionContainer::activateTool(QString uuid)
{
    if (m_checkable || !m_containerAction)
        return;
    QAction *action = m_actions.value(uuid, nullptr);
    retarget(action ? action : m_actions.value(m_defaultUuid, nullptr));
}
