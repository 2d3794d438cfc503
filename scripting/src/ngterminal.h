#pragma once

#include "nglists.h"
#include "ngnodewatch.h"
#include "ngrefcounted.h"

#include <string>

namespace LTNodes {
class Terminal;
}

namespace VEDoriro {

class NGNode;

// "Terminal": one connection point of a node as scripts see it: its name and link flags, its
// host node, the terminals linked with it, and single links made and removed.
//
// The wrapper does not own the terminal. It watches the terminal's host node and, on every use,
// checks that the terminal is still one of the host's terminals: once either is gone every call
// changes nothing, raises the script exception "Terminal no longer exists" on a running script
// and gives the neutral result (0, false, an empty text, null, an empty list) to a caller from
// C++. A terminal argument that is gone is refused like a null one. Handle arguments carry one
// reference that each operation releases before it returns. Runs on the thread that runs the
// scripts.
class NGTerminal : public NGRefCounted<NGTerminal>
{
public:
    explicit NGTerminal(LTNodes::Terminal *terminal);

    std::string name();
    unsigned int inConnectFlags();
    unsigned int outConnectFlags();
    // True when the two terminals were linked, false when refused (also for a null handle).
    bool connect(NGTerminal *other);
    // Removes the link with other, if there is one.
    void disconnect(NGTerminal *other);
    void disconnectAll();
    // A new wrapper of each linked terminal, in link order.
    NGTerminalList *connectedList();
    // A new wrapper of the node that owns the terminal.
    NGNode *hostNode();

    // The wrapped terminal; null once it or its host is gone.
    LTNodes::Terminal *terminal() const;

private:
    // The terminal when the wrapper is live; otherwise null, after raising the script exception
    // on a running script.
    LTNodes::Terminal *liveTerminal();

    LTNodes::Terminal *m_terminal;
    NGNodeWatch m_host;
};

} // namespace VEDoriro
