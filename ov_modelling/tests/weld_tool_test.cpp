// Weld by threshold: the grid search against the pairwise definition (strict threshold, lowest
// index, no transitive merge), the seam of two strips, collapsing polygons, the vertex work mode
// that welds only selected vertices, isolated vertices, the surface data of re-created polygons,
// the rows' status and containers, and undo.

#include "lton_weld_tool.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using MeshEditorTest::MeshPtr;

const QUuid ObjectRow(QStringLiteral("0ef21c1b-2b7d-4544-8ae2-22f798f1a6b1"));
const QUuid VertexRow(QStringLiteral("d7e62176-5d08-4678-9b51-501a047002b7"));

// The definition: every pair of candidates compared, the lowest index among the close ones.
std::vector<int> pairwise(const std::vector<float> &p, const std::vector<int> &candidates, float t)
{
    std::vector<int> result(p.size() / 3, -1);
    for (int a : candidates) {
        for (int b : candidates) {
            if (a == b)
                continue;
            const float dx = p[3 * a] - p[3 * b];
            const float dy = p[3 * a + 1] - p[3 * b + 1];
            const float dz = p[3 * a + 2] - p[3 * b + 2];
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < t)
                result[a] = std::min(result[a] < 0 ? a : result[a], b);
        }
    }
    return result;
}

// Two unit quads side by side, each with its own vertices: A = 0 (0,0), 1 (1,0), 2 (1,1),
// 3 (0,1); B = 4 (1,0), 5 (2,0), 6 (2,1), 7 (1,1). 4 lies on 1 and 7 on 2. B has material 2,
// texture 0 and the coordinates (10 + i, 20 + i) at its corner i.
MeshPtr twoStrips()
{
    MeshPtr mesh(new Facetry::Mesh);
    const float points[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {1, 1}};
    for (const auto &p : points)
        mesh->addVertex(Facetry::Vec3(p[0], p[1], 0.0f));
    using V = Facetry::VertexHandle;
    mesh->addFace({V(0), V(1), V(2), V(3)});
    mesh->addFace({V(4), V(5), V(6), V(7)});
    mesh->setMaterialId(1, 2);
    mesh->setTextureId(1, mesh->newTexture({1}));
    for (int i = 0; i < 4; ++i)
        mesh->setVertexTexCoord(4 + i, 1, Facetry::Vec3(10.0f + i, 20.0f + i, 0.0f));
    mesh->updateNormals(true, true);
    return mesh;
}

// Runs one MeshWeldCmd through a command manager.
void weld(const MeshPtr &mesh, float threshold, const std::vector<int> &ids = {})
{
    Facetry::CommandManager manager(10);
    manager.execute(Facetry::SharedPointer<Facetry::Command>(
                        new LTOVNodes::MeshWeldCmd(mesh, threshold, ids, std::string())),
        nullptr);
}

// The vertex index at the position; -1 when none is there.
int vertexAt(const Facetry::Mesh &mesh, float x, float y)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        if (mesh.vertex(v)[0] == x && mesh.vertex(v)[1] == y)
            return v;
    }
    return -1;
}

} // namespace

