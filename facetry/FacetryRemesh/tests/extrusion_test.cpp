#include "FacetryMeshExtrusion.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <set>
#include <vector>

namespace Facetry {

// Readable vectors in failure messages.
inline void PrintTo(const Vec3 &v, std::ostream *out)
{
    *out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
}

// The extrusion's queries that no step uses, reached for the tests.
struct MeshExtrusionTestAccess
{
    static bool isSharedEdge(
        const MeshExtrusion &extrusion, const std::vector<FaceHandle> &faces, EdgeHandle edge)
    {
        return extrusion.isSharedEdge(faces, edge);
    }
    static float distToContour(const MeshExtrusion &extrusion, int index, const Vec3 &direction,
        const std::vector<Vec3> &points)
    {
        return extrusion.distToContour(index, direction, points);
    }
    static float distToEdges(
        const MeshExtrusion &extrusion, VertexHandle vertex, FaceHandle face, const Vec3 &direction)
    {
        return extrusion.distToEdges(vertex, face, direction);
    }
};

} // namespace Facetry

using namespace Facetry;

namespace {

using Height = std::function<float(int x, int y)>;

// A sheet of columns x rows unit quads: vertex (columns + 1) * y + x at (x, y, height(x, y)),
// face columns * y + x with corners (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1) (counter-
// clockwise seen from +z); the corner at (x, y) has the UV (x / 10, y / 100) in every face. Normals
// are computed.
SharedPointer<Mesh> makeGrid(
    int columns, int rows, Height height = [](int, int) { return 0.0f; })
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x)
            mesh->addVertex(Vec3(float(x), float(y), height(x, y)));
    }
    auto vertexAt = [columns](int x, int y) { return VertexHandle((columns + 1) * y + x); };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const std::vector<VertexHandle> corners
                = {vertexAt(x, y), vertexAt(x + 1, y), vertexAt(x + 1, y + 1), vertexAt(x, y + 1)};
            const FaceHandle face = mesh->addFace(corners);
            for (const VertexHandle &corner : corners) {
                const Vec3 p = mesh->vertex(corner);
                mesh->setVertexTexCoord(
                    corner.idx(), face.idx(), Vec3(p.x() / 10.0f, p.y() / 100.0f, 0.0f));
            }
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// The unit cube [0, 1]^3 with outward faces: bottom, top, front (y = 0), back, left (x = 0),
// right. Normals are computed.
SharedPointer<Mesh> makeCube()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int v = 0; v < 8; ++v) {
        const int x = (v == 1 || v == 2 || v == 5 || v == 6) ? 1 : 0;
        const int y = (v == 2 || v == 3 || v == 6 || v == 7) ? 1 : 0;
        mesh->addVertex(Vec3(float(x), float(y), float(v / 4)));
    }
    const int faces[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (const auto &face : faces) {
        mesh->addFace({VertexHandle(face[0]), VertexHandle(face[1]), VertexHandle(face[2]),
            VertexHandle(face[3])});
    }
    mesh->updateNormals(true, true);
    return mesh;
}

struct UndoInfo
{
    std::vector<FaceDynHandle> faces;
    std::vector<VertexDynHandle> vertices;
    std::vector<VertexState> removed;
};

UndoInfo undoInfo(const MeshExtrusion &extrusion)
{
    UndoInfo info;
    extrusion.getUndoInfo(info.faces, info.vertices, info.removed);
    return info;
}

UndoInfo extrude(
    const SharedPointer<Mesh> &mesh, const std::vector<int> &faces, float extrusion, float bevel)
{
    std::vector<FaceHandle> handles;
    for (int face : faces)
        handles.push_back(FaceHandle(face));
    MeshExtrusion tool(mesh);
    tool.extrude(handles, extrusion, bevel);
    return undoInfo(tool);
}

FaceHandle faceOf(const Mesh &mesh, const FaceDynHandle &id)
{
    return mesh.getFaceHandle(id);
}

std::vector<Vec3> cornerPositions(const Mesh &mesh, const FaceHandle &face)
{
    std::vector<Vec3> positions;
    const FaceT<VertexHandle> corners = mesh.face(face);
    for (int c = 0; c < corners.vertexCount(); ++c)
        positions.push_back(mesh.vertex(corners.v(c)));
    return positions;
}

