#pragma once

// Chooses what a transform tool transforms. On a transform tool's activation it hands it the
// receiver of the tool active just before, when that one can be transformed (the selection tool
// with a selection), else the transformable receiver of highest priority (equal priorities in
// registration order). Every activation then remembers the activated uuid's receiver (or none).
// A plain member of the facade; it owns nothing it holds. GUI thread only.

#include "base/genericsubsystem.h"

#include <QHash>
#include <QMultiMap>
#include <QString>

class TransformReceiver;
class Transformer;

class TransformInteractor : public GenericSubsystem
{
public:
    TransformInteractor() = default;
    TransformInteractor(const TransformInteractor &) = delete;
    TransformInteractor &operator=(const TransformInteractor &) = delete;

    void registerTool(QString uuid, Transformer *transformer);
    // Adds the receiver under the uuid and (priority, uuid) to the priorities.
    void registerReceiver(QString uuid, TransformReceiver *receiver, int priority);
    void setDefaultReceiver(TransformReceiver *receiver) { m_defaultReceiver = receiver; }
    TransformReceiver *defaultReceiver() const { return m_defaultReceiver; }

    void activateTool(const QString &uuid) override;
    // The transformer gets null; the remembered receiver stays.
    void deactivateTool(const QString &uuid) override;

private:
    QHash<QString, Transformer *> m_transformers;
    QHash<QString, TransformReceiver *> m_receivers;
    QMultiMap<int, QString> m_priorities;
    TransformReceiver *m_lastReceiver = nullptr;
    TransformReceiver *m_defaultReceiver = nullptr;
};
