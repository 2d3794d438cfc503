// The wood texture: the Oak preset and its defaults, the pith on the trunk axis, what the pore and
// ray densities switch off, and the seed.

#include "proceduraltestsupport.h"

#include "lton_wood.h"

#include "ltu_color.h"
#include "ltu_noise.h"
#include "ltu_params.h"

#include <cmath>
#include <memory>
#include <vector>

using LTOVNodes::NodeWood;
using VAZevir::Color;
using VAZevir::Point;

namespace {

// Each test gets a fresh node, changes it through its parameter container and reads colours back
// with colourAt. Where a test must know which side of the pith boundary a point is on,
// woodCoordinates recomputes the distorted position outside the node, so its constants have to
// stay in step with the node's own.
class WoodTest : public ProceduralTest::ProceduralNodes
{
protected:
    WoodTest()
        : node(new NodeWood(1))
    { }

    std::vector<float> colourAt(const Point &p) const
    {
        const float uv[2] = {0.3f, 0.7f};
        // The negative values are markers: a fourth element still at -7 proves that getSample3
        // wrote no further than three floats.
        float rgb[4] = {-1.0f, -1.0f, -1.0f, -7.0f};
        node->getSample3(p, uv, rgb, nullptr);
        EXPECT_EQ(rgb[3], -7.0f); // the fourth element is left alone
        return {rgb[0], rgb[1], rgb[2]};
    }

    void setColor(const char *name, const Color &colour)
    {
        node->paramContainer()->setColorParam(QLatin1String(name), colour);
    }
    void setInt(const char *name, int value)
    {
        node->paramContainer()->setIntParam(QLatin1String(name), value, 0);
    }

    // Points over a block off the trunk axis.
    static std::vector<Point> grid()
    {
        // Gives 144 points with x from 0.05 to 0.457, y from 0.02 to 0.471 and z from 0 to 0.286.
        // The order is fixed, so tests can store results from one pass and compare them by index
        // in the next.
        std::vector<Point> points;
        for (int i = 0; i < 12; ++i) {
            for (int j = 0; j < 12; ++j)
                points.emplace_back(0.05f + 0.037f * i, 0.02f + 0.041f * j, 0.013f * (i + j));
        }
        return points;
    }

    // The distorted coordinates of the wood at p (scale s, seed seed).
    static void woodCoordinates(const Point &p, float s, unsigned seed, float &u, float &v,
        float &w)
    {
        // Each axis takes its own noise by offsetting the seed: seed 0 uses 0, 1 and 2 for u, v
        // and w.
        auto F = [&](unsigned k) {
            return VAZevir::fractalNoiseAdd3D(
                p[0], p[1], p[2], &VAZevir::simplexNoise3D, 3.0f, 0.2f, 5.0f, seed + k);
        };
        u = (p[0] + 0.1f * F(0)) * s;
        v = (p[1] + 0.1f * F(1)) * s;
        // The extra 0.1 stretches the pattern along the trunk: at scale 35, one unit of z advances
        // w by about 3.5, while one unit of x advances u by about 35. The displacement is also
        // weaker here, 0.03 against 0.1.
        w = (p[2] + 0.03f * F(2)) * s * 0.1f;
    }

