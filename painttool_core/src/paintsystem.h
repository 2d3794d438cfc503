#pragma once

// A paint system wires one role of tools to one chain: it adds a tool's target to the chain and
// hands the chain to the tool's handler while the tool is active, and keeps permanent targets
// (and, for the systems with permanent handlers, handlers) connected from registration on.
// Targets and handlers are owned by the tools; the chain by the facade. GUI thread only.
//
// Chain order: the roots (and canvas targets prepended below them), the permanent targets in
// registration order, then the target of the tool activated last on top.

#include "base/genericsubsystem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

template<class Chain, class ChainMethod, class Target, class Handler, class SetMethod>
class PaintSystem : public GenericSubsystem
{
public:
    // A signal of an active tool connected to a slot of the receiver (string forms such as
    // "2paintBegin()" and "1slotPaintBegin()").
    struct ToolConnection
    {
        QObject *receiver = nullptr;
        QByteArray slot;
        QByteArray signal;
    };

    PaintSystem(ChainMethod addMethod, ChainMethod removeMethod, ChainMethod prependMethod,
        SetMethod setMethod, bool permanentHandlers)
        : m_addMethod(addMethod)
        , m_removeMethod(removeMethod)
        , m_prependMethod(prependMethod)
        , m_setMethod(setMethod)
        , m_permanentHandlers(permanentHandlers)
    { }

    void activateTool(const QString &uuid) override
    {
        Target *target = m_targets.value(uuid, nullptr);
        if (m_chain && target && !m_permanentTargets.contains(uuid) && !m_chain->contains(target))
            (m_chain->*m_addMethod)(target);
        if (Handler *handler = m_handlers.value(uuid, nullptr)) {
            (handler->*m_setMethod)(m_chain);
            connectTool(handler);
        }
    }

    void deactivateTool(const QString &uuid) override
    {
        Target *target = m_targets.value(uuid, nullptr);
        if (m_chain && target && !m_permanentTargets.contains(uuid))
            (m_chain->*m_removeMethod)(target);
        if (Handler *handler = m_handlers.value(uuid, nullptr)) {
            (handler->*m_setMethod)(nullptr);
            disconnectTool(handler);
        }
    }

    // Called with the handler after it got the chain, and after it lost it; nothing here.
    virtual void connectTool(Handler *handler) { (void)handler; }
    virtual void disconnectTool(Handler *handler) { (void)handler; }

    void setCanvas(Chain *chain) { m_chain = chain; }
    Chain *canvas() const { return m_chain; }
    // Adds the target to the chain (the first call makes the root). Nothing without a chain.
    void setRootTarget(Target *target)
    {
        if (m_chain)
            (m_chain->*m_addMethod)(target);
    }
    // Puts the target below all others. Nothing without a chain.
    void prependTarget(Target *target)
    {
        if (m_chain)
            (m_chain->*m_prependMethod)(target);
    }
    // Takes the target out. Nothing without a chain.
    void removeTarget(Target *target)
    {
        if (m_chain)
            (m_chain->*m_removeMethod)(target);
    }

    // Stores the target; a permanent one joins the chain at once. Registering again replaces.
    void registerTargetTool(const QString &uuid, Target *target, bool permanent)
    {
        m_targets.insert(uuid, target);
        if (permanent) {
            m_permanentTargets.insert(uuid);
            if (m_chain && !m_chain->contains(target))
                (m_chain->*m_addMethod)(target);
        }
    }

    // With permanent handlers the handler gets the chain at once and nothing is stored.
    void registerPaintTool(const QString &uuid, Handler *handler)
    {
        if (m_permanentHandlers) {
            (handler->*m_setMethod)(m_chain);
            return;
        }
        m_handlers.insert(uuid, handler);
    }

    void addToolConnection(QObject *receiver, const char *slot, const char *signal)
    {
        m_connections.append(ToolConnection{receiver, QByteArray(slot), QByteArray(signal)});
    }

    // Connects the chain's signal to the receiver's slot; nothing without a chain.
    void addCanvasImageListener(const char *signal, QObject *receiver, const char *slot)
    {
        if (m_chain)
            QObject::connect(m_chain, signal, receiver, slot);
    }

protected:
    ~PaintSystem() = default;

    QList<ToolConnection> m_connections;

private:
    Chain *m_chain = nullptr;
    ChainMethod m_addMethod;
    ChainMethod m_removeMethod;
    ChainMethod m_prependMethod;
    SetMethod m_setMethod;
    bool m_permanentHandlers;
    QHash<QString, Target *> m_targets;
    QSet<QString> m_permanentTargets;
    QHash<QString, Handler *> m_handlers;
};
