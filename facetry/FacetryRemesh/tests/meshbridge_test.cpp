// The bridge between two face areas: the tunnel through a divided cube, the selections that are
// refused, and a ring that the kernel refuses whole, which must leave the mesh as it was.

#include "FacetryMeshBridge.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

using namespace Facetry;

namespace {

// A closed cube [0, 1]^3 whose six sides are each split into n x n quads, counter-clockwise seen
// from outside. Lattice points (integer coordinates 0..n) are shared between sides.
class DividedCube
{
public:
    explicit DividedCube(int n)
        : mesh(new Mesh)
        , m_n(n)
    {
        using L = std::array<int, 3>;
        // Per side: origin, u, v with u x v the outward normal.
        const std::array<std::array<L, 3>, 6> sides = {{
            {L {0, 0, n}, L {1, 0, 0}, L {0, 1, 0}}, // top, +z
            {L {0, 0, 0}, L {0, 1, 0}, L {1, 0, 0}}, // bottom, -z
            {L {n, 0, 0}, L {0, 1, 0}, L {0, 0, 1}}, // +x
            {L {0, 0, 0}, L {0, 0, 1}, L {0, 1, 0}}, // -x
            {L {0, n, 0}, L {0, 0, 1}, L {1, 0, 0}}, // +y
            {L {0, 0, 0}, L {1, 0, 0}, L {0, 0, 1}}, // -y
        }};
        for (int side = 0; side < 6; ++side) {
            const auto &s = sides[side];
            for (int b = 0; b < n; ++b) {
                for (int a = 0; a < n; ++a) {
                    const FaceHandle face = mesh->addFace({point(s, a, b), point(s, a + 1, b),
                        point(s, a + 1, b + 1), point(s, a, b + 1)});
                    faces[{side, a, b}] = face;
                }
            }
        }
        mesh->updateNormals(true, true);
    }

    // Side 0 is the top (z = 1), side 1 the bottom (z = 0); a and b count quads along u and v.
    FaceHandle face(int side, int a, int b) const { return faces.at({side, a, b}); }

    SharedPointer<Mesh> mesh;

private:
    VertexHandle point(const std::array<std::array<int, 3>, 3> &s, int a, int b)
    {
        std::array<int, 3> p;
        for (int i = 0; i < 3; ++i)
            p[i] = s[0][i] + a * s[1][i] + b * s[2][i];
        const auto found = m_vertices.find(p);
        if (found != m_vertices.end())
            return found->second;
        const VertexHandle vertex
            = mesh->addVertex(Vec3(float(p[0]) / m_n, float(p[1]) / m_n, float(p[2]) / m_n));
        m_vertices[p] = vertex;
        return vertex;
    }

