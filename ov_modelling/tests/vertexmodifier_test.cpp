// The height-map vertex modifier: displacement by amplitude x (sample - 0.5) along the copied
// mesh's normals, sampled at the (u, v) where the ray from each vertex meets the source shape;
// vertices that cast no ray (too few neighbours, neighbours on a line through the vertex, numbers
// that overflow); a source without a scalar input; "ntris" into the source's "numFaces"; losing
// the input; the out-of-date rules with shape() held back between onTraceStart and onTraceStop;
// and a render of a scene that holds the modifier.

#include "lton_modellingtypes.h"
#include "lton_vertexmodifier.h"

#include "mcpathtracer.h"
#include "nodetransform.h"
#include "pinhole.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_geometricnode.h"
#include "lton_nodegraph.h"

#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_params.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"
#include "FacetryTypes.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using LTOVNodes::VertexModifier;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

const LTOVNodes::OVNodeDescriptor &scalarSourceType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.scalarsource"),
        QUuid(QStringLiteral("{6a6a6a6a-1111-2222-3333-444444444444}")),
        QStringLiteral("Scalar Source"), QString(), nullptr, nullptr, nullptr);
    return type;
}

const LTOVNodes::OVNodeDescriptor &sourceNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.planesource"),
        QUuid(QStringLiteral("{6b6b6b6b-1111-2222-3333-444444444444}")),
        QStringLiteral("Plane Source"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A scalar generator node with the output "out": a constant, or 0.5 + u of the sample's
// coordinate pair. Notes whether every point asked for was (u, v, 0) of its pair.
class ScalarSource : public LTOVNodes::OVNode, public LTOVNodes::Base1DGenerator
{
public:
    explicit ScalarSource(float value)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("scalar"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("scalar"), nullptr)
        , container(this, QStringLiteral("test.scalarsource"), QString())
        , value(value)
    {
        addTerminal(QStringLiteral("out"), 0, 3, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &scalarSourceType(); }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override
    {
        return offersSamples ? this : nullptr;
    }

    float getSample(const Point &p, const float (&uv)[2], const Vector *footprint) const override
    {
        ++samples;
        pointIsUv = pointIsUv && p.x() == uv[0] && p.y() == uv[1] && p.z() == 0.0f && !footprint;
        return fromU ? 0.5f + uv[0] : value;
    }

    LTNodes::NodeParameterContainer container;
    float value;
    bool fromU = false;
    bool offersSamples = true;
    mutable int samples = 0;
    mutable bool pointIsUv = true;
};

// The source shape: its mesh is the fixture below, but rays meet the whole plane z = 0, with
// (u, v) = (x, y) of the hit point, so that a ray back to a vertex always finds it. Records the
// direction of every whole-shape query. With settings, its mesh settings hold "numFaces", whose
// value at the last mesh() call it notes.
class PlaneShape : public LTTracer::BaseShape
{
public:
    PlaneShape(MeshPtr mesh, bool withSettings)
        : m_mesh(mesh)
        , m_settings(QStringLiteral("PlaneMeshParams"), QString())
        , m_withSettings(withSettings)
    {
        VAZevir::ParameterList list(QStringLiteral("mesh"), true);
        list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("numFaces"),
            QStringLiteral("Faces:"), &m_settings, &numFaces, 1, 3, 10000, 40, true, 5));
        m_settings.paramLists().append(list);
    }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const override
    {
        if (face < 0)
            directions.push_back(ray.direction);
        if (ray.direction.z() == 0.0f)
            return 0;
        const float t = -ray.origin.z() / ray.direction.z();
        if (!(t > 1e-4f) || !(t < record.distance))
            return 0;
        record.distance = t;
        record.point = ray(t);
        return 1;
    }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &record) const override
    {
        record.u = record.point.x();
        record.v = record.point.y();
        return 0;
    }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *) const override
    {
        box.set(Point(-10.0f, -10.0f, 0.0f), Point(10.0f, 10.0f, 0.0f));
    }
    MeshPtr mesh() const override
    {
        numFacesAtMesh = numFaces;
        return m_mesh;
    }
    VAZevir::ParameterContainer *meshSettings() const override
    {
        return m_withSettings ? const_cast<VAZevir::ParameterContainer *>(&m_settings) : nullptr;
    }

    int numFaces = 40;
    mutable int numFacesAtMesh = -1;
    mutable std::vector<Vector> directions;