std::vector<Vec3> positionsOf(const Mesh &mesh, const std::vector<VertexDynHandle> &ids)
{
    std::vector<Vec3> positions;
    for (const VertexDynHandle &id : ids)
        positions.push_back(mesh.vertex(mesh.getVertexHandle(id)));
    return positions;
}

// Both lists hold the same points, in any order, within 1e-5 per component.
void expectSamePoints(std::vector<Vec3> expected, std::vector<Vec3> actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    for (size_t i = 0; i < expected.size(); ++i) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[i][c], actual[i][c], 1e-5f) << "point " << i << " component " << c;
    }
}

void expectNear(const Vec3 &expected, const Vec3 &actual, float tolerance = 1e-5f)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c], actual[c], tolerance) << "component " << c;
}

bool allFinite(const Mesh &mesh)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = mesh.vertex(v);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
            return false;
    }
    return true;
}

// --- the extrusion itself

TEST(MeshExtrusion, OneQuadInsideAGridGetsFourWallsAndATop)
{
    // 3 x 3 grid (16 vertices, 9 faces); face 4 is the centre quad (1, 1)-(2, 2).
    SharedPointer<Mesh> mesh = makeGrid(3, 3);
    const UndoInfo info = extrude(mesh, {4}, 1.0f, 0.0f);

    // 4 lifted vertices; the source quad goes, 4 walls and the top come: 9 - 1 + 5 faces.
    EXPECT_EQ(mesh->vertexCount(), 20);
    EXPECT_EQ(mesh->faceCount(), 13);
    ASSERT_EQ(info.faces.size(), 5u);
    ASSERT_EQ(info.vertices.size(), 4u);
    EXPECT_TRUE(info.removed.empty());

    expectSamePoints({Vec3(1, 1, 1), Vec3(2, 1, 1), Vec3(2, 2, 1), Vec3(1, 2, 1)},
        positionsOf(*mesh, info.vertices));

    // Walls first: each has two corners on the sheet and two lifted by 1; then the top.
    for (size_t w = 0; w < 4; ++w) {
        const FaceHandle wall = faceOf(*mesh, info.faces[w]);
        ASSERT_TRUE(wall.isValid());
        const std::vector<Vec3> corners = cornerPositions(*mesh, wall);
        ASSERT_EQ(corners.size(), 4u);
        EXPECT_EQ(std::count_if(corners.begin(), corners.end(),
                      [](const Vec3 &p) { return std::abs(p.z() - 1.0f) < 1e-6f; }),
            2);
        // Wall normals point away from the centre of the raised block.
        const Vec3 normal = mesh->faceNormal(wall);
        const Vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
        EXPECT_GT(normal * (centre - Vec3(1.5f, 1.5f, 0.5f)), 0.0f);
    }
    const FaceHandle top = faceOf(*mesh, info.faces[4]);
    expectSamePoints(
        {Vec3(1, 1, 1), Vec3(2, 1, 1), Vec3(2, 2, 1), Vec3(1, 2, 1)}, cornerPositions(*mesh, top));
    expectNear(Vec3(0, 0, 1), mesh->faceNormal(top));
}

TEST(MeshExtrusion, AdjacentQuadsShareTheirLiftedBorderAndAverageItsNormal)
{
    // 4 x 3 grid with a ridge along x = 2 (height 1): face 5 = (1, 1)-(2, 2) slopes up towards
    // +x, face 6 = (2, 1)-(3, 2) down. Normals: face 5 (-1, 0, 1) / sqrt 2, face 6 (1, 0, 1) /
    // sqrt 2; the ridge vertices take their average (0, 0, 1).
    SharedPointer<Mesh> mesh = makeGrid(4, 3, [](int x, int) { return x == 2 ? 1.0f : 0.0f; });
    const UndoInfo info = extrude(mesh, {5, 6}, 1.0f, 0.0f);

    // 6 border vertices lifted once each; walls on the 6 outer edges (none on the shared one),
    // then 2 tops.
    ASSERT_EQ(info.vertices.size(), 6u);
    ASSERT_EQ(info.faces.size(), 8u);
    const float s = std::sqrt(0.5f);
    expectSamePoints({Vec3(1 - s, 1, s), Vec3(1 - s, 2, s), Vec3(2, 1, 2), Vec3(2, 2, 2),
                         Vec3(3 + s, 1, s), Vec3(3 + s, 2, s)},
        positionsOf(*mesh, info.vertices));

    // No wall stands on the shared edge: no created face holds both ridge vertices of the
    // sheet, (2, 1, 1) and (2, 2, 1).
    for (size_t f = 0; f < info.faces.size(); ++f) {
        const std::vector<Vec3> corners = cornerPositions(*mesh, faceOf(*mesh, info.faces[f]));
        const bool hasBoth = std::count(corners.begin(), corners.end(), Vec3(2, 1, 1)) == 1
            && std::count(corners.begin(), corners.end(), Vec3(2, 2, 1)) == 1;
        EXPECT_FALSE(hasBoth) << "face " << f;
    }
}

