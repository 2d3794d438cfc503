// The terrain generator: its terminals and the layer inputs that grow, the grid the generation
// lays (sizes, the cell limit, texture coordinates, in-place updates, any number of jobs, a start
// from a thread of the global pool, sizes outside the ranges), the material layer choice per face
// and per ray, the water plane, two terrains in one graph, a refresh of the paths during a
// render, which leaves the mesh to the render threads and rebuilds afterwards, and a flat spot put
// into the starter library's terrain.

#include "proceduraltestsupport.h"

#include "lton_proceduralnode.h"
#include "lton_spot.h"
#include "lton_terrain.h"
#include "lton_terraingen.h"

#include "mcpathtracer.h"
#include "pinhole.h"
#include "tracerecords.h"

#include "lton_nodegraph.h"
#include "lton_nodegraphdrawer.h"

#include "ltn_terminal.h"
#include "ltu_processors.h"
#include "ltu_vector.h"
#include "ltu_xmlcheck.h"

#include "FacetryMesh.h"

#include <QDomDocument>
#include <QFile>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using LTOVNodes::NodeTerrain2;
using LTOVNodes::ShapeTerrain;
using ProceduralTest::constant;
using ProceduralTest::FunctionSource;
using ProceduralTest::ProceduralNodes;
using VAZevir::Point;
using VAZevir::Vector;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

namespace {

using TerrainTest = ProceduralNodes;

QStringList terminalNames(const LTNodes::Node &node)
{
    QStringList names;
    for (int i = 0; i < node.numTerminals(); ++i)
        names.append(node.terminal(i)->name());
    return names;
}

int link(FunctionSource &source, NodeTerrain2 &terrain, const char *input)
{
    return source.connect(QStringLiteral("out"), &terrain, QLatin1String(input));
}

std::vector<float> heightsOf(const ShapeTerrain &shape)
{
    const MeshPtr mesh = shape.mesh();
    std::vector<float> z;
    for (int i = 0; i < mesh->vertexCount(); ++i)
        z.push_back(mesh->vertex(i)[2]);
    return z;
}

std::vector<int> materialsOf(const ShapeTerrain &shape)
{
    const MeshPtr mesh = shape.mesh();
    std::vector<int> ids;
    for (int f = 0; f < mesh->faceCount(); ++f)
        ids.push_back(mesh->materialId(f));
    return ids;
}

// The terrain shape's hit and its refinement of the hit.
int shapeHit(const NodeTerrain2 &terrain, const LTTracer::SolidRay &ray, LTTracer::HitRecord &hit)
{
    const int found = terrain.terrainShape().hit(ray, hit, -1);
    if (found)
        terrain.terrainShape().refineHit(ray, hit);
    return found;
}

// A ray straight down onto (x, y) from z = 5.
LTTracer::SolidRay downAt(float x, float y)
{
    LTTracer::SolidRay ray;
    ray.origin = Point(x, y, 5.0f);
    ray.direction = Vector(0.0f, 0.0f, -1.0f);
    return ray;
}

} // namespace

TEST_F(TerrainTest, ANewNodeHasItsInputsAndAnUpdateWithoutHeightsLeavesTheMeshAlone)
{
    NodeTerrain2 terrain(1);
    EXPECT_EQ(terminalNames(terrain),
        (QStringList {QStringLiteral("height_map"), QStringLiteral("mat_alpha1"),
            QStringLiteral("out")}));
    EXPECT_EQ(terrain.paramContainer()->name(), QStringLiteral("Terrain"));
    EXPECT_EQ(terrain.getFloatParam(QStringLiteral("waterLevel")), -1.0f);
    EXPECT_EQ(terrain.terrainShape().waterLevel(), -1.0f);
    EXPECT_EQ(terrain.shape(), static_cast<LTTracer::BaseShape *>(&terrain.terrainShape()));

    EXPECT_EQ(terrain.transPathsUpdated(), 0);
    EXPECT_EQ(terrain.terrainShape().mesh()->vertexCount(), 0);
    EXPECT_TRUE(terrain.rebuildPending());

    // Linking a layer alone builds nothing either; the heights do, at the next update.
    FunctionSource layer(constant(1.0f));
    ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
    EXPECT_EQ(terrain.transPathsUpdated(), 0);
    EXPECT_EQ(terrain.terrainShape().mesh()->vertexCount(), 0);
    FunctionSource height(constant(0.0f));
    ASSERT_EQ(link(height, terrain, "height_map"), 0);
    EXPECT_EQ(terrain.transPathsUpdated(), 0);
    EXPECT_EQ(terrain.terrainShape().mesh()->vertexCount(), 1600);
    EXPECT_FALSE(terrain.rebuildPending());
}

