#include "ovtestnodes.h"

#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_transformpath.h"

#include "ltu_random.h"

#include <gtest/gtest.h>

#include <memory>

using namespace OVNodesTest;
using LTTracer::BaseGeometricNode;
using LTTracer::BaseGeometricPrimitive;
using LTTracer::TransConnection;

namespace {

// A geometric node that keeps the connections its links record (it does not override
// transConnections), with terminals chosen by the test. Base is BaseGeometricNode or
// BaseGeometricPrimitive.
template<typename Base>
class PlainGeometricNodeT : public Base
{
public:
    explicit PlainGeometricNodeT(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , Base(QStringLiteral("test.plaingeometric"), 0)
    { }

    using Base::terminal;
    LTNodes::Terminal *terminal(const char *name, unsigned inFlags, unsigned outFlags)
    {
        return this->addTerminal(QLatin1String(name), inFlags, outFlags, VAZevir::HelpItem());
    }

    void *objectPtr() override { return this; }
    const OVNodeDescriptor *descriptor() const override { return &geometricTestType(); }
};

using PlainGeometricNode = PlainGeometricNodeT<BaseGeometricNode>;
using PlainPrimitive = PlainGeometricNodeT<BaseGeometricPrimitive>;

// A generic node that is no scene node.
class PlainNode : public LTNodes::Node
{
public:
    PlainNode()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("plain"), nullptr)
    { }
    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return &testNodeType(); }
};

// A geometric node with the terminals of a transform node that matter here: "in" (9), "out" (9),
// "posX" (40: geometry and the position-output flag 32) and "path" (8).
std::unique_ptr<PlainGeometricNode> transformLike(const char *name)
{
    auto node = std::make_unique<PlainGeometricNode>(QLatin1String(name));
    node->terminal("in", 9, 0);
    node->terminal("out", 0, 9);
    node->terminal("posX", 0, 40);
    node->terminal("path", 8, 0);
    return node;
}

bool isIdentity(const VAZevir::AffineTransform &t)
{
    const VAZevir::TransformMatrix identity;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (t.matrix.values[r][c] != identity.values[r][c]
                || t.inverse.values[r][c] != identity.values[r][c])
                return false;
        }
    }
    return true;
}

void expectBox(
    const VAZevir::BoundingBox &box, const VAZevir::Point &min, const VAZevir::Point &max)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(box.min[i], min[i]) << "min " << i;
        EXPECT_FLOAT_EQ(box.max[i], max[i]) << "max " << i;
    }
}

// The empty box as reset() leaves it.
void expectEmpty(const VAZevir::BoundingBox &box)
{
    expectBox(box, VAZevir::Point(1000000.0f, 1000000.0f, 1000000.0f),
        VAZevir::Point(-1000000.0f, -1000000.0f, -1000000.0f));
}

} // namespace

// --- Construction
// ---------------------------------------------------------------------------------

TEST(GeometricNode, StartsWithItsOwnContainerAndEmptyLists)
{
    PlainGeometricNode node(QStringLiteral("n"));
    ASSERT_NE(node.paramContainer(), nullptr);
    EXPECT_EQ(node.paramContainer()->name(), QStringLiteral("test.plaingeometric"));
    EXPECT_EQ(
        node.paramContainer()->owner(), static_cast<void *>(static_cast<LTNodes::Node *>(&node)));
    EXPECT_TRUE(node.transConnections().isEmpty());
    EXPECT_TRUE(node.transPathRefs().isEmpty());
    expectEmpty(node.worldBox());
    EXPECT_EQ(node.shape(), nullptr);
    EXPECT_EQ(node.geometryTerminal(), nullptr);
    EXPECT_TRUE(isIdentity(node.dynamicConnectionTrans(0, 1.5f)));
}

