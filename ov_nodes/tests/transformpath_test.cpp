#include "ovtestnodes.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "ltu_processors.h"

#include <gtest/gtest.h>

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace OVNodesTest;
using LTOVNodes::TransformPath;
using LTOVNodes::TransformPathList;
using LTOVNodes::TransPathRef;
using LTTracer::TransConnection;
namespace GraphUtils = LTOVNodes::GraphUtils;

namespace {

// The identity hash term of one knot, as the path's hash is defined: the XOR of these over its
// knots, in wrapping 32-bit arithmetic.
quint32 knotTerm(quint32 uid, quint32 linkIndex)
{
    return ((uid ^ 0x78e98b58u) * 987654323u) * ((linkIndex ^ 0x8b5878e9u) * 654323987u);
}

void expectTranslation(const VAZevir::TransformMatrix &m, float x, float y, float z)
{
    const float t[3] = {x, y, z};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(m.values[row][column], row == column ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(m.values[row][3], t[row]) << "row " << row;
    }
}

void expectInverses(const TransformPath &path)
{
    for (int i = 0; i < path.knots.size(); ++i) {
        const VAZevir::AffineTransform &t = path.knots.at(i).transform;
        const VAZevir::TransformMatrix product = t.matrix * t.inverse;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(product.values[row][column], row == column ? 1.0f : 0.0f, 1e-5f)
                    << "knot " << i;
        }
    }
}

QList<const LTTracer::BaseGeometricNode *> knotNodes(const TransformPath &path)
{
    QList<const LTTracer::BaseGeometricNode *> nodes;
    for (const LTOVNodes::TransformPathKnot &knot : path.knots)
        nodes.append(knot.node);
    return nodes;
}

QList<int> linkIndices(const TransformPath &path)
{
    QList<int> indices;
    for (const LTOVNodes::TransformPathKnot &knot : path.knots)
        indices.append(knot.linkIndex);
    return indices;
}

// The reference that node holds to path; fails when it holds none or several.
TransPathRef refTo(const LTTracer::BaseGeometricNode *node, const TransformPath &path)
{
    TransPathRef found;
    int count = 0;
    for (const TransPathRef &ref : node->transPathRefs()) {
        if (ref.path == &path) {
            found = ref;
            ++count;
        }
    }
    EXPECT_EQ(count, 1) << node->name().toStdString();
    return found;
}

// An object graph under a root; the test's nodes go into it with chosen uids.
class TransformPathTest : public ::testing::Test
{
protected:
    template<typename N = GeometricTestNode>
    N *add(const QString &name, int uid, OVNodeGraph *graph = nullptr)
    {
        auto *node = new N(name);
        (graph ? graph : object)->addNode(node, uid);
        return node;
    }

    // A shape node that renders: with a shape, below a material provider.
    GeometricTestNode *shapeNode(const QString &name, int uid, BoxShape *shape)
    {
        GeometricTestNode *node = add(name, uid);
        node->ownShape = shape;
        return node;
    }

    OVNodeGraph root {nullptr, nullptr};
    OVNodeGraph *object = root.addSubGraph(100);
    BoxShape shape1;
    BoxShape shape2;
    TransformPathList paths;
};

TEST_F(TransformPathTest, TopThatIsNotGeometricGivesNoPaths)
{
    auto *plain = new TestNode(QStringLiteral("plain"));
    object->addNode(plain, 1);
    GraphUtils::calculateTransPaths(paths, plain);
    GraphUtils::calculateTransPaths(paths, nullptr);
    EXPECT_TRUE(paths.isEmpty());
}

TEST(TransformPathRecord, NewPathIsEmptyUnlitAndNotHighlighted)
{
    TransformPath path;
    EXPECT_TRUE(path.knots.isEmpty());
    EXPECT_EQ(path.shape, nullptr);
    EXPECT_EQ(path.materialProvider, nullptr);
    EXPECT_EQ(path.worldBox.span(0), 0.0f);
    EXPECT_EQ(path.worldBox.volume(), 0.0f);
    EXPECT_EQ(path.surfaceArea, 0.0f);
    EXPECT_EQ(path.power, 0.0f);
    EXPECT_FALSE(path.flag);

    path.power = 2.5f;
    path.flag = true;
    const TransformPath copy(path);
    EXPECT_EQ(copy.power, 2.5f);
    EXPECT_TRUE(copy.flag);
}

