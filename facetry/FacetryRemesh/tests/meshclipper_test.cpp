// The plane clipper: the cube cut in half, planes that miss the mesh, vertices within the
// tolerance, faces in the plane, crossed triangles with their texture coordinates, a face crossed
// four times, the stages it reports, and the result's links as adding its faces one by one.

#include "FacetryClipperMesh.h"
#include "FacetryMesh.h"
#include "FacetryMeshClipper.h"
#include "ltu_statusobserver.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

const double tolerance = 1e-4;

// The cube [-1, 1]^3 with outward quads in the order bottom, top, front (y = -1), back, left
// (x = -1), right (x = 1); vertex v at (x, y, z) with x = -1 for v in {0, 3, 4, 7}, y = -1 for
// v in {0, 1, 4, 5} and z = -1 for v < 4. Face f has material f and texture f + 1; the corner of
// vertex v in face f has the UV (v / 8, f / 8).
SharedPointer<Mesh> makeCube()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int v = 0; v < 8; ++v) {
        const float x = (v == 1 || v == 2 || v == 5 || v == 6) ? 1.0f : -1.0f;
        const float y = (v == 2 || v == 3 || v == 6 || v == 7) ? 1.0f : -1.0f;
        mesh->addVertex(Vec3(x, y, v < 4 ? -1.0f : 1.0f));
    }
    const int faces[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (int f = 0; f < 6; ++f) {
        mesh->addFace({VertexHandle(faces[f][0]), VertexHandle(faces[f][1]),
            VertexHandle(faces[f][2]), VertexHandle(faces[f][3])});
        mesh->setMaterialId(f, f);
        mesh->setTextureId(f, f + 1);
        for (int v : faces[f])
            mesh->setVertexTexCoord(v, f, Vec3(v / 8.0f, f / 8.0f, 0.0f));
    }
    mesh->updateNormals(true, true);
    return mesh;
}

bool near(const Vec3 &a, const Vec3 &b, float within = 1e-5f)
{
    return std::abs(a[0] - b[0]) <= within && std::abs(a[1] - b[1]) <= within
        && std::abs(a[2] - b[2]) <= within;
}

std::vector<Vec3> positions(const Mesh &mesh)
{
    std::vector<Vec3> out;
    for (int v = 0; v < mesh.vertexCount(); ++v)
        out.push_back(mesh.vertex(v));
    return out;
}

// The face's corner positions in its listed order.
std::vector<Vec3> cornerPositions(const Mesh &mesh, int face)
{
    std::vector<Vec3> out;
    const FaceT<VertexHandle> corners = mesh.face(face);
    for (int c = 0; c < corners.vertexCount(); ++c)
        out.push_back(mesh.vertex(corners.v(c)));
    return out;
}

// Whether `actual` is `expected` started at some corner (same cyclic order, same winding).
bool sameLoop(const std::vector<Vec3> &actual, const std::vector<Vec3> &expected)
{
    if (actual.size() != expected.size())
        return false;
    const std::size_t n = expected.size();
    for (std::size_t start = 0; start < n; ++start) {
        bool all = true;
        for (std::size_t k = 0; k < n && all; ++k)
            all = near(actual[(start + k) % n], expected[k]);
        if (all)
            return true;
    }
    return false;
}

int clip(const SharedPointer<Mesh> &mesh, const Vec3 &normal, const Vec3 &point,
    VAZevir::StatusObserver *observer = nullptr)
{
    FacetryMeshClipper clipper;
    return clipper.clipMesh(mesh, PlaneT<float>(normal, point), tolerance, observer);
}

class StatusRecorder : public VAZevir::StatusObserver
{
public:
    void started() override { }
    void statusChanged(const QString &text) override { statuses.push_back(text.toStdString()); }
    void operationStarted(double) override { }
    void completePercentChanged(double current, double) override { fractions.push_back(current); }
    void completed() override { ++completions; }
    bool cancelationRequested() override { return false; }

    std::vector<std::string> statuses;
    std::vector<double> fractions;
    int completions = 0;
};

} // namespace

