// The plane clipper: the cube cut in half, planes that miss the mesh, vertices within the
// tolerance, faces in the plane, crossed triangles with their texture coordinates, a face crossed
// four times, the stages it reports, the result's links as adding its faces one by one, and the
// whole result of large meshes as the plain build of it from the working mesh's polygons.

#include "FacetryClipperMesh.h"
#include "FacetryMesh.h"
#include "FacetryMeshClipper.h"
#include "ltu_statusobserver.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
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

namespace {

// The working mesh's stages as a clip runs them, up to its faces in their order: the cut's record,
// the polygons over the result's vertex numbering and, when asked, each face's origin. False,
// with the stages left out, when the plane does not cut the mesh.
bool runClipStages(CMesh &working, const PlaneT<float> &plane, ClipCut &cut,
    std::vector<int> &polygons, std::vector<int> *origins)
{
    if (working.processVertices(plane, tolerance, nullptr) != 0)
        return false;
    working.processEdges(nullptr);
    working.describeCut(cut);
    working.processFaces(nullptr);
    std::vector<int> faceOrigins = working.getOrderedFaces(polygons);
    if (origins)
        *origins = std::move(faceOrigins);
    return true;
}

} // namespace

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
        ClipCut cut;
        std::vector<int> polygons;
        ASSERT_TRUE(runClipStages(working, plane, cut, polygons, nullptr));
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

namespace {

// A closed box of n x n outward quads on each of its six sides, over [-1, 1]^3 (each vertex
// once), with ids and corner coordinates (markFaces).
SharedPointer<Mesh> closedBoxOf(int n)
{
    SharedPointer<Mesh> mesh(new Mesh);
    std::vector<Vec3> points;
    std::vector<int> index((n + 1) * (n + 1) * (n + 1), -1);
    auto vertexAt = [&](int i, int j, int k) {
        int &slot = index[std::size_t((i * (n + 1) + j) * (n + 1) + k)];
        if (slot < 0) {
            const float step = 2.0f / float(n);
            slot = mesh->addVertex(Vec3(-1 + i * step, -1 + j * step, -1 + k * step)).idx();
        }
        return VertexHandle(slot);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (int high = 0; high < 2; ++high) {
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    // Corner (a, b) of the side in its own two axes after `axis`.
                    auto at = [&](int u, int v) {
                        int c[3];
                        c[axis] = high * n;
                        c[(axis + 1) % 3] = u;
                        c[(axis + 2) % 3] = v;
                        return vertexAt(c[0], c[1], c[2]);
                    };
                    std::vector<VertexHandle> quad
                        = {at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1)};
                    if (!high)
                        std::swap(quad[1], quad[3]);
                    mesh->addFace(quad);
                }
            }
        }
    }
    markFaces(mesh.reference());
    mesh->updateNormals(true, true);
    return mesh;
}

// A width x height sheet of unit quads (vertex (x, y) at (x, y, z)) with holes, triangles (a quad
// split along its diagonal) and hexagons (two quads side by side as one face), with ids and
// corner coordinates (markFaces).
SharedPointer<Mesh> mixedSheetOf(int width, int height)
{
    std::vector<Vec3> points;
    for (int y = 0; y <= height; ++y) {
        for (int x = 0; x <= width; ++x)
            points.emplace_back(float(x), float(y), 0.0625f * float((3 * x + y) % 5));
    }
    const auto hole = [](int x, int y) { return (13 * x + 7 * y) % 11 == 0; };
    const auto split = [](int x, int y) { return (x + y) % 5 == 1; };
    std::vector<std::vector<int>> faces;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = y * (width + 1) + x;
            if (hole(x, y))
                continue;
            if (split(x, y)) {
                faces.push_back({v, v + 1, v + width + 2});
                faces.push_back({v, v + width + 2, v + width + 1});
            } else if ((3 * x + y) % 7 == 2 && x + 1 < width && !hole(x + 1, y)
                && !split(x + 1, y)) {
                faces.push_back({v, v + 1, v + 2, v + width + 3, v + width + 2, v + width + 1});
                ++x;
            } else {
                faces.push_back({v, v + 1, v + width + 2, v + width + 1});
            }
        }
    }
    SharedPointer<Mesh> mesh = meshOf(points, faces);
    markFaces(mesh.reference());
    mesh->updateNormals(true, true);
    return mesh;
}

// Whether `actual` is `expected` started at some entry.
bool sameCycle(const std::vector<int> &actual, const std::vector<int> &expected)
{
    if (actual.size() != expected.size())
        return false;
    for (std::size_t start = 0; start < actual.size(); ++start) {
        bool all = true;
        for (std::size_t k = 0; k < actual.size() && all; ++k)
            all = actual[(start + k) % actual.size()] == expected[k];
        if (all)
            return true;
    }
    return actual.empty();
}