TEST_F(TerrainTest, LayerInputsGrowByLinksAndByTheMaterialCountAndNeverShrink)
{
    // A link into the last layer input adds the next one and writes its number into "matCount";
    // a second link into the same input adds nothing.
    {
        NodeTerrain2 terrain(1);
        FunctionSource first(constant(1.0f));
        FunctionSource second(constant(0.5f));
        ASSERT_EQ(link(first, terrain, "mat_alpha1"), 0);
        EXPECT_NE(terrain.layerInput(2), nullptr);
        EXPECT_EQ(terrain.layerInput(3), nullptr);
        EXPECT_EQ(terrain.getIntParam(QStringLiteral("matCount")), 2);
        // Linking does not ask for a rebuild (the flag is still the constructor's).
        ASSERT_EQ(link(second, terrain, "mat_alpha1"), 0);
        EXPECT_EQ(terrain.layerInput(3), nullptr);
        EXPECT_EQ(terrain.getIntParam(QStringLiteral("matCount")), 2);
        EXPECT_EQ(terrain.layerInput(1)->numConnections(), 1);
    }
    struct Case
    {
        const char *name;
        bool linkFirst;
        QVector<int> counts;
        int inputs; // layer inputs afterwards: 1 to inputs exist
    };
    const Case cases[] = {
        // 1 makes inputs 1 and 2; 2 on them makes input 3 appear.
        {"1 then 2", false, {1, 2}, 3},
        // A link writes 2 without notice; 3 then makes input 4 (and keeps 1 to 3).
        {"3 after a link", true, {3}, 4},
        // 3 on input 1 alone: inputs 2 to 4; back to 1 removes none.
        {"3 then 1", false, {3, 1}, 4},
        // 0 creates nothing.
        {"0", false, {0}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeTerrain2 terrain(1);
        FunctionSource layer(constant(1.0f));
        if (c.linkFirst) {
            ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
        }
        for (int count : c.counts)
            terrain.setIntParam(QStringLiteral("matCount"), count);
        EXPECT_EQ(terrain.layerInput(c.inputs + 1), nullptr);
        for (int n = 1; n <= c.inputs; ++n) {
            ASSERT_NE(terrain.layerInput(n), nullptr) << n;
            EXPECT_EQ(terrain.layerInput(n)->inConnectFlags(), 2u);
            EXPECT_EQ(terrain.layerInput(n)->outConnectFlags(), 0u);
        }
    }
}

TEST_F(TerrainTest, TheGridFromWidthDepthAndPrecision)
{
    struct Case
    {
        const char *name;
        float width;
        float depth;
        float precision;
        int nx;
        int ny;
        float lastX; // x of the last column
        float step; // the precision the grid used
    };
    const Case cases[] = {
        // trunc(0.9999 + 20 / 0.5) = 40 columns from -10 in steps of 0.5: the last at 9.5.
        {"defaults", 20, 20, 0.5f, 40, 40, 9.5f, 0.5f},
        // 100000 x 100000 cells are over the limit: the precision becomes sqrtf(1e6 / 1e5) and
        // trunc(0.9999 + 1000 / 3.16228) = 317.
        {"cell limit", 1000, 1000, 0.01f, 317, 317, -500.0f + 316 * std::sqrt(10.0f),
            std::sqrt(10.0f)},
        // trunc(0.9999 + 0.01) = 0, at least 2: columns at -0.5 and -0.5 + 100.
        {"wider steps than the grid", 1, 1, 100, 2, 2, 99.5f, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeTerrain2 terrain(1);
        FunctionSource height(
            [](const Point &p, const float (&)[2]) { return 0.01f * p.x() + 0.02f * p.y(); });
        ASSERT_EQ(link(height, terrain, "height_map"), 0);
        terrain.setFloatParam(QStringLiteral("width"), c.width);
        terrain.setFloatParam(QStringLiteral("depth"), c.depth);
        terrain.setFloatParam(QStringLiteral("precision"), c.precision);
        ASSERT_EQ(terrain.transPathsUpdated(), 0);

        const ShapeTerrain &shape = terrain.terrainShape();
        const MeshPtr mesh = shape.mesh();
        ASSERT_EQ(mesh->vertexCount(), c.nx * c.ny);
        ASSERT_EQ(mesh->faceCount(), (c.nx - 1) * (c.ny - 1));
        EXPECT_NEAR(shape.builtPrecision(), c.step, 1e-5f);
        const float tolerance = 1e-4f * std::max(1.0f, c.width);
        const Facetry::Vec3 first = mesh->vertex(0);
        EXPECT_EQ(first[0], -c.width / 2);
        EXPECT_EQ(first[1], -c.depth / 2);
        EXPECT_NEAR(mesh->vertex(c.nx - 1)[0], c.lastX, tolerance);
        EXPECT_NEAR(mesh->vertex(c.nx * c.ny - 1)[1], -c.depth / 2 + (c.ny - 1) * c.step,
            tolerance);
        // Heights are the samples at the vertices.
        for (int v : {0, c.nx - 1, c.nx * c.ny - 1}) {
            const Facetry::Vec3 p = mesh->vertex(v);
            EXPECT_NEAR(p[2], 0.01f * p[0] + 0.02f * p[1], 1e-4f * std::max(1.0f, c.width));
        }
        // Quad (c, r) runs g, g + 1, g + nx + 1, g + nx with texture coordinates in steps of
        // 1 / (nx - 1) and 1 / (ny - 1); the first and the last quad.
        const float du = 1.0f / float(c.nx - 1);
        const float dv = 1.0f / float(c.ny - 1);
        for (int f : {0, (c.nx - 1) * (c.ny - 1) - 1}) {
            const int col = f % (c.nx - 1);
            const int row = f / (c.nx - 1);
            const int g = row * c.nx + col;
            const auto corners = mesh->face(f);
            const int expected[4] = {g, g + 1, g + c.nx + 1, g + c.nx};
            const float u[4] = {col * du, (col + 1) * du, (col + 1) * du, col * du};
            const float v[4] = {row * dv, row * dv, (row + 1) * dv, (row + 1) * dv};
            ASSERT_EQ(corners.vertexCount(), 4);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(corners.v(k).idx(), expected[k]) << f << " " << k;
                const Facetry::Vec3 uv = mesh->vertexTexCoord(expected[k], f);
                EXPECT_NEAR(uv[0], u[k], 1e-5f) << f << " " << k;
                EXPECT_NEAR(uv[1], v[k], 1e-5f) << f << " " << k;
            }
        }
    }
}

TEST_F(TerrainTest, GridSizesOfNumbersOutsideTheRangesStayDefined)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value;
        int truncated;
    };
    // Toward zero, saturated at the ends of the int range, NaN as 0.
    const Case truncations[] = {{2.9f, 2}, {-2.9f, -2}, {3e9f, std::numeric_limits<int>::max()},
        {-3e9f, std::numeric_limits<int>::min()}, {inf, std::numeric_limits<int>::max()},
        {nan, 0}};
    for (const Case &c : truncations)
        EXPECT_EQ(LTOVNodes::saturatingTruncate(c.value), c.truncated) << c.value;

    struct GridCase
    {
        const char *name;
        float width;
        float depth;
        float precision;
        int nx;
        int ny;
    };
    const GridCase grids[] = {
        // NaN sizes truncate to 0 and take the minimum of two.
        {"not a number", nan, 20, 0.5f, 2, 40},
        // 0.9999 + 5 / 1e-30 saturates; the cell limit then makes the precision sqrtf(5 x 5 / 1e5)
        // and the grid trunc(0.9999 + 316.23) = 317 a side.
        {"vanishing precision", 5, 5, 1e-30f, 317, 317},
    };
    for (const GridCase &g : grids) {
        SCOPED_TRACE(g.name);
        const LTOVNodes::TerrainGrid grid = LTOVNodes::terrainGrid(g.width, g.depth, g.precision);
        EXPECT_EQ(grid.nx, g.nx);
        EXPECT_EQ(grid.ny, g.ny);
    }
}

