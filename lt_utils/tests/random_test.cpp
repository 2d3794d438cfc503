#include "ltu_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace VAZevir;

namespace {

// First values of the sequence from seed 1 (scale 1, offset 0); the first is also the static draw
// of seed 1.
const float seedOneSequence[4] = {0.17649019f, 0.52396309f, 0.24492872f, 0.31003392f};

// First values of a normal generator with seed 7, scale 2 and offset -1.
const float normalSeedSeven[4] = {0.075883016f, -0.27238375f, -0.0046679359f, 0.38183379f};

// The seed whose generator step yields the given state: the step is s' = (s ^ K) * M mod 2^32
// with M odd, so s = (s' * M^-1) ^ K.
unsigned int seedSteppingTo(std::uint32_t stepped)
{
    const std::uint32_t multiplier = 987654323u;
    std::uint32_t inverse = multiplier; // Newton iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - multiplier * inverse;
    return (stepped * inverse) ^ 0x78E98B58u;
}

} // namespace

TEST(UniformRandomGenTest, StaticDrawMatchesReferenceValues)
{
    EXPECT_FLOAT_EQ(UniformRandomGen::get(0u), 0.43892002f);
    EXPECT_FLOAT_EQ(UniformRandomGen::get(1u), 0.17649019f);
    EXPECT_FLOAT_EQ(UniformRandomGen::get(2u), 0.91406035f);
}

TEST(UniformRandomGenTest, SequenceFromSeedOne)
{
    UniformRandomGen gen(1u, 1.0f, 0.0f);
    for (float expected : seedOneSequence)
        EXPECT_FLOAT_EQ(gen.get(), expected);
}

TEST(UniformRandomGenTest, ScaleAndOffsetMapTheUnitVariateLinearly)
{
    struct Case
    {
        float scale;
        float offset;
    };
    const Case cases[] = {{10.0f, -3.0f}, {2.0f, -1.0f}, {0.5f, 100.0f}, {-4.0f, 1.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " offset " << c.offset);
        UniformRandomGen gen(1u, c.scale, c.offset);
        for (float u : seedOneSequence)
            EXPECT_NEAR(gen.get(), c.offset + c.scale * u, 1e-6f * (1.0f + std::fabs(c.offset)));
    }
}

TEST(UniformRandomGenTest, ZeroScaleReturnsTheOffset)
{
    UniformRandomGen gen(12345u, 0.0f, -2.5f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gen.get(), -2.5f);
}

TEST(UniformRandomGenTest, UnitVariateSpansZeroToJustBelowOne)
{
    // All 23 mantissa bits set gives the largest value, none the smallest.
    EXPECT_EQ(UniformRandomGen::get(seedSteppingTo(0x007FFFFFu)), 1.0f - std::ldexp(1.0f, -23));
    EXPECT_EQ(UniformRandomGen::get(seedSteppingTo(0xFF800000u)), 0.0f);

    UniformRandomGen gen(seedSteppingTo(0x007FFFFFu), 1.0f, 0.0f);
    EXPECT_LT(gen.get(), 1.0f);
}

TEST(UniformRandomGenTest, OnlyTheLowTwentyThreeBitsOfTheSeedMatter)
{
    const unsigned int high = 1u << 23;
    EXPECT_EQ(UniformRandomGen::get(5u), UniformRandomGen::get(5u + high));
    EXPECT_EQ(UniformRandomGen::get(5u), UniformRandomGen::get(5u + 37u * high));

    UniformRandomGen a(5u, 1.0f, 0.0f);
    UniformRandomGen b(5u + high, 1.0f, 0.0f);
    NormalRandomGen na(5u, 2.0f, -1.0f);
    NormalRandomGen nb(5u + high, 2.0f, -1.0f);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(na.get(), nb.get());
    }
}

TEST(UniformRandomGenTest, ResetAndCopyingKeepTheSequence)
{
    UniformRandomGen gen(1u, 1.0f, 0.0f);
    gen.get();
    gen.get();
    UniformRandomGen copy(gen);
    UniformRandomGen assigned(99u, 5.0f, 5.0f);
    assigned = gen;
    EXPECT_FLOAT_EQ(copy.get(), seedOneSequence[2]);
    EXPECT_FLOAT_EQ(assigned.get(), seedOneSequence[2]);
    EXPECT_FLOAT_EQ(gen.get(), seedOneSequence[2]);

    BaseRandomGen &base = gen;
    base.reset(1u);
    EXPECT_FLOAT_EQ(base.get(), seedOneSequence[0]);
}

