// The edge loop: the cut across a ring of faces (ring walk, loop positions, pieces, end faces,
// ids and corner coordinates), and the interactive tool with its preview, commit and undo step.

#include "lton_edgeloop.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"
#include "ovtestnodes.h"

#include "meshedit.h"

#include "lton_uvpainter.h"

#include "ltu_params_container.h"

#include "FacetryCommand.h"
#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using MeshEditorTest::MeshPtr;

MeshPtr meshOf(const std::vector<Facetry::Vec3> &points, const std::vector<std::vector<int>> &faces)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (const Facetry::Vec3 &p : points)
        mesh->addVertex(p);
    for (const std::vector<int> &face : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (int v : face)
            corners.emplace_back(v);
        EXPECT_TRUE(mesh->addFace(corners).isValid());
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// A row of count unit quads along x in z = 0: bottom vertex i at (i, 0), top vertex count + 1 + i
// at (i, 1).
MeshPtr quadRow(int count)
{
    std::vector<Facetry::Vec3> points;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i <= count; ++i)
            points.emplace_back(float(i), float(row), 0.0f);
    }
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < count; ++i)
        faces.push_back({i, i + 1, count + 2 + i, count + 1 + i});
    return meshOf(points, faces);
}

// The open square tube of four unit quads around the z axis, z from 0 to 1 (a closed ring).
MeshPtr tube()
{
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Facetry::Vec3> points;
    for (int z = 0; z < 2; ++z) {
        for (const auto &c : corners)
            points.emplace_back(c[0], c[1], float(z));
    }
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < 4; ++i)
        faces.push_back({i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i});
    return meshOf(points, faces);
}

Facetry::MeshKernel &kernel(const MeshPtr &mesh)
{
    return mesh->getMeshData().data();
}

// Whether the face's first halfedge runs along y (a vertical side in the plane z = 0).
bool firstSideAlongY(const MeshPtr &mesh, int face)
{
    const Facetry::MeshKernel &k = kernel(mesh);
    const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::FaceHandle(face));
    return k.point(k.from_vertex_handle(h))[0] == k.point(k.to_vertex_handle(h))[0];
}

// Signed area of every live face in the plane z = 0 (shoelace); faces turned over count negative.
std::vector<float> faceAreas(const MeshPtr &mesh)
{
    std::vector<float> areas;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        float area = 0.0f;
        for (int i = 0; i < face.vertexCount(); ++i) {
            const Facetry::Vec3 a = mesh->vertex(face.v(i));
            const Facetry::Vec3 b = mesh->vertex(face.v((i + 1) % face.vertexCount()));
            area += a[0] * b[1] - b[0] * a[1];
        }
        areas.push_back(area / 2.0f);
    }
    return areas;
}

float totalArea(const MeshPtr &mesh)
{
    float sum = 0.0f;
    for (float a : faceAreas(mesh))
        sum += a;
    return sum;
}

int countFacesOfValence(const MeshPtr &mesh, int corners)
{
    int n = 0;
    for (int f = 0; f < mesh->faceCount(); ++f)
        n += mesh->face(f).vertexCount() == corners ? 1 : 0;
    return n;
}

// Runs one cut through a manager, as the undo step does.
std::unique_ptr<Facetry::CommandManager> runCut(const MeshPtr &mesh, LTOVNodes::EdgeLoopCmd *cmd)
{
    std::unique_ptr<Facetry::CommandManager> manager(new Facetry::CommandManager(10));
    EXPECT_TRUE(manager->execute(Facetry::SharedPointer<Facetry::Command>(cmd), nullptr));
    Q_UNUSED(mesh)
    return manager;
}