TEST(FacetryMeshClipper, CubeCutAtTheOriginKeepsTheNegativeHalf)
{
    const SharedPointer<Mesh> cube = makeCube();
    const SharedPointer<Mesh> before(new Mesh(cube.reference()));
    StatusRecorder recorder;
    ASSERT_EQ(clip(cube, Vec3(-1, 0, 0), Vec3(0, 0, 0), &recorder), 0);

    // The kept vertices in their order, then one per crossed edge in edge order, at x = 0.
    std::vector<Vec3> expected;
    for (int v = 0; v < 8; ++v) {
        if (before->vertex(v)[0] < 0.0f)
            expected.push_back(before->vertex(v));
    }
    for (int e = 0; e < before->edgeCount(); ++e) {
        const Edge edge = before->edge(e);
        const Vec3 a = before->vertex(edge.v1());
        const Vec3 b = before->vertex(edge.v2());
        if (a[0] * b[0] < 0.0f)
            expected.push_back((a + b) * 0.5f);
    }
    ASSERT_EQ(expected.size(), 8u);
    const std::vector<Vec3> actual = positions(cube.reference());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t v = 0; v < expected.size(); ++v)
        EXPECT_TRUE(near(actual[v], expected[v])) << "vertex " << v;

    // Bottom, top, front and back shortened to x <= 0 (four corners each), the left side whole,
    // the right side gone; each in its old order and facing its old way.
    const std::vector<int> keptFaces = {0, 1, 2, 3, 4};
    ASSERT_EQ(cube->faceCount(), 5);
    for (int f = 0; f < 5; ++f) {
        const int old = keptFaces[std::size_t(f)];
        std::vector<Vec3> corners = cornerPositions(cube.reference(), f);
        ASSERT_EQ(corners.size(), 4u) << "face " << f;
        int onPlane = 0;
        for (const Vec3 &p : corners) {
            EXPECT_LE(p[0], 1e-6f);
            onPlane += std::abs(p[0]) < 1e-6f ? 1 : 0;
        }
        EXPECT_EQ(onPlane, old == 4 ? 0 : 2) << "face " << f;
        EXPECT_TRUE(near(cube->faceNormal(f), before->faceNormal(old))) << "face " << f;
        EXPECT_EQ(cube->materialId(f), old);
        EXPECT_EQ(cube->textureId(f), old + 1);
    }
    EXPECT_EQ(recorder.statuses,
        (std::vector<std::string> {"Creating mesh...", "Processing vertices...",
            "Processing edges...", "Processing faces...", "Converting mesh..."}));
    EXPECT_EQ(recorder.completions, 0);
    for (double fraction : recorder.fractions) {
        EXPECT_GE(fraction, 0.0);
        EXPECT_LT(fraction, 1.0);
    }
}

TEST(FacetryMeshClipper, PlanesThatMissTheMeshLeaveItUnchanged)
{
    struct Case
    {
        const char *name;
        Vec3 normal;
        Vec3 point;
        int result;
    };
    const Case cases[] = {
        // Every vertex at least 4 on the kept side: nothing to remove.
        {"all kept", Vec3(-1, 0, 0), Vec3(5, 0, 0), 2},
        // Every vertex on the removed side: nothing to keep.
        {"all removed", Vec3(1, 0, 0), Vec3(5, 0, 0), 1},
        // Every vertex within the tolerance: the plane x = 1 seen from a mesh flattened onto it
        // is tested below; here the plane z = 1 keeps the top face's corners as on the plane and
        // removes the rest.
        {"touching the kept side", Vec3(0, 0, 1), Vec3(0, 0, 1), 1},
        {"touching the removed side", Vec3(0, 0, -1), Vec3(0, 0, 1), 2},
    };
    for (const Case &c : cases) {
        const SharedPointer<Mesh> cube = makeCube();
        const unsigned long long generation = cube->editGeneration();
        StatusRecorder recorder;
        EXPECT_EQ(clip(cube, c.normal, c.point, &recorder), c.result) << c.name;
        EXPECT_EQ(cube->editGeneration(), generation) << c.name;
        EXPECT_EQ(cube->faceCount(), 6) << c.name;
        EXPECT_EQ(positions(cube.reference()), positions(makeCube().reference())) << c.name;
        EXPECT_EQ(recorder.statuses,
            (std::vector<std::string> {"Creating mesh...", "Processing vertices..."}))
            << c.name;
    }

    // Nothing at all, and a mesh lying in the plane, keep nothing.
    EXPECT_EQ(clip(SharedPointer<Mesh>(new Mesh), Vec3(1, 0, 0), Vec3(0, 0, 0)), 1);
    EXPECT_EQ(clip(SharedPointer<Mesh>(), Vec3(1, 0, 0), Vec3(0, 0, 0)), 1);
    const SharedPointer<Mesh> flat
        = meshOf({Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0.00005f, 1, 1)}, {{0, 1, 2}}, withNormals);
    EXPECT_EQ(clip(flat, Vec3(1, 0, 0), Vec3(0, 0, 0)), 1);
    EXPECT_EQ(flat->faceCount(), 1);
}

