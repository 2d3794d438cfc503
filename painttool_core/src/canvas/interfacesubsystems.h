#pragma once

// The subsystems that follow the active tool in matters of the user interface rather than
// painting: which tool receives clipboard data, which actions the canvases' context menus offer,
// and which single-key shortcuts are taken away while a tool that needs the keyboard (text entry)
// is active. Plain members of the facade, fed from the tools' registrations; none owns the
// resolver, receivers, actions or canvases it holds, and nothing is reported. GUI thread only.

#include "base/genericsubsystem.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>

QT_BEGIN_NAMESPACE
class QAction;
class QMimeData;
QT_END_NAMESPACE

class InnerPaintCanvas;
class PasteReceiver;
class PasteResolver;

// Decides which tool receives clipboard data. The resolver (the editor's paste tool) asks
// checkMime before a paste and then resolveMime; receivers are chosen by their mime patterns,
// preferring the active tool's entry.
class PasteResolveSubsystem : public GenericSubsystem
{
public:
    // One registration: the registering tool, a mime type or a regular expression over mime
    // types, and the receiver. A tool may register several (one per pattern).
    struct ReceiverInfo
    {
        QString uuid;
        QString mime;
        PasteReceiver *receiver = nullptr;
    };

    PasteResolveSubsystem() = default;
    PasteResolveSubsystem(const PasteResolveSubsystem &) = delete;
    PasteResolveSubsystem &operator=(const PasteResolveSubsystem &) = delete;

    // Stores the resolver and hands it this subsystem.
    void setPasteResolver(PasteResolver *resolver);
    PasteResolver *pasteResolver() const { return m_resolver; }
    void addPasteReceiver(const QString &uuid, const QString &mime, PasteReceiver *receiver);
    QList<ReceiverInfo> receivers() const { return m_receivers; }
    QString activeUuid() const { return m_activeUuid; }

    // True at the first receiver (in registration order) whose own checkMime accepts the data;
    // the patterns are not consulted.
    bool checkMime(const QMimeData *data) const;
    // Collects the entries whose mime equals a format of the data, or matches it whole as a
    // case-sensitive regular expression (formats in the data's order, entries in registration
    // order, an entry once per format it matches), and hands the data to one of them: the first
    // carrying the active uuid, else the first. No match: nothing happens. The receivers' own
    // checkMime is not asked.
    void resolveMime(const QMimeData *data);

    // Any uuid, registered or not, becomes the active one.
    void activateTool(const QString &uuid) override;
    // Clears the active uuid when it is this one.
    void deactivateTool(const QString &uuid) override;

private:
    PasteResolver *m_resolver = nullptr;
    QList<ReceiverInfo> m_receivers;
    QString m_activeUuid;
};

// Builds the canvases' context menus from the always-accessible actions and the active tool's
// context actions. Every canvas gets a menu of its own, which it owns; the actions are shared
// between the menus and belong to their tools.
class ContextMenuSubsystem : public GenericSubsystem
{
public:
    ContextMenuSubsystem() = default;
    ContextMenuSubsystem(const ContextMenuSubsystem &) = delete;
    ContextMenuSubsystem &operator=(const ContextMenuSubsystem &) = delete;

    // The facade adds the main inner canvas and every extra viewport's, and removes destroyed
    // ones.
    void addCanvas(InnerPaintCanvas *canvas);
    void removeCanvas(InnerPaintCanvas *canvas);
    QList<InnerPaintCanvas *> canvases() const { return m_canvases; }
    void addContextAction(const QString &uuid, QAction *action);
    void addAlwaysAcessibleAction(QAction *action);
    QString activeUuid() const { return m_activeUuid; }

    // Gives every canvas a new menu: the always-accessible actions, a separator when the menu
    // holds a visible action, then the uuid's context actions, the most recently added first. A
    // menu left empty is deleted and the canvas gets none.
    void activateTool(const QString &uuid) override;
    // For the active uuid and with always-accessible actions: every canvas gets a menu of just
    // those. Otherwise the menus stay until the next activation. The active uuid is kept.
    void deactivateTool(const QString &uuid) override;

private:
    QMultiHash<QString, QAction *> m_contextActions;
    QList<QAction *> m_alwaysAccessible;
    QList<InnerPaintCanvas *> m_canvases;
    QString m_activeUuid;
};

// Takes the single-key shortcuts (one key, no Ctrl, Alt or Meta; Shift allowed) away from the
// recorded actions while a blocking tool is active, and gives them back on every deactivation.
class ShortcutBlockSubsystem : public GenericSubsystem
{
public:
    ShortcutBlockSubsystem() = default;
    ShortcutBlockSubsystem(const ShortcutBlockSubsystem &) = delete;
    ShortcutBlockSubsystem &operator=(const ShortcutBlockSubsystem &) = delete;

    // Records (action, its whole current shortcut list) once for each of its blockable
    // shortcuts; an action without one is not recorded.
    void addActionToBlock(QAction *action);
    void registerTool(const QString &uuid);
    // The recorded actions in recording order (an action recorded twice appears twice).
    QList<QAction *> recordedActions() const;

    // A blocking tool's activation empties every recorded action's shortcuts.
    void activateTool(const QString &uuid) override;
    // Every deactivation, blocking tool or not, gives back the recorded shortcut lists.
    void deactivateTool(const QString &uuid) override;

    // Whether a key sequence is one key without Ctrl, Alt or Meta.
    static bool isBlockable(const QKeySequence &sequence);

private:
    // Actions of the application outside the tools may go before the editor does: a gone
    // action is skipped.
    QList<QPair<QPointer<QAction>, QList<QKeySequence>>> m_recorded;
    QSet<QString> m_blockingTools;
};
