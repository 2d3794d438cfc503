// The pattern texture: tiles and seams of the five layouts, the groove profiles, the presets of
// the tiling kinds, the seam bending of the global variance, the tile numbers and the colour
// inputs.

#include "proceduraltestsupport.h"
#include "texturetestsupport.h"

#include "lton_pattern.h"

#include "ltn_terminal.h"
#include "ltu_params_base.h"
#include "ltu_vector.h"

#include <cmath>

using LTOVNodes::NodePattern;
using ProceduralTest::ProceduralNodes;
using VAZevir::Point;

namespace {

using PatternTest = ProceduralNodes;

const float Zero[2] = {0.0f, 0.0f};

// A pattern in the XY plane, so that the tiling coordinates are the point's x and y.
void useXY(NodePattern &node)
{
    ASSERT_EQ(node.paramContainer()->setListParam(QStringLiteral("plane"), 1), 0);
}

struct Rgb
{
    float r, g, b;
};

Rgb colourAt(const NodePattern &node, float x, float y)
{
    float rgb[3] = {-1.0f, -1.0f, -1.0f};
    node.getSample3(Point(x, y, 0.0f), Zero, rgb, nullptr);
    return Rgb {rgb[0], rgb[1], rgb[2]};
}

float grooveAt(const NodePattern &node, float x, float y)
{
    return node.getSample(Point(x, y, 0.0f), Zero, nullptr);
}

int tileAt(const NodePattern &node, float u, float v)
{
    return node.selectIdx(u, v);
}

void expectColour(const Rgb &c, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
}

} // namespace

