// Normals of the mesh (face, vertex and angle-limited corner normals), orientation and inversion,
// whole-mesh selection and lock flags, and the transform of all positions.

#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "ltu_statusobserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Facetry;

namespace {

const float pi = 3.14159265358979f;

// The unit cube [0, 1]^3 with every face counter-clockwise seen from outside. Faces: 0 bottom
// (-z), 1 top (+z), 2 front (-y), 3 back (+y), 4 left (-x), 5 right (+x).
void buildCube(Mesh &mesh)
{
    for (int i = 0; i < 8; ++i) {
        const int x = (i == 1 || i == 2 || i == 5 || i == 6) ? 1 : 0;
        const int y = (i == 2 || i == 3 || i == 6 || i == 7) ? 1 : 0;
        mesh.addVertex(Vec3(float(x), float(y), float(i / 4)));
    }
    const int faces[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (const auto &face : faces) {
        mesh.addFace({VertexHandle(face[0]), VertexHandle(face[1]), VertexHandle(face[2]),
            VertexHandle(face[3])});
    }
}

const Vec3 cubeFaceNormals[6]
    = {Vec3(0, 0, -1), Vec3(0, 0, 1), Vec3(0, -1, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(1, 0, 0)};

// The outward smooth normal at a cube corner: the normalised sum of its three face normals.
Vec3 cubeCornerNormal(const Vec3 &position)
{
    const float k = 1.0f / std::sqrt(3.0f);
    return Vec3(
        position.x() > 0.5f ? k : -k, position.y() > 0.5f ? k : -k, position.z() > 0.5f ? k : -k);
}

// Two unit quads meeting along the y axis, each tilted up by 10 degrees: a shallow valley whose
// faces meet at 20 degrees. Face 0 (left) has the normal (sin 10, 0, cos 10), face 1 (right)
// (-sin 10, 0, cos 10). Vertices 0 and 1 lie on the fold.
void buildValley(Mesh &mesh)
{
    const float c = std::cos(10.0f * pi / 180.0f);
    const float s = std::sin(10.0f * pi / 180.0f);
    const VertexHandle m0 = mesh.addVertex(Vec3(0, 0, 0));
    const VertexHandle m1 = mesh.addVertex(Vec3(0, 1, 0));
    const VertexHandle l0 = mesh.addVertex(Vec3(-c, 0, s));
    const VertexHandle l1 = mesh.addVertex(Vec3(-c, 1, s));
    const VertexHandle r0 = mesh.addVertex(Vec3(c, 0, s));
    const VertexHandle r1 = mesh.addVertex(Vec3(c, 1, s));
    mesh.addFace({l0, m0, m1, l1});
    mesh.addFace({m0, r0, r1, m1});
}

Vec3 halfedgeNormal(Mesh &mesh, OpenMesh::HalfedgeHandle h)
{
    return cvt(mesh.getMeshData().data().normal(h));
}

void expectNear(const Vec3 &actual, const Vec3 &expected, float tolerance = 1e-6f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// Records every report as one line.
class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { events.push_back("started"); }
    void statusChanged(const QString &text) override
    {
        events.push_back("status " + text.toStdString());
    }
    void operationStarted(double share) override
    {
        events.push_back("operation " + std::to_string(share));
    }
    void completePercentChanged(double current, double total) override
    {
        events.push_back("progress " + std::to_string(current) + " " + std::to_string(total));
    }
    void completed() override { events.push_back("completed"); }
    bool cancelationRequested() override { return false; }

    std::vector<std::string> events;
};

} // namespace

TEST(MeshNormalsTest, CubeFaceAndVertexNormals)
{
    Mesh mesh;
    buildCube(mesh);
    mesh.updateNormals(true, true);
    for (int f = 0; f < 6; ++f)
        expectNear(mesh.faceNormal(f), cubeFaceNormals[f]);
    for (int v = 0; v < 8; ++v)
        expectNear(mesh.vertexNormal(v), cubeCornerNormal(mesh.vertex(v)));
}

TEST(MeshNormalsTest, CornerNormalsFollowTheSmoothShadingAngle)
{
    Mesh mesh;
    buildCube(mesh);
    mesh.updateNormals(true, true);
    const MeshKernel &kernel = mesh.getMeshData();

    // 30 degrees: the cube's faces meet at 90, so every corner keeps its own face's normal.
    mesh.setSmoothShadingAngle(30.0f);
    for (int i = 0; i < int(kernel.n_halfedges()); ++i) {
        const OpenMesh::HalfedgeHandle h(i);
        expectNear(halfedgeNormal(mesh, h), mesh.faceNormal(kernel.face_handle(h).idx()));
    }

    // 100 degrees: the three corners at a cube vertex share the vertex's smooth normal.
    mesh.setSmoothShadingAngle(100.0f);
    for (int i = 0; i < int(kernel.n_halfedges()); ++i) {
        const OpenMesh::HalfedgeHandle h(i);
        const Vec3 position = mesh.vertex(kernel.to_vertex_handle(h).idx());
        expectNear(halfedgeNormal(mesh, h), cubeCornerNormal(position));
    }
}

TEST(MeshNormalsTest, CornerNormalsSmoothOnlyAcrossShallowFolds)
{
    const float c = std::cos(10.0f * pi / 180.0f);
    const float s = std::sin(10.0f * pi / 180.0f);
    const Vec3 left(s, 0, c);
    const Vec3 right(-s, 0, c);

    Mesh mesh;
    buildValley(mesh);
    mesh.updateNormals(true, true);
    expectNear(mesh.faceNormal(0), left);
    expectNear(mesh.faceNormal(1), right);
    const MeshKernel &kernel = mesh.getMeshData();

    struct Case
    {
        float angle;
        bool smoothOnFold;
    };
    // The faces meet at 20 degrees: cos 30 < cos 20 < cos 15.
    for (const Case &c : {Case {30.0f, true}, Case {15.0f, false}}) {
        mesh.setSmoothShadingAngle(c.angle);
        for (int f = 0; f < 2; ++f) {
            for (auto it = kernel.cfh_ccwiter(OpenMesh::FaceHandle(f)); it.is_valid(); ++it) {
                const bool onFold = kernel.to_vertex_handle(*it).idx() < 2;
                const Vec3 expected
                    = onFold && c.smoothOnFold ? Vec3(0, 0, 1) : (f == 0 ? left : right);
                expectNear(halfedgeNormal(mesh, *it), expected, 1e-5f);
            }
        }
    }
}

TEST(MeshNormalsTest, CornerWithoutAnyFaceWithinTheAngleTakesItsFaceNormal)
{
    // The initial angle of 0 gives the threshold cos 0 = 1, which no face passes.
    Mesh mesh;
    buildCube(mesh);
    mesh.updateNormals(true, true);
    const MeshKernel &kernel = mesh.getMeshData();
    for (int i = 0; i < int(kernel.n_halfedges()); ++i) {
        const OpenMesh::HalfedgeHandle h(i);
        const Vec3 n = halfedgeNormal(mesh, h);
        ASSERT_TRUE(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]));
        expectNear(n, mesh.faceNormal(kernel.face_handle(h).idx()));
    }
}

