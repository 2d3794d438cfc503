#pragma once

// The chromatic aberration node: the colour fringes of a lens. Red stays; green comes from a point
// moved down and to the right and blue from one moved up and to the left, by a fixed distance or
// by the brightness of the "aber" input.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

namespace LTZEFNodes {

// Colour samples only. The strength's derived values are kept by paramChanged; the picture size
// comes from onFilterStart (or from paramChanged without a parameter while the node sits in a
// graph with a picture). getSample3 reads only those and its inputs and takes no lock, on every
// filter thread at once. The sources are borrowed from nodes of the same graph.
class NodeChromaticAberration : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeChromaticAberration(int uid);
    ~NodeChromaticAberration() override;

    // Without a parameter: the picture size of the graph (when it has a picture) and the derived
    // strength; for "strength" the derived strength. A given parameter publishes ValuesChanged.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // LTNodes::Node::onConnect first; when it succeeds, binds the colour source behind an "in"
    // or "aber" link.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Takes the source picture's size when the graph has one; always 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // Red of the source at the position, green from the point moved down and right, blue from
    // the one moved up and left (both clamped into the picture), alpha 0; the neutral colour
    // without a source. A point that falls on the position costs no second request.
    QRgb getSample3(const QPoint &position) const override;

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    void takePictureSize();

    LTNodes::NodeParameterContainer m_container;
    int m_strength;
    float m_strengthScaled;
    int m_strengthPixels;
    const Base3DGenerator *m_source;
    const Base3DGenerator *m_aberSource;
    int m_width;
    int m_height;
};

} // namespace LTZEFNodes
