/*
 * Logs the name of each request in m_calls and keeps just the two uuids from what the requests
 * carry. The one working part is showParameterContainer, which swaps the parameter panel below the
 * notice.
 */
#include "ovtoolbrowser.h"

#include "ltparam.h"

#include <QBuffer>
#include <QLabel>
#include <QVBoxLayout>

OVToolBrowser::OVToolBrowser(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The tool browser is not there yet."), this), 0, Qt::AlignCenter);
}

void OVToolBrowser::adjustUIForTool(
    const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool)
{
    (void)descriptor;
    (void)tool;
    m_calls.append(QStringLiteral("adjustUIForTool"));
}

void OVToolBrowser::clearUndoStack()
{
    m_calls.append(QStringLiteral("clearUndoStack"));
}

void OVToolBrowser::displayToolsForNodeGraph(LTNodes::NodeGraph *graph)
{
    (void)graph;
    m_calls.append(QStringLiteral("displayToolsForNodeGraph"));
}

void OVToolBrowser::displayToolsForObject(LTNGObject *object)
{
    (void)object;
    m_calls.append(QStringLiteral("displayToolsForObject"));
}

void OVToolBrowser::setCurrentSubToolUuid(const QString &uuid)
{
    m_calls.append(QStringLiteral("setCurrentSubToolUuid"));
    m_currentSubToolUuid = uuid;
}

void OVToolBrowser::setCurrentToolUuid(const QString &uuid)
{
    m_calls.append(QStringLiteral("setCurrentToolUuid"));
    m_currentToolUuid = uuid;
}

LTParam *OVToolBrowser::showParameterContainer(VAZevir::IParameterContainer *container)
{
    m_calls.append(QStringLiteral("showParameterContainer"));
    // Deleting the child also takes it out of the layout and ends its connection; on the first
    // call the pointer is null and nothing happens.
    delete m_panel;
    // Reset before the null check, so that parameterPanel() does not return a deleted panel after
    // a null container.
    m_panel = nullptr;
    if (!container)
        return nullptr;
    m_panel = new LTParam(container, 0, -1, true, this);
    // The browser keeps no history of tool parameters yet: the snapshot of each edit, which
    // passes to whoever receives it, is dropped.
    connect(
        m_panel, &LTParam::addParamUndo, this, [](LTParam *, QBuffer *before) { delete before; });
    // Goes below the notice, which stays visible; the old panel is already gone, so there is at
    // most one.
    layout()->addWidget(m_panel);
    return m_panel;
}
