#include "ltcmdconnection.h"

#include "ovcore.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

LTCmdConnection::LTCmdConnection(OVCore *core, QWidget *view, LTNodes::NodeGraph *graph,
    LTNodes::Terminal *terminalA, LTNodes::Terminal *terminalB, bool connect)
    : m_core(core)
    , m_graph(graph)
    , m_connect(connect)
{
    Q_UNUSED(view)
    LTNodes::Node *hostA = terminalA ? terminalA->hostNode() : nullptr;
    LTNodes::Node *hostB = terminalB ? terminalB->hostNode() : nullptr;
    if (terminalA)
        m_nameA = terminalA->name();
    if (terminalB)
        m_nameB = terminalB->name();
    if (hostA)
        m_uidA = hostA->graphUid();
    if (hostB)
        m_uidB = hostB->graphUid();
    setText((connect ? tr("Connection") : tr("Break Connection")) + QLatin1Char(' ')
        + (hostA ? hostA->name() : QString()) + QStringLiteral("->")
        + (hostB ? hostB->name() : QString()));
}

void LTCmdConnection::redo()
{
    apply(m_connect);
}

void LTCmdConnection::undo()
{
    apply(!m_connect);
}

void LTCmdConnection::apply(bool connect)
{
    if (!m_graph || m_uidA < 0 || m_uidB < 0)
        return;
    LTNodes::Node *nodeA = m_graph->findNode(m_uidA, true);
    if (!nodeA)
        return;
    LTNodes::Node *nodeB = m_graph->findNode(m_uidB, true);
    LTNodes::Terminal *terminalA = nodeA->getTerminal(m_nameA);
    LTNodes::Terminal *terminalB = nodeB ? nodeB->getTerminal(m_nameB) : nullptr;
    if (terminalA && terminalB) {
        if (connect)
            terminalA->connect(terminalB);
        else
            terminalA->disconnect(terminalB, false);
    }
    if (m_core)
        m_core->updateUIAfterGraphOfNodeChanged(nodeA);
}
