/*
 * Keeps the default pending queue of a paint target and moves its entries through an ordered list
 * of targets. A commit queues an image with its rectangle at the top; an update then works
 * downwards, taking one output() per rectangle that affectedArea() lists and passing it to chain()
 * of the target below. Reads such as input() also travel downwards, through the chain pointer that
 * each target gets when it is added. The vector chain runs a second hand-over beside the raster
 * one, carrying one block of bytes and a list of rectangles between vector targets.
 */
#include "base/paintchain.h"

#include "base/painttarget.h"

#include <QVarLengthArray>

// By default a target has no image of its own and asks the one just below. The bottom target, or
// one without a chain, ends the request with a null image.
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
    m_pendingRects.append(rect);
    m_pendingImages.append(image);
}

// Takes the oldest pair whatever rect says, so callers must ask once per rectangle in the order
// affectedArea() gives them.
QImage PaintTarget::output(const QRect &rect)
{
    (void)rect;
    if (m_pendingImages.isEmpty())
        return QImage();
    // chain() fills both lists together, so the check on the images also covers this removal;
    // dropping only one half would pair later images with the wrong rectangles.
    m_pendingRects.removeFirst();
    return m_pendingImages.takeFirst();
}

QList<QRect> PaintTarget::affectedArea()
{
    return m_pendingRects;
}

namespace {

using Rects = QVarLengthArray<QRect, 8>;

// The target's pending rectangles, oldest first, held apart from the target's own list: a copy of
// that list kept alive while output() shortens it would make every output() copy the whole list.
Rects pendingRects(PaintTarget *target)
{
    Rects rects;
    const QList<QRect> listed = target->affectedArea();
    for (const QRect &rect : listed)
        rects.append(rect);
    return rects;
}

} // namespace

PaintChain::PaintChain(QObject *parent)
    : QObject(parent)
{ }

QImage PaintChain::topTarget()
{
    return m_targets.isEmpty() ? QImage() : m_targets.last()->input();
}

QSize PaintChain::topTargetSize()
{
    return m_targets.isEmpty() ? QSize(0, 0) : m_targets.last()->inputSize();
}

QImage PaintChain::topTargetPart(const QRect &rect)
{
    return m_targets.isEmpty() ? QImage() : m_targets.last()->inputPart(rect);
}

QImage PaintChain::topTargetView()
{
    return m_targets.isEmpty() ? QImage() : m_targets.last()->inputView();
}

QRect PaintChain::documentRect() const
{
    return m_targets.isEmpty() ? QRect() : m_targets.last()->inputRect();
}

void PaintChain::commit(const QImage &image, const QRect &rect)
{
    if (!m_targets.isEmpty())
        m_targets.last()->chain(image, rect);
}

int PaintChain::indexOf(const PaintTarget *target) const
{
    return m_targets.indexOf(const_cast<PaintTarget *>(target));
}

PaintTarget *PaintChain::previousTarget(const PaintTarget *target) const
{
    const int index = indexOf(target);
    // Index 0 (the bottom) and -1 (not listed) both give null, which ends the downward lookups in
    // input() and inputRect().
    return index > 0 ? m_targets.at(index - 1) : nullptr;
}

bool PaintChain::contains(PaintTarget *target) const
{
    return m_targets.contains(target);
}

void PaintChain::addTarget(PaintTarget *target)
{
    target->setPaintChain(this);
    m_targets.append(target);
}

void PaintChain::prependTarget(PaintTarget *target)
{
    target->setPaintChain(this);
    m_targets.prepend(target);
}

void PaintChain::removeTarget(PaintTarget *target)
{
    target->setPaintChain(nullptr);
    m_targets.removeOne(target);
}

void PaintChain::chainChanges(PaintTarget *upper, PaintTarget *lower)
{
    // The list is taken before the loop because each output() shortens the queue it came from.
    const Rects rects = pendingRects(upper);
    for (const QRect &rect : rects)
        lower->chain(upper->output(rect), rect);
}

void PaintChain::passRasterDown(int from)
{
    // The order must be top down: with targets 2, 1, 0, the entries of 2 join the queue of 1
    // before that queue is handed to 0. Going upwards would leave them stranded at 1.
    for (int index = from; index >= 1; --index)
        chainChanges(m_targets.at(index), m_targets.at(index - 1));
}