    int m_n;
    std::map<std::array<int, 3>, VertexHandle> m_vertices;
    std::map<std::array<int, 3>, FaceHandle> faces;
};

int liveFaces(const Mesh &mesh)
{
    int count = 0;
    for (int f = 0; f < mesh.faceCount(); ++f)
        count += mesh.faceStatus(f).deleted() ? 0 : 1;
    return count;
}

// Whether every edge has a face on both sides (a closed surface).
bool closed(const Mesh &mesh)
{
    const MeshKernel &kernel = mesh.getMeshData();
    for (auto edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            return false;
    }
    return true;
}

TEST(MeshBridge, TunnelJoinsEachHoleCornerToTheOneStraightAcross)
{
    struct Case
    {
        int n;
        // The patch on top and bottom: quads first..last along both directions.
        int first;
        int last;
        int quads;
        int isolatedVertices;
    };
    // n = 3: the centre quads; 54 - 2 + 4 faces, 6 * 16 - 12 * 4 + 8 = 56 vertices.
    // n = 4: the 2 x 2 centre patches, each with one inner vertex that stays without faces;
    // 96 - 8 + 8 faces, 6 * 25 - 12 * 5 + 8 = 98 vertices.
    for (const Case &c : {Case {3, 1, 1, 4, 0}, Case {4, 1, 2, 8, 2}}) {
        SCOPED_TRACE(testing::Message() << "n " << c.n);
        DividedCube cube(c.n);
        Mesh &mesh = cube.mesh.reference();
        const int vertices = mesh.vertexCount();
        const int faces = mesh.faceCount();

        // Bad handles in the list are left out: none, out of range, repeated.
        std::vector<FaceHandle> selection = {FaceHandle(), FaceHandle(9999)};
        for (int side : {0, 1}) {
            for (int a = c.first; a <= c.last; ++a) {
                for (int b = c.first; b <= c.last; ++b)
                    selection.push_back(cube.face(side, a, b));
            }
        }
        selection.push_back(selection.back());

        MeshBridge bridge(cube.mesh);
        bridge.bridge(selection);
        const std::vector<FaceDynHandle> ids = bridge.getUndoInfo();
        ASSERT_EQ(size_t(c.quads), ids.size());
        EXPECT_EQ(faces - 2 * (c.last - c.first + 1) * (c.last - c.first + 1) + c.quads,
            mesh.faceCount());
        EXPECT_EQ(
            faces - 2 * (c.last - c.first + 1) * (c.last - c.first + 1) + c.quads, liveFaces(mesh));
        EXPECT_EQ(vertices, mesh.vertexCount());
        int isolated = 0;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            std::vector<FaceHandle> around;
            mesh.facesForVertex(VertexHandle(v), around);
            isolated += around.empty() ? 1 : 0;
        }
        EXPECT_EQ(c.isolatedVertices, isolated);
        EXPECT_TRUE(closed(mesh));

        // Each tunnel wall stands upright in one plane x = k / n or y = k / n, two corners on
        // each hole.
        std::vector<FaceHandle> walls;
        mesh.getFaceHandles(ids, walls);
        for (const FaceHandle &wall : walls) {
            ASSERT_TRUE(wall.isValid());
            const FaceT<VertexHandle> corners = mesh.face(wall);
            ASSERT_EQ(4, corners.vertexCount());
            int top = 0;
            bool sameX = true;
            bool sameY = true;
            for (int i = 0; i < 4; ++i) {
                const Vec3 p = mesh.vertex(corners.v(i));
                const Vec3 first = mesh.vertex(corners.v(0));
                top += p.z() > 0.5f ? 1 : 0;
                sameX = sameX && std::abs(p.x() - first.x()) < 1e-6f;
                sameY = sameY && std::abs(p.y() - first.y()) < 1e-6f;
            }
            EXPECT_EQ(2, top);
            EXPECT_TRUE(sameX != sameY);
        }
    }
}

// The kernel data of one face, by ids, for comparing a mesh before and after.
struct FaceRecord
{
    std::vector<std::int64_t> corners;
    std::vector<std::pair<float, float>> uvs;
    unsigned int status = 0;
    int texture = 0;
    int material = 0;

    bool operator==(const FaceRecord &other) const
    {
        return corners == other.corners && uvs == other.uvs && status == other.status
            && texture == other.texture && material == other.material;
    }
};

std::map<std::int64_t, FaceRecord> faceRecords(const Mesh &mesh)
{
    std::map<std::int64_t, FaceRecord> records;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.faceStatus(f).deleted())
            continue;
        FaceRecord record;
        const FaceT<VertexHandle> corners = mesh.face(f);
        // Rotated to start at the smallest vertex id: a face put back may start elsewhere.
        int start = 0;
        for (int i = 1; i < corners.vertexCount(); ++i) {
            if (mesh.vertexDynHandle(corners.v(i)).idx()
                < mesh.vertexDynHandle(corners.v(start)).idx())
                start = i;
        }
        for (int k = 0; k < corners.vertexCount(); ++k) {
            const VertexHandle v = corners.v((start + k) % corners.vertexCount());
            record.corners.push_back(mesh.vertexDynHandle(v).idx());
            const Vec3 uv = mesh.vertexTexCoord(v.idx(), f);
            record.uvs.emplace_back(uv.x(), uv.y());
        }
        const MeshKernel &kernel = mesh.getMeshData();
        record.status = kernel.status(OpenMesh::FaceHandle(f)).bits();
        record.texture = mesh.textureId(f);
        record.material = mesh.materialId(f);
        records[mesh.faceDynHandle(FaceHandle(f)).idx()] = record;
    }
    return records;
}