TEST_F(TerrainTest, AMeshOfAnotherSizeIsBuiltAnewInsteadOfWrittenOver)
{
    NodeTerrain2 terrain(1);
    FunctionSource height(constant(0.5f));
    FunctionSource layer(constant(1.0f));
    ASSERT_EQ(link(height, terrain, "height_map"), 0);
    ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
    ASSERT_EQ(terrain.transPathsUpdated(), 0);
    ShapeTerrain &shape = terrain.terrainShape();
    // Someone else empties the mesh: the next generation of the same grid has nothing to write
    // its heights and ids over.
    shape.mesh()->clear();
    shape.recalcMesh(&height, 1.0f, 20.0f, 20.0f, 0.5f);
    EXPECT_EQ(shape.mesh()->vertexCount(), 1600);
    EXPECT_EQ(shape.mesh()->faceCount(), 39 * 39);
}

TEST_F(TerrainTest, ASecondGenerationOfTheSameGridChangesOnlyHeightsAndMaterials)
{
    // Heights x; layer 1 everywhere; faces at or below the water (-1) are water (0), the others
    // layer 1 (id 1).
    NodeTerrain2 terrain(1);
    FunctionSource height([](const Point &p, const float (&)[2]) { return p.x(); });
    FunctionSource layer(constant(1.0f));
    ASSERT_EQ(link(height, terrain, "height_map"), 0);
    ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
    ASSERT_EQ(terrain.transPathsUpdated(), 0);
    const ShapeTerrain &shape = terrain.terrainShape();
    const MeshPtr mesh = shape.mesh();
    std::vector<Facetry::Vec3> before;
    for (int i = 0; i < mesh->vertexCount(); ++i)
        before.push_back(mesh->vertex(i));
    const std::vector<int> idsBefore = materialsOf(shape);

    ASSERT_EQ(terrain.setFloatParam(QStringLiteral("heightMult"), 2.0f), 1);
    EXPECT_TRUE(terrain.rebuildPending());
    ASSERT_EQ(terrain.transPathsUpdated(), 0);
    EXPECT_EQ(shape.mesh().ptr(), mesh.ptr());
    ASSERT_EQ(mesh->vertexCount(), int(before.size()));
    ASSERT_EQ(mesh->faceCount(), 39 * 39);
    int changedIds = 0;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh->vertex(i);
        EXPECT_EQ(p[0], before[i][0]);
        EXPECT_EQ(p[1], before[i][1]);
        EXPECT_EQ(p[2], 2.0f * before[i][2]);
    }
    const std::vector<int> ids = materialsOf(shape);
    for (int f = 0; f < mesh->faceCount(); ++f) {
        // The mean of the corners of column c is x = -10 + 0.5 c + 0.25, doubled now.
        const float z = 2.0f * (-10.0f + 0.5f * float(f % 39) + 0.25f);
        EXPECT_EQ(ids[f], z > -1.0f ? 1 : 0) << f;
        changedIds += ids[f] != idsBefore[f];
    }
    // Columns with -1 < x <= -0.5 turned to water: x = -0.75.
    EXPECT_EQ(changedIds, 39);
}

