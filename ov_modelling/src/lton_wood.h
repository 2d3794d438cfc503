#pragma once

// The wood texture ("material.texture.wood"): the colour of a solid block of wood whose trunk axis
// is the z axis through the origin, with noise-distorted rings, pores near the ring borders, a
// pith at the centre and radial rays. A colour generator for material graphs.

#include "lton_generators.h"

#include "ltn_node.h"
#include "ltu_color.h"

#include <QCoreApplication>

namespace LTOVNodes {

// Output "out" (colour, several links); parameters "preset" (one look, "Oak", applied whenever
// "preset" is reported changed, construction included), "scale", "tone", "ringColor",
// "poreDens", "poreColor", "rayDens", "rayColor", "seed".
//
// Ownership: the node owns its container and terminal. Threads: getSample3 is const, allocates
// nothing and takes no lock; render threads call it at once while the interface thread may set
// the members.
class NodeWood : public Base3DGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeWood)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeWood(int uid);
    ~NodeWood() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }

    // The wood colour at p into colour[0..2]; uv and footprint are not read, colour[3] is left
    // as it is.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // "preset" at Oak sets scale, the four colours and both densities through the container's
    // setters (the seed stays); any other parameter, and null, change nothing.
    void paramChanged(VAZevir::Parameter *parameter) override;

private:
    LTNodes::NodeParameterContainer m_params;
    int m_preset;
    float m_scale;
    VAZevir::Color m_tone;
    VAZevir::Color m_ringColor;
    int m_poreDensity;
    VAZevir::Color m_poreColor;
    int m_rayDensity;
    VAZevir::Color m_rayColor;
    int m_seed;
};

} // namespace LTOVNodes
