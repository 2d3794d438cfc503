#pragma once

// What the transform node reads of a motion path node when a path is bound to its "path" input.
// Declared here, beside its caller; the path node of the modelling layer implements it.

#include "FacetryPolyline.h"

namespace LTTracer {

// A node that offers a motion trajectory. The transform node finds it on a node of the path type
// (LTOVNodes::NodeTypes::path()) and reads the trajectory once, when the path is bound. The
// implementer owns the polyline; calls run on the interface thread.
class IMotionPath
{
public:
    virtual ~IMotionPath() = default;

    // The motion trajectory: the first polyline of the path, points in drawing order.
    virtual const Facetry::PolylineT<Facetry::Vec3> &trajectory() const = 0;
};

} // namespace LTTracer
