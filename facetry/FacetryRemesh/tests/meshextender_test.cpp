// Boundary extension: strips on the border of a square, the edges that are skipped, the selection
// left behind, and the direction proposed for a boundary loop.

#include "FacetryMeshExtender.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

using namespace Facetry;

namespace {

void expectNear(const Vec3 &expected, const Vec3 &actual)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "component " << i;
}

// A row of `count` unit quads along x in the plane z = 0, counter-clockwise seen from +z:
// vertex x at (x, 0, 0) and vertex count + 1 + x at (x, 1, 0).
SharedPointer<Mesh> makeRow(int count)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x <= count; ++x)
            mesh->addVertex(Vec3(float(x), float(row), 0.0f));
    }
    for (int x = 0; x < count; ++x) {
        mesh->addFace({VertexHandle(x), VertexHandle(x + 1), VertexHandle(count + 2 + x),
            VertexHandle(count + 1 + x)});
    }
    return mesh;
}

// An open tube of radius 1 around the z axis from z = 0 to z = 1, faces facing outward: vertex i
// at angle i * 45 degrees on the bottom rim, vertex 8 + i above it.
SharedPointer<Mesh> makeTube()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int ring = 0; ring < 2; ++ring) {
        for (int i = 0; i < 8; ++i) {
            const float angle = float(i) * 0.785398163f;
            mesh->addVertex(Vec3(std::cos(angle), std::sin(angle), float(ring)));
        }
    }
    for (int i = 0; i < 8; ++i) {
        const int next = (i + 1) % 8;
        mesh->addFace(
            {VertexHandle(i), VertexHandle(next), VertexHandle(8 + next), VertexHandle(8 + i)});
    }
    return mesh;
}

EdgeHandle edgeBetween(const Mesh &mesh, int a, int b)
{
    for (int e = 0; e < mesh.edgeCount(); ++e) {
        const Edge edge = mesh.edge(e);
        if ((edge.v1().idx() == a && edge.v2().idx() == b)
            || (edge.v1().idx() == b && edge.v2().idx() == a))
            return EdgeHandle(e);
    }
    return EdgeHandle();
}

// The selected edges as pairs of end positions, each pair ordered.
std::set<std::pair<Vec3, Vec3>> selectedEdges(const Mesh &mesh)
{
    std::vector<EdgeHandle> edges;
    mesh.getSelectedEdges(edges, true);
    std::set<std::pair<Vec3, Vec3>> result;
    for (const EdgeHandle &edge : edges) {
        const Vec3 a = mesh.vertex(mesh.edge(edge).v1());
        const Vec3 b = mesh.vertex(mesh.edge(edge).v2());
        result.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    }
    return result;
}

