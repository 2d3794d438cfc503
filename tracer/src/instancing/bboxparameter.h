#pragma once

#include "ltu_params.h"

namespace LTTracer {

// A float group of six values (min x, y, z, max x, y, z) that holds a world box in a node's
// state. It is stored and loaded like any float group, but it is not one of the kinds the
// parameter factory creates by type (type 0) and it takes no keyframes. The bound storage
// belongs to the node.
class BBoxParameter : public VAZevir::NumGroupParameter<float>
{
public:
    // The integer limits and default are turned into floats for the float group.
    BBoxParameter(const QString &name, const QString &text, VAZevir::IParameterContainer *container,
        float *storage, int count, int min, int max, int def, bool showAsSlider, int displayFlags);
    ~BBoxParameter() override;

    VAZevir::ParamType type() const override;
    bool supportsKeyframes() const override;
};

} // namespace LTTracer
