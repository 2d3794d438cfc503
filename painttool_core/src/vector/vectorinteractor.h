#pragma once

// How path tools (the magic wand, the arrow tool) find tools that take paths. The system hands
// itself to each path source at registration; it is not switched by tool activation. A plain
// member of the facade; it owns nothing it holds. GUI thread only.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

QT_BEGIN_NAMESPACE
class QPainterPath;
QT_END_NAMESPACE

class PaintChain;
class PathReceiver;
class PathSource;

class VectorInteractor
{
public:
    // (uuid, description) of every path receiver.
    virtual QList<QPair<QString, QString>> availableReceivers() const = 0;
    // Hands the path to the receiver of the uuid; nothing for an unknown uuid.
    virtual void sendPath(const QString &uuid, PaintChain *chain, const QPainterPath &path) = 0;

protected:
    ~VectorInteractor() = default;
};

class VectorInteractorSystem : public VectorInteractor
{
public:
    VectorInteractorSystem() = default;
    VectorInteractorSystem(const VectorInteractorSystem &) = delete;
    VectorInteractorSystem &operator=(const VectorInteractorSystem &) = delete;

    // Stores the source and hands it this system at once.
    void registerSource(const QString &uuid, PathSource *source);
    void registerReceiver(const QString &uuid, PathReceiver *receiver);

    QList<QPair<QString, QString>> availableReceivers() const override;
    void sendPath(const QString &uuid, PaintChain *chain, const QPainterPath &path) override;

private:
    QHash<QString, PathSource *> m_sources;
    QHash<QString, PathReceiver *> m_receivers;
};
