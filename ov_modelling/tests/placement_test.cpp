// Placement of objects on and into mesh surfaces: the surface frame, the turn onto a normal and
// the checks of normals, with values worked out by hand; the shift of a surface placement; an
// analytic sphere put on a surface (made a mesh editor first, instanced copies centred together);
// objects embedded into a 0.2-thick wall whose front face is the area "front" (the hole, the depth,
// the front's material and area carried over, a thick wall's floor, a moved wall, two holes in one
// call, a subdivided wall), and bad input that leaves the wall whole.

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"

#include "lton_mesh_utils.h"

#include "lton_geometricnode.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

#include "ltu_params_container.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"
#include "FacetryMeshTriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using EditorSceneTest::EditorObject;
using EditorSceneTest::MeshPtr;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

void expectVector(const Vector &v, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v.x(), x, tolerance);
    EXPECT_NEAR(v.y(), y, tolerance);
    EXPECT_NEAR(v.z(), z, tolerance);
}

// The world box of every mesh editor of graph, through each editor's first path.
VAZevir::BoundingBox worldBoxOf(LTNodes::NodeGraph *graph)
{
    VAZevir::BoundingBox box;
    box.reset();
    QList<LTOVNodes::NodeMeshEditor *> editors;
    graph->findNodesWithType(editors);
    for (LTOVNodes::NodeMeshEditor *editor : editors) {
        const LTOVNodes::TransPathRefList &refs = editor->transPathRefs();
        const VAZevir::AffineTransform *transform
            = refs.isEmpty() ? nullptr : refs.first().ownTransform;
        const Facetry::Mesh &mesh = editor->mesh().reference();
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            const Facetry::Vec3 p = mesh.vertex(v);
            Point point(p[0], p[1], p[2]);
            if (transform)
                transform->toWorld(point);
            box += point;
        }
    }
    return box;
}

Vector orientationOf(LTNodes::NodeGraph *graph)
{
    float values[3] = {0, 0, 0};
    graph->paramContainer()->getFloatGroupParam(QStringLiteral("orientation"), values);
    return Vector(values[0], values[1], values[2]);
}

} // namespace

TEST(PlacementFrame, SurfaceFrameAndTurnOntoTheNormal)
{
    Vector up, right;
    // Straight up: up is +Y, right = up x n = (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    LTOVNodes::extractUpRightFromNormal(Vector(0, 0, 1), up, right);
    expectVector(up, 0, 1, 0);
    expectVector(right, 1, 0, 0);
    // 1000000 x 0.000001 is 1 in floats, not below |n.z| = 1: up starts as +Z and, with n's part
    // (n.up / |n|^2 = 1 / 1 = 1) removed, is (-0.000001, 0, 0) normalised.
    LTOVNodes::extractUpRightFromNormal(Vector(0.000001f, 0, 1), up, right);
    expectVector(up, -1, 0, 0);
    LTOVNodes::extractUpRightFromNormal(Vector(0.0000001f, 0, 1), up, right);
    expectVector(up, 0, 1, 0);
    // A wall facing -Y: up +Z, right = (0, 0, 1) x (0, -1, 0) = (1, 0, 0).
    LTOVNodes::extractUpRightFromNormal(Vector(0, -1, 0), up, right);
    expectVector(up, 0, 0, 1);
    expectVector(right, 1, 0, 0);

    const Vector facing(0, -1, 0);
    // n = +Y: d = -1, a half turn about (1, 0, 0): s = sqrt(1) = 1, c = sqrt(0) = 0.
    VAZevir::Quaternion q = LTOVNodes::normalAlignRotation(facing, Vector(0, 1, 0));
    EXPECT_FLOAT_EQ(q.w, 0.0f);
    EXPECT_FLOAT_EQ(q.x, 1.0f);
    EXPECT_FLOAT_EQ(q.y, 0.0f);
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    // n = +Z: no horizontal part; the second turn about (0, -1, 0) x (0, 0, 1) = (-1, 0, 0) by a
    // quarter: c = s = sqrt(0.5).
    q = LTOVNodes::normalAlignRotation(facing, Vector(0, 0, 1));
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.x, -std::sqrt(0.5f), 1e-6f);
    expectVector(q.rotatedVector(facing), 0, 0, 1);
    // A normal of any length and direction: the facing ends along it.
    q = LTOVNodes::normalAlignRotation(facing, Vector(3, 4, 12));
    expectVector(q.rotatedVector(facing), 3.0f / 13, 4.0f / 13, 12.0f / 13, 1e-5f);
    // Already facing: the identity.
    q = LTOVNodes::normalAlignRotation(facing, facing);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
}