TEST_F(TransformPathTest, LoneShapeHasOnePathInObjectSpace)
{
    GeometricTestNode *s = shapeNode(QStringLiteral("s"), 5, &shape1);
    GraphUtils::calculateTransPaths(paths, s);

    ASSERT_EQ(paths.size(), 1);
    const TransformPath &path = paths.at(0);
    ASSERT_EQ(path.knots.size(), 1);
    EXPECT_EQ(path.knots.at(0).node, s);
    EXPECT_EQ(path.knots.at(0).linkIndex, 0);
    expectTranslation(path.knots.at(0).transform.matrix, 0, 0, 0);
    EXPECT_EQ(path.shape, &shape1);
    // Object-space box of the unit box, and its area.
    EXPECT_FLOAT_EQ(path.worldBox.min.x(), -1.0f);
    EXPECT_FLOAT_EQ(path.worldBox.max.z(), 1.0f);
    EXPECT_FLOAT_EQ(path.surfaceArea, 6.0f);
    // uid 5, link 0, worked out by hand.
    EXPECT_EQ(path.identityHash, 0x9d4bfe0du);
    // No material provider: only active, scene views, unlocked and light emission remain.
    EXPECT_EQ(unsigned(path.visibilityFlags), 0x1003u);

    ASSERT_EQ(s->transPathRefs().size(), 1);
    const TransPathRef ref = s->transPathRefs().at(0);
    EXPECT_EQ(ref.path, &path);
    EXPECT_EQ(ref.transformBelow, nullptr);
    EXPECT_EQ(ref.ownTransform, &path.knots.at(0).transform);
}

// A transform T with two branches: a chain through A down to the shape S1, and the shape S2.
TEST_F(TransformPathTest, BranchesGiveDepthFirstPathsWithAccumulatedTransforms)
{
    GeometricTestNode *t = add(QStringLiteral("T"), 1);
    GeometricTestNode *a = add(QStringLiteral("A"), 2);
    GeometricTestNode *s1 = shapeNode(QStringLiteral("S1"), 3, &shape1);
    GeometricTestNode *s2 = shapeNode(QStringLiteral("S2"), 4, &shape2);
    t->provider = true;
    t->mode = 7;
    link(a, t, translation(0, 0, 5));
    link(s2, t, translation(3, 0, 0));
    link(s1, a, translation(1, 0, 0));

    GraphUtils::calculateTransPaths(paths, t);

    ASSERT_EQ(paths.size(), 2);
    const TransformPath &p0 = paths.at(0);
    const TransformPath &p1 = paths.at(1);
    EXPECT_EQ(knotNodes(p0), (QList<const LTTracer::BaseGeometricNode *> {s1, a, t}));
    EXPECT_EQ(linkIndices(p0), (QList<int> {0, 0, 0}));
    EXPECT_EQ(knotNodes(p1), (QList<const LTTracer::BaseGeometricNode *> {s2, t}));
    EXPECT_EQ(linkIndices(p1), (QList<int> {1, 0}));

    expectTranslation(p0.knots.at(0).transform.matrix, 1, 0, 5);
    expectTranslation(p0.knots.at(1).transform.matrix, 0, 0, 5);
    expectTranslation(p0.knots.at(2).transform.matrix, 0, 0, 0);
    expectTranslation(p0.knots.at(0).transform.inverse, -1, 0, -5);
    expectTranslation(p1.knots.at(0).transform.matrix, 3, 0, 0);
    expectInverses(p0);
    expectInverses(p1);

    EXPECT_EQ(p0.identityHash, knotTerm(3, 0) ^ knotTerm(2, 0) ^ knotTerm(1, 0));
    EXPECT_EQ(p1.identityHash, knotTerm(4, 1) ^ knotTerm(1, 0));

    for (const TransformPath *p : {&p0, &p1}) {
        EXPECT_EQ(p->materialProvider, static_cast<const LTTracer::MaterialProvider *>(t));
        EXPECT_EQ(p->coordMode, 7);
        EXPECT_EQ(unsigned(p->visibilityFlags), 0xfffffu);
    }
    EXPECT_EQ(p0.shape, &shape1);
    EXPECT_EQ(p1.shape, &shape2);
    // The unit box moved to (1, 0, 5).
    EXPECT_FLOAT_EQ(p0.worldBox.min.x(), 0.0f);
    EXPECT_FLOAT_EQ(p0.worldBox.max.x(), 2.0f);
    EXPECT_FLOAT_EQ(p0.worldBox.min.z(), 4.0f);
    EXPECT_FLOAT_EQ(p0.worldBox.max.z(), 6.0f);

    // One reference per path through each node, each with the transforms around the node.
    EXPECT_EQ(t->transPathRefs().size(), 2);
    EXPECT_EQ(a->transPathRefs().size(), 1);
    EXPECT_EQ(s1->transPathRefs().size(), 1);
    EXPECT_EQ(s2->transPathRefs().size(), 1);
    const TransPathRef atA = refTo(a, p0);
    EXPECT_EQ(atA.transformBelow, &p0.knots.at(0).transform);
    EXPECT_EQ(atA.ownTransform, &p0.knots.at(1).transform);
    const TransPathRef atT = refTo(t, p1);
    EXPECT_EQ(atT.transformBelow, &p1.knots.at(0).transform);
    EXPECT_EQ(atT.ownTransform, &p1.knots.at(1).transform);
    refTo(t, p0);
}

