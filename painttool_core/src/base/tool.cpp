/*
 * Runs the shared life cycle of tools: their action, activation signals, painting state and the
 * widgets they lend to hosts. Triggering the action calls activate, which announces the tool
 * before its onActivate hook runs; deactivate runs the hook first and announces afterwards. Widget
 * ownership follows the Qt parent: a host places a widget, and release hands the kept ones back to
 * their tool before the host is destroyed.
 */
#include "base/tool.h"

#include <QAction>
#include <QIcon>
#include <QWidget>

const QString SYSTEM_TOOL_CATEGORY = QStringLiteral("System tools");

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

Tool::~Tool()
{
    // A kept widget that still has a parent is left for that parent to delete. The QPointer is
    // null for one destroyed elsewhere, which prevents a second delete.
    for (const QPointer<QWidget> &widget : qAsConst(m_keptWidgets)) {
        if (widget && !widget->parent())
            delete widget.data();
    }
}

bool Tool::keepsWidget(const QWidget *widget) const
{
    if (!widget)
        return false;
    for (const QPointer<QWidget> &kept : m_keptWidgets) {
        if (kept == widget)
            return true;
    }
    return false;
}

void Tool::keepWidget(QWidget *widget)
{
    if (widget && !keepsWidget(widget))
        m_keptWidgets.append(widget);
}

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
    // Created on first request and reused, so repeated calls share one checked state; the tool is
    // its QObject parent and deletes it.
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
    // setChecked does not emit triggered, so this cannot call activate again.
    if (m_action)
        m_action->setChecked(true);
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
    // m_active is left as it was, unlike in activate, although the same hook runs.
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
    // Set before the signal so that directly connected slots already see the new state.
    m_painting = true;
    emit paintBegin();
}

void CanvasTool::finishPainting()
{
    m_painting = false;
    emit paintFinished();
}

void ToolWidgetHost::place(Tool *tool, QWidget *widget)
{
    if (!widget)
        return;
    const bool kept = tool && tool->keepsWidget(widget);
    m_placed.append({tool, widget, kept});
}

void ToolWidgetHost::drop(Tool *tool, QWidget *widget)
{
    // A widget with a parent belongs to that parent, and a kept one to its tool; what remains has
    // no other owner here.
    if (!widget || widget->parent())
        return;
    if (tool && tool->keepsWidget(widget))
        return;
    delete widget;
}

void ToolWidgetHost::release(QWidget *host)
{
    for (const Placed &placed : qAsConst(m_placed)) {
        QWidget *widget = placed.widget;
        // A kept widget another host took since is no longer this host's to give back; one whose
        // tool went first goes with the host.
        if (!widget || !placed.kept || !placed.tool || !host)
            continue;
        if (widget != host && !host->isAncestorOf(widget))
            continue;
        widget->hide();
        // Without a parent the widget survives the host's destruction, and the tool's destructor
        // becomes responsible for it. Widgets skipped above stay where they are.
        widget->setParent(nullptr);
    }
    m_placed.clear();
}