TEST(PlacementFrame, ChecksAndSmallHelpers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct NormalCase
    {
        Vector n;
        bool fine;
    };
    const NormalCase normals[] = {{Vector(0, 0, 1e-20f), false}, {Vector(nan, 0, 1), false},
        {Vector(0, 0, 1e-18f), true}, {Vector(0, 0, 0), false}, {Vector(0, -250, 0), true}};
    for (const NormalCase &c : normals)
        EXPECT_EQ(LTOVNodes::normalIsFine(c.n, "test"), c.fine) << c.n.z();

    EXPECT_FLOAT_EQ(LTOVNodes::safeSqrt(4.0f), 2.0f);
    EXPECT_EQ(LTOVNodes::safeSqrt(0.0f), 0.0f);
    EXPECT_EQ(LTOVNodes::safeSqrt(-1.0f), 0.0f);
    EXPECT_EQ(LTOVNodes::safeSqrt(nan), 0.0f);

    MeshPtr two(new Facetry::Mesh);
    two->addVertex(Facetry::Vec3(0, 0, 0));
    EXPECT_FALSE(LTOVNodes::meshIsFine(two, "test"));
    two->addVertex(Facetry::Vec3(1, 0, 0));
    EXPECT_TRUE(LTOVNodes::meshIsFine(two, "test"));

    const Facetry::Vec3 corner = LTOVNodes::toNonZeroFacetryVec3(Point(0, -0.001f, 0.5f));
    EXPECT_EQ(corner[0], 0.003f);
    EXPECT_EQ(corner[1], -0.003f);
    EXPECT_EQ(corner[2], 0.5f);
    const Facetry::Vec3 edge = LTOVNodes::toNonZeroFacetryVec3(Point(-0.003f, 0.0029f, -0.0f));
    EXPECT_EQ(edge[0], -0.003f);
    EXPECT_EQ(edge[1], 0.003f);
    EXPECT_EQ(edge[2], 0.003f);

    // Within 0.000001 of the plane z = 1 along the normal, or not.
    const Point q(5, 5, 1);
    const Vector n(0, 0, 1);
    EXPECT_TRUE(LTOVNodes::verticesAreAllOnPlane(
        Point(0, 0, 1), Point(1, 0, 1.0000005f), Point(0, 1, 1), q, n));
    EXPECT_FALSE(LTOVNodes::verticesAreAllOnPlane(
        Point(0, 0, 1), Point(1, 0, 1), Point(0, 1, 1.00001f), q, n));
}

TEST(PlacementShift, TheLowestPointGoesIntoThePlaneAndTheBoxOverTheAnchor)
{
    // The unit cube faces -Y already (no turn). Surface point (5, 0, 0), normal -Y, up +Z, right
    // +X; offsets 2 up and 3 right: anchor (8, 0, 2). Lowest along -Y: -1 (y = 1). Centre
    // (0.5, 0.5, 0.5) - anchor = (-7.5, 0.5, -1.5), without its -Y part (-7.5, 0, -1.5). Shift
    // = -Y * 1 - that = (7.5, -1, 1.5): the cube spans x 7.5..8.5, y -1..0, z 1.5..2.5.
    MeshPtr cloud(new Facetry::Mesh);
    for (int i = 0; i < 8; ++i)
        cloud->addVertex(Facetry::Vec3(i & 1 ? 1.f : 0.f, i & 2 ? 1.f : 0.f, i & 4 ? 1.f : 0.f));
    VAZevir::Quaternion q;
    Vector s;
    LTOVNodes::calculateAlignRotationAndShift(
        cloud, Vector(0, -1, 0), Point(5, 0, 0), Vector(0, -1, 0), 2, 3, q, s);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    EXPECT_FLOAT_EQ(s.x(), 7.5f);
    EXPECT_FLOAT_EQ(s.y(), -1.0f);
    EXPECT_FLOAT_EQ(s.z(), 1.5f);
}