TEST(EdgeLoopCut, ClosedBandGivesNPlusOneQuadsPerFaceAndUndoes)
{
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        MeshPtr mesh = tube();
        // The ring runs around the tube when it starts on a vertical side.
        const Facetry::MeshKernel &k = kernel(mesh);
        const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::FaceHandle(0));
        const bool vertical
            = k.point(k.from_vertex_handle(h))[2] != k.point(k.to_vertex_handle(h))[2];
        auto *cmd = new LTOVNodes::EdgeLoopCmd(
            mesh, 0, VAZevir::Point(0.5f, 0.0f, 0.5f), !vertical, 0.5f, n, 0.5f, {});
        auto manager = runCut(mesh, cmd);
        EXPECT_EQ(mesh->faceCount(), 4 * (n + 1));
        EXPECT_EQ(countFacesOfValence(mesh, 4), 4 * (n + 1));
        EXPECT_EQ(mesh->vertexCount(), 8 + 4 * n);
        std::vector<Facetry::FaceHandle> pieces;
        mesh->getFaceHandles(cmd->newFaces(), pieces);
        EXPECT_EQ(int(pieces.size()), 4 * (n + 1));
        for (const Facetry::FaceHandle &piece : pieces)
            EXPECT_TRUE(piece.isValid());
        // Every new vertex lies on a vertical edge of the tube, inside it.
        for (int v = 8; v < mesh->vertexCount(); ++v) {
            const Facetry::Vec3 p = mesh->vertex(v);
            EXPECT_GT(p[2], 0.0f);
            EXPECT_LT(p[2], 1.0f);
        }
        ASSERT_TRUE(manager->undo(nullptr));
        EXPECT_EQ(mesh->faceCount(), 4);
        EXPECT_EQ(mesh->vertexCount(), 8);
        ASSERT_TRUE(manager->redo(nullptr));
        EXPECT_EQ(mesh->faceCount(), 4 * (n + 1));
    }
}

TEST(EdgeLoopCut, StripBetweenBordersReplacesOnlyRingFaces)
{
    const int n = 2;
    MeshPtr mesh = MeshEditorTest::makeSheet(3);
    // The middle face; the ring along x runs through the middle row from border to border.
    const bool alongY = firstSideAlongY(mesh, 4);
    auto *cmd = new LTOVNodes::EdgeLoopCmd(
        mesh, 4, VAZevir::Point(1.5f, 1.5f, 0.0f), !alongY, 0.5f, n, 0.5f, {});
    auto manager = runCut(mesh, cmd);
    EXPECT_EQ(mesh->faceCount(), 6 + 3 * (n + 1));
    EXPECT_EQ(mesh->vertexCount(), 16 + 4 * n);
    EXPECT_EQ(cmd->newFaces().size(), std::size_t(3 * (n + 1)));
    // The rows below and above are whole quads still.
    int outside = 0;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        float lowest = 10.0f, highest = -10.0f;
        for (int i = 0; i < face.vertexCount(); ++i) {
            lowest = std::min(lowest, mesh->vertex(face.v(i))[1]);
            highest = std::max(highest, mesh->vertex(face.v(i))[1]);
        }
        if (highest <= 1.0f || lowest >= 2.0f) {
            ++outside;
            EXPECT_EQ(face.vertexCount(), 4u);
            EXPECT_FLOAT_EQ(highest - lowest, 1.0f);
        }
    }
    EXPECT_EQ(outside, 6);
    EXPECT_NEAR(totalArea(mesh), 9.0f, 1e-4f);
}

// A row of two quads ending at a triangle whose apex (3, 0.5) lies opposite the crossed edge.
MeshPtr quadsThenTriangle()
{
    return meshOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0.5f, 0}},
        {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 6, 5}});
}

