#include "ltu_random.h"

#include <cmath>

namespace VAZevir {

NormalRandomGen::NormalRandomGen(unsigned int seed, float scale, float offset)
    : UniformRandomGen(seed, 2.0f, -1.0f)
    , hasSpare(false)
    , spare(0.0f)
    , scale(scale)
    , offset(offset)
{ }

void NormalRandomGen::reset(unsigned int seed)
{
    state = seed;
    hasSpare = false;
}

float NormalRandomGen::get()
{
    if (hasSpare) {
        hasSpare = false;
        return spare;
    }

    // Polar method; pairs too close to the origin are rejected as well, which bounds every value
    // to about +-1.1569 after the division by 3.71.
    float s = 2.0f;
    float x = 0.0f;
    float y = 0.0f;
    while (std::fabs(s) < 0.0001f || s >= 1.0f) {
        x = UniformRandomGen::get();
        y = UniformRandomGen::get();
        s = x * x + y * y;
    }
    const float f = std::sqrt(-2.0f * std::log(s) / s);
    float z0 = x * f / 3.71f;
    float z1 = y * f / 3.71f;

    // The values lie in roughly [-1, 1], which is the range of scale 2 and offset -1; any other
    // range gets [-1, 1] mapped linearly onto [offset, offset + scale].
    if (std::fabs(scale - 2.0f) >= 0.0001f || std::fabs(offset + 1.0f) >= 0.0001f) {
        const float halfScale = scale * 0.5f;
        z0 = z0 * halfScale + (offset + halfScale);
        z1 = z1 * halfScale + (offset + halfScale);
    }

    hasSpare = true;
    spare = z1;
    return z0;
}

RandomGen::RandomGen(unsigned int seed, RandomGenType type, float scale, float offset)
    : BaseRandomGen(seed)
    , type(2) // neither type, so that settype below always builds a generator
    , scale(scale)
    , offset(offset)
{
    settype(type);
}

RandomGen::~RandomGen() = default;

void RandomGen::settype(int newType)
{
    if (newType == type)
        return;
    generator.reset();
    type = newType;
    if (type == RandomGenNormal)
        generator = std::make_unique<NormalRandomGen>(state, scale, offset);
    else
        generator = std::make_unique<UniformRandomGen>(state, scale, offset);
}

void RandomGen::reset(unsigned int seed)
{
    state = seed;
    generator->reset(seed);
}

float RandomGen::get()
{
    return generator->get();
}

} // namespace VAZevir