// An instancer feeding the same shape three times: three paths in link order.
TEST_F(TransformPathTest, InstancerGivesOnePathPerLink)
{
    GeometricTestNode *instancer = add(QStringLiteral("I"), 10);
    GeometricTestNode *s = shapeNode(QStringLiteral("S"), 11, &shape1);
    instancer->provider = true;
    for (int i = 1; i <= 3; ++i)
        link(s, instancer, translation(10.0f * i, 0, 0));

    GraphUtils::calculateTransPaths(paths, instancer);

    ASSERT_EQ(paths.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const TransformPath &path = paths.at(i);
        EXPECT_EQ(linkIndices(path), (QList<int> {i, 0}));
        EXPECT_EQ(path.identityHash, knotTerm(11, quint32(i)) ^ knotTerm(10, 0));
        EXPECT_FLOAT_EQ(path.worldBox.min.x(), 10.0f * (i + 1) - 1.0f);
        refTo(s, path);
        refTo(instancer, path);
    }
    EXPECT_EQ(s->transPathRefs().size(), 3);
    EXPECT_EQ(instancer->transPathRefs().size(), 3);
}

// Object graphs nested in object graphs: each path takes the flags of its end node's own graph.
TEST_F(TransformPathTest, NestedObjectGraphsGiveEachPathItsOwnGraphsFlags)
{
    OVNodeGraph *inner = object->addSubGraph(50);
    object->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(0xffffe), false);
    inner->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(0x1fffff), false);
    GeometricTestNode *outerTop = add(QStringLiteral("outer"), 3);
    GeometricTestNode *outerShape = shapeNode(QStringLiteral("outerShape"), 4, &shape1);
    GeometricTestNode *innerTop = add(QStringLiteral("inner"), 1, inner);
    auto *innerShape = add(QStringLiteral("innerShape"), 2, inner);
    innerShape->ownShape = &shape2;
    outerTop->provider = innerTop->provider = true;
    link(outerShape, outerTop);
    link(innerShape, innerTop);

    // The root's objects, flattened and by uid: the inner object's top comes first.
    const QList<OVNode *> objects = root.objectList();
    ASSERT_EQ(objects, (QList<OVNode *> {innerTop, outerTop}));
    for (OVNode *top : objects)
        GraphUtils::calculateTransPaths(paths, top);

    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.at(0).knots.at(0).node, innerShape);
    EXPECT_EQ(unsigned(paths.at(0).visibilityFlags), 0x1fffffu);
    EXPECT_EQ(paths.at(1).knots.at(0).node, outerShape);
    EXPECT_EQ(unsigned(paths.at(1).visibilityFlags), 0xffffeu);
}

TEST_F(TransformPathTest, NearestMaterialProviderAboveTheEndNodeWins)
{
    GeometricTestNode *top = add(QStringLiteral("top"), 1);
    GeometricTestNode *middle = add(QStringLiteral("middle"), 2);
    GeometricTestNode *s = shapeNode(QStringLiteral("s"), 3, &shape1);
    top->provider = middle->provider = true;
    top->mode = 1;
    middle->mode = 2;
    link(middle, top);
    link(s, middle);

    GraphUtils::calculateTransPaths(paths, top);

    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(
        paths.at(0).materialProvider, static_cast<const LTTracer::MaterialProvider *>(middle));
    EXPECT_EQ(paths.at(0).coordMode, 2);
}

// The first shape met going down from the top is the path's shape.
TEST_F(TransformPathTest, ShapeNearestTheTopIsThePathsShape)
{
    GeometricTestNode *top = add(QStringLiteral("top"), 1);
    GeometricTestNode *s = shapeNode(QStringLiteral("s"), 2, &shape2);
    top->ownShape = &shape1;
    link(s, top);

    GraphUtils::calculateTransPaths(paths, top);

    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths.at(0).shape, &shape1);
}