private:
    MeshPtr m_mesh;
    VAZevir::ParameterContainer m_settings;
    bool m_withSettings;
};

// A geometric node with a borrowed shape and the geometry output "out".
class SourceNode : public LTTracer::BaseGeometricPrimitive
{
public:
    explicit SourceNode(LTTracer::BaseShape *shape)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , LTTracer::BaseGeometricPrimitive(QStringLiteral("test.planesource"), 0)
        , m_shape(shape)
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    LTTracer::BaseShape *shape() const override { return m_shape; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &sourceNodeType(); }
    void *objectPtr() override { return this; }

private:
    LTTracer::BaseShape *m_shape;
};

class EventLog : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, LTNodes::NodeSubscriber::Event event) override
    {
        events.push_back(event);
    }
    int rebuilt() const
    {
        return int(
            std::count(events.begin(), events.end(), LTNodes::NodeSubscriber::GeometryRebuilt));
    }
    std::vector<LTNodes::NodeSubscriber::Event> events;
};

// Vertices 0-2: the triangle (0,0,0) (1,0,0) (0,1,0), facing +z. Vertices 3-5: a triangle without
// area on the x axis, each corner's two neighbours on a line through it. Vertex 6: a vertex of no
// face. Vertices 7-9: a triangle whose cross products overflow (1e20 x 1e20).
const int MovableVertices = 3;

MeshPtr fixtureMesh()
{
    MeshPtr mesh(new Facetry::Mesh());
    const float corners[10][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
        {5, 5, 0}, {1e20f, 0, 0}, {2e20f, 0, 0}, {1e20f, 1e20f, 0}};
    for (const auto &c : corners)
        mesh->addVertex(Facetry::Vec3(c[0], c[1], c[2]));
    for (int first : {0, 3, 7}) {
        mesh->addFace({Facetry::VertexHandle(first), Facetry::VertexHandle(first + 1),
            Facetry::VertexHandle(first + 2)});
    }
    return mesh;
}

// A modifier linked to a plane source and, when given, a scalar source.
struct Rig
{
    explicit Rig(ScalarSource *height, bool withSettings = false)
        : shape(fixtureMesh(), withSettings)
        , source(&shape)
        , node(1)
    {
        EXPECT_EQ(node.getTerminal(QStringLiteral("in"))
                      ->connect(source.getTerminal(QStringLiteral("out"))),
            0);
        if (height) {
            EXPECT_EQ(node.getTerminal(QStringLiteral("inHeight"))
                          ->connect(height->getTerminal(QStringLiteral("out"))),
                0);
        }
    }

    PlaneShape shape;
    SourceNode source;
    VertexModifier node;
};

class VertexModifierTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }
};

} // namespace

