#include "lton_meshnode.h"

#include "meshsourcenodes.h"

#include "basegeometricdrawer.h"
#include "nodetransform.h"
#include "tracerecords.h"

#include "lton_descriptors.h"
#include "lton_drawershareddata.h"
#include "lton_ovnode.h"

#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_random.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"
#include "FacetryTypes.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <memory>
#include <vector>

using LTOVNodes::MeshNode;
using LTTracer::NodeTransform;
using MeshSourceTest::FixedMeshShape;
using MeshSourceTest::SourceNode;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using VAZevir::Point;

namespace {

const LTOVNodes::OVNodeDescriptor &meshNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.meshnode"),
        QUuid(QStringLiteral("{5a5a5a5a-1111-2222-3333-444444444444}")),
        QStringLiteral("Mesh Test Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

const LTOVNodes::OVNodeDescriptor &plainNodeType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.plain"),
        QUuid(QStringLiteral("{5c5c5c5c-1111-2222-3333-444444444444}")),
        QStringLiteral("Plain Test Node"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A mesh node as the mesh editor makes one: an input "in" (geometry, one link) and an output.
class TestMeshNode : public MeshNode
{
public:
    TestMeshNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , MeshNode(QStringLiteral("test.meshnode"), 0)
    {
        addTerminal(QStringLiteral("in"), 8, 0, VAZevir::HelpItem());
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &meshNodeType(); }
    void *objectPtr() override { return this; }

    int connectInput(LTNodes::Node *source)
    {
        return getTerminal(QStringLiteral("in"))
            ->connect(source->getTerminal(QStringLiteral("out")));
    }
    LTNodes::Terminal *input() const { return getTerminal(QStringLiteral("in")); }
};

// A scene node with a geometry output that is not geometric itself.
class PlainNode : public LTOVNodes::OVNode
{
public:
    PlainNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , LTOVNodes::OVNode(0, QString(), nullptr)
        , container(this, QStringLiteral("test.plain"), QString())
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &plainNodeType(); }
    void *objectPtr() override { return this; }

    LTNodes::NodeParameterContainer container;
};

// The unit square (0,0,0) (1,0,0) (1,1,0) (0,1,0) as one quad facing +z.
MeshPtr unitSquare()
{
    MeshPtr mesh(new Facetry::Mesh());
    std::vector<Facetry::VertexHandle> corners;
    corners.push_back(mesh->addVertex(Facetry::Vec3(0.0f, 0.0f, 0.0f)));
    corners.push_back(mesh->addVertex(Facetry::Vec3(1.0f, 0.0f, 0.0f)));
    corners.push_back(mesh->addVertex(Facetry::Vec3(1.0f, 1.0f, 0.0f)));
    corners.push_back(mesh->addVertex(Facetry::Vec3(0.0f, 1.0f, 0.0f)));
    mesh->addFace(corners);
    return mesh;
}

// One triangle (0,0,5) (1,0,5) (0,1,5), the mesh node's own before any link.
MeshPtr ownTriangle()
{
    MeshPtr mesh(new Facetry::Mesh());
    std::vector<Facetry::VertexHandle> corners;
    corners.push_back(mesh->addVertex(Facetry::Vec3(0.0f, 0.0f, 5.0f)));
    corners.push_back(mesh->addVertex(Facetry::Vec3(1.0f, 0.0f, 5.0f)));
    corners.push_back(mesh->addVertex(Facetry::Vec3(0.0f, 1.0f, 5.0f)));
    mesh->addFace(corners);
    return mesh;
}

void setTriple(NodeTransform &node, const char *name, const Point &values)
{
    node.paramContainer()->setFloatGroupParam(QLatin1String(name), values.data());
}

void expectVertices(const MeshPtr &mesh, const std::vector<Point> &expected)
{
    ASSERT_TRUE(bool(mesh));
    ASSERT_EQ(mesh->vertexCount(), int(expected.size()));
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        SCOPED_TRACE(i);
        const Facetry::Vec3 v = mesh->vertex(i);
        EXPECT_NEAR(v[0], expected[std::size_t(i)].x(), 1e-5f);
        EXPECT_NEAR(v[1], expected[std::size_t(i)].y(), 1e-5f);
        EXPECT_NEAR(v[2], expected[std::size_t(i)].z(), 1e-5f);
    }
}

// The answers of a mesh node that holds an empty mesh: none of them may touch a mesh that is not
// there.
void expectEmptyMeshAnswers(const TestMeshNode &node)
{
    const MeshPtr mesh = node.mesh();
    ASSERT_TRUE(bool(mesh));
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_EQ(mesh->faceCount(), 0);
    EXPECT_EQ(node.shape(), static_cast<const LTTracer::BaseShape *>(&node));

    LTTracer::HitRecord record;
    const VAZevir::Ray down(Point(0.5f, 0.5f, 10.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(node.hit(down, record, -1), 0);
    EXPECT_EQ(record.distance, 1000000.0f);

    // Fewer than two vertices: the point box at the origin.
    VAZevir::BoundingBox box;
    node.calcBox(box, nullptr);
    EXPECT_EQ(box.min.x(), 0.0f);
    EXPECT_EQ(box.max.z(), 0.0f);

    VAZevir::UniformRandomGen random(7, 1.0f, 0.0f);
    LTTracer::DirShapeSample samples[4];
    EXPECT_EQ(node.sampleDirectional(down, 4, samples, random), 0);
    VAZevir::Ray rays[4];
    EXPECT_EQ(node.sample(4, rays, random), 0);
}

} // namespace

TEST(MeshNodeTest, NewNodeIsAnEmptyTriangleMeshWithoutSource)
{
    TestMeshNode node;
    EXPECT_EQ(node.paramContainer()->name(), QStringLiteral("test.meshnode"));
    EXPECT_EQ(static_cast<MeshNode *>(node), &node);
    EXPECT_EQ(static_cast<LTTracer::BaseGeometricPrimitive *>(node),
        static_cast<LTTracer::BaseGeometricPrimitive *>(&node));
    EXPECT_EQ(node.inputTerminalName(), QStringLiteral("in"));
    EXPECT_EQ(node.sourceGeometricNode(), nullptr);
    EXPECT_EQ(node.sourceMeshShape(), nullptr);
    EXPECT_TRUE(node.sourceTransPaths().isEmpty());
    EXPECT_FALSE(node.isAnalyticalShape());
    // The shape's list "mesh" starts in the shape's own container, not the node's.
    EXPECT_EQ(node.paramContainer()->paramLists().size(), 0);
    expectEmptyMeshAnswers(node);
}

TEST(MeshNodeTest, LinkCopiesAndBakesTheSourcesMesh)
{
    // The source's one path runs through a transform node, whose matrix is T(position) S(scale):
    // (x, y, z) -> (sx x + px, sy y + py, sz z + pz). Without a transform node the path is the
    // identity and the vertices stay.
    struct Case
    {
        const char *name;
        bool throughTransform;
        Point scale, position;
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {"directly, identity", false, Point(1, 1, 1), Point(0, 0, 0),
            {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)}},
        // (1,0,0) -> (1+1, 0+2, 0+3).
        {"moved", true, Point(1, 1, 1), Point(1, 2, 3),
            {Point(1, 2, 3), Point(2, 2, 3), Point(2, 3, 3), Point(1, 3, 3)}},
        // (1,1,0) -> (2*1+1, 3*1+2, 0+3).
        {"scaled and moved", true, Point(2, 3, 4), Point(1, 2, 3),
            {Point(1, 2, 3), Point(3, 2, 3), Point(3, 5, 3), Point(1, 5, 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MeshPtr sourceMesh = unitSquare();
        FixedMeshShape shape(sourceMesh);
        SourceNode source(&shape);
        NodeTransform transform(0);
        setTriple(transform, "scale", c.scale);
        setTriple(transform, "position", c.position);
        ASSERT_EQ(transform.getTerminal(QStringLiteral("in"))
                      ->connect(source.getTerminal(QStringLiteral("out"))),
            0);
        LTNodes::Node *top = c.throughTransform ? static_cast<LTNodes::Node *>(&transform)
                                                : static_cast<LTNodes::Node *>(&source);

        TestMeshNode node;
        ASSERT_EQ(node.connectInput(top), 0);
        expectVertices(node.mesh(), c.expected);
        EXPECT_EQ(node.mesh()->faceCount(), 1);
        EXPECT_NE(node.mesh().ptr(), sourceMesh.ptr());
        EXPECT_EQ(node.sourceMeshShape(), &shape);
        LTTracer::BaseGeometricNode *expectedSource = &source;
        if (c.throughTransform)
            expectedSource = &transform;
        EXPECT_EQ(node.sourceGeometricNode(), expectedSource);
        EXPECT_EQ(node.sourceTransPaths().size(), 1);
        // The link is a transform connection to the source.
        ASSERT_EQ(node.transConnections().size(), 1);
        // The mesh was made ready for tracing: a face normal along +z (the square faces +z, and
        // the transforms keep the orientation) and a face tree over the baked corners.
        const Facetry::Vec3 normal = node.mesh()->faceNormal(0);
        EXPECT_NEAR(normal[2], 1.0f, 1e-5f);
        const Point &first = c.expected.front();
        LTTracer::HitRecord record;
        const VAZevir::Ray down(Point(first.x() + 0.25f, first.y() + 0.25f, first.z() + 10.0f),
            VAZevir::Vector(0.0f, 0.0f, -1.0f));
        EXPECT_EQ(node.hit(down, record, -1), 1);
        EXPECT_NEAR(record.distance, 10.0f, 1e-4f);

        // The source's nodes keep no reference to the mesh node's private path list.
        EXPECT_TRUE(source.transPathRefs().isEmpty());
        EXPECT_TRUE(transform.transPathRefs().isEmpty());

        // Later changes of the source or its transform leave the copy alone.
        sourceMesh->setVertex(Facetry::VertexHandle(0), Facetry::Vec3(9.0f, 9.0f, 9.0f));
        setTriple(transform, "position", Point(7, 7, 7));
        expectVertices(node.mesh(), c.expected);
        node.input()->disconnectAll(false);
    }
}

TEST(MeshNodeTest, RefusedSourcesLeaveNoConnectionAndKeepTheMesh)
{
    // Every source below is refused: not geometric; two paths (two shapes under one transform);
    // a geometric node without a shape, whose one path ends in none.
    struct Case
    {
        const char *name;
        int source; // 0 plain node, 1 two paths, 2 no shape
    };
    const Case cases[] = {{"not geometric", 0}, {"two paths", 1}, {"no shape", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixedMeshShape shapeA(unitSquare());
        FixedMeshShape shapeB(unitSquare());
        SourceNode sourceA(&shapeA);
        SourceNode sourceB(&shapeB);
        SourceNode shapeless(nullptr);
        NodeTransform transform(0);
        PlainNode plain;
        LTNodes::Node *source = nullptr;
        if (c.source == 0) {
            source = &plain;
        } else if (c.source == 1) {
            LTNodes::Terminal *in = transform.getTerminal(QStringLiteral("in"));
            ASSERT_EQ(in->connect(sourceA.getTerminal(QStringLiteral("out"))), 0);
            ASSERT_EQ(in->connect(sourceB.getTerminal(QStringLiteral("out"))), 0);
            source = &transform;
        } else {
            source = &shapeless;
        }

        TestMeshNode node;
        const MeshPtr before = ownTriangle();
        node.setMesh(before);
        EXPECT_EQ(node.connectInput(source), -1);
        // No link, no transform connection, no source, the same mesh.
        EXPECT_EQ(node.input()->numConnections(), 0);
        EXPECT_TRUE(node.transConnections().isEmpty());
        EXPECT_EQ(node.sourceMeshShape(), nullptr);
        EXPECT_EQ(node.sourceGeometricNode(), nullptr);
        EXPECT_EQ(node.mesh().ptr(), before.ptr());
        expectVertices(node.mesh(), {Point(0, 0, 5), Point(1, 0, 5), Point(0, 1, 5)});
        EXPECT_TRUE(sourceA.transPathRefs().isEmpty());
        EXPECT_TRUE(transform.transPathRefs().isEmpty());
    }
}

TEST(MeshNodeTest, KeepingTheMeshOnlyRefreshesIt)
{
    // The loading path: the stored mesh stays, but gets the smoothing angle, normals and tree.
    FixedMeshShape shape(unitSquare());
    SourceNode source(&shape);
    TestMeshNode node;
    const MeshPtr stored = ownTriangle();
    node.setMesh(stored);
    EXPECT_EQ(node.onConnect(node.input(), source.getTerminal(QStringLiteral("out")), false), 0);
    EXPECT_EQ(node.mesh().ptr(), stored.ptr());
    expectVertices(node.mesh(), {Point(0, 0, 5), Point(1, 0, 5), Point(0, 1, 5)});
    EXPECT_EQ(node.sourceMeshShape(), &shape);
    // The triangle (0,0,5) (1,0,5) (0,1,5) faces +z.
    EXPECT_NEAR(node.mesh()->faceNormal(0)[2], 1.0f, 1e-5f);
    LTTracer::HitRecord record;
    EXPECT_EQ(node.hit(VAZevir::Ray(Point(0.2f, 0.2f, 6.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f)),
                  record, -1),
        1);
    EXPECT_NEAR(record.distance, 1.0f, 1e-5f);
}

TEST(MeshNodeTest, LosingTheInputLeavesAnEmptyMeshNeverNone)
{
    // The input goes by unlinking, or by the source node's destruction; either way the node
    // answers as an empty mesh, and linking again copies the source anew.
    for (bool destroySource : {false, true}) {
        SCOPED_TRACE(destroySource ? "source destroyed" : "unlinked");
        FixedMeshShape shape(unitSquare());
        auto source = std::make_unique<SourceNode>(&shape);
        TestMeshNode node;
        ASSERT_EQ(node.connectInput(source.get()), 0);
        ASSERT_EQ(node.mesh()->vertexCount(), 4);
        const MeshPtr held = node.mesh();

        if (destroySource)
            source.reset();
        else
            node.input()->disconnectAll(false);

        EXPECT_EQ(node.sourceGeometricNode(), nullptr);
        EXPECT_EQ(node.sourceMeshShape(), nullptr);
        EXPECT_TRUE(node.sourceTransPaths().isEmpty());
        EXPECT_TRUE(node.transConnections().isEmpty());
        expectEmptyMeshAnswers(node);
        // Whoever held the old mesh still has it intact.
        EXPECT_EQ(held->vertexCount(), 4);

        // A drawer of the node draws nothing and does not fail.
        std::unique_ptr<LTOVNodes::IDrawer> drawer(
            LTTracer::BaseGeometricDrawer::create(nullptr, &node, nullptr));
        drawer->draw(nullptr);

        if (!destroySource) {
            ASSERT_EQ(node.connectInput(source.get()), 0);
            expectVertices(
                node.mesh(), {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)});
        }
    }
}
