// Lofting a lofting object: a new mesh per lofting that matches the engine run with the object's
// settings, settings that wait for the next lofting, and pushing to the limit surface (levels
// added only while the evaluator's quad test fails, then the evaluation).

#include "FacetryLoftingObject.h"

#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryLofting.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "ltu_statusobserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// A network from corner points and closed faces of them, every corner on the polylines (its
// single-segment edges) that meet there; polyline i is sharp when i is listed in `sharp`.
PolylineNetwork networkOf(const std::vector<Vec3> &points,
    const std::vector<std::vector<int>> &faces, const std::vector<int> &sharp = {})
{
    PolylineNetwork::IndexLists polylines;
    PolylineNetwork::CornerVertexMap corners;
    PolylineNetwork::SharpEdgeMap sharpEdges;
    for (const std::vector<int> &face : faces) {
        for (std::size_t k = 0; k < face.size(); ++k) {
            const int a = face[k];
            const int b = face[(k + 1) % face.size()];
            const bool known = std::any_of(
                polylines.begin(), polylines.end(), [&](const std::vector<int> &line) {
                    return (line[0] == a && line[1] == b) || (line[0] == b && line[1] == a);
                });
            if (known)
                continue;
            const int index = static_cast<int>(polylines.size());
            polylines.push_back({a, b});
            corners[a].push_back(index);
            corners[b].push_back(index);
            sharpEdges[index] = std::find(sharp.begin(), sharp.end(), index) != sharp.end() ? 1 : 0;
        }
    }
    return PolylineNetwork(points, corners, polylines, faces, {}, sharpEdges);
}

const std::vector<Vec3> cubeCorners
    = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

// The unit cube as a closed network of six four-sided faces, counter-clockwise seen from outside.
PolylineNetwork cubeNetwork()
{
    return networkOf(cubeCorners,
        {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}});
}

// One open face: a regular pentagon in the plane z = 0, every point a corner.
PolylineNetwork pentagonNetwork()
{
    std::vector<Vec3> points;
    for (int i = 0; i < 5; ++i) {
        const double angle = 2.0 * M_PI * i / 5.0;
        points.emplace_back(float(std::cos(angle)), float(std::sin(angle)), 0.0f);
    }
    return networkOf(points, {{0, 1, 2, 3, 4}});
}

// The engine's lofting of a network into a fresh mesh, as the object must do it.
SharedPointer<Mesh> loftDirectly(const PolylineNetwork &network, unsigned int levels, bool flip)
{
    SharedPointer<Mesh> mesh(new Mesh);
    Lofting(mesh).constructCCSurface(network, levels, flip, nullptr);
    return mesh;
}

std::vector<Vec3> positionsOf(const Mesh &mesh)
{
    std::vector<Vec3> positions;
    for (int i = 0; i < mesh.vertexCount(); ++i)
        positions.push_back(mesh.vertex(i));
    return positions;
}

// Same counts, and every vertex within `tolerance` of the one with the same index.
::testing::AssertionResult sameSurface(
    const Mesh &actual, const Mesh &expected, float tolerance = 1e-5f)
{
    if (actual.vertexCount() != expected.vertexCount()
        || actual.faceCount() != expected.faceCount())
        return ::testing::AssertionFailure()
            << actual.vertexCount() << " vertices and " << actual.faceCount() << " faces, expected "
            << expected.vertexCount() << " and " << expected.faceCount();
    for (int i = 0; i < expected.vertexCount(); ++i) {
        const Vec3 d = actual.vertex(i) - expected.vertex(i);
        if (std::abs(d.x()) > tolerance || std::abs(d.y()) > tolerance
            || std::abs(d.z()) > tolerance)
            return ::testing::AssertionFailure() << "vertex " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Every face normal and vertex normal of unit length.
bool normalsUpToDate(const Mesh &mesh)
{
    if (!mesh.hasFaceNormals() || !mesh.hasVertexNormals())
        return false;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (std::abs(mesh.faceNormal(f).length() - 1.0f) > 1e-4f)
            return false;
    }
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        if (std::abs(mesh.vertexNormal(v).length() - 1.0f) > 1e-4f)
            return false;
    }
    return true;
}

// The sum over the faces of the sign of (face normal . direction from the centre to the face):
// +faces when every face looks away from the centre, -faces when every face looks at it.
int outwardBalance(const Mesh &mesh, const Vec3 &centre)
{
    int balance = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        Vec3 middle(0, 0, 0);
        const FaceT<VertexHandle> face = mesh.face(f);
        for (int k = 0; k < face.vertexCount(); ++k)
            middle += mesh.vertex(face.v(k));
        middle /= float(face.vertexCount());
        const float along = mesh.faceNormal(f) * (middle - centre);
        balance += along > 0.0f ? 1 : (along < 0.0f ? -1 : 0);
    }
    return balance;
}