TEST(MeshBridge, RingRefusedWholePutsTheCutFacesBack)
{
    // Every quadrilateral between the top and the bottom of an undivided cube would reuse a
    // vertical edge that has faces on both sides already, so the kernel refuses all four.
    DividedCube cube(1);
    Mesh &mesh = cube.mesh.reference();
    const FaceHandle top = cube.face(0, 0, 0);
    const FaceHandle bottom = cube.face(1, 0, 0);
    StatusInfo selected = mesh.faceStatus(top);
    selected.setSelected(true);
    mesh.setFaceStatus(top, selected);
    mesh.setFaceStatus(bottom, selected);
    mesh.setTextureId(top.idx(), 2);
    mesh.setMaterialId(bottom.idx(), 3);
    const FaceT<VertexHandle> topCorners = mesh.face(top);
    for (int i = 0; i < topCorners.vertexCount(); ++i)
        mesh.setVertexTexCoord(topCorners.v(i).idx(), top.idx(), Vec3(0.25f * i, 0.5f, 0.0f));
    const Vec3 topNormal = mesh.faceNormal(top);
    for (int e = 0; e < mesh.edgeCount(); ++e)
        mesh.edgeDynHandle(EdgeHandle(e));
    const std::map<std::int64_t, FaceRecord> before = faceRecords(mesh);
    const std::int64_t topId = mesh.faceDynHandle(top).idx();

    MeshBridge bridge(cube.mesh);
    bridge.bridge({top, bottom});

    EXPECT_TRUE(bridge.getUndoInfo().empty());
    EXPECT_EQ(6, mesh.faceCount());
    EXPECT_EQ(8, mesh.vertexCount());
    EXPECT_EQ(12, mesh.edgeCount());
    EXPECT_TRUE(closed(mesh));
    EXPECT_TRUE(before == faceRecords(mesh));
    const FaceHandle restored = mesh.getFaceHandle(FaceDynHandle(topId));
    ASSERT_TRUE(restored.isValid());
    EXPECT_EQ(topNormal, mesh.faceNormal(restored));
}

TEST(MeshBridge, SelectionsThatAreNotTwoInnerAreasChangeNothing)
{
    // An open 4 x 4 grid for the border case.
    SharedPointer<Mesh> grid(new Mesh);
    for (int y = 0; y <= 4; ++y) {
        for (int x = 0; x <= 4; ++x)
            grid->addVertex(Vec3(float(x), float(y), 0.0f));
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int v = 5 * y + x;
            grid->addFace(
                {VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + 6), VertexHandle(v + 5)});
        }
    }
    DividedCube cube(3);

    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
        std::vector<FaceHandle> faces;
    };
    const std::vector<Case> cases = {
        {"empty", cube.mesh, {}},
        {"one area", cube.mesh, {cube.face(0, 1, 1), cube.face(0, 2, 1)}},
        {"three areas", cube.mesh, {cube.face(0, 1, 1), cube.face(1, 1, 1), cube.face(2, 1, 1)}},
        // Face 0 lies on the border; face 10 is inside.
        {"border", grid, {FaceHandle(0), FaceHandle(10)}},
        {"only bad handles", cube.mesh, {FaceHandle(), FaceHandle(54)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh &mesh = c.mesh.reference();
        const int vertices = mesh.vertexCount();
        const int faces = mesh.faceCount();
        const unsigned long long generation = mesh.editGeneration();

        MeshBridge bridge(c.mesh);
        bridge.bridge(c.faces);

        EXPECT_TRUE(bridge.getUndoInfo().empty());
        EXPECT_EQ(vertices, mesh.vertexCount());
        EXPECT_EQ(faces, mesh.faceCount());
        EXPECT_EQ(faces, liveFaces(mesh));
        EXPECT_EQ(generation, mesh.editGeneration());
    }
}

} // namespace
