/*
 * Keeps clipboard routing, context menus and single-key shortcuts in step with the active tool.
 * Registrations are collected in lists and applied later, so an action or canvas added while a
 * tool is active shows up no sooner than the next tool change. Pasting and menus compare uuids and
 * so ignore the late deactivation of an earlier tool. Giving back shortcuts ignores the uuid, so
 * the old tool must be deactivated before a blocking one is activated.
 */
#include "canvas/interfacesubsystems.h"

#include "canvas/innerpaintcanvas.h"
#include "base/toolroles.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QRegExp>
#include <QStringList>

void PasteResolveSubsystem::setPasteResolver(PasteResolver *resolver)
{
    m_resolver = resolver;
    if (m_resolver)
        m_resolver->setResolveSubsytem(this);
}

void PasteResolveSubsystem::addPasteReceiver(
    const QString &uuid, const QString &mime, PasteReceiver *receiver)
{
    m_receivers.append({uuid, mime, receiver});
}

bool PasteResolveSubsystem::checkMime(const QMimeData *data) const
{
    for (const ReceiverInfo &info : m_receivers) {
        if (info.receiver && info.receiver->checkMime(data))
            return true;
    }
    return false;
}

void PasteResolveSubsystem::resolveMime(const QMimeData *data)
{
    if (!data)
        return;
    QList<ReceiverInfo> matches;
    const QStringList formats = data->formats();
    for (const QString &format : formats) {
        for (const ReceiverInfo &info : qAsConst(m_receivers)) {
            // The plain comparison is needed beside the expression: in image/svg+xml read as an
            // expression, the plus repeats the g, so it would not match the format of that very
            // name.
            if (info.mime == format
                || QRegExp(info.mime, Qt::CaseSensitive).exactMatch(format))
                matches.append(info);
        }
    }
    if (matches.isEmpty())
        return;
    // The list is not changed from here on, so a pointer into it stays valid. If one tool
    // registered image/.* and a later one image/png, PNG data matches both: the later tool gets it
    // while active, otherwise the earlier one does.
    const ReceiverInfo *chosen = &matches.first();
    for (const ReceiverInfo &match : qAsConst(matches)) {
        if (match.uuid == m_activeUuid) {
            chosen = &match;
            break;
        }
    }
    if (chosen->receiver)
        chosen->receiver->paste(data);
}

void PasteResolveSubsystem::activateTool(const QString &uuid)
{
    m_activeUuid = uuid;
}

void PasteResolveSubsystem::deactivateTool(const QString &uuid)
{
    if (m_activeUuid == uuid)
        m_activeUuid.clear();
}

void ContextMenuSubsystem::addCanvas(InnerPaintCanvas *canvas)
{
    m_canvases.append(canvas);
}

void ContextMenuSubsystem::removeCanvas(InnerPaintCanvas *canvas)
{
    // The list holds plain pointers that the next tool change dereferences, so a canvas must be
    // taken out before it is destroyed.
    m_canvases.removeAll(canvas);
}

void ContextMenuSubsystem::addContextAction(const QString &uuid, QAction *action)
{
    m_contextActions.insert(uuid, action);
}

void ContextMenuSubsystem::addAlwaysAcessibleAction(QAction *action)
{
    m_alwaysAccessible.append(action);
}

void ContextMenuSubsystem::activateTool(const QString &uuid)
{
    m_activeUuid = uuid;
    const QList<QAction *> toolActions = m_contextActions.values(uuid);
    for (InnerPaintCanvas *canvas : qAsConst(m_canvases)) {
        auto *menu = new QMenu();
        menu->addActions(m_alwaysAccessible);
        if (!menu->isEmpty())
            menu->addSeparator();
        menu->addActions(toolActions);
        if (menu->isEmpty()) {
            // A menu does not own the actions added to it, so they survive this.
            delete menu;
            canvas->setContextMenu(nullptr);
        } else {
            canvas->setContextMenu(menu);
        }
    }
}

void ContextMenuSubsystem::deactivateTool(const QString &uuid)
{
    if (uuid != m_activeUuid || m_alwaysAccessible.isEmpty())
        return;
    for (InnerPaintCanvas *canvas : qAsConst(m_canvases)) {
        auto *menu = new QMenu();
        menu->addActions(m_alwaysAccessible);
        canvas->setContextMenu(menu);
    }
}

bool ShortcutBlockSubsystem::isBlockable(const QKeySequence &sequence)
{
    if (sequence.count() != 1)
        return false;
    // Shift is left out of the mask: Shift+B is blockable, Ctrl+B is not.
    const int modifiers = Qt::CTRL | Qt::ALT | Qt::META;
    return (sequence[0] & modifiers) == 0;
}

void ShortcutBlockSubsystem::addActionToBlock(QAction *action)
{
    if (!action)
        return;
    // Copied as it stands now, so record an action while its shortcuts are in place. One with B
    // and Ctrl+B is stored with both, and blocking takes both away.
    const QList<QKeySequence> shortcuts = action->shortcuts();
    for (const QKeySequence &shortcut : shortcuts) {
        if (isBlockable(shortcut))
            m_recorded.append(qMakePair(QPointer<QAction>(action), shortcuts));
    }
}

void ShortcutBlockSubsystem::registerTool(const QString &uuid)
{
    m_blockingTools.insert(uuid);
}

QList<QAction *> ShortcutBlockSubsystem::recordedActions() const
{
    QList<QAction *> actions;
    // An action destroyed since it was recorded appears here as null.
    for (const auto &record : m_recorded)
        actions.append(record.first.data());
    return actions;
}

void ShortcutBlockSubsystem::activateTool(const QString &uuid)
{
    if (!m_blockingTools.contains(uuid))
        return;
    for (const auto &record : qAsConst(m_recorded)) {
        if (record.first)
            record.first->setShortcuts(QList<QKeySequence>());
    }
}

void ShortcutBlockSubsystem::deactivateTool(const QString &)
{
    for (const auto &record : qAsConst(m_recorded)) {
        if (record.first)
            record.first->setShortcuts(record.second);
    }
}
