// The stone texture: its presets and defaults, the ranges of the bump of each look, which looks
// use the derivatives, the granite's brightness floor, the per-axis scale and the forwarding
// outputs.

#include "proceduraltestsupport.h"

#include "lton_stone.h"

#include "ltn_terminal.h"
#include "ltu_color.h"
#include "ltu_params.h"

#include <cmath>
#include <memory>
#include <vector>

using LTOVNodes::NodeStone;
using VAZevir::Color;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

// Fixture with one node that the tests set up through its parameter container and then sample
// directly, without a scene or renderer. GoogleTest builds a new fixture for each test, so
// settings never carry over between tests. Within a test they do, which matters in the loops over
// presets and axes.
class StoneTest : public ProceduralTest::ProceduralNodes
{
protected:
    StoneTest()
        : node(new NodeStone(1))
    { }

    // The ASSERT leaves only this helper: after a failed choice the failure is recorded and the
    // calling test still runs on.
    void choose(int preset)
    {
        node->paramContainer()->setListParam(QStringLiteral("preset"), preset);
        ASSERT_EQ(node->paramContainer()->getListParam(QStringLiteral("preset"))->id, preset);
    }
    void setColors(const Color &first, const Color &second)
    {
        node->paramContainer()->setColorParam(QStringLiteral("color1"), first);
        node->paramContainer()->setColorParam(QStringLiteral("color2"), second);
    }
    Color colorParam(const char *name) const
    {
        return node->paramContainer()->getColorParam(QLatin1String(name));
    }

    // Returns a vector so that EXPECT_EQ can compare all three channels at once and exactly. The
    // uv pair is the same on every call, so two results can differ only through the point, the
    // footprint or the parameters.
    std::vector<float> colourAt(const Point &p, const Vector *footprint = nullptr) const
    {
        const float uv[2] = {0.25f, 0.5f};
        float rgb[3];
        node->getSample3(p, uv, rgb, footprint);
        return {rgb[0], rgb[1], rgb[2]};
    }
    float bumpAt(const Point &p, const Vector *footprint = nullptr) const
    {
        const float uv[2] = {0.25f, 0.5f};
        return node->getSample(p, uv, footprint);
    }

    // Gives 225 points with x from -0.4 to 0.454, y from -0.3 to 0.358 and z from -0.238 to 0.238.
    // Since z follows i - j, the points lie on a tilted plane: all three axes vary, and both signs
    // occur on each.
    static std::vector<Point> grid()
    {
        std::vector<Point> points;
        for (int i = 0; i < 15; ++i) {
            for (int j = 0; j < 15; ++j)
                points.emplace_back(-0.4f + 0.061f * i, -0.3f + 0.047f * j, 0.017f * (i - j));
        }
        return points;
    }

    std::unique_ptr<NodeStone> node;
};

// The two derivative vectors travel together, as a pointer to the first; a null pointer in the
// same place means sampling without derivatives.
const Vector Footprint[2] = {Vector(0.02f, 0.0f, 0.0f), Vector(0.0f, 0.015f, 0.004f)};

// The colour channels may differ by a few units in the last place, because the expected preset
// values come from a power function. Alpha must be exactly 1.
void expectColor(const Color &value, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(value.r, r);
    EXPECT_FLOAT_EQ(value.g, g);
    EXPECT_FLOAT_EQ(value.b, b);
    EXPECT_EQ(value.a, 1.0f);
}

// Turns an 8-bit channel into a linear value with a plain 2.2 power: 255 gives 1, 0 gives 0, and
// 90 gives (90 / 255)^2.2, about 0.101.
float decoded(int c)
{
    return std::pow(c / 255.0f, 2.2f);
}

TEST_F(StoneTest, ANewNodeIsWhiteAndBlackMarbleWithoutBump)
{
    EXPECT_EQ(node->paramContainer()->getListParam(QStringLiteral("preset"))->id, 0);
    expectColor(colorParam("color1"), 1.0f, 1.0f, 1.0f);
    expectColor(colorParam("color2"), 0.0f, 0.0f, 0.0f);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(node->paramContainer()->getFloatParam(QStringLiteral("scale"), axis), 5.0f);
    for (const Point &p : grid()) {
        EXPECT_EQ(bumpAt(p), 0.0f);
        EXPECT_EQ(bumpAt(p, Footprint), 0.0f);
        // White over black: every channel is the blend factor, in 0..1.
        const std::vector<float> colour = colourAt(p);
        EXPECT_GE(colour[0], 0.0f);
        EXPECT_LE(colour[0], 1.0f);
        EXPECT_EQ(colour[1], colour[0]);
    }
}

