#include "imotionpath.h"
#include "nodetransform.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_tooltables.h"

#include "ltn_nodepublisher.h"

#include <QDomDocument>

#include "tracertestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace LTTracer;
using LTNodes::NodeSubscriber;
using VAZevir::Point;
using VAZevir::Vector;
using TracerTest::expectPoint;
using TracerTest::Recorder;

namespace {

constexpr float Tolerance = 1e-4f;

void expectTriple(const float *actual, const Point &expected, float tolerance = Tolerance)
{
    expectPoint(Point(actual), expected, tolerance);
}

const float *group(const NodeTransform &node, const char *name)
{
    return node.paramContainer()->getFloatGroupParam(QLatin1String(name));
}

void setGroup(NodeTransform &node, const char *name, const Point &values)
{
    node.paramContainer()->setFloatGroupParam(QLatin1String(name), values.data());
}

VAZevir::NumGroupParameter<float> *positionParameter(NodeTransform &node)
{
    VAZevir::Parameter *p = node.paramContainer()->getParamByName(QStringLiteral("position"));
    return p ? static_cast<VAZevir::NumGroupParameter<float> *>(*p) : nullptr;
}

// A stand-in for the path node of the modelling layer: a geometric node of the path type with a
// trajectory and a geometry output.
class FakePath : public BaseGeometricNode, public IMotionPath
{
public:
    explicit FakePath(const std::vector<Facetry::Vec3> &points)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , BaseGeometricNode(QStringLiteral("geometry.path"), 0)
    {
        addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
        for (const Facetry::Vec3 &point : points)
            m_trajectory.pushBack(point);
    }

    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(LTOVNodes::NodeTypes::path());
    }
    void *objectPtr() override { return this; }
    const Facetry::PolylineT<Facetry::Vec3> &trajectory() const override { return m_trajectory; }

private:
    Facetry::PolylineT<Facetry::Vec3> m_trajectory;
};