TEST(PlacementOnSurface, ASphereBecomesAMeshEditorAndSitsOnThePlane)
{
    struct Case
    {
        const char *name;
        Vector normal;
    };
    // A normal beyond the orientation's range still ends as the object's facing, normalised.
    for (const Case &c : {Case {"unit", Vector(0, 0, 1)}, Case {"long", Vector(0, 0, 250)}}) {
        SCOPED_TRACE(c.name);
        EditorSceneTest::Scene scene;
        LTOVNodes::OVNode *shape = nullptr;
        LTOVNodes::OVNode *dispatcher = nullptr;
        LTOVNodes::OVNode *transform = nullptr;
        LTOVNodes::OVNodeGraph *object = scene.addShapeObject(0, &shape, &dispatcher, &transform);
        const float position[3] = {3, 1, 0};
        transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
        scene.renewPaths();
        const int shapeUid = shape->graphUid();

        LTOVNodes::matchToFace(object, Point(0, 0, 5), c.normal, 0, 0);
        EXPECT_EQ(object->findNode(shapeUid, true), nullptr);
        LTNodes::Node *feeding
            = dispatcher->getTerminal(QStringLiteral("geom"))->connectedToHost(0);
        auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(feeding);
        ASSERT_NE(editor, nullptr);
        EXPECT_GT(editor->mesh()->vertexCount(), 2);
        const VAZevir::BoundingBox box = worldBoxOf(object);
        EXPECT_NEAR(box.min.z(), 5.0f, 1e-4f);
        EXPECT_NEAR(box.centroid().x(), 0.0f, 1e-4f);
        EXPECT_NEAR(box.centroid().y(), 0.0f, 1e-4f);
        expectVector(orientationOf(object), 0, 0, 1);
    }
}

TEST(PlacementOnSurface, BothInstancedCopiesCentreTheObject)
{
    EditorSceneTest::Scene scene;
    EditorObject object
        = scene.addEditorObject(QStringLiteral("Pair"), MeshEditorTest::makeBox(0, 0, 0, 1, 1, 1));
    // A second transform at x = 4 instances the dispatcher's output.
    LTOVNodes::OVNode *second = object.graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    LTNodes::Node *dispatcher
        = object.editor->getTerminal(QStringLiteral("out"))->connectedToHost(0);
    ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), second, QStringLiteral("in")), 0);
    const float position[3] = {4, 0, 0};
    second->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
    scene.renewPaths();
    ASSERT_EQ(object.editor->transPathRefs().size(), 2);

    // The copies span x 0..5 together (centre 2.5): both move by -2.5, so the mesh itself spans
    // -2.5..-1.5; one copy alone would have given a shift of -0.5 or -4.5.
    LTOVNodes::matchToFace(object.graph, Point(0, 0, 0), Vector(0, 0, 1), 0, 0);
    Facetry::Vec3 lo, hi;
    object.editor->mesh()->computeAABoundingBox(lo, hi);
    EXPECT_NEAR(lo[0], -2.5f, 1e-4f);
    EXPECT_NEAR(hi[0], -1.5f, 1e-4f);
}

namespace {

// A wall x -5..5, y 0..thickness, z 0..4 whose front face (y = 0, facing -Y) is the area "front"
// with material 2, and an object 2 wide (x), 0.5 deep and 1 tall (z) somewhere else.
class Embedding : public ::testing::Test
{
protected:
    EditorObject addWall(float thickness, float shift = 0)
    {
        MeshPtr mesh = MeshEditorTest::makeBox(-5, 0, 0, 5, thickness, 4);
        mesh->setMaterialId(1, 2);
        EditorObject wall = scene.addEditorObject(QStringLiteral("Wall"), mesh);
        wall.editor->areas().insert(QStringLiteral("front"), {1});
        wall.setPosition(shift, 0, 0);
        return wall;
    }
    EditorObject addWindow()
    {
        return scene.addEditorObject(
            QStringLiteral("Window"), MeshEditorTest::makeBox(10, 10, 10, 12, 10.5f, 11));
    }

