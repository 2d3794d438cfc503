/*
 * Offers two paste commands that pass the system clipboard's data to m_subsystem. Their actions
 * are switched on and off by updateEnabled(), which runs at construction, whenever the clipboard
 * changes and when a subsystem is set. Both commands wrap their work in activateInStack() and
 * deactivate(), and these must stay paired on every way out.
 */
#include "selection/pasteresolvertool.h"

#include "canvas/interfacesubsystems.h"
#include "document/layermgr.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>

const QString PasteResolverTool::UUID = QStringLiteral("{396ffafa-fb59-4672-b178-bf688a2f7598}");

namespace {

// Makes the action without a parent, so whoever calls this has to delete it.
QAction *pasteAction(const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, nullptr);
    action->setToolTip(text);
    action->setStatusTip(text);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

PasteResolverTool::PasteResolverTool(QObject *parent)
    : Tool(parent)
{
    m_newLayerAction = pasteAction(tr("Paste in New Layer"), QKeySequence(QKeySequence::Paste));
    connect(m_newLayerAction, &QAction::triggered, this, &PasteResolverTool::paste);
    m_currentLayerAction = pasteAction(
        tr("Paste in Current Layer"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    connect(m_currentLayerAction, &QAction::triggered, this, &PasteResolverTool::pasteInCurrent);
    // The tool is the connection's context object, so the clipboard, which outlives it, stops
    // calling once the tool is destroyed.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
        &PasteResolverTool::updateEnabled);
    // Sets the starting state; with no subsystem yet, both actions begin disabled.
    updateEnabled();
}

PasteResolverTool::~PasteResolverTool()
{
    // Made without parent so that a host may place them anywhere; they go with the tool.
    delete m_newLayerAction.data();
    delete m_currentLayerAction.data();
}

QString PasteResolverTool::toolName() const
{
    return tr("Paste");
}

QPixmap PasteResolverTool::toolIcon() const
{
    return QPixmap();
}

QWidget *PasteResolverTool::toolSettings()
{
    return nullptr;
}

QList<QPair<unsigned int, QWidget *>> PasteResolverTool::toolWidgets(int places)
{
    (void)places;
    return {};
}

QString PasteResolverTool::uuid() const
{
    return UUID;
}

QString PasteResolverTool::category() const
{
    return QStringLiteral("Core tools");
}

void PasteResolverTool::setup(ToolHandler *handler)
{
    handler->registerTool(uuid(), this, true);
    handler->registerPasteResolver(this);
    handler->registerLayerGenerator(uuid(), this);
}

ActionList PasteResolverTool::toolActions()
{
    ActionList actions;
    actions.append(qMakePair(32u, m_newLayerAction));
    actions.append(qMakePair(32u, m_currentLayerAction));
    return actions;
}

// A new subsystem may take other data, so the actions are judged again at once instead of at the
// next clipboard change. Null disables both.
void PasteResolverTool::setResolveSubsytem(PasteResolveSubsystem *subsystem)
{
    m_subsystem = subsystem;
    updateEnabled();
}

void PasteResolverTool::updateEnabled()
{
    const bool taken = m_subsystem
        && m_subsystem->checkMime(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
    // The loop holds plain pointers taken from the guarded ones, so an action already deleted
    // shows up as null and is skipped.
    for (QAction *action : {m_newLayerAction.data(), m_currentLayerAction.data()}) {
        if (action)
            action->setEnabled(taken);
    }
}

void PasteResolverTool::setLayerManager(LayerMgr *manager)
{
    m_layerManager = manager;
}

// Checks the data again rather than relying on the action's enabled state, since the slot adds a
// layer before it resolves.
void PasteResolverTool::paste()
{
    activateInStack();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (m_subsystem && m_subsystem->checkMime(data)) {
        // The order matters: checking first means that refused data leaves no empty layer behind,
        // and adding the layer before resolving means that it exists when the data is delivered.
        // Without a layer manager the data is still resolved.
        if (m_layerManager)
            m_layerManager->addLayer();
        m_subsystem->resolveMime(data);
    }
    deactivate();
}

// Adds no layer, so there is nothing to hold back and the data goes straight to the subsystem.
void PasteResolverTool::pasteInCurrent()
{
    activateInStack();
    if (m_subsystem)
        m_subsystem->resolveMime(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
    deactivate();
}
