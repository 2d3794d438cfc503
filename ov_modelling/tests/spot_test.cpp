// The flat spot: its terminals and parameters, the heights of "out" and the mask of "spot_out" for
// both shapes (rectangle zones, ellipse steepness), the level as the weighted input mean and when
// it follows, the centre that follows the object's position, and its removal from a chain.

#include "proceduraltestsupport.h"

#include "lton_spot.h"
#include "lton_terrain.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"
#include "ltu_boundingbox.h"
#include "ltu_params.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"

#include <cmath>
#include <vector>

using LTOVNodes::NodeSpot;
using ProceduralTest::constant;
using ProceduralTest::FunctionSource;
using ProceduralTest::ProceduralNodes;
using VAZevir::Point;

namespace {

using SpotTest = ProceduralNodes;

// Heights 2 + 0.1 x + 0.05 y.
float slanted(const Point &p, const float (&)[2])
{
    return 2.0f + 0.1f * p.x() + 0.05f * p.y();
}

float heightAt(const NodeSpot &spot, float x, float y)
{
    const float uv[2] = {x, y};
    return spot.getHeight(Point(x, y, 0.0f), uv, nullptr);
}

float spotAt(const NodeSpot &spot, float x, float y)
{
    const float uv[2] = {x, y};
    return spot.getSpot(Point(x, y, 0.0f), uv, nullptr);
}

int feed(FunctionSource &source, NodeSpot &spot)
{
    return source.connect(QStringLiteral("out"), &spot, QStringLiteral("height_in"));
}

} // namespace

TEST_F(SpotTest, TerminalsAndParameters)
{
    NodeSpot spot(1);
    struct Terminal
    {
        const char *name;
        unsigned in;
        unsigned out;
    };
    const Terminal terminals[] = {
        {"height_in", 2, 0}, {"out", 0, 3}, {"spot_out", 0, 3}, {"geo_out", 0, 9}};
    ASSERT_EQ(spot.numTerminals(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(terminals[i].name);
        EXPECT_EQ(spot.terminal(i)->name(), QLatin1String(terminals[i].name));
        EXPECT_EQ(spot.terminal(i)->inConnectFlags(), terminals[i].in);
        EXPECT_EQ(spot.terminal(i)->outConnectFlags(), terminals[i].out);
    }
    EXPECT_EQ(spot.paramContainer()->name(), QStringLiteral("material.operator.spot"));
    ASSERT_FALSE(spot.paramContainer()->paramLists().isEmpty());
    const VAZevir::ParameterList &list = spot.paramContainer()->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("General settings"));
    QStringList names;
    for (const VAZevir::Parameter *p : list.parameters)
        names.append(p->name());
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("generalBox"), QStringLiteral("domain"),
            QStringLiteral("height"), QStringLiteral("size"), QStringLiteral("spotShape"),
            QStringLiteral("changeLevel"), QStringLiteral("level"), QStringLiteral("bumpScale"),
            QStringLiteral("steepness"), QStringLiteral("spotIntensity")}));
    // The node writes the level: shown disabled.
    EXPECT_EQ(spot.paramContainer()->getParamByName(QStringLiteral("level"))->displayFlags(), 2);
    EXPECT_EQ(spot.paramContainer()->getParamByName(QStringLiteral("steepness"))->displayFlags(), 1);
    ASSERT_NE(spot.paramContainer()->getListParam(QStringLiteral("spotShape")), nullptr);
    EXPECT_EQ(spot.paramContainer()->getListParam(QStringLiteral("spotShape"))->id, 1);
    EXPECT_EQ(spot.getFloatParam(QStringLiteral("size"), 1), 3.0f);
    EXPECT_EQ(spot.getFloatParam(QStringLiteral("steepness")), 3.0f);
    // Rays never hit its shape; it has a box.
    EXPECT_NE(spot.shape(), nullptr);
    VAZevir::BoundingBox box;
    spot.shape()->calcBox(box, nullptr);
    EXPECT_EQ(box.span(0), 3.0f);
    EXPECT_EQ(spot.toBase1DGenerator(), static_cast<const LTOVNodes::Base1DGenerator *>(&spot));
}