TEST(GeometricNode, ConversionsTellNodesFromPrimitives)
{
    PlainGeometricNode node(QStringLiteral("n"));
    PlainPrimitive primitive(QStringLiteral("p"));
    OVNode &n = node;
    OVNode &p = primitive;
    const OVNode &cn = node;
    const OVNode &cp = primitive;

    EXPECT_EQ(static_cast<BaseGeometricNode *>(n), &node);
    EXPECT_EQ(static_cast<const BaseGeometricNode *>(cn), &node);
    EXPECT_EQ(static_cast<BaseGeometricPrimitive *>(n), nullptr);
    EXPECT_EQ(static_cast<const BaseGeometricPrimitive *>(cn), nullptr);

    EXPECT_EQ(static_cast<BaseGeometricNode *>(p), &primitive);
    EXPECT_EQ(static_cast<const BaseGeometricNode *>(cp), &primitive);
    EXPECT_EQ(static_cast<BaseGeometricPrimitive *>(p), &primitive);
    EXPECT_EQ(static_cast<const BaseGeometricPrimitive *>(cp), &primitive);
}

TEST(TransConnection, ConstructorsClearParentsAndFlag)
{
    PlainGeometricNode node(QStringLiteral("n"));
    VAZevir::AffineTransform moved = translation(1.0f, 2.0f, 3.0f);

    const TransConnection none;
    const TransConnection fromNode(&node);
    const TransConnection withTransform(&node, moved);
    EXPECT_EQ(none.node, nullptr);
    EXPECT_EQ(fromNode.node, &node);
    EXPECT_EQ(withTransform.node, &node);
    EXPECT_TRUE(isIdentity(none.transform));
    EXPECT_TRUE(isIdentity(fromNode.transform));
    EXPECT_FLOAT_EQ(withTransform.transform.matrix.values[1][3], 2.0f);
    EXPECT_FLOAT_EQ(withTransform.transform.inverse.values[2][3], -3.0f);
    for (const TransConnection *c : {&none, &fromNode, &withTransform}) {
        EXPECT_FALSE(c->flag);
        for (BaseGeometricNode *parent : c->parents)
            EXPECT_EQ(parent, nullptr);
    }

    TransConnection overridden(&node);
    overridden.parents[0] = &node;
    overridden.parents[2] = TransConnection::worldParent();
    overridden.nullParents();
    for (BaseGeometricNode *parent : overridden.parents)
        EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(reinterpret_cast<quintptr>(TransConnection::worldParent()), quintptr(1));
}

// --- Links into the geometry terminal
// -------------------------------------------------------------

TEST(GeometricNodeLinks, ALinkIntoInRecordsOneIdentityConnectionAndUnlinkingRemovesIt)
{
    auto parent = transformLike("parent");
    auto child = transformLike("child");
    LTNodes::Terminal *in = parent->getTerminal(QStringLiteral("in"));
    LTNodes::Terminal *out = child->getTerminal(QStringLiteral("out"));
    EXPECT_EQ(parent->geometryTerminal(), in);

    ASSERT_EQ(out->connect(in), 0);
    ASSERT_EQ(parent->transConnections().size(), 1);
    const TransConnection &c = parent->transConnections().at(0);
    EXPECT_EQ(c.node, child.get());
    EXPECT_TRUE(isIdentity(c.transform));
    EXPECT_FALSE(c.flag);
    for (BaseGeometricNode *p : c.parents)
        EXPECT_EQ(p, nullptr);
    // The child's own lists are untouched: only the side whose "in" is linked records.
    EXPECT_TRUE(child->transConnections().isEmpty());

    out->disconnect(in, false);
    EXPECT_TRUE(parent->transConnections().isEmpty());
}

