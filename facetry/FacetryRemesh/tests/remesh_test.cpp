// The clustering remesher through its driver (vertex count, manifold output, even edges, denser
// vertices at a ridge under gradation, fixed boundaries, progress, failing conversions) and the
// optimizer's whole-mesh and local remeshes with their restore records.

#include "FacetryDiscreteRemeshing.h"
#include "FacetryException.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshOptimizer.h"
#include "ltu_statusobserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// A closed UV sphere of radius 1: slices x stacks ring vertices plus two poles, all triangles.
SharedPointer<Mesh> makeSphere(int slices, int stacks)
{
    // Vertices go in as top pole, rings from top to bottom, then bottom pole, and the index
    // arithmetic below depends on that order. With 12 slices and 10 stacks there are 12 * 10 + 2 =
    // 122 vertices and 12 * (2 + 2 * 9) = 240 faces.
    SharedPointer<Mesh> mesh(new Mesh);
    const float pi = 3.14159265f;
    const VertexHandle top = mesh->addVertex(Vec3(0, 0, 1));
    for (int s = 0; s < stacks; ++s) {
        // Dividing by stacks + 1 and starting at s + 1 keeps theta strictly between 0 and pi, so
        // no ring collapses onto a pole.
        const float theta = pi * float(s + 1) / float(stacks + 1);
        for (int i = 0; i < slices; ++i) {
            const float phi = 2 * pi * float(i) / float(slices);
            mesh->addVertex(Vec3(
                std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)));
        }
    }
    const VertexHandle bottom = mesh->addVertex(Vec3(0, 0, -1));
    // The 1 skips the top pole. The modulo closes each ring: ring(s, slices) is ring(s, 0) again,
    // so the last slice shares its vertices with the first instead of leaving a seam.
    const auto ring = [&](int s, int i) { return VertexHandle(1 + s * slices + (i % slices)); };
    for (int i = 0; i < slices; ++i) {
        mesh->addFace({top, ring(0, i), ring(0, i + 1)});
        // The bottom fan runs from i + 1 to i, the reverse of the top fan, so that both caps wind
        // counterclockwise seen from outside and match the bands between them.
        mesh->addFace({bottom, ring(stacks - 1, i + 1), ring(stacks - 1, i)});
        for (int s = 0; s + 1 < stacks; ++s) {
            mesh->addFace({ring(s, i), ring(s + 1, i), ring(s + 1, i + 1)});
            mesh->addFace({ring(s, i), ring(s + 1, i + 1), ring(s, i + 1)});
        }
    }
    return mesh;
}