TEST_F(StoneTest, EachPresetSetsOnlyItsTwoColours)
{
    // Preset 0 stands last because a new node already has its colours: as the first row it would
    // pass even if choosing it wrote nothing. After preset 5 the white and black have to be
    // written again.
    const struct
    {
        int id;
        float first[3];
        float second[3];
    } cases[] = {
        {1, {0.5f, 0.5f, 0.5f}, {0.03f, 0.03f, 0.03f}},
        {2, {decoded(90), decoded(90), decoded(97)}, {decoded(89), decoded(48), decoded(48)}},
        {3, {decoded(205), decoded(205), decoded(215)}, {decoded(60), decoded(60), decoded(80)}},
        {4, {decoded(209), decoded(152), decoded(72)}, {decoded(53), decoded(40), decoded(35)}},
        {5, {decoded(145), decoded(145), decoded(145)}, {decoded(45), decoded(45), decoded(45)}},
        {0, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    };
    // Both values differ from the defaults, 5 for the scale and 0 for the seed, so a preset that
    // put defaults back would be noticed.
    node->paramContainer()->setFloatParam(QStringLiteral("scale"), 7.0f, 1);
    node->paramContainer()->setIntParam(QStringLiteral("seed"), 12);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        choose(c.id);
        expectColor(colorParam("color1"), c.first[0], c.first[1], c.first[2]);
        expectColor(colorParam("color2"), c.second[0], c.second[1], c.second[2]);
        EXPECT_EQ(node->paramContainer()->getFloatParam(QStringLiteral("scale"), 1), 7.0f);
        EXPECT_EQ(node->paramContainer()->getIntParam(QStringLiteral("seed")), 12);
    }
}

TEST_F(StoneTest, TheFormulaFollowsThePresetWithEditedColours)
{
    // The order matters: choosing a preset writes both colours, so the edited ones have to come
    // afterwards. White over black then makes the red channel equal to the blend factor.
    choose(5);
    setColors(Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.0f, 0.0f, 0.0f, 1.0f));
    // The tarmac's blend factor is its bump wherever the factor lies in (0.5, 1).
    // The factor rarely climbs above 0.5: a fine raster over a larger block.
    std::vector<Point> points;
    for (int i = 0; i < 120; ++i) {
        for (int j = 0; j < 120; ++j)
            points.emplace_back(0.0123f * i, 0.0117f * j, 0.3f);
    }
    int inside = 0;
    for (const Point &p : points) {
        const float blend = colourAt(p)[0];
        const float bump = bumpAt(p);
        EXPECT_GE(bump, 0.5f);
        // At or below 0.5 the two values part: a blend of 0.3 still goes with a bump of at least
        // 0.5. There only the lower bound above applies.
        if (blend > 0.5f && blend < 1.0f) {
            EXPECT_FLOAT_EQ(bump, blend);
            ++inside;
        }
    }
    // Without this count the test would also pass if no point ever reached the interval and the
    // comparison never ran.
    EXPECT_GT(inside, 0);
}

TEST_F(StoneTest, ConcreteBumpStaysInItsRangeWithAndWithoutDerivatives)
{
    choose(1);
    int differs = 0;
    for (const Point &p : grid()) {
        // The cast gives both elements the type const Vector *; a bare nullptr beside the array
        // would leave the braced list without a single element type.
        for (const Vector *footprint : {static_cast<const Vector *>(nullptr), Footprint}) {
            const float bump = bumpAt(p, footprint);
            EXPECT_GE(bump, 0.0f);
            EXPECT_LE(bump, 0.7f);
        }
        differs += bumpAt(p) != bumpAt(p, Footprint) ? 1 : 0;
        // The colour ignores the derivatives.
        EXPECT_EQ(colourAt(p), colourAt(p, Footprint));
    }
    // Only the concrete bump averages over the footprint.
    EXPECT_GT(differs, 0);
}

TEST_F(StoneTest, OnlyConcreteBumpDependsOnTheDerivatives)
{
    // Preset 1 is left out because its bump does change with the footprint, as the concrete test
    // shows.
    for (int preset : {0, 2, 3, 4, 5}) {
        SCOPED_TRACE(preset);
        if (preset != 0)
            choose(preset);
        else
            node->paramContainer()->resetToDefaults(false);
        for (const Point &p : grid()) {
            EXPECT_EQ(bumpAt(p), bumpAt(p, Footprint));
            EXPECT_EQ(colourAt(p), colourAt(p, Footprint));
        }
    }
}

