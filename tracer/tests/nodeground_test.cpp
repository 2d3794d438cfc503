// The ground node: its parameters and meshes, the 21 x 21 viewport grid with and without a relief,
// the camera-fitted trace mesh (grid size, first samples, relief rings, cameras below and level
// with the plane), the trace hooks and the camera look-up.

#include "groundtestnodes.h"
#include "nodecamera.h"
#include "nodeground.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_params.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using LTTracer::NodeCamera;
using LTTracer::NodeGround;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

QStringList listNames(const NodeGround &node, const char *list)
{
    QStringList names;
    for (const VAZevir::ParameterList &l : node.paramContainer()->paramLists()) {
        if (l.name != QLatin1String(list))
            continue;
        for (const VAZevir::Parameter *p : l.parameters)
            names.append(p->name());
    }
    return names;
}

// A camera of an image of width x height pixels at position, looking at target, with up.
void setUpCamera(NodeCamera &camera, int width, int height, const Point &position,
    const Point &target, const Vector &up)
{
    camera.paramContainer()->setIntParam(QStringLiteral("pixWidth"), width);
    camera.paramContainer()->setIntParam(QStringLiteral("pixHeight"), height);
    camera.applySettings(position, target, up, 40.0f);
}

// Where the camera's ray through the image point meets the plane z = 0.
Point planeHit(const NodeCamera &camera, float x, float y)
{
    Ray ray;
    camera.castRay(ray, x, y);
    const float t = -ray.origin.z() / ray.direction.z();
    return Point(
        ray.origin.x() + ray.direction.x() * t, ray.origin.y() + ray.direction.y() * t, 0.0f);
}

void expectPoint(const Facetry::Vec3 &v, const Point &p, float tolerance)
{
    EXPECT_NEAR(v[0], p.x(), tolerance);
    EXPECT_NEAR(v[1], p.y(), tolerance);
    EXPECT_NEAR(v[2], p.z(), tolerance);
}

// A root with a ground node and, linked to its relief, a source of the given heights.
struct ReliefScene
{
    explicit ReliefScene(GroundTest::ReliefSource::Height height)
    {
        LTTracer::registerTracerTypes();
        ground = dynamic_cast<NodeGround *>(root.addNode(QStringLiteral("geometry.ground"), -1));
        source = new GroundTest::ReliefSource(std::move(height));
        root.addNode(source, -1);
        if (ground)
            linkResult = source->connect(QStringLiteral("out"), ground, QStringLiteral("relief"));
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    NodeGround *ground = nullptr;
    GroundTest::ReliefSource *source = nullptr;
    int linkResult = -1;
};

} // namespace

