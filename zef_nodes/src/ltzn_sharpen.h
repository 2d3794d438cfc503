#pragma once

// Sharpen: the 3 × 3 mask of weight −base around a centre of 8 × base + 1 (sum 1), recomputed
// from "base" at every pass start; colour output without a colour input is qRgba(0, 0, 0, 0).

#include "ltzn_maskbasedfilter.h"

#include "ltu_params.h"

namespace LTZEFNodes {

class NodeSharpen : public MaskFilterNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSharpen(int uid);
    ~NodeSharpen() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;

protected:
    const float *prepareKernel() override;

private:
    LTNodes::NodeParameterContainer m_container;
    float m_base;
    float m_kernel[9];
};

} // namespace LTZEFNodes