TEST_F(StoneTest, GraniteIsNeverDarkerThanAFifthOfItsBlend)
{
    for (int preset : {2, 3, 4}) {
        SCOPED_TRACE(preset);
        choose(preset);
        // Two white colours make the blend 1, so the colour is the brightness itself.
        setColors(Color(1.0f, 1.0f, 1.0f, 1.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
        bool dimmed = false;
        for (const Point &p : grid()) {
            const float brightness = colourAt(p)[0];
            EXPECT_GE(brightness, 0.2f - 1e-6f);
            EXPECT_LE(brightness, 1.0f + 1e-6f);
            dimmed = dimmed || brightness < 0.99f;
        }
        // A constant brightness of 1 would satisfy both bounds, so at least one point must be
        // visibly darkened.
        EXPECT_TRUE(dimmed);
    }
}

TEST_F(StoneTest, DoublingOneScaleValueHalvesThePatternAlongThatAxisOnly)
{
    for (int preset : {0, 1, 2, 5}) {
        SCOPED_TRACE(preset);
        if (preset != 0)
            choose(preset);
        // The reference keeps the default scale of 5 and is sampled at stretched points, while the
        // fixture's node has 10 on one axis. For x = -0.4 the products agree: -0.4 * 10 and -0.8 *
        // 5 are both -4. Doubling a float is exact, so both products round alike and the results
        // can be compared without a tolerance.
        NodeStone reference(2);
        if (preset != 0)
            reference.paramContainer()->setListParam(QStringLiteral("preset"), preset);
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(axis);
            // Takes back the scale of 10 from the previous axis; otherwise the second pass would
            // have two axes stretched against one in the reference. The reset also affects the
            // preset, which is why it is chosen again next.
            node->paramContainer()->resetToDefaults(true);
            node->paramContainer()->setListParam(QStringLiteral("preset"), preset);
            node->paramContainer()->setFloatParam(QStringLiteral("scale"), 10.0f, axis);
            for (const Point &p : grid()) {
                Point stretched = p;
                stretched[axis] = 2.0f * p[axis];
                // These differ from the uv values in colourAt and bumpAt, so the equalities also
                // require that uv has no influence on the pattern.
                const float uv[2] = {0.0f, 0.0f};
                float expected[3];
                reference.getSample3(stretched, uv, expected, nullptr);
                EXPECT_EQ(colourAt(p), std::vector<float>({expected[0], expected[1], expected[2]}));
                EXPECT_EQ(bumpAt(p), reference.getSample(stretched, uv, nullptr));
            }
        }
    }
}

TEST_F(StoneTest, ResetGivesMarbleAgain)
{
    choose(4);
    node->paramContainer()->setIntParam(QStringLiteral("seed"), 3);
    node->paramContainer()->resetToDefaults(false);
    EXPECT_EQ(node->paramContainer()->getListParam(QStringLiteral("preset"))->id, 0);
    expectColor(colorParam("color1"), 1.0f, 1.0f, 1.0f);
    expectColor(colorParam("color2"), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(node->paramContainer()->getIntParam(QStringLiteral("seed")), 0);
    // The zero bump shows that the formula itself is marble again, beyond the list value and the
    // colours.
    for (const Point &p : grid())
        EXPECT_EQ(bumpAt(p), 0.0f);
}

TEST_F(StoneTest, TheOutputsForwardToTheNode)
{
    // Concrete is the look whose bump depends on the derivatives, so the bump comparison below
    // also shows that the terminal passes the footprint on.
    choose(1);
    const auto *out = dynamic_cast<LTOVNodes::OVTerminal *>(node->getTerminal(QStringLiteral("out")))->toBase3DGenerator();
    const auto *bump = dynamic_cast<LTOVNodes::OVTerminal *>(node->getTerminal(QStringLiteral("bump")))->toBase1DGenerator();
    ASSERT_TRUE(out && bump);
    EXPECT_EQ(node->getTerminal(QStringLiteral("out"))->outConnectFlags(), 5u);
    EXPECT_EQ(node->getTerminal(QStringLiteral("bump"))->outConnectFlags(), 3u);
    for (const Point &p : grid()) {
        const float uv[2] = {0.25f, 0.5f};
        float rgb[3];
        out->getSample3(p, uv, rgb, Footprint);
        EXPECT_EQ(std::vector<float>({rgb[0], rgb[1], rgb[2]}), colourAt(p, Footprint));
        EXPECT_EQ(bump->getSample(p, uv, Footprint), bumpAt(p, Footprint));
    }
}

} // namespace
