#pragma once

// Paint chains: ordered lists of paint targets from the root (first, the display surface) to the
// top (last, where tools commit). Updating a chain hands each target's queued entries down to the
// target below it and then announces the root's image. A chain holds its targets by pointer and
// owns none. GUI thread only.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>

class PaintTarget;
class VectorPaintTarget;

class PaintChain : public QObject
{
    Q_OBJECT

public:
    explicit PaintChain(QObject *parent = nullptr);

    // Appends the target (on top) and sets its chain.
    void addTarget(PaintTarget *target);
    // Inserts the target first (a new root) and sets its chain.
    void prependTarget(PaintTarget *target);
    // Clears the target's chain and takes it out; nothing when absent.
    void removeTarget(PaintTarget *target);
    bool contains(PaintTarget *target) const;
    // The target just below, null for the root or an absent target.
    PaintTarget *previousTarget(PaintTarget *target) const;
    QList<PaintTarget *> targets() const { return m_targets; }

    // Hands the image to the top target; nothing on an empty chain.
    void commit(const QImage &image, const QRect &rect);

public slots:
    // From the top down to the second target, passes each queued rectangle's output() to the
    // target below; then emits imageChanged with the root's input(). Nothing on an empty chain.
    virtual void updateChain();

signals:
    void imageChanged(QImage image);

protected:
    // The raster pass of updateChain, without the announcement.
    void passRasterDown();

    QList<PaintTarget *> m_targets;
};

// A paint chain that also passes serialised vector data between its vector targets.
class VectorPaintChain : public PaintChain
{
    Q_OBJECT

public:
    explicit VectorPaintChain(QObject *parent = nullptr);

    void addVectorTarget(VectorPaintTarget *target);
    void prependVectorTarget(VectorPaintTarget *target);
    void removeVectorTarget(VectorPaintTarget *target);
    // Hands the data to the top vector target; nothing without vector targets.
    void commitVector(const QByteArray &data, const QRect &rect);

public slots:
    // The raster pass, then the vector data from each vector target to the one below, then the
    // root's queue drained and imageChanged emitted with the root's input().
    void updateChain() override;

private:
    QList<VectorPaintTarget *> m_vectorTargets;
};
