#pragma once

#include "ltu_params.h"

#include <QList>
#include <QString>

namespace LTNodes {

class Node;

// One named connection point of a node: an input, an output or both. Two bit masks say what a
// terminal accepts as an input and offers as an output. Bit 0 (value 1) on either mask lets the
// terminal hold several links; without it a new link replaces the old one. Bits 1 to 31 name
// kinds of link: two terminals may be linked when the out-mask of one and the in-mask of the
// other share one of them (bit 0 alone never links).
//
// Links are symmetric: each side keeps the other in its list of partners, no pair is linked twice
// and both hosts of a link differ. The host node owns its terminals and disconnects them before it
// deletes them; a terminal never owns its partners. No locks: links change on the thread that owns
// the graph.
class Terminal
{
public:
    // A terminal of host without links; the help item is copied.
    Terminal(Node *host, const QString &name, unsigned inConnectFlags, unsigned outConnectFlags,
        const VAZevir::HelpItem &help);
    // Does not unlink: a terminal is deleted only after it was disconnected.
    virtual ~Terminal();

    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // Links this terminal with other. 0 on success, -1 when refused: other is null or this one,
    // the masks share no kind, the pair is already linked, both have the same host, or one of the
    // hosts' onConnect hooks vetoes. A single-link terminal first drops its old link; when the
    // link is then vetoed, the dropped links are given back (hooks and events as for a new link)
    // before -1 is returned. Both hosts'
    // hooks run before the link exists, NodeConnected goes out from both hosts after it.
    virtual int connect(Terminal *other);
    // Links the terminal of that name of node with this one, asking on node's terminal (so that
    // node's hook runs first); -1 when node is null or has no such terminal.
    virtual int connect(Node *node, const QString &name);
    virtual Node *hostNode() const;
    // The host of the partner at index, or null when index is outside 0..numConnections()-1.
    virtual Node *connectedToHost(int index) const;
    // The partner at index, or null when index is outside 0..numConnections()-1.
    virtual Terminal *connectedTo(int index) const;

    const QString &name() const { return m_name; }
    // True when s equals the name exactly (case-sensitive).
    bool named(const QString &s) const { return s == m_name; }
    const VAZevir::HelpItem &helpItem() const { return m_help; }

    unsigned inConnectFlags() const { return m_inConnectFlags; }
    unsigned outConnectFlags() const { return m_outConnectFlags; }
    // Replacing a mask leaves existing links in place.
    void setInConnectFlags(unsigned flags) { m_inConnectFlags = flags; }
    void setOutConnectFlags(unsigned flags) { m_outConnectFlags = flags; }

    int numConnections() const { return m_links.size(); }

    // Removes the link with other on both sides. Unless silent, each host whose side held the
    // link gets onDisconnect (while the link still exists) and then sends NodeDisconnected.
    // Does nothing for a terminal that is not linked with this one.
    void disconnect(Terminal *other, bool silent);
    // disconnect() with every partner of a snapshot of the link list.
    void disconnectAll(bool silent);

private:
    // Makes the link (both lists), marks the hosts' graphs dirty and sends NodeConnected from both
    // hosts; the hooks have run.
    void link(Terminal *other);
    // Gives back a link that a vetoed connect had dropped: the hooks run for their bookkeeping but
    // cannot refuse, since the link existed before.
    void relink(Terminal *other);

    QString m_name;
    VAZevir::HelpItem m_help;
    Node *const m_host;
    QList<Terminal *> m_links;
    unsigned m_inConnectFlags;
    unsigned m_outConnectFlags;
};

} // namespace LTNodes