// Which flags of the object (all 21 bits set) a path keeps, by what it ends in and holds.
TEST_F(TransformPathTest, FlagsAreReducedForPathsThatCannotRender)
{
    enum EndKind { Plain, Camera, Spot };
    struct Case
    {
        const char *name;
        EndKind end;
        bool shape;
        bool provider;
        unsigned expected;
    };
    const Case cases[] = {
        {"renders", Plain, true, true, 0x1fffff},
        {"no provider", Plain, true, false, 0x101003},
        {"no shape", Plain, false, true, 0x101003},
        {"camera", Camera, true, true, 0x101003},
        {"spot", Spot, true, true, 0x1fffff | 0x1000000},
        {"spot without provider", Spot, true, false, 0x101003 | 0x1000000},
    };
    object->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(0x1fffff), false);
    int uid = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GeometricTestNode *top = add(QStringLiteral("top"), uid++);
        LTTracer::BaseShape *shape = c.shape ? &shape1 : nullptr;
        if (c.end == Camera) {
            auto *camera = add<CameraTestNode>(QStringLiteral("camera"), uid++);
            camera->ownShape = shape;
            link(camera, top);
        } else {
            GeometricTestNode *end = add(QStringLiteral("end"), uid++);
            if (c.end == Spot)
                end->type = &spotType();
            end->ownShape = shape;
            link(end, top);
        }
        top->provider = c.provider;

        TransformPathList list;
        GraphUtils::calculateTransPaths(list, top);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(unsigned(list.at(0).visibilityFlags), c.expected);
    }
}

TEST_F(TransformPathTest, IdentityHashDependsOnUidsAndLinksOnly)
{
    GeometricTestNode *top = add(QStringLiteral("top"), 7);
    GeometricTestNode *s = shapeNode(QStringLiteral("s"), 8, &shape1);
    link(s, top, translation(0, 0, 0));
    const int moving = link(s, top, translation(1, 2, 3));

    GraphUtils::calculateTransPaths(paths, top);
    top->links[moving].transform = translation(-5, 4, 9);
    TransformPathList again;
    GraphUtils::calculateTransPaths(again, top);

    ASSERT_EQ(paths.size(), 2);
    ASSERT_EQ(again.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(paths.at(i).identityHash, knotTerm(8, quint32(i)) ^ knotTerm(7, 0));
        EXPECT_EQ(again.at(i).identityHash, paths.at(i).identityHash);
    }
    EXPECT_NE(paths.at(0).identityHash, paths.at(1).identityHash);
}

// --- Recalculation -------------------------------------------------------------------------------

TEST_F(TransformPathTest, RecalculatingOneKnotPathRedoesOnlyBoxAndArea)
{
    GeometricTestNode *s = shapeNode(QStringLiteral("s"), 1, &shape1);
    GraphUtils::calculateTransPaths(paths, s);
    TransformPath &path = paths[0];
    const quint32 hash = path.identityHash;
    path.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(0x5);
    shape1.box.set(VAZevir::Point(-2, -2, -2), VAZevir::Point(2, 2, 2));
    shape1.area = 24.0f;

    EXPECT_TRUE(GraphUtils::recalculateTransPath(path));

    EXPECT_FLOAT_EQ(path.worldBox.max.y(), 2.0f);
    EXPECT_FLOAT_EQ(path.surfaceArea, 24.0f);
    EXPECT_EQ(unsigned(path.visibilityFlags), 0x5u);
    EXPECT_EQ(path.identityHash, hash);
    EXPECT_EQ(s->transPathRefs().size(), 1);
}

class RecalculationTest : public TransformPathTest
{
protected:
    void SetUp() override
    {
        top = add(QStringLiteral("top"), 1);
        middle = add(QStringLiteral("middle"), 2);
        s = shapeNode(QStringLiteral("s"), 3, &shape1);
        top->provider = true;
        toMiddle = link(middle, top, translation(0, 10, 0));
        toShape = link(s, middle, translation(1, 0, 0));
        GraphUtils::calculateTransPaths(paths, top);
        ASSERT_EQ(paths.size(), 1);
    }

    GeometricTestNode *top = nullptr;
    GeometricTestNode *middle = nullptr;
    GeometricTestNode *s = nullptr;
    // Indices of the two links in top->links and middle->links.
    int toMiddle = -1;
    int toShape = -1;
};

TEST_F(RecalculationTest, FollowsMovedLinksAndKeepsReferencesAndHash)
{
    TransformPath &path = paths[0];
    const quint32 hash = path.identityHash;
    const TransPathRef before = refTo(middle, path);
    const int boxes = shape1.boxCalls;

    top->links[toMiddle].transform = translation(0, 20, 0);
    EXPECT_TRUE(GraphUtils::recalculateTransPath(path));

    expectTranslation(path.knots.at(0).transform.matrix, 1, 20, 0);
    expectTranslation(path.knots.at(1).transform.matrix, 0, 20, 0);
    expectInverses(path);
    EXPECT_FLOAT_EQ(path.worldBox.min.y(), 19.0f);
    EXPECT_EQ(path.identityHash, hash);
    EXPECT_EQ(shape1.boxCalls, boxes + 1);
    EXPECT_EQ(middle->transPathRefs().size(), 1);
    const TransPathRef after = refTo(middle, path);
    EXPECT_EQ(after.ownTransform, before.ownTransform);
    EXPECT_EQ(after.transformBelow, before.transformBelow);
}