TEST(MeshExtrusion, AllFacesOfAClosedCubeBuildNoWalls)
{
    SharedPointer<Mesh> mesh = makeCube();
    const UndoInfo info = extrude(mesh, {0, 1, 2, 3, 4, 5}, 0.5f, 0.0f);

    EXPECT_EQ(mesh->vertexCount(), 8);
    EXPECT_EQ(mesh->faceCount(), 6);
    EXPECT_EQ(info.faces.size(), 6u);
    EXPECT_EQ(info.vertices.size(), 8u);
    EXPECT_EQ(info.removed.size(), 8u);

    // Each corner moves by 0.5 along its three-face normal (+-1, +-1, +-1) / sqrt 3.
    const float step = 0.5f / std::sqrt(3.0f);
    std::vector<Vec3> expected;
    for (float x : {-step, 1 + step}) {
        for (float y : {-step, 1 + step}) {
            for (float z : {-step, 1 + step})
                expected.push_back(Vec3(x, y, z));
        }
    }
    expectSamePoints(expected, positionsOf(*mesh, info.vertices));
}

TEST(MeshExtrusion, BevelInsetsTheBorderInItsPlane)
{
    // The centre quad of a 3 x 3 grid, lifted by 1: a bevel b makes its top a square of side
    // 1 - 2 b around (1.5, 1.5, 1).
    struct Case
    {
        float bevel;
        float side;
    };
    for (const Case c : {Case {0.0f, 1.0f}, Case {0.1f, 0.8f}, Case {-0.1f, 1.2f}}) {
        SCOPED_TRACE(c.bevel);
        SharedPointer<Mesh> mesh = makeGrid(3, 3);
        const UndoInfo info = extrude(mesh, {4}, 1.0f, c.bevel);
        ASSERT_EQ(info.faces.size(), 5u);
        const float lo = 1.5f - c.side / 2;
        const float hi = 1.5f + c.side / 2;
        expectSamePoints({Vec3(lo, lo, 1), Vec3(hi, lo, 1), Vec3(hi, hi, 1), Vec3(lo, hi, 1)},
            cornerPositions(*mesh, faceOf(*mesh, info.faces[4])));
    }
}

TEST(MeshExtrusion, BevelInsetsAnOpenBorderEdgeToo)
{
    // Face 0 of a 2 x 1 sheet borders face 1 along x = 1 and the open boundary elsewhere: one
    // wall; the bevel moves all four top edges inward by 0.1.
    SharedPointer<Mesh> mesh = makeGrid(2, 1);
    const UndoInfo info = extrude(mesh, {0}, 1.0f, 0.1f);
    ASSERT_EQ(info.faces.size(), 2u);
    expectSamePoints(
        {Vec3(0.1f, 0.1f, 1), Vec3(0.9f, 0.1f, 1), Vec3(0.9f, 0.9f, 1), Vec3(0.1f, 0.9f, 1)},
        cornerPositions(*mesh, faceOf(*mesh, info.faces[1])));
    // The source vertices (0, 0) and (0, 1) had only face 0 and are gone.
    EXPECT_EQ(info.removed.size(), 2u);
    EXPECT_EQ(mesh->vertexCount(), 6 - 2 + 4);
}