// Links that must not record a connection, and must not remove one when they go: a position
// output, a terminal other than "in", a host that is no scene node, a scene node that is not
// geometric, and a node without "in".
TEST(GeometricNodeLinks, LinksThatAreNoGeometrySourceRecordNothing)
{
    auto parent = transformLike("parent");
    auto child = transformLike("child");
    LTNodes::Terminal *in = parent->getTerminal(QStringLiteral("in"));
    // One ordinary connection first, so that a wrong removal would show.
    ASSERT_EQ(child->getTerminal(QStringLiteral("out"))->connect(in), 0);
    ASSERT_EQ(parent->transConnections().size(), 1);

    // Position link: "posX" (40) into "in" (9) share the geometry bit and link.
    LTNodes::Terminal *posX = child->getTerminal(QStringLiteral("posX"));
    ASSERT_EQ(posX->connect(in), 0);
    EXPECT_EQ(parent->transConnections().size(), 1);
    posX->disconnect(in, false);
    EXPECT_EQ(parent->transConnections().size(), 1);

    // A geometric node's output into "path": another terminal than the geometry terminal.
    auto other = transformLike("other");
    LTNodes::Terminal *path = parent->getTerminal(QStringLiteral("path"));
    ASSERT_EQ(other->getTerminal(QStringLiteral("out"))->connect(path), 0);
    EXPECT_EQ(parent->transConnections().size(), 1);
    other->getTerminal(QStringLiteral("out"))->disconnect(path, false);
    EXPECT_EQ(parent->transConnections().size(), 1);

    // A host that is not a scene node.
    PlainNode plain;
    auto *plainOut
        = new LTNodes::Terminal(&plain, QStringLiteral("plain"), 0, 9, VAZevir::HelpItem());
    plain.addTerminal(plainOut);
    ASSERT_EQ(plainOut->connect(in), 0);
    EXPECT_EQ(parent->transConnections().size(), 1);
    plainOut->disconnect(in, false);

    // A scene node without a geometric interface.
    std::unique_ptr<TestNode> scene(geometryNode(QStringLiteral("scene")));
    ASSERT_EQ(scene->getTerminal(QStringLiteral("out"))->connect(in), 0);
    EXPECT_EQ(parent->transConnections().size(), 1);
    scene->getTerminal(QStringLiteral("out"))->disconnect(in, false);
    EXPECT_EQ(parent->transConnections().size(), 1);
    EXPECT_EQ(parent->transConnections().at(0).node, child.get());

    // A geometric node without "in" never records.
    PlainGeometricNode noIn(QStringLiteral("noIn"));
    LTNodes::Terminal *input = noIn.terminal("input", 9, 0);
    ASSERT_EQ(other->getTerminal(QStringLiteral("out"))->connect(input), 0);
    EXPECT_TRUE(noIn.transConnections().isEmpty());
}

TEST(GeometricNodeLinks, EachLinkMakesItsOwnEntryAndUnlinkingRemovesOne)
{
    auto parent = transformLike("parent");
    PlainGeometricNode child(QStringLiteral("child"));
    LTNodes::Terminal *out1 = child.terminal("out1", 0, 9);
    LTNodes::Terminal *out2 = child.terminal("out2", 0, 9);
    auto second = transformLike("second");
    LTNodes::Terminal *in = parent->getTerminal(QStringLiteral("in"));

    ASSERT_EQ(out1->connect(in), 0);
    ASSERT_EQ(second->getTerminal(QStringLiteral("out"))->connect(in), 0);
    ASSERT_EQ(out2->connect(in), 0);
    ASSERT_EQ(parent->transConnections().size(), 3);
    EXPECT_EQ(parent->transConnections().at(0).node, &child);
    EXPECT_EQ(parent->transConnections().at(1).node, second.get());
    EXPECT_EQ(parent->transConnections().at(2).node, &child);

    // The first entry of that node goes, whichever of its links was cut; the rest keep order.
    out2->disconnect(in, false);
    ASSERT_EQ(parent->transConnections().size(), 2);
    EXPECT_EQ(parent->transConnections().at(0).node, second.get());
    EXPECT_EQ(parent->transConnections().at(1).node, &child);
}

// A child that dies unlinks itself while its geometric part still answers, so the parent keeps no
// connection to a deleted node; a parent that dies first lets go of its links cleanly.
TEST(GeometricNodeLinks, DeletingEitherEndLeavesNoStaleConnection)
{
    auto parent = transformLike("parent");
    auto child = transformLike("child");
    auto sibling = transformLike("sibling");
    LTNodes::Terminal *in = parent->getTerminal(QStringLiteral("in"));
    ASSERT_EQ(child->getTerminal(QStringLiteral("out"))->connect(in), 0);
    ASSERT_EQ(sibling->getTerminal(QStringLiteral("out"))->connect(in), 0);

    child.reset();
    ASSERT_EQ(parent->transConnections().size(), 1);
    EXPECT_EQ(parent->transConnections().at(0).node, sibling.get());

    parent.reset();
    EXPECT_EQ(sibling->getTerminal(QStringLiteral("out"))->numConnections(), 0);
}

