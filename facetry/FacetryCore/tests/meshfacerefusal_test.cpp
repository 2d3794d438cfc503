// Faces the mesh refuses: corners missing or repeated, and what the half-edge kernel takes no face
// on. A refused face leaves the mesh as it was and makes the kernel log nothing; the kernel is
// never handed corners it would refuse or could not survive.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "gridmesh.h"

#include <OpenMesh/Core/System/omstream.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// What the kernel writes on its error stream from the making of this object on. The stream is
// joined once to one text for the whole run: the kernel's stream keeps what it was joined to.
class KernelErrors
{
public:
    KernelErrors()
        : m_start(log().str().size())
    { }
    std::string text()
    {
        omerr().flush();
        return log().str().substr(m_start);
    }

private:
    static std::ostringstream &log()
    {
        static std::ostringstream *text = [] {
            auto *made = new std::ostringstream;
            omerr().connect(*made);
            return made;
        }();
        return *text;
    }

    size_t m_start;
};

// Two triangles (v, a, b) and (v, c, d) that touch only at v: v has exactly two openings.
struct Bowtie
{
    VertexHandle v, a, b, c, d;
};

Bowtie buildBowtie(Mesh &mesh)
{
    Bowtie bowtie;
    bowtie.v = mesh.addVertex(Vec3(0, 0, 0));
    bowtie.a = mesh.addVertex(Vec3(1, 0, 0));
    bowtie.b = mesh.addVertex(Vec3(1, 1, 0));
    bowtie.c = mesh.addVertex(Vec3(-1, 0, 0));
    bowtie.d = mesh.addVertex(Vec3(-1, -1, 0));
    mesh.addFace({bowtie.v, bowtie.a, bowtie.b});
    mesh.addFace({bowtie.v, bowtie.c, bowtie.d});
    return bowtie;
}

struct RefusedCase
{
    const char *name;
    // Builds the mesh and gives the corners of the face to add.
    std::function<std::vector<VertexHandle>(Mesh &)> build;
};

} // namespace

TEST(MeshFaceRefusalTest, EveryKindOfRefusedFaceGivesTheInvalidHandleAndChangesNothing)
{
    const RefusedCase cases[] = {
        {"no corners",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                return std::vector<VertexHandle>();
            }},
        {"two corners",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                return std::vector<VertexHandle> {VertexHandle(0), VertexHandle(1)};
            }},
        {"an invalid handle",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                const VertexHandle p = mesh.addVertex(Vec3(5, 5, 0));
                const VertexHandle q = mesh.addVertex(Vec3(6, 5, 0));
                return std::vector<VertexHandle> {p, q, VertexHandle()};
            }},
        {"a handle past the vertices",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                const VertexHandle p = mesh.addVertex(Vec3(5, 5, 0));
                const VertexHandle q = mesh.addVertex(Vec3(6, 5, 0));
                return std::vector<VertexHandle> {p, q, VertexHandle(mesh.vertexCount())};
            }},
        {"a deleted vertex",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                const VertexHandle p = mesh.addVertex(Vec3(5, 5, 0));
                const VertexHandle q = mesh.addVertex(Vec3(6, 5, 0));
                const VertexHandle r = mesh.addVertex(Vec3(6, 6, 0));
                mesh.deleteVertex(r, false);
                return std::vector<VertexHandle> {p, q, r};
            }},
        // The quad a full turn of one step makes: each ring joined to itself.
        {"a quad on two corners, each twice",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                const VertexHandle p = mesh.addVertex(Vec3(5, 5, 0));
                const VertexHandle q = mesh.addVertex(Vec3(6, 5, 0));
                return std::vector<VertexHandle> {p, q, q, p};
            }},
        {"a corner repeated apart",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                const VertexHandle p = mesh.addVertex(Vec3(5, 5, 0));
                const VertexHandle q = mesh.addVertex(Vec3(6, 5, 0));
                const VertexHandle r = mesh.addVertex(Vec3(6, 6, 0));
                return std::vector<VertexHandle> {p, q, p, r};
            }},
        {"a triangle with one corner twice",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                return std::vector<VertexHandle> {
                    VertexHandle(0), VertexHandle(1), VertexHandle(1)};
            }},
        // The grid's centre vertex 4 is surrounded by faces.
        {"a corner inside the surface",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                const VertexHandle p = mesh.addVertex(Vec3(5, 5, 0));
                const VertexHandle q = mesh.addVertex(Vec3(6, 5, 0));
                return std::vector<VertexHandle> {VertexHandle(4), p, q};
            }},
        // The grid's bottom edge 0-1 has a face on one side only, but a triangle on the edge from
        // both sides closes it: the third face on it is refused either way round.
        {"an edge with faces on both sides",
            [](Mesh &mesh) {
                FacetryTest::buildGrid(mesh);
                const VertexHandle p = mesh.addVertex(Vec3(0.5f, -1, 0));
                mesh.addFace({VertexHandle(1), VertexHandle(0), p});
                const VertexHandle q = mesh.addVertex(Vec3(0.5f, -2, 0));
                return std::vector<VertexHandle> {VertexHandle(0), VertexHandle(1), q};
            }},
        // (a, v, b) runs along both sides of v that bound the triangle (v, a, b) from outside,
        // but they are apart on the boundary: the kernel could only move that triangle into its
        // own opening. The reverse order runs along b -> v, which already holds a face.
        {"a corner whose sides bound one run of faces",
            [](Mesh &mesh) {
                const Bowtie bowtie = buildBowtie(mesh);
                return std::vector<VertexHandle> {bowtie.a, bowtie.v, bowtie.b};
            }},
    };

    for (const RefusedCase &refused : cases) {
        SCOPED_TRACE(refused.name);
        Mesh mesh;
        const std::vector<VertexHandle> corners = refused.build(mesh);
        const int faces = mesh.faceCount();
        const int edges = mesh.edgeCount();
        const int vertices = mesh.vertexCount();
        KernelErrors errors;

        const FaceHandle face = mesh.addFace(corners);
        const FaceHandle fromArray = mesh.addFace(corners.data(), unsigned(corners.size()));

        EXPECT_FALSE(face.isValid());
        EXPECT_FALSE(fromArray.isValid());
        EXPECT_EQ(mesh.faceCount(), faces);
        EXPECT_EQ(mesh.edgeCount(), edges);
        EXPECT_EQ(mesh.vertexCount(), vertices);
        EXPECT_EQ(errors.text(), "");
    }
}