TEST(MeshExtrusion, StraightCornerOfTheBorderMovesStraightIn)
{
    // A pentagon (0, 0), (0.5, 0), (1, 0), (1, 1), (0, 1) alone: its corner at (0.5, 0) is
    // straight (angle pi, sin(pi / 2) = 1) and moves by the bevel along +y.
    SharedPointer<Mesh> mesh(new Mesh);
    std::vector<VertexHandle> corners;
    for (const Vec3 &p :
        {Vec3(0, 0, 0), Vec3(0.5f, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)})
        corners.push_back(mesh->addVertex(p));
    mesh->addFace(corners);
    mesh->updateNormals(true, true);

    const UndoInfo info = extrude(mesh, {0}, 1.0f, 0.1f);
    ASSERT_EQ(info.faces.size(), 1u);
    expectSamePoints({Vec3(0.1f, 0.1f, 1), Vec3(0.5f, 0.1f, 1), Vec3(0.9f, 0.1f, 1),
                         Vec3(0.9f, 0.9f, 1), Vec3(0.1f, 0.9f, 1)},
        cornerPositions(*mesh, faceOf(*mesh, info.faces[0])));
}

TEST(MeshExtrusion, CornerWithoutInsetPositionKeepsItsPlace)
{
    // A quad whose corners 1 and 2 lie on one point: there the border has no direction, the
    // inset no finite position, and both keep their lifted place; the others move in.
    SharedPointer<Mesh> mesh(new Mesh);
    std::vector<VertexHandle> corners;
    for (const Vec3 &p : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)})
        corners.push_back(mesh->addVertex(p));
    mesh->addFace(corners);
    mesh->updateNormals(true, true);

    const UndoInfo info = extrude(mesh, {0}, 1.0f, 0.1f);
    ASSERT_EQ(info.faces.size(), 1u);
    EXPECT_TRUE(allFinite(*mesh));
    const std::vector<Vec3> top = positionsOf(*mesh, info.vertices);
    EXPECT_EQ(std::count(top.begin(), top.end(), Vec3(1, 0, 1)), 2);
}

TEST(MeshExtrusion, NonFiniteWidthsChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float extrusion;
        float bevel;
    };
    for (const Case c : {Case {nan, 0.0f}, Case {1.0f, nan}, Case {inf, 0.1f}, Case {1.0f, -inf}}) {
        SCOPED_TRACE(testing::Message() << c.extrusion << " " << c.bevel);
        SharedPointer<Mesh> mesh = makeGrid(3, 3);
        // A vertex without faces, which an extrusion that runs would sweep away.
        mesh->addVertex(Vec3(9, 9, 9));
        const Mesh before(*mesh);

        for (int form = 0; form < 2; ++form) {
            MeshExtrusion tool(mesh);
            if (form == 0)
                tool.extrude(std::vector<FaceHandle> {FaceHandle(4)}, c.extrusion, c.bevel);
            else
                tool.extrude(FaceHandle(4), c.extrusion, c.bevel);
            const UndoInfo info = undoInfo(tool);
            EXPECT_TRUE(info.faces.empty() && info.vertices.empty() && info.removed.empty());
            ASSERT_EQ(mesh->vertexCount(), before.vertexCount());
            ASSERT_EQ(mesh->faceCount(), before.faceCount());
            for (int v = 0; v < before.vertexCount(); ++v)
                EXPECT_TRUE(mesh->vertex(v) == before.vertex(v));
            EXPECT_FALSE(mesh->faceStatus(FaceHandle(4)).deleted());
        }
    }
}

TEST(MeshExtrusion, HandlesThatNameNoLiveFaceAreSkipped)
{
    // The centre quad given with an invalid handle, one out of range, a deleted face and itself
    // again: the result is that of the centre quad alone.
    SharedPointer<Mesh> mesh = makeGrid(3, 3);
    mesh->deleteFace(FaceHandle(0), false);
    const UndoInfo info = extrude(mesh, {-1, 4, 99, 0, 4}, 1.0f, 0.0f);
    EXPECT_EQ(info.faces.size(), 5u);
    EXPECT_EQ(info.vertices.size(), 4u);
    // The deleted face is collected with the centre quad: 7 sheet faces stay, 5 come.
    EXPECT_EQ(mesh->faceCount(), 8 - 1 + 5);
}

