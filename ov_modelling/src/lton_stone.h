#pragma once

// The stone texture ("material.texture.stone"): a solid texture with six looks (marble, concrete,
// three granites, tarmac) giving a colour on "out" and a bump height on "bump". The look's preset
// sets the two colours and picks the noise formula; the colours can be edited afterwards, the
// formula stays with the preset.

#include "lton_generators.h"
#include "lton_proceduralnode.h"

#include "ltn_node.h"
#include "ltu_color.h"

#include <QCoreApplication>

namespace LTOVNodes {

// Outputs "out" (colour, NodeStoneTerminal3D) and "bump" (scalar, NodeStoneTerminal1D), both
// forwarding to the node; parameters "preset", "scale" (three values), "color1", "color2",
// "seed". A new node is Marble.
//
// Ownership: the node owns its container and terminals. Threads: getSample3 and getSample are
// const, allocate nothing and take no lock; render threads call them at once while the
// interface thread may set the members.
class NodeStone : public Base3DGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeStone)

public:
    // The preset ids; any other value samples as a granite.
    enum Preset { Marble = 0, Concrete = 1, Granite = 2, GreyGranite = 3, YellowGranite = 4,
        Tarmac = 5 };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeStone(int uid);
    ~NodeStone() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }

    // The stone colour at p into colour[0..2] by the preset member's formula; uv and footprint
    // are not read.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // The bump height at p: 0 for marble, the concrete height (averaged over the footprint when
    // one is given, in 0..0.7), the tarmac height (0.5 or more), 3 times one Manhattan cell
    // value for the granites. Offered to consumers by "bump" only.
    virtual float getSample(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const;
    // "preset" with a value 0..5 sets "color1", then "color2", to the preset's colours through
    // the container's setter; anything else changes nothing.
    void paramChanged(VAZevir::Parameter *parameter) override;

private:
    LTNodes::NodeParameterContainer m_params;
    int m_preset;
    float m_scale[3];
    VAZevir::Color m_color1;
    VAZevir::Color m_color2;
    int m_seed;
};

} // namespace LTOVNodes