TEST(EdgeLoopCut, QuadRingFansItsEndFaces)
{
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        {
            // The triangle at the end becomes n + 1 triangles around its apex.
            MeshPtr mesh = quadsThenTriangle();
            const bool alongY = firstSideAlongY(mesh, 0);
            auto *cmd = new LTOVNodes::EdgeLoopCmd(
                mesh, 0, VAZevir::Point(0.5f, 0.5f, 0.0f), !alongY, 0.5f, n, 0.5f, {});
            auto manager = runCut(mesh, cmd);
            EXPECT_EQ(countFacesOfValence(mesh, 4), 2 * (n + 1));
            EXPECT_EQ(countFacesOfValence(mesh, 3), n + 1);
            std::vector<Facetry::FaceHandle> pieces;
            mesh->getFaceHandles(cmd->newFaces(), pieces);
            ASSERT_EQ(int(pieces.size()), 2 * (n + 1));
            for (const Facetry::FaceHandle &piece : pieces)
                EXPECT_EQ(mesh->face(piece).vertexCount(), 4u);
            int atApex = 0;
            for (int f = 0; f < mesh->faceCount(); ++f) {
                const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
                for (int i = 0; i < face.vertexCount(); ++i)
                    atApex += face.v(i).idx() == 6 ? 1 : 0;
            }
            EXPECT_EQ(atApex, n + 1);
            EXPECT_NEAR(totalArea(mesh), 2.5f, 1e-4f);
            for (float a : faceAreas(mesh))
                EXPECT_GE(a, -1e-6f);
        }
        {
            // A quad outside the restriction ends the ring and becomes n + 2 triangles.
            MeshPtr mesh = quadRow(3);
            auto *cmd = new LTOVNodes::EdgeLoopCmd(
                mesh, 0, VAZevir::Point(0.5f, 0.5f, 0.0f), false, 0.5f, n, 0.5f, {0, 1});
            auto manager = runCut(mesh, cmd);
            EXPECT_EQ(countFacesOfValence(mesh, 4), 2 * (n + 1));
            EXPECT_EQ(countFacesOfValence(mesh, 3), n + 2);
            EXPECT_EQ(cmd->newFaces().size(), std::size_t(2 * (n + 1)));
            EXPECT_NEAR(totalArea(mesh), 3.0f, 1e-4f);
            for (float a : faceAreas(mesh))
                EXPECT_GE(a, -1e-6f);
        }
    }
}

TEST(EdgeLoopCut, TriangleFanCutsAClosedRingAroundTheStartsFromVertex)
{
    // The octahedron: every vertex has a closed fan of four triangles.
    const int n = 2;
    MeshPtr mesh = meshOf({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
        {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}});
    const Facetry::MeshKernel &k = kernel(mesh);
    const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::FaceHandle(0));
    const Facetry::Vec3 centre = Facetry::cvt(k.point(k.from_vertex_handle(h)));
    auto *cmd = new LTOVNodes::EdgeLoopCmd(
        mesh, 0, VAZevir::Point(0.3f, 0.3f, 0.3f), false, 0.5f, n, 0.5f, {});
    auto manager = runCut(mesh, cmd);
    EXPECT_EQ(mesh->faceCount(), 4 + 4 * (n + 1));
    EXPECT_EQ(mesh->vertexCount(), 6 + 4 * n);
    EXPECT_EQ(countFacesOfValence(mesh, 4), 4 * n);
    EXPECT_EQ(countFacesOfValence(mesh, 3), 8);
    EXPECT_EQ(cmd->newFaces().size(), std::size_t(4 * (n + 1)));
    // The centre of the ring keeps four small triangles around it.
    int centreIndex = -1;
    for (int v = 0; v < 6; ++v) {
        if (mesh->vertex(v) == centre)
            centreIndex = v;
    }
    ASSERT_GE(centreIndex, 0);
    std::vector<Facetry::FaceHandle> around;
    mesh->facesForVertex(Facetry::VertexHandle(centreIndex), around);
    ASSERT_EQ(around.size(), 4u);
    for (const Facetry::FaceHandle &f : around)
        EXPECT_EQ(mesh->face(f).vertexCount(), 3u);
}