TEST(MeshExtrusion, EmptyListStillSweepsVerticesWithoutFaces)
{
    SharedPointer<Mesh> mesh = makeGrid(1, 1);
    mesh->addVertex(Vec3(9, 9, 9));
    const UndoInfo info = extrude(mesh, {}, 1.0f, 0.1f);
    EXPECT_TRUE(info.faces.empty() && info.vertices.empty() && info.removed.empty());
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->faceCount(), 1);
}

TEST(MeshExtrusion, TopsKeepSelectionAndWallsAreUnselected)
{
    for (const bool selected : {true, false}) {
        SharedPointer<Mesh> mesh = makeGrid(3, 3);
        StatusInfo status = mesh->faceStatus(FaceHandle(4));
        status.setSelected(selected);
        mesh->setFaceStatus(FaceHandle(4), status);

        const UndoInfo info = extrude(mesh, {4}, 1.0f, 0.0f);
        ASSERT_EQ(info.faces.size(), 5u);
        for (size_t w = 0; w < 4; ++w)
            EXPECT_FALSE(mesh->faceStatus(faceOf(*mesh, info.faces[w])).selected());
        EXPECT_EQ(mesh->faceStatus(faceOf(*mesh, info.faces[4])).selected(), selected);
    }
}

TEST(MeshExtrusion, TopAndWallCornersRepeatTheSourceUVs)
{
    // Every source corner (x, y) has the UV (x / 10, y / 100); after a lift by 1 the top corner
    // above it has the same, and so has each wall corner at (x, y) or (x, y, 1).
    SharedPointer<Mesh> mesh = makeGrid(3, 3);
    const UndoInfo info = extrude(mesh, {4}, 1.0f, 0.0f);
    ASSERT_EQ(info.faces.size(), 5u);
    for (const FaceDynHandle &id : info.faces) {
        const FaceHandle face = faceOf(*mesh, id);
        const FaceT<VertexHandle> corners = mesh->face(face);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Vec3 p = mesh->vertex(corners.v(c));
            expectNear(Vec3(p.x() / 10.0f, p.y() / 100.0f, 0.0f),
                mesh->vertexTexCoord(corners.v(c).idx(), face.idx()), 1e-6f);
        }
    }
}

TEST(MeshExtrusion, WallRefusedAtASharedLiftedVertexIsBuiltOnASplitCopy)
{
    // Faces 0 and 3 of a 2 x 2 sheet touch only at the centre vertex (1, 1). Face 0's two walls
    // close the fan of the centre's lifted copy, so face 3's first wall there is refused and
    // built again on a copy of its own: 7 lifted vertices plus the copy, 2 walls and a top each.
    SharedPointer<Mesh> mesh = makeGrid(2, 2);
    const UndoInfo info = extrude(mesh, {0, 3}, 1.0f, 0.0f);
    ASSERT_EQ(info.vertices.size(), 8u);
    ASSERT_EQ(info.faces.size(), 6u);
    EXPECT_EQ(mesh->faceCount(), 2 + 6);

    const std::vector<Vec3> lifted = positionsOf(*mesh, info.vertices);
    EXPECT_EQ(std::count(lifted.begin(), lifted.end(), Vec3(1, 1, 1)), 2);

    // The two tops use different vertices above the centre.
    const FaceT<VertexHandle> first = mesh->face(faceOf(*mesh, info.faces[2]));
    const FaceT<VertexHandle> second = mesh->face(faceOf(*mesh, info.faces[5]));
    std::set<int> firstCorners;
    for (int c = 0; c < first.vertexCount(); ++c)
        firstCorners.insert(first.v(c).idx());
    for (int c = 0; c < second.vertexCount(); ++c)
        EXPECT_EQ(firstCorners.count(second.v(c).idx()), 0u);
    expectSamePoints({Vec3(1, 1, 1), Vec3(2, 1, 1), Vec3(2, 2, 1), Vec3(1, 2, 1)},
        cornerPositions(*mesh, faceOf(*mesh, info.faces[5])));
}