TEST(NormalRandomGenTest, SequenceFromSeedSeven)
{
    NormalRandomGen gen(7u, 2.0f, -1.0f);
    for (float expected : normalSeedSeven)
        EXPECT_FLOAT_EQ(gen.get(), expected);

    gen.reset(7u);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[0]);
}

TEST(NormalRandomGenTest, ResetDropsThePendingSecondValue)
{
    NormalRandomGen gen(7u, 2.0f, -1.0f);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[0]);
    // Through the base interface, as the run-time typed generator resets it.
    static_cast<BaseRandomGen &>(gen).reset(7u);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[0]);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[1]);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[2]);
}

TEST(NormalRandomGenTest, ValuesAreBoundedNormalDeviatesOverThreePointSevenOne)
{
    NormalRandomGen gen(2024u, 2.0f, -1.0f);
    const int count = 20000;
    double sum = 0.0;
    double sumSquares = 0.0;
    int outsideUnit = 0;
    for (int i = 0; i < count; ++i) {
        const float v = gen.get();
        ASSERT_LE(std::fabs(v), 1.1569f);
        sum += v;
        sumSquares += double(v) * v;
        if (std::fabs(v) > 1.0f)
            ++outsideUnit;
    }
    const double mean = sum / count;
    const double deviation = std::sqrt(sumSquares / count - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.01);
    EXPECT_NEAR(deviation, 1.0 / 3.71, 0.01);
    EXPECT_LE(outsideUnit, 5);
}

TEST(NormalRandomGenTest, OtherRangesMapMinusOneToOneOntoOffsetToOffsetPlusScale)
{
    NormalRandomGen gen(7u, 4.0f, 3.0f);
    for (float unmapped : normalSeedSeven)
        EXPECT_FLOAT_EQ(gen.get(), unmapped * 2.0f + 5.0f);
}

TEST(RandomGenTest, DrawsFromTheChosenDistribution)
{
    RandomGen uniform(1u, RandomGenUniform, 2.0f, -1.0f);
    for (float u : seedOneSequence)
        EXPECT_NEAR(uniform.get(), 2.0f * u - 1.0f, 1e-6f);

    RandomGen normal(7u, RandomGenNormal, 2.0f, -1.0f);
    for (float expected : normalSeedSeven)
        EXPECT_FLOAT_EQ(normal.get(), expected);
}

TEST(RandomGenTest, SettypeRestartsFromTheLastSeedOnlyWhenTheTypeChanges)
{
    RandomGen gen(7u, RandomGenUniform, 2.0f, -1.0f);
    gen.get();

    // Changing the type starts the new generator from the constructor's seed.
    gen.settype(RandomGenNormal);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[0]);

    // The same type keeps the generator and its position (here, the pending second value).
    gen.settype(RandomGenNormal);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[1]);

    // After a reset, a type change starts from the reset's seed.
    gen.reset(1u);
    gen.settype(RandomGenUniform);
    EXPECT_NEAR(gen.get(), 2.0f * seedOneSequence[0] - 1.0f, 1e-6f);
    EXPECT_NEAR(gen.get(), 2.0f * seedOneSequence[1] - 1.0f, 1e-6f);
}

TEST(RandomGenTest, UnknownTypeBuildsAUniformGeneratorAndIsStored)
{
    RandomGen gen(1u, RandomGenNormal, 2.0f, -1.0f);
    gen.settype(5);
    EXPECT_NEAR(gen.get(), 2.0f * seedOneSequence[0] - 1.0f, 1e-6f);

    // Type 5 is now the current type: setting it again keeps the position...
    gen.settype(5);
    EXPECT_NEAR(gen.get(), 2.0f * seedOneSequence[1] - 1.0f, 1e-6f);
    // ...while uniform (0) is a different type and restarts.
    gen.settype(RandomGenUniform);
    EXPECT_NEAR(gen.get(), 2.0f * seedOneSequence[0] - 1.0f, 1e-6f);
}

TEST(RandomGenTest, ResetRestartsTheOwnedGenerator)
{
    RandomGen gen(7u, RandomGenNormal, 2.0f, -1.0f);
    gen.get();
    gen.reset(7u);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[0]);
    EXPECT_FLOAT_EQ(gen.get(), normalSeedSeven[1]);
}
