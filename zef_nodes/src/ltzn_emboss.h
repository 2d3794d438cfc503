#pragma once

// Emboss: the fixed relief mask (−1, −1, 0 / −1, 0, 1 / 0, 1, 1; sum 0) around the main tone
// "bias"; colour output without a colour input is qRgba(128, 128, 128, 0).

#include "ltzn_maskbasedfilter.h"

#include "ltu_params.h"

namespace LTZEFNodes {

class NodeEmboss : public MaskFilterNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeEmboss(int uid);
    ~NodeEmboss() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;

protected:
    const float *prepareKernel() override;

private:
    LTNodes::NodeParameterContainer m_container;
    float m_kernel[9];
};

} // namespace LTZEFNodes