TEST(MeshExtrusion, TwoSeparateRegionsAreBevelledEachOnItsOwn)
{
    // Faces 0 and 2 of a 3 x 1 sheet: each top is a square of side 0.8 around its own centre.
    SharedPointer<Mesh> mesh = makeGrid(3, 1);
    const UndoInfo info = extrude(mesh, {0, 2}, 1.0f, 0.1f);
    ASSERT_EQ(info.faces.size(), 4u);
    expectSamePoints(
        {Vec3(0.1f, 0.1f, 1), Vec3(0.9f, 0.1f, 1), Vec3(0.9f, 0.9f, 1), Vec3(0.1f, 0.9f, 1)},
        cornerPositions(*mesh, faceOf(*mesh, info.faces[1])));
    expectSamePoints(
        {Vec3(2.1f, 0.1f, 1), Vec3(2.9f, 0.1f, 1), Vec3(2.9f, 0.9f, 1), Vec3(2.1f, 0.9f, 1)},
        cornerPositions(*mesh, faceOf(*mesh, info.faces[3])));
}

TEST(MeshExtrusion, BowtieBorderThroughOneVertexEnds)
{
    // Two triangles that share only one vertex, bevelled together: the lifted border passes
    // that vertex twice. The walk ends and every position stays finite.
    SharedPointer<Mesh> mesh(new Mesh);
    for (const Vec3 &p :
        {Vec3(0, 0, 0), Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0)})
        mesh->addVertex(p);
    mesh->addFace({VertexHandle(0), VertexHandle(1), VertexHandle(2)});
    mesh->addFace({VertexHandle(0), VertexHandle(3), VertexHandle(4)});
    mesh->updateNormals(true, true);

    const UndoInfo info = extrude(mesh, {0, 1}, 1.0f, 0.1f);
    EXPECT_EQ(info.faces.size(), 2u);
    EXPECT_EQ(mesh->faceCount(), 2);
    EXPECT_TRUE(allFinite(*mesh));
}

TEST(MeshExtrusion, OneFaceFormKeepsVerticesAndSkipsTheFinalSteps)
{
    // The centre quad alone: the 4 lifted vertices join the 16 without a garbage collection,
    // an extra vertex without faces stays, and no ids are recorded.
    SharedPointer<Mesh> mesh = makeGrid(3, 3);
    mesh->addVertex(Vec3(9, 9, 9));
    MeshExtrusion tool(mesh);
    tool.extrude(FaceHandle(4), 1.0f, 0.0f);
    const UndoInfo info = undoInfo(tool);
    EXPECT_TRUE(info.faces.empty() && info.vertices.empty());
    EXPECT_EQ(mesh->vertexCount(), 17 + 4);
    // Faces are compacted: 8 sheet faces, 4 walls, the top.
    EXPECT_EQ(mesh->faceCount(), 13);
    EXPECT_TRUE(mesh->vertex(16) == Vec3(9, 9, 9));
}

TEST(MeshExtrusion, SourceNormalsFacingAgainstTheWindingFlipCreatedNormals)
{
    // Stored normals that point against the winding (here all of them, inverted) make the
    // created faces' and vertices' normals point that way too.
    SharedPointer<Mesh> mesh = makeGrid(3, 3);
    mesh->invertNormals(true, true);
    const UndoInfo info = extrude(mesh, {4}, -1.0f, 0.0f);
    ASSERT_EQ(info.faces.size(), 5u);
    // The region normal is the stored (0, 0, -1): extrusion -1 lifts to z = +1.
    expectSamePoints({Vec3(1, 1, 1), Vec3(2, 1, 1), Vec3(2, 2, 1), Vec3(1, 2, 1)},
        positionsOf(*mesh, info.vertices));
    expectNear(Vec3(0, 0, -1), mesh->faceNormal(faceOf(*mesh, info.faces[4])));
}

// --- the queries no step uses