void PaintChain::drainBottom()
{
    if (m_targets.isEmpty())
        return;
    PaintTarget *bottom = m_targets.first();
    const Rects rects = pendingRects(bottom);
    for (const QRect &rect : rects)
        bottom->output(rect);
}

void PaintChain::updateFromTarget(PaintTarget *target)
{
    const int index = indexOf(target);
    if (index < 0)
        return;
    // For the bottom target the index is 0, so nothing is handed down and only its queue is
    // emptied.
    passRasterDown(index);
    drainBottom();
}

void PaintChain::updateChain()
{
    if (m_targets.isEmpty())
        return;
    passRasterDown(m_targets.size() - 1);
    notify();
    // The bottom draws in chain() what reaches it; left queued, every preview image would stay
    // for the whole session.
    drainBottom();
}

void PaintChain::notify()
{
    if (!m_targets.isEmpty())
        emit imageChanged(m_targets.first()->input());
}

VectorPaintChain::VectorPaintChain(QObject *parent)
    : PaintChain(parent)
{ }

void VectorPaintChain::addVectorTarget(VectorPaintTarget *target)
{
    addTarget(target);
    // Both lists grow at the same end, so m_vectorTargets keeps the chain's order and its last
    // entry is the highest vector target.
    m_vectorTargets.append(target);
}

void VectorPaintChain::prependVectorTarget(VectorPaintTarget *target)
{
    prependTarget(target);
    m_vectorTargets.prepend(target);
}

// A vector target has to leave through here, since removeTarget() alone would keep its pointer in
// m_vectorTargets.
void VectorPaintChain::removeVectorTarget(VectorPaintTarget *target)
{
    removeTarget(target);
    m_vectorTargets.removeOne(target);
}

QByteArray VectorPaintChain::topVectorTarget()
{
    return m_vectorTargets.isEmpty() ? QByteArray() : m_vectorTargets.last()->vectorInput();
}

void VectorPaintChain::commitVector(const QByteArray &data, const QRect &rect)
{
    if (!m_vectorTargets.isEmpty())
        m_vectorTargets.last()->vectorChain(data, rect);
}

void VectorPaintChain::updateFromTarget(PaintTarget *target)
{
    const int from = indexOf(target);
    if (from < 0)
        return;
    // transit and pending belong together: the content on its way down and the rectangles it
    // changed. With a vector target at 2 reporting two rectangles, a plain one at 1 and a vector
    // one at 0, both pass index 1 untouched and reach 0 after the loop.
    QByteArray transit;
    QList<QRect> pending;
    for (int index = from; index >= 1; --index) {
        PaintTarget *current = m_targets.at(index);
        chainChanges(current, m_targets.at(index - 1));
        // Only targets added as vector targets take part; content skips plain ones.
        VectorPaintTarget *vector = dynamic_cast<VectorPaintTarget *>(current);
        if (!vector || !m_vectorTargets.contains(vector))
            continue;
        // Noted before pending is overwritten below, because it also decides between
        // vectorPassOn() and vectorOutput().
        const bool received = !pending.isEmpty();
        if (received)
            vector->vectorChainAreas(transit, pending);
        pending = vector->vectorAffectedArea();
        // Only a changed rectangle takes the content to the next vector target: without one the
        // content (serialised, compressed) would go nowhere. A target that has just taken content
        // may hand that on as it came (vectorPassOn).
        if (pending.isEmpty())
            transit = QByteArray();
        else
            transit = received ? vector->vectorPassOn(transit) : vector->vectorOutput();
    }
    // The loop stops at index 1, so content still on its way is delivered to the lowest vector
    // target here.
    if (!pending.isEmpty() && !m_vectorTargets.isEmpty())
        m_vectorTargets.first()->vectorChainAreas(transit, pending);
    drainBottom();
}

void VectorPaintChain::updateChain()
{
    if (m_targets.isEmpty())
        return;
    // This already empties the bottom's queue, so unlike in the plain chain the signal goes out
    // after the draining.
    updateFromTarget(m_targets.last());
    notify();
}