// A strip of three quads: one on the removed side (x < 0), one within the tolerance of the
// plane x = 0, one on the kept side.
TEST(FacetryMeshClipper, FaceInThePlaneGoesAndItsVerticesStay)
{
    const float offPlane = 0.00004f;
    const SharedPointer<Mesh> strip
        = meshOf({Vec3(-1, 0, 0), Vec3(-1, 1, 0), Vec3(offPlane, 0, 0), Vec3(-offPlane, 1, 0),
                     Vec3(offPlane, 0, 1), Vec3(offPlane, 1, 1), Vec3(1, 0, 1), Vec3(1, 1, 1)},
            {{0, 2, 3, 1}, {2, 4, 5, 3}, {4, 6, 7, 5}}, withNormals);
    ASSERT_EQ(strip->faceCount(), 3);
    ASSERT_EQ(clip(strip, Vec3(1, 0, 0), Vec3(0, 0, 0)), 0);

    // No vertex is made next to the ones on the plane: the four of the middle quad stay (in
    // their order, unmoved), two of them now without a face, and only the kept quad is left.
    const std::vector<Vec3> expected = {Vec3(offPlane, 0, 0), Vec3(-offPlane, 1, 0),
        Vec3(offPlane, 0, 1), Vec3(offPlane, 1, 1), Vec3(1, 0, 1), Vec3(1, 1, 1)};
    EXPECT_EQ(positions(strip.reference()), expected);
    ASSERT_EQ(strip->faceCount(), 1);
    EXPECT_TRUE(sameLoop(cornerPositions(strip.reference(), 0),
        {Vec3(offPlane, 0, 1), Vec3(1, 0, 1), Vec3(1, 1, 1), Vec3(offPlane, 1, 1)}));
}

// The square [-1, 1]^2 as two triangles split along the diagonal from (-1, -1) to (1, 1), cut
// at x = 0 keeping x > 0: the lower triangle keeps two corners and becomes a quad, the upper one
// keeps one and stays a triangle. The triangles carry different UVs, so the new vertex on the
// diagonal has a UV of its own in each.
TEST(FacetryMeshClipper, CrossedTrianglesAndTheirTextureCoordinates)
{
    const SharedPointer<Mesh> square
        = meshOf({Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0)},
            {{0, 1, 2}, {0, 2, 3}}, withNormals);
    // UV (x, y) in the lower triangle, (x + 10, y) in the upper one.
    for (int f = 0; f < 2; ++f) {
        const FaceT<VertexHandle> corners = square->face(f);
        for (int c = 0; c < 3; ++c) {
            const Vec3 p = square->vertex(corners.v(c));
            square->setVertexTexCoord(corners.v(c).idx(), f, Vec3(p[0] + 10.0f * f, p[1], 0));
        }
        square->setMaterialId(f, 3 + f);
        square->setTextureId(f, 5 + f);
    }

    ASSERT_EQ(clip(square, Vec3(1, 0, 0), Vec3(0, 0, 0)), 0);
    ASSERT_EQ(square->faceCount(), 2);
    // Each corner's UV is its position's blend of the face's own layout.
    for (int f = 0; f < 2; ++f) {
        const FaceT<VertexHandle> corners = square->face(f);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Vec3 p = square->vertex(corners.v(c));
            EXPECT_TRUE(near(
                square->vertexTexCoord(corners.v(c).idx(), f), Vec3(p[0] + 10.0f * f, p[1], 0)))
                << "face " << f << " corner " << c;
        }
        EXPECT_TRUE(near(square->faceNormal(f), Vec3(0, 0, 1))) << "face " << f;
        EXPECT_EQ(square->materialId(f), 3 + f);
        EXPECT_EQ(square->textureId(f), 5 + f);
    }
    EXPECT_TRUE(sameLoop(cornerPositions(square.reference(), 0),
        {Vec3(0, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(0, 0, 0)}));
    EXPECT_TRUE(sameLoop(
        cornerPositions(square.reference(), 1), {Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)}));
}