    // Whether some face of mesh has its centre strictly inside the hole x0..x1, z 1.5..2.5.
    static bool coversHole(const Facetry::Mesh &mesh, float x0, float x1)
    {
        for (int f = 0; f < mesh.faceCount(); ++f) {
            const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
            Facetry::Vec3 centre(0, 0, 0);
            for (int k = 0; k < face.vertexCount(); ++k)
                centre += mesh.vertex(face.v(k));
            centre /= float(face.vertexCount());
            if (centre[0] > x0 + 1e-3f && centre[0] < x1 - 1e-3f && centre[2] > 1.5f + 1e-3f
                && centre[2] < 2.5f - 1e-3f && centre[1] < 9.99f)
                return true;
        }
        return false;
    }
    static bool hasVertex(const Facetry::Mesh &mesh, float x, float y, float z)
    {
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            const Facetry::Vec3 p = mesh.vertex(v);
            if (std::fabs(p[0] - x) < 1e-4f && std::fabs(p[1] - y) < 1e-4f
                && std::fabs(p[2] - z) < 1e-4f)
                return true;
        }
        return false;
    }

    EditorSceneTest::Scene scene;
};

} // namespace

TEST_F(Embedding, AWindowCutsAHoleThroughTheWallAndSitsInItsMiddle)
{
    EditorObject wall = addWall(0.2f);
    EditorObject window = addWindow();
    scene.renewPaths();
    const MeshPtr own = wall.editor->mesh();

    // Anchor (0, 0, 2) shifted 3 to the left (right is +X): (-3, 0, 2), normal -Y. The hole spans
    // x -4..-2 (right), z 1.5..2.5 (up); its side walls lie at depths 0 and -0.2 along -Y, so the
    // depth is -0.1 and the window's centre ends at y = 0.1. (Off the centre, no edge of the
    // front's triangulation crosses the hole: the boolean cannot stitch a cut across one.)
    LTOVNodes::putInside({LTOVNodes::ObjectEmbedData(window.graph, 0, -3, nullptr, QString())},
        wall.editor, QStringLiteral("front"));
    const Facetry::Mesh &carved = own.reference();
    EXPECT_EQ(wall.editor->mesh(), own);
    EXPECT_FALSE(coversHole(carved, -4, -2));
    for (float y : {0.0f, 0.2f}) {
        EXPECT_TRUE(hasVertex(carved, -4, y, 1.5f)) << y;
        EXPECT_TRUE(hasVertex(carved, -2, y, 2.5f)) << y;
    }
    const VAZevir::BoundingBox box = worldBoxOf(window.graph);
    EXPECT_NEAR(box.centroid().x(), -3.0f, 1e-4f);
    EXPECT_NEAR(box.centroid().y(), 0.1f, 1e-4f);
    EXPECT_NEAR(box.centroid().z(), 2.0f, 1e-4f);
    expectVector(orientationOf(window.graph), 0, -1, 0, 1e-5f);

    // The front's triangles keep its material and area; nothing else is in the area.
    const QList<int> front = wall.editor->areas().value(QStringLiteral("front"));
    EXPECT_FALSE(front.isEmpty());
    for (int f = 0; f < carved.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = carved.face(f);
        bool onFront = face.vertexCount() == 3;
        for (int k = 0; k < face.vertexCount(); ++k)
            onFront = onFront && std::fabs(carved.vertex(face.v(k))[1]) < 1e-6f;
        EXPECT_EQ(front.contains(f), onFront) << f;
        if (onFront) {
            EXPECT_EQ(carved.materialId(f), 2) << f;
        }
    }
}

TEST_F(Embedding, AWallThickerThanTenKeepsAFloor)
{
    // The cutter reaches 10 behind the front: a floor at y = 10; depths 0 and -10, middle -5.
    EditorObject wall = addWall(12);
    EditorObject window = addWindow();
    scene.renewPaths();
    LTOVNodes::putInside({LTOVNodes::ObjectEmbedData(window.graph, 0, -3, nullptr, QString())},
        wall.editor, QStringLiteral("front"));
    const Facetry::Mesh &carved = wall.editor->mesh().reference();
    EXPECT_TRUE(hasVertex(carved, -4, 10, 1.5f));
    EXPECT_TRUE(hasVertex(carved, -2, 10, 2.5f));
    EXPECT_NEAR(worldBoxOf(window.graph).centroid().y(), 5.0f, 1e-4f);
}