TEST_F(RecalculationTest, KeepsTheSpotMark)
{
    s->type = &spotType();
    TransformPathList list;
    GraphUtils::calculateTransPaths(list, top);
    ASSERT_TRUE(list.at(0).visibilityFlags.testFlag(LTOVNodes::SpotPathFlag));

    EXPECT_TRUE(GraphUtils::recalculateTransPath(list[0]));
    EXPECT_TRUE(list.at(0).visibilityFlags.testFlag(LTOVNodes::SpotPathFlag));
}

TEST_F(RecalculationTest, LeavesThePathAloneWhenItsLinkIsGone)
{
    TransformPath &path = paths[0];
    middle->links.clear();
    top->links[toMiddle].transform = translation(0, 20, 0);

    EXPECT_FALSE(GraphUtils::recalculateTransPath(path));
    expectTranslation(path.knots.at(0).transform.matrix, 1, 10, 0);
}

// A reader's copy of a path shares its knots; recalculating the list's path must leave the nodes'
// references pointing at the list's path, not at the copy.
TEST_F(RecalculationTest, ReferencesFollowTheListsPathWhenACopySharesItsKnots)
{
    TransformPath &path = paths[0];
    const TransformPath copy = path;
    top->links[toMiddle].transform = translation(0, 20, 0);

    EXPECT_TRUE(GraphUtils::recalculateTransPath(path));

    const TransPathRef ref = refTo(middle, path);
    EXPECT_EQ(ref.ownTransform, &path.knots.at(1).transform);
    EXPECT_EQ(ref.transformBelow, &path.knots.at(0).transform);
    EXPECT_FLOAT_EQ(ref.transformBelow->matrix.values[1][3], 20.0f);
    EXPECT_FLOAT_EQ(copy.knots.at(0).transform.matrix.values[1][3], 10.0f);
}

// --- Reference ranges ----------------------------------------------------------------------------

// A chain S <- A <- B <- C <- T (knots 0 to 4) whose links translate by L0 = (1, 0, 0),
// L1 = (20, 10, 0), L2 = (0, 100, 0), L3 = (0, 1000, 0); one link carries a reference on one
// axis. Without reference the end node sits at (21, 1110, 0).
TEST_F(TransformPathTest, ReferenceRangesDropTranslationsBetweenReferenceAndNode)
{
    enum Reference { World, NodeC, NodeB, Outside };
    struct Case
    {
        const char *name;
        int linkWithReference; // link-data index of the knot that carries it
        int axis;
        Reference reference;
        float end[3]; // expected translation of the end node
    };
    const Case cases[] = {
        // World on y at the end node's link: y of L1 to L3 is dropped.
        {"world y", 0, 1, World, {21, 0, 0}},
        {"world x", 0, 0, World, {1, 1110, 0}},
        // World on y at A's link: y of L2 and L3 is dropped.
        {"world y above", 1, 1, World, {21, 10, 0}},
        // C is knot 3: only L1 lies strictly between the end node and the knot below C.
        {"node C", 0, 1, NodeC, {21, 1100, 0}},
        // B is knot 2: no knot lies in the range, so nothing is dropped.
        {"node B", 0, 1, NodeB, {21, 1110, 0}},
        {"node off the path", 0, 1, Outside, {21, 1110, 0}},
    };
    const float offsets[4][3] = {{1, 0, 0}, {20, 10, 0}, {0, 100, 0}, {0, 1000, 0}};
    int uid = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<GeometricTestNode *> chain; // S, A, B, C, T
        for (int i = 0; i < 5; ++i)
            chain.append(add(QStringLiteral("n%1").arg(i), uid++));
        GeometricTestNode *outside = add(QStringLiteral("outside"), uid++);
        chain.at(0)->ownShape = &shape1;
        chain.at(4)->provider = true;
        for (int i = 0; i < 4; ++i) {
            link(chain.at(i), chain.at(i + 1),
                translation(offsets[i][0], offsets[i][1], offsets[i][2]));
        }
        LTTracer::BaseGeometricNode *reference = c.reference == World
            ? TransConnection::worldParent()
            : c.reference == NodeC ? chain.at(3)
            : c.reference == NodeB ? chain.at(2)
                                   : outside;
        // Link i is the only link of node i + 1.
        chain.at(c.linkWithReference + 1)->links[0].parents[c.axis] = reference;

        TransformPathList list;
        GraphUtils::calculateTransPaths(list, chain.at(4));
        ASSERT_EQ(list.size(), 1);
        const TransformPath &path = list.at(0);
        expectTranslation(path.knots.at(0).transform.matrix, c.end[0], c.end[1], c.end[2]);
        expectInverses(path);

        // A recalculation reads the same references from the links.
        EXPECT_TRUE(GraphUtils::recalculateTransPath(list[0]));
        expectTranslation(path.knots.at(0).transform.matrix, c.end[0], c.end[1], c.end[2]);
        expectInverses(path);
    }
}