// A U-shaped polygon open at the top, cut at y = 2 keeping the bottom: the plane crosses it four
// times. The face is closed between the first two open ends only (on its right leg); the corner
// on its left leg stays a vertex without a face.
TEST(FacetryMeshClipper, FaceCrossedFourTimesIsClosedBetweenItsFirstOpenEnds)
{
    const SharedPointer<Mesh> u
        = meshOf({Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 3, 0), Vec3(2, 3, 0), Vec3(2, 1, 0),
                     Vec3(1, 1, 0), Vec3(1, 3, 0), Vec3(0, 3, 0)},
            {{0, 1, 2, 3, 4, 5, 6, 7}}, withNormals);
    ASSERT_EQ(clip(u, Vec3(0, -1, 0), Vec3(0, 2, 0)), 0);
    const std::vector<Vec3> expected = {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(2, 1, 0), Vec3(1, 1, 0),
        Vec3(3, 2, 0), Vec3(2, 2, 0), Vec3(1, 2, 0), Vec3(0, 2, 0)};
    const std::vector<Vec3> actual = positions(u.reference());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t v = 0; v < expected.size(); ++v)
        EXPECT_TRUE(near(actual[v], expected[v])) << "vertex " << v;
    ASSERT_EQ(u->faceCount(), 1);
    EXPECT_TRUE(sameLoop(cornerPositions(u.reference(), 0),
        {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 2, 0), Vec3(2, 2, 0), Vec3(2, 1, 0), Vec3(1, 1, 0),
            Vec3(1, 2, 0)}));
}

TEST(FacetryMeshClipper, DeletedElementsAreLeftOut)
{
    const SharedPointer<Mesh> cube = makeCube();
    // The left side deleted without collecting garbage: its vertices stay with the other faces.
    cube->deleteFace(FaceHandle(4), false);
    ASSERT_EQ(clip(cube, Vec3(-1, 0, 0), Vec3(0, 0, 0)), 0);
    EXPECT_EQ(cube->vertexCount(), 8);
    ASSERT_EQ(cube->faceCount(), 4);
    for (int f = 0; f < 4; ++f) {
        EXPECT_FALSE(cube->faceStatus(f).deleted());
        EXPECT_EQ(cube->materialId(f), f);
    }
}