TEST(EdgeLoopCut, ChangeDirectionTurnsTheRingByOneEdge)
{
    std::vector<int> axisOf;
    for (const bool change : {false, true}) {
        MeshPtr mesh = MeshEditorTest::makeSheet(3);
        const bool alongY = firstSideAlongY(mesh, 4);
        auto *cmd = new LTOVNodes::EdgeLoopCmd(
            mesh, 4, VAZevir::Point(1.5f, 1.5f, 0.0f), change, 0.5f, 1, 0.5f, {});
        auto manager = runCut(mesh, cmd);
        // The four new vertices lie on one line x = 1.5 or y = 1.5.
        ASSERT_EQ(mesh->vertexCount(), 20);
        int axis = -1;
        for (int a = 0; a < 2; ++a) {
            bool all = true;
            for (int v = 16; v < 20; ++v)
                all = all && std::fabs(mesh->vertex(v)[a] - 1.5f) < 1e-6f;
            if (all)
                axis = a;
        }
        ASSERT_GE(axis, 0);
        axisOf.push_back(axis);
        // A start side along y is crossed to the next side along y: the ring runs along x.
        EXPECT_EQ(axis == 1, alongY != change);
    }
    EXPECT_NE(axisOf[0], axisOf[1]);
}

TEST(EdgeLoopCut, LoopPositionsFollowRatioCutsAndDistance)
{
    struct Case
    {
        int cuts;
        float ratio;
        float distance;
        std::vector<float> t;
    };
    // step = min(r, 1 - r) * d * 2 / (n - 1), first = r - step * (n - 1) / 2.
    const Case cases[] = {
        {1, 0.3f, 0.9f, {0.3f}}, // one loop at the ratio, whatever the distance
        {3, 0.5f, 0.5f, {0.25f, 0.5f, 0.75f}}, // step 0.25
        {2, 0.5f, 0.5f, {0.25f, 0.75f}}, // step 0.5
        {3, 0.5f, 1.0f, {0.0f, 0.5f, 1.0f}}, // step 0.5, first 0
        {3, 0.2f, 1.0f, {0.0f, 0.2f, 0.4f}}, // step 0.2, first 0
        {3, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f}}, // step 0: all at the edge end
        {9, 0.5f, 1.0f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}}, // clamped to five
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cuts);
        SCOPED_TRACE(c.ratio);
        MeshPtr mesh = quadRow(1);
        const Facetry::MeshKernel &k = kernel(mesh);
        const bool alongY = firstSideAlongY(mesh, 0);
        OpenMesh::HalfedgeHandle start = k.halfedge_handle(OpenMesh::FaceHandle(0));
        if (!alongY)
            start = k.next_halfedge_handle(start);
        // The recorded ring runs back against the start halfedge: its edges go from to(start).
        const float from = k.point(k.to_vertex_handle(start))[1];
        const float to = k.point(k.from_vertex_handle(start))[1];
        auto *cmd = new LTOVNodes::EdgeLoopCmd(
            mesh, 0, VAZevir::Point(0.5f, 0.5f, 0.0f), !alongY, c.ratio, c.cuts, c.distance, {});
        auto manager = runCut(mesh, cmd);
        const int n = int(c.t.size());
        ASSERT_EQ(mesh->vertexCount(), 4 + 2 * n);
        // Vertices 4 .. 4 + n - 1 lie on the first edge of the ring, in loop order.
        for (int i = 0; i < n; ++i) {
            const Facetry::Vec3 p = mesh->vertex(4 + i);
            EXPECT_NEAR(p[1], from + (to - from) * c.t[std::size_t(i)], 1e-6f) << i;
        }
        EXPECT_EQ(mesh->faceCount(), n + 1);
    }
}

