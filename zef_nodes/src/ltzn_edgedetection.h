#pragma once

// Edge Detection: one of four 5 × 5 masks (sum 0) chosen by "direction" at every pass start; a
// direction id outside 0..3 passes the input through. Colour output without a colour input is
// qRgba(128, 128, 128, 0).

#include "ltzn_maskbasedfilter.h"

#include "ltu_params.h"

namespace LTZEFNodes {

class NodeEdgeDetection : public MaskFilterNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeEdgeDetection(int uid);
    ~NodeEdgeDetection() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;

protected:
    const float *prepareKernel() override;

private:
    LTNodes::NodeParameterContainer m_container;
    int m_direction;
    float m_kernelHorizontal[25];
    float m_kernelVertical[25];
    float m_kernelDiagonal[25];
    float m_kernelAllDirections[25];
};

} // namespace LTZEFNodes