TEST_F(TerrainTest, GridParametersSendTheGeometryEventAndTheWaterMovesAtOnce)
{
    class EventCount : public LTNodes::NodeSubscriber
    {
    public:
        void notify(LTNodes::Node *, Event event) override
        {
            if (event == ContentChanged)
                ++geometry;
        }
        int geometry = 0;
    };
    struct Case
    {
        const char *name;
        float value;
        bool geometry;
    };
    const Case cases[] = {{"width", 12, true}, {"depth", 14, true}, {"precision", 0.25f, true},
        {"heightMult", 3, true}, {"waterLevel", 0.5f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeTerrain2 terrain(1);
        FunctionSource height([](const Point &p, const float (&)[2]) { return p.x(); });
        FunctionSource layer(constant(1.0f));
        ASSERT_EQ(link(height, terrain, "height_map"), 0);
        ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
        ASSERT_EQ(terrain.transPathsUpdated(), 0);
        EventCount events;
        events.subscribe(&terrain);
        ASSERT_EQ(terrain.setFloatParam(QLatin1String(c.name), c.value), 1);
        EXPECT_EQ(events.geometry, c.geometry ? 1 : 0);
        EXPECT_TRUE(terrain.rebuildPending());
        events.unsubscribe(&terrain);
    }

    // The water plane moves at once; the faces' ids follow at the next rebuild.
    NodeTerrain2 terrain(1);
    FunctionSource height([](const Point &p, const float (&)[2]) { return p.x(); });
    FunctionSource layer(constant(1.0f));
    ASSERT_EQ(link(height, terrain, "height_map"), 0);
    ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
    ASSERT_EQ(terrain.transPathsUpdated(), 0);
    const std::vector<int> before = materialsOf(terrain.terrainShape());
    ASSERT_EQ(terrain.setFloatParam(QStringLiteral("waterLevel"), 0.5f), 1);
    EXPECT_EQ(terrain.terrainShape().waterLevel(), 0.5f);
    EXPECT_EQ(materialsOf(terrain.terrainShape()), before);
    ASSERT_EQ(terrain.transPathsUpdated(), 0);
    const std::vector<int> after = materialsOf(terrain.terrainShape());
    // Columns whose mean x lies in (-1, 0.5] turned to water: x = -0.75 ... 0.25, three columns.
    int changed = 0;
    for (std::size_t f = 0; f < after.size(); ++f)
        changed += after[f] != before[f];
    EXPECT_EQ(changed, 3 * 39);
}

TEST_F(TerrainTest, AnyNumberOfJobsGivesTheSameArrays)
{
    const auto height = [](const Point &p, const float (&uv)[2]) {
        return 2.0f * std::sin(0.7f * p.x()) * std::cos(0.3f * p.y()) + uv[0] - 0.5f;
    };
    const auto steep = [](const Point &p, const float (&)[2]) {
        return 0.5f + 0.5f * std::sin(p.x() + p.y());
    };
    std::vector<float> heights[3];
    std::vector<int> ids[3];
    const int jobs[3] = {1, 2, 8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(jobs[i]);
        NodeTerrain2 terrain(1);
        FunctionSource h(height);
        FunctionSource grass(constant(0.7f));
        FunctionSource rock(steep);
        ASSERT_EQ(link(h, terrain, "height_map"), 0);
        ASSERT_EQ(link(grass, terrain, "mat_alpha1"), 0);
        ASSERT_EQ(link(rock, terrain, "mat_alpha2"), 0);
        terrain.setFloatParam(QStringLiteral("width"), 31.0f);
        terrain.setFloatParam(QStringLiteral("precision"), 0.3f);
        terrain.terrainShape().setJobCount(jobs[i]);
        EXPECT_EQ(terrain.terrainShape().jobCount(), jobs[i]);
        ASSERT_EQ(terrain.transPathsUpdated(), 0);
        heights[i] = heightsOf(terrain.terrainShape());
        ids[i] = materialsOf(terrain.terrainShape());
    }
    ASSERT_FALSE(heights[0].empty());
    // Both layers and the water occur.
    for (int id : {0, 1, 2})
        EXPECT_NE(std::count(ids[0].begin(), ids[0].end(), id), 0) << id;
    EXPECT_EQ(heights[1], heights[0]);
    EXPECT_EQ(heights[2], heights[0]);
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);

    // Without a count of its own, one job per processor the process may run on, and at least one.
    ShapeTerrain shape;
    EXPECT_GE(shape.jobCount(), 1);
    EXPECT_EQ(VAZevir::usableProcessorCount(), shape.jobCount());
}

TEST_F(TerrainTest, ARebuildStartedFromAThreadOfTheGlobalPoolFinishes)
{
    NodeTerrain2 terrain(1);
    FunctionSource height(constant(0.25f));
    FunctionSource layer(constant(1.0f));
    ASSERT_EQ(link(height, terrain, "height_map"), 0);
    ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
    terrain.terrainShape().setJobCount(4);

    // Waiting on the global pool from one of its threads would wait for that thread itself.
    class Rebuild : public QRunnable
    {
    public:
        Rebuild(NodeTerrain2 *terrain, QSemaphore *done)
            : m_terrain(terrain)
            , m_done(done)
        { }
        void run() override
        {
            m_terrain->transPathsUpdated();
            m_done->release();
        }

    private:
        NodeTerrain2 *m_terrain;
        QSemaphore *m_done;
    };
    QSemaphore done;
    QThreadPool::globalInstance()->start(new Rebuild(&terrain, &done));
    ASSERT_TRUE(done.tryAcquire(1, 120000));
    EXPECT_EQ(terrain.terrainShape().mesh()->vertexCount(), 1600);
    EXPECT_FALSE(terrain.rebuildPending());
}