TEST(EdgeLoopCut, RatioFromThePickedPointPutsTheLoopThroughIt)
{
    for (const float y : {0.3f, 0.8f}) {
        MeshPtr mesh = quadRow(2);
        const bool alongY = firstSideAlongY(mesh, 0);
        auto *cmd = new LTOVNodes::EdgeLoopCmd(
            mesh, 0, VAZevir::Point(0.4f, y, 0.0f), !alongY, -1.0f, 1, 0.5f, {});
        auto manager = runCut(mesh, cmd);
        EXPECT_GE(cmd->ratio(), 0.0f);
        ASSERT_EQ(mesh->vertexCount(), 9);
        for (int v = 6; v < 9; ++v)
            EXPECT_NEAR(mesh->vertex(v)[1], y, 1e-5f);
    }
}

TEST(EdgeLoopCut, PiecesKeepIdsAndInterpolateTheirFacesCoordinates)
{
    MeshPtr mesh = quadsThenTriangle();
    // Corner coordinates (x + 10 f, y) in face f: a seam on every shared edge.
    for (int f = 0; f < mesh->faceCount(); ++f) {
        mesh->setMaterialId(f, f + 1);
        mesh->setTextureId(f, 2 * f);
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        for (int i = 0; i < face.vertexCount(); ++i) {
            const Facetry::Vec3 p = mesh->vertex(face.v(i));
            mesh->setVertexTexCoord(
                face.v(i).idx(), f, Facetry::Vec3(p[0] + 10.0f * float(f), p[1], 0.0f));
        }
    }
    const bool alongY = firstSideAlongY(mesh, 1);
    auto *cmd = new LTOVNodes::EdgeLoopCmd(
        mesh, 1, VAZevir::Point(1.5f, 0.5f, 0.0f), !alongY, 0.3f, 3, 0.5f, {});
    auto manager = runCut(mesh, cmd);
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        float centreX = 0.0f;
        for (int i = 0; i < face.vertexCount(); ++i)
            centreX += mesh->vertex(face.v(i))[0] / float(face.vertexCount());
        const int from = centreX < 1.0f ? 0 : (centreX < 2.0f ? 1 : 2);
        EXPECT_EQ(mesh->materialId(f), from + 1) << f;
        EXPECT_EQ(mesh->textureId(f), 2 * from) << f;
        for (int i = 0; i < face.vertexCount(); ++i) {
            const Facetry::Vec3 p = mesh->vertex(face.v(i));
            const Facetry::Vec3 uv = mesh->vertexTexCoord(face.v(i).idx(), f);
            EXPECT_NEAR(uv[0], p[0] + 10.0f * float(from), 1e-5f) << f;
            EXPECT_NEAR(uv[1], p[1], 1e-5f) << f;
        }
    }
}

TEST(EdgeLoopCut, PentagonsLeaveNoHole)
{
    // Three pentagons in a row, each with a roof corner above its top side.
    const std::vector<Facetry::Vec3> points
        = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0},
            {0.5f, 1.5f, 0}, {1.5f, 1.5f, 0}, {2.5f, 1.5f, 0}};
    const std::vector<std::vector<int>> faces
        = {{0, 1, 5, 8, 4}, {1, 2, 6, 9, 5}, {2, 3, 7, 10, 6}};
    const float area = 3.0f * 1.25f;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        {
            // A ring of pentagons (a pentagon is crossed to the side two on, so the ring's way
            // depends on the start side): every ring face becomes n + 1 pieces, the first taking
            // the corners beyond the crossed sides.
            MeshPtr mesh = meshOf(points, faces);
            auto *cmd = new LTOVNodes::EdgeLoopCmd(
                mesh, 1, VAZevir::Point(1.5f, 0.5f, 0.0f), false, 0.5f, n, 0.5f, {0, 1, 2});
            auto manager = runCut(mesh, cmd);
            const int pieces = int(cmd->newFaces().size());
            ASSERT_GT(pieces, 0);
            EXPECT_EQ(pieces % (n + 1), 0);
            EXPECT_EQ(mesh->faceCount(), 3 + n * pieces / (n + 1));
            EXPECT_GE(countFacesOfValence(mesh, 5), 1);
            EXPECT_NEAR(totalArea(mesh), area, 1e-4f);
            for (float a : faceAreas(mesh))
                EXPECT_GE(a, -1e-6f);
        }
        {
            // A quad ring ending at a pentagon: the pentagon is rebuilt as one polygon.
            MeshPtr mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
                                      {3, 0, 0}, {3, 1, 0}, {3.5f, 0.5f, 0}},
                {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 6, 8, 7, 5}});
            mesh->setMaterialId(2, 3);
            const bool alongY = firstSideAlongY(mesh, 0);
            auto *cmd = new LTOVNodes::EdgeLoopCmd(
                mesh, 0, VAZevir::Point(0.5f, 0.5f, 0.0f), !alongY, 0.5f, n, 0.5f, {});
            auto manager = runCut(mesh, cmd);
            EXPECT_EQ(mesh->faceCount(), 2 * (n + 1) + 1);
            EXPECT_EQ(countFacesOfValence(mesh, 5 + n), 1);
            EXPECT_NEAR(totalArea(mesh), 2.0f + 1.25f, 1e-4f);
            for (int f = 0; f < mesh->faceCount(); ++f) {
                if (mesh->face(f).vertexCount() == 5 + n) {
                    EXPECT_EQ(mesh->materialId(f), 3);
                }
            }
        }
    }
}

