#pragma once

// Paint chains: ordered lists of paint targets from the bottom (first, the display surface) to the
// top (last, where tools commit). Updating a chain hands each target's queued entries down to the
// target below it, announces the bottom's image and empties the bottom's queue, which nobody reads
// (the bottom draws what it receives in chain()). A chain holds its targets by pointer and owns
// none. GUI thread only.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class PaintTarget;
class VectorPaintTarget;

class PaintChain : public QObject
{
    Q_OBJECT

public:
    explicit PaintChain(QObject *parent = nullptr);

    // The top target's input(): the image the working target starts from; a null image on an
    // empty chain.
    QImage topTarget();
    // The top target's inputSize() and inputPart(rect): topTarget()'s size and its copy of rect
    // without the whole image; 0 x 0 and a null image on an empty chain, as topTarget() has them.
    QSize topTargetSize();
    QImage topTargetPart(const QRect &rect);
    // The rectangle of topTargetSize() at the origin: where the top target's input lies.
    QRect topTargetRect() { return QRect(QPoint(0, 0), topTargetSize()); }
    // The top target's inputView(); a null image on an empty chain.
    QImage topTargetView();
    // The top target's inputRect(); a null rectangle on an empty chain.
    QRect documentRect() const;
    // Hands the pair to the top target; nothing on an empty chain. Does not update the chain.
    void commit(const QImage &image, const QRect &rect);
    // The target just below, null for the bottom or a target outside the chain.
    PaintTarget *previousTarget(const PaintTarget *target) const;
    bool contains(PaintTarget *target) const;
    QList<PaintTarget *> targets() const { return m_targets; }

    // Hands the changes of target (one of the chain's own) and of every target below it down to
    // the bottom, then empties the bottom's queue. Targets above it are left alone; no signal.
    virtual void updateFromTarget(PaintTarget *target);
    // Hands every pending change of upper to lower, in the order upper reports them.
    void chainChanges(PaintTarget *upper, PaintTarget *lower);

public slots:
    // Sets the target's chain and appends it (the new top). A target added twice is listed
    // twice: callers ask contains() first.
    void addTarget(PaintTarget *target);
    // Sets the target's chain and inserts it at the bottom.
    void prependTarget(PaintTarget *target);
    // Clears the target's chain (also when it is not in this chain), then removes its first
    // occurrence.
    void removeTarget(PaintTarget *target);
    // From the top down, hands every pending change to the target below, then announces the
    // bottom's input() and empties the bottom's queue. Nothing at all on an empty chain.
    virtual void updateChain();
    // Emits imageChanged with the bottom's input(); nothing on an empty chain.
    void notify();

signals:
    void imageChanged(QImage image);

protected:
    int indexOf(const PaintTarget *target) const;
    // Hands the changes from the target at index down to the bottom.
    void passRasterDown(int from);
    // Empties the bottom target's queue, dropping the images.
    void drainBottom();

    QList<PaintTarget *> m_targets;
};

// A paint chain that also hands the serialised vector content of each vector target to the vector
// target below it. The bottom of a vector chain is a vector target.
class VectorPaintChain : public PaintChain
{
    Q_OBJECT

public:
    explicit VectorPaintChain(QObject *parent = nullptr);

    // The vectorInput() of the last vector target; empty bytes without vector targets.
    QByteArray topVectorTarget();
    // Hands the pair to the last vector target's vectorChain(); nothing without vector targets.
    // Does not update the chain.
    void commitVector(const QByteArray &data, const QRect &rect);
    QList<VectorPaintTarget *> vectorTargets() const { return m_vectorTargets; }

    // The raster hand-over as in the plain chain; beside it, the content of every vector target
    // from target down reaches the next vector target below once per rectangle it reports changed
    // (vectorChainAreas with them all). A target that reports no change is not asked for its
    // content; one that has just taken content is asked with vectorPassOn(), the others with
    // vectorOutput(). The bottom's raster queue is emptied; no signal.
    void updateFromTarget(PaintTarget *target) override;

public slots:
    void addVectorTarget(VectorPaintTarget *target);
    void prependVectorTarget(VectorPaintTarget *target);
    void removeVectorTarget(VectorPaintTarget *target);
    // updateFromTarget() with the top target, then notify(); nothing on an empty chain.
    void updateChain() override;

private:
    QList<VectorPaintTarget *> m_vectorTargets;
};
