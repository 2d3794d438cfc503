#pragma once

// Noise reduction: each colour sample from a small square window of input samples around it (the
// window and the per-channel difference limit grow with "strength"), either the mean of the centre
// and the neighbours close to it in every channel ("Bilateral Smoothing", alpha 0) or the median
// of them by brightness ("Median Filter", the chosen sample's alpha). Neighbours beyond the source
// picture are not asked. Computed samples are kept until a parameter, the link, anything upstream
// or the picture change.

#include "ltzn_maskbasedfilter.h"
#include "ltzn_node.h"

#include "ltu_params.h"

namespace LTZEFNodes {

// The median's work record: a sample and its brightness (r + g + b) × 341 / 1024.
struct ColorY
{
    QRgb rgb;
    int y;
};
bool minByBrightness(ColorY a, const ColorY &b);

class NodeNoiseReduction : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    NodeNoiseReduction(int uid, const QString &name, ZEFNodeGraph *graph);
    ~NodeNoiseReduction() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    const Base3DGenerator *toBase3DGenerator() const override { return this; }

    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Size, threshold and radius for the pass; always 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    QRgb getSample3(const QPoint &position) const override;
    void notifyOutputNodes() override;
    // The cache goes; samples are computed afresh until the next pass.
    void releasePassBuffers() override { m_cache.release(); }
    size_t passBufferBytes() const override { return m_cache.bytes(); }

    bool sampleAvailable(const QPoint &q) const;
    bool testNeighbor(const QPoint &q, QRgb centre, QRgb *sample) const;

private:
    QRgb compute(const QPoint &position) const;

    LTNodes::NodeParameterContainer m_container;
    int m_mode;
    int m_strength;
    int m_threshold;
    int m_radius;
    const Base3DGenerator *m_inputGen;
    int m_width;
    int m_height;
    mutable NodeCache<unsigned int> m_cache;
};

} // namespace LTZEFNodes