// ---- The tool ----

struct ToolFixture
{
    explicit ToolFixture(MeshPtr mesh)
        : object(mesh)
        , original(*mesh)
    {
        LTOVNodes::EdgeLoopTool::status({object.graph}, &params);
        shared = MeshToolTest::sharedOf(object.editor);
    }
    ~ToolFixture()
    {
        tool.reset();
        delete params;
    }

    // The ring of the rows of quads used here runs along x.
    void start()
    {
        params->setIntParam(QStringLiteral("change_dir"), firstSideAlongY(mesh(), 0) ? 0 : 1, 0);
        tool.reset(static_cast<LTOVNodes::EdgeLoopTool *>(
            LTOVNodes::EdgeLoopTool::create({object.graph}, &dispatcher, &host, params)));
    }
    // A ray straight down onto (x, y) of the sheet.
    bool event(LTOVNodes::CommonEvent kind, float x, float y)
    {
        LTOVNodes::EventContext context;
        context.ray = VAZevir::Ray(VAZevir::Point(x, y, 5.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
        return tool->commonEvent(kind, context, nullptr);
    }
    MeshPtr mesh() const { return object.editor->mesh(); }
    // The y of every vertex added to the original mesh, sorted.
    std::vector<float> newYs(int originalCount) const
    {
        std::vector<float> ys;
        for (int v = originalCount; v < mesh()->vertexCount(); ++v)
            ys.push_back(mesh()->vertex(v)[1]);
        std::sort(ys.begin(), ys.end());
        return ys;
    }

    MeshToolTest::EditorObject object;
    Facetry::Mesh original;
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    VAZevir::IParameterContainer *params = nullptr;
    MeshToolTest::Shared *shared = nullptr;
    std::unique_ptr<LTOVNodes::EdgeLoopTool> tool;
};

TEST(EdgeLoopTool, StatusHandsOutTheContainerWithItsParameters)
{
    ToolFixture f(quadRow(3));
    ASSERT_NE(f.params, nullptr);
    EXPECT_EQ(f.params->name(), QStringLiteral("edgeloop"));
    EXPECT_EQ(f.params->helpItem().title(), QStringLiteral("Edge Loop"));
    ASSERT_EQ(f.params->paramLists().size(), 1);
    EXPECT_EQ(f.params->paramLists().first().name, QStringLiteral("Edge Loop"));
    EXPECT_EQ(f.params->getIntParam(QStringLiteral("change_dir"), 0), 0);
    EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("ratio"), 0), 0.5f);
    EXPECT_EQ(f.params->getIntParam(QStringLiteral("ncuts"), 0), 1);
    EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("distance"), 0), 0.5f);
    EXPECT_EQ(LTOVNodes::EdgeLoopTool::status({f.object.graph}, nullptr), 2);
    EXPECT_EQ(LTOVNodes::EdgeLoopTool::status({f.object.graph, f.object.graph}, nullptr), 0);
}