// A clip of a mesh large enough that its passes are split over the worker threads: a 200 x 200
// sheet with ids and corner coordinates (its last face with ids above the mesh's counts), cut
// slantwise through many faces.
// - Every kept face keeps the ids of the face it comes from (named by the u of its corners that
//   stayed), and the counts cover the last face's ids.
// - The same cut gives the same mesh when a block of faces on the removed side is added after the
//   sheet: the passes over the source are then split elsewhere, and nothing of the block stays.
TEST(FacetryMeshClipper, LargeMeshKeepsItsIdsAndGivesTheSameResultSplitElsewhere)
{
    constexpr int Quads = 200;
    SharedPointer<Mesh> sheet = gridMeshOf(
        Quads, Quads, [](int x, int y) { return 0.125f * float((x + y) % 4); }, withNormals);
    markFaces(sheet.reference());
    const int last = sheet->faceCount() - 1;
    setIdsBehindCounts(sheet.reference(), last, 9, 7);
    const SharedPointer<Mesh> alone(new Mesh(sheet.reference()));
    SharedPointer<Mesh> withBlock(new Mesh(sheet.reference()));
    const SharedPointer<Mesh> block = gridMeshOf(60, 50);
    for (int v = 0; v < block->vertexCount(); ++v)
        block->setVertex(VertexHandle(v), block->vertex(v) + Vec3(-400.0f, 0.0f, 0.0f));
    ASSERT_TRUE(withBlock->appendMesh(block.reference(), 0, 0, nullptr, nullptr));
    withBlock->updateNormals(true, true);
    // Kept: 0.8 x + 0.6 y above 22.5, all but a corner of the sheet.
    const Vec3 normal(0.8f, 0.6f, 0.0f);
    const Vec3 point(20.25f, 10.5f, 0.0f);

    ASSERT_EQ(clip(alone, normal, point), 0);
    ASSERT_EQ(clip(withBlock, normal, point), 0);
    ASSERT_GT(alone->faceCount(), 32768);
    ASSERT_LT(alone->faceCount(), sheet->faceCount());
    EXPECT_EQ(alone->materialsNum(), 10);
    EXPECT_EQ(alone->texturesNum(), 8);
    EXPECT_EQ("",
        kernelDifference(alone.reference(), withBlock.reference(), CompareCornerNormalsAndCounts));

    for (int f = 0; f < alone->faceCount(); ++f) {
        // A corner that stayed carries (source face, k) exactly; a made one a blend.
        int source = -1;
        const FaceT<VertexHandle> face = alone->face(f);
        for (int k = 0; k < face.vertexCount() && source < 0; ++k) {
            const Vec3 uv = alone->vertexTexCoord(face.v(k).idx(), f);
            if (uv[1] == std::floor(uv[1]) && uv[0] == std::floor(uv[0]))
                source = int(uv[0]);
        }
        ASSERT_GE(source, 0) << "face " << f;
        ASSERT_EQ(alone->materialId(f), source == last ? 9 : source % 5) << "face " << f;
        ASSERT_EQ(alone->textureId(f), source == last ? 7 : source % 3 - 1) << "face " << f;
    }
}

// A clip that reads one mesh and writes another (a cleared copy of it) gives what the clip in
// place leaves, and the mesh read stays as it was: a slanted cut (with ids above the counts,
// which the result's counts cover), a cube with a deleted face, and planes that keep or remove
// everything (then neither mesh changes).
TEST(FacetryMeshClipper, ClipIntoAnotherMeshGivesTheInPlaceResultAndLeavesTheSource)
{
    SharedPointer<Mesh> sheet = gridMeshOf(
        60, 60, [](int x, int y) { return 0.125f * float((x + y) % 4); }, withNormals);
    markFaces(sheet.reference());
    setIdsBehindCounts(sheet.reference(), sheet->faceCount() - 1, 9, 7);
    SharedPointer<Mesh> cube = makeCube();
    cube->deleteFace(FaceHandle(4), false);
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> source;
        Vec3 normal;
        Vec3 point;
        int result;
    };
    const Case cases[] = {
        {"slanted cut", sheet, Vec3(0.8f, 0.6f, 0.0f), Vec3(10.25f, 5.5f, 0.0f), 0},
        {"deleted face", cube, Vec3(-1, 0, 0), Vec3(0, 0, 0), 0},
        {"all kept", sheet, Vec3(1, 0, 0), Vec3(-5, 0, 0), 2},
        {"all removed", sheet, Vec3(1, 0, 0), Vec3(100, 0, 0), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh before(c.source.reference());
        const unsigned long long generation = c.source->editGeneration();
        SharedPointer<Mesh> inPlace(new Mesh(before));
        ASSERT_EQ(clip(inPlace, c.normal, c.point), c.result);

        SharedPointer<Mesh> result(new Mesh(before));
        result->clear();
        const Mesh empty(result.reference());
        FacetryMeshClipper clipper;
        ASSERT_EQ(clipper.clipMeshInto(
                      c.source, result, PlaneT<float>(c.normal, c.point), tolerance, nullptr),
            c.result);
        EXPECT_EQ("",
            kernelDifference(c.result == 0 ? inPlace.reference() : empty, *result,
                CompareCornerNormalsAndCounts));
        EXPECT_EQ(
            "", kernelDifference(before, c.source.reference(), CompareCornerNormalsAndCounts));
        EXPECT_EQ(generation, c.source->editGeneration());
    }
}