TEST_F(VertexModifierTest, MovesEachVertexByAmplitudeTimesSampleOffsetAlongItsNormal)
{
    struct Case
    {
        const char *name;
        float value;
        bool fromU;
        float amplitude;
        // z of vertices 0, 1, 2 afterwards: they lie at z = 0 with normal (0, 0, 1).
        float z[MovableVertices];
    };
    const Case cases[] = {
        // 0.5 is no displacement at all: the source mesh as it is.
        {"0.5 keeps the source mesh", 0.5f, false, 1.0f, {0, 0, 0}},
        // 2 x (1 - 0.5) = 1.
        {"1.0 with amplitude 2", 1.0f, false, 2.0f, {1, 1, 1}},
        // 2 x (0.25 - 0.5) = -0.5: inwards.
        {"0.25 with amplitude 2", 0.25f, false, 2.0f, {-0.5f, -0.5f, -0.5f}},
        {"amplitude 0", 1.0f, false, 0.0f, {0, 0, 0}},
        // Sample 0.5 + u at the hit, which is the vertex itself: u = x = 0, 1, 0; 2 x u.
        {"sampled at the hit's u", 0.0f, true, 2.0f, {0, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScalarSource height(c.value);
        height.fromU = c.fromU;
        Rig rig(&height);
        const MeshPtr source = fixtureMesh();
        // Regenerates when it changes the value; the regeneration looked at is the one below.
        rig.node.setFloatParam(QStringLiteral("amplitude"), c.amplitude);
        rig.shape.directions.clear();
        height.samples = 0;
        const MeshPtr before = rig.node.mesh();
        EventLog log;
        log.subscribe(&rig.node);
        rig.node.update();

        const MeshPtr mesh = rig.node.mesh();
        // Copied anew even when nothing moves.
        EXPECT_NE(mesh.ptr(), before.ptr());
        ASSERT_EQ(mesh->vertexCount(), source->vertexCount());
        EXPECT_EQ(mesh->faceCount(), source->faceCount());
        for (int i = 0; i < mesh->vertexCount(); ++i) {
            SCOPED_TRACE(i);
            const Facetry::Vec3 p = mesh->vertex(i);
            const Facetry::Vec3 q = source->vertex(i);
            EXPECT_EQ(p[0], q[0]);
            EXPECT_EQ(p[1], q[1]);
            if (i < MovableVertices)
                EXPECT_NEAR(p[2], c.z[i], 1e-6f);
            else
                EXPECT_EQ(p[2], q[2]);
        }
        // Only the three vertices of the proper triangle cast a ray, each along a finite,
        // non-zero direction, and were sampled at (u, v, 0).
        ASSERT_EQ(rig.shape.directions.size(), std::size_t(MovableVertices));
        for (const Vector &d : rig.shape.directions) {
            EXPECT_TRUE(LTTracer::isFiniteVector(d));
            EXPECT_GT(d.magnitude2(), 0.0f);
        }
        EXPECT_EQ(height.samples, MovableVertices);
        EXPECT_TRUE(height.pointIsUv);
        // Normals again after the move: the triangle's normal is that of its moved corners,
        // (1, 0, z1 - z0) x (0, 1, z2 - z0) normalised.
        const Vector expectedNormal = VAZevir::crossProduct(
            Vector(1.0f, 0.0f, c.z[1] - c.z[0]), Vector(0.0f, 1.0f, c.z[2] - c.z[0]));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(mesh->faceNormal(0)[axis],
                expectedNormal[axis] / std::sqrt(expectedNormal.magnitude2()), 1e-6f)
                << axis;
        EXPECT_EQ(log.rebuilt(), 1);
        EXPECT_FALSE(rig.node.outOfDate());
    }
}

TEST_F(VertexModifierTest, WithoutAScalarSourceNothingChangesAndNothingIsSent)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a source that offers no samples" : "nothing linked");
        ScalarSource mute(1.0f);
        mute.offersSamples = false;
        Rig rig(linked ? &mute : nullptr);
        const MeshPtr before = rig.node.mesh();
        EventLog log;
        log.subscribe(&rig.node);

        ASSERT_EQ(rig.node.setFloatParam(QStringLiteral("amplitude"), 3.0f), 1);
        EXPECT_EQ(rig.node.mesh().ptr(), before.ptr());
        EXPECT_EQ(rig.node.mesh()->vertexCount(), 10);
        EXPECT_TRUE(log.events.empty());
        EXPECT_TRUE(rig.shape.directions.empty());
        // Current again all the same.
        EXPECT_FALSE(rig.node.outOfDate());
    }
}

TEST_F(VertexModifierTest, NumberOfTrianglesGoesIntoTheSourcesFaceSettingFirst)
{
    ScalarSource height(0.5f);
    Rig rig(&height, true);
    ASSERT_EQ(rig.node.setIntParam(QStringLiteral("ntris"), 500), 1);
    EXPECT_EQ(rig.shape.numFaces, 500);
    // The mesh was taken after the setting changed.
    EXPECT_EQ(rig.shape.numFacesAtMesh, 500);
    // Beyond the setting's range (3 to 10000): the setting refuses it and keeps 500, the node
    // keeps its own value and still regenerates.
    ASSERT_EQ(rig.node.setIntParam(QStringLiteral("ntris"), 20000), 1);
    EXPECT_EQ(rig.node.numTriangles(), 20000);
    EXPECT_EQ(rig.shape.numFaces, 500);
    EXPECT_EQ(rig.node.mesh()->vertexCount(), 10);
}

