/*
 * Computes microfacet attenuation and the slower route to a sample point outside the table.
 */
#include "scattersampling.h"

#include "samplers.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

float microfacetShade(const VAZevir::Vector &a, const VAZevir::Vector &b, const VAZevir::Vector &h)
{
    const float k = std::fabs(0.5f * VAZevir::dotProduct(a, h));
    const float g = std::fabs(h.z()) * std::min(std::fabs(a.z()), std::fabs(b.z())) / k;
    // When a . h is 0, g is infinite or NaN; both fail this test and give 1.
    return g < 1.0f ? g : 1.0f;
}

void scatterSamplePointBeyondTable(int i, float r1, float r2, float &u, float &v)
{
    float point[1][2];
    Sampler2D::getSamples(point, i, i, r1, r2);
    u = point[0][0];
    v = point[0][1];
}

} // namespace LTTracer
