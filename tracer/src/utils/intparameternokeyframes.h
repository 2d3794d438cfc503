#pragma once

// An integer group that can never be animated, for settings such as an image size, where values
// between keyframes would make no sense.

#include "ltu_params.h"

// An integer group parameter without keyframes. It reports that it supports none, so that editors
// offer no animation and the container's keyframe operations pass it by, and it drops any keyframe
// a stored file carries for it: such a file loads its plain value only. Otherwise exactly a
// VAZevir::NumGroupParameter<int>; owned by its container like every parameter, with the same
// locking.
class IntParameterNoKeyframes : public VAZevir::NumGroupParameter<int>
{
public:
    // The arguments of the integer group, passed on unchanged.
    IntParameterNoKeyframes(const QString &name, const QString &text,
        VAZevir::IParameterContainer *container, int *storage, int count, int min, int max, int def,
        bool showAsSlider, int displayFlags);
    ~IntParameterNoKeyframes() override;

    bool supportsKeyframes() const override { return false; }
    // The group's reading, after which the keyframes it read are deleted; its result.
    int loadSpecific(const QDomElement &element) override;
};
