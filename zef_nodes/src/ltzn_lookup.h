#pragma once

// The deform node: every sample of the main input moved horizontally by the brightness of one
// linked generator and vertically by that of another, which gives ripples when both are noise.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

namespace LTZEFNodes {

// Colour samples only. The picture size comes from onFilterStart; getSample3 reads the
// generators at the requested position and takes no lock, on every filter thread at once. The
// sources are borrowed from nodes of the same graph; "deformStrength" is active only while "x" or
// "y" is linked with a colour source.
class NodeLookup : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeLookup(int uid);
    ~NodeLookup() override;

    // Binds the colour source behind an "in", "x" or "y" link; then "deformStrength" is active
    // when "x" or "y" has a source.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Drops the source; "deformStrength" is inactive once neither "x" nor "y" has one.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Takes the source picture's size; always 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The main input's colour at the displaced position; a coordinate is moved (and clamped into
    // the picture) only when its generator is linked. The neutral colour without a main input.
    QRgb getSample3(const QPoint &position) const override;

    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_source;
    const Base3DGenerator *m_xSource;
    const Base3DGenerator *m_ySource;
    float m_deformStrength;
    VAZevir::Parameter *m_strengthParam;
    int m_width;
    int m_height;
};

} // namespace LTZEFNodes
