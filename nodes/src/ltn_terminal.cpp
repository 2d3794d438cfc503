#include "ltn_terminal.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

namespace LTNodes {

namespace {

// Bit 0 lets a terminal hold several links; it names no kind of link.
constexpr unsigned multiLinkBit = 1u;

bool masksMatch(const Terminal *a, const Terminal *b)
{
    const unsigned shared = (b->inConnectFlags() & a->outConnectFlags())
        | (b->outConnectFlags() & a->inConnectFlags());
    return (shared & ~multiLinkBit) != 0;
}

bool holdsSeveralLinks(const Terminal *t)
{
    return ((t->inConnectFlags() | t->outConnectFlags()) & multiLinkBit) != 0;
}

// Drops the links of a single-link terminal that is about to get a new one; returns the partners
// it had, so that a vetoed link can give them back.
QList<Terminal *> dropOldLinks(Terminal *t)
{
    QList<Terminal *> dropped;
    if (t->numConnections() == 0 || holdsSeveralLinks(t))
        return dropped;
    for (int i = 0; Terminal *partner = t->connectedTo(i); ++i)
        dropped.append(partner);
    t->disconnectAll(false);
    return dropped;
}

void markParentDirty(Node *host)
{
    if (host && host->parentGraph())
        host->parentGraph()->setDirty();
}

} // namespace

Terminal::Terminal(Node *host, const QString &name, unsigned inConnectFlags,
    unsigned outConnectFlags, const VAZevir::HelpItem &help)
    : m_name(name)
    , m_help(help)
    , m_host(host)
    , m_inConnectFlags(inConnectFlags)
    , m_outConnectFlags(outConnectFlags)
{ }

Terminal::~Terminal() = default;

int Terminal::connect(Terminal *other)
{
    if (!other || other == this)
        return -1;
    if (!masksMatch(this, other))
        return -1;
    if (m_links.contains(other))
        return -1;
    Node *const host = hostNode();
    Node *const otherHost = other->hostNode();
    if (otherHost == host)
        return -1;

    const QList<Terminal *> droppedHere = dropOldLinks(this);
    const QList<Terminal *> droppedThere = dropOldLinks(other);

    const bool accepted = (!host || host->onConnect(this, other) >= 0)
        && (!otherHost || otherHost->onConnect(other, this) >= 0);
    if (!accepted) {
        for (Terminal *partner : droppedHere)
            relink(partner);
        for (Terminal *partner : droppedThere)
            other->relink(partner);
        return -1;
    }
    link(other);
    return 0;
}

void Terminal::link(Terminal *other)
{
    Node *const host = hostNode();
    Node *const otherHost = other->hostNode();
    markParentDirty(host);
    markParentDirty(otherHost);
    m_links.append(other);
    other->m_links.append(this);
    if (host)
        host->sendNotification(NodeSubscriber::NodeConnected);
    if (otherHost)
        otherHost->sendNotification(NodeSubscriber::NodeConnected);
}

void Terminal::relink(Terminal *other)
{
    if (m_links.contains(other))
        return;
    if (Node *host = hostNode())
        host->onConnect(this, other);
    if (Node *otherHost = other->hostNode())
        otherHost->onConnect(other, this);
    link(other);
}

int Terminal::connect(Node *node, const QString &name)
{
    if (!node)
        return -1;
    Terminal *target = node->getTerminal(name);
    if (!target)
        return -1;
    return target->connect(this);
}

Node *Terminal::hostNode() const
{
    return m_host;
}

Node *Terminal::connectedToHost(int index) const
{
    Terminal *partner = connectedTo(index);
    return partner ? partner->hostNode() : nullptr;
}

Terminal *Terminal::connectedTo(int index) const
{
    if (index < 0 || index >= m_links.size())
        return nullptr;
    return m_links.at(index);
}

void Terminal::disconnect(Terminal *other, bool silent)
{
    if (!other)
        return;
    Node *const host = hostNode();
    Node *const otherHost = other->hostNode();

    bool removedHere = false;
    const int here = m_links.indexOf(other);
    if (here >= 0) {
        if (!silent && host)
            host->onDisconnect(this, other);
        // The hook may have changed the list; remove the entry wherever it is now.
        removedHere = m_links.removeOne(other);
    }
    bool removedThere = false;
    const int there = other->m_links.indexOf(this);
    if (there >= 0) {
        if (!silent && otherHost)
            otherHost->onDisconnect(other, this);
        removedThere = other->m_links.removeOne(this);
    }
    if (silent)
        return;
    if (removedHere && host)
        host->sendNotification(NodeSubscriber::NodeDisconnected);
    if (removedThere && otherHost)
        otherHost->sendNotification(NodeSubscriber::NodeDisconnected);
}

void Terminal::disconnectAll(bool silent)
{
    const QList<Terminal *> snapshot = m_links;
    for (Terminal *partner : snapshot)
        disconnect(partner, silent);
}

} // namespace LTNodes