// --- Measured world boxes ------------------------------------------------------------------------

// A scene with every kind of route: an object T over a node A (over the shape S1) and an
// instancer I (three links to the shape S2); an object nested in T's graph whose top IT feeds A,
// its x following the world; a second object O that feeds A as well, so that A lies on routes
// from two tops; and a hidden object H. The boxes that measureWorldBox gives each node must be
// those that a full rebuild of the root's paths records.
class MeasuredWorldBoxTest : public TransformPathTest
{
protected:
    MeasuredWorldBoxTest()
    {
        inner = object->addSubGraph(50);
        other = root.addSubGraph(101);
        hidden = root.addSubGraph(102);
        hidden->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(0xffffe), false);

        t = add(QStringLiteral("T"), 1);
        a = add(QStringLiteral("A"), 2);
        s1 = shapeNode(QStringLiteral("S1"), 3, &shape1);
        instancer = add(QStringLiteral("I"), 4);
        s2 = shapeNode(QStringLiteral("S2"), 5, &shape2);
        it = add(QStringLiteral("IT"), 6, inner);
        is = add(QStringLiteral("IS"), 7, inner);
        is->ownShape = &shape1;
        o = add(QStringLiteral("O"), 8, other);
        h = add(QStringLiteral("H"), 9, hidden);
        hs = add(QStringLiteral("HS"), 10, hidden);
        hs->ownShape = &shape2;
        t->provider = o->provider = h->provider = true;

        link(a, t, translation(0, 0, 5));
        link(s1, a, translation(1, 0, 0));
        link(instancer, t, translation(0, 3, 0));
        for (int i = 1; i <= 3; ++i)
            link(s2, instancer, translation(10.0f * i, 0, 0));
        link(is, it, translation(0, 0, 1));
        const int fromInner = link(it, a, translation(7, 2, 0));
        a->links[fromInner].parents[0] = TransConnection::worldParent();
        link(a, o, translation(30, 0, 100));
        link(hs, h, translation(4, 4, 4));
    }

    QList<GeometricTestNode *> nodes() const { return {t, a, s1, instancer, s2, it, is, o, h, hs}; }

    // Every node's measured box against the box the root's rebuilt paths give it.
    void expectMeasuredBoxesOfARebuild()
    {
        root.notify(nullptr, NodeSubscriber::ContentChanged);
        root.updateTransPaths();
        for (GeometricTestNode *node : nodes()) {
            SCOPED_TRACE(node->name().toStdString());
            const VAZevir::BoundingBox measured = GraphUtils::measureWorldBox(node);
            const VAZevir::BoundingBox &recorded = node->worldBox();
            for (int corner = 0; corner < 2; ++corner) {
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(measured[corner][axis], recorded[corner][axis], 1e-4f);
            }
        }
    }

    OVNodeGraph *inner = nullptr;
    OVNodeGraph *other = nullptr;
    OVNodeGraph *hidden = nullptr;
    GeometricTestNode *t, *a, *s1, *instancer, *s2, *it, *is, *o, *h, *hs;
};

TEST_F(MeasuredWorldBoxTest, BoxesAreThoseOfAFullRebuild)
{
    expectMeasuredBoxesOfARebuild();
    // Spot checks of the scene itself: A lies under T and under O, the inner shape's x follows
    // the world (O's shift along x is left out), and the hidden object has no box.
    EXPECT_NEAR(a->worldBox().min.z(), 4.0f, 1e-4f);
    EXPECT_NEAR(a->worldBox().max.z(), 102.0f, 1e-4f);
    EXPECT_NEAR(a->worldBox().max.x(), 32.0f, 1e-4f);
    EXPECT_NEAR(is->worldBox().min.x(), 6.0f, 1e-4f);
    EXPECT_NEAR(is->worldBox().max.x(), 8.0f, 1e-4f);
    EXPECT_EQ(t->transPathRefs().size(), 5);
    EXPECT_GT(hs->worldBox().min.x(), hs->worldBox().max.x());
}