// Counts the status texts of the runs it is told about.
class TextCounter : public VAZevir::StatusObserver
{
public:
    void started() override { ++starts; }
    void statusChanged(const QString &text) override { texts.push_back(text.toStdString()); }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { }
    void completed() override { ++completions; }
    bool cancelationRequested() override { return false; }

    int count(const std::string &text) const
    {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }

    int starts = 0;
    int completions = 0;
    std::vector<std::string> texts;
};

const std::string furtherLevelText = "Subdivide mesh...";
const std::string skinningText = "Skinning polyline network...";
const std::string evaluationText = "Performing Limit surface evaluation...";

} // namespace

TEST(LoftingObjectLofting, NewMeshPerLoftingAndEarlierMeshesKeepTheirContent)
{
    SharedPointer<LoftingObject> object(new LoftingObject(cubeNetwork()));
    const SharedPointer<Mesh> initial = object->loftedMesh();
    ASSERT_TRUE(initial);

    TextCounter observer;
    object->constructCCSurface(&observer);
    const SharedPointer<Mesh> first = object->loftedMesh();
    ASSERT_TRUE(first);
    EXPECT_NE(first.ptr(), initial.ptr());
    EXPECT_EQ(initial->vertexCount(), 0);
    EXPECT_EQ(initial->faceCount(), 0);
    // Six quads, two levels.
    EXPECT_EQ(first->faceCount(), 96);
    EXPECT_TRUE(sameSurface(first.reference(), loftDirectly(cubeNetwork(), 2, false).reference()));
    EXPECT_TRUE(normalsUpToDate(first.reference()));
    EXPECT_EQ(observer.count(skinningText), 1);
    EXPECT_EQ(observer.count(furtherLevelText), 0);
    EXPECT_EQ(observer.count(evaluationText), 0);

    // A second lofting leaves the mesh handed out before as it was.
    const std::vector<Vec3> firstPositions = positionsOf(first.reference());
    const unsigned long long firstGeneration = first->editGeneration();
    object->setSubdivInterCount(1);
    object->constructCCSurface(nullptr);
    const SharedPointer<Mesh> second = object->loftedMesh();
    EXPECT_NE(second.ptr(), first.ptr());
    EXPECT_EQ(second->faceCount(), 24);
    EXPECT_EQ(first->faceCount(), 96);
    EXPECT_EQ(first->editGeneration(), firstGeneration);
    EXPECT_TRUE(positionsOf(first.reference()) == firstPositions);
    EXPECT_EQ(first->getRefCount(), 1);
}

TEST(LoftingObjectLofting, SettingsWaitForTheNextLofting)
{
    const SharedPointer<Mesh> reference = loftDirectly(cubeNetwork(), 1, false);
    struct Change
    {
        const char *name;
        void (*apply)(LoftingObject &);
        PolylineNetwork network;
        unsigned int levels;
        bool flip;
    };
    const std::vector<Change> changes = {
        {"levels", [](LoftingObject &o) { o.setSubdivInterCount(2); }, cubeNetwork(), 2, false},
        {"flip", [](LoftingObject &o) { o.setFlipNormals(true); }, cubeNetwork(), 1, true},
        {"network", [](LoftingObject &o) { o.setControlPolylineNetwork(pentagonNetwork()); },
            pentagonNetwork(), 1, false},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        SharedPointer<LoftingObject> object(new LoftingObject(cubeNetwork()));
        object->setSubdivInterCount(1);
        object->constructCCSurface(nullptr);
        const SharedPointer<Mesh> before = object->loftedMesh();
        const unsigned long long generation = before->editGeneration();
        ASSERT_TRUE(sameSurface(before.reference(), reference.reference()));

        change.apply(object.reference());
        EXPECT_EQ(object->loftedMesh().ptr(), before.ptr());
        EXPECT_EQ(before->editGeneration(), generation);
        EXPECT_TRUE(sameSurface(before.reference(), reference.reference()));

        object->constructCCSurface(nullptr);
        const SharedPointer<Mesh> after = object->loftedMesh();
        EXPECT_NE(after.ptr(), before.ptr());
        EXPECT_TRUE(sameSurface(after.reference(),
            loftDirectly(change.network, change.levels, change.flip).reference()));
        EXPECT_TRUE(normalsUpToDate(after.reference()));
        if (change.flip) {
            // The recomputed face normals turn to the other side of the surface.
            const Vec3 centre(0.5f, 0.5f, 0.5f);
            const int balance = outwardBalance(before.reference(), centre);
            EXPECT_EQ(std::abs(balance), before->faceCount());
            EXPECT_EQ(outwardBalance(after.reference(), centre), -balance);
        }
    }
}