TEST_F(TerrainTest, TheLayerChoicePerFaceAndPerRay)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *name;
        QVector<float> weights; // of layer inputs 1, 2, ...
        int faceIndex; // without a record
        int rayIndex; // with a record
        int second; // the record's second material id
        float weight; // and its weight
    };
    const Case cases[] = {
        // Top: index 2 (0.3, the highest that counts); second: index 1 (0.9). Per face 0.3 < 0.5
        // gives the second; per ray the top (id 3) with id 2 mixed in by 1 - 0.3.
        {"0.2, 0.9, 0.3", {0.2f, 0.9f, 0.3f}, 1, 2, 2, 0.7f},
        // Nothing counts: index 0 (id 1), no second.
        {"all below 0.001", {0.0005f, 0.0009f}, 0, 0, -1, 0.0f},
        // A not-a-number weight is skipped like a light one.
        {"not a number", {0.6f, nan}, 0, 0, -1, 0.0f},
        // A top of at least 0.5 stays per face; its second weighs 1 - 0.6.
        {"0.8, 0.6", {0.8f, 0.6f}, 1, 1, 1, 0.4f},
        // Equal weights: the second is the higher index of the two.
        {"0.4, 0.4, 0.2", {0.4f, 0.4f, 0.2f}, 1, 2, 2, 0.8f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeTerrain2 terrain(1);
        FunctionSource height(constant(0.0f));
        ASSERT_EQ(link(height, terrain, "height_map"), 0);
        std::vector<std::unique_ptr<FunctionSource>> layers;
        for (int i = 0; i < c.weights.size(); ++i) {
            layers.emplace_back(new FunctionSource(constant(c.weights[i])));
            ASSERT_EQ(link(*layers.back(), terrain, QByteArray("mat_alpha")
                                                            .append(QByteArray::number(i + 1))
                                                            .constData()),
                0);
        }
        ASSERT_EQ(terrain.transPathsUpdated(), 0);
        const ShapeTerrain &shape = terrain.terrainShape();
        const float uv[2] = {0.5f, 0.5f};
        EXPECT_EQ(shape.hitPointMaterialIdx(Point(0.1f, 0.2f, 0.0f), uv, nullptr), c.faceIndex);
        LTTracer::HitRecord record;
        EXPECT_EQ(shape.hitPointMaterialIdx(Point(0.1f, 0.2f, 0.0f), uv, &record), c.rayIndex);
        EXPECT_EQ(record.blendMaterialIndex, c.second);
        EXPECT_NEAR(record.blendWeight, c.weight, 1e-6f);

        // Every face above the water (at 0 against -1) has the per-face choice plus 1, and a ray
        // down onto the mesh the per-ray one, with the second material.
        for (int id : materialsOf(shape))
            ASSERT_EQ(id, c.faceIndex + 1);
        LTTracer::SolidRay ray = downAt(0.3f, -0.2f);
        LTTracer::HitRecord hit;
        ASSERT_EQ(shape.hit(ray, hit, -1), 1);
        shape.refineHit(ray, hit);
        EXPECT_EQ(hit.materialIndex, c.rayIndex + 1);
        EXPECT_EQ(hit.blendMaterialIndex, c.second);
        EXPECT_NEAR(hit.blendWeight, c.weight, 1e-6f);
    }

    // Without layers: index 0 and the record as it was.
    ShapeTerrain bare;
    LTTracer::HitRecord record;
    record.blendMaterialIndex = 5;
    const float uv[2] = {0.0f, 0.0f};
    EXPECT_EQ(bare.hitPointMaterialIdx(Point(0.0f, 0.0f, 0.0f), uv, &record), 0);
    EXPECT_EQ(record.blendMaterialIndex, 5);
}

TEST_F(TerrainTest, UnlinkedLayersAreGapsAndTrailingOnesAreDropped)
{
    NodeTerrain2 terrain(1);
    FunctionSource height(constant(0.0f));
    FunctionSource first(constant(0.2f));
    FunctionSource third(constant(0.3f));
    ASSERT_EQ(link(height, terrain, "height_map"), 0);
    terrain.setIntParam(QStringLiteral("matCount"), 3);
    ASSERT_NE(terrain.layerInput(4), nullptr);
    ASSERT_EQ(link(first, terrain, "mat_alpha1"), 0);
    ASSERT_EQ(link(third, terrain, "mat_alpha3"), 0);
    ASSERT_EQ(terrain.transPathsUpdated(), 0);
    const LTOVNodes::TerrainLayers &layers = terrain.terrainShape().layers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0], static_cast<const LTOVNodes::Base1DGenerator *>(&first));
    EXPECT_EQ(layers[1], nullptr);
    EXPECT_EQ(layers[2], static_cast<const LTOVNodes::Base1DGenerator *>(&third));
}

