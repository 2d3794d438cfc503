/*
 * Links or cuts one pair of terminals and keeps what is needed to reverse it. redo() and undo()
 * both run apply(), with opposite flags. Linking compares the partners of both ends before and
 * after and records those that vanished; the next cut links them again. Ends are stored as uid and
 * name, so a record holds no pointer to a node that may be deleted in the meantime.
 */
#include "ltcmdconnection.h"

#include "ovcore.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

namespace {

// The partners of terminal, as they are now.
QList<LTNodes::Terminal *> partnersOf(const LTNodes::Terminal *terminal)
{
    // The result is a copy on purpose: apply() compares it with the terminal's partners after
    // connect() has changed them.
    QList<LTNodes::Terminal *> partners;
    for (int i = 0; i < terminal->numConnections(); ++i)
        partners.append(terminal->connectedTo(i));
    return partners;
}

} // namespace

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
    // A missing terminal or host leaves its uid at -1, and apply() then returns before any lookup.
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
        if (connect) {
            // What each end held before; what is missing after the link is what it dropped.
            const QList<LTNodes::Terminal *> beforeA = partnersOf(terminalA);
            const QList<LTNodes::Terminal *> beforeB = partnersOf(terminalB);
            // Zero is taken as success, and only then is the old record replaced. For example, A
            // takes a single link and holds C: linking A to B leaves beforeA as {C} and the
            // partners as {B}, so the link A to C is recorded.
            if (terminalA->connect(terminalB) == 0) {
                m_dropped.clear();
                recordDropped(terminalA, beforeA);
                recordDropped(terminalB, beforeB);
            }
        } else {
            // The pair is cut before the old links are made again; otherwise a single-link
            // terminal would still be taken by this pair when its former partner comes back.
            terminalA->disconnect(terminalB, false);
            restoreDropped();
        }
    }
    // This is reached even when node B or a terminal was not found or the linking failed.
    if (m_core)
        m_core->updateUIAfterGraphOfNodeChanged(nodeA);
}

void LTCmdConnection::recordDropped(
    const LTNodes::Terminal *terminal, const QList<LTNodes::Terminal *> &before)
{
    const QList<LTNodes::Terminal *> after = partnersOf(terminal);
    const End own {terminal->hostNode()->graphUid(), terminal->name()};
    for (LTNodes::Terminal *partner : before) {
        // Comparing pointers is enough, as both lists are taken around a single connect() call. A
        // partner without a host has no uid to be found by later, so it is not recorded.
        if (after.contains(partner) || !partner->hostNode())
            continue;
        m_dropped.append({own, {partner->hostNode()->graphUid(), partner->name()}});
    }
}

void LTCmdConnection::restoreDropped()
{
    const auto terminalOf = [this](const End &end) -> LTNodes::Terminal * {
        LTNodes::Node *node = m_graph->findNode(end.uid, true);
        return node ? node->getTerminal(end.name) : nullptr;
    };
    for (const DroppedLink &link : qAsConst(m_dropped)) {
        LTNodes::Terminal *own = terminalOf(link.own);
        LTNodes::Terminal *partner = terminalOf(link.partner);
        // A node deleted since leaves its link out.
        if (own && partner)
            own->connect(partner);
    }
    // An emptied list keeps a further cut from making these links a second time. A command that
    // starts by cutting finds it empty and restores nothing.
    m_dropped.clear();
}
