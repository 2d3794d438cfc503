#pragma once

// Pointillism: at a pass start the whole input picture is sampled once and repainted as colour
// spots on a jittered grid (round dots, rectangles shaped by the red channel's local contrast, or
// patches grown from a centre colour), over "iter" painting passes on a black picture; samples are
// then read from the result. Both random generators restart from seed 12345 at every pass start, so
// a pass repeats its picture. The painting polls the observer's cancellation request every grid
// row. Without input the node paints from a black picture.
//
// Threads: the painting runs under the node's mutex, at the pass start or once at the first sample
// before any pass; the filter threads afterwards only read the result.

#include "ltzn_node.h"

#include "ltu_params.h"
#include "ltu_random.h"

#include <QImage>
#include <QMutex>

#include <atomic>

namespace LTZEFNodes {

class NodePointillism : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    NodePointillism(int uid, const QString &name, ZEFNodeGraph *graph);
    ~NodePointillism() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    const Base3DGenerator *toBase3DGenerator() const override { return this; }

    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Samples the input and paints; -1 when the observer asked to stop.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The painted colour with alpha 0; before any pass start the first sample paints.
    QRgb getSample3(const QPoint &position) const override;

private:
    int build(VAZevir::StatusObserver *observer) const;
    void cacheImage() const;
    int processImage(VAZevir::StatusObserver *observer) const;
    void mode1filter() const;
    void mode2filter() const;
    void mode3filter() const;
    // One grid walk: the step, then a spot per grid point; false when asked to stop.
    template<typename Rule>
    bool walk(Rule rule) const;
    QRgb cached(int x, int y) const;

    LTNodes::NodeParameterContainer m_container;
    int m_mode;
    const Base3DGenerator *m_source;
    mutable int m_width;
    mutable int m_height;
    mutable QImage m_sourceCache;
    mutable QImage m_result;
    int m_smin;
    int m_smax;
    int m_iterations;
    int m_rho;
    int m_delta;
    int m_submode;
    int m_l0;
    int m_l1;
    int m_l2;
    float m_tau;
    int m_p;
    float m_tau2;
    mutable VAZevir::UniformRandomGen m_stepGenerator;
    mutable VAZevir::UniformRandomGen m_jitterGenerator;
    mutable QMutex m_mutex;
    mutable std::atomic<bool> m_built {false};
    mutable VAZevir::StatusObserver *m_observer = nullptr;
    mutable int m_pass = 0;
};

} // namespace LTZEFNodes