TEST_F(TerrainTest, FacesAtTheWaterLevelAreWaterAndOnesAboveTakeTheirLayer)
{
    struct Case
    {
        float height;
        int id;
    };
    // Water at -1: the four corners of every face at -1 average exactly -1.
    const Case cases[] = {{-1.0f, 0}, {-0.999f, 1}, {-3.0f, 0}, {2.0f, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        NodeTerrain2 terrain(1);
        FunctionSource height(constant(c.height));
        FunctionSource layer(constant(1.0f));
        ASSERT_EQ(link(height, terrain, "height_map"), 0);
        ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
        ASSERT_EQ(terrain.transPathsUpdated(), 0);
        for (int id : materialsOf(terrain.terrainShape()))
            ASSERT_EQ(id, c.id);
    }
}

TEST_F(TerrainTest, RaysMeetTheWaterAboveMeshBelowIt)
{
    NodeTerrain2 terrain(1);
    FunctionSource height(constant(-2.0f));
    FunctionSource layer(constant(1.0f));
    ASSERT_EQ(link(height, terrain, "height_map"), 0);
    ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
    ASSERT_EQ(terrain.transPathsUpdated(), 0);
    const ShapeTerrain &shape = terrain.terrainShape();

    // From above onto mesh at -2 under water at -1: the point moves up onto the water, the
    // distance stays that of the mesh (7).
    LTTracer::SolidRay ray = downAt(0.3f, 0.2f);
    LTTracer::HitRecord hit;
    ASSERT_EQ(shape.hit(ray, hit, -1), 1);
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_EQ(shape.refineHit(ray, hit), 0);
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x(), 0.3f, 1e-5f);
    EXPECT_NEAR(hit.point.y(), 0.2f, 1e-5f);
    EXPECT_EQ(hit.point.z(), -1.0f);
    EXPECT_EQ(hit.normal.x(), 0.0f);
    EXPECT_EQ(hit.normal.y(), 0.0f);
    EXPECT_EQ(hit.normal.z(), 1.0f);
    EXPECT_NEAR(hit.u, 0.3f, 1e-5f);
    EXPECT_NEAR(hit.v, 0.2f, 1e-5f);
    EXPECT_EQ(hit.materialIndex, 0);
    // Tangents across the normal.
    EXPECT_NEAR(VAZevir::dotProduct(hit.tangents[0], hit.normal), 0.0f, 1e-6f);
    EXPECT_NEAR(VAZevir::dotProduct(hit.tangents[1], hit.normal), 0.0f, 1e-6f);

    // With neighbour rays the tangents run from the point to where the neighbours meet the water;
    // when their cross product faces along the ray, the first is reversed.
    struct Case
    {
        float secondY; // y of the second neighbour's origin
        float firstX; // x of the first tangent afterwards
    };
    // (0.1, 0, 0) x (0, 0.1, 0) = (0, 0, 0.01) faces the sky: kept. (0.1, 0, 0) x (0, -0.1, 0)
    // faces along the ray: the first becomes (-0.1, 0, 0).
    const Case cases[] = {{0.3f, 0.1f}, {0.1f, -0.1f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.secondY);
        LTTracer::SolidRay solid = downAt(0.3f, 0.2f);
        solid.hasNeighbours = true;
        solid.neighbours[0] = VAZevir::Ray(Point(0.4f, 0.2f, 5.0f), Vector(0.0f, 0.0f, -1.0f));
        solid.neighbours[1] = VAZevir::Ray(Point(0.3f, c.secondY, 5.0f), Vector(0.0f, 0.0f, -1.0f));
        LTTracer::HitRecord near;
        ASSERT_EQ(shapeHit(terrain, solid, near), 1);
        EXPECT_NEAR(near.tangents[0].x(), c.firstX, 1e-5f);
        EXPECT_NEAR(near.tangents[0].y(), 0.0f, 1e-5f);
        EXPECT_NEAR(near.tangents[1].y(), c.secondY - 0.2f, 1e-5f);
        EXPECT_EQ(near.normal.z(), 1.0f);
        EXPECT_EQ(near.materialIndex, 0);
    }
}