TEST(MeshNormalsTest, PartialUpdatesLeaveTheOtherNormalsAlone)
{
    Mesh mesh;
    buildValley(mesh);
    MeshKernel &kernel = mesh.getMeshData();
    const Vec3 marker(7, 8, 9);
    mesh.setVertexNormal(VertexHandle(0), marker);
    const OpenMesh::HalfedgeHandle corner = kernel.halfedge_handle(OpenMesh::FaceHandle(0));
    kernel.set_normal(corner, cvt(marker));
    mesh.setFaceNormal(FaceHandle(1), marker);

    mesh.updateNormals(true, false);
    EXPECT_EQ(mesh.vertexNormal(0), marker);
    EXPECT_EQ(halfedgeNormal(mesh, corner), marker);
    EXPECT_NE(mesh.faceNormal(1), marker);

    // A boundary halfedge belongs to no corner and keeps whatever it holds.
    OpenMesh::HalfedgeHandle boundary;
    for (int i = 0; i < int(kernel.n_halfedges()) && !boundary.is_valid(); ++i) {
        if (kernel.is_boundary(OpenMesh::HalfedgeHandle(i)))
            boundary = OpenMesh::HalfedgeHandle(i);
    }
    ASSERT_TRUE(boundary.is_valid());
    kernel.set_normal(boundary, cvt(marker));
    mesh.updateNormals(true, true);
    mesh.setSmoothShadingAngle(45.0f);
    EXPECT_EQ(halfedgeNormal(mesh, boundary), marker);
    EXPECT_NE(halfedgeNormal(mesh, corner), marker);
}