TEST_F(MeasuredWorldBoxTest, MeasuresTheLinksAsTheyStandBeforeTheUpdate)
{
    root.updateTransPaths();
    const quint64 rebuilds = root.transPathList()->rebuildCount();
    const int references = t->transPathRefs().size();
    const VAZevir::BoundingBox before = s1->worldBox();

    // Links change without a word to the root: the recorded boxes stay, the measured ones move.
    a->links[0].transform = translation(-50, 0, 0);
    t->links[0].transform = translation(0, 0, 20);
    const VAZevir::BoundingBox measured = GraphUtils::measureWorldBox(s1);
    EXPECT_NEAR(measured.min.x(), -51.0f, 1e-4f);
    EXPECT_NEAR(s1->worldBox().min.x(), before.min.x(), 1e-4f);
    // Nothing of the scene's paths was touched.
    EXPECT_EQ(root.transPathList()->rebuildCount(), rebuilds);
    EXPECT_EQ(t->transPathRefs().size(), references);

    expectMeasuredBoxesOfARebuild();
}

TEST_F(MeasuredWorldBoxTest, NodeOutsideEveryRouteHasAnEmptyBox)
{
    // A node in no graph, and a shape linked under a node that no object top reaches (a cycle).
    GeometricTestNode loose(QStringLiteral("loose"));
    loose.ownShape = &shape1;
    GeometricTestNode *c1 = add(QStringLiteral("C1"), 20);
    GeometricTestNode *c2 = add(QStringLiteral("C2"), 21);
    GeometricTestNode *cs = shapeNode(QStringLiteral("CS"), 22, &shape1);
    link(c1, c2);
    link(c2, c1);
    link(cs, c1);
    for (LTTracer::BaseGeometricNode *node : {static_cast<LTTracer::BaseGeometricNode *>(&loose),
             static_cast<LTTracer::BaseGeometricNode *>(cs)}) {
        const VAZevir::BoundingBox box = GraphUtils::measureWorldBox(node);
        EXPECT_GT(box.min.x(), box.max.x()) << node->name().toStdString();
    }
    EXPECT_GT(GraphUtils::measureWorldBox(nullptr).min.x(), 0.0f);
    expectMeasuredBoxesOfARebuild();
}

// --- Crafted graphs ------------------------------------------------------------------------------

TEST_F(TransformPathTest, CyclesInGeometryLinksAreNotFollowed)
{
    // Two nodes feeding each other: no route ever ends, so there is no path.
    GeometricTestNode *a = add(QStringLiteral("a"), 1);
    GeometricTestNode *b = add(QStringLiteral("b"), 2);
    link(b, a);
    link(a, b);
    GraphUtils::calculateTransPaths(paths, a);
    EXPECT_TRUE(paths.isEmpty());

    // A node linked to itself beside a shape: the shape's path alone.
    GeometricTestNode *top = add(QStringLiteral("top"), 3);
    GeometricTestNode *s = shapeNode(QStringLiteral("s"), 4, &shape1);
    link(s, top);
    top->links.append(TransConnection(top));
    GraphUtils::calculateTransPaths(paths, top);
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(knotNodes(paths.at(0)), (QList<const LTTracer::BaseGeometricNode *> {s, top}));
}

// A chain far longer than a small thread stack could hold as a recursion.
TEST(TransformPathDepthTest, LongChainIsWalkedWithoutTheThreadStack)
{
    const int length = 5000;
    std::vector<std::unique_ptr<GeometricTestNode>> chain;
    for (int i = 0; i < length; ++i) {
        chain.push_back(std::make_unique<GeometricTestNode>(QStringLiteral("n")));
        if (i > 0)
            chain.back()->links.append(TransConnection(chain.at(std::size_t(i - 1)).get()));
    }
    TransformPathList paths;
    QThread *thread
        = QThread::create([&] { GraphUtils::calculateTransPaths(paths, chain.back().get()); });
    thread->setStackSize(256 * 1024);
    thread->start();
    thread->wait();
    delete thread;

    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths.at(0).knots.size(), length);
    EXPECT_EQ(chain.front()->transPathRefs().size(), 1);
    EXPECT_EQ(chain.back()->transPathRefs().size(), 1);
}

// --- Workers -------------------------------------------------------------------------------------

// Occupies threads of the global pool until released.
class Blocker : public QRunnable
{
public:
    Blocker(QSemaphore *started, QSemaphore *release)
        : m_started(started)
        , m_release(release)
    { }
    void run() override
    {
        m_started->release();
        m_release->acquire();
    }

private:
    QSemaphore *m_started;
    QSemaphore *m_release;
};

