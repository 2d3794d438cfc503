// The slope node: the squared sine of the height field's tilt from central differences over 0.02
// in the point and the texture coordinates together, and the refusal of a link that would make a
// sample chain reach itself.

#include "proceduraltestsupport.h"

#include "lton_slope.h"
#include "lton_spot.h"

#include "ltn_terminal.h"
#include "ltu_vector.h"

using LTOVNodes::NodeSlope;
using ProceduralTest::FunctionSource;
using ProceduralTest::ProceduralNodes;
using VAZevir::Point;

namespace {

using SlopeTest = ProceduralNodes;

} // namespace

TEST_F(SlopeTest, TheSlopeOfTheInput)
{
    struct Case
    {
        const char *name;
        ProceduralTest::Sample input; // empty: nothing linked
        float slope;
        float tolerance;
    };
    const Case cases[] = {
        {"nothing linked", nullptr, 0.0f, 0.0f},
        {"a constant", ProceduralTest::constant(3.0f), 0.0f, 0.0f},
        // n = (0.02, 0, 0.02): 1 - 0.5.
        {"x", [](const Point &p, const float (&)[2]) { return p.x(); }, 0.5f, 1e-4f},
        // n = (0.2, 0, 0.02): 1 - 0.0004 / 0.0404 = 1 - 1 / 101.
        {"10 x", [](const Point &p, const float (&)[2]) { return 10.0f * p.x(); },
            1.0f - 1.0f / 101.0f, 1e-4f},
        // u moves by the same 0.01 as x.
        {"u", [](const Point &, const float (&uv)[2]) { return uv[0]; }, 0.5f, 1e-4f},
        // Along y with v: the second axis.
        {"y", [](const Point &p, const float (&)[2]) { return p.y(); }, 0.5f, 1e-4f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeSlope slope(1);
        std::unique_ptr<FunctionSource> source;
        if (c.input) {
            source.reset(new FunctionSource(c.input));
            ASSERT_EQ(source->connect(QStringLiteral("out"), &slope, QStringLiteral("in")), 0);
        }
        for (const Point &p : {Point(0.0f, 0.0f, 0.0f), Point(3.5f, -2.0f, 1.0f)}) {
            const float uv[2] = {0.25f, 0.75f};
            EXPECT_NEAR(slope.getSample(p, uv, nullptr), c.slope, c.tolerance);
        }
    }
}

TEST_F(SlopeTest, TerminalsAndTheInputGoingAway)
{
    NodeSlope slope(1);
    ASSERT_EQ(slope.numTerminals(), 2);
    EXPECT_EQ(slope.terminal(0)->name(), QStringLiteral("in"));
    EXPECT_EQ(slope.terminal(0)->inConnectFlags(), 2u);
    EXPECT_EQ(slope.terminal(1)->name(), QStringLiteral("out"));
    EXPECT_EQ(slope.terminal(1)->outConnectFlags(), 3u);
    EXPECT_EQ(slope.paramContainer()->name(), QStringLiteral("material.operator.slope"));
    EXPECT_EQ(slope.toBase1DGenerator(), static_cast<const LTOVNodes::Base1DGenerator *>(&slope));

    FunctionSource source([](const Point &p, const float (&)[2]) { return p.x(); });
    ASSERT_EQ(source.connect(QStringLiteral("out"), &slope, QStringLiteral("in")), 0);
    const float uv[2] = {0.0f, 0.0f};
    EXPECT_NEAR(slope.getSample(Point(0.0f, 0.0f, 0.0f), uv, nullptr), 0.5f, 1e-4f);
    slope.getTerminal(QStringLiteral("in"))->disconnectAll(false);
    EXPECT_EQ(slope.getSample(Point(0.0f, 0.0f, 0.0f), uv, nullptr), 0.0f);
}

TEST_F(SlopeTest, ALinkThatWouldFeedASampleChainIntoItselfIsRefused)
{
    // A slope fed by a spot: the spot may not take its heights from that slope, nor the slope
    // from itself.
    NodeSlope slope(1);
    LTOVNodes::NodeSpot spot(2);
    ASSERT_EQ(spot.connect(QStringLiteral("out"), &slope, QStringLiteral("in")), 0);
    EXPECT_LT(slope.connect(QStringLiteral("out"), &spot, QStringLiteral("height_in")), 0);
    EXPECT_EQ(spot.getTerminal(QStringLiteral("height_in"))->numConnections(), 0);
    EXPECT_EQ(spot.avg_height(), 0.0f);
    const float uv[2] = {0.0f, 0.0f};
    EXPECT_EQ(slope.getSample(Point(0.0f, 0.0f, 0.0f), uv, nullptr), 0.0f);

    NodeSlope second(3);
    ASSERT_EQ(slope.connect(QStringLiteral("out"), &second, QStringLiteral("in")), 0);
    // second -> slope would close the loop slope -> second.
    EXPECT_LT(second.connect(QStringLiteral("out"), &slope, QStringLiteral("in")), 0);
    // The link slope had keeps its place.
    EXPECT_EQ(slope.getTerminal(QStringLiteral("in"))->numConnections(), 1);
}
