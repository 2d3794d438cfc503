#pragma once

// Bilateral filter: at a pass start the whole input picture is pulled once and filtered in
// iterations (centres from the previous iteration, neighbours from the unfiltered input, a square
// window clipped to the picture, "Rectangular Window" or "Gauss" weights); samples are then read
// from the result. The result is rebuilt only after a parameter, the input link or anything
// upstream changed, or for a source picture of another content key or size. The build polls the
// observer's cancellation request (at least every 64 output pixels) and reports its rows.
//
// Threads: the build runs under the node's mutex on the thread that starts the pass; the filter
// threads afterwards only read the result.

#include "ltzn_node.h"

#include "ltu_params.h"

#include <QImage>
#include <QMutex>
#include <QSize>

namespace LTZEFNodes {

float sqr(float v);

class NodeBilateral : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    NodeBilateral(int uid, const QString &name, ZEFNodeGraph *graph);
    ~NodeBilateral() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    const Base3DGenerator *toBase3DGenerator() const override { return this; }

    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Builds the result when it is not current; -1 when the observer asked to stop.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The result's pixel; qRgba(128, 128, 128, 0) without input; 12345 (what QImage gives) outside
    // the result.
    QRgb getSample3(const QPoint &position) const override;
    void paramChanged(VAZevir::Parameter *p) override;
    void notifyOutputNodes() override;

    int processImage(VAZevir::StatusObserver *observer);
    QRgb convolute(const QImage &working, int x, int y) const;

private:
    void cacheImage();

    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_inputGen;
    QImage m_inputCache;
    QImage m_result;
    int m_function;
    int m_kernelSize;
    float m_sigmaSpatial;
    float m_sigmaIntensity;
    int m_iterations;
    int m_width;
    int m_height;
    qint64 m_pictureKey;
    bool m_processed;
    QMutex m_mutex;
};

} // namespace LTZEFNodes
