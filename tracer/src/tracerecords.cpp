/*
 * Maps a ray and, when it carries them, its neighbours into an object's frame as a new ray,
 * leaving the source unchanged.
 */
#include "tracerecords.h"

namespace LTTracer {

SolidRay SolidRay::inObject(const VAZevir::AffineTransform &transform) const
{
    SolidRay result;
    static_cast<VAZevir::Ray &>(result)
        = transform.toObject(static_cast<const VAZevir::Ray &>(*this));
    if (hasNeighbours) {
        result.neighbours[0] = transform.toObject(neighbours[0]);
        result.neighbours[1] = transform.toObject(neighbours[1]);
        result.hasNeighbours = true;
    }
    return result;
}

} // namespace LTTracer
