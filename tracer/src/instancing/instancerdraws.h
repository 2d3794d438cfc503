#pragma once

// The biased random draws that the instancers' distributions share.

#include "ltu_random.h"

#include <algorithm>

namespace LTTracer {

// Values in [0, 1), each from three draws of the generator: their mean, centred on 0.5 (scaled
// by 0.3333, so the top stays just below 1), their minimum and their maximum.
inline float normalFromUniform(VAZevir::UniformRandomGen &random)
{
    const float u1 = random.get();
    const float u2 = random.get();
    const float u3 = random.get();
    return (u1 + u2 + u3) * 0.3333f;
}

inline float minBiasedFromUniform(VAZevir::UniformRandomGen &random)
{
    const float u1 = random.get();
    const float u2 = random.get();
    const float u3 = random.get();
    return std::min({u1, u2, u3});
}

inline float maxBiasedFromUniform(VAZevir::UniformRandomGen &random)
{
    const float u1 = random.get();
    const float u2 = random.get();
    const float u3 = random.get();
    return std::max({u1, u2, u3});
}

} // namespace LTTracer
