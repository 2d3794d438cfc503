/*
 * Registers the export command and, on activation, builds a short-lived ExportToolDialog over the
 * current document's layers. Both ways into an export end in that dialog's saveImage, which asks
 * for the file and writes it.
 */
#include "document/exporttool.h"

#include "document/document.h"
#include "document/exporttooldialog.h"
#include "document/layermgr.h"
#include "base/toolhandler.h"

#include "ltui_userprompts.h"

#include <QAction>

ExportTool::ExportTool(QObject *parent)
    : Tool(parent)
{
    auto *action = new QAction(QStringLiteral("Export..."), this);
    action->setToolTip(tr("Export"));
    action->setStatusTip(tr("Export"));
    connect(action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(0x10u, action));
}

QString ExportTool::toolName() const
{
    return tr("Export...");
}

QPixmap ExportTool::toolIcon() const
{
    return QPixmap();
}

void ExportTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->noAutoActivation(UUID);
}

ActionList ExportTool::toolActions()
{
    return m_actions;
}

void ExportTool::onActivate()
{
    KHDocument *document = m_layerManager ? m_layerManager->currentDocument() : nullptr;
    if (!document)
        return;
    ExportToolDialog dialog(document->layers(), nullptr);
    // A lone layer's own picture is handed over directly, so the composite is not used and the
    // quality stays at -1. With no extra entry the answer is an empty string in every case, so it
    // is dropped.
    if (document->layersCount() == 1)
        dialog.saveImage(document->layer(0).toImage(), QString(), QString());
    else
        OVUserPrompts::execDialog(&dialog);
}

QString ExportTool::saveImage(
    const QImage &image, const QString &extra, const QString &suggestedName)
{
    KHDocument *document = m_layerManager ? m_layerManager->currentDocument() : nullptr;
    if (!document)
        return QString();
    ExportToolDialog dialog(document->layers(), nullptr);
    return dialog.saveImage(image, extra, suggestedName);
}
