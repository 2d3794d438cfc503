#pragma once

// The flip node: the picture mirrored horizontally and/or vertically and shifted by a share of its
// size. It computes no colours: each sample is its input's colour at one source position.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

namespace LTZEFNodes {

// Colour samples only. The shifts in pixels come from the whole source picture's size, taken in
// onFilterStart; getSample3 reads only what that prepared (and the flip switches) and takes no
// lock, on every filter thread at once. The source is borrowed from a node of the same graph.
class NodeFlip : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeFlip(int uid);
    ~NodeFlip() override;

    // Binds the colour source behind an "rgbIn" link (null when it offers no colour).
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Takes the source picture's size and works out the shifts in pixels; always 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The source's colour at the flipped and shifted position, unchanged; the neutral colour
    // without a source. Positions outside the picture are passed on as the formulas give them.
    QRgb getSample3(const QPoint &position) const override;

    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_source;
    int m_width;
    int m_height;
    int m_shiftPixelsHor;
    int m_shiftPixelsVer;
    int m_shiftHor;
    int m_shiftVer;
    int m_flipHor;
    int m_flipVert;
};

} // namespace LTZEFNodes