// A root with two objects: the transform (and a shape-like child below it) in one, a path node in
// the other. The root owns every node.
class PathScene
{
public:
    explicit PathScene(const std::vector<Facetry::Vec3> &points)
        : root(nullptr, nullptr)
    {
        LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
        transform = new NodeTransform(0);
        child = new NodeTransform(0);
        object->addNode(transform, -1);
        object->addNode(child, -1);
        EXPECT_EQ(child->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        LTOVNodes::OVNodeGraph *pathObject = root.addSubGraph(-1);
        path = new FakePath(points);
        pathObject->addNode(path, -1);
    }

    int bind() { return transform->connect(QStringLiteral("path"), path, QStringLiteral("out")); }
    void unbind() { transform->disconnect(path); }

    LTOVNodes::OVNodeGraph root;
    NodeTransform *transform;
    NodeTransform *child;
    FakePath *path;
};

std::vector<Facetry::Vec3> fivePointLine()
{
    return {Facetry::Vec3(0, 0, 0), Facetry::Vec3(1, 0, 0), Facetry::Vec3(2, 0, 0),
        Facetry::Vec3(3, 0, 0), Facetry::Vec3(4, 0, 0)};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Matrix and hash

TEST(NodeTransformTest, MapsPointsAsRotationTimesScaleAndShearPlusPosition)
{
    struct Case
    {
        const char *name;
        Point scale, rotation, position;
        float shear[6];
        Point input, expected;
    };
    const Case cases[] = {
        // S (1,0,0) = (2,0,0); Rz 90 turns x into y: (0,2,0); + (1,2,3).
        {"scale, turn, move", Point(2, 1, 1), Point(0, 0, 90), Point(1, 2, 3), {0, 0, 0, 0, 0, 0},
            Point(1, 0, 0), Point(1, 4, 3)},
        // Row x of S is (1, 0.5, 0): x grows by half of y.
        {"shearX", Point(1, 1, 1), Point(0, 0, 0), Point(0, 0, 0), {0.5f, 0, 0, 0, 0, 0},
            Point(0, 1, 0), Point(0.5f, 1, 0)},
        // Row z of S is (0, 2, 3): z = 2 * 1 + 3 * 1.
        {"shearZ and scale", Point(1, 1, 3), Point(0, 0, 0), Point(0, 0, 0), {0, 0, 0, 0, 0, 2},
            Point(0, 1, 1), Point(0, 1, 5)},
        // x first: Rx 90 leaves x, then Rz 90 turns it into y. (z first would give y, then z.)
        {"x before z", Point(1, 1, 1), Point(90, 0, 90), Point(0, 0, 0), {0, 0, 0, 0, 0, 0},
            Point(1, 0, 0), Point(0, 1, 0)},
        // Ry 90 turns z into x.
        {"about y", Point(1, 1, 1), Point(0, 90, 0), Point(0, 0, -1), {0, 0, 0, 0, 0, 0},
            Point(0, 0, 1), Point(1, 0, -1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeTransform node(0);
        setGroup(node, "scale", c.scale);
        setGroup(node, "rotation", c.rotation);
        setGroup(node, "position", c.position);
        node.paramContainer()->setFloatGroupParam(QStringLiteral("shearX"), &c.shear[0]);
        node.paramContainer()->setFloatGroupParam(QStringLiteral("shearY"), &c.shear[2]);
        node.paramContainer()->setFloatGroupParam(QStringLiteral("shearZ"), &c.shear[4]);
        expectPoint(node.affineTransform().toWorld(c.input), c.expected);
        // The inverse is kept with the matrix.
        expectPoint(node.affineTransform().toObject(c.expected), c.input);
    }
}

TEST(NodeTransformTest, MatrixHashFollowsItsDefinition)
{
    // Values worked through the definition with 32-bit wrapping arithmetic.
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_EQ(matrixHash(identity), -89631358);
    const float moved[3][4] = {{1, 0, 0, -2}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_EQ(matrixHash(moved), 670340466);

    // Entries enter truncated to multiples of 1/25000 = 0.00004.
    float nudged[3][4] = {{1, 0, 0, 0.00001f}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_EQ(matrixHash(nudged), matrixHash(identity));
    nudged[0][3] = 0.0001f;
    EXPECT_NE(matrixHash(nudged), matrixHash(identity));
    // Swapping two entries changes the hash: the position of an entry counts.
    const float swapped[3][4] = {{1, 0, 0, 0}, {0, 1, 0, -2}, {0, 0, 1, 0}};
    EXPECT_NE(matrixHash(swapped), matrixHash(moved));
}

// ---------------------------------------------------------------------------------------------
// Events

TEST(NodeTransformTest, EventsGoOutOnlyForRealChanges)
{
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    auto *node = new NodeTransform(0);
    auto *child = new NodeTransform(0);
    object->addNode(node, -1);
    object->addNode(child, -1);
    ASSERT_EQ(child->connect(QStringLiteral("out"), node, QStringLiteral("in")), 0);
    ASSERT_EQ(node->transConnections().size(), 1);
    EXPECT_EQ(node->transConnections().at(0).node, static_cast<BaseGeometricNode *>(child));

    Recorder recorder;
    recorder.subscribe(node);
    auto contentEvents
        = [&recorder]() { return recorder.events.count(NodeSubscriber::ContentChanged); };

    // The current value: nothing.
    setGroup(*node, "position", Point(0, 0, 0));
    EXPECT_EQ(contentEvents(), 0);
    // A new value: one event, and the connection carries the new matrix.
    setGroup(*node, "position", Point(1, 2, 3));
    EXPECT_EQ(contentEvents(), 1);
    expectPoint(node->transConnections().at(0).transform.toWorld(Point(0, 0, 0)), Point(1, 2, 3));
    expectPoint(node->worldPivot(), Point(1, 2, 3));

    // The pivot moves worldPivot only: one event, the matrix stays.
    const int hash = matrixHash(node->affineTransform().matrix.values);
    setGroup(*node, "pivot", Point(0, 0, 1));
    EXPECT_EQ(contentEvents(), 2);
    expectPoint(node->worldPivot(), Point(1, 2, 4));
    EXPECT_EQ(matrixHash(node->affineTransform().matrix.values), hash);
    // A pivot step of 0.001 moves worldPivot by a squared 0.000001: no change.
    setGroup(*node, "pivot", Point(0, 0, 1.001f));
    EXPECT_EQ(contentEvents(), 2);

    // A scale change below the hash's resolution is no change either.
    setGroup(*node, "scale", Point(1.00001f, 1, 1));
    EXPECT_EQ(contentEvents(), 2);
    setGroup(*node, "scale", Point(2, 1, 1));
    EXPECT_EQ(contentEvents(), 3);
    // Neither is the bounding-box flag.
    node->paramContainer()->setIntParam(QStringLiteral("bboxMaster"), 1);
    EXPECT_EQ(contentEvents(), 3);
    // A refused value changes nothing.
    EXPECT_FALSE(node->move(Vector(2000, 0, 0)));
    EXPECT_EQ(contentEvents(), 3);
    recorder.unsubscribe(node);
}

TEST(NodeTransformTest, ParentOverridesFollowTheSwitchAndTheLink)
{
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    auto *node = new NodeTransform(0);
    auto *child = new NodeTransform(0);
    object->addNode(node, -1);
    object->addNode(child, -1);
    ASSERT_EQ(child->connect(QStringLiteral("out"), node, QStringLiteral("in")), 0);
    LTOVNodes::OVNodeGraph *other = root.addSubGraph(-1);
    auto *parent = new NodeTransform(0);
    other->addNode(parent, -1);

    Recorder recorder;
    recorder.subscribe(node);
    VAZevir::IParameterContainer *params = node->paramContainer();
    const TransConnection &connection = node->transConnections().at(0);

    params->setIntParam(QStringLiteral("overridePosX"), 1);
    EXPECT_EQ(connection.parents[0], TransConnection::worldParent());
    EXPECT_EQ(connection.parents[1], nullptr);
    EXPECT_EQ(recorder.events.count(NodeSubscriber::ContentChanged), 1);

    // The position link records no connection at the other end.
    ASSERT_EQ(node->connect(QStringLiteral("posX"), parent, QStringLiteral("in")), 0);
    EXPECT_TRUE(parent->transConnections().isEmpty());
    EXPECT_EQ(node->transConnections().at(0).parents[0], static_cast<BaseGeometricNode *>(parent));

    // A connection made now takes the overrides at once.
    auto *second = new NodeTransform(0);
    object->addNode(second, -1);
    ASSERT_EQ(second->connect(QStringLiteral("out"), node, QStringLiteral("in")), 0);
    ASSERT_EQ(node->transConnections().size(), 2);
    EXPECT_EQ(node->transConnections().at(1).parents[0], static_cast<BaseGeometricNode *>(parent));

    params->setIntParam(QStringLiteral("overridePosX"), 0);
    for (const TransConnection &c : node->transConnections())
        EXPECT_EQ(c.parents[0], nullptr);

    // Back on with the link present: the linked node; unlinking falls back to the marker.
    params->setIntParam(QStringLiteral("overridePosX"), 1);
    EXPECT_EQ(node->transConnections().at(0).parents[0], static_cast<BaseGeometricNode *>(parent));
    node->disconnect(parent);
    EXPECT_EQ(node->transConnections().at(0).parents[0], TransConnection::worldParent());
    recorder.unsubscribe(node);
}

// ---------------------------------------------------------------------------------------------
// Editing operations

TEST(NodeTransformTest, LongRotateTurnsPositionRotationAndPivot)
{
    const float r0[3] = {0, 0, 0};
    const float p0[3] = {1, 0, 0};
    const float q0[3] = {1, 0, 0};
    const float c[3] = {0, 0, 0};
    const float quarter = 1.5707964f;

    // The pivot turns with the object: v = q0 + p0 - c = (2,0,0) turns into (0,2,0), so the
    // pivot becomes (1,0,0) + (-2,2,0); the closing displacement (-1,1,0) leaves (0,1,0) and
    // worldPivot (0,2,0), the old world pivot (2,0,0) turned by 90 degrees.
    {
        NodeTransform node(0);
        setGroup(node, "position", Point(1, 0, 0));
        setGroup(node, "pivot", Point(1, 0, 0));
        EXPECT_TRUE(node.rotate(r0, p0, q0, c, Vector(0, 0, 1), quarter, false, 15.0f));
        expectTriple(group(node, "position"), Point(0, 1, 0));
        expectTriple(group(node, "rotation"), Point(0, 0, 90));
        expectTriple(group(node, "pivot"), Point(-1, 2, 0));
        EXPECT_FALSE(node.holdWorldPivot());
        node.endRotation(Vector(-1, 1, 0));
        expectTriple(group(node, "pivot"), Point(0, 1, 0));
        expectPoint(node.worldPivot(), Point(0, 2, 0));
    }
    // The pivot stays put: (1,0,0) during the drag, (2,-1,0) after it, worldPivot (2,0,0).
    {
        NodeTransform node(0);
        setGroup(node, "position", Point(1, 0, 0));
        setGroup(node, "pivot", Point(1, 0, 0));
        EXPECT_TRUE(node.rotate(r0, p0, q0, c, Vector(0, 0, 1), quarter, true, 15.0f));
        expectTriple(group(node, "pivot"), Point(1, 0, 0));
        // The position moved while worldPivot was held.
        expectPoint(node.worldPivot(), Point(2, 0, 0));
        node.endRotation(Vector(-1, 1, 0));
        expectTriple(group(node, "pivot"), Point(2, -1, 0));
        expectPoint(node.worldPivot(), Point(2, 0, 0));
    }
}

TEST(NodeTransformTest, LongRotateSnapsAndFoldsAngles)
{
    struct Case
    {
        const char *name;
        Point r0;
        float angleDegrees;
        float step;
        Point expected;
    };
    const Case cases[] = {
        // 40 + 7.5 = 47.5, cut to the step below: 45.
        {"snapped up", Point(0, 0, 0), 40.0f, 15.0f, Point(0, 0, 45)},
        // 37 + 7.5 = 44.5: 30.
        {"snapped down", Point(0, 0, 0), 37.0f, 15.0f, Point(0, 0, 30)},
        // -37 - 7.5 = -44.5, the remainder keeps the sign: -30.
        {"negative", Point(0, 0, 0), -37.0f, 15.0f, Point(0, 0, -30)},
        // No step: the angle as it is.
        {"unsnapped", Point(0, 0, 0), 37.0f, 0.0f, Point(0, 0, 37)},
        // Axes that did not move stay off the grid: x stays 10, z 10 + 20 -> 30 + 7.5 -> 30.
        {"unmoved axis", Point(10, 0, 10), 20.0f, 15.0f, Point(10, 0, 30)},
    };
    const float origin[3] = {0, 0, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeTransform node(0);
        setGroup(node, "rotation", c.r0);
        node.rotate(c.r0.data(), origin, origin, origin, Vector(0, 0, 1),
            c.angleDegrees * 0.017453292f, true, c.step);
        expectTriple(group(node, "rotation"), c.expected, 2e-3f);
    }

    // Rz 180 Ry 240 Rx 180 is the turn (0, -60, 0); the second solution (180, 240, 180) lies
    // nearest to the start and 240 is written as -120.
    NodeTransform node(0);
    const float r0[3] = {180, 240, 180};
    setGroup(node, "rotation", Point(r0));
    node.rotate(r0, origin, origin, origin, Vector(0, 0, 1), 0.0f, true, 0.0f);
    const float *rotation = group(node, "rotation");
    EXPECT_NEAR(std::fabs(rotation[0]), 180.0f, 2e-3f);
    EXPECT_NEAR(rotation[1], -120.0f, 2e-3f);
    EXPECT_NEAR(std::fabs(rotation[2]), 180.0f, 2e-3f);
}

TEST(NodeTransformTest, LongScaleClampsCutsAndKeepsTheCentre)
{
    struct Case
    {
        const char *name;
        Point rotation;
        Point p0;
        bool axes[3];
        Vector f;
        float digits;
        Point scale;
        Point position;
    };
    const Case cases[] = {
        // Factor 50 is clamped to 20; the position 1 along x from the centre goes to 20.
        {"clamped high", Point(0, 0, 0), Point(1, 0, 0), {true, false, false}, Vector(50, 7, 7),
            0.0f, Point(20, 1, 1), Point(20, 0, 0)},
        // 0.01 is clamped to 0.2.
        {"clamped low", Point(0, 0, 0), Point(0, 0, 0), {false, false, true}, Vector(1, 1, 0.01f),
            0.0f, Point(1, 1, 0.2f), Point(0, 0, 0)},
        // 1.2345 with two digits: q = 10^(1 - 2) = 0.1, 1.2845 - 0.0845 = 1.2.
        {"two digits", Point(0, 0, 0), Point(0, 0, 0), {true, true, false}, Vector(1.2345f, 2, 1),
            2.0f, Point(1.2f, 2, 1), Point(0, 0, 0)},
        // 12.36 with three digits: q = 10^(2 - 3) = 0.1, taken to the nearest: 12.4.
        {"three digits", Point(0, 0, 0), Point(0, 0, 0), {true, false, false}, Vector(12.36f, 1, 1),
            3.0f, Point(12.4f, 1, 1), Point(0, 0, 0)},
        // Turned by 90 about z the node's x axis is world y: the offset runs along y, k - 1 = 1.
        {"rotated axis", Point(0, 0, 90), Point(1, 1, 0), {true, false, false}, Vector(2, 1, 1),
            0.0f, Point(2, 1, 1), Point(1, 2, 0)},
        // With two digits the factor becomes 2.5 / 1 - 1 = 1.5 for the offset: 1 + 1.5.
        {"cut factor moves the position", Point(0, 0, 0), Point(1, 0, 0), {true, false, false},
            Vector(2.5432f, 1, 1), 2.0f, Point(2.5f, 1, 1), Point(2.5f, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeTransform node(0);
        setGroup(node, "rotation", c.rotation);
        setGroup(node, "position", c.p0);
        node.scale(Point(1, 1, 1), c.p0, Point(0, 0, 0), c.axes, c.f, c.digits);
        expectTriple(group(node, "scale"), c.scale);
        expectTriple(group(node, "position"), c.position);
    }
}

TEST(NodeTransformTest, ShortOperationsAndRefusals)
{
    NodeTransform node(0);
    EXPECT_TRUE(node.move(Vector(1, 2, 3)));
    EXPECT_TRUE(node.move(Vector(1, 0, 0)));
    expectTriple(group(node, "position"), Point(2, 2, 3));
    const float start[3] = {5, 5, 5};
    EXPECT_TRUE(node.move(start, Vector(0, 0, -1)));
    expectTriple(group(node, "position"), Point(5, 5, 4));
    // Beyond 1000: refused as a whole and reported unchanged.
    EXPECT_FALSE(node.move(start, Vector(996, 0, 0)));
    expectTriple(group(node, "position"), Point(5, 5, 4));
    EXPECT_FALSE(node.move(Vector(0, 0, 0)));

    EXPECT_TRUE(node.rotate(Vector(0, 0, 30)));
    EXPECT_TRUE(node.rotate(Vector(0, 0, 30)));
    expectTriple(group(node, "rotation"), Point(0, 0, 60));
    EXPECT_TRUE(node.scale(Point(2, 3, 1)));
    EXPECT_TRUE(node.scale(Point(2, 1, 1)));
    expectTriple(group(node, "scale"), Point(4, 3, 1));
    EXPECT_FALSE(node.scale(Point(0.0001f, 1, 1)));

    // The composed transform's own pivot is the origin: movePivot(d) sets d.
    EXPECT_TRUE(node.movePivot(Vector(1, 0, 0)));
    EXPECT_FALSE(node.movePivot(Vector(1, 0, 0)));
    expectTriple(group(node, "pivot"), Point(1, 0, 0));
    EXPECT_TRUE(node.movePivot(start, Vector(1, 0, 0)));
    expectTriple(group(node, "pivot"), Point(6, 5, 5));
}

// ---------------------------------------------------------------------------------------------
// Motion paths

TEST(NodeTransformTest, BindingKeysPositionAtTheFramesOfThePath)
{
    struct Case
    {
        const char *name;
        std::vector<Facetry::Vec3> points;
        QList<int> frames;
    };
    const Case cases[] = {
        // L/T = 0.25, 0.5, 0.75, 1 of 99 frames, plus 0.5: 25.25, 50, 74.75, 99.5.
        {"equal segments", fivePointLine(), {0, 25, 50, 74, 99}},
        // Lengths 3 and 4: 3/7 * 99 + 0.5 = 42.9.
        {"unequal segments",
            {Facetry::Vec3(0, 0, 0), Facetry::Vec3(3, 0, 0), Facetry::Vec3(3, 4, 0)}, {0, 42, 99}},
        // 0.001 / 100 * 99 + 0.5 rounds to frame 0, which is keyed already: skipped.
        {"point too near frame 0",
            {Facetry::Vec3(0, 0, 0), Facetry::Vec3(0.001f, 0, 0), Facetry::Vec3(100, 0, 0)},
            {0, 99}},
        // No length: frame 0 only.
        {"no length", {Facetry::Vec3(1, 1, 1), Facetry::Vec3(1, 1, 1)}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathScene scene(c.points);
        ASSERT_EQ(scene.bind(), 0);
        VAZevir::NumGroupParameter<float> *position = positionParameter(*scene.transform);
        EXPECT_EQ(position->keyframes(), c.frames);
        EXPECT_EQ(scene.transform->motionPathNode(), scene.path);
        // The path's connection comes first and keeps the identity.
        ASSERT_EQ(scene.transform->transConnections().size(), 2);
        EXPECT_EQ(scene.transform->transConnections().at(0).node,
            static_cast<BaseGeometricNode *>(scene.path));
        setGroup(*scene.transform, "scale", Point(2, 2, 2));
        EXPECT_TRUE(scene.transform->transConnections().at(0).transform.identity());
        EXPECT_FALSE(scene.transform->transConnections().at(1).transform.identity());
    }

    // The key values are the path's points: frame 50 holds point 2.
    PathScene scene(fivePointLine());
    ASSERT_EQ(scene.bind(), 0);
    scene.transform->paramContainer()->setCurrentFrame(50);
    expectTriple(group(*scene.transform, "position"), Point(2, 0, 0));
    scene.transform->paramContainer()->setCurrentFrame(74);
    expectTriple(group(*scene.transform, "position"), Point(3, 0, 0));

    // A single point is written as the position, without keys.
    PathScene single({Facetry::Vec3(4, 5, 6)});
    ASSERT_EQ(single.bind(), 0);
    EXPECT_TRUE(positionParameter(*single.transform)->keyframes().isEmpty());
    expectTriple(group(*single.transform, "position"), Point(4, 5, 6));
}

TEST(NodeTransformTest, UnbindingRemovesOnlyTheBindingsKeys)
{
    PathScene scene(fivePointLine());
    VAZevir::NumGroupParameter<float> *position = positionParameter(*scene.transform);
    // User keys: one at a frame of its own, one at a frame the binding also keys.
    const float userAt10[3] = {7, 7, 7};
    const float userAt50[3] = {9, 9, 9};
    ASSERT_EQ(position->setKeyframeAt(10, userAt10), 0);
    ASSERT_EQ(position->setKeyframeAt(50, userAt50), 0);

    ASSERT_EQ(scene.bind(), 0);
    EXPECT_EQ(position->keyframes(), (QList<int> {0, 10, 25, 50, 74, 99}));

    scene.unbind();
    EXPECT_EQ(scene.transform->motionPathNode(), nullptr);
    EXPECT_EQ(position->keyframes(), (QList<int> {10, 50}));
    // Only the child's connection is left.
    ASSERT_EQ(scene.transform->transConnections().size(), 1);
    EXPECT_EQ(scene.transform->transConnections().at(0).node,
        static_cast<BaseGeometricNode *>(scene.child));
    scene.transform->paramContainer()->setCurrentFrame(50);
    expectTriple(group(*scene.transform, "position"), Point(9, 9, 9));
}

TEST(NodeTransformTest, StoredKeysOfABindingCountAsItsOwnWhenBoundAgain)
{
    // A scene stored while bound and read again: the keys come back from the file and the link
    // binds anew; unbinding then removes the same keys as before.
    PathScene stored(fivePointLine());
    const float user[3] = {7, 7, 7};
    ASSERT_EQ(positionParameter(*stored.transform)->setKeyframeAt(10, user), 0);
    ASSERT_EQ(stored.bind(), 0);
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("scene"));
    document.appendChild(parent);
    ASSERT_EQ(stored.transform->storeState(document, parent, false, false), 0);

    PathScene loaded(fivePointLine());
    ASSERT_EQ(loaded.transform->loadState(parent.firstChildElement()), 0);
    VAZevir::NumGroupParameter<float> *position = positionParameter(*loaded.transform);
    EXPECT_EQ(position->keyframes(), (QList<int> {0, 10, 25, 50, 74, 99}));
    ASSERT_EQ(loaded.bind(), 0);
    loaded.unbind();
    EXPECT_EQ(position->keyframes(), (QList<int> {10}));
}

TEST(NodeTransformTest, PathConnectionsThatAreRefused)
{
    // A path node in the transform's own graph.
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
        auto *node = new NodeTransform(0);
        auto *path = new FakePath(fivePointLine());
        object->addNode(node, -1);
        object->addNode(path, -1);
        EXPECT_NE(node->connect(QStringLiteral("path"), path, QStringLiteral("out")), 0);
        EXPECT_EQ(node->motionPathNode(), nullptr);
        EXPECT_TRUE(node->transConnections().isEmpty());
    }
    // A transform of a graph without a path node.
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        auto *node = new NodeTransform(0);
        root.addSubGraph(-1)->addNode(node, -1);
        auto *other = new NodeTransform(0);
        root.addSubGraph(-1)->addNode(other, -1);
        EXPECT_NE(node->connect(QStringLiteral("path"), other, QStringLiteral("out")), 0);
        EXPECT_EQ(node->motionPathNode(), nullptr);
    }
    // A transform through "out" in the graph of a path node is accepted.
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        auto *node = new NodeTransform(0);
        root.addSubGraph(-1)->addNode(node, -1);
        LTOVNodes::OVNodeGraph *pathObject = root.addSubGraph(-1);
        auto *path = new FakePath(fivePointLine());
        auto *top = new NodeTransform(0);
        pathObject->addNode(path, -1);
        pathObject->addNode(top, -1);
        EXPECT_EQ(node->connect(QStringLiteral("path"), top, QStringLiteral("out")), 0);
        EXPECT_EQ(node->motionPathNode(), path);
        EXPECT_EQ(positionParameter(*node)->keyframes().size(), 5);
    }
}

// ---------------------------------------------------------------------------------------------
// Registry and stored form

TEST(NodeTransformTest, ParametersTerminalsAndRegistry)
{
    registerTracerTypes();
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNode *created
        = root.addSubGraph(-1)->addNode(QStringLiteral("geometry.afftrans"), -1);
    auto *node = dynamic_cast<NodeTransform *>(created);
    ASSERT_NE(node, nullptr);
    const LTOVNodes::OVNodeDescriptor *type = node->descriptor();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->uuid, QUuid(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941")));
    EXPECT_EQ(type->drawerFactory, nullptr);
    EXPECT_EQ(
        type->toolTable, LTOVNodes::BuiltinTools::table(LTOVNodes::BuiltinTools::NodeTransform));

    const QStringList terminals = {"in", "out", "posX", "posY", "posZ", "path"};
    const unsigned inFlags[] = {9, 0, 0, 0, 0, 8};
    const unsigned outFlags[] = {0, 9, 40, 40, 40, 0};
    ASSERT_EQ(node->numTerminals(), terminals.size());
    for (int i = 0; i < terminals.size(); ++i) {
        SCOPED_TRACE(terminals.at(i).toStdString());
        EXPECT_EQ(node->terminal(i)->name(), terminals.at(i));
        EXPECT_EQ(node->terminal(i)->inConnectFlags(), inFlags[i]);
        EXPECT_EQ(node->terminal(i)->outConnectFlags(), outFlags[i]);
    }

    const QList<VAZevir::ParameterList> &lists = node->paramContainer()->paramLists();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.at(0).name, QStringLiteral("basic"));
    const QStringList names = {"basicsBox", "position", "scale", "rotation", "pivot", "shearBox",
        "shearX", "shearY", "shearZ", "parentOverrideBox", "overridePosX", "overridePosY",
        "overridePosZ", "miscBox", "bboxMaster"};
    const int flags[] = {1, 5, 5, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(lists.at(0).parameters.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        EXPECT_EQ(lists.at(0).parameters.at(i)->name(), names.at(i));
        EXPECT_EQ(lists.at(0).parameters.at(i)->displayFlags(), flags[i]);
    }
    expectTriple(group(*node, "scale"), Point(1, 1, 1));
    EXPECT_EQ(node->paramContainer()->helpItem().links().size(), 1);
}

TEST(NodeTransformTest, TransformRoundTripsThroughNodeGraphXml)
{
    registerTracerTypes();
    std::unique_ptr<QDomDocument> document;
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        auto *node = dynamic_cast<NodeTransform *>(
            root.addSubGraph(-1)->addNode(QStringLiteral("geometry.afftrans"), -1));
        ASSERT_NE(node, nullptr);
        setGroup(*node, "scale", Point(2, 1, 1));
        setGroup(*node, "rotation", Point(0, 0, 90));
        setGroup(*node, "position", Point(1, 2, 3));
        setGroup(*node, "pivot", Point(0.5f, 0, 0));
        const float shear[2] = {0.25f, 0};
        node->paramContainer()->setFloatGroupParam(QStringLiteral("shearY"), shear);
        node->paramContainer()->setIntParam(QStringLiteral("bboxMaster"), 1);
        node->paramContainer()->setIntParam(QStringLiteral("overridePosZ"), 1);
        document.reset(root.store(false));
    }
    ASSERT_TRUE(document);

    LTOVNodes::OVNodeGraph loaded(nullptr, nullptr);
    ASSERT_EQ(loaded.load(
                  document->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    auto *node = dynamic_cast<NodeTransform *>(
        loaded.findFirstNode(QUuid(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941")), true));
    ASSERT_NE(node, nullptr);
    expectTriple(group(*node, "scale"), Point(2, 1, 1), 0.0f);
    expectTriple(group(*node, "rotation"), Point(0, 0, 90), 0.0f);
    expectTriple(group(*node, "position"), Point(1, 2, 3), 0.0f);
    EXPECT_EQ(node->bboxMaster(), 1);
    EXPECT_EQ(node->paramContainer()->getIntParam(QStringLiteral("overridePosZ")), 1);
    // The matrix and worldPivot are rebuilt from the values read: S (1,0,0) = (2, 0.25, 0),
    // turned (-0.25, 2, 0), moved (0.75, 4, 3).
    expectPoint(node->affineTransform().toWorld(Point(1, 0, 0)), Point(0.75f, 4, 3));
    expectPoint(node->worldPivot(), Point(1.5f, 2, 3));
}