TEST_F(VertexModifierTest, ParameterChangeWithBothInputsRegeneratesAtOnce)
{
    ScalarSource height(1.0f);
    Rig rig(&height);
    EventLog log;
    log.subscribe(&rig.node);
    // 3 x (1 - 0.5) = 1.5 along +z.
    ASSERT_EQ(rig.node.setFloatParam(QStringLiteral("amplitude"), 3.0f), 1);
    EXPECT_EQ(log.rebuilt(), 1);
    EXPECT_NEAR(rig.node.mesh()->vertex(1)[2], 1.5f, 1e-6f);
    // The link of "in" was made anew and leaves no transform connection: the node ends its paths.
    EXPECT_TRUE(rig.node.transConnections().isEmpty());
    EXPECT_EQ(rig.node.sourceMeshShape(), &rig.shape);
}

TEST_F(VertexModifierTest, LosingTheInputLeavesNoMeshAndUpdateDoesNothing)
{
    ScalarSource height(1.0f);
    Rig rig(&height);
    rig.node.update();
    ASSERT_EQ(rig.node.mesh()->vertexCount(), 10);

    rig.node.getTerminal(QStringLiteral("in"))->disconnectAll(false);
    EXPECT_EQ(rig.node.mesh()->vertexCount(), 0);
    EXPECT_EQ(rig.node.sourceMeshShape(), nullptr);

    const MeshPtr empty = rig.node.mesh();
    EventLog log;
    log.subscribe(&rig.node);
    rig.shape.directions.clear();
    rig.node.update();
    ASSERT_EQ(rig.node.setFloatParam(QStringLiteral("amplitude"), 4.0f), 1);
    EXPECT_EQ(rig.node.mesh().ptr(), empty.ptr());
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(rig.shape.directions.empty());
}

TEST_F(VertexModifierTest, OutOfDateRulesAndNoRegenerationDuringARender)
{
    ScalarSource height(1.0f);
    Rig rig(&height);
    LTTracer::NodeTransform downstream(2);
    EventLog log;
    log.subscribe(&rig.node);
    EXPECT_TRUE(rig.node.outOfDate());

    const auto shapeRegenerates = [&rig, &log]() {
        const int before = log.rebuilt();
        EXPECT_EQ(rig.node.shape(),
            static_cast<LTTracer::BaseShape *>(static_cast<LTTracer::TriangleMesh *>(&rig.node)));
        return log.rebuilt() > before;
    };
    EXPECT_TRUE(shapeRegenerates());
    EXPECT_FALSE(rig.node.outOfDate());
    EXPECT_FALSE(shapeRegenerates());

    // A link of "out" marks the node and subscribes it to the node on the other end, whose
    // events 6 and 7 mark it again; other events do not.
    ASSERT_EQ(downstream.getTerminal(QStringLiteral("in"))
                  ->connect(rig.node.getTerminal(QStringLiteral("out"))),
        0);
    EXPECT_TRUE(rig.node.outOfDate());
    EXPECT_TRUE(shapeRegenerates());
    struct Case
    {
        LTNodes::NodeSubscriber::Event event;
        bool marks;
    };
    const Case cases[] = {{LTNodes::NodeSubscriber::ValuesChanged, true},
        {LTNodes::NodeSubscriber::GeometryRebuilt, true},
        {LTNodes::NodeSubscriber::ContentChanged, false},
        {LTNodes::NodeSubscriber::DisplayChanged, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.event));
        downstream.sendNotification(c.event);
        EXPECT_EQ(rig.node.outOfDate(), c.marks);
        EXPECT_EQ(shapeRegenerates(), c.marks);
    }

    // A render: the node regenerates when it starts, and shape() (which render threads call many
    // at a time) leaves the mesh alone until the render stops, even when marked meanwhile.
    downstream.sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    int rebuilt = log.rebuilt();
    EXPECT_EQ(rig.node.onTraceStart(), 0);
    EXPECT_EQ(log.rebuilt(), rebuilt + 1);
    EXPECT_FALSE(rig.node.outOfDate());
    downstream.sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    EXPECT_FALSE(shapeRegenerates());
    EXPECT_TRUE(rig.node.outOfDate());
    rig.node.onTraceStop();
    EXPECT_TRUE(shapeRegenerates());

    // The link of "out" going marks it too, and its events no longer reach the node.
    downstream.getTerminal(QStringLiteral("in"))->disconnectAll(false);
    EXPECT_TRUE(rig.node.outOfDate());
    EXPECT_TRUE(shapeRegenerates());
    downstream.sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    EXPECT_FALSE(rig.node.outOfDate());
}