TEST(MeshNormalsTest, OrientationTurnsEveryNormalTowardsTheDirection)
{
    Mesh mesh;
    buildCube(mesh);
    mesh.updateNormals(true, true);
    std::vector<FaceT<VertexHandle>> cornersBefore;
    for (int f = 0; f < 6; ++f)
        cornersBefore.push_back(mesh.face(f));

    // Into the cube through the bottom face: every normal turns inwards.
    RecordingObserver observer;
    mesh.setOrientation(FaceHandle(0), Vec3(0, 0, 1), &observer);
    for (int f = 0; f < 6; ++f) {
        expectNear(mesh.faceNormal(f), -cubeFaceNormals[f]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(mesh.face(f).v(i), cornersBefore[f].v(i));
    }
    for (int v = 0; v < 8; ++v)
        expectNear(mesh.vertexNormal(v), -cubeCornerNormal(mesh.vertex(v)));

    std::vector<std::string> expected {
        "started", "operation " + std::to_string(1.0), "status Updating normals..."};
    for (int i = 0; i < 6; ++i) {
        const double fraction = double(float(i) / 6.0f);
        expected.push_back("progress " + std::to_string(fraction) + " " + std::to_string(fraction));
    }
    expected.push_back("completed");
    EXPECT_EQ(observer.events, expected);

    // A direction perpendicular to the face keeps every face's own winding; no observer is fine.
    mesh.setOrientation(FaceHandle(0), Vec3(1, 0, 0), nullptr);
    for (int f = 0; f < 6; ++f)
        expectNear(mesh.faceNormal(f), cubeFaceNormals[f]);
    for (int v = 0; v < 8; ++v)
        expectNear(mesh.vertexNormal(v), cubeCornerNormal(mesh.vertex(v)));
}

TEST(MeshNormalsTest, InvertingTwiceRestoresTheNormals)
{
    Mesh mesh;
    buildCube(mesh);
    mesh.updateNormals(true, true);

    mesh.invertNormals(true, false);
    expectNear(mesh.faceNormal(3), -cubeFaceNormals[3]);
    expectNear(mesh.vertexNormal(6), cubeCornerNormal(mesh.vertex(6)));

    mesh.invertNormals(true, true);
    expectNear(mesh.faceNormal(3), cubeFaceNormals[3]);
    expectNear(mesh.vertexNormal(6), -cubeCornerNormal(mesh.vertex(6)));

    mesh.invertNormals(false, true);
    for (int f = 0; f < 6; ++f)
        expectNear(mesh.faceNormal(f), cubeFaceNormals[f]);
    for (int v = 0; v < 8; ++v)
        expectNear(mesh.vertexNormal(v), cubeCornerNormal(mesh.vertex(v)));
}

TEST(MeshNormalsTest, SelectionQueriesAndSettersCoverEverySlot)
{
    Mesh mesh;
    buildCube(mesh);
    mesh.deleteFace(FaceHandle(2), false);

    std::vector<FaceHandle> faces {FaceHandle(9)};
    mesh.getSelectedFaces(faces, false);
    ASSERT_EQ(faces.size(), 7u);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(faces[f + 1].idx(), f);

    mesh.setFaceStatus(4, StatusInfo(StatusInfo::Selected));
    faces.clear();
    mesh.getSelectedFaces(faces, true);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].idx(), 4);

    mesh.setFacesSelection(true);
    mesh.setEdgesSelection(true);
    mesh.setVerticesSelection(true);
    std::vector<EdgeHandle> edges;
    std::vector<VertexHandle> vertices;
    faces.clear();
    mesh.getSelectedFaces(faces, true);
    mesh.getSelectedEdges(edges, true);
    mesh.getSelectedVertices(vertices, true);
    EXPECT_EQ(faces.size(), 6u);
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(vertices.size(), 8u);

    mesh.setEdgesSelection(false);
    edges.clear();
    mesh.getSelectedEdges(edges, true);
    EXPECT_TRUE(edges.empty());
    mesh.getSelectedEdges(edges, false);
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_TRUE(mesh.faceStatus(2).deleted());
}

TEST(MeshNormalsTest, LockingMarksEveryElement)
{
    Mesh mesh;
    buildCube(mesh);
    mesh.setLocked(true);
    for (int v = 0; v < 8; ++v)
        EXPECT_TRUE(mesh.vertexStatus(v).locked());
    for (int e = 0; e < 12; ++e)
        EXPECT_TRUE(mesh.edgeStatus(e).locked());
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(mesh.faceStatus(f).locked());
    mesh.setLocked(false);
    EXPECT_FALSE(mesh.vertexStatus(3).locked());
    EXPECT_FALSE(mesh.edgeStatus(3).locked());
    EXPECT_FALSE(mesh.faceStatus(3).locked());
}