std::pair<Vec3, Vec3> span(const Vec3 &a, const Vec3 &b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

TEST(MeshExtender, StripsOnTheBorderOfASquare)
{
    const Vec3 up(0.0f, 0.0f, 1.0f);
    struct Case
    {
        const char *name;
        // Square corners: 0 (0, 0), 1 (1, 0), 2 (0, 1), 3 (1, 1).
        std::vector<std::pair<int, int>> edges;
        int newVertices;
        std::set<std::pair<Vec3, Vec3>> selected;
    };
    const Vec3 p0(0, 0, 1), p1(1, 0, 1), p2(0, 1, 1), p3(1, 1, 1);
    const std::vector<Case> cases = {
        {"one edge", {{0, 1}}, 2, {span(p0, p1)}},
        // Neighbouring strips share their moved corners: an open box wall.
        {"four edges", {{0, 1}, {1, 3}, {3, 2}, {2, 0}}, 4,
            {span(p0, p1), span(p1, p3), span(p3, p2), span(p2, p0)}},
        {"two edges apart", {{0, 1}, {3, 2}}, 4, {span(p0, p1), span(p3, p2)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = makeRow(1);
        // A selection from before is cleared.
        StatusInfo status = mesh->edgeStatus(edgeBetween(*mesh, 0, 2));
        status.setSelected(true);
        mesh->setEdgeStatus(edgeBetween(*mesh, 0, 2), status);
        std::vector<EdgeHandle> edges;
        for (const auto &e : c.edges)
            edges.push_back(edgeBetween(*mesh, e.first, e.second));

        MeshExtender extender(mesh);
        extender.extend(edges, up);

        EXPECT_EQ(4 + c.newVertices, mesh->vertexCount());
        EXPECT_EQ(1 + int(c.edges.size()), mesh->faceCount());
        EXPECT_EQ(c.selected, selectedEdges(*mesh));

        std::vector<FaceDynHandle> faceIds;
        std::vector<VertexDynHandle> vertexIds;
        std::vector<VertexState> states(3);
        extender.getUndoInfo(faceIds, vertexIds, states);
        EXPECT_EQ(c.edges.size(), faceIds.size());
        EXPECT_EQ(size_t(c.newVertices), vertexIds.size());
        EXPECT_TRUE(states.empty());

        // The copies sit one unit above their originals; each strip face stands on its edge,
        // wound like the square, so the mesh stays one oriented surface.
        std::vector<VertexHandle> copies;
        mesh->getVertexHandles(vertexIds, copies);
        for (const VertexHandle &copy : copies) {
            ASSERT_TRUE(copy.isValid());
            EXPECT_FLOAT_EQ(1.0f, mesh->vertex(copy).z());
        }
        std::vector<FaceHandle> strips;
        mesh->getFaceHandles(faceIds, strips);
        for (size_t i = 0; i < strips.size(); ++i) {
            ASSERT_TRUE(strips[i].isValid());
            const FaceT<VertexHandle> corners = mesh->face(strips[i]);
            ASSERT_EQ(4, corners.vertexCount());
            std::set<int> cornerSet;
            for (int k = 0; k < 4; ++k)
                cornerSet.insert(corners.v(k).idx());
            EXPECT_TRUE(cornerSet.count(c.edges[i].first) && cornerSet.count(c.edges[i].second));
        }
        EXPECT_TRUE(mesh->edgeStatus(edges.front()).selected() == false);
    }
}

TEST(MeshExtender, SkipsEdgesThatAreNotLiveBoundaryEdges)
{
    SharedPointer<Mesh> mesh = makeRow(2);
    const EdgeHandle inner = edgeBetween(*mesh, 1, 4);
    const EdgeHandle border = edgeBetween(*mesh, 0, 1);
    StatusInfo status = mesh->edgeStatus(border);
    status.setSelected(true);
    mesh->setEdgeStatus(border, status);

    MeshExtender extender(mesh);
    extender.extend({inner, EdgeHandle(), EdgeHandle(mesh->edgeCount())}, Vec3(0, 0, 1));

    EXPECT_EQ(6, mesh->vertexCount());
    EXPECT_EQ(2, mesh->faceCount());
    EXPECT_TRUE(selectedEdges(*mesh).empty());
    std::vector<FaceDynHandle> faceIds;
    std::vector<VertexDynHandle> vertexIds;
    std::vector<VertexState> states;
    extender.getUndoInfo(faceIds, vertexIds, states);
    EXPECT_TRUE(faceIds.empty());
    EXPECT_TRUE(vertexIds.empty());

    // A displacement that is not finite would place the copies nowhere: nothing happens.
    mesh->setEdgeStatus(border, status);
    MeshExtender nowhere(mesh);
    nowhere.extend({border}, Vec3(0, std::numeric_limits<float>::quiet_NaN(), 0));
    EXPECT_EQ(6, mesh->vertexCount());
    EXPECT_EQ(2, mesh->faceCount());
    EXPECT_TRUE(mesh->edgeStatus(border).selected());
}

TEST(MeshExtender, ExtendDirFollowsTheBoundaryLoop)
{
    SharedPointer<Mesh> tube = makeTube();
    SharedPointer<Mesh> row = makeRow(3);
    // A quad whose corners lie on one line: every corner of its boundary is straight or folded
    // back, and has no direction.
    SharedPointer<Mesh> flat(new Mesh);
    for (int i = 0; i < 4; ++i)
        flat->addVertex(Vec3(float(i), 0.0f, 0.0f));
    flat->addFace({VertexHandle(0), VertexHandle(1), VertexHandle(2), VertexHandle(3)});

    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
        EdgeHandle edge;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        // Out of the ends of an outward-facing tube.
        {"top rim", tube, edgeBetween(*tube, 8, 9), Vec3(0, 0, 1)},
        {"bottom rim", tube, edgeBetween(*tube, 3, 4), Vec3(0, 0, -1)},
        {"inner edge", tube, edgeBetween(*tube, 0, 8), Vec3(0, 0, 0)},
        {"invalid edge", tube, EdgeHandle(), Vec3(0, 0, 0)},
        {"out of range", tube, EdgeHandle(tube->edgeCount()), Vec3(0, 0, 0)},
        // The border of a sheet facing +z, with straight corners along its long sides: the
        // sheet's normal reversed.
        {"sheet", row, edgeBetween(*row, 1, 2), Vec3(0, 0, -1)},
        {"collinear corners", flat, edgeBetween(*flat, 0, 1), Vec3(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 direction = MeshExtender(c.mesh).getExtendDir(c.edge);
        expectNear(c.expected, direction);
    }
}

TEST(MeshExtender, DistanceFormMovesAlongTheLoopDirection)
{
    // The square faces +z, so its border continues along -z; distance 2 doubles that. The
    // second float has no effect.
    for (float ignored : {0.0f, 7.5f}) {
        SCOPED_TRACE(ignored);
        SharedPointer<Mesh> mesh = makeRow(1);
        MeshExtender extender(mesh);
        extender.extend({edgeBetween(*mesh, 0, 1)}, 2.0f, ignored);
        // The edge's inner halfedge runs from 0 to 1, and its target is copied first.
        ASSERT_EQ(6, mesh->vertexCount());
        expectNear(Vec3(1, 0, -2), mesh->vertex(4));
        expectNear(Vec3(0, 0, -2), mesh->vertex(5));
    }

    SharedPointer<Mesh> mesh = makeRow(1);
    MeshExtender extender(mesh);
    extender.extend(std::vector<EdgeHandle>(), 2.0f, 0.0f);
    EXPECT_EQ(4, mesh->vertexCount());
}

} // namespace
