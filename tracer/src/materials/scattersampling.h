#pragma once

// Helpers shared by the scatter functions: the sine of a direction's zenith angle, the
// geometric attenuation of microfacet shading and the 2D points that one sample call spreads its
// samples over. The cosine-weighted direction generators live with the vector type
// (VAZevir::genCosineDistVec, VAZevir::genNCosineDistVec).
//
// Free functions without state: any thread may call them.

#include "sampletables.h"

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
// tracer's 2D sample table shifted by (r1, r2) and wrapped into [0, 1), as Sampler2D gives it.
// Inline for the entries within the table (every sample of a call, one call after another): the
// scatter functions ask for one point per sample.
void scatterSamplePointBeyondTable(int i, float r1, float r2, float &u, float &v);

inline void scatterSamplePoint(int i, float r1, float r2, float &u, float &v)
{
    if (i < 0 || i >= SampleTable2DSize) {
        scatterSamplePointBeyondTable(i, r1, r2, u, v);
        return;
    }
    // Sampler2D's shifted entry: the sum, less 1 when it reaches 1.
    const float su = bc_sample_tab_2d[i][0] + r1;
    const float sv = bc_sample_tab_2d[i][1] + r2;
    u = su >= 1.0f ? su - 1.0f : su;
    v = sv >= 1.0f ? sv - 1.0f : sv;
}

} // namespace LTTracer