TEST(EdgeLoopTool, ClickPreviewsDoubleClickCommitsOneStep)
{
    ToolFixture f(quadRow(3));
    f.start();
    // Hovering shows nothing.
    EXPECT_FALSE(f.event(LTOVNodes::Hover, 1.5f, 0.5f));
    EXPECT_EQ(f.mesh()->faceCount(), 3);
    EXPECT_EQ(f.tool->preview(), nullptr);

    f.params->setIntParam(QStringLiteral("ncuts"), 3, 0);
    EXPECT_TRUE(f.event(LTOVNodes::Click, 1.5f, 0.25f));
    ASSERT_NE(f.tool->preview(), nullptr);
    // The pick resets the cuts to 1 and shows the ratio it computed.
    EXPECT_EQ(f.params->getIntParam(QStringLiteral("ncuts"), 0), 1);
    EXPECT_FLOAT_EQ(
        f.params->getFloatParam(QStringLiteral("ratio"), 0), f.tool->preview()->ratio());
    EXPECT_EQ(f.mesh()->faceCount(), 6);
    EXPECT_EQ(f.shared->selection.faces.size(), 6);
    for (float y : f.newYs(8))
        EXPECT_NEAR(y, 0.25f, 1e-5f);
    EXPECT_TRUE(f.host.pushed.isEmpty());

    // A drag step moves the preview; the mesh holds one cut only.
    EXPECT_TRUE(f.event(LTOVNodes::Drag, 1.5f, 0.75f));
    EXPECT_EQ(f.mesh()->faceCount(), 6);
    for (float y : f.newYs(8))
        EXPECT_NEAR(y, 0.75f, 1e-5f);

    EXPECT_TRUE(f.event(LTOVNodes::DoubleClick, 1.5f, 0.75f));
    EXPECT_EQ(f.host.pushed, QStringList({QStringLiteral("Edge Loop")}));
    EXPECT_EQ(f.tool->preview(), nullptr);
    EXPECT_EQ(f.mesh()->faceCount(), 6);
    EXPECT_TRUE(f.shared->selection.faces.isEmpty());
    EXPECT_TRUE(f.shared->selection.vertices.isEmpty());

    f.host.stack.undo();
    EXPECT_EQ(f.mesh()->faceCount(), 3);
    f.host.stack.redo();
    EXPECT_EQ(f.mesh()->faceCount(), 6);
    f.tool.reset();
    // Closing without a preview pushes nothing more.
    EXPECT_EQ(f.host.pushed.size(), 1);
}

TEST(EdgeLoopTool, CutsNumberSpacesTheLoopsEvenly)
{
    struct Case
    {
        int cuts;
        float distance;
        std::vector<float> ys;
    };
    const Case cases[] = {
        {2, 1.0f / 3.0f, {1.0f / 3.0f, 2.0f / 3.0f}},
        {4, 0.6f, {0.2f, 0.4f, 0.6f, 0.8f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cuts);
        ToolFixture f(quadRow(2));
        f.start();
        ASSERT_TRUE(f.event(LTOVNodes::Click, 0.5f, 0.1f));
        f.params->setIntParam(QStringLiteral("ncuts"), c.cuts, 0);
        EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("ratio"), 0), 0.5f);
        EXPECT_NEAR(f.params->getFloatParam(QStringLiteral("distance"), 0), c.distance, 1e-6f);
        const std::vector<float> ys = f.newYs(6);
        ASSERT_EQ(ys.size(), 3 * c.ys.size());
        for (std::size_t i = 0; i < ys.size(); ++i)
            EXPECT_NEAR(ys[i], c.ys[i / 3], 1e-5f) << i;
        EXPECT_EQ(f.mesh()->faceCount(), 2 * (c.cuts + 1));
        // A typed ratio moves the loops (cuts kept: the ratio alone changed).
        f.params->setFloatParam(QStringLiteral("ratio"), 0.5f, 0);
        EXPECT_EQ(f.mesh()->faceCount(), 2 * (c.cuts + 1));
    }
}