TEST_F(Embedding, AMovedWallWithAShapeObjectAndTwoHolesInOneCall)
{
    // The wall stands 3 to the right; the objects are a window and a cube shape (made a mesh
    // editor on the way, which renews the scene's paths), anchored 3 left and 3 right of the
    // front's centre (3, 0, 2).
    EditorObject wall = addWall(0.2f, 3);
    EditorObject window = addWindow();
    LTOVNodes::OVNode *shape = nullptr;
    LTOVNodes::OVNodeGraph *cube = scene.addShapeObject(2, &shape, nullptr, nullptr);
    scene.renewPaths();
    const VAZevir::BoundingBox cubeBox
        = dynamic_cast<LTTracer::BaseGeometricNode *>(shape)->worldBox();
    const float cubeHalf = (cubeBox.max.x() - cubeBox.min.x()) * 0.5f;

    LTOVNodes::putInside({LTOVNodes::ObjectEmbedData(window.graph, 0, -3, nullptr, QString()),
                             LTOVNodes::ObjectEmbedData(nullptr, 0, 0, nullptr, QString()),
                             LTOVNodes::ObjectEmbedData(cube, 0, 3, nullptr, QString())},
        wall.editor, QStringLiteral("front"));
    // In the wall's own space the holes lie at x -4..-2 and 3 - cubeHalf..3 + cubeHalf.
    const Facetry::Mesh &carved = wall.editor->mesh().reference();
    EXPECT_TRUE(hasVertex(carved, -4, 0, 1.5f));
    EXPECT_TRUE(hasVertex(carved, -2, 0.2f, 2.5f));
    EXPECT_TRUE(hasVertex(carved, 3 - cubeHalf, 0, 2 - cubeHalf));
    EXPECT_TRUE(hasVertex(carved, 3 + cubeHalf, 0.2f, 2 + cubeHalf));
    EXPECT_FALSE(coversHole(carved, -4, -2));
    EXPECT_NEAR(worldBoxOf(window.graph).centroid().x(), 0.0f, 1e-4f);
    const VAZevir::BoundingBox placedCube = worldBoxOf(cube);
    EXPECT_NEAR(placedCube.centroid().x(), 6.0f, 1e-4f);
    EXPECT_NEAR(placedCube.centroid().y(), 0.1f, 1e-4f);
}

TEST_F(Embedding, ASubdividedWallLosesItsBaseMeshSoThatTheHoleIsSaved)
{
    EditorObject wall = addWall(0.2f);
    wall.editor->baseMesh = MeshPtr(new Facetry::Mesh(wall.editor->mesh().reference()));
    wall.editor->subdivIterations = 2;
    EditorObject window = addWindow();
    scene.renewPaths();
    LTOVNodes::putInside({LTOVNodes::ObjectEmbedData(window.graph, 0, -3, nullptr, QString())},
        wall.editor, QStringLiteral("front"));
    EXPECT_FALSE(wall.editor->base_mesh());
    EXPECT_EQ(wall.editor->subdivIterations, 0);
    EXPECT_FALSE(coversHole(wall.editor->mesh().reference(), -4, -2));
}