    std::unique_ptr<NodeWood> node;
};

TEST_F(WoodTest, ANewNodeIsOakAndResetGivesOakAgain)
{
    // Shared by both halves of the test, so construction and reset are held to the same values.
    auto check = [this]() {
        const VAZevir::IParameterContainer *params = node->paramContainer();
        EXPECT_EQ(params->getFloatParam(QStringLiteral("scale")), 35.0f);
        EXPECT_EQ(params->getIntParam(QStringLiteral("poreDens")), 3);
        EXPECT_EQ(params->getIntParam(QStringLiteral("rayDens")), 4);
        const struct
        {
            const char *name;
            int r, g, b;
        } colours[] = {{"tone", 200, 140, 32}, {"ringColor", 110, 55, 0},
            {"poreColor", 90, 45, 5}, {"rayColor", 200, 140, 60}};
        for (const auto &c : colours) {
            SCOPED_TRACE(c.name);
            const Color value = params->getColorParam(QLatin1String(c.name));
            // The table holds 8-bit values and the parameters hold linear ones, converted with a
            // 2.2 power: 200 / 255 is 0.784, which becomes 0.586.
            EXPECT_FLOAT_EQ(value.r, std::pow(c.r / 255.0f, 2.2f));
            EXPECT_FLOAT_EQ(value.g, std::pow(c.g / 255.0f, 2.2f));
            EXPECT_FLOAT_EQ(value.b, std::pow(c.b / 255.0f, 2.2f));
            EXPECT_EQ(value.a, 1.0f);
        }
    };
    check();
    // The tone is about (0.586, 0.267, 0.010).
    const Color tone = node->paramContainer()->getColorParam(QStringLiteral("tone"));
    EXPECT_NEAR(tone.r, 0.586f, 0.001f);
    EXPECT_NEAR(tone.g, 0.267f, 0.001f);
    EXPECT_NEAR(tone.b, 0.010f, 0.001f);

    // Moves values off their defaults first, as otherwise the second check would pass even if the
    // reset did nothing.
    setColor("tone", Color(0.1f, 0.2f, 0.3f, 1.0f));
    setColor("rayColor", Color(0.0f, 0.0f, 0.0f, 1.0f));
    setInt("poreDens", 9);
    node->paramContainer()->setFloatParam(QStringLiteral("scale"), 2.0f);
    node->paramContainer()->resetToDefaults(false);
    check();
    EXPECT_EQ(node->paramContainer()->getIntParam(QStringLiteral("seed")), 0);
}

TEST_F(WoodTest, OakSetsItsSevenValuesButNotTheSeed)
{
    // All seven values start away from Oak's, and the colour channels compared below differ too,
    // so each expectation can only pass if the preset wrote it. The seed is set to 17 to show that
    // it survives.
    setColor("tone", Color(0.1f, 0.2f, 0.3f, 1.0f));
    setColor("ringColor", Color(0.4f, 0.2f, 0.3f, 1.0f));
    setColor("poreColor", Color(0.1f, 0.5f, 0.3f, 1.0f));
    setColor("rayColor", Color(0.1f, 0.2f, 0.6f, 1.0f));
    setInt("poreDens", 0);
    setInt("rayDens", 10);
    setInt("seed", 17);
    node->paramContainer()->setFloatParam(QStringLiteral("scale"), 2.0f);
    // Another edit changes nothing else.
    EXPECT_EQ(node->paramContainer()->getFloatParam(QStringLiteral("scale")), 2.0f);
    EXPECT_EQ(node->paramContainer()->getIntParam(QStringLiteral("poreDens")), 0);

    // The list offers Oak alone, so choosing it again is the editor reporting the parameter.
    node->paramContainer()->getParamByName(QStringLiteral("preset"))->notifyUpdate();
    const VAZevir::IParameterContainer *params = node->paramContainer();
    EXPECT_EQ(params->getFloatParam(QStringLiteral("scale")), 35.0f);
    EXPECT_EQ(params->getIntParam(QStringLiteral("poreDens")), 3);
    EXPECT_EQ(params->getIntParam(QStringLiteral("rayDens")), 4);
    EXPECT_FLOAT_EQ(params->getColorParam(QStringLiteral("tone")).r, std::pow(200 / 255.0f, 2.2f));
    EXPECT_FLOAT_EQ(
        params->getColorParam(QStringLiteral("ringColor")).g, std::pow(55 / 255.0f, 2.2f));
    EXPECT_FLOAT_EQ(
        params->getColorParam(QStringLiteral("poreColor")).b, std::pow(5 / 255.0f, 2.2f));
    EXPECT_FLOAT_EQ(
        params->getColorParam(QStringLiteral("rayColor")).b, std::pow(60 / 255.0f, 2.2f));
    EXPECT_EQ(params->getIntParam(QStringLiteral("seed")), 17);
}

TEST_F(WoodTest, OnTheTrunkAxisThePithShowsTheVariedPoreColour)
{
    // The distortion moves the axis a little: take the point near it whose distorted radius is
    // smallest.
    Point axis(0.0f, 0.0f, 0.4f);
    float best = 1e30f;
    // Tries 81 by 81 points within 0.04 of the axis at z = 0.4. A step of 0.001 is 0.035 after
    // scaling, before distortion, which is fine enough to land within the 0.15 radius. Squared
    // radii are enough for finding the smallest.
    for (int i = -40; i <= 40; ++i) {
        for (int j = -40; j <= 40; ++j) {
            const Point p(0.001f * i, 0.001f * j, 0.4f);
            float u, v, w;
            woodCoordinates(p, 35.0f, 0, u, v, w);
            if (u * u + v * v < best) {
                best = u * u + v * v;
                axis = p;
            }
        }
    }
    float u, v, w;
    woodCoordinates(axis, 35.0f, 0, u, v, w);
    // The colour predicted below holds only inside the pith, so the test stops here if the search
    // found no such point.
    ASSERT_LT(std::sqrt(u * u + v * v), 0.15f);
    const Color pore = node->paramContainer()->getColorParam(QStringLiteral("poreColor"));
    // The channel index is the noise seed, so red, green and blue vary separately. A noise value
    // of 0.5 gives a factor of 1.175.
    std::vector<float> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(pore[i] * (1.0f + 0.35f * VAZevir::simplexNoise3D(5.0f * u, 5.0f * v, w, i)));
    // Whatever the densities.
    for (int density : {0, 3, 10}) {
        setInt("poreDens", density);
        setInt("rayDens", density);
        const std::vector<float> colour = colourAt(axis);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(colour[i], expected[i], 1e-6f);
    }
}

TEST_F(WoodTest, ARadiusOfExactlyOneFifteenthIsOutsideThePith)
{
    // With a black pore colour and no pores or rays the pith is black and the rest is not.
    setColor("poreColor", Color(0.0f, 0.0f, 0.0f, 1.0f));
    setInt("poreDens", 0);
    setInt("rayDens", 0);
    node->paramContainer()->setFloatParam(QStringLiteral("scale"), 1.0f);
    auto radius = [](float x) {
        float u, v, w;
        woodCoordinates(Point(x, 0.0f, 0.0f), 1.0f, 0, u, v, w);
        // Squares and sums in double and rounds once at the end, so the comparison with 0.15f is
        // not blurred by float rounding in between.
        return static_cast<float>(std::sqrt(double(u) * u + double(v) * v));
    };
    // Bisect for the x where the radius crosses 0.15, then look at the floats around it.
    float low = 0.0f;
    float high = 0.5f;
    ASSERT_LT(radius(low), 0.15f);
    ASSERT_GT(radius(high), 0.15f);
    // Keeps radius(low) below 0.15 and radius(high) at or above it. Sixty halvings are more than a
    // float can resolve, so the loop ends with low just under the crossing.
    for (int i = 0; i < 60; ++i) {
        const float middle = 0.5f * (low + high);
        (radius(middle) < 0.15f ? low : high) = middle;
    }
    // Stays negative until a match is found, which works because every x tried is positive.
    // Rounding can step over 0.15f, so up to 4000 neighbouring floats are tried and the test is
    // skipped if none matches.
    float exact = -1.0f;
    float x = low;
    for (int i = 0; i < 4000 && exact < 0.0f; ++i) {
        if (radius(x) == 0.15f)
            exact = x;
        x = std::nextafter(x, 1.0f);
    }
    if (exact < 0.0f)
        GTEST_SKIP() << "no float x gives a radius of exactly 0.15 here";
    const std::vector<float> on = colourAt(Point(exact, 0.0f, 0.0f));
    EXPECT_GT(on[0] + on[1] + on[2], 0.0f);
    // Exact zero can be expected, since a black pore colour stays zero whatever factor the noise
    // gives.
    const std::vector<float> inside = colourAt(Point(low * 0.5f, 0.0f, 0.0f));
    EXPECT_EQ(inside, std::vector<float>(3, 0.0f));
}

TEST_F(WoodTest, ZeroDensitiesDrawNoPoresAndNoRays)
{
    struct Case
    {
        const char *density;
        const char *colour;
    };
    for (const Case c : {Case {"poreDens", "poreColor"}, Case {"rayDens", "rayColor"}}) {
        SCOPED_TRACE(c.density);
        // Brings back the other feature's density and colour, so the second case doesn't inherit
        // the first one's changes.
        node->paramContainer()->resetToDefaults(false);
        // Outside the pith the colour of a switched-off feature never shows...
        setInt(c.density, 0);
        setColor(c.colour, Color(0.0f, 0.0f, 0.0f, 1.0f));
        std::vector<std::vector<float>> dark;
        for (const Point &p : grid())
            dark.push_back(colourAt(p));
        // Compared exactly with the black run: if the feature contributed anywhere, going from 0
        // to 5 would change that point.
        setColor(c.colour, Color(5.0f, 5.0f, 5.0f, 1.0f));
        int index = 0;
        for (const Point &p : grid())
            EXPECT_EQ(colourAt(p), dark[index++]);
        // ...while at full density it does somewhere.
        setInt(c.density, 10);
        int changed = 0;
        index = 0;
        // The reference is still the run at density 0, so one differing point among the 144 is
        // enough.
        for (const Point &p : grid())
            changed += colourAt(p) != dark[index++] ? 1 : 0;
        EXPECT_GT(changed, 0);
    }
}

TEST_F(WoodTest, TheSameSeedAndPointGiveTheSameColourAnotherSeedAnother)
{
    std::vector<std::vector<float>> first;
    for (const Point &p : grid())
        first.push_back(colourAt(p));
    NodeWood twin(2);
    int index = 0;
    for (const Point &p : grid()) {
        const float uv[2] = {0.9f, 0.1f}; // texture coordinates play no part
        // Three floats are enough because the node leaves a fourth element alone, as colourAt
        // checks.
        float rgb[3];
        twin.getSample3(p, uv, rgb, nullptr);
        EXPECT_EQ(std::vector<float>({rgb[0], rgb[1], rgb[2]}), first[index++]);
    }
    setInt("seed", 1);
    int different = 0;
    index = 0;
    for (const Point &p : grid())
        different += colourAt(p) != first[index++] ? 1 : 0;
    // Integer arithmetic makes the limit 144 * 9 / 10 = 129, so at least 130 points must change
    // colour.
    EXPECT_GT(different, int(grid().size()) * 9 / 10);
}

} // namespace