TEST(WeldReplacements, GridGivesThePairsOfThePairwiseDefinition)
{
    std::mt19937 random(7);
    struct Case
    {
        const char *name;
        float threshold;
        // Points on a lattice of this step (multiples of the threshold put them on cell borders),
        // jittered by up to jitter.
        float step;
        float jitter;
        // Every farEvery-th point (none for 0) has one coordinate moved to +-1e30, spreading the
        // points over more cells than a 64-bit cell number counts; the far ones that agree in
        // their far coordinate can still be close.
        int farEvery;
    };
    const Case cases[] = {
        {"clusters", 0.3f, 0.25f, 0.1f, 0},
        {"on the cell borders", 0.5f, 0.5f, 0.0f, 0},
        {"just inside and outside", 0.01f, 0.01f, 0.00001f, 0},
        {"dense", 1.0f, 0.2f, 0.05f, 0},
        {"clusters with far points", 0.3f, 0.25f, 0.1f, 5},
        {"cell borders with far points", 0.5f, 0.5f, 0.0f, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_int_distribution<int> cell(-4, 4);
        std::uniform_real_distribution<float> jitter(-c.jitter, c.jitter);
        std::vector<float> points;
        for (int i = 0; i < 400; ++i) {
            for (int k = 0; k < 3; ++k)
                points.push_back(float(cell(random)) * c.step + jitter(random));
            if (c.farEvery > 0 && i % c.farEvery == 0)
                points[3 * i + (i / c.farEvery) % 3] = i % 2 == 0 ? 1e30f : -1e30f;
        }
        std::vector<int> all;
        std::vector<int> some;
        for (int v = 0; v < 400; ++v) {
            all.push_back(v);
            if (v % 3 != 0)
                some.push_back(v);
        }
        EXPECT_EQ(LTOVNodes::weldReplacements(points.data(), 400, all, c.threshold),
            pairwise(points, all, c.threshold));
        EXPECT_EQ(LTOVNodes::weldReplacements(points.data(), 400, some, c.threshold),
            pairwise(points, some, c.threshold));
    }
}

TEST(WeldReplacements, StrictThresholdLowestIndexAndNoChains)
{
    // 0 (0), 1 (0.5): exactly 0.5 apart. 2 (3), 3 (3.6), 4 (4.2): a chain of 0.6 steps under 1.
    const std::vector<float> points = {0, 0, 0, 0.5f, 0, 0, 3, 0, 0, 3.6f, 0, 0, 4.2f, 0, 0};
    const std::vector<int> all = {4, 3, 2, 1, 0};
    EXPECT_EQ(LTOVNodes::weldReplacements(points.data(), 5, all, 0.5f),
        (std::vector<int> {-1, -1, -1, -1, -1}));
    // 3 takes 2 and 4 takes 3, the lowest of its direct neighbours, not 2.
    EXPECT_EQ(LTOVNodes::weldReplacements(points.data(), 5, all, 1.0f),
        (std::vector<int> {0, 0, 2, 2, 3}));
    // A threshold that is not positive welds nothing.
    EXPECT_EQ(LTOVNodes::weldReplacements(points.data(), 5, all, 0.0f),
        (std::vector<int> {-1, -1, -1, -1, -1}));
}

TEST(WeldReplacements, MoreCellsThanOneNumberCountsEvenByRank)
{
    // 850,000 points 4 apart on the diagonal (x = y = z = 4i), and after them a partner 0.5 along
    // x from every 1,000th. Each axis has 850,000 distinct cell coordinates none adjacent, which
    // numbered by rank with gaps still make about 1.7e6^3 > 2^62 cells: the grid is coarsened.
    // The diagonal points are 4 * sqrt(3) apart and a partner 3.5 from the next one, so the close
    // pairs are (1000j, 850000 + j) alone: 1000j keeps its index as the lower and its partner
    // takes it.
    const int line = 850000;
    const int partners = line / 1000;
    std::vector<float> points;
    points.reserve(3 * std::size_t(line + partners));
    for (int i = 0; i < line; ++i)
        points.insert(points.end(), 3, 4.0f * float(i));
    for (int j = 0; j < partners; ++j) {
        const float c = 4000.0f * float(j);
        points.insert(points.end(), {c + 0.5f, c, c});
    }
    std::vector<int> all(std::size_t(line + partners));
    for (int v = 0; v < line + partners; ++v)
        all[std::size_t(v)] = v;
    std::vector<int> expected(all.size(), -1);
    for (int j = 0; j < partners; ++j) {
        expected[std::size_t(1000 * j)] = 1000 * j;
        expected[std::size_t(line + j)] = 1000 * j;
    }
    EXPECT_EQ(LTOVNodes::weldReplacements(points.data(), line + partners, all, 1.0f), expected);
}

TEST(MeshWeldCmd, SeamJoinsStripsKeepingPositionsAndSurfaceData)
{
    MeshPtr mesh = twoStrips();
    weld(mesh, 0.01f);
    ASSERT_EQ(mesh->vertexCount(), 6);
    ASSERT_EQ(mesh->faceCount(), 2);
    // One edge is shared now: 4 + 4 - 1.
    EXPECT_EQ(mesh->edgeCount(), 7);
    // No vertex moved: the survivors 0, 1, 2, 3, 5, 6 keep their places (compaction may renumber
    // them, so they are found by position).
    const float expected[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
    std::set<int> found;
    for (const auto &p : expected)
        found.insert(vertexAt(*mesh, p[0], p[1]));
    EXPECT_EQ(found.size(), 6u);
    EXPECT_EQ(found.count(-1), 0u);
    // The re-created B: corners 1, 5, 6, 2, with B's ids and coordinates; the replaced corners 1
    // and 2 take what B had at 4 and 7.
    const int b = mesh->materialId(0) == 2 ? 0 : 1;
    EXPECT_EQ(mesh->materialId(b), 2);
    EXPECT_EQ(mesh->textureId(b), 0);
    EXPECT_EQ(mesh->materialId(1 - b), 0);
    const struct
    {
        float x, y;
        float u;
    } corners[] = {{1, 0, 10}, {2, 0, 11}, {2, 1, 12}, {1, 1, 13}};
    for (const auto &corner : corners) {
        SCOPED_TRACE(corner.u);
        const int v = vertexAt(*mesh, corner.x, corner.y);
        EXPECT_EQ(mesh->vertexTexCoord(v, b)[0], corner.u);
        EXPECT_EQ(mesh->vertexTexCoord(v, b)[1], corner.u + 10.0f);
    }
}

TEST(MeshWeldCmd, CollapsingPolygonsAndIsolatedVertices)
{
    using V = Facetry::VertexHandle;
    struct Case
    {
        const char *name;
        std::vector<std::vector<float>> points;
        std::vector<std::vector<int>> faces;
        int vertices;
        int faceCount;
        int corners; // of the first remaining face
    };
    const Case cases[] = {
        {"a quad with two close corners becomes a triangle", {{0, 0}, {1, 0}, {1, 0.005f}, {0, 1}},
            {{0, 1, 2, 3}}, 3, 1, 3},
        {"a triangle with two close corners disappears", {{0, 0}, {1, 0}, {1, 0.005f}}, {{0, 1, 2}},
            0, 0, 0},
        {"an isolated vertex goes without any weld", {{0, 0}, {1, 0}, {0, 1}, {5, 5}}, {{0, 1, 2}},
            3, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh(new Facetry::Mesh);
        for (const auto &p : c.points)
            mesh->addVertex(Facetry::Vec3(p[0], p[1], 0.0f));
        for (const auto &f : c.faces) {
            std::vector<V> corners;
            for (int v : f)
                corners.push_back(V(v));
            mesh->addFace(corners);
        }
        weld(mesh, 0.01f);
        EXPECT_EQ(mesh->vertexCount(), c.vertices);
        EXPECT_EQ(mesh->faceCount(), c.faceCount);
        if (c.faceCount > 0) {
            EXPECT_EQ(mesh->face(0).vertexCount(), c.corners);
        }
    }
}

TEST(MeshWeldCmd, OnlyListedVerticesAreCandidates)
{
    // 1 and 4 listed: 4 goes to 1; 7 stays beside 2 although it lies on it.
    MeshPtr mesh = twoStrips();
    weld(mesh, 0.01f, {4, 1});
    EXPECT_EQ(mesh->vertexCount(), 7);
    EXPECT_EQ(mesh->edgeCount(), 8);
    EXPECT_NE(vertexAt(*mesh, 1.0f, 1.0f), -1);
}

class WeldToolTest : public ::testing::Test
{
protected:
    WeldToolTest()
        : object(twoStrips())
    {
        shared = MeshToolTest::sharedOf(object.editor);
    }

    // Runs the row on the object with the given threshold; the tool has ended.
    void run(const QUuid &uuid, float threshold)
    {
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(uuid);
        ASSERT_NE(row, nullptr);
        VAZevir::IParameterContainer *raw = nullptr;
        ASSERT_EQ(row->status({object.graph}, &raw), 2);
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        container->setFloatParam(QStringLiteral("threshold"), threshold, 0);
        std::unique_ptr<LTOVNodes::ITool> tool(
            row->create({object.graph}, nullptr, &host, container.get()));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
        // Later changes of the panel do not reach the pushed step.
        container->setFloatParam(QStringLiteral("threshold"), 5.0f, 0);
    }

    MeshToolTest::EditorObject object;
    MeshToolTest::FakeHost host;
    MeshToolTest::Shared *shared = nullptr;
};

TEST_F(WeldToolTest, StatusAndContainers)
{
    struct Case
    {
        const char *name;
        QUuid row;
        QList<int> selected;
        int expected;
        float threshold;
    };
    const Case cases[] = {
        {"object row", ObjectRow, {}, 2, 0.01f},
        {"vertex row, two selected", VertexRow, {1, 4}, 2, 0.0001f},
        {"vertex row, one selected", VertexRow, {1}, 0, 0.0001f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared->selection.vertices = c.selected;
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, QStringLiteral("Weld by Threshold"));
        VAZevir::IParameterContainer *raw = nullptr;
        EXPECT_EQ(row->status({object.graph}, &raw), c.expected);
        std::unique_ptr<VAZevir::IParameterContainer> container(raw);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->name(), QStringLiteral("weld"));
        EXPECT_EQ(container->paramLists().first().name, QStringLiteral("General settings"));
        EXPECT_FLOAT_EQ(container->getFloatParam(QStringLiteral("threshold"), 0), c.threshold);
        EXPECT_EQ(container->helpItem().title(), QStringLiteral("Weld by Threshold."));
        EXPECT_EQ(row->status({}, nullptr), 0);
    }
}

TEST_F(WeldToolTest, WholeMeshWeldIsOneStepThatUndoRestores)
{
    shared->selection.vertices = {0, 1};
    run(ObjectRow, 0.01f);
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Weld by Threshold")});
    MeshPtr mesh = object.editor->mesh();
    EXPECT_EQ(mesh->vertexCount(), 6);
    EXPECT_TRUE(shared->selection.isEmpty());

    host.stack.undo();
    EXPECT_EQ(mesh->vertexCount(), 8);
    EXPECT_EQ(mesh->edgeCount(), 8);
    EXPECT_EQ(mesh->materialId(1), 2);
    EXPECT_EQ(mesh->vertexTexCoord(4, 1)[0], 10.0f);
    host.stack.redo();
    EXPECT_EQ(mesh->vertexCount(), 6);
}

TEST_F(WeldToolTest, VertexModeWeldsOnlyAmongTheSelected)
{
    // 1 and 4 are selected, 2 and 7 lie on each other too but are not.
    shared->selection.mode = 1;
    shared->selection.vertices = {1, 4};
    run(VertexRow, 0.01f);
    MeshPtr mesh = object.editor->mesh();
    EXPECT_EQ(mesh->vertexCount(), 7);
    int atTop = 0;
    for (int v = 0; v < mesh->vertexCount(); ++v)
        atTop += mesh->vertex(v)[0] == 1.0f && mesh->vertex(v)[1] == 1.0f ? 1 : 0;
    EXPECT_EQ(atTop, 2);
    host.stack.undo();
    EXPECT_EQ(mesh->vertexCount(), 8);
}