// What a clip of the source at the plane leaves, built the plain way from its definition and
// from the working mesh's polygons: a copy of the source cleared; the kept vertices in their
// order, then per crossed edge the blend of its ends at the crossing; the polygons added face by
// face (those with fewer than three corners or a corner twice left out), each corner with the
// coordinate of its face's corner in the source (or, at a made vertex, the blend of the face's
// coordinates there), each face with the ids of its source face; then the normals. The working
// mesh's decisions are checked against the definition first, for faces the plane crosses at most
// twice: each vertex's side, the crossed edges in edge order, and per live face with a corner on
// the kept side, in face order, its polygon, which is its corner loop walked with each corner
// that stays and, on each crossed edge, the vertex made there (up to where the loop starts).
SharedPointer<Mesh> plainClipOf(const Mesh &source, const PlaneT<float> &plane)
{
    const MeshKernel &kernel = source.getMeshData().data();
    CMesh working(SharedPointer<Mesh>(new Mesh(source)), nullptr);
    ClipCut cut;
    std::vector<int> polygons;
    std::vector<int> origins;
    EXPECT_TRUE(runClipStages(working, plane, cut, polygons, &origins));

    const ClipPlaneTerms terms(plane);
    const auto distance = [&](int v) {
        const OpenMesh::Vec3f &p = kernel.point(OpenMesh::VertexHandle(v));
        return terms.distance(p[0], p[1], p[2]);
    };
    std::vector<signed char> sides;
    for (const OpenMesh::VertexHandle v : kernel.all_vertices())
        sides.push_back(kernel.status(v).deleted() ? -1 : clipSide(distance(v.idx()), tolerance));
    EXPECT_EQ(sides, cut.sides);
    std::vector<int> madeOnEdge(kernel.n_edges(), -1);
    std::size_t crossed = 0;
    for (const OpenMesh::EdgeHandle e : kernel.all_edges()) {
        const OpenMesh::HalfedgeHandle h = kernel.halfedge_handle(e, 0);
        const int from = kernel.from_vertex_handle(h).idx();
        const int to = kernel.to_vertex_handle(h).idx();
        if (kernel.status(e).deleted() || sides[std::size_t(from)] * sides[std::size_t(to)] != -1)
            continue;
        EXPECT_LT(crossed, cut.crossings.size());
        if (crossed < cut.crossings.size()) {
            EXPECT_EQ(from, cut.crossings[crossed].from);
            EXPECT_EQ(to, cut.crossings[crossed].to);
        }
        madeOnEdge[std::size_t(e.idx())] = int(sides.size() + crossed++);
    }
    EXPECT_EQ(crossed, cut.crossings.size());
    std::vector<int> keptFaces;
    std::vector<std::vector<int>> loops;
    for (const OpenMesh::FaceHandle f : kernel.all_faces()) {
        if (kernel.status(f).deleted())
            continue;
        std::vector<int> loop;
        bool anyKept = false;
        for (auto h = kernel.cfh_ccwiter(f); h.is_valid(); ++h) {
            const int from = kernel.from_vertex_handle(*h).idx();
            anyKept = anyKept || sides[std::size_t(from)] > 0;
            if (sides[std::size_t(from)] >= 0)
                loop.push_back(from);
            if (madeOnEdge[std::size_t(kernel.edge_handle(*h).idx())] >= 0)
                loop.push_back(madeOnEdge[std::size_t(kernel.edge_handle(*h).idx())]);
        }
        if (anyKept) {
            keptFaces.push_back(f.idx());
            loops.push_back(loop);
        }
    }
    EXPECT_EQ(keptFaces, origins);
    {
        std::size_t at = 0;
        for (std::size_t i = 0; i < origins.size() && i < loops.size(); ++i) {
            const std::size_t n = std::size_t(polygons[at]);
            const std::vector<int> polygon(polygons.begin() + std::ptrdiff_t(at) + 1,
                polygons.begin() + std::ptrdiff_t(at + n) + 1);
            at += n + 1;
            EXPECT_TRUE(sameCycle(polygon, loops[i])) << "face " << origins[i];
        }
    }

    SharedPointer<Mesh> expected(new Mesh(source));
    expected->clear();
    std::vector<int> newIndex;
    for (std::size_t v = 0; v < cut.sides.size(); ++v) {
        newIndex.push_back(cut.sides[v] >= 0 ? expected->vertexCount() : -1);
        if (cut.sides[v] >= 0)
            expected->addVertex(source.vertex(int(v)));
    }
    std::vector<float> parameters;
    for (const ClipCut::Crossing &crossing : cut.crossings) {
        const float t = crossingParameter(distance(crossing.from), distance(crossing.to));
        parameters.push_back(t);
        const OpenMesh::Vec3f p = crossingBlend(kernel.point(OpenMesh::VertexHandle(crossing.from)),
            kernel.point(OpenMesh::VertexHandle(crossing.to)), t);
        newIndex.push_back(expected->addVertex(Vec3(p[0], p[1], p[2])).idx());
    }

    OpenMesh::FPropHandleT<FaceTextureData> ids;
    kernel.get_property_handle(ids, MeshPropertyName::faceTextures);
    std::size_t at = 0;
    for (const int origin : origins) {
        const std::size_t n = std::size_t(polygons[at]);
        std::vector<int> old(polygons.begin() + std::ptrdiff_t(at) + 1,
            polygons.begin() + std::ptrdiff_t(at + n) + 1);
        at += n + 1;
        std::vector<VertexHandle> corners;
        bool usable = n >= 3;
        for (const int v : old) {
            usable = usable && newIndex[std::size_t(v)] >= 0
                && std::find(corners.begin(), corners.end(), VertexHandle(newIndex[std::size_t(v)]))
                    == corners.end();
            corners.push_back(VertexHandle(newIndex[std::size_t(v)]));
        }
        if (!usable)
            continue;
        const FaceHandle face = expected->addFace(corners);
        if (!face.isValid())
            continue;
        for (const int v : old) {
            Vec3 uv = source.vertexTexCoord(v, origin);
            if (v >= int(cut.sides.size())) {
                const std::size_t made = std::size_t(v) - cut.sides.size();
                const ClipCut::Crossing &crossing = cut.crossings[made];
                const int side = crossing.face[0] == origin ? 0 : 1;
                uv = crossingBlend(source.halfedgeTexCoord(crossing.blendFrom[side]),
                    source.halfedgeTexCoord(crossing.blendTo[side]), parameters[made]);
            }
            expected->setVertexTexCoord(newIndex[std::size_t(v)], face.idx(), uv);
        }
        const FaceTextureData &faceIds = kernel.property(ids, OpenMesh::FaceHandle(origin));
        expected->setMaterialId(face.idx(), faceIds.materialId);
        expected->setTextureId(face.idx(), faceIds.textureId);
    }
    expected->updateNormals(true, true);
    return expected;
}

} // namespace