// The connections that links record drive the transformation paths: a shape linked into a top
// node gives one path with the identity placement.
TEST(GeometricNodeLinks, RecordedConnectionsMakeTheTransformationPaths)
{
    BoxShape box(0.5f);
    struct ShapeNode : PlainGeometricNode
    {
        ShapeNode()
            : LTNodes::NodePublisher(this)
            , LTNodes::Node(0, QStringLiteral("shape"), nullptr)
            , PlainGeometricNode(QStringLiteral("shape"))
        { }
        LTTracer::BaseShape *shape() const override { return ownShape; }
        LTTracer::BaseShape *ownShape = nullptr;
    };
    ShapeNode shape;
    shape.ownShape = &box;
    shape.terminal("out", 0, 9);
    auto top = transformLike("top");
    ASSERT_EQ(
        shape.getTerminal(QStringLiteral("out"))->connect(top->getTerminal(QStringLiteral("in"))),
        0);

    LTOVNodes::TransformPathList paths;
    LTOVNodes::GraphUtils::calculateTransPaths(paths, top.get());
    ASSERT_EQ(paths.size(), 1);
    ASSERT_EQ(paths.at(0).knots.size(), 2);
    EXPECT_EQ(paths.at(0).knots.at(0).node, &shape);
    EXPECT_EQ(paths.at(0).knots.at(1).node, top.get());
    EXPECT_TRUE(isIdentity(paths.at(0).knots.at(0).transform));
    EXPECT_EQ(paths.at(0).shape, &box);
    EXPECT_EQ(shape.transPathRefs().size(), 1);
    EXPECT_EQ(top->transPathRefs().size(), 1);
    top->transPathRefs().clear();
    shape.transPathRefs().clear();
}

// --- World box
// ------------------------------------------------------------------------------------

TEST(GeometricNodeWorldBox, IsTheUnionOfTheActivePathsBoxes)
{
    struct PathBox
    {
        VAZevir::Point min;
        VAZevir::Point max;
        bool active;
    };
    struct Case
    {
        const char *name;
        QList<PathBox> paths;
        bool empty;
        VAZevir::Point min;
        VAZevir::Point max;
    };
    const VAZevir::Point o(0.0f, 0.0f, 0.0f);
    const VAZevir::Point one(1.0f, 1.0f, 1.0f);
    const Case cases[] = {
        {"no path", {}, true, o, o},
        {"one active path", {{o, one, true}}, false, o, one},
        // (0,0,0)-(1,1,1) and (-2,0.5,0)-(-1,3,0.5) are active; the far box is not: the union
        // runs from (-2, 0, 0) to (1, 3, 1).
        {"inactive paths left out",
            {{o, one, true},
                {VAZevir::Point(5.0f, 5.0f, 5.0f), VAZevir::Point(6.0f, 6.0f, 6.0f), false},
                {VAZevir::Point(-2.0f, 0.5f, 0.0f), VAZevir::Point(-1.0f, 3.0f, 0.5f), true}},
            false, VAZevir::Point(-2.0f, 0.0f, 0.0f), VAZevir::Point(1.0f, 3.0f, 1.0f)},
        {"all paths inactive", {{o, one, false}, {one, VAZevir::Point(2.0f, 2.0f, 2.0f), false}},
            true, o, o},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlainGeometricNode node(QStringLiteral("n"));
        // A box from an earlier computation, which must not survive.
        LTOVNodes::TransformPath stale;
        stale.worldBox.set(VAZevir::Point(-9.0f, -9.0f, -9.0f), VAZevir::Point(9.0f, 9.0f, 9.0f));
        node.transPathRefs().append({&stale, nullptr, nullptr});
        node.recalcWorldBox();
        node.transPathRefs().clear();

        std::vector<LTOVNodes::TransformPath> paths(std::size_t(c.paths.size()));
        for (int i = 0; i < c.paths.size(); ++i) {
            LTOVNodes::TransformPath &path = paths[std::size_t(i)];
            path.worldBox.set(c.paths.at(i).min, c.paths.at(i).max);
            path.visibilityFlags = c.paths.at(i).active
                ? QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::VisibilityActive)
                : QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::VisibleInSceneViews);
            node.transPathRefs().append({&path, nullptr, nullptr});
        }
        node.recalcWorldBox();
        if (c.empty)
            expectEmpty(node.worldBox());
        else
            expectBox(node.worldBox(), c.min, c.max);
    }
}