TEST(MeshNormalsTest, TransformMovesPositionsAndLeavesNormals)
{
    Mesh mesh;
    buildCube(mesh);
    mesh.updateNormals(true, true);
    std::vector<Vec3> before;
    for (int v = 0; v < 8; ++v)
        before.push_back(mesh.vertex(v));

    mesh.transform(MatrixUtilsT<float>::translation3D(1, 2, 3));
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(mesh.vertex(v), before[v] + Vec3(1, 2, 3));
        expectNear(mesh.vertexNormal(v), cubeCornerNormal(before[v]));
    }
    expectNear(mesh.faceNormal(5), Vec3(1, 0, 0));

    // Column vectors: a quarter turn about +z takes +x to +y.
    Mesh quarter;
    quarter.addVertex(Vec3(1, 0, 0));
    quarter.transform(MatrixUtilsT<float>::rotateAxis3D(Vec3(0, 0, 1), pi / 2.0f));
    expectNear(quarter.vertex(0), Vec3(0, 1, 0));
}

TEST(MeshNormalsTest, LargeMeshesGetEveryNormalAsTheKernelComputesIt)
{
    // Large enough for the normals to be computed on several threads: a bumpy 182 x 182 sheet
    // (33,124 faces, 33,489 vertices, 133,224 halfedges) with a deleted face.
    const int n = 182;
    SharedPointer<Mesh> mesh(new Mesh);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            mesh->addVertex(Vec3(
                float(i), float(j), 0.7f * std::sin(float(i) * 0.6f) * std::cos(float(j) * 0.45f)));
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            mesh->addFace({VertexHandle(a), VertexHandle(a + 1), VertexHandle(a + n + 2),
                VertexHandle(a + n + 1)});
        }
    }
    mesh->deleteFace(FaceHandle(n * n / 2), false);
    mesh->setSmoothShadingAngle(30.0f);
    mesh->updateNormals(true, true);

    // The kernel's own passes over a copy give the same face and vertex normals, bit for bit.
    Mesh reference(*mesh);
    MeshKernel &expected = reference.getMeshData().data();
    expected.update_face_normals();
    expected.update_vertex_normals();
    const MeshKernel &kernel = mesh->getMeshData().data();
    int differing = 0;
    for (int f = 0; f < mesh->faceCount(); ++f)
        differing
            += kernel.normal(OpenMesh::FaceHandle(f)) == expected.normal(OpenMesh::FaceHandle(f))
            ? 0
            : 1;
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        differing += kernel.normal(OpenMesh::VertexHandle(v))
                == expected.normal(OpenMesh::VertexHandle(v))
            ? 0
            : 1;
    }
    EXPECT_EQ(differing, 0);

    // Every corner normal, bit for bit, as its definition reads for that halfedge alone: the mean
    // of the face normals around its target (in the kernel's circulation order) within the angle
    // of its own face, normalised.
    const float threshold = std::cos(30.0f * 0.017453292f);
    int differingCorners = 0;
    int corners = 0;
    for (const OpenMesh::HalfedgeHandle h : kernel.all_halfedges()) {
        const OpenMesh::FaceHandle own = kernel.face_handle(h);
        if (!own.is_valid())
            continue;
        ++corners;
        OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
        int used = 0;
        for (auto it = kernel.cvf_cwiter(kernel.to_vertex_handle(h)); it.is_valid(); ++it) {
            if (OpenMesh::dot(kernel.normal(*it), kernel.normal(own)) > threshold) {
                sum += kernel.normal(*it);
                ++used;
            }
        }
        const OpenMesh::Vec3f mean = used > 0 ? sum / float(used) : kernel.normal(own);
        differingCorners += kernel.normal(h) == mean / mean.norm() ? 0 : 1;
    }
    EXPECT_EQ(corners, 4 * (n * n - 1));
    EXPECT_EQ(differingCorners, 0);

    // Flattened, every face, vertex and corner normal is exactly +z: none was left out.
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        Vec3 p = mesh->vertex(v);
        p[2] = 0.0f;
        mesh->setVertex(VertexHandle(v), p);
    }
    mesh->updateNormals(true, true);
    const OpenMesh::Vec3f up(0.0f, 0.0f, 1.0f);
    int notUp = 0;
    for (int h = 0; h < int(kernel.n_halfedges()); ++h) {
        const OpenMesh::HalfedgeHandle halfedge(h);
        if (kernel.face_handle(halfedge).is_valid())
            notUp += kernel.normal(halfedge) == up ? 0 : 1;
    }
    for (int v = 0; v < mesh->vertexCount(); ++v)
        notUp += kernel.normal(OpenMesh::VertexHandle(v)) == up ? 0 : 1;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        if (!kernel.status(OpenMesh::FaceHandle(f)).deleted())
            notUp += kernel.normal(OpenMesh::FaceHandle(f)) == up ? 0 : 1;
    }
    EXPECT_EQ(notUp, 0);
}
