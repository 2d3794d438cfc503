// Shell: a square sheet made into a closed box by either layer or by a direction, a closed cube
// made into two nested surfaces (twice), what the new elements carry, and the inputs that leave
// the mesh alone.

#include "FacetryMeshShell.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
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

} // namespace Facetry

using namespace Facetry;

namespace {

const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

void expectNear(const Vec3 &expected, const Vec3 &actual, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
}

// The unit square [0, 1]^2 in the plane z = 0 as one face, counter-clockwise seen from +z, with
// normals computed (all +z).
SharedPointer<Mesh> makeSquare()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < 4; ++i)
        mesh->addVertex(Vec3(float(i == 1 || i == 2), float(i >= 2), 0.0f));
    mesh->addFace({VertexHandle(0), VertexHandle(1), VertexHandle(2), VertexHandle(3)});
    mesh->updateNormals(true, true);
    return mesh;
}

// The closed unit cube [0, 1]^3 of six quads facing outward, vertex i at (i & 1, i >> 1 & 1,
// i >> 2), normals computed.
SharedPointer<Mesh> makeCube()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(Vec3(float(i & 1), float((i >> 1) & 1), float(i >> 2)));
    const int sides[6][4]
        = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    for (const auto &side : sides) {
        mesh->addFace({VertexHandle(side[0]), VertexHandle(side[1]), VertexHandle(side[2]),
            VertexHandle(side[3])});
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// The volume enclosed by the live faces numbered first..last-1 (all when last is -1), by the
// divergence theorem over a fan of each face: positive for a closed surface facing outward,
// negative for one facing inward.
float signedVolume(const Mesh &mesh, int first = 0, int last = -1)
{
    if (last < 0)
        last = mesh.faceCount();
    double volume = 0.0;
    for (int f = first; f < last; ++f) {
        if (mesh.faceStatus(f).deleted())
            continue;
        const FaceT<VertexHandle> corners = mesh.face(f);
        const Vec3 a = mesh.vertex(corners.v(0));
        for (int c = 1; c + 1 < corners.vertexCount(); ++c) {
            const Vec3 b = mesh.vertex(corners.v(c));
            const Vec3 d = mesh.vertex(corners.v(c + 1));
            volume += (a * b.cross(d)) / 6.0;
        }
    }
    return static_cast<float>(volume);
}

// The number of live halfedges without a face: zero for a closed surface.
int boundaryHalfedges(const Mesh &mesh)
{
    const MeshKernel &kernel = mesh.getMeshData();
    int count = 0;
    for (auto halfedge : kernel.halfedges()) {
        if (kernel.is_boundary(halfedge))
            ++count;
    }
    return count;
}

} // namespace

