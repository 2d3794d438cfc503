#pragma once

// The scripted scalar generator ("script.1dgen"): its samples come from a sample source supplied
// from outside the node, a function of the point; without a source it is 0.5 everywhere.

#include "lton_generators.h"

#include "ltn_node.h"

namespace LTOVNodes {

// A function that maps a point to a sample value. The node does not own the record.
struct Script1DSampleSource
{
    float (*sample)(const VAZevir::Point &p);
};

// One output "out" (masks 0/3); no parameters, no help, no change callback. Nothing stored of the
// source: a loaded node samples 0.5 until code attaches a source again.
//
// Threads: getSample is const and runs on render threads at once, so the source's function must
// be callable from several threads; the source must stay alive while attached and must not be
// swapped while a render runs.
class NodeScript1DGen : public Base1DGeneratorNode
{
public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeScript1DGen(int uid);
    ~NodeScript1DGen() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    // The source's value for the point, or 0.5 without a source; the texture coordinates and the
    // footprint are not passed on.
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void *objectPtr() override { return this; }

    // Attaches source (null detaches); the caller keeps it alive while attached.
    void setSampleSource(const Script1DSampleSource *source) { m_source = source; }
    const Script1DSampleSource *sampleSource() const { return m_source; }

private:
    LTNodes::NodeParameterContainer m_params;
    const Script1DSampleSource *m_source;
};

} // namespace LTOVNodes
