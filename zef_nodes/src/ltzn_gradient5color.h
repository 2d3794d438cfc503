#pragma once

// The gradient of five colour stops (red, green, blue, white, black by default).

#include "ltzn_gradientnode.h"

namespace LTZEFNodes {

class NodeGradient5Color : public GradientNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeGradient5Color(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override;
};

} // namespace LTZEFNodes
