#ifndef LTU_RANDOM_H
#define LTU_RANDOM_H

#include <cstdint>
#include <cstring>
#include <memory>

namespace VAZevir {

// Distribution of a RandomGen; the values are stored in scene settings.
enum RandomGenType { RandomGenUniform = 0, RandomGenNormal = 1 };

// Seedable pseudo-random generator interface. A generator is a small value owned by whoever
// draws from it (a trace context, a node, a sampler); one thread uses an instance at a time.
class BaseRandomGen
{
public:
    explicit BaseRandomGen(unsigned int seed)
        : state(seed)
    { }
    virtual ~BaseRandomGen() = default;

    // Restarts the sequence from the given seed.
    virtual void reset(unsigned int seed) { state = seed; }
    // Next value of the sequence.
    virtual float get() = 0;

protected:
    BaseRandomGen(const BaseRandomGen &) = default;
    BaseRandomGen &operator=(const BaseRandomGen &) = default;

    // One generator step: an XOR and a 32-bit multiply, wrapping.
    static unsigned int step(unsigned int s)
    {
        return static_cast<unsigned int>(
            (static_cast<std::uint32_t>(s) ^ 0x78E98B58u) * 987654323u);
    }

    // The low 23 bits of a stepped state as the mantissa of a float in [1, 2); no division.
    static float mantissaFloat(unsigned int s)
    {
        const std::uint32_t bits = (static_cast<std::uint32_t>(s) & 0x007FFFFFu) | 0x3F800000u;
        float m;
        std::memcpy(&m, &bits, sizeof m);
        return m;
    }

    unsigned int state;
};

// Uniform generator: each draw advances the state one step and maps the unit variate linearly to
// [offset, offset + scale). The static get(seed) is the stateless draw every noise function uses.
class UniformRandomGen : public BaseRandomGen
{
public:
    UniformRandomGen(unsigned int seed, float scale, float offset)
        : BaseRandomGen(seed)
        , scale(scale)
        , bias(offset - scale)
    { }
    UniformRandomGen(const UniformRandomGen &) = default;
    UniformRandomGen &operator=(const UniformRandomGen &) = default;
    ~UniformRandomGen() override = default;

    // One step applied to the seed, as a value in [0, 1 - 2^-23]; keeps no state.
    static float get(unsigned int seed) { return mantissaFloat(step(seed)) - 1.0f; }
    // An int in [min, max] from the seed: min + trunc((max - min + 1) * get(seed)) in single
    // precision, clamped to the range (so max below min gives max). The span is taken in 64 bits,
    // so any two ints make a range.
    static int uniformInt(unsigned int seed, int min, int max)
    {
        const float span = static_cast<float>(static_cast<long long>(max) - min + 1);
        const long long value = min + static_cast<long long>(span * get(seed));
        if (value < min)
            return min;
        if (value > max)
            return max;
        return static_cast<int>(value);
    }

    // Next value, offset + scale * u computed as m * scale + (offset - scale) with m in [1, 2).
    float get() override
    {
        state = step(state);
        return mantissaFloat(state) * scale + bias;
    }

private:
    float scale;
    float bias; // offset - scale
};

// Approximately normal generator (polar method): standard normal deviates divided by 3.71, so
// nearly all values fall in [-1, 1]. Values come in pairs; the second is kept until the next call
// or a reset.
class NormalRandomGen : public UniformRandomGen
{
public:
    NormalRandomGen(unsigned int seed, float scale, float offset);
    NormalRandomGen(const NormalRandomGen &) = default;
    NormalRandomGen &operator=(const NormalRandomGen &) = default;
    ~NormalRandomGen() override = default;

    // Restarts the sequence and drops a pending second value.
    void reset(unsigned int seed) override;
    float get() override;

private:
    bool hasSpare;
    float spare;
    float scale;
    float offset;
};

// Generator whose distribution is chosen at run time. Owns the generator it draws from; keeps the
// last seed it was given, from which a new generator starts when the type changes.
class RandomGen : public BaseRandomGen
{
public:
    RandomGen(unsigned int seed, RandomGenType type, float scale, float offset);
    ~RandomGen() override;

    // It owns its generator: copying would share it.
    RandomGen(const RandomGen &) = delete;
    RandomGen &operator=(const RandomGen &) = delete;

    // Replaces the generator when the type differs: 1 builds a normal one, anything else a
    // uniform one, both from the last seed, scale and offset.
    void settype(int type);
    void reset(unsigned int seed) override;
    float get() override;

private:
    int type;
    float scale;
    float offset;
    std::unique_ptr<BaseRandomGen> generator;
};

} // namespace VAZevir

#endif // LTU_RANDOM_H