TEST_F(TerrainTest, AHitJustBelowTheWaterKeepsItsPointAndIsWater)
{
    struct Case
    {
        float height;
        int id;
    };
    // Water at -1: up to 0.0001 below it the hit is water where it is; lower it moves onto the
    // water (beyond 0.0002) or, between, it keeps its layer.
    const Case cases[] = {{-1.0f, 0}, {-1.00005f, 0}, {-1.00015f, 1}, {-0.99f, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        NodeTerrain2 terrain(1);
        FunctionSource height(constant(c.height));
        FunctionSource layer(constant(1.0f));
        ASSERT_EQ(link(height, terrain, "height_map"), 0);
        ASSERT_EQ(link(layer, terrain, "mat_alpha1"), 0);
        ASSERT_EQ(terrain.transPathsUpdated(), 0);
        LTTracer::SolidRay ray = downAt(1.3f, 2.2f);
        LTTracer::HitRecord hit;
        ASSERT_EQ(shapeHit(terrain, ray, hit), 1);
        EXPECT_NEAR(hit.point.z(), c.height, 2e-6f);
        EXPECT_EQ(hit.materialIndex, c.id);
    }
}

namespace {

// An object graph of a root: a terrain fed by heights and one layer, drawn with one material
// through a dispatcher under the placing transform.
struct TerrainScene
{
    explicit TerrainScene(ProceduralTest::Sample layerSample)
        : object(root.addSubGraph(-1))
    {
        terrain = dynamic_cast<NodeTerrain2 *>(
            object->addNode(QStringLiteral("geometry.generator.terrain"), -1));
        LTOVNodes::OVNode *dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *material = object->addNode(QStringLiteral("material.material"), -1);
        LTOVNodes::OVNode *transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
        height = new FunctionSource(constant(0.5f), QStringLiteral("height"));
        object->addNode(height, -1);
        layer = new FunctionSource(std::move(layerSample), QStringLiteral("layer"));
        object->addNode(layer, -1);
        EXPECT_TRUE(terrain && dispatcher && material && transform);
        if (!terrain || !dispatcher || !material || !transform)
            return;
        EXPECT_EQ(height->connect(QStringLiteral("out"), terrain, QStringLiteral("height_map")), 0);
        EXPECT_EQ(layer->connect(QStringLiteral("out"), terrain, QStringLiteral("mat_alpha1")), 0);
        EXPECT_EQ(terrain->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object;
    NodeTerrain2 *terrain = nullptr;
    FunctionSource *height = nullptr;
    FunctionSource *layer = nullptr;
};

} // namespace

TEST_F(TerrainTest, TwoTerrainsInOneGraphBothRebuild)
{
    TerrainScene scene(constant(1.0f));
    ASSERT_TRUE(scene.terrain);
    auto *second = dynamic_cast<NodeTerrain2 *>(
        scene.object->addNode(QStringLiteral("geometry.generator.terrain"), -1));
    ASSERT_TRUE(second);
    ASSERT_EQ(
        scene.height->connect(QStringLiteral("out"), second, QStringLiteral("height_map")), 0);
    second->setFloatParam(QStringLiteral("width"), 10.0f);
    scene.root.updateTransPaths();
    EXPECT_EQ(scene.terrain->terrainShape().mesh()->vertexCount(), 40 * 40);
    EXPECT_EQ(second->terrainShape().mesh()->vertexCount(), 20 * 40);
    EXPECT_FALSE(scene.terrain->rebuildPending());
    EXPECT_FALSE(second->rebuildPending());
}

TEST_F(TerrainTest, APathUpdateDuringARenderWaitsForTheRenderToEnd)
{
    // The layer holds the first render thread that samples it while the render runs, so that the
    // paths can be updated while the render threads certainly read the mesh.
    struct Gate
    {
        std::atomic<bool> armed {false};
        std::atomic<bool> held {false};
        std::atomic<const LTTracer::BaseTracer *> tracer {nullptr};
        QSemaphore entered;
        QSemaphore release;
    } gate;
    TerrainScene scene([&gate](const Point &, const float (&)[2]) {
        const LTTracer::BaseTracer *tracer = gate.tracer.load();
        bool expected = false;
        if (gate.armed && tracer && tracer->renderThreadsRunning()
            && gate.held.compare_exchange_strong(expected, true)) {
            gate.entered.release();
            gate.release.acquire();
        }
        return 1.0f;
    });
    ASSERT_TRUE(scene.terrain);
    ASSERT_TRUE(scene.terrain->rebuildPending());

    LTTracer::MCPathTracer tracer;
    tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 1);
    tracer.setGraph(&scene.root);
    gate.tracer = &tracer;
    gate.armed = true;
    LTTracer::PinholeCamera camera;
    const int size = 16;
    camera.setUp(size, size, Point(0.0f, 0.0f, 20.0f), Point(0.0f, 0.0f, 0.0f),
        Vector(0.0f, 1.0f, 0.0f), 60.0f, true, nullptr);
    std::vector<unsigned char> image(std::size_t(size * size * 4), 0);
    std::atomic<int> result {-2};
    EXPECT_FALSE(tracer.renderThreadsRunning());
    std::thread render([&]() {
        result = tracer.trace(
            image.data(), LTTracer::Bgra32, size * 4, LTTracer::RenderQuality(-1), &camera);
    });

    const bool entered = gate.entered.tryAcquire(1, 120000);
    EXPECT_TRUE(entered);
    if (entered) {
        // The trace's own update, before its threads, built the mesh.
        EXPECT_TRUE(tracer.renderThreadsRunning());
        EXPECT_FALSE(scene.terrain->rebuildPending());
        const MeshPtr mesh = scene.terrain->terrainShape().mesh();
        ASSERT_EQ(mesh->vertexCount(), 1600);
        const std::vector<float> before = heightsOf(scene.terrain->terrainShape());
        EXPECT_EQ(before.front(), 0.5f);
        // An edit, and the viewports' drawers refreshed over the scene (which updates the paths
        // first): the rebuild waits.
        ASSERT_EQ(scene.terrain->setFloatParam(QStringLiteral("heightMult"), 2.0f), 1);
        EXPECT_TRUE(scene.terrain->rebuildPending());
        {
            LTOVNodes::NodeGraphDrawer drawers(nullptr, &scene.root, nullptr);
            drawers.refreshDrawers();
        }
        EXPECT_TRUE(scene.terrain->rebuildPending());
        EXPECT_EQ(scene.terrain->terrainShape().mesh().ptr(), mesh.ptr());
        EXPECT_EQ(heightsOf(scene.terrain->terrainShape()), before);
    }
    gate.release.release();
    render.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(tracer.renderThreadsRunning());
    gate.armed = false;

    // The first update after the render rebuilds.
    EXPECT_TRUE(scene.terrain->rebuildPending());
    EXPECT_EQ(scene.root.transPathsUpdated(), 0);
    EXPECT_FALSE(scene.terrain->rebuildPending());
    const std::vector<float> after = heightsOf(scene.terrain->terrainShape());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), 1.0f);
    tracer.setGraph(nullptr);
}

