#pragma once

// The slope node ("material.operator.slope"): how steep the scalar height field linked to "in" is
// at a point, 0 where it is level, towards 1 where it is vertical; for terrain material layers.

#include "lton_generators.h"

#include "ltn_node.h"

#include <QCoreApplication>

namespace LTOVNodes {

// Terminals "in" (scalar input) and "out" (scalar output); no parameters.
//
// Ownership: the node owns its container and terminals; the input belongs upstream.
// Threads: getSample is const and runs on render threads and terrain jobs at once; links change
// on the thread that edits the graph.
class NodeSlope : public Base1DGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeSlope)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSlope(int uid);
    ~NodeSlope() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }

    // 1 - n_z^2 of the normal n = (h(x + 0.01) - h(x - 0.01), h(y + 0.01) - h(y - 0.01), 0.02)
    // normalised, the differences taken in the point and the texture coordinates together; 0
    // without input.
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    // A link into "in" that would close a sample loop is refused (-1); any other takes the source
    // as the input. 0.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The input goes with the link of "in".
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

private:
    LTNodes::NodeParameterContainer m_params;
    const Base1DGenerator *m_input;
};

} // namespace LTOVNodes
