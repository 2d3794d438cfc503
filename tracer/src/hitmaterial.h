#pragma once

// The material step of a surface hit: finding the material provider of the object hit, the point
// at which its solid textures are evaluated, and the hit expressed in the provider's frame.
// Works on the caller's hit record only; reads the transformation path and the provider, which do
// not change during a trace, so render threads call it at once without locks.

namespace LTTracer {

class HitRecord;
class MaterialProvider;

// The material provider of hit.path (the path's nearest provider going up from its end node) with
// its coordinate mode. Sets texturePoint from the hit point (in the object's frame on entry) by the
// mode: 0 object space; 1 object space without the object's scale; 2 the provider's frame; 3 the
// provider's frame without its scale; 4 world space; each offset by 0.00013 per axis before the
// provider's own transformMatCoords, which also transforms the hit's u and v in place. When the
// provider sits on a knot above the object's own (index i > 0), point and tangents are taken into
// that knot's frame. Sets knotIndex = i. A provider that is not the node of any knot counts as the
// object's own (knot 0). Null, with the texture point set by the mode as for knot 0 and knotIndex
// 0, when the path has no provider or the record no path.
const MaterialProvider *hitPointMaterial(HitRecord &hit);

} // namespace LTTracer