TEST_F(SpotTest, WithoutInputBothOutputsAreZeroAndWithoutChangeLevelOutIsTheInput)
{
    NodeSpot spot(1);
    spot.setIntParam(QStringLiteral("changeLevel"), 1);
    EXPECT_EQ(heightAt(spot, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(spotAt(spot, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(spot.avg_height(), 0.0f);

    FunctionSource source(slanted);
    ASSERT_EQ(feed(source, spot), 0);
    spot.setIntParam(QStringLiteral("changeLevel"), 0);
    for (float x : {0.0f, 0.7f, 1.4f, 3.0f, 10.0f}) {
        SCOPED_TRACE(x);
        const float uv[2] = {x, 0.5f};
        EXPECT_EQ(heightAt(spot, x, 0.5f), slanted(Point(x, 0.5f, 0.0f), uv));
    }
    // The mask is there all the same: the inner zone of the rectangle (3 x 3, steepness 3) has
    // the intensity.
    EXPECT_EQ(spotAt(spot, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(spotAt(spot, 5.0f, 0.0f), 0.0f);
}

TEST_F(SpotTest, RectangleZones)
{
    // Size (4, 2), steepness 3: e = (d - s / 2) x 4 x 0.5 along each axis.
    struct Case
    {
        const char *name;
        float height;
        float x;
        float y;
        // out = input x inputShare + level x (1 - inputShare) + extra.
        float inputShare;
        float extra;
    };
    const Case cases[] = {
        // The centre: both e at most -1.
        {"centre", 0, 0, 0, 0, 0},
        // 3 along x: e_x = 2, t = 0.25.
        {"3 along x", 0, 3, 0, 0.25f, 0},
        // 4.5 along x: e_x = 5, the input.
        {"4.5 along x", 0, 4.5f, 0, 1, 0},
        {"6 along x", 0, 6, 0, 1, 0},
        // 1.6 along y: e_y = 1.2, t = 0.05.
        {"1.6 along y", 0, 0, 1.6f, 0.05f, 0},
        // Height 1: level + 1 inside, + 0.5 where m = 0 (x = 2), the level where m = 1 (x = 2.5).
        {"height 1, centre", 1, 0, 0, 0, 1},
        {"height 1, m = 0", 1, 2, 0, 0, 0.5f},
        {"height 1, m = 1", 1, 2.5f, 0, 0, 0},
        // m = -0.5 (x = 1.75): 1 - 0.25 x 0.5.
        {"height 1, m = -0.5", 1, 1.75f, 0, 0, 0.875f},
        // m = 0.5 (x = 2.25): 0.25 x 0.5.
        {"height 1, m = 0.5", 1, 2.25f, 0, 0, 0.125f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeSpot spot(1);
        FunctionSource source(slanted);
        ASSERT_EQ(feed(source, spot), 0);
        spot.setIntParam(QStringLiteral("changeLevel"), 1);
        spot.setFloatParam(QStringLiteral("size"), 4.0f, 0);
        spot.setFloatParam(QStringLiteral("size"), 2.0f, 1);
        spot.setFloatParam(QStringLiteral("height"), c.height);
        const float level = spot.level();
        const float uv[2] = {c.x, c.y};
        const float input = slanted(Point(c.x, c.y, 0.0f), uv);
        EXPECT_NEAR(heightAt(spot, c.x, c.y),
            input * c.inputShare + level * (1.0f - c.inputShare) + c.extra, 1e-5f);
    }
}

TEST_F(SpotTest, EllipseSteepness)
{
    NodeSpot spot(1);
    FunctionSource source(slanted);
    ASSERT_EQ(feed(source, spot), 0);
    spot.setIntParam(QStringLiteral("changeLevel"), 1);
    spot.paramContainer()->setListParam(QStringLiteral("spotShape"), 0);
    spot.setFloatParam(QStringLiteral("height"), 0.5f);
    const float level = spot.level();
    // Steepness 3 at the centre: b = 0, so the top, level + height x exp(0).
    EXPECT_NEAR(heightAt(spot, 0.0f, 0.0f), level + 0.5f, 1e-6f);
    // 0.75 along x: o = 4 x 0.75^2 / 3^2 / 2, v = sqrt(o)^3, the input by v and the top by 1 - v.
    {
        const float dx = 0.75f;
        const float o = 4.0f * dx * dx / 9.0f / 2.0f;
        const float v = std::pow(std::sqrt(o), 3.0f);
        const float top = level + 0.5f * std::exp(-o / 2.0f);
        const float uv[2] = {dx, 0.0f};
        EXPECT_NEAR(heightAt(spot, dx, 0.0f),
            slanted(Point(dx, 0.0f, 0.0f), uv) * v + top * (1.0f - v), 1e-5f);
    }
    // Beyond the box (dx > size): the input.
    EXPECT_NEAR(heightAt(spot, 3.5f, 0.0f), 2.35f, 1e-6f);
    // Steepness 0: b^0 = 1 everywhere in the box, so the input.
    spot.setFloatParam(QStringLiteral("steepness"), 0.0f);
    for (float x : {0.0f, 0.75f, 2.9f}) {
        SCOPED_TRACE(x);
        const float uv[2] = {x, 0.0f};
        EXPECT_NEAR(heightAt(spot, x, 0.0f), slanted(Point(x, 0.0f, 0.0f), uv), 1e-6f);
    }
}

TEST_F(SpotTest, MaskAtTheCentre)
{
    struct Case
    {
        int shape;
        float intensity;
        float mask;
    };
    // The ellipse's mask is clamped to 1; the rectangle's inner zone is the intensity itself.
    const Case cases[] = {{0, 0.6f, 0.6f}, {0, 2.5f, 1.0f}, {1, 0.6f, 0.6f}, {1, 2.5f, 2.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        SCOPED_TRACE(c.intensity);
        NodeSpot spot(1);
        FunctionSource source(slanted);
        ASSERT_EQ(feed(source, spot), 0);
        spot.paramContainer()->setListParam(QStringLiteral("spotShape"), c.shape);
        spot.setFloatParam(QStringLiteral("spotIntensity"), c.intensity);
        EXPECT_NEAR(spotAt(spot, 0.0f, 0.0f), c.mask, 1e-6f);
    }
}

TEST_F(SpotTest, TheLevelIsTheWeightedInputMeanAndFollowsSizeAndHeightOnly)
{
    // Heights x^2 + y: the mean depends on the size.
    const ProceduralTest::Sample bowl = [](const Point &p, const float (&)[2]) {
        return p.x() * p.x() + p.y();
    };
    NodeSpot spot(1);
    FunctionSource source(bowl);
    ASSERT_EQ(feed(source, spot), 0);
    // The level is taken on linking; with the default size of 3 the raster's steps (0.15) are
    // not exact in binary, so the sizes below are 2.5 and 5, whose steps are.
    EXPECT_NEAR(spot.level(), spot.avg_height(), 1e-6f);
    spot.setFloatParam(QStringLiteral("size"), 2.5f, 0);
    spot.setFloatParam(QStringLiteral("size"), 2.5f, 1);
    EXPECT_NEAR(spot.level(), ProceduralTest::weightedMean(bowl, 0, 0, 2.5f, 2.5f), 1e-5);
    EXPECT_GT(spot.level(), 0.01f);

    const float before = spot.level();
    spot.setFloatParam(QStringLiteral("steepness"), 7.0f);
    spot.setFloatParam(QStringLiteral("bumpScale"), 2.0f);
    EXPECT_EQ(spot.level(), before);
    spot.setFloatParam(QStringLiteral("size"), 5.0f, 0);
    EXPECT_NEAR(spot.level(), ProceduralTest::weightedMean(bowl, 0, 0, 5.0f, 2.5f), 1e-5);
    EXPECT_GT(spot.level(), before * 2.0f);
    // Losing the input keeps the level; with no input the next recomputation gives 0.
    const float kept = spot.level();
    spot.getTerminal(QStringLiteral("height_in"))->disconnectAll(false);
    EXPECT_EQ(spot.level(), kept);
    spot.setFloatParam(QStringLiteral("height"), 1.0f);
    EXPECT_EQ(spot.level(), 0.0f);
}

TEST_F(SpotTest, TheCentreFollowsTheObjectAndAMoveReLevelsTheTerrainItFeeds)
{
    // An object graph: heights x through the spot into a terrain; the spot's geometry goes into
    // a transform that places it.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    auto *source = new FunctionSource([](const Point &p, const float (&)[2]) { return p.x(); });
    object->addNode(source, -1);
    auto *spot
        = dynamic_cast<NodeSpot *>(object->addNode(QStringLiteral("material.operator.spot"), -1));
    auto *terrain = dynamic_cast<LTOVNodes::NodeTerrain2 *>(
        object->addNode(QStringLiteral("geometry.generator.terrain"), -1));
    LTOVNodes::OVNode *place = object->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_TRUE(spot && terrain && place);
    ASSERT_EQ(source->connect(QStringLiteral("out"), spot, QStringLiteral("height_in")), 0);
    ASSERT_EQ(spot->connect(QStringLiteral("out"), terrain, QStringLiteral("height_map")), 0);
    ASSERT_EQ(spot->connect(QStringLiteral("geo_out"), place, QStringLiteral("in")), 0);
    spot->setIntParam(QStringLiteral("changeLevel"), 1);
    // A size whose raster steps are exact in binary: the raster is symmetric about the centre.
    const float size[2] = {2.5f, 2.5f};
    spot->setFloatGroupParam(QStringLiteral("size"), size);
    const float at[3] = {2.0f, 1.0f, 0.0f};
    place->setFloatGroupParam(QStringLiteral("position"), at);
    root.updateTransPaths();
    EXPECT_NEAR(spot->centreX(), 2.0f, 1e-6f);
    EXPECT_NEAR(spot->centreY(), 1.0f, 1e-6f);
    // The mean of x around x = 2 is 2.
    EXPECT_NEAR(spot->level(), 2.0f, 1e-5f);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = terrain->terrainShape().mesh();
    ASSERT_EQ(mesh->vertexCount(), 1600);
    // The vertex at (2, 1) is in the spot's inner zone: the level.
    const int centre = 22 * 40 + 24;
    ASSERT_EQ(mesh->vertex(centre)[0], 2.0f);
    ASSERT_EQ(mesh->vertex(centre)[1], 1.0f);
    EXPECT_NEAR(mesh->vertex(centre)[2], spot->level(), 1e-6f);

    struct Case
    {
        float x;
        bool follows;
    };
    // 0.00005 is within the tolerance, 0.001 beyond it.
    const Case moves[] = {{2.00005f, false}, {2.001f, true}};
    for (const Case &c : moves) {
        SCOPED_TRACE(c.x);
        const float level = spot->level();
        const float centreX = spot->centreX();
        const float to[3] = {c.x, 1.0f, 0.0f};
        place->setFloatGroupParam(QStringLiteral("position"), to);
        root.updateTransPaths();
        if (c.follows) {
            EXPECT_NEAR(spot->centreX(), c.x, 1e-6f);
            EXPECT_NEAR(spot->level(), c.x, 1e-5f);
            EXPECT_NE(spot->level(), level);
            // The terrain was marked and rebuilt in the same update.
            EXPECT_EQ(mesh->vertex(centre)[2], spot->level());
        } else {
            EXPECT_EQ(spot->centreX(), centreX);
            EXPECT_EQ(spot->level(), level);
            EXPECT_EQ(mesh->vertex(centre)[2], level);
        }
        EXPECT_FALSE(terrain->rebuildPending());
    }
}

TEST_F(SpotTest, DeletingASpotLinksItsSourceToItsConsumers)
{
    FunctionSource source(slanted);
    LTOVNodes::NodeTerrain2 terrain(2);
    LTOVNodes::NodeTerrain2 other(3);
    auto *spot = new NodeSpot(1);
    ASSERT_EQ(feed(source, *spot), 0);
    ASSERT_EQ(spot->connect(QStringLiteral("out"), &terrain, QStringLiteral("height_map")), 0);
    ASSERT_EQ(spot->connect(QStringLiteral("out"), &other, QStringLiteral("height_map")), 0);
    delete spot;
    for (LTOVNodes::NodeTerrain2 *consumer : {&terrain, &other}) {
        const LTNodes::Terminal *input = consumer->getTerminal(QStringLiteral("height_map"));
        ASSERT_EQ(input->numConnections(), 1);
        EXPECT_EQ(input->connectedTo(0), source.getTerminal(QStringLiteral("out")));
    }

    // A spot with nothing on one side takes nothing with it.
    auto *alone = new NodeSpot(4);
    ASSERT_EQ(feed(source, *alone), 0);
    delete alone;
    EXPECT_EQ(source.getTerminal(QStringLiteral("out"))->numConnections(), 2);
}