TEST_F(PatternTest, ANewNodeHasSeamBandsAroundEveryTileAndAUShapedGroove)
{
    NodePattern node(1);
    useXY(node);
    // (0.2 + 0.2) x 20 x 0.0005: the seam is 0.004 wide, 0.002 on each side of a border.
    EXPECT_FLOAT_EQ(node.seamSize(), 0.004f);
    const float h = 0.5f * node.seamSize();
    const struct
    {
        float x, y;
        bool seam;
    } cases[] = {
        {0.1f, 0.1f, false},
        {0.3f, 0.1f, false},
        {-0.1f, -0.3f, false},
        {1.05f, 0.75f, false},
        {0.001f, 0.1f, true},
        {0.1f, 0.199f, true},
        {0.399f, 0.1f, true},
        {-0.2f, 0.1f, true},
        {0.1f, -0.001f, true},
        {0.0025f, 0.1f, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        if (c.seam)
            expectColour(colourAt(node, c.x, c.y), 0.1f, 0.1f, 0.1f);
        else
            expectColour(colourAt(node, c.x, c.y), 0.1f, 0.0f, 0.0f);
    }
    // Inside a tile 0; on the border (the seam's centre line, t 0): (1 - 0.1) x 10; where the band
    // meets the tile (t 0.5): (1 - (1.6 x 0.25 + 0.1)) x 10.
    EXPECT_EQ(grooveAt(node, 0.1f, 0.1f), 0.0f);
    EXPECT_NEAR(grooveAt(node, 0.0f, 0.1f), 9.0f, 1e-5f);
    EXPECT_NEAR(grooveAt(node, 0.1f, 0.0f), 9.0f, 1e-5f);
    EXPECT_NEAR(grooveAt(node, h, 0.1f), 5.0f, 1e-4f);
    // The "groove" output answers the node's scalar; the node itself offers none.
    const LTNodes::Terminal *groove = node.getTerminal(QStringLiteral("groove"));
    ASSERT_NE(groove, nullptr);
    const auto *grooveTerminal = dynamic_cast<const LTOVNodes::OVTerminal *>(groove);
    ASSERT_NE(grooveTerminal, nullptr);
    ASSERT_NE(grooveTerminal->toBase1DGenerator(), nullptr);
    EXPECT_EQ(
        grooveTerminal->toBase1DGenerator()->getSample(Point(0.0f, 0.1f, 0.0f), Zero, nullptr),
        grooveAt(node, 0.0f, 0.1f));
    EXPECT_EQ(node.toBase1DGenerator(), nullptr);
}

TEST_F(PatternTest, TerminalsAndTheTableDefaultsOfANewNode)
{
    NodePattern node(1);
    const char *names[]
        = {"baseCol", "altCol", "seamCol", "baseBump", "altBump", "seamBump", "color", "groove"};
    const unsigned in[] = {4, 4, 4, 2, 2, 2, 0, 0};
    const unsigned out[] = {0, 0, 0, 0, 0, 0, 5, 3};
    ASSERT_EQ(node.terminalList().size(), 8);
    for (int i = 0; i < 8; ++i) {
        const LTNodes::Terminal *t = node.terminalList()[i];
        EXPECT_EQ(t->name(), QLatin1String(names[i]));
        EXPECT_EQ(t->inConnectFlags(), in[i]);
        EXPECT_EQ(t->outConnectFlags(), out[i]);
    }
    // No preset at construction: the table's periods, not those of the regular grid's preset.
    EXPECT_FLOAT_EQ(node.paramContainer()->getFloatParam(QStringLiteral("hPeriod")), 0.2f);
    EXPECT_FLOAT_EQ(node.paramContainer()->getFloatParam(QStringLiteral("vPeriod")), 0.2f);
    EXPECT_EQ(node.paramContainer()->getIntParam(QStringLiteral("seamWidth")), 20);
    EXPECT_EQ(node.paramContainer()->name(), QStringLiteral("material.texture.pattern"));
}

TEST_F(PatternTest, ChoosingAKindAppliesItsPreset)
{
    const struct
    {
        int kind;
        float hPeriod, vPeriod;
        int seamWidth;
        float hPeriodVar;
        bool basketActive;
    } cases[] = {
        {NodePattern::Bricks, 0.26f, 0.075f, 50, 0.0f, false},
        {NodePattern::WoodenFloor, 0.3f, 0.1f, 2, 0.7f, false},
        {NodePattern::BasketWeave, 0.25f, 0.25f, 20, 0.0f, true},
        {NodePattern::Triangles, 0.25f, 0.25f, 20, 0.0f, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        NodePattern node(1);
        VAZevir::IParameterContainer *params = node.paramContainer();
        ASSERT_EQ(params->setListParam(QStringLiteral("pattern"), c.kind), 0);
        EXPECT_FLOAT_EQ(params->getFloatParam(QStringLiteral("hPeriod")), c.hPeriod);
        EXPECT_FLOAT_EQ(params->getFloatParam(QStringLiteral("vPeriod")), c.vPeriod);
        EXPECT_EQ(params->getIntParam(QStringLiteral("seamWidth")), c.seamWidth);
        EXPECT_FLOAT_EQ(params->getFloatParam(QStringLiteral("hPeriodVar")), c.hPeriodVar);
        // The seam size follows the preset's values.
        EXPECT_FLOAT_EQ(node.seamSize(), (c.hPeriod + c.vPeriod) * c.seamWidth * 0.0005f);
        const VAZevir::Parameter *basket = params->getParamByName(QStringLiteral("basketPeriod"));
        ASSERT_NE(basket, nullptr);
        EXPECT_EQ((basket->displayFlags() & 1) != 0, c.basketActive);
    }
}

TEST_F(PatternTest, TheLayouts)
{
    // Tile numbers (r x 1024 + c, + 256 when not negative) at tiling coordinates.
    const struct
    {
        const char *name;
        int kind;
        float u, v;
        int tile;
    } cases[] = {
        // Regular grid of 0.2: odd rows shift by a whole tile, so the parity alternates.
        {"grid r0 c0", -1, 0.1f, 0.1f, 256},
        {"grid r0 c1", -1, 0.3f, 0.1f, 257},
        {"grid r1: u + 0.2", -1, 0.1f, 0.3f, 1024 + 1 + 256},
        {"grid r1 c2", -1, 0.3f, 0.3f, 1024 + 2 + 256},
        {"grid negative column", -1, -0.1f, 0.1f, -1},
        {"grid row -1: u + 0.2", -1, 0.1f, -0.1f, -1024 + 1},
        // Bricks 0.26 x 0.075: row 1 shifts by 0.13, so u 0.14 lies in column 1 there and the
        // border of row 0 at 0.26 is inside a brick of row 1.
        {"bricks r0", NodePattern::Bricks, 0.14f, 0.03f, 256},
        {"bricks r1", NodePattern::Bricks, 0.14f, 0.11f, 1024 + 1 + 256},
        {"bricks r1 over the border of r0", NodePattern::Bricks, 0.26f, 0.11f, 1024 + 1 + 256},
        {"bricks seam of r1", NodePattern::Bricks, 0.13f, 0.11f, 0},
        // Basket weave 0.25, period 2: column 0 (even) holds two horizontal strips, column 1
        // (odd) two vertical ones; c = c << 5 | k << 1 | (c & 1).
        {"basket even, strip 0", NodePattern::BasketWeave, 0.125f, 0.06f, 256},
        {"basket even, strip 1", NodePattern::BasketWeave, 0.125f, 0.19f, 2 + 256},
        {"basket even, border of the strips", NodePattern::BasketWeave, 0.1f, 0.125f, 0},
        {"basket odd, strip 0", NodePattern::BasketWeave, 0.3f, 0.125f, 32 + 1 + 256},
        {"basket odd, strip 1", NodePattern::BasketWeave, 0.45f, 0.125f, 32 + 2 + 1 + 256},
        {"basket odd, border of the strips", NodePattern::BasketWeave, 0.375f, 0.1f, 0},
        // Triangles 0.25: u + v / 2 in even rows; below the diagonal (u V > v W) odd.
        {"triangle lower", NodePattern::Triangles, 0.15f, 0.05f, 1 + 256},
        {"triangle upper", NodePattern::Triangles, 0.02f, 0.2f, 256},
        // Row 1: u + (0.25 + 0.05) / 2 = u + 0.15; 0.2 + 0.15 lies in column 1 at 0.1, above
        // the diagonal (0.1 x 0.25 < 0.05 x 0.25 is false: 0.025 > 0.0125, below): odd.
        {"triangle row 1", NodePattern::Triangles, 0.2f, 0.3f, 1024 + 3 + 256},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NodePattern node(1);
        if (c.kind >= 0)
            ASSERT_EQ(node.paramContainer()->setListParam(QStringLiteral("pattern"), c.kind), 0);
        EXPECT_EQ(tileAt(node, c.u, c.v), c.tile);
    }
}

TEST_F(PatternTest, TwoColoursMakeACheckerboardOfTilesOrOfBasketCells)
{
    for (int kind : {int(NodePattern::RegularGrid), int(NodePattern::BasketWeave)}) {
        SCOPED_TRACE(kind);
        NodePattern node(1);
        useXY(node);
        VAZevir::IParameterContainer *params = node.paramContainer();
        ASSERT_EQ(params->setListParam(QStringLiteral("pattern"), kind), 0);
        ASSERT_GE(params->setFloatParam(QStringLiteral("hPeriod"), 0.2f), 0);
        ASSERT_GE(params->setFloatParam(QStringLiteral("vPeriod"), 0.2f), 0);
        params->setColorParam(QStringLiteral("altColor"), VAZevir::Color(0, 0, 1, 1));
        // Cell centres at a quarter of the cell, clear of the strip borders.
        for (int r = -2; r < 2; ++r) {
            for (int c = -2; c < 2; ++c) {
                const Rgb colour = colourAt(node, 0.2f * c + 0.05f, 0.2f * r + 0.05f);
                if (((r + c) & 1) != 0)
                    expectColour(colour, 0.0f, 0.0f, 1.0f);
                else
                    expectColour(colour, 0.1f, 0.0f, 0.0f);
            }
        }
    }
}

TEST_F(PatternTest, AGlobalVarianceFromAThousandthBendsTheSeams)
{
    const struct
    {
        float variance;
        bool bent;
    } cases[] = {{0.0009f, false}, {0.001f, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variance);
        NodePattern plain(1);
        NodePattern varied(2);
        ASSERT_EQ(
            varied.paramContainer()->setFloatParam(QStringLiteral("globalVar"), c.variance), 1);
        int moved = 0;
        for (int i = 0; i < 40; ++i) {
            float u0 = 0.013f + 0.0371f * i;
            float v0 = 0.007f + 0.0293f * i;
            float u1 = u0;
            float v1 = v0;
            plain.selectIdx(u0, v0);
            varied.selectIdx(u1, v1);
            if (u0 != u1 || v0 != v1)
                ++moved;
        }
        if (c.bent)
            EXPECT_GT(moved, 30);
        else
            EXPECT_EQ(moved, 0);
    }
}

TEST_F(PatternTest, GrooveShapes)
{
    // On the border (t 0) and at t 0.25 (a quarter of the seam width from the border), with
    // intensity 10, without and with swelling out.
    const struct
    {
        int shape;
        float centre, quarter, convexCentre, convexQuarter;
    } cases[] = {
        // p = 0.8 |t| + 0.1: 0.1 and 0.3.
        {NodePattern::VShaped, 9.0f, 7.0f, 1.0f, 3.0f},
        // p = 1.6 t^2 + 0.1: 0.1 and 0.2.
        {NodePattern::UShaped, 9.0f, 8.0f, 1.0f, 2.0f},
        // p = max(2 |t| - 0.5, 0.1): 0.1 and 0.1.
        {NodePattern::Trapezoidal, 9.0f, 9.0f, 1.0f, 1.0f},
        {NodePattern::Step, 1.0f, 1.0f, 9.0f, 9.0f},
        {NodePattern::Flat, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        NodePattern node(1);
        useXY(node);
        VAZevir::IParameterContainer *params = node.paramContainer();
        ASSERT_GE(params->setListParam(QStringLiteral("seamShape"), c.shape), 0);
        const float quarter = 0.25f * node.seamSize();
        EXPECT_NEAR(grooveAt(node, 0.0f, 0.1f), c.centre, 1e-4f);
        EXPECT_NEAR(grooveAt(node, quarter, 0.1f), c.quarter, 1e-3f);
        ASSERT_EQ(params->setIntParam(QStringLiteral("seamConvex"), 1), 1);
        EXPECT_NEAR(grooveAt(node, 0.0f, 0.1f), c.convexCentre, 1e-4f);
        EXPECT_NEAR(grooveAt(node, quarter, 0.1f), c.convexQuarter, 1e-3f);
    }
}

TEST_F(PatternTest, ASeamWithoutWidthGivesFiniteValuesOnTheBorders)
{
    NodePattern node(1);
    useXY(node);
    ASSERT_EQ(node.paramContainer()->setIntParam(QStringLiteral("seamWidth"), 0), 1);
    EXPECT_EQ(node.seamSize(), 0.0f);
    // Exactly on a border: a seam of no width, at its centre (U shape, intensity 10: 9).
    for (const Point &p : {Point(0.0f, 0.1f, 0.0f), Point(0.1f, 0.0f, 0.0f),
             Point(0.0f, 0.0f, 0.0f), Point(0.4f, -0.2f, 0.0f)}) {
        const float groove = node.getSample(p, Zero, nullptr);
        EXPECT_TRUE(std::isfinite(groove));
        EXPECT_NEAR(groove, 9.0f, 1e-5f);
    }
    float seamU = -1.0f;
    float seamV = -1.0f;
    float u = 0.0f;
    float v = 0.1f;
    EXPECT_EQ(node.selectIdx(u, v, &seamU, &seamV), 0);
    EXPECT_EQ(seamU, 0.0f);
    EXPECT_EQ(seamV, 0.0f);
    // Beside the border the tile is whole.
    EXPECT_EQ(grooveAt(node, 0.001f, 0.1f), 0.0f);
}

TEST_F(PatternTest, ARowBorderBelowZeroBelongsToTheRowUnderIt)
{
    NodePattern node(1);
    // v = -0.2: the index of -1 is -1 - 1 = -2, and the in-row coordinate 0.2 = V, a seam.
    float u = 0.1f;
    float v = -0.2f;
    EXPECT_EQ(node.selectIdx(u, v), 0);
    EXPECT_FLOAT_EQ(v, 0.2f);
}

TEST_F(PatternTest, BrightnessVarianceScalesOnlyALinkedColourGenerator)
{
    NodePattern node(1);
    useXY(node);
    VAZevir::IParameterContainer *params = node.paramContainer();
    ASSERT_EQ(params->setFloatParam(QStringLiteral("brightVar"), 1.0f), 1);
    // A colour parameter is not varied.
    expectColour(colourAt(node, 0.1f, 0.1f), 0.1f, 0.0f, 0.0f);

    TextureTest::ColourSource source(0.5f, 0.5f, 0.5f);
    const VAZevir::Parameter *baseColor = params->getParamByName(QStringLiteral("baseColor"));
    ASSERT_NE(baseColor, nullptr);
    ASSERT_EQ(source.connect(QStringLiteral("out"), &node, QStringLiteral("baseCol")), 0);
    EXPECT_EQ(baseColor->displayFlags() & 1, 0);
    // Variance 1: f = 1 + (draw - 0.5) in [0.5, 1.5), the same for every sample of a tile, and
    // different between tiles.
    const Rgb a = colourAt(node, 0.1f, 0.1f);
    const Rgb b = colourAt(node, 0.05f, 0.15f);
    const Rgb other = colourAt(node, 0.5f, 0.1f);
    EXPECT_GE(a.r, 0.25f);
    EXPECT_LT(a.r, 0.75f);
    EXPECT_FLOAT_EQ(a.r, a.g);
    EXPECT_FLOAT_EQ(a.r, b.r);
    EXPECT_NE(a.r, other.r);
    // The odd tiles have no generator: the alternative colour as it stands.
    expectColour(colourAt(node, 0.3f, 0.1f), 0.1f, 0.0f, 0.0f);
    ASSERT_EQ(params->setFloatParam(QStringLiteral("brightVar"), 0.0f), 1);
    expectColour(colourAt(node, 0.1f, 0.1f), 0.5f, 0.5f, 0.5f);

    node.getTerminal(QStringLiteral("baseCol"))->disconnectAll(false);
    EXPECT_NE(baseColor->displayFlags() & 1, 0);
    expectColour(colourAt(node, 0.1f, 0.1f), 0.1f, 0.0f, 0.0f);
}

TEST_F(PatternTest, ASeamColourInputAndTheNodeByItsKey)
{
    TextureTest::ColourSource source(0.0f, 1.0f, 0.0f);
    NodePattern node(1);
    useXY(node);
    ASSERT_EQ(source.connect(QStringLiteral("out"), &node, QStringLiteral("seamCol")), 0);
    expectColour(colourAt(node, 0.0f, 0.1f), 0.0f, 1.0f, 0.0f);
    expectColour(colourAt(node, 0.1f, 0.1f), 0.1f, 0.0f, 0.0f);

    std::unique_ptr<LTNodes::Node> created(NodePattern::create(5));
    EXPECT_NE(dynamic_cast<NodePattern *>(created.get()), nullptr);
}
