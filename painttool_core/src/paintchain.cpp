/*
 * Moves images and vector data down ordered lists of targets. A commit queues an entry on the top
 * target, and updating the chain then empties each queue into the target below until the entries
 * reach the root. Targets ask for their input in the same direction, through the chain they were
 * added to.
 */
#include "paintchain.h"

#include "painttarget.h"

// Recurses towards the root until a target overrides it; a root that does not, or a target outside
// any chain, gives a null image.
QImage PaintTarget::input()
{
    if (m_paintChain) {
        if (PaintTarget *previous = m_paintChain->previousTarget(this))
            return previous->input();
    }
    return QImage();
}

QRect PaintTarget::inputRect() const
{
    if (m_paintChain) {
        if (PaintTarget *previous = m_paintChain->previousTarget(const_cast<PaintTarget *>(this)))
            return previous->inputRect();
    }
    return QRect();
}

void PaintTarget::chain(const QImage &image, const QRect &rect)
{
    // The two lists run in parallel: entry n of one belongs to entry n of the other, so they must
    // grow and shrink together.
    m_pendingRects.append(rect);
    m_pendingImages.append(image);
}

QImage PaintTarget::output(const QRect &rect)
{
    (void)rect;
    // Entries come out first in, first out and rect is not consulted, so a caller has to ask in
    // the order affectedArea() lists them.
    if (m_pendingImages.isEmpty())
        return QImage();
    m_pendingRects.removeFirst();
    return m_pendingImages.takeFirst();
}

QList<QRect> PaintTarget::affectedArea()
{
    return m_pendingRects;
}

PaintChain::PaintChain(QObject *parent)
    : QObject(parent)
{ }

void PaintChain::addTarget(PaintTarget *target)
{
    m_targets.append(target);
    target->setPaintChain(this);
}

void PaintChain::prependTarget(PaintTarget *target)
{
    m_targets.prepend(target);
    target->setPaintChain(this);
}

void PaintChain::removeTarget(PaintTarget *target)
{
    const int index = m_targets.indexOf(target);
    if (index < 0)
        return;
    target->setPaintChain(nullptr);
    m_targets.removeAt(index);
}

bool PaintChain::contains(PaintTarget *target) const
{
    return m_targets.contains(target);
}

PaintTarget *PaintChain::previousTarget(PaintTarget *target) const
{
    const int index = m_targets.indexOf(target);
    // One test covers both special cases: index 0 is the root and -1 an absent target.
    return index > 0 ? m_targets.at(index - 1) : nullptr;
}

void PaintChain::commit(const QImage &image, const QRect &rect)
{
    if (!m_targets.isEmpty())
        m_targets.last()->chain(image, rect);
}

void PaintChain::passRasterDown()
{
    // Going from the top down carries an entry the whole way in one pass: with three targets,
    // index 2 feeds index 1, which then feeds index 0.
    for (int index = m_targets.size() - 1; index >= 1; --index) {
        PaintTarget *target = m_targets.at(index);
        PaintTarget *below = m_targets.at(index - 1);
        // The loop walks a returned copy of the list, so output() may shorten the queue meanwhile.
        for (const QRect &rect : target->affectedArea())
            below->chain(target->output(rect), rect);
    }
}

void PaintChain::updateChain()
{
    if (m_targets.isEmpty())
        return;
    passRasterDown();
    emit imageChanged(m_targets.first()->input());
}

VectorPaintChain::VectorPaintChain(QObject *parent)
    : PaintChain(parent)
{ }

// The target enters both lists, which keep the same relative order; one added with addTarget()
// alone is skipped by the vector pass.
void VectorPaintChain::addVectorTarget(VectorPaintTarget *target)
{
    addTarget(target);
    m_vectorTargets.append(target);
}

void VectorPaintChain::prependVectorTarget(VectorPaintTarget *target)
{
    prependTarget(target);
    m_vectorTargets.prepend(target);
}

void VectorPaintChain::removeVectorTarget(VectorPaintTarget *target)
{
    removeTarget(target);
    m_vectorTargets.removeAll(target);
}

void VectorPaintChain::commitVector(const QByteArray &data, const QRect &rect)
{
    if (!m_vectorTargets.isEmpty())
        m_vectorTargets.last()->vectorChain(data, rect);
}

void VectorPaintChain::updateChain()
{
    if (m_targets.isEmpty())
        return;
    passRasterDown();
    for (int index = m_vectorTargets.size() - 1; index >= 1; --index) {
        VectorPaintTarget *target = m_vectorTargets.at(index);
        VectorPaintTarget *below = m_vectorTargets.at(index - 1);
        for (const QRect &rect : target->vectorAffectedArea())
            below->vectorChain(target->vectorOutput(), rect);
    }
    PaintTarget *root = m_targets.first();
    // Nothing lies below the root, so its output is taken just to empty the queue and is then
    // dropped.
    for (const QRect &rect : root->affectedArea())
        root->output(rect);
    emit imageChanged(root->input());
}