TEST_F(Embedding, BadInputLeavesTheWallWhole)
{
    struct Case
    {
        const char *name;
        QList<int> front;
        QString area;
    };
    const Case cases[] = {
        {"indices outside the mesh", {99, -1, 6}, QStringLiteral("front")},
        {"unknown area", {1}, QStringLiteral("back")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorSceneTest::Scene local;
        EditorObject wall = local.addEditorObject(
            QStringLiteral("Wall"), MeshEditorTest::makeBox(-5, 0, 0, 5, 0.2f, 4));
        wall.editor->areas().insert(QStringLiteral("front"), c.front);
        EditorObject window = local.addEditorObject(
            QStringLiteral("Window"), MeshEditorTest::makeBox(10, 10, 10, 12, 10.5f, 11));
        local.renewPaths();
        LTOVNodes::putInside({LTOVNodes::ObjectEmbedData(window.graph, 0, 0, nullptr, QString())},
            wall.editor, c.area);
        EXPECT_EQ(wall.editor->mesh()->faceCount(), 6);
        EXPECT_EQ(wall.editor->areas().value(QStringLiteral("front")), c.front);
        EXPECT_NEAR(worldBoxOf(window.graph).centroid().x(), 11.0f, 1e-5f);
    }

    // Indices outside the old mesh in the map are skipped when the areas are carried over.
    MeshPtr old = MeshEditorTest::makeBox(0, 0, 0, 1, 1, 1);
    MeshPtr triangles(new Facetry::Mesh(old.reference()));
    std::vector<Facetry::FaceHandle> all;
    for (int f = 0; f < triangles->faceCount(); ++f)
        all.emplace_back(f);
    QMap<QString, QList<int>> areas {
        {QStringLiteral("bottom"), {40, 0, -2}}, {QStringLiteral("gone"), {17}}};
    Facetry::MeshTriangulator().triangulate(triangles, all, nullptr);
    LTOVNodes::matchMaterialsTexturesAreas(old.reference(), triangles.reference(), areas);
    EXPECT_EQ(areas.keys(), QStringList {QStringLiteral("bottom")});
    EXPECT_EQ(areas.value(QStringLiteral("bottom")).size(), 2);
}

TEST_F(Embedding, AFailedBooleanLeavesTheWallAndItsAreas)
{
    // A wall whose section (in x and z, 0.2 thick along y) is the square with corners (0, 0),
    // (2, 2), (0, 4) and (-2, 2). The hole [0, 1] x [1, 2] lies inside it but for its corner
    // (1, 1), which lies on the wall's side z = x: what is left would touch itself along that
    // line, which no closed manifold surface can, so the boolean gives no result.
    MeshPtr mesh(new Facetry::Mesh);
    const float section[4][2] = {{0, 0}, {2, 2}, {0, 4}, {-2, 2}};
    for (float y : {0.0f, 0.2f}) {
        for (const auto &corner : section)
            mesh->addVertex(Facetry::Vec3(corner[0], y, corner[1]));
    }
    using V = Facetry::VertexHandle;
    mesh->addFace({V(0), V(1), V(2), V(3)});
    mesh->addFace({V(7), V(6), V(5), V(4)});
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        mesh->addFace({V(j), V(i), V(4 + i), V(4 + j)});
    }
    QMap<QString, QList<int>> areas {{QStringLiteral("front"), {0}}};
    const Facetry::Mesh before(mesh.reference());
    const float depth = LTOVNodes::makeHole(mesh, areas, Point(0.5f, 0.1f, 1.5f),
        Vector(0, -1, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1, 1);
    EXPECT_EQ(depth, 0.0f);
    EXPECT_EQ(mesh->faceCount(), before.faceCount());
    EXPECT_EQ(mesh->face(0).vertexCount(), 4);
    EXPECT_EQ(areas.value(QStringLiteral("front")), QList<int> {0});
}

// A hole as wide as the wall, whose sides lie in the planes of the wall's own sides, cuts the wall
// in two: below the hole z in [0, 1.5], above it [2.5, 4], each 2 wide and 0.2 thick; the middle
// of the cut walls lies 0.1 deep.
TEST_F(Embedding, AHoleAsWideAsTheWallCutsItInTwo)
{
    MeshPtr mesh = MeshEditorTest::makeBox(-1, 0, 0, 1, 0.2f, 4);
    QMap<QString, QList<int>> areas {{QStringLiteral("front"), {1}}};
    const float depth = LTOVNodes::makeHole(
        mesh, areas, Point(0, 0, 2), Vector(0, -1, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1, 2);
    EXPECT_NEAR(depth, -0.1f, 1e-5f);
    Facetry::Vec3 lo, hi;
    mesh->computeAABoundingBox(lo, hi);
    EXPECT_EQ(lo, Facetry::Vec3(-1, 0, 0));
    EXPECT_EQ(hi, Facetry::Vec3(1, 0.2f, 4));
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        const float z = mesh->vertex(v)[2];
        EXPECT_TRUE(z <= 1.5f || z >= 2.5f) << v;
    }
}
