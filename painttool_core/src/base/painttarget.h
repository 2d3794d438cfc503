#pragma once

// A paint target: one stage of a paint chain. By default it reads the image of the target below
// it and queues what it receives, handing the entries on first in, first out. Targets are owned
// by the tools or canvases that make them; the chain holds only pointers and sets paintChain()
// when it adds or removes a target. GUI thread only.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QVector>

class PaintChain;

class PaintTarget
{
public:
    PaintTarget() = default;
    ~PaintTarget() = default;
    PaintTarget(const PaintTarget &) = delete;
    PaintTarget &operator=(const PaintTarget &) = delete;

    // The image this target works on: the previous target's input(), or a null image outside a
    // chain or at its root.
    virtual QImage input();
    // The previous target's inputRect(), or a null rectangle.
    virtual QRect inputRect() const;
    // input()'s size and input().copy(rect), for callers that read no more of it: a target that
    // makes its input on request answers them without making the whole picture.
    virtual QSize inputSize() { return input().size(); }
    virtual QImage inputPart(const QRect &rect) { return input().copy(rect); }
    // input() read in place where the target can: the answer holds the pixels it reads (the
    // target copies its own before it changes them while the answer is kept). By default input().
    virtual QImage inputView() { return input(); }
    // Queues the image for the rectangle.
    virtual void chain(const QImage &image, const QRect &rect);
    // Removes and answers the oldest queued image, whatever the rectangle; a null image when
    // nothing is queued (the chain only asks for what affectedArea() listed).
    virtual QImage output(const QRect &rect);
    // The queued rectangles, oldest first; removes nothing.
    virtual QList<QRect> affectedArea();

    PaintChain *paintChain() const { return m_paintChain; }
    // Called only by chains.
    void setPaintChain(PaintChain *chain) { m_paintChain = chain; }

private:
    PaintChain *m_paintChain = nullptr;
    QList<QRect> m_pendingRects;
    // Held in place rather than one allocation per queued image.
    QVector<QImage> m_pendingImages;
};

// A target that also carries the vector layer's serialised data.
class VectorPaintTarget : public PaintTarget
{
public:
    virtual QByteArray vectorInput() = 0;
    virtual void vectorChain(const QByteArray &data, const QRect &rect) = 0;
    // The same data for each of rects, as a chain hands it on: by default vectorChain(data,
    // rect) for each rectangle in order. A target whose reading of data does not depend on the
    // rectangle may read it once for them all.
    virtual void vectorChainAreas(const QByteArray &data, const QList<QRect> &rects)
    {
        for (const QRect &rect : rects)
            vectorChain(data, rect);
    }
    virtual QList<QRect> vectorAffectedArea() = 0;
    // A chain reads it only after vectorAffectedArea() listed a rectangle: without one no target
    // below takes the content, and nothing of it is asked.
    virtual QByteArray vectorOutput() = 0;
    // What the chain hands on below once the target has taken received (vectorChainAreas, then
    // vectorAffectedArea() listed a rectangle), with nothing else in between: by default
    // vectorOutput(). A target that then holds exactly received's content, and would serialise
    // it to those bytes, may answer received itself (forgetting its noted rectangles as
    // vectorOutput() does) instead of serialising and comparing it again.
    virtual QByteArray vectorPassOn(const QByteArray &received)
    {
        Q_UNUSED(received)
        return vectorOutput();
    }

protected:
    ~VectorPaintTarget() = default;
};