// A clip's record of its cut: each vertex's side (a vertex within the tolerance counts as on the
// plane, a deleted one as removed), each crossed edge in edge order with its ends and, per side,
// its face and the halfedges whose coordinates the made corner there blends (their blend at the
// crossing is the coordinate the result's corner carries), and the source face of every result
// face. A clip that does not cut leaves the record empty.
TEST(FacetryMeshClipper, CutRecordTellsWhatTheClipDecided)
{
    SharedPointer<Mesh> cube = makeCube();
    cube->setVertex(VertexHandle(1), Vec3(0.00001f, -1.0f, -1.0f));
    cube->deleteVertex(VertexHandle(7), false);
    const Mesh before(cube.reference());
    const MeshKernel &source = before.getMeshData().data();
    ClipCut cut;
    FacetryMeshClipper clipper;
    clipper.setCutRecord(&cut);
    ASSERT_EQ(0,
        clipper.clipMesh(cube, PlaneT<float>(Vec3(-1, 0, 0), Vec3(0, 0, 0)), tolerance, nullptr));

    const std::vector<signed char> sides = {1, 0, -1, 1, 1, -1, -1, -1};
    EXPECT_EQ(sides, cut.sides);
    int kept = 0;
    for (const signed char side : sides)
        kept += side >= 0 ? 1 : 0;
    ASSERT_EQ(cube->vertexCount(), kept + int(cut.crossings.size()));
    int previousEdge = -1;
    for (std::size_t m = 0; m < cut.crossings.size(); ++m) {
        const ClipCut::Crossing &crossing = cut.crossings[m];
        EXPECT_EQ(sides[std::size_t(crossing.from)] * sides[std::size_t(crossing.to)], -1);
        const int edge = source
                             .find_halfedge(OpenMesh::VertexHandle(crossing.from),
                                 OpenMesh::VertexHandle(crossing.to))
                             .idx()
            / 2;
        EXPECT_GT(edge, previousEdge);
        previousEdge = edge;
        const float a = -source.point(OpenMesh::VertexHandle(crossing.from))[0];
        const float b = -source.point(OpenMesh::VertexHandle(crossing.to))[0];
        const float t = crossingParameter(a, b);
        const int made = kept + int(m);
        EXPECT_NEAR(0.0f, cube->vertex(made)[0], 1e-6f);
        for (int side = 0; side < 2; ++side) {
            if (crossing.face[side] < 0)
                continue;
            // The result face left of this side's face, and its corner at the made vertex.
            for (int f = 0; f < cube->faceCount(); ++f) {
                if (cut.faceOrigins[std::size_t(f)] != crossing.face[side]
                    || cube->halfedgeIdx(made, f) < 0)
                    continue;
                const Vec3 from = before.halfedgeTexCoord(crossing.blendFrom[side]);
                const Vec3 to = before.halfedgeTexCoord(crossing.blendTo[side]);
                EXPECT_EQ(crossingBlend(from, to, t), cube->vertexTexCoord(made, f));
            }
        }
    }
    ASSERT_EQ(std::size_t(cube->faceCount()), cut.faceOrigins.size());
    for (const int origin : cut.faceOrigins) {
        EXPECT_GE(origin, 0);
        EXPECT_LT(origin, before.faceCount());
    }

    SharedPointer<Mesh> whole = makeCube();
    EXPECT_EQ(2,
        clipper.clipMesh(whole, PlaneT<float>(Vec3(1, 0, 0), Vec3(-5, 0, 0)), tolerance, nullptr));
    EXPECT_TRUE(cut.sides.empty() && cut.crossings.empty() && cut.faceOrigins.empty());
}