TEST_F(VertexModifierTest, RenderOfASceneWithTheModifier)
{
    // An object as a user builds it: a sphere (radius 0.5) displaced by a constant through the
    // modifier, behind a material dispatcher with a material, placed by a transform 5 ahead of
    // the camera and scaled by 2.
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    LTOVNodes::OVNode *sphere = object->addNode(QStringLiteral("geometry.shape"), -1);
    auto *modifier = dynamic_cast<VertexModifier *>(
        object->addNode(QStringLiteral("geometry.modifier.heightmap"), -1));
    LTOVNodes::OVNode *dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
    LTOVNodes::OVNode *material = object->addNode(QStringLiteral("material.material"), -1);
    LTOVNodes::OVNode *transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
    auto *height = new ScalarSource(1.0f);
    object->addNode(height, -1);
    ASSERT_TRUE(sphere && modifier && dispatcher && material && transform);
    ASSERT_EQ(sphere->connect(QStringLiteral("out"), modifier, QStringLiteral("in")), 0);
    ASSERT_EQ(height->connect(QStringLiteral("out"), modifier, QStringLiteral("inHeight")), 0);
    ASSERT_EQ(modifier->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
    ASSERT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
    ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    const float position[3] = {0.0f, 5.0f, 0.0f};
    const float scale[3] = {2.0f, 2.0f, 2.0f};
    transform->setFloatGroupParam(QStringLiteral("position"), position);
    transform->setFloatGroupParam(QStringLiteral("scale"), scale);
    // 0.2 x (1 - 0.5) = 0.1 outwards.
    ASSERT_EQ(modifier->setFloatParam(QStringLiteral("amplitude"), 0.2f), 1);
    // Marked by the node downstream, the modifier regenerates when the render starts.
    dispatcher->sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    ASSERT_TRUE(modifier->outOfDate());

    LTTracer::MCPathTracer tracer;
    tracer.paramContainer()->setIntParam(QStringLiteral("samples"), 1);
    tracer.setGraph(&root);
    LTTracer::PinholeCamera camera;
    const int size = 17;
    camera.setUp(size, size, Point(0.0f, 0.0f, 0.0f), Point(0.0f, 1.0f, 0.0f),
        Vector(0.0f, 0.0f, 1.0f), 60.0f, true, nullptr);
    std::vector<unsigned char> image(std::size_t(size * size * 4), 0);
    ASSERT_EQ(tracer.trace(
                  image.data(), LTTracer::Bgra32, size * 4, LTTracer::RenderQuality(-1), &camera),
        0);
    tracer.setGraph(nullptr);

    EXPECT_FALSE(modifier->outOfDate());
    // The centre pixel sees the object.
    EXPECT_EQ(image[std::size_t((size / 2 * size + size / 2) * 4 + 3)], 255);
    // The sphere's vertices, 0.5 from its centre, moved out by about 0.1 (the vertex normals of
    // the tessellation are nearly radial).
    const MeshPtr mesh = modifier->mesh();
    ASSERT_GT(mesh->vertexCount(), 0);
    double radius = 0.0;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh->vertex(i);
        radius += std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
    }
    EXPECT_NEAR(radius / mesh->vertexCount(), 0.6, 0.02);
}