TEST_F(TerrainTest, ASpotPutIntoTheTerrainTemplateLevelsTheGroundUnderIt)
{
    // The starter library's terrain: heights from a noise node. A spot put between the noise and
    // "height_map", set as the text-to-scene flat spots set theirs, and placed at (3, 2).
    QFile file(QStringLiteral(OVALDRA_LIBRARY_DIR
        "/templates/objects_v2/{400ccde8-fa58-4d95-96a9-9a397c2cbd40}"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(VAZevir::readOutsideXml(document, file.readAll(), file.fileName()));
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    ASSERT_EQ(root.load(document.documentElement(), false, LTNodes::LoadAllConnections, nullptr,
                  nullptr),
        0);
    auto *object = dynamic_cast<LTOVNodes::OVNodeGraph *>(root.LTNodes::NodeGraph::node(0));
    ASSERT_NE(object, nullptr);
    auto *terrain = dynamic_cast<NodeTerrain2 *>(
        object->findFirstNode(NodeTerrain2::m_descriptor.uuid, false));
    ASSERT_NE(terrain, nullptr);
    const LTNodes::Terminal *heightInput = terrain->getTerminal(QStringLiteral("height_map"));
    ASSERT_EQ(heightInput->numConnections(), 1);
    LTNodes::Node *noise = heightInput->connectedToHost(0);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->name(), QStringLiteral("heights"));
    const LTOVNodes::Base1DGenerator *heights
        = dynamic_cast<LTOVNodes::OVNode *>(noise)->toBase1DGenerator();
    ASSERT_NE(heights, nullptr);
    // Grass on the first layer, the slope of the heights on the second.
    EXPECT_EQ(terrain->layerInput(1)->connectedToHost(0)->name(), QStringLiteral("grass weight"));
    EXPECT_EQ(terrain->layerInput(2)->connectedToHost(0)->name(), QStringLiteral("rock weight"));

    LTOVNodes::OVNode *spot = object->addNode(QStringLiteral("material.operator.spot"), -1);
    LTOVNodes::OVNode *place = object->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_TRUE(spot && place);
    ASSERT_EQ(noise->connect(QStringLiteral("out"), spot, QStringLiteral("height_in")), 0);
    ASSERT_EQ(spot->connect(QStringLiteral("out"), terrain, QStringLiteral("height_map")), 0);
    ASSERT_EQ(spot->connect(QStringLiteral("geo_out"), place, QStringLiteral("in")), 0);
    ASSERT_EQ(spot->setFloatParam(QStringLiteral("steepness"), 15.0f), 1);
    ASSERT_EQ(spot->setIntParam(QStringLiteral("changeLevel"), 1), 1);
    // A size whose raster steps are exact in binary, so that the mean below takes the same points.
    const float size[2] = {2.5f, 2.5f};
    spot->setFloatGroupParam(QStringLiteral("size"), size);
    const float at[3] = {3.0f, 2.0f, 0.0f};
    place->setFloatGroupParam(QStringLiteral("position"), at);
    root.updateTransPaths();

    const auto *flat = dynamic_cast<LTOVNodes::NodeSpot *>(spot);
    ASSERT_NE(flat, nullptr);
    EXPECT_NEAR(flat->centreX(), 3.0f, 1e-6f);
    EXPECT_NEAR(flat->centreY(), 2.0f, 1e-6f);
    const ProceduralTest::Sample sample = [heights](const Point &p, const float (&uv)[2]) {
        return heights->getSample(p, uv, nullptr);
    };
    EXPECT_NEAR(flat->level(), ProceduralTest::weightedMean(sample, 3, 2, 2.5f, 2.5f), 1e-4);
    // The inner zone: both offsets at most 1.25 - 2 / 16 from the centre. The grid's vertices
    // there (x from 2 to 4, y from 1 to 3) lie at the level; far from it, at the noise.
    const MeshPtr mesh = terrain->terrainShape().mesh();
    ASSERT_EQ(mesh->vertexCount(), 1600);
    int inside = 0;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh->vertex(i);
        if (std::fabs(p[0] - 3.0f) <= 1.125f && std::fabs(p[1] - 2.0f) <= 1.125f) {
            EXPECT_NEAR(p[2], flat->level(), 1e-4f) << p[0] << " " << p[1];
            ++inside;
        }
    }
    EXPECT_EQ(inside, 25);
    const Facetry::Vec3 far = mesh->vertex(0);
    const float uv[2] = {0.0f, 0.0f};
    EXPECT_NEAR(far[2], heights->getSample(Point(far[0], far[1], 0.0f), uv, nullptr), 1e-5f);
}
