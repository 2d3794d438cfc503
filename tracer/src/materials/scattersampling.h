#pragma once

// Helpers shared by the scatter functions: the sine of a direction's zenith angle, the
// geometric attenuation of microfacet shading and the 2D points that one sample call spreads its
// samples over. The cosine-weighted direction generators live with the vector type
// (VAZevir::genCosineDistVec, VAZevir::genNCosineDistVec).
//
// Free functions without state: any thread may call them.

#include "ltu_vector.h"

namespace LTTracer {

// Sine of the angle between v (a unit vector of the shading frame) and the shading normal z:
// sqrt(1 - v.z^2), and 0 when v.z^2 reaches 1.
inline float SIN_ZENITH(const VAZevir::Vector &v)
{
    const float c2 = v.z() * v.z();
    return c2 < 1.0f ? std::sqrt(1.0f - c2) : 0.0f;
}

// Masking and shadowing of microfacets with normal h for the directions a and b (Cook-Torrance):
// min(|h.z| * min(|a.z|, |b.z|) / |0.5 * (a . h)|, 1).
float microfacetShade(const VAZevir::Vector &a, const VAZevir::Vector &b, const VAZevir::Vector &h);

// The point (u, v) of sample i of a sample call that drew the shift (r1, r2): entry i of the
// tracer's 2D sample table shifted by (r1, r2) and wrapped into [0, 1).
void scatterSamplePoint(int i, float r1, float r2, float &u, float &v);

} // namespace LTTracer
