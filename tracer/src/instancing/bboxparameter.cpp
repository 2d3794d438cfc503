/*
 * Adapts the float number group for holding a box: construction only forwards its arguments, with
 * the integer limits and default converted, and two overrides replace the group's type and
 * keyframe answers.
 */
#include "bboxparameter.h"

namespace LTTracer {

BBoxParameter::BBoxParameter(const QString &name, const QString &text,
    VAZevir::IParameterContainer *container, float *storage, int count, int min, int max, int def,
    bool showAsSlider, int displayFlags)
    : VAZevir::NumGroupParameter<float>(name, text, container, storage, count, float(min),
        float(max), float(def), showAsSlider, displayFlags)
{ }

BBoxParameter::~BBoxParameter() = default;

VAZevir::ParamType BBoxParameter::type() const
{
    return VAZevir::ParamAny;
}

bool BBoxParameter::supportsKeyframes() const
{
    return false;
}

} // namespace LTTracer