TEST(EdgeLoopTool, RingsStayInsideTheFacesSelectedBefore)
{
    ToolFixture f(quadRow(3));
    f.shared->selection.mode = 3;
    f.shared->selection.faces = {0, 1};
    f.start();
    ASSERT_TRUE(f.event(LTOVNodes::Click, 0.5f, 0.5f));
    // Faces 0 and 1 are cut, face 2 (outside) becomes three triangles.
    EXPECT_EQ(countFacesOfValence(f.mesh(), 4), 4);
    EXPECT_EQ(countFacesOfValence(f.mesh(), 3), 3);
    EXPECT_EQ(f.shared->selection.faces.size(), 4);
}

TEST(EdgeLoopTool, ClosingKeepsTheCutTerminatingDropsIt)
{
    {
        ToolFixture f(quadRow(2));
        f.start();
        ASSERT_TRUE(f.event(LTOVNodes::Click, 0.5f, 0.5f));
        f.tool.reset();
        EXPECT_EQ(f.host.pushed, QStringList({QStringLiteral("Edge Loop")}));
        EXPECT_EQ(f.mesh()->faceCount(), 4);
        f.host.stack.undo();
        EXPECT_EQ(f.mesh()->faceCount(), 2);
    }
    {
        ToolFixture f(quadRow(2));
        f.start();
        ASSERT_TRUE(f.event(LTOVNodes::Click, 0.5f, 0.5f));
        f.tool->terminate();
        f.tool.reset();
        EXPECT_TRUE(f.host.pushed.isEmpty());
        EXPECT_EQ(f.mesh()->faceCount(), 2);
        EXPECT_EQ(f.mesh()->vertexCount(), 6);
    }
    {
        // A miss leaves the mesh as it was before the old preview.
        ToolFixture f(quadRow(2));
        f.start();
        ASSERT_TRUE(f.event(LTOVNodes::Click, 0.5f, 0.5f));
        EXPECT_TRUE(f.event(LTOVNodes::Click, 7.0f, 7.0f));
        EXPECT_EQ(f.tool->preview(), nullptr);
        EXPECT_EQ(f.mesh()->faceCount(), 2);
        EXPECT_TRUE(f.event(LTOVNodes::DoubleClick, 7.0f, 7.0f));
        EXPECT_TRUE(f.host.pushed.isEmpty());
        EXPECT_EQ(f.host.changes, 1);
    }
}

TEST(EdgeLoopTool, UndoAndRedoTellTheUvPainters)
{
    // Both outlive the object graph, whose dispatcher node writes to the journal when it goes.
    QStringList calls;
    MeshToolTest::CountingPainter painter;
    ToolFixture f(quadRow(2));
    auto *dispatcherNode = new OVNodesTest::FakeDispatcher(&calls);
    dispatcherNode->painters.append(&painter);
    f.object.graph->addNode(dispatcherNode, -1);
    f.start();
    ASSERT_TRUE(f.event(LTOVNodes::Click, 0.5f, 0.5f));
    ASSERT_TRUE(f.event(LTOVNodes::DoubleClick, 0.5f, 0.5f));
    const int afterPush = painter.atlasUpdates;
    EXPECT_GT(afterPush, 0);
    f.host.stack.undo();
    EXPECT_EQ(painter.atlasUpdates, afterPush + 1);
    f.host.stack.redo();
    EXPECT_EQ(painter.atlasUpdates, afterPush + 2);
    f.tool.reset();
    dispatcherNode->painters.clear();
}

} // namespace