// The clip's result, in place and into a cleared copy, is the plain build of it (plainClipOf) to
// the bit: vertex order and positions, links, corner coordinates, ids and their counts, and
// normals. Meshes large enough for every pass to be split over the worker threads: a sheet cut
// across, on a slant and through a row of its vertices; a closed box cut along a diagonal plane;
// a sheet of holes, triangles and hexagons; and a sheet with faces deleted but not collected.
TEST(FacetryMeshClipper, ResultIsThePlainBuildOfTheWorkingMeshsPolygons)
{
    SharedPointer<Mesh> sheet = gridMeshOf(
        130, 128, [](int x, int y) { return 0.125f * float((x + 2 * y) % 3); }, withNormals);
    markFaces(sheet.reference());
    SharedPointer<Mesh> sheetWithDeletedFaces(new Mesh(sheet.reference()));
    for (int f = 5; f < sheetWithDeletedFaces->faceCount(); f += 37)
        sheetWithDeletedFaces->deleteFace(FaceHandle(f), false);
    const SharedPointer<Mesh> box = closedBoxOf(55);
    const SharedPointer<Mesh> mixed = mixedSheetOf(150, 140);
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> source;
        Vec3 normal;
        Vec3 point;
    };
    const Case cases[] = {
        {"sheet across x", sheet, Vec3(-1, 0, 0), Vec3(65.3f, 0, 0)},
        {"sheet on a slant", sheet, Vec3(-0.8f, -0.6f, 0), Vec3(50.25f, 40.5f, 0)},
        {"sheet through a row of vertices", sheet, Vec3(0, 1, 0), Vec3(0, 64, 0)},
        {"closed box on a diagonal", box, Vec3(1, 1, 1), Vec3(0.02f, 0, 0)},
        {"sheet of holes, triangles and hexagons", mixed, Vec3(0.3f, -0.5f, 0.81f),
            Vec3(70.1f, 60.2f, 0)},
        {"sheet with deleted faces", sheetWithDeletedFaces, Vec3(1, 0, 0), Vec3(80.5f, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Enough elements for the passes to be split over the workers.
        ASSERT_GE(c.source->edgeCount(), 32768);
        const PlaneT<float> plane(c.normal, c.point);
        const SharedPointer<Mesh> expected = plainClipOf(c.source.reference(), plane);
        ASSERT_GT(expected->faceCount(), 1000);

        SharedPointer<Mesh> inPlace(new Mesh(c.source.reference()));
        ASSERT_EQ(0, clip(inPlace, c.normal, c.point));
        EXPECT_EQ(
            "", kernelDifference(expected.reference(), *inPlace, CompareCornerNormalsAndCounts));

        SharedPointer<Mesh> into(new Mesh(c.source.reference()));
        into->clear();
        FacetryMeshClipper clipper;
        ASSERT_EQ(0, clipper.clipMeshInto(c.source, into, plane, tolerance, nullptr));
        EXPECT_EQ("", kernelDifference(expected.reference(), *into, CompareCornerNormalsAndCounts));
    }
}
