#pragma once

// Transform nodes of the image-effect graph: the result node at the end of every graph with the
// filter threads that fill its picture, and the blend functions with which it lays its result
// over its source.
//
// Lock order: a filter thread takes NodeFilteredImage's row lock and its progress lock one at a
// time, never both; no lock is held while samples are computed.

#include "ltzn_node.h"

#include <QMutex>
#include <QRunnable>
#include <QSemaphore>

#include <map>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace LTZEFNodes {

class NodeFilteredImage;

// One worker of a pass: takes rows of the result node until there are none (or the pass is
// cancelled) and fills them. Owned by the result node, which starts it again in later passes
// (auto-deletion off).
class FilterThread : public QRunnable
{
public:
    FilterThread();
    void init(NodeFilteredImage *node) { m_node = node; }
    void run() override;

private:
    NodeFilteredImage *m_node;
};

// The result node "filtimage": inputs "rgb" (bits 4) and "alpha" (bits 2). A pass fills its
// result picture (ARGB32, the filter rectangle's size, owned, kept while the size stays) from the
// interfaces behind its inputs, or from the graph's source node while the effect is disabled; as
// a node (a sub-graph's outputs, previews) it gives its result blended over the source by the
// graph's "opacity" and "blendMode", as they were at the last pass's start.
//
// Threads: filter runs on the graph's thread; the calling thread runs one of the pass's filter
// threads itself and the others run on the global thread pool; filter waits for its own threads
// only. One array of filter threads per thread count, made at the first pass with that count.
class NodeFilteredImage : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeFilteredImage(int uid);
    ~NodeFilteredImage() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    bool isStatic() const override { return true; }

    QImage *filteredImage() const { return m_filteredImage; }

    // The rows of the pass on threads threads (below 1: the global pool's maximum; never more
    // than there are rows). -1 with a warning when the picture cannot be made or "rgb" gives no
    // colour. 0 otherwise, also after a cancellation through the observer (rows not done stay as
    // they were: transparent in a new picture).
    int filter(VAZevir::StatusObserver *observer, int threads);
    // The next row to fill (its pixels; its number, counted from 0 within the rectangle, in *row
    // when given), or null when there is none left or the observer asks to stop.
    QRgb *getNextLine(int *row);
    // A thread finished a row: one progress report.
    void lineReady();

    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Takes the source node's interfaces and the graph's settings; -1 with a warning when "rgb"
    // has no link.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The result blended over the source; the neutral colour before the first pass.
    QRgb getSample3(const QPoint &position) const override;
    // The alpha result mixed with the source's alpha by opacity; 128 before the first pass.
    unsigned char getSample(const QPoint &position) const override;

    const Base1DGenerator *toBase1DGenerator() const override;
    const Base3DGenerator *toBase3DGenerator() const override;
    const Base3DGenerator *rgbGenerator() const override;
    const Base1DGenerator *grayscaleGenerator() const override;
    const Base1DGenerator *alphaGenerator() const override;

    // For the graph: the source node leaves, whose interfaces must not be read any more.
    void forgetSource(const ZEFNode *source);
    // For the graph: inputs whose links were cut silently (nodes removed without notice) give
    // nothing any more.
    void forgetUnlinkedInputs();

private:
    friend class FilterThread;
    void threadFinished() { m_finished.release(); }

    LTNodes::NodeParameterContainer m_container;
    QImage *m_filteredImage;
    const Base3DGenerator *m_rgbSource;
    const Base1DGenerator *m_alphaSource;
    const Base3DGenerator *m_rgbInput;
    const Base1DGenerator *m_alphaInput;
    const Base3DGenerator *m_originalRgb;
    const Base1DGenerator *m_originalAlpha;
    const ZEFNode *m_originalNode;
    int m_opacity;
    int m_blendMode;
    QMutex m_lineMutex;
    QMutex m_progressMutex;
    std::map<int, std::vector<std::unique_ptr<FilterThread>>> m_threads;
    QSemaphore m_finished;
    int m_nextLine;
    int m_lastLine;
    VAZevir::StatusObserver *m_observer;
    float m_progressStep;
    float m_progress;
};

// Blend functions: a is the source colour (the layer below), b the effect result, opacity the
// effect's share in percent (0 to 100); channels are 8-bit; the result's alpha byte is 0.
// blendNormal mixes per channel (a × (100 − d) + b × d + 50) / 100; the others make an effect
// colour c per channel and return blendNormal(c, a, 100 − d).
QRgb blendNormal(QRgb a, QRgb b, int opacity);
QRgb blendMultiply(QRgb a, QRgb b, int opacity);
QRgb blendColorBurn(QRgb a, QRgb b, int opacity);
QRgb blendLinearBurn(QRgb a, QRgb b, int opacity);
QRgb blendScreen(QRgb a, QRgb b, int opacity);
QRgb blendColorDodge(QRgb a, QRgb b, int opacity);
QRgb blendLinearDodge(QRgb a, QRgb b, int opacity);
QRgb blendDifference(QRgb a, QRgb b, int opacity);
// The blend of the graph's "blendMode" id (0, 2, 3, 4, 6, 7, 8, 14); any other id gives b.
QRgb blendByMode(int mode, QRgb a, QRgb b, int opacity);

} // namespace LTZEFNodes