// The clip's result is laid out as adding its faces one by one gives it: a mesh of the result's
// vertices, with the polygons the working mesh orders (over the kept vertices in their order,
// then the made ones, leaving out those the result leaves out) added face by face, has the
// result's links to the handle. Planes across each axis, both sides kept, and planes through a
// row of vertices, so that cut faces end on the plane and vertices stay on it.
TEST(FacetryMeshClipper, ResultLinksAreThoseOfAddingItsFacesOneByOne)
{
    struct Case
    {
        const char *name;
        bool cube;
        Vec3 normal;
        Vec3 point;
    };
    const Case cases[] = {
        {"sheet across x", false, Vec3(-1, 0, 0), Vec3(2.3f, 0, 0)},
        {"sheet across x, the other side", false, Vec3(1, 0, 0), Vec3(2.3f, 0, 0)},
        {"sheet through a row of vertices", false, Vec3(0, 1, 0), Vec3(0, 2, 0)},
        {"sheet on a slant", false, Vec3(1, 1, 0), Vec3(3, 1.5f, 0)},
        {"cube across z", true, Vec3(0, 0, 1), Vec3(0, 0, 0.2f)},
        {"cube across z, the other side", true, Vec3(0, 0, -1), Vec3(0, 0, 0.2f)},
        {"cube through its corners", true, Vec3(1, 1, 0), Vec3(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPointer<Mesh> source = c.cube ? makeCube() : gridMeshOf(6, 5);
        const PlaneT<float> plane(c.normal, c.point);

        // The working mesh's polygons, over the result's vertex numbering.
        CMesh working(SharedPointer<Mesh>(new Mesh(source.reference())), nullptr);
        ASSERT_EQ(0, working.processVertices(plane, tolerance, nullptr));
        working.processEdges(nullptr);
        ClipCut cut;
        working.describeCut(cut);
        working.processFaces(nullptr);
        std::vector<int> polygons;
        working.getOrderedFaces(polygons);
        std::vector<int> newIndex;
        int kept = 0;
        for (const signed char side : cut.sides)
            newIndex.push_back(side >= 0 ? kept++ : -1);
        for (std::size_t m = 0; m < cut.crossings.size(); ++m)
            newIndex.push_back(kept++);

        SharedPointer<Mesh> result(new Mesh(source.reference()));
        FacetryMeshClipper clipper;
        clipper.setNormalsUpdate(false);
        ASSERT_EQ(0, clipper.clipMesh(result, plane, tolerance, nullptr));
        ASSERT_EQ(kept, result->vertexCount());

        Mesh byFaces;
        for (int v = 0; v < result->vertexCount(); ++v)
            byFaces.addVertex(result->vertex(v));
        std::size_t at = 0;
        while (at < polygons.size()) {
            const std::size_t n = std::size_t(polygons[at]);
            std::vector<VertexHandle> corners;
            bool usable = n >= 3;
            for (std::size_t k = 1; k <= n; ++k) {
                const int v = newIndex[std::size_t(polygons[at + k])];
                usable = usable && v >= 0
                    && std::find(corners.begin(), corners.end(), VertexHandle(v)) == corners.end();
                corners.push_back(VertexHandle(v));
            }
            if (usable)
                byFaces.addFace(corners);
            at += n + 1;
        }

        const MeshKernel &expected = byFaces.getMeshData().data();
        const MeshKernel &actual = result->getMeshData().data();
        ASSERT_EQ(expected.n_edges(), actual.n_edges());
        ASSERT_EQ(expected.n_faces(), actual.n_faces());
        EXPECT_GT(actual.n_faces(), 0u);
        for (const OpenMesh::VertexHandle v : expected.all_vertices())
            EXPECT_EQ(expected.halfedge_handle(v), actual.halfedge_handle(v))
                << "vertex " << v.idx();
        for (const OpenMesh::HalfedgeHandle h : expected.all_halfedges()) {
            EXPECT_EQ(expected.to_vertex_handle(h), actual.to_vertex_handle(h))
                << "halfedge " << h.idx();
            EXPECT_EQ(expected.next_halfedge_handle(h), actual.next_halfedge_handle(h))
                << "halfedge " << h.idx();
            EXPECT_EQ(expected.prev_halfedge_handle(h), actual.prev_halfedge_handle(h))
                << "halfedge " << h.idx();
            EXPECT_EQ(expected.face_handle(h), actual.face_handle(h)) << "halfedge " << h.idx();
        }
        for (const OpenMesh::FaceHandle f : expected.all_faces())
            EXPECT_EQ(expected.halfedge_handle(f), actual.halfedge_handle(f)) << "face " << f.idx();
    }
}