// Runs a computation on the global pool and signals when it is done.
class Computation : public QRunnable
{
public:
    Computation(const std::function<void()> &work, QSemaphore *done)
        : m_work(work)
        , m_done(done)
    { }
    void run() override
    {
        m_work();
        m_done->release();
    }

private:
    std::function<void()> m_work;
    QSemaphore *m_done;
};

// A worker joins for every 16 paths handed in, up to the processor count: the few paths of most
// objects are not worth waking every worker, and a scene's rebuild asks a manager for each
// object. Every path is updated whoever took it.
TEST_F(TransformPathTest, AWorkerJoinsForEverySixteenPathsHandedIn)
{
    GeometricTestNode *s = shapeNode(QStringLiteral("S"), 1, &shape1);
    const int most = qBound(1, VAZevir::usableProcessorCount(), 64);
    struct Case
    {
        int paths, workers;
    };
    const Case cases[] = {{15, 0}, {16, 1}, {47, 2}, {48, 3}, {16 * (most + 3), most}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paths);
        TransformPathList list;
        TransformPath start;
        LTOVNodes::TransformPathKnot knot;
        knot.node = *s;
        start.knots.append(knot);
        for (int i = 0; i < c.paths; ++i)
            list.append(start);
        GraphUtils::TransformPathEx ex;
        ex.knots.append(GraphUtils::TransformPathKnotEx());
        {
            GraphUtils::TransPathThreadManager manager(false);
            for (TransformPath &path : list)
                manager.addTransPath(&path, ex, false);
            EXPECT_EQ(manager.workersStarted(), std::min(c.workers, most));
        }
        for (const TransformPath &path : qAsConst(list))
            EXPECT_EQ(path.identityHash, knotTerm(1, 0));
        EXPECT_EQ(s->transPathRefs().size(), c.paths);
        root.clearTransPathRefs();
    }
}

// More paths than work bins, so that the queue fills up, computed while the global pool is free,
// while it is saturated, and from a pool thread while the rest of the pool is saturated. The
// computation must finish in every case; if it does not, the blockers are released after a
// generous grace period so that the test still ends (and fails).
TEST_F(TransformPathTest, PathsAreComputedWhateverThePoolIsBusyWith)
{
    enum Caller { FreePool, SaturatedPool, PoolThread };
    const int instances = 150;
    GeometricTestNode *instancer = add(QStringLiteral("I"), 1);
    GeometricTestNode *s = shapeNode(QStringLiteral("S"), 2, &shape1);
    instancer->provider = true;
    for (int i = 0; i < instances; ++i)
        link(s, instancer, translation(float(i), 0, 0));

    QThreadPool *pool = QThreadPool::globalInstance();
    for (Caller caller : {FreePool, SaturatedPool, PoolThread}) {
        SCOPED_TRACE(int(caller));
        root.clearTransPathRefs();
        TransformPathList list;
        QSemaphore started;
        QSemaphore release;
        QSemaphore done;
        const int blockers
            = caller == FreePool ? 0 : pool->maxThreadCount() - (caller == PoolThread ? 1 : 0);
        for (int i = 0; i < blockers; ++i)
            pool->start(new Blocker(&started, &release));
        started.acquire(blockers);

        const auto work = [&] { GraphUtils::calculateTransPaths(list, instancer); };
        std::thread plain;
        if (caller == PoolThread) {
            pool->start(new Computation(work, &done));
        } else {
            plain = std::thread([&] {
                work();
                done.release();
            });
        }
        const bool finished = done.tryAcquire(1, 120000);
        release.release(blockers);
        // Once the blockers are gone even a computation that depends on free pool threads ends.
        // One that still does not (it waits for itself) works on this frame's data and cannot be
        // abandoned, so the run stops.
        if (!finished && !done.tryAcquire(1, 120000)) {
            std::fprintf(stderr, "The path computation never ended.\n");
            std::abort();
        }
        if (plain.joinable())
            plain.join();
        pool->waitForDone();
        EXPECT_TRUE(finished);

        ASSERT_EQ(list.size(), instances);
        for (int i = 0; i < instances; ++i) {
            EXPECT_EQ(list.at(i).identityHash, knotTerm(2, quint32(i)) ^ knotTerm(1, 0));
            EXPECT_FLOAT_EQ(list.at(i).worldBox.min.x(), float(i) - 1.0f);
        }
        EXPECT_EQ(s->transPathRefs().size(), instances);
        EXPECT_EQ(instancer->transPathRefs().size(), instances);
    }
}

} // namespace