TEST(NodeGroundTest, NewNodeListsItsSettingsAndTheViewportMeshParameters)
{
    LTTracer::registerTracerTypes();
    NodeGround node(0);
    EXPECT_EQ(node.descriptor(),
        LTOVNodes::BuiltinNodeTypes::find(
            QUuid(QStringLiteral("731a1d43-5a15-4159-a9b3-9cc83e271c50"))));
    EXPECT_EQ(listNames(node, "ground"),
        QStringList({"settsBox", "detailSize", "smoothShading", "edgeSmoothingAngle"}));
    const VAZevir::Parameter *detail
        = node.paramContainer()->getParamByName(QStringLiteral("detailSize"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->displayFlags(), 5);
    EXPECT_EQ(node.paramContainer()->setFloatParam(QStringLiteral("detailSize"), 20.0f), 1);
    EXPECT_EQ(node.paramContainer()->setFloatParam(QStringLiteral("detailSize"), 20.5f), -1);
    // The listed mesh parameters are the viewport mesh's own.
    EXPECT_EQ(node.paramContainer()->getParamByName(QStringLiteral("edgeSmoothingAngle")),
        node.oglMesh().paramContainer()->getParamByName(QStringLiteral("edgeSmoothingAngle")));
    EXPECT_EQ(node.oglMesh().smoothShading(), 1);
    EXPECT_EQ(node.oglMesh().edgeSmoothingAngle(), 45.0f);
    EXPECT_EQ(node.traceMesh().smoothShading(), 1);
    EXPECT_EQ(node.traceMesh().edgeSmoothingAngle(), 15.0f);
    EXPECT_EQ(node.shape(), &node.oglMesh());
    EXPECT_EQ(node.traceCellSize(), -1.0f);
    EXPECT_EQ(node.traceMesh().mesh()->vertexCount(), 0);
    // Terminals: the relief input takes one scalar source; the output feeds several.
    ASSERT_EQ(node.numTerminals(), 2);
    EXPECT_EQ(node.terminal(0)->name(), QStringLiteral("relief"));
    EXPECT_EQ(node.terminal(0)->inConnectFlags(), 2u);
    EXPECT_EQ(node.terminal(1)->name(), QStringLiteral("out"));
    EXPECT_EQ(node.terminal(1)->outConnectFlags(), 9u);
    // A change through the node reaches the mesh that owns the parameter.
    EXPECT_EQ(node.paramContainer()->setFloatParam(QStringLiteral("edgeSmoothingAngle"), 30.0f), 1);
    EXPECT_EQ(node.oglMesh().edgeSmoothingAngle(), 30.0f);
}

TEST(NodeGroundTest, FlatViewportGridHas441VerticesAnd800TrianglesFacingUp)
{
    NodeGround node(0);
    const Facetry::Mesh &mesh = *node.oglMesh().mesh();
    ASSERT_EQ(mesh.vertexCount(), 441);
    ASSERT_EQ(mesh.faceCount(), 800);
    // Vertex j * 21 + i at (i - 10, 10 - j, 0).
    const struct
    {
        int index;
        Point expected;
    } cases[] = {
        {0, Point(-10.0f, 10.0f, 0.0f)},
        {20, Point(10.0f, 10.0f, 0.0f)},
        {22, Point(-9.0f, 9.0f, 0.0f)},
        {220, Point(0.0f, 0.0f, 0.0f)},
        {440, Point(10.0f, -10.0f, 0.0f)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        expectPoint(mesh.vertex(c.index), c.expected, 0.0f);
    }
    // The first cell's two triangles: (0, 21, 1) and (1, 21, 22).
    const int first[2][3] = {{0, 21, 1}, {1, 21, 22}};
    for (int f = 0; f < 2; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        ASSERT_EQ(face.vertexCount(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(face.v(k).idx(), first[f][k]) << f << " " << k;
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::Vec3 n = mesh.faceNormal(f);
        ASSERT_NEAR(n[2], 1.0f, 1e-6f) << f;
    }
    for (int v = 0; v < mesh.vertexCount(); ++v)
        ASSERT_NEAR(mesh.vertexNormal(v)[2], 1.0f, 1e-6f) << v;
    // The face tree covers the square.
    VAZevir::BoundingBox box;
    node.oglMesh().calcBox(box, nullptr);
    EXPECT_EQ(box.min.x(), -10.0f);
    EXPECT_EQ(box.max.y(), 10.0f);
}

// With a relief, vertex (i, j) carries the height sampled at (i - 10, 10 - j, 0) with u = (i +
// 0.5) / 21, v = (j + 0.5) / 21. Heights here: x + 10 u + 100 v.
TEST(NodeGroundTest, ViewportGridFollowsTheReliefAndFlattensWhenItGoes)
{
    ReliefScene scene(
        [](const Point &p, float u, float v) { return p.x() + 10.0f * u + 100.0f * v; });
    ASSERT_NE(scene.ground, nullptr);
    ASSERT_GE(scene.linkResult, 0);
    NodeGround &node = *scene.ground;
    EXPECT_EQ(node.reliefSource(), scene.source);
    const Facetry::Mesh &mesh = *node.oglMesh().mesh();
    ASSERT_EQ(mesh.vertexCount(), 441);
    ASSERT_EQ(mesh.faceCount(), 800);
    const struct
    {
        int i, j;
        float z;
    } cases[] = {
        // -10 + 110 * 0.5 / 21
        {0, 0, -7.380952f},
        // -9 + 110 * 1.5 / 21
        {1, 1, -1.142857f},
        // 10 + 10 * 20.5 / 21 + 100 * 0.5 / 21
        {20, 0, 22.142857f},
        // 0 + 10 * 10.5 / 21 + 100 * 20.5 / 21
        {10, 20, 102.619048f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
        expectPoint(mesh.vertex(c.j * 21 + c.i), Point(c.i - 10.0f, 10.0f - c.j, c.z), 1e-4f);
    }

    // A second source replaces the first: the input takes one link.
    auto *second = new GroundTest::ReliefSource([](const Point &, float, float) { return 2.0f; });
    scene.root.addNode(second, -1);
    ASSERT_GE(second->connect(QStringLiteral("out"), &node, QStringLiteral("relief")), 0);
    EXPECT_EQ(node.reliefSource(), second);
    EXPECT_EQ(scene.source->getTerminal(QStringLiteral("out"))->numConnections(), 0);
    EXPECT_EQ(node.oglMesh().mesh()->vertex(220)[2], 2.0f);

    // Unlinked, the grid is flat again.
    ASSERT_EQ(second->disconnect(&node), 0);
    EXPECT_EQ(node.reliefSource(), nullptr);
    for (int v = 0; v < 441; ++v)
        ASSERT_EQ(node.oglMesh().mesh()->vertex(v)[2], 0.0f) << v;
}

// Grid sizes: s = detailSize with a relief, else 20; m = int(2.5 s + 0.5); C = 2 m + int(W / s +
// 0.999), R = 2 m + int(H / s + 0.999). The first sample lies at (-W / 2 - m + s / 2, -H / 2 - m +
// s / 2) pixels from the image centre. A camera looking straight down meets the plane with every
// ray, so every sample is a vertex, numbered row by row, and every quad gives two triangles.
TEST(NodeGroundTest, TraceMeshGridFollowsTheImageAndTheCellSize)
{
    const struct
    {
        const char *name;
        int width, height;
        bool relief;
        float detail;
        float s;
        int columns, rows;
        float x0, y0;
    } cases[] = {
        // s 20, m 50: C = 100 + 40, R = 100 + 30; first at (-400 - 50 + 10, -300 - 50 + 10).
        {"800 x 600 flat", 800, 600, false, 7.0f, 20.0f, 140, 130, -440.0f, -340.0f},
        // s 10, m 25: C = 50 + int(10.999), R = 50 + int(5.999); first at (-50 - 25 + 5, -25 -
        // 25 + 5).
        {"100 x 50 relief", 100, 50, true, 10.0f, 10.0f, 60, 55, -70.0f, -45.0f},
        // s 4, m 10: C = 20 + int(8.499), R = 20 + int(5.999); first at (-15 - 10 + 2, -10 -
        // 10 + 2).
        {"30 x 20 relief", 30, 20, true, 4.0f, 4.0f, 28, 25, -23.0f, -18.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReliefScene scene([](const Point &, float, float) { return 0.0f; });
        ASSERT_NE(scene.ground, nullptr);
        NodeGround &node = *scene.ground;
        if (!c.relief) {
            ASSERT_EQ(scene.source->disconnect(&node), 0);
        }
        ASSERT_EQ(node.paramContainer()->setFloatParam(QStringLiteral("detailSize"), c.detail), 1);
        NodeCamera camera(0);
        setUpCamera(camera, c.width, c.height, Point(0.0f, 0.0f, 10.0f), Point(0.0f, 0.0f, 0.0f),
            Vector(0.0f, 1.0f, 0.0f));

        ASSERT_EQ(node.buildTraceMesh(&camera), 0);
        EXPECT_EQ(node.traceCellSize(), c.s);
        const Facetry::Mesh &mesh = *node.traceMesh().mesh();
        ASSERT_EQ(mesh.vertexCount(), c.columns * c.rows);
        EXPECT_EQ(mesh.faceCount(), 2 * (c.columns - 1) * (c.rows - 1));
        // The outer ring carries no relief, so these lie on the plane where the rays meet it.
        expectPoint(mesh.vertex(0), planeHit(camera, c.x0, c.y0), 1e-3f);
        expectPoint(mesh.vertex(1), planeHit(camera, c.x0 + c.s, c.y0), 1e-3f);
        expectPoint(mesh.vertex(c.columns), planeHit(camera, c.x0, c.y0 + c.s), 1e-3f);
        expectPoint(mesh.vertex(c.columns * c.rows - 1),
            planeHit(camera, c.x0 + (c.columns - 1) * c.s, c.y0 + (c.rows - 1) * c.s), 1e-3f);
        // The reference rays of the build, in object space (no transform here).
        Ray expected;
        camera.castRay(expected, -100.0f, -10.0f);
        EXPECT_EQ(node.refRay1().origin.z(), expected.origin.z());
        EXPECT_EQ(node.refRay1().direction.x(), expected.direction.x());
        camera.castRay(expected, 30.0f, 80.0f);
        EXPECT_EQ(node.refRay2().direction.y(), expected.direction.y());
        // A refresh marks the trace mesh stale.
        node.paramChanged(nullptr);
        EXPECT_EQ(node.traceCellSize(), -1.0f);
    }
}

// Without a relief the trace mesh is flat and each quad splits along B-C': with A = (r, c), B = (r,
// c + 1), C' = (r + 1, c), D = (r + 1, c + 1), the triangles (A, C', B) and (B, C', D).
TEST(NodeGroundTest, FlatTraceMeshSplitsQuadsAlongTheSecondDiagonal)
{
    NodeGround node(0);
    NodeCamera camera(0);
    setUpCamera(camera, 40, 40, Point(0.0f, 0.0f, 10.0f), Point(0.0f, 0.0f, 0.0f),
        Vector(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(node.buildTraceMesh(&camera), 0);
    // s 20, m 50: C = 100 + 2 = 102.
    const int columns = 102;
    const Facetry::Mesh &mesh = *node.traceMesh().mesh();
    ASSERT_EQ(mesh.vertexCount(), columns * columns);
    const int expected[2][3] = {{0, columns, 1}, {1, columns, columns + 1}};
    for (int f = 0; f < 2; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        ASSERT_EQ(face.vertexCount(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(face.v(k).idx(), expected[f][k]) << f << " " << k;
    }
    for (int v = 0; v < mesh.vertexCount(); ++v)
        ASSERT_EQ(mesh.vertex(v)[2], 0.0f) << v;
    // All triangles share one winding: their normals point the same way along z.
    const float firstSign = mesh.faceNormal(0)[2];
    for (int f = 0; f < mesh.faceCount(); ++f)
        ASSERT_GT(mesh.faceNormal(f)[2] * firstSign, 0.0f) << f;
}

// A relief of constant height 1: the outermost ring of the grid stays at 0, the second ring gets
// half (its four corners a quarter), the rest the full height. Grid of a 30 x 20 image at s 4: C
// 28, R 25; sample (r, c) is vertex r * 28 + c.
TEST(NodeGroundTest, TraceMeshReliefFadesOverTheTwoOuterRings)
{
    ReliefScene scene([](const Point &, float, float) { return 1.0f; });
    ASSERT_NE(scene.ground, nullptr);
    NodeGround &node = *scene.ground;
    ASSERT_EQ(node.paramContainer()->setFloatParam(QStringLiteral("detailSize"), 4.0f), 1);
    NodeCamera camera(0);
    setUpCamera(camera, 30, 20, Point(0.0f, 0.0f, 10.0f), Point(0.0f, 0.0f, 0.0f),
        Vector(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(node.buildTraceMesh(&camera), 0);
    const int columns = 28;
    const int rows = 25;
    const Facetry::Mesh &mesh = *node.traceMesh().mesh();
    ASSERT_EQ(mesh.vertexCount(), columns * rows);
    const struct
    {
        int r, c;
        float z;
    } cases[] = {
        {0, 0, 0.0f},
        {0, 5, 0.0f},
        {5, 0, 0.0f},
        {5, columns - 1, 0.0f},
        {rows - 1, 5, 0.0f},
        {1, 1, 0.25f},
        {1, columns - 2, 0.25f},
        {rows - 2, 1, 0.25f},
        {rows - 2, columns - 2, 0.25f},
        {1, 5, 0.5f},
        {rows - 2, 5, 0.5f},
        {5, 1, 0.5f},
        {5, columns - 2, 0.5f},
        {2, 2, 1.0f},
        {5, 5, 1.0f},
        {rows - 3, columns - 3, 1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.c);
        EXPECT_EQ(mesh.vertex(c.r * columns + c.c)[2], c.z);
    }
    // Every vertex of the inner rows costs 16 samples, every quad one more.
    EXPECT_GT(scene.source->samples, 0);
}

// Cameras whose rays meet the plane from below, or only below the horizon.
TEST(NodeGroundTest, TraceMeshFromBelowAndAtTheHorizon)
{
    {
        SCOPED_TRACE("from below");
        NodeGround node(0);
        NodeCamera camera(0);
        setUpCamera(camera, 800, 600, Point(0.0f, 0.0f, -10.0f), Point(0.0f, 0.0f, 0.0f),
            Vector(0.0f, 1.0f, 0.0f));
        ASSERT_EQ(node.buildTraceMesh(&camera), 0);
        EXPECT_EQ(node.traceMesh().mesh()->vertexCount(), 140 * 130);
        expectPoint(node.traceMesh().mesh()->vertex(0), planeHit(camera, -440.0f, -340.0f), 1e-3f);
    }
    {
        SCOPED_TRACE("level with the horizon");
        NodeGround node(0);
        NodeCamera camera(0);
        setUpCamera(camera, 800, 600, Point(0.0f, 0.0f, 1.0f), Point(0.0f, 10.0f, 1.0f),
            Vector(0.0f, 0.0f, 1.0f));
        ASSERT_EQ(node.buildTraceMesh(&camera), 0);
        // Rows lie at -340 + 20 r pixels; row 17 is the horizon, whose rays run parallel to the
        // plane. Whole rows on one side of it meet the plane: rows 0 to 16 or rows 18 to 129,
        // whichever way the image's y runs.
        const Facetry::Mesh &mesh = *node.traceMesh().mesh();
        EXPECT_TRUE(mesh.vertexCount() == 17 * 140 || mesh.vertexCount() == 112 * 140)
            << mesh.vertexCount();
        EXPECT_GT(mesh.faceCount(), 0);
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            ASSERT_EQ(mesh.vertex(v)[2], 0.0f);
            ASSERT_GT(mesh.vertex(v)[1], 0.0f);
        }
    }
}

TEST(NodeGroundTest, TraceMeshNeedsACamera)
{
    NodeGround node(0);
    EXPECT_EQ(node.buildTraceMesh(nullptr), -1);
    EXPECT_EQ(node.traceCellSize(), -1.0f);
    EXPECT_EQ(node.traceMesh().mesh()->vertexCount(), 0);
}

// Trace start finds the scene's camera from inside an object graph, warns without one, and the
// viewport mesh stays the shape throughout.
TEST(NodeGroundTest, TraceHooksFindTheCameraAndKeepTheViewportMesh)
{
    LTTracer::registerTracerTypes();
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTNodes::NodeGraph *object = root.addSubGraph(-1);
    ASSERT_NE(object, nullptr);
    auto *node = dynamic_cast<NodeGround *>(object->addNode(QStringLiteral("geometry.ground"), -1));
    ASSERT_NE(node, nullptr);
    {
        GroundTest::WarningLog log;
        EXPECT_EQ(node->onTraceStart(), 0);
        EXPECT_EQ(log.messages(),
            QStringList({QStringLiteral("NodeGround error: couldn't find a camera in the graph")}));
    }
    EXPECT_EQ(node->sceneCamera(), nullptr);
    EXPECT_EQ(node->shape(), &node->oglMesh());

    auto *camera = dynamic_cast<NodeCamera *>(
        root.addNode(LTOVNodes::NodeTypes::camera().toString(QUuid::WithoutBraces), -1));
    ASSERT_NE(camera, nullptr);
    {
        GroundTest::WarningLog log;
        EXPECT_EQ(node->onTraceStart(), 0);
        EXPECT_TRUE(log.messages().isEmpty());
    }
    EXPECT_EQ(node->sceneCamera(), camera);
    // No transform path reaches the node: no object transform.
    EXPECT_EQ(node->objTrans(), nullptr);
    EXPECT_EQ(node->shape(), &node->oglMesh());
    ASSERT_EQ(node->buildTraceMesh(node->sceneCamera()), 0);
    EXPECT_EQ(node->shape(), &node->oglMesh());
    node->onTraceStop();
    EXPECT_EQ(node->shape(), &node->oglMesh());
}

// With its object placed by a transform, trace start takes that transform, and the trace mesh and
// its reference rays lie in object space: the plane is z = 0 of the object, here the world plane
// z = 2, shifted by 5 along x.
TEST(NodeGroundTest, TraceMeshIsBuiltInObjectSpace)
{
    NodeGround node(0);
    VAZevir::ComposedTransform placement;
    placement.translation[0] = 5.0f;
    placement.translation[2] = 2.0f;
    const VAZevir::AffineTransform transform(placement);
    LTOVNodes::TransPathRef ref;
    ref.ownTransform = &transform;
    node.transPathRefs().append(ref);
    // The node is in no graph: trace start warns that it finds no camera.
    GroundTest::WarningLog log;
    EXPECT_EQ(node.onTraceStart(), 0);
    EXPECT_EQ(node.objTrans(), &transform);

    NodeCamera camera(0);
    setUpCamera(camera, 800, 600, Point(0.0f, 0.0f, 10.0f), Point(0.0f, 0.0f, 0.0f),
        Vector(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(node.buildTraceMesh(&camera), 0);
    // The world ray through the first sample (-440, -340) meets z = 2 at t = (2 - 10) / dz.
    Ray ray;
    camera.castRay(ray, -440.0f, -340.0f);
    const float t = -8.0f / ray.direction.z();
    const Point hit(ray.origin.x() + ray.direction.x() * t - 5.0f,
        ray.origin.y() + ray.direction.y() * t, 0.0f);
    expectPoint(node.traceMesh().mesh()->vertex(0), hit, 1e-3f);
    // The camera at (0, 0, 10) is at (-5, 0, 8) in object space.
    EXPECT_NEAR(node.refRay1().origin.x(), -5.0f, 1e-5f);
    EXPECT_NEAR(node.refRay1().origin.z(), 8.0f, 1e-5f);
    EXPECT_NEAR(node.refRay2().origin.x(), -5.0f, 1e-5f);

    // An identity placement counts as none.
    const VAZevir::AffineTransform identity;
    node.transPathRefs().first().ownTransform = &identity;
    node.onTraceStart();
    EXPECT_EQ(node.objTrans(), nullptr);
    node.transPathRefs().clear();
}

// The scene's paths are rebuilt after a trace start (the user edits the scene): the transform
// taken then is gone. A trace mesh built afterwards uses the paths as they are now, never the
// freed transform (which the sanitizer would report).
TEST(NodeGroundTest, TraceMeshAfterThePathsWereRebuiltUsesTheCurrentPaths)
{
    NodeGround node(0);
    NodeCamera camera(0);
    setUpCamera(camera, 800, 600, Point(0.0f, 0.0f, 10.0f), Point(0.0f, 0.0f, 0.0f),
        Vector(0.0f, 1.0f, 0.0f));
    VAZevir::ComposedTransform placement;
    placement.translation[0] = 5.0f;
    placement.translation[2] = 2.0f;
    auto transform = std::make_unique<VAZevir::AffineTransform>(placement);
    LTOVNodes::TransPathRef ref;
    ref.ownTransform = transform.get();
    node.transPathRefs().append(ref);
    {
        GroundTest::WarningLog log; // no camera in a graph
        EXPECT_EQ(node.onTraceStart(), 0);
    }
    ASSERT_EQ(node.objTrans(), transform.get());

    const struct Rebuild
    {
        const char *name;
        float shiftX; // the new placement's shift along x, or NaN for no path at all
    } rebuilds[] = {{"no path reaches the node any more", NAN}, {"a path with a new placement", -3.0f}};
    for (const Rebuild &rebuild : rebuilds) {
        SCOPED_TRACE(rebuild.name);
        node.transPathRefs().clear();
        transform.reset();
        float shift = 0.0f;
        float lift = 0.0f;
        if (!std::isnan(rebuild.shiftX)) {
            VAZevir::ComposedTransform moved;
            moved.translation[0] = rebuild.shiftX;
            moved.translation[2] = 1.0f;
            transform = std::make_unique<VAZevir::AffineTransform>(moved);
            LTOVNodes::TransPathRef current;
            current.ownTransform = transform.get();
            node.transPathRefs().append(current);
            shift = rebuild.shiftX;
            lift = 1.0f;
        }
        ASSERT_EQ(node.buildTraceMesh(&camera), 0);
        EXPECT_EQ(node.objTrans(), transform.get());
        // The camera at (0, 0, 10) in the object space of the current placement.
        EXPECT_NEAR(node.refRay1().origin.x(), -shift, 1e-5f);
        EXPECT_NEAR(node.refRay1().origin.z(), 10.0f - lift, 1e-5f);
    }
    node.transPathRefs().clear();
}