TEST(MeshFaceRefusalTest, NullCornersAreRefused)
{
    Mesh mesh;
    FacetryTest::buildGrid(mesh);

    EXPECT_FALSE(mesh.addFace(nullptr, 4).isValid());
    EXPECT_EQ(mesh.faceCount(), 4);
}

// Three triangles touching at v: a face from the first triangle's free side into v on to another
// triangle's free side, where these are apart on the boundary, is taken; the triangle between
// them is moved into the next opening of v's fan.
TEST(MeshFaceRefusalTest, FaceThatMovesARunOfFacesAsideIsTaken)
{
    Mesh mesh;
    const Bowtie bowtie = buildBowtie(mesh);
    const VertexHandle e = mesh.addVertex(Vec3(0, 2, 0));
    const VertexHandle f = mesh.addVertex(Vec3(-1, 2, 0));
    ASSERT_TRUE(mesh.addFace({bowtie.v, e, f}).isValid());
    MeshKernel &kernel = mesh.getMeshData();
    const OpenMesh::HalfedgeHandle incoming = kernel.find_halfedge(cvt(bowtie.a), cvt(bowtie.v));
    // Of the other two triangles' free outgoing sides at v, one does not follow a -> v.
    VertexHandle far;
    for (const VertexHandle candidate : {bowtie.d, f}) {
        if (kernel.next_halfedge_handle(incoming)
            != kernel.find_halfedge(cvt(bowtie.v), cvt(candidate)))
            far = candidate;
    }
    ASSERT_TRUE(far.isValid());
    KernelErrors errors;

    const FaceHandle face = mesh.addFace({bowtie.a, bowtie.v, far});

    EXPECT_TRUE(face.isValid());
    EXPECT_EQ(mesh.faceCount(), 4);
    EXPECT_TRUE(kernel.is_boundary(cvt(bowtie.v)));
    EXPECT_EQ(errors.text(), "");
}

// The check decides as the kernel does: random faces of three or four distinct corners over a
// small vertex set, each judged by the check and tried on a copy of the kernel, agree on every
// attempt; the accepted ones are then added, so the mesh grows through all the kernel's cases
// (free vertices, boundary corners, closed fans, patches moved aside).
TEST(MeshFaceRefusalTest, CheckAgreesWithTheKernelOnRandomFaces)
{
    std::mt19937 random(250);
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        Mesh mesh;
        for (int i = 0; i < 9; ++i)
            mesh.addVertex(Vec3(float(i % 3), float(i / 3), 0));
        MeshKernel &kernel = mesh.getMeshData();
        for (int attempt = 0; attempt < 60; ++attempt) {
            const int count = 3 + int(random() % 2);
            std::vector<int> pool = {0, 1, 2, 3, 4, 5, 6, 7, 8};
            std::shuffle(pool.begin(), pool.end(), random);
            std::vector<OpenMesh::VertexHandle> corners;
            for (int k = 0; k < count; ++k)
                corners.push_back(OpenMesh::VertexHandle(pool[size_t(k)]));

            const bool predicted = kernelTakesFace(kernel, corners.data(), corners.size());
            MeshKernel twin(kernel);
            bool taken = false;
            // The twin's refusals are expected: kept off the error stream.
            omerr().disable();
            taken = twin.add_face(corners).is_valid();
            omerr().enable();
            ASSERT_EQ(predicted, taken) << "round " << round << " attempt " << attempt;
            if (predicted) {
                ASSERT_TRUE(addKernelFace(kernel, OpenMesh::HPropHandleT<OpenMesh::Vec2f>(),
                    corners.data(), corners.size())
                                .is_valid());
                ++accepted;
            } else {
                ++refused;
            }
        }
    }
    // Both outcomes were met many times over.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}
