/*
 * Chooses what a transform tool works on when it is activated: the receiver of the tool activated
 * just before, if that can be transformed, otherwise the first transformable one by priority.
 */
#include "transforminteractor.h"

#include "base/toolroles.h"

#include <QList>

void TransformInteractor::registerTool(QString uuid, Transformer *transformer)
{
    m_transformers.insert(uuid, transformer);
}

void TransformInteractor::registerReceiver(QString uuid, TransformReceiver *receiver, int priority)
{
    m_receivers.insert(uuid, receiver);
    m_priorities.insert(priority, uuid);
}

void TransformInteractor::activateTool(const QString &uuid)
{
    if (Transformer *transformer = m_transformers.value(uuid, nullptr)) {
        if (m_lastReceiver && m_lastReceiver->canBeTransformed()) {
            transformer->setTransformReceiver(m_lastReceiver);
        } else {
            // QMultiMap keeps the entries of one key newest first: walk the keys from the highest
            // down and each key's entries oldest first.
            const QList<int> priorities = m_priorities.uniqueKeys();
            bool handed = false;
            // With A and then B registered at priority 5 and C at 10, the order tried is C, A, B.
            // If none can be transformed, the tool is handed nothing.
            for (auto key = priorities.crbegin(); key != priorities.crend() && !handed; ++key) {
                const QList<QString> uuids = m_priorities.values(*key);
                for (auto entry = uuids.crbegin(); entry != uuids.crend(); ++entry) {
                    TransformReceiver *receiver = m_receivers.value(*entry, nullptr);
                    if (receiver && receiver->canBeTransformed()) {
                        transformer->setTransformReceiver(receiver);
                        handed = true;
                        break;
                    }
                }
            }
        }
    }
    // Updated last, so the lookup above still sees the preceding tool's receiver. A tool that
    // registered none sets this to null, and the next activation goes by priority.
    m_lastReceiver = m_receivers.value(uuid, nullptr);
}

void TransformInteractor::deactivateTool(const QString &uuid)
{
    if (Transformer *transformer = m_transformers.value(uuid, nullptr))
        transformer->setTransformReceiver(nullptr);
}
