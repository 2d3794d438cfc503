#pragma once

// The gradient of three colour stops (red, green, blue by default).

#include "ltzn_gradientnode.h"

namespace LTZEFNodes {

class NodeGradient3Color : public GradientNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeGradient3Color(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override;
};

} // namespace LTZEFNodes