TEST(MeshShell, SquareBecomesABoxByTheLayerThatFacesTheWayItMoves)
{
    struct Case
    {
        const char *name;
        float thickness;
        Vec3 direction;
        // Where the source face and the copy end up, and the enclosed volume (arithmetic: a unit
        // square times the gap between the layers).
        float sourceHeight;
        float copyHeight;
        float volume;
    };
    const Vec3 zero(0, 0, 0);
    const Case cases[] = {
        {"thickness out", 0.5f, zero, 0.5f, 0.0f, 0.5f},
        {"thickness in", -0.5f, zero, 0.0f, -0.5f, 0.5f},
        {"no thickness", 0.0f, zero, 0.0f, 0.0f, 0.0f},
        {"direction along the normal", 0.5f, Vec3(0, 0, 2), 2.0f, 0.0f, 2.0f},
        {"direction ignores the thickness", -3.0f, Vec3(0, 0, 2), 2.0f, 0.0f, 2.0f},
        {"direction ignores a thickness that is no number", notANumber, Vec3(0, 0, 2), 2.0f, 0.0f,
            2.0f},
        {"direction against the normal", 0.5f, Vec3(0, 0, -2), 0.0f, -2.0f, 2.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = makeSquare();
        const unsigned long long generation = mesh->editGeneration();
        MeshShell(mesh).doShell(c.thickness, c.direction);

        // The face, its reversed copy and four quadrilaterals on four new vertices.
        ASSERT_EQ(8, mesh->vertexCount());
        ASSERT_EQ(6, mesh->faceCount());
        EXPECT_NE(generation, mesh->editGeneration());
        const SharedPointer<Mesh> start = makeSquare();
        for (int v = 0; v < 4; ++v) {
            const Vec3 p = start->vertex(v);
            expectNear(Vec3(p[0], p[1], c.sourceHeight), mesh->vertex(v));
        }
        // The copies are made in the face's walk, which may start at any corner: each lies above
        // or below a corner of its own.
        std::set<int> copied;
        for (int v = 4; v < 8; ++v) {
            const Vec3 p = mesh->vertex(v);
            EXPECT_NEAR(c.copyHeight, p[2], 1e-6f) << "vertex " << v;
            for (int s = 0; s < 4; ++s) {
                if (p[0] == start->vertex(s)[0] && p[1] == start->vertex(s)[1])
                    copied.insert(s);
            }
        }
        EXPECT_EQ(4u, copied.size());

        EXPECT_EQ(0, boundaryHalfedges(*mesh));
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(4, mesh->face(f).vertexCount()) << "face " << f;
        // The source face keeps its corners and faces the way it moved; the box faces outward.
        EXPECT_NEAR(c.volume, signedVolume(*mesh), 1e-5f);
        const FaceT<VertexHandle> source = mesh->face(0);
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(source.v(k).idx(), 4);
    }
}

TEST(MeshShell, NewElementsCarryNothingOfTheirSources)
{
    SharedPointer<Mesh> mesh = makeSquare();
    mesh->setMaterialId(0, 3);
    mesh->setTextureId(0, 2);
    for (int v = 0; v < 4; ++v)
        mesh->setVertexTexCoord(v, 0, Vec3(0.25f * v + 0.1f, 0.5f, 0.0f));
    for (int v = 0; v < 4; ++v)
        mesh->vertexDynHandle(VertexHandle(v));
    mesh->faceDynHandle(FaceHandle(0));
    mesh->setVertexTangent(0, Vec3(1, 0, 0));

    MeshShell(mesh).doShell(0.5f, Vec3(0, 0, 0));
    ASSERT_EQ(6, mesh->faceCount());

    const MeshKernel &kernel = mesh->getMeshData();
    OpenMesh::VPropHandleT<VertexDynHandle> vertexIds;
    OpenMesh::FPropHandleT<FaceDynHandle> faceIds;
    ASSERT_TRUE(kernel.get_property_handle(vertexIds, MeshPropertyName::vertexIds));
    ASSERT_TRUE(kernel.get_property_handle(faceIds, MeshPropertyName::faceIds));

    // The source face keeps what it had (its stored normal included: nothing is recomputed).
    EXPECT_EQ(3, mesh->materialId(0));
    EXPECT_EQ(2, mesh->textureId(0));
    EXPECT_EQ(Vec3(0, 0, 1), mesh->faceNormal(0));
    EXPECT_EQ(Vec3(0.25f * 1 + 0.1f, 0.5f, 0), mesh->vertexTexCoord(1, 0));
    for (int v = 0; v < 4; ++v)
        expectNear(Vec3(0, 0, 1), mesh->vertexNormal(v));

    for (int v = 4; v < 8; ++v) {
        SCOPED_TRACE(testing::Message() << "vertex " << v);
        EXPECT_FALSE(kernel.property(vertexIds, OpenMesh::VertexHandle(v)).isValid());
        EXPECT_EQ(Vec3(0, 0, 0), mesh->vertexNormal(v));
        EXPECT_EQ(Vec3(0, 0, 0), mesh->vertexTangent(v));
    }
    for (int f = 1; f < 6; ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        EXPECT_FALSE(kernel.property(faceIds, OpenMesh::FaceHandle(f)).isValid());
        EXPECT_EQ(0, mesh->materialId(f));
        EXPECT_EQ(-1, mesh->textureId(f));
        EXPECT_EQ(Vec3(0, 0, 0), mesh->faceNormal(f));
        const FaceT<VertexHandle> corners = mesh->face(f);
        for (int k = 0; k < corners.vertexCount(); ++k)
            EXPECT_EQ(Vec3(0, 0, 0), mesh->vertexTexCoord(corners.v(k).idx(), f));
    }
}

TEST(MeshShell, ClosedCubeBecomesTwoNestedSurfacesAndShellsAgain)
{
    SharedPointer<Mesh> mesh = makeCube();
    MeshShell shell(mesh);
    shell.doShell(0.25f, Vec3(0, 0, 0));

    // No boundary, so no quadrilaterals: 8 copies and 6 reversed faces.
    ASSERT_EQ(16, mesh->vertexCount());
    ASSERT_EQ(12, mesh->faceCount());
    EXPECT_EQ(0, boundaryHalfedges(*mesh));
    // The source corners move out along their normals, (+-1, +-1, +-1) / sqrt(3) times 0.25, to a
    // cube of side 1 + 2 * 0.25 / sqrt(3); the copy stays the unit cube, facing inward.
    const float side = 1.0f + 0.5f / std::sqrt(3.0f);
    EXPECT_NEAR(side * side * side, signedVolume(*mesh, 0, 6), 1e-4f);
    EXPECT_NEAR(-1.0f, signedVolume(*mesh, 6, 12), 1e-5f);
    const float offset = 0.25f / std::sqrt(3.0f);
    expectNear(Vec3(1 + offset, 1 + offset, 1 + offset), mesh->vertex(7));

    // The same tool shells the shelled mesh: both surfaces are copied, again without quads. The
    // outer surface moves out once more; the inner one, whose stored normals are the copies' zero,
    // stays where it is.
    shell.doShell(0.25f, Vec3(0, 0, 0));
    EXPECT_EQ(32, mesh->vertexCount());
    EXPECT_EQ(24, mesh->faceCount());
    EXPECT_EQ(0, boundaryHalfedges(*mesh));
    const float grown = 1.0f + 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(grown * grown * grown, signedVolume(*mesh, 0, 6), 1e-4f);
    EXPECT_NEAR(-1.0f, signedVolume(*mesh, 6, 12), 1e-5f);
    EXPECT_NEAR(-side * side * side, signedVolume(*mesh, 12, 18), 1e-4f);
    EXPECT_NEAR(1.0f, signedVolume(*mesh, 18, 24), 1e-5f);
}

TEST(MeshShell, VerticesWithoutFacesAndDeletedFacesTakeNoPart)
{
    // Vertex 0 lies in no face and its normal points down; the square's corners are 1..4 and
    // a second square on vertices 5..8 is deleted without compaction.
    SharedPointer<Mesh> mesh(new Mesh);
    mesh->addVertex(Vec3(5, 5, 5));
    for (int square = 0; square < 2; ++square) {
        for (int i = 0; i < 4; ++i)
            mesh->addVertex(Vec3(float(i == 1 || i == 2) + 3 * square, float(i >= 2), 0.0f));
        const int v = 1 + 4 * square;
        mesh->addFace(
            {VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + 2), VertexHandle(v + 3)});
    }
    mesh->updateNormals(true, true);
    mesh->setVertexNormal(VertexHandle(0), Vec3(0, 0, -1));
    mesh->deleteFace(FaceHandle(1), false);

    // The lowest vertex in a face (1, normal +z) decides: the source layer moves up.
    MeshShell(mesh).doShell(0.0f, Vec3(0, 0, 1));
    EXPECT_EQ(9 + 4, mesh->vertexCount());
    // The deleted face stays deleted; 1 + 1 + 4 live faces after it.
    EXPECT_EQ(2 + 1 + 4, mesh->faceCount());
    EXPECT_TRUE(mesh->faceStatus(1).deleted());
    EXPECT_EQ(Vec3(5, 5, 5), mesh->vertex(0));
    for (int v = 1; v <= 4; ++v)
        EXPECT_EQ(1.0f, mesh->vertex(v)[2]) << "vertex " << v;
    for (int v = 5; v < 13; ++v)
        EXPECT_EQ(0.0f, mesh->vertex(v)[2]) << "vertex " << v;
    EXPECT_NEAR(1.0f, signedVolume(*mesh), 1e-5f);
}

