/*
 * Joins path sources to path receivers through two tables keyed by uuid: a source gets this system
 * at registration and can then list the receivers and send a path to one.
 */
#include "vector/vectorinteractor.h"

#include "base/toolroles.h"

void VectorInteractorSystem::registerSource(const QString &uuid, PathSource *source)
{
    m_sources.insert(uuid, source);
    source->setVectorInteractor(this);
}

void VectorInteractorSystem::registerReceiver(const QString &uuid, PathReceiver *receiver)
{
    // A second registration under the same uuid replaces the first.
    m_receivers.insert(uuid, receiver);
}

QList<QPair<QString, QString>> VectorInteractorSystem::availableReceivers() const
{
    QList<QPair<QString, QString>> receivers;
    for (auto entry = m_receivers.cbegin(); entry != m_receivers.cend(); ++entry)
        receivers.append(qMakePair(entry.key(), entry.value()->description()));
    return receivers;
}

void VectorInteractorSystem::sendPath(
    const QString &uuid, PaintChain *chain, const QPainterPath &path)
{
    if (PathReceiver *receiver = m_receivers.value(uuid, nullptr))
        receiver->receviePath(path, chain);
}