// --- Shape defaults
// -------------------------------------------------------------------------------

TEST(BaseShapeDefaults, AreaOfTheBoxAndNoLightNoMediumNoSettings)
{
    struct Case
    {
        float half[3];
        float area;
    };
    // BoxShape spans -s..s on every axis; its default area is that of its box:
    // a 1 x 2 x 3 box: 2 (1*2 + 1*3 + 2*3) = 22; a box flat in z: 0.
    struct SizedBox : BoxShape
    {
        SizedBox(float x, float y, float z)
        {
            box.set(VAZevir::Point(-x, -y, -z), VAZevir::Point(x, y, z));
        }
        void calcBox(VAZevir::BoundingBox &out, const VAZevir::AffineTransform *t) const override
        {
            if (t)
                BoxShape::calcBox(out, t);
            else
                out = box;
        }
        float surfaceArea(const VAZevir::AffineTransform *t) const override
        {
            return LTTracer::BaseShape::surfaceArea(t);
        }
    };
    const Case cases[] = {{{0.5f, 1.0f, 1.5f}, 22.0f}, {{1.0f, 1.0f, 0.0f}, 0.0f}};
    for (const Case &c : cases) {
        const SizedBox shape(c.half[0], c.half[1], c.half[2]);
        EXPECT_FLOAT_EQ(shape.surfaceArea(nullptr), c.area);
        // Under a translation the box keeps its size.
        const VAZevir::AffineTransform moved = translation(4.0f, 0.0f, -1.0f);
        EXPECT_FLOAT_EQ(shape.surfaceArea(&moved), c.area);
    }

    const BoxShape shape;
    VAZevir::UniformRandomGen random(1, 1.0f, 0.0f);
    LTTracer::DirShapeSample *samples = nullptr;
    VAZevir::Ray rays[1];
    EXPECT_EQ(shape.sampleDirectional(VAZevir::Ray(), 4, samples, random), -1);
    EXPECT_EQ(shape.sample(1, rays, random), -1);
    EXPECT_EQ(shape.deltaLight(), nullptr);
    EXPECT_EQ(shape.volumeScatterer(), nullptr);
    EXPECT_EQ(shape.meshSettings(), nullptr);
    EXPECT_TRUE(shape.isAnalyticalShape());
    EXPECT_EQ(shape.shape(), &shape);
}

TEST(BaseShapeDefaults, PreviewMeshIsTheShapesMesh)
{
    struct MeshShape : BoxShape
    {
        Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return held; }
        Facetry::SharedPointer<Facetry::Mesh> held = new Facetry::Mesh;
    };
    const MeshShape shape;
    EXPECT_EQ(shape.previewMesh().ptr(), shape.held.ptr());
    EXPECT_NE(shape.previewMesh().ptr(), nullptr);
}

// --- The scene camera
// -----------------------------------------------------------------------------

// A node of the camera type that does not implement the camera interface is still found, but the
// path upkeep leaves it alone.
TEST(SceneCamera, ACameraTypedNodeWithoutTheInterfaceIsFoundButNotTold)
{
    OVNodeGraph root {nullptr, nullptr};
    OVNodeGraph *object = root.addSubGraph(-1);
    auto *impostor = new GeometricTestNode(QStringLiteral("impostor"));
    impostor->type = &cameraType();
    object->addNode(impostor, -1);
    EXPECT_EQ(LTOVNodes::GraphUtils::findCamera(&root), impostor);
    EXPECT_EQ(dynamic_cast<LTOVNodes::ISceneCamera *>(impostor), nullptr);
    root.updateTransPaths();
    EXPECT_EQ(impostor->pathUpdates, 1);
}