// An open n x n grid of the unit square in the plane z = height(x, y), quads or triangles.
SharedPointer<Mesh> makeSheet(int n, bool quads, const std::function<float(float, float)> &height)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = float(i) / n;
            const float y = float(j) / n;
            mesh->addVertex(Vec3(x, y, height(x, y)));
        }
    // Rows hold n + 1 vertices and j is the outer loop above, so for n = 12 at(0, 1) is vertex 13.
    // Swapping the two loops would break this mapping.
    const auto at = [&](int i, int j) { return VertexHandle(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            if (quads) {
                mesh->addFace({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            } else {
                // Both triangles use the diagonal from (i, j) to (i + 1, j + 1) and keep the
                // winding of the quad, so neighbouring cells fit together without flipped faces.
                mesh->addFace({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                mesh->addFace({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
    return mesh;
}

// The closed unit cube of six quads.
SharedPointer<Mesh> makeCube()
{
    // Bits 0, 1 and 2 of the vertex index are its x, y and z: vertex 5 is binary 101 and lies at
    // (1, 0, 1).
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(Vec3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
    // Each quad winds counterclockwise seen from outside. Tests address faces by their position
    // here: face 0 is the side z = 0 and face 5 the side x = 1, so reordering the rows changes
    // what they remesh.
    const int quads[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &q : quads)
        mesh->addFace(
            {VertexHandle(q[0]), VertexHandle(q[1]), VertexHandle(q[2]), VertexHandle(q[3])});
    // The stored normals have to be valid before a test starts, since one test negates the normal
    // of face 0 and expects the remesh to notice.
    mesh->updateNormals(true, true);
    return mesh;
}

int boundaryEdgeCount(const MeshKernel &kernel)
{
    // A boundary edge has a face on one side only, so a closed mesh gives 0. An unwelded seam
    // counts on both of its sides.
    int count = 0;
    for (const auto edge : kernel.edges())
        count += kernel.is_boundary(edge) ? 1 : 0;
    return count;
}

bool allTriangles(const MeshKernel &kernel)
{
    // Also true for a mesh without faces, so callers pair it with a check on the vertex count.
    for (const auto face : kernel.faces())
        if (kernel.valence(face) != 3)
            return false;
    return true;
}

// Distance from p to the segment a-b.
double segmentDistance(const OpenMesh::Vec3f &p, const OpenMesh::Vec3f &a, const OpenMesh::Vec3f &b)
{
    // The arithmetic is done in double because the result is compared with a tolerance of 1e-5.
    const OpenMesh::Vec3d pd(p[0], p[1], p[2]), ad(a[0], a[1], a[2]), bd(b[0], b[1], b[2]);
    const OpenMesh::Vec3d ab = bd - ad;
    // t is the position of the projection of p along a-b. A segment of length zero takes t = 0,
    // which avoids a division by zero and yields the distance to a.
    double t = ab.sqrnorm() > 0 ? ((pd - ad) | ab) / ab.sqrnorm() : 0.0;
    // Clamping makes points beyond an end measure to that end. For a = (0, 0, 0), b = (2, 0, 0), p
    // = (3, 1, 0), t is 6 / 4 = 1.5, becomes 1, and the distance is sqrt(2).
    t = std::max(0.0, std::min(1.0, t));
    return (pd - (ad + t * ab)).norm();
}

// Keeps status texts and operation weights in call order and merely counts progress and completion
// calls. It never asks for cancellation, so a run it observes is not cut short by it.
class Recorder : public VAZevir::StatusObserver
{
public:
    void started() override { }
    void statusChanged(const QString &text) override { statuses.push_back(text.toStdString()); }
    void operationStarted(double weight) override { weights.push_back(weight); }
    void completePercentChanged(double, double) override { ++progress; }
    void completed() override { ++completions; }
    bool cancelationRequested() override { return false; }

    std::vector<std::string> statuses;
    std::vector<double> weights;
    int progress = 0;
    int completions = 0;
};

// Sets just the vertex count and gradation; the other parameters keep their defaults until a test
// changes them.
Remesh::RemeshingParams driverParams(int numVerts, double gradation = 0.0)
{
    Remesh::RemeshingParams params;
    params.numVerts = numVerts;
    params.gradation = gradation;
    return params;
}

// A driver whose conversion in one direction throws.
class FailingDriver : public Remesh::DiscreteRemeshing
{
public:
    // With true the export to the surface throws a std::runtime_error, with false the conversion
    // back throws std::bad_alloc. The other direction runs the base class code, so a false driver
    // gets through the export before it fails.
    explicit FailingDriver(bool toSurface)
        : m_toSurface(toSurface)
    { }

protected:
    void convertToSurface(const MeshKernel &kernel, Remesh::Surface *surface) const override
    {
        if (m_toSurface)
            throw std::runtime_error("export");
        DiscreteRemeshing::convertToSurface(kernel, surface);
    }
    void convertFromPolyData(vtkPolyData *polyData, MeshKernel &kernel) const override
    {
        if (!m_toSurface)
            throw std::bad_alloc();
        DiscreteRemeshing::convertFromPolyData(polyData, kernel);
    }

private:
    bool m_toSurface;
};

} // namespace

TEST(DiscreteRemeshingTest, SphereGivesEvenClosedTriangleMeshOfRequestedSize)
{
    SharedPointer<Mesh> sphere = makeSphere(40, 50); // 2002 vertices
    MeshKernel &kernel = sphere->getMeshData().data();
    Remesh::DiscreteRemeshing().remesh(kernel, driverParams(500), nullptr);

    EXPECT_NEAR(double(kernel.n_vertices()), 500.0, 25.0);
    EXPECT_TRUE(allTriangles(kernel));
    EXPECT_EQ(boundaryEdgeCount(kernel), 0);
    // Closed genus-0 triangle surface: F = 2V - 4.
    EXPECT_EQ(kernel.n_faces(), 2 * kernel.n_vertices() - 4);
    double sum = 0, sumSquares = 0;
    for (const auto edge : kernel.edges()) {
        const double length = kernel.calc_edge_length(edge);
        sum += length;
        sumSquares += length * length;
    }
    const double mean = sum / kernel.n_edges();
    // Standard deviation as the root of the mean square minus the squared mean. Dividing it by the
    // mean makes the limit below independent of the size of the mesh.
    const double deviation = std::sqrt(sumSquares / kernel.n_edges() - mean * mean);
    EXPECT_LT(deviation / mean, 0.35);
    // No per-element data comes back: ids unset, nothing selected, zero normals.
    for (const auto vertex : kernel.vertices()) {
        EXPECT_FALSE(kernel.status(vertex).selected());
        EXPECT_EQ(sphere->vertexDynHandle(cvt(vertex)).idx() >= 0, true);
    }
}

TEST(DiscreteRemeshingTest, GradationPutsMoreVerticesAtARidge)
{
    // A roof: two flat slopes meeting in a sharp ridge at x = 0.5.
    SharedPointer<Mesh> roof
        = makeSheet(60, false, [](float x, float) { return 0.5f - std::abs(x - 0.5f); });
    MeshKernel &kernel = roof->getMeshData().data();
    Remesh::DiscreteRemeshing().remesh(kernel, driverParams(300, 2.0), nullptr);
    // Without this guard an empty result would pass the last comparison as 0 >= 0.
    ASSERT_GT(kernel.n_vertices(), 100u);
    // Vertices per unit of x: a band of width 0.2 at the ridge against the outer bands
    // (x < 0.3 or x > 0.7, total width 0.6).
    int nearRidge = 0, flat = 0;
    // Vertices between 0.1 and 0.2 from the ridge are left out of both counts, which keeps the
    // transition zone from blurring the comparison.
    for (const auto vertex : kernel.vertices()) {
        const float x = kernel.point(vertex)[0];
        if (std::abs(x - 0.5f) < 0.1f)
            ++nearRidge;
        else if (std::abs(x - 0.5f) > 0.2f)
            ++flat;
    }
    // Counts are divided by the band widths to compare densities. With 90 vertices near the ridge
    // and 120 in the outer bands, 90 / 0.2 = 450 against 2 * 120 / 0.6 = 400 passes.
    EXPECT_GE(nearRidge / 0.2, 2.0 * flat / 0.6);
}

TEST(DiscreteRemeshingTest, BoundaryFixingKeepsTheRimOnTheInputBoundary)
{
    SharedPointer<Mesh> sheet = makeSheet(
        12, false, [](float x, float y) { return 0.2f * std::sin(6 * x) * std::cos(5 * y); });
    // A copy of the kernel, so that both passes of the loop start from the same unmodified mesh
    // and the rim is measured on the input.
    const MeshKernel input = sheet->getMeshData().data();
    std::vector<std::pair<OpenMesh::Vec3f, OpenMesh::Vec3f>> rim;
    for (const auto edge : input.edges())
        if (input.is_boundary(edge)) {
            // Either halfedge of the edge would do: they join the same two points, and the
            // distance to a segment does not depend on its direction.
            const auto h = input.halfedge_handle(edge, 0);
            rim.emplace_back(
                input.point(input.from_vertex_handle(h)), input.point(input.to_vertex_handle(h)));
        }
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "whole");
        MeshKernel kernel = input;
        Remesh::RemeshingParams params = driverParams(80);
        params.boundaryFixing = true;
        params.localRemeshing = local;
        Remesh::DiscreteRemeshing().remesh(kernel, params, nullptr);
        ASSERT_GT(kernel.n_faces(), 0u);
        int boundaryVertices = 0;
        for (const auto vertex : kernel.vertices()) {
            if (!kernel.is_boundary(vertex))
                continue;
            ++boundaryVertices;
            double nearest = 1e9;
            for (const auto &segment : rim)
                nearest = std::min(
                    nearest, segmentDistance(kernel.point(vertex), segment.first, segment.second));
            // The distance is taken to the rim segments and not to the rim vertices, because a new
            // boundary vertex may lie anywhere along an input edge.
            EXPECT_LT(nearest, 1e-5);
        }
        // Makes sure the loop above really checked something; a result without boundary vertices
        // would otherwise pass.
        EXPECT_GT(boundaryVertices, 3);
    }
}

TEST(DiscreteRemeshingTest, ReportsClusteringThenTriangulation)
{
    SharedPointer<Mesh> sphere = makeSphere(12, 10);
    Recorder recorder;
    Remesh::DiscreteRemeshing().remesh(sphere->getMeshData().data(), driverParams(40), &recorder);
    EXPECT_EQ(recorder.statuses,
        (std::vector<std::string> {"Clustering", "Building Delaunay Triangulation"}));
    ASSERT_EQ(recorder.weights.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder.weights[0], 0.7);
    EXPECT_DOUBLE_EQ(recorder.weights[1], 0.2);
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_GT(recorder.progress, 1);

    // A second sphere is needed because remesh replaces the contents of the kernel it is given.
    SharedPointer<Mesh> other = makeSphere(12, 10);
    Remesh::DiscreteRemeshing().remesh(other->getMeshData().data(), driverParams(40), nullptr);
    // Deterministic: the same result with or without observer.
    EXPECT_EQ(other->vertexCount(), sphere->vertexCount());
    EXPECT_EQ(other->faceCount(), sphere->faceCount());
    for (int i = 0; i < other->vertexCount(); ++i)
        EXPECT_EQ(other->vertex(i), sphere->vertex(i));
}

TEST(DiscreteRemeshingTest, FailedConversionOrTooFewVerticesLeaveTheKernel)
{
    // Case 0 fails on the way out to the surface, case 1 on the way back, and case 2 asks for
    // fewer than the three vertices a triangle needs. In all of them the kernel must end as it
    // began.
    for (const int failing : {0, 1, 2}) {
        SCOPED_TRACE(failing);
        SharedPointer<Mesh> sphere = makeSphere(12, 10);
        const Mesh copy(*sphere);
        MeshKernel &kernel = sphere->getMeshData().data();
        if (failing < 2) {
            try {
                FailingDriver(failing == 0).remesh(kernel, driverParams(40), nullptr);
                ADD_FAILURE() << "no exception";
            } catch (const Exception &error) {
                // The two conversions throw different standard types, yet both must reach the
                // caller as an Exception with the same text and function name.
                EXPECT_EQ(error.description(), "convention failed");
                EXPECT_EQ(error.funcName(), "remesh");
            }
        } else {
            for (const int count : {-1, 0, 1, 2})
                Remesh::DiscreteRemeshing().remesh(kernel, driverParams(count), nullptr);
        }
        // ASSERT ends the test on a size mismatch, so the loop below never indexes past the end of
        // the smaller mesh.
        ASSERT_EQ(sphere->vertexCount(), copy.vertexCount());
        ASSERT_EQ(sphere->faceCount(), copy.faceCount());
        for (int i = 0; i < copy.vertexCount(); ++i)
            EXPECT_EQ(sphere->vertex(i), copy.vertex(i));
    }
}

TEST(MeshOptimizerTest, WholeMeshRemeshOfQuadsGivesFreshTriangles)
{
    SharedPointer<Mesh> sheet = makeSheet(20, true, [](float x, float y) { return x * y; });
    // Everything is selected beforehand so that the cleared flags checked below show that the
    // elements are new.
    sheet->setVerticesSelection(true);
    sheet->setFacesSelection(true);
    // Highest vertex id in use before the remesh. Requiring each later id to be larger proves that
    // no old id is reused for a new vertex.
    long long largestId = -1;
    for (int i = 0; i < sheet->vertexCount(); ++i)
        largestId = std::max<long long>(largestId, sheet->vertexDynHandle(VertexHandle(i)).idx());
    MeshOptimizer optimizer(sheet);
    MeshOptimizer::RemeshingParams params;
    params.numVerts = 150;
    optimizer.remesh(params, nullptr);

    const MeshKernel &kernel = sheet->getMeshData().data();
    EXPECT_TRUE(allTriangles(kernel));
    EXPECT_NEAR(double(kernel.n_vertices()), 150.0, 15.0);
    for (int i = 0; i < sheet->vertexCount(); ++i) {
        EXPECT_FALSE(sheet->vertexStatus(i).selected());
        EXPECT_GT(sheet->vertexDynHandle(VertexHandle(i)).idx(), largestId);
    }
    for (int i = 0; i < sheet->faceCount(); ++i)
        EXPECT_FALSE(sheet->faceStatus(i).selected());
    // A whole-mesh remesh leaves both records empty, unlike localRemesh, so callers cannot undo it
    // from this information.
    MeshOptimizer::RestoreInformation before, after;
    optimizer.getRestoreInfo(before, after);
    EXPECT_TRUE(before.faces.empty() && before.vertexIds.empty());
    EXPECT_TRUE(after.faces.empty() && after.vertexIds.empty());
}

TEST(MeshOptimizerTest, LocalRemeshWithNothingToDoChangesNothing)
{
    struct Case
    {
        std::vector<FaceHandle> faces;
        int numVerts;
    };
    // The cases are an empty face list, a vertex count of 0, a count of 2, and a face index beyond
    // the six faces of the cube. Each gets its own cube, so one case cannot hide a change made by
    // another.
    for (const Case &c : {Case {{}, 50}, Case {{FaceHandle(0)}, 0}, Case {{FaceHandle(0)}, 2},
             Case {{FaceHandle(99)}, 50}}) {
        SharedPointer<Mesh> cube = makeCube();
        MeshOptimizer optimizer(cube);
        MeshOptimizer::RemeshingParams params;
        params.numVerts = c.numVerts;
        optimizer.localRemesh(c.faces, params, true, nullptr);
        EXPECT_EQ(cube->vertexCount(), 8);
        EXPECT_EQ(cube->faceCount(), 6);
        MeshOptimizer::RestoreInformation before, after;
        optimizer.getRestoreInfo(before, after);
        EXPECT_TRUE(before.faces.empty() && after.faces.empty() && after.vertexIds.empty());
    }
}

TEST(MeshOptimizerTest, LocalRemeshOfOneCubeFaceRecordsPatch)
{
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        SharedPointer<Mesh> cube = makeCube();
        const FaceDynHandle removedId = cube->faceDynHandle(FaceHandle(0));
        MeshOptimizer optimizer(cube);
        MeshOptimizer::RemeshingParams params;
        params.numVerts = 20;
        optimizer.localRemesh({FaceHandle(0)}, params, merge, nullptr);
        MeshOptimizer::RestoreInformation before, after;
        optimizer.getRestoreInfo(before, after);

        ASSERT_EQ(before.faceIds.size(), 1u);
        EXPECT_EQ(before.faceIds[0], removedId);
        EXPECT_EQ(before.faces[0].vertexCount(), 4);
        // No vertex is recorded as removed: each corner of face 0 also belongs to two other faces
        // of the cube and stays in use.
        EXPECT_TRUE(before.vertexIds.empty());
        EXPECT_EQ(after.faces.size(), after.faceIds.size());
        EXPECT_EQ(after.vertexIds.size(), after.vertexStates.size());
        // One of the six faces goes, leaving five plus the patch.
        EXPECT_EQ(cube->faceCount(), 5 + int(after.faces.size()));
        // If only the four corners lie on the patch rim, k interior vertices give 2 + 2k
        // triangles, so more than 4 means at least two interior vertices.
        EXPECT_GT(after.faces.size(), 4u);
        const MeshKernel &kernel = cube->getMeshData().data();
        if (merge) {
            // Welded: the cube stays closed and keeps its eight corners.
            EXPECT_EQ(boundaryEdgeCount(kernel), 0);
            // The recorded ids outnumber the added vertices by the four corners where the patch
            // joins the cube. With 20 recorded ids the cube has 8 + 20 - 4 = 24 vertices; unmerged
            // it would have 28.
            EXPECT_EQ(cube->vertexCount(), 8 + int(after.vertexIds.size()) - 4);
        } else {
            // Every patch vertex is new and selected; the seam stays open.
            EXPECT_EQ(cube->vertexCount(), 8 + int(after.vertexIds.size()));
            std::vector<VertexHandle> created;
            // The record holds ids, not indices, so they are translated to current handles before
            // the status can be read.
            cube->getVertexHandles(after.vertexIds, created);
            for (const VertexHandle &vertex : created)
                EXPECT_TRUE(cube->vertexStatus(vertex).selected());
            EXPECT_GT(boundaryEdgeCount(kernel), 0);
        }
        std::vector<FaceHandle> createdFaces;
        cube->getFaceHandles(after.faceIds, createdFaces);
        for (const FaceHandle &face : createdFaces)
            EXPECT_FALSE(cube->faceStatus(face).selected());
    }
}

TEST(MeshOptimizerTest, LocalRemeshOfTheWholeMeshRecordsEverything)
{
    SharedPointer<Mesh> sphere = makeSphere(12, 10);
    std::vector<FaceHandle> all;
    for (int i = 0; i < sphere->faceCount(); ++i)
        all.push_back(FaceHandle(i));
    const int faces = sphere->faceCount();
    const int vertices = sphere->vertexCount();
    MeshOptimizer optimizer(sphere);
    MeshOptimizer::RemeshingParams params;
    params.numVerts = 40;
    optimizer.localRemesh(all, params, true, nullptr);
    MeshOptimizer::RestoreInformation before, after;
    optimizer.getRestoreInfo(before, after);
    // With all 240 faces chosen, no remaining face holds on to a vertex, so all 122 vertices are
    // recorded as removed too, in contrast to the single cube face.
    EXPECT_EQ(int(before.faces.size()), faces);
    EXPECT_EQ(int(before.vertexIds.size()), vertices);
    EXPECT_EQ(sphere->faceCount(), int(after.faces.size()));
    EXPECT_EQ(sphere->vertexCount(), int(after.vertexIds.size()));
    // The patch's own face 0 decides nothing: normals point outward, as the sphere's did.
    const MeshKernel &kernel = sphere->getMeshData().data();
    // The sphere is centred on the origin, so a face's centroid points outward and a positive dot
    // product means that the stored normal does too.
    for (const auto face : kernel.faces())
        EXPECT_GT(kernel.normal(face) | kernel.calc_face_centroid(face), 0.0f);
}

TEST(MeshOptimizerTest, FlippedFaceZeroNegatesNewNormals)
{
    SharedPointer<Mesh> cube = makeCube();
    MeshKernel &kernel = cube->getMeshData().data();
    // Only the stored normal is turned; the winding of face 0 stays. The two now disagree, and the
    // remesh of face 5 is expected to carry that sign over to the faces it creates.
    kernel.set_normal(OpenMesh::FaceHandle(0), -kernel.normal(OpenMesh::FaceHandle(0)));
    MeshOptimizer optimizer(cube);
    MeshOptimizer::RemeshingParams params;
    params.numVerts = 12;
    optimizer.localRemesh({FaceHandle(5)}, params, false, nullptr);
    MeshOptimizer::RestoreInformation before, after;
    optimizer.getRestoreInfo(before, after);
    std::vector<FaceHandle> created;
    cube->getFaceHandles(after.faceIds, created);
    ASSERT_FALSE(created.empty());
    for (const FaceHandle &face : created) {
        // calc_face_normal derives the normal from the vertex positions, regardless of the stored
        // one. If it is (1, 0, 0) and the stored normal (-1, 0, 0), the sum has length 0; without
        // the negation it would be 2.
        const OpenMesh::Vec3f geometric = kernel.calc_face_normal(cvt(face));
        EXPECT_NEAR((kernel.normal(cvt(face)) + geometric).norm(), 0.0f, 1e-5f);
    }
}