TEST(LoftingObjectLofting, TheLoftedMeshTakesTheSmoothShadingAngleItsCornerNormalsAreComputedFor)
{
    // Lofted with an angle of 30, against lofted at the default 0 and then given 30: the same
    // corner normals, computed once.
    SharedPointer<LoftingObject> withAngle(new LoftingObject(cubeNetwork()));
    withAngle->setSmoothShadingAngle(30.0f);
    withAngle->constructCCSurface(nullptr);
    SharedPointer<LoftingObject> plain(new LoftingObject(cubeNetwork()));
    plain->constructCCSurface(nullptr);
    const SharedPointer<Mesh> smoothed = withAngle->loftedMesh();
    const SharedPointer<Mesh> later = plain->loftedMesh();
    EXPECT_EQ(smoothed->smoothShadingAngle(), 30.0f);
    EXPECT_EQ(later->smoothShadingAngle(), 0.0f);
    const MeshKernel &flat = later->getMeshData().data();
    std::vector<OpenMesh::Vec3f> atZero;
    for (int i = 0; i < int(flat.n_halfedges()); ++i)
        atZero.push_back(flat.normal(OpenMesh::HalfedgeHandle(i)));
    later->setSmoothShadingAngle(30.0f);

    const MeshKernel &a = smoothed->getMeshData().data();
    const MeshKernel &b = later->getMeshData().data();
    ASSERT_EQ(a.n_halfedges(), b.n_halfedges());
    int changed = 0;
    for (int i = 0; i < int(a.n_halfedges()); ++i) {
        const OpenMesh::HalfedgeHandle h(i);
        EXPECT_LT((a.normal(h) - b.normal(h)).norm(), 1e-5f) << i;
        if ((a.normal(h) - atZero[std::size_t(i)]).norm() > 1e-3f)
            ++changed;
    }
    // The angle matters: at 0 every corner takes its face's normal.
    EXPECT_GT(changed, 0);
}

TEST(LoftingObjectLofting, EmptyNetworkGivesAnEmptyMesh)
{
    for (bool push : {false, true}) {
        SCOPED_TRACE(push ? "pushing" : "not pushing");
        SharedPointer<LoftingObject> object(new LoftingObject);
        object->setPushVerticesToLimit(push);
        object->setSubdivInterCount(0);
        TextCounter observer;
        object->constructCCSurface(&observer);
        ASSERT_TRUE(object->loftedMesh());
        EXPECT_EQ(object->loftedMesh()->vertexCount(), 0);
        EXPECT_EQ(object->loftedMesh()->faceCount(), 0);
        // A mesh without faces passes the quad test at once.
        EXPECT_EQ(observer.count(furtherLevelText), 0);
    }
}

TEST(LoftingObjectLofting, PushingAddsLevelsOnlyWhileTheQuadTestFailsThenEvaluates)
{
    struct Case
    {
        const char *name;
        PolylineNetwork network;
        unsigned int levels;
        unsigned int resolution;
        unsigned int furtherLevels;
        int faces;
    };
    // The lofted cube is six quads of three extraordinary corners each, which the quad test
    // rejects; one level makes it pass. The pentagon is one five-sided face.
    const std::vector<Case> cases = {
        {"cube, no levels", cubeNetwork(), 0, 1, 1, 24},
        {"cube, no levels, grid 2", cubeNetwork(), 0, 2, 1, 96},
        {"cube, one level", cubeNetwork(), 1, 2, 0, 96},
        {"cube, two levels", cubeNetwork(), 2, 1, 0, 96},
        {"pentagon, no levels", pentagonNetwork(), 0, 1, 1, -1},
        {"pentagon, one level", pentagonNetwork(), 1, 3, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<LoftingObject> object(new LoftingObject(c.network));
        object->setSubdivInterCount(c.levels);
        object->setPushVerticesToLimit(true);
        object->setLimitSurfaceGridResolution(c.resolution);
        TextCounter observer;
        object->constructCCSurface(&observer);
        const SharedPointer<Mesh> pushed = object->loftedMesh();
        ASSERT_TRUE(pushed);
        EXPECT_EQ(observer.count(furtherLevelText), int(c.furtherLevels));
        EXPECT_EQ(observer.count(evaluationText), 1);
        EXPECT_EQ(observer.starts, observer.completions);

        // The same steps by hand: the lofting, the quad test before and after each further
        // level, the evaluation.
        LimitSurfaceEvaluator evaluator;
        SharedPointer<Mesh> expected(new Mesh);
        Lofting lofting(expected);
        lofting.constructCCSurface(c.network, c.levels, false, nullptr);
        for (unsigned int level = 0; level < c.furtherLevels; ++level) {
            EXPECT_FALSE(evaluator.isQuadrilateralMesh(expected));
            lofting.subdivide(1, nullptr);
        }
        EXPECT_TRUE(evaluator.isQuadrilateralMesh(expected));
        const int quads = expected->faceCount();
        evaluator.evaluate(expected, c.resolution, nullptr);

        EXPECT_TRUE(sameSurface(pushed.reference(), expected.reference()));
        if (c.faces >= 0) {
            EXPECT_EQ(quads * int(c.resolution * c.resolution), c.faces);
            EXPECT_EQ(pushed->faceCount(), c.faces);
        }
        EXPECT_TRUE(pushed->hasVertexTangents());
        EXPECT_TRUE(normalsUpToDate(pushed.reference()));
    }
}
