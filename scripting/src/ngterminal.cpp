/*
 * Lets scripts read and relink one connection point of a node through a pointer that may go stale.
 * Script operations resolve that pointer afresh through liveTerminal(), which builds on
 * terminal(), and then work on the raw terminal only if the result is not null. Registration is
 * split into several functions because AngelScript resolves type names while a declaration is
 * being registered: the types have to exist before the methods that return lists or nodes are
 * added.
 */
#include "ngterminal.h"

#include "nghandleargument.h"
#include "ngnode.h"
#include "vedorirocore.h"
#include "vedoriroregistration_p.h"

#include "ltn_node.h"
#include "ltn_terminal.h"

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

// The terminal must not be null, because its host is read here to start the watch.
NGTerminal::NGTerminal(LTNodes::Terminal *terminal)
    : m_terminal(terminal)
    , m_host(terminal->hostNode())
{ }

LTNodes::Terminal *NGTerminal::terminal() const
{
    // The host may drop a terminal and keep living; then the pointer names nothing.
    LTNodes::Node *host = m_host.node();
    // The host is tested first because its list is read next. The search compares addresses only,
    // so m_terminal is not dereferenced before it is known to be in the list.
    if (!host || !host->terminalList().contains(m_terminal))
        return nullptr;
    return m_terminal;
}

LTNodes::Terminal *NGTerminal::liveTerminal()
{
    LTNodes::Terminal *terminal = this->terminal();
    // Control comes back here after the exception is raised, so callers still have to test the
    // result for null before using it.
    if (!terminal)
        raiseScriptException("Terminal no longer exists");
    return terminal;
}

std::string NGTerminal::name()
{
    LTNodes::Terminal *terminal = liveTerminal();
    return terminal ? terminal->name().toStdString() : std::string();
}

unsigned int NGTerminal::inConnectFlags()
{
    LTNodes::Terminal *terminal = liveTerminal();
    return terminal ? terminal->inConnectFlags() : 0u;
}

unsigned int NGTerminal::outConnectFlags()
{
    LTNodes::Terminal *terminal = liveTerminal();
    return terminal ? terminal->outConnectFlags() : 0u;
}

bool NGTerminal::connect(NGTerminal *other)
{
    // Declared before the early return so that the reference carried by the handle is released on
    // both ways out.
    HandleArgument<NGTerminal> argument(other);
    LTNodes::Terminal *terminal = liveTerminal();
    // The partner is resolved with terminal(), not liveTerminal(): a partner that is gone gives a
    // quiet false, while a missing terminal on this side raises the exception.
    LTNodes::Terminal *partner = argument ? argument->terminal() : nullptr;
    if (!terminal || !partner)
        return false;
    // A result of 0 from the node library means linked; any other code becomes false.
    return terminal->connect(partner) == 0;
}

void NGTerminal::disconnect(NGTerminal *other)
{
    HandleArgument<NGTerminal> argument(other);
    LTNodes::Terminal *terminal = liveTerminal();
    LTNodes::Terminal *partner = argument ? argument->terminal() : nullptr;
    if (terminal && partner)
        terminal->disconnect(partner, false);
}

void NGTerminal::disconnectAll()
{
    if (LTNodes::Terminal *terminal = liveTerminal())
        terminal->disconnectAll(false);
}

NGTerminalList *NGTerminal::connectedList()
{
    LTNodes::Terminal *terminal = liveTerminal();
    // A script that the exception stops gets no list: it would only have to be released.
    if (!terminal && asGetActiveContext())
        return nullptr;
    auto *list = new NGTerminalList;
    if (terminal) {
        for (int i = 0; i < terminal->numConnections(); ++i) {
            // Null entries are skipped because the wrapper's constructor dereferences its
            // argument, so the list can be shorter than numConnections().
            if (LTNodes::Terminal *partner = terminal->connectedTo(i))
                list->append(new NGTerminal(partner));
        }
    }
    return list;
}

NGNode *NGTerminal::hostNode()
{
    LTNodes::Terminal *terminal = liveTerminal();
    return terminal ? new NGNode(terminal->hostNode()) : nullptr;
}

NGTerminalList *NGTerminalList_Factory()
{
    return new NGTerminalList;
}

void registerTerminalType(asIScriptEngine *engine)
{
    const char *type = "Terminal";
    registerReferenceType<NGTerminal>(engine, type);
    engine->RegisterObjectMethod(
        type, "string name( void )", asMETHOD(NGTerminal, name), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "uint inConnectFlags( void )", asMETHOD(NGTerminal, inConnectFlags), asCALL_THISCALL);
    engine->RegisterObjectMethod(type, "uint outConnectFlags( void )",
        asMETHOD(NGTerminal, outConnectFlags), asCALL_THISCALL);
    // A plain "Terminal@" parameter hands its reference to the called function, which is why
    // connect and disconnect wrap the argument in a HandleArgument.
    engine->RegisterObjectMethod(
        type, "bool connect( Terminal@ )", asMETHOD(NGTerminal, connect), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "void disconnect( Terminal@ )", asMETHOD(NGTerminal, disconnect), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        type, "void disconnectAll( void )", asMETHOD(NGTerminal, disconnectAll), asCALL_THISCALL);
}

void registerTerminalListType(asIScriptEngine *engine)
{
    registerObjectListType(engine, "TerminalList", "Terminal", &NGTerminalList_Factory);
}

void registerTerminalConnectedList(asIScriptEngine *engine)
{
    engine->RegisterObjectMethod("Terminal", "TerminalList@ connectedList( void )",
        asMETHOD(NGTerminal, connectedList), asCALL_THISCALL);
}

// Needs both "Terminal" and "Node" registered beforehand, as the declaration names the two.
void registerTerminalHostNode(asIScriptEngine *engine)
{
    engine->RegisterObjectMethod(
        "Terminal", "Node@ hostNode( void )", asMETHOD(NGTerminal, hostNode), asCALL_THISCALL);
}

} // namespace VEDoriro