TEST(MeshExtrusionQueries, SharedEdgeNeedsBothSidesListed)
{
    // 2 x 1 sheet: the edge between vertices 1 and 4 (x = 1) joins faces 0 and 1; the edge
    // between 0 and 1 lies on the border.
    SharedPointer<Mesh> mesh = makeGrid(2, 1);
    const MeshKernel &kernel = mesh->getMeshData();
    const EdgeHandle inner = cvt(kernel.edge_handle(
        kernel.find_halfedge(OpenMesh::VertexHandle(1), OpenMesh::VertexHandle(4))));
    const EdgeHandle border = cvt(kernel.edge_handle(
        kernel.find_halfedge(OpenMesh::VertexHandle(0), OpenMesh::VertexHandle(1))));
    MeshExtrusion tool(mesh);

    struct Case
    {
        std::vector<FaceHandle> faces;
        EdgeHandle edge;
        bool shared;
    };
    const std::vector<Case> cases = {
        {{FaceHandle(0), FaceHandle(1)}, inner, true},
        {{FaceHandle(1)}, inner, false},
        {{FaceHandle(0), FaceHandle(1)}, border, false},
        {{FaceHandle(0), FaceHandle(1)}, EdgeHandle(), false},
        {{FaceHandle(0), FaceHandle(1)}, EdgeHandle(500), false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(MeshExtrusionTestAccess::isSharedEdge(tool, cases[i].faces, cases[i].edge),
            cases[i].shared)
            << "case " << i;
    }
}

TEST(MeshExtrusionQueries, DistanceToContourTakesTheNearestHitInFront)
{
    SharedPointer<Mesh> mesh(new Mesh);
    MeshExtrusion tool(mesh);
    // From (0, 0, 0) along +x: the segment x = 3 (y -1..1) is hit at u = 3 (t = 1/2), the
    // segment x = 2 at u = 2; the segment (3, 1)-(2, 1) runs along the direction and is skipped.
    const std::vector<Vec3> polyline
        = {Vec3(0, 0, 0), Vec3(3, -1, 0), Vec3(3, 1, 0), Vec3(2, 1, 0), Vec3(2, -1, 0)};
    struct Case
    {
        std::vector<Vec3> points;
        int index;
        Vec3 direction;
        float expected;
    };
    const std::vector<Case> cases = {
        {polyline, 0, Vec3(1, 0, 0), 2.0f},
        // Behind the point only: u < 0 everywhere.
        {polyline, 0, Vec3(-1, 0, 0), 1e10f},
        {{Vec3(0, 0, 0), Vec3(3, -1, 0), Vec3(3, 1, 0)}, 0, Vec3(1, 0, 0), 3.0f},
        // The segment (3, 1)-(3, 2) is passed below its start (t = -1).
        {{Vec3(0, 0, 0), Vec3(3, 1, 0), Vec3(3, 2, 0)}, 0, Vec3(1, 0, 0), 1e10f},
        // From (2, -1) (index 4) along -x: segment 0 goes from the point itself; the segment
        // (3, -1)-(3, 1) lies behind; nothing touches x < 2 in front.
        {polyline, 4, Vec3(-1, 0, 0), 1e10f},
        {polyline, 7, Vec3(1, 0, 0), 1e10f},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FLOAT_EQ(MeshExtrusionTestAccess::distToContour(
                            tool, cases[i].index, cases[i].direction, cases[i].points),
            cases[i].expected)
            << "case " << i;
    }
}

TEST(MeshExtrusionQueries, DistanceToEdgesTakesTheNearestEdgeEitherSide)
{
    // The unit quad (0, 0)-(1, 1) and a loose vertex at (0.25, 0.5). Along x the edge x = 1 is
    // 0.75 away and the edge x = 0 0.25 behind; with no bound on the side, 0.25 wins. From corner
    // (0, 0) only the edges away from it count: x = 1 at 1.
    SharedPointer<Mesh> mesh = makeGrid(1, 1);
    const VertexHandle loose = mesh->addVertex(Vec3(0.25f, 0.5f, 0));
    MeshExtrusion tool(mesh);
    struct Case
    {
        VertexHandle vertex;
        FaceHandle face;
        Vec3 direction;
        float expected;
    };
    const std::vector<Case> cases = {
        {loose, FaceHandle(0), Vec3(1, 0, 0), 0.25f},
        {VertexHandle(0), FaceHandle(0), Vec3(1, 0, 0), 1.0f},
        {VertexHandle(0), FaceHandle(0), Vec3(-1, 0, 0), 1.0f},
        {VertexHandle(), FaceHandle(0), Vec3(1, 0, 0), 1e10f},
        {loose, FaceHandle(3), Vec3(1, 0, 0), 1e10f},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FLOAT_EQ(MeshExtrusionTestAccess::distToEdges(
                            tool, cases[i].vertex, cases[i].face, cases[i].direction),
            cases[i].expected)
            << "case " << i;
    }
}

} // namespace