TEST(MeshShell, VertexWhoseMovedPositionIsNoNumberStays)
{
    SharedPointer<Mesh> mesh = makeSquare();
    mesh->setVertexNormal(VertexHandle(2), Vec3(notANumber, 0, 1));
    MeshShell(mesh).doShell(0.5f, Vec3(0, 0, 0));
    ASSERT_EQ(8, mesh->vertexCount());
    EXPECT_EQ(Vec3(1, 1, 0), mesh->vertex(2));
    for (int v : {0, 1, 3})
        EXPECT_EQ(0.5f, mesh->vertex(v)[2]) << "vertex " << v;
}

TEST(MeshShell, MeshWithoutFacesOrWithInputsThatAreNoNumbersIsLeftAlone)
{
    struct Case
    {
        const char *name;
        // 0 the square, 1 vertices only, 2 the square with its face deleted, 3 empty.
        int shape;
        float thickness;
        Vec3 direction;
    };
    const Case cases[] = {
        {"empty mesh", 3, 0.5f, Vec3(0, 0, 0)},
        {"vertices only", 1, 0.5f, Vec3(0, 0, 0)},
        {"only a deleted face", 2, 0.5f, Vec3(0, 0, 1)},
        {"thickness no number", 0, notANumber, Vec3(0, 0, 0)},
        {"thickness infinite", 0, -infinity, Vec3(0, 0, 0)},
        {"direction infinite", 0, 0.5f, Vec3(0, infinity, 0)},
        {"direction no number", 0, 0.5f, Vec3(notANumber, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = c.shape == 3 ? SharedPointer<Mesh>(new Mesh) : makeSquare();
        if (c.shape == 1 || c.shape == 2)
            mesh->deleteFace(FaceHandle(0), false);
        if (c.shape == 1)
            mesh->collectGarbage();
        const int vertices = mesh->vertexCount();
        const int faces = mesh->faceCount();
        const int edges = mesh->edgeCount();
        const unsigned long long generation = mesh->editGeneration();

        MeshShell(mesh).doShell(c.thickness, c.direction);
        EXPECT_EQ(vertices, mesh->vertexCount());
        EXPECT_EQ(faces, mesh->faceCount());
        EXPECT_EQ(edges, mesh->edgeCount());
        EXPECT_EQ(generation, mesh->editGeneration());
        for (int v = 0; v < vertices; ++v)
            EXPECT_EQ(0.0f, mesh->vertex(v)[2]);
    }
}

// A layer large enough to be moved on several threads moves every vertex by the rule, to the
// bit: a positive thickness moves each source vertex along its normal and leaves its copy where
// the vertex was, a negative one moves the copies instead, and a direction moves the layer whose
// normals it follows by itself. A reshell to the next step's values writes the same positions.
TEST(MeshShell, LargeLayerMovesEveryVertexByTheRule)
{
    SharedPointer<Mesh> sheet = gridMeshOf(
        190, 190, [](int x, int y) { return 0.25f * std::sin(0.1f * float(x * y)); }, withNormals);
    const int count = sheet->vertexCount();
    ASSERT_GT(count, 32768);
    struct Case
    {
        const char *name;
        float thickness;
        Vec3 direction;
    };
    const Case cases[] = {
        {"thickness out", 0.5f, Vec3(0, 0, 0)},
        {"thickness in", -0.25f, Vec3(0, 0, 0)},
        {"direction", 0.0f, Vec3(0.125f, 0.0f, 1.0f)},
    };
    // Where the case puts source vertex v and its copy.
    const auto expected = [&sheet](const Case &c, int v, bool copy) {
        const OpenMesh::Vec3f p = cvt(sheet->vertex(v));
        const bool along
            = c.direction[0] == 0.0f && c.direction[1] == 0.0f && c.direction[2] == 0.0f;
        const OpenMesh::Vec3f offset
            = along ? cvt(sheet->vertexNormal(v)) * c.thickness : cvt(c.direction);
        // The grid faces +z, so a direction with a positive z moves the source layer.
        const bool sourceMoves = along ? c.thickness > 0.0f : c.direction[2] > 0.0f;
        return copy == sourceMoves ? p : OpenMesh::Vec3f(p + offset);
    };
    SharedPointer<Mesh> previous;
    MeshShellLayout layout;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> shelled(new Mesh(sheet.reference()));
        MeshShellLayout caseLayout;
        MeshShell(shelled).doShell(c.thickness, c.direction, &caseLayout);
        ASSERT_TRUE(caseLayout.valid);
        if (previous) {
            ASSERT_TRUE(MeshShell::reshell(
                sheet.reference(), previous.reference(), layout, c.thickness, c.direction));
        }
        for (const SharedPointer<Mesh> &mesh : {shelled, previous}) {
            if (!mesh)
                continue;
            const MeshKernel &k = mesh->getMeshData().data();
            for (int v = 0; v < count; ++v) {
                const int copy = caseLayout.copies[std::size_t(v)];
                ASSERT_GE(copy, count);
                ASSERT_TRUE(k.point(OpenMesh::VertexHandle(v)) == expected(c, v, false)) << v;
                ASSERT_TRUE(k.point(OpenMesh::VertexHandle(copy)) == expected(c, v, true)) << v;
            }
        }
        previous = shelled;
        layout = caseLayout;
    }
}
