// Snapping dragged points to the boxes of nearby objects, free and along a move, in point and
// align modes.

#include "scenetestobjects.h"

#include "mcpathtracer.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <gtest/gtest.h>

using namespace LTTracer;
using LTOVNodes::SnapFlag;
using LTOVNodes::TransformPath;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

const QFlags<SnapFlag> Corners(LTOVNodes::SnapToCorners);
const QFlags<SnapFlag> Centres(LTOVNodes::SnapToCenters);
const QFlags<SnapFlag> Both = LTOVNodes::SnapToCorners | LTOVNodes::SnapToCenters;
const QFlags<SnapFlag> AlignCorners = LTOVNodes::SnapToCorners | LTOVNodes::SnapAlign;
const QFlags<SnapFlag> AlignBoth
    = QFlags<SnapFlag>(LTOVNodes::SnapToCorners) | LTOVNodes::SnapToCenters | LTOVNodes::SnapAlign;
const float U = -1000.0f;

// One target: a sphere of radius 1 about (4, 0, 0), whose box is [3, 5] x [-1, 1] x [-1, 1]
// with centre (4, 0, 0); the default camera stands far off at (0, -5, 2).
class SnappingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTracerTypes(); }

    void SetUp() override
    {
        target = SceneTest::addObject(root, &ball, 4, 0, 0);
        tracer.setGraph(&root);
        for (const TransformPath &path : *root.transPathList()) {
            if (path.knots.at(0).node == target.shapeNode)
                targetPath = const_cast<TransformPath *>(&path);
        }
        ASSERT_NE(targetPath, nullptr);
    }

    SceneTest::Sphere ball {Point(0, 0, 0), 1.0f};
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    MCPathTracer tracer;
    SceneTest::Object target;
    TransformPath *targetPath = nullptr;
    TransformPath marker;
};

void expectNear3(const float *actual, const float (&expected)[3])
{
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(actual[a], expected[a], 1e-5f) << "axis " << a;
}

TEST_F(SnappingTest, FreePointSnapsToCornersCentresOrFacePlanes)
{
    struct Case
    {
        const char *name;
        QFlags<SnapFlag> flags;
        Point q; // p0 = q, delta = 0
        Point p1; // as snapped so far by the caller
        float steps[3];
        float radius;
        float snappedIn[3];
        // Expected coordinates of the result and of snapped, and which axes name the target.
        float result[3];
        float snapped[3];
        bool targeted[3];
    };
    const Case cases[] = {
        // The corner (max, max, max) = (5, 1, 1) lies 0.1, 0.1, 0.05 from q, within a quarter
        // step on every axis and within the radius: all three axes snap to it.
        {"corner", Corners, Point(4.9f, 1.1f, 0.95f), Point(4.9f, 1.1f, 0.95f), {1, 1, 1}, 1.0f,
            {U, U, U}, {5, 1, 1}, {5, 1, 1}, {true, true, true}},
        // Centres only: the centre (4, 0, 0) lies 0.9 from q on x, beyond 0.25: nothing.
        {"centres only, far", Centres, Point(4.9f, 1.1f, 0.95f), Point(4.9f, 1.1f, 0.95f),
            {1, 1, 1}, 1.0f, {U, U, U}, {4.9f, 1.1f, 0.95f}, {U, U, U}, {false, false, false}},
        // Centres only near the centre: q = (4.1, -0.1, 0.2) snaps to (4, 0, 0); the radius must
        // reach a corner of the box: the nearest, (5, -1, 1), lies sqrt(0.81 + 0.81 + 0.64) =
        // 1.503 away.
        {"centre", Centres, Point(4.1f, -0.1f, 0.2f), Point(4.1f, -0.1f, 0.2f), {1, 1, 1}, 2.0f,
            {U, U, U}, {4, 0, 0}, {4, 0, 0}, {true, true, true}},
        // Neither flag: nothing.
        {"no target flags", QFlags<SnapFlag>(LTOVNodes::SnapEnabled), Point(4.9f, 1.1f, 0.95f),
            Point(4.9f, 1.1f, 0.95f), {1, 1, 1}, 1.0f, {U, U, U}, {4.9f, 1.1f, 0.95f}, {U, U, U},
            {false, false, false}},
        // 0.26 off the corner on x with step 1 (tolerance 0.25): not taken, however near.
        {"just outside a quarter step", Corners, Point(5.26f, 1.0f, 1.0f), Point(5.26f, 1.0f, 1.0f),
            {1, 1, 1}, 1.0f, {U, U, U}, {5.26f, 1, 1}, {U, U, U}, {false, false, false}},
        // Step 0 on z: z never changes and does not count; x and y snap to the corner.
        {"unstepped axis", Corners, Point(4.9f, 1.1f, 0.7f), Point(4.9f, 1.1f, 0.7f), {1, 1, 0},
            1.0f, {U, U, U}, {5, 1, 0.7f}, {5, 1, U}, {true, true, false}},
        // Radius 0.1: the corner lies 0.15 from q, outside it.
        {"outside the radius", Corners, Point(4.9f, 1.1f, 0.95f), Point(4.9f, 1.1f, 0.95f),
            {1, 1, 1}, 0.1f, {U, U, U}, {4.9f, 1.1f, 0.95f}, {U, U, U}, {false, false, false}},
        // Align mode, faces: on x the face x = 5 lies 0.1 from q = (4.9, 0.3, 0.1); its nearest
        // point (5, 0.3, 0.1) is 0.01 away squared. On y and z the faces lie 0.7 and 0.9 away.
        {"align faces", AlignCorners, Point(4.9f, 0.3f, 0.1f), Point(4.9f, 0.3f, 0.1f), {1, 1, 1},
            2.0f, {U, U, U}, {5, 0.3f, 0.1f}, {5, U, U}, {true, false, false}},
        // With centres too, z takes the centre plane z = 0 (0.1 away; the centre lies 0.91
        // squared from q, within radius 2); y's centre plane lies 0.3 away, beyond 0.25.
        {"align faces and centres", AlignBoth, Point(4.9f, 0.3f, 0.1f), Point(4.9f, 0.3f, 0.1f),
            {1, 1, 1}, 2.0f, {U, U, U}, {5, 0.3f, 0}, {5, U, 0}, {true, false, true}},
        // Grid-snapped x at 4.95 lies 0.05 from q: the face 0.1 away is not looked at.
        {"align keeps a nearer grid line", AlignCorners, Point(4.9f, 0.3f, 0.1f),
            Point(4.95f, 0.3f, 0.1f), {1, 1, 1}, 2.0f, {4.95f, U, U}, {4.95f, 0.3f, 0.1f},
            {4.95f, U, U}, {false, false, false}},
        // Grid-snapped x at 5.1 lies 0.2 from q: the face (0.1) is nearer and is taken.
        {"align replaces a farther grid line", AlignCorners, Point(4.9f, 0.3f, 0.1f),
            Point(5.1f, 0.3f, 0.1f), {1, 1, 1}, 2.0f, {5.1f, U, U}, {5, 0.3f, 0.1f}, {5, U, U},
            {true, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        float snapped[3] = {c.snappedIn[0], c.snappedIn[1], c.snappedIn[2]};
        TransformPath *paths[3] = {&marker, &marker, &marker};
        const Point result = tracer.snapToObjects(
            c.q, c.p1, Vector(0, 0, 0), c.flags, c.steps, c.radius, snapped, paths, nullptr);
        expectNear3(result.data(), c.result);
        expectNear3(snapped, c.snapped);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(paths[a], c.targeted[a] ? targetPath : &marker) << "axis " << a;
    }
}

TEST_F(SnappingTest, MovedPointMeasuresFromTheStartPlusTheMove)
{
    // q = p0 + delta = (4.9, 1.1, 0.95): the corner case above, reached by a move.
    const float steps[3] = {1, 1, 1};
    float snapped[3] = {U, U, U};
    TransformPath *paths[3] = {nullptr, nullptr, nullptr};
    const Point result = tracer.snapToObjects(Point(1.9f, 1.1f, 0.95f), Point(4.9f, 1.1f, 0.95f),
        Vector(3, 0, 0), Corners, steps, 1.0f, snapped, paths, nullptr);
    EXPECT_NEAR(result.x(), 5.0f, 1e-6f);
    EXPECT_NEAR(result.y(), 1.0f, 1e-6f);
    EXPECT_NEAR(result.z(), 1.0f, 1e-6f);
    EXPECT_EQ(paths[0], targetPath);
}

TEST_F(SnappingTest, IgnoredObjectIsNeverATarget)
{
    const float steps[3] = {1, 1, 1};
    float snapped[3] = {U, U, U};
    TransformPath *paths[3] = {nullptr, nullptr, nullptr};
    const QList<LTOVNodes::OVNodeGraph *> ignore {target.graph};
    const Point p(4.9f, 1.1f, 0.95f);
    const Point result
        = tracer.snapToObjects(p, p, Vector(0, 0, 0), Both, steps, 1.0f, snapped, paths, &ignore);
    EXPECT_EQ(result.x(), p.x());
    EXPECT_EQ(snapped[0], U);
    EXPECT_EQ(paths[0], nullptr);
}

TEST_F(SnappingTest, MoveAlongDeltaCorrectsItsLength)
{
    struct Case
    {
        const char *name;
        QFlags<SnapFlag> flags;
        Point p0;
        Vector delta;
        float tIn;
        float snappedIn[3];
        float t;
        float snapped[3];
        bool targeted[3];
    };
    const Case cases[] = {
        // Point mode: from (4.5, 0.5, 0.5) along (0.45, 0.45, 0.45) the corner (5, 1, 1) lies on
        // the line at 0.5 / 0.45 of the move: t = 1/9. The tolerance is 0.25 / |delta| =
        // 0.25 / 0.7794 = 0.32; the centre (4, 0, 0) lies on the line behind the start
        // (t = -0.5 / 0.45 - 1 = -2.11) and is not taken.
        {"point mode", Both, Point(4.5f, 0.5f, 0.5f), Vector(0.45f, 0.45f, 0.45f), 1000000.0f,
            {U, U, U}, 1.0f / 9.0f, {5, 1, 1}, {true, true, true}},
        // Corners off the line of the move: (0.45, 0.4, 0.45) passes the corner (5, 1, 1) far
        // beyond the on-line tolerance; nothing changes.
        {"off the line", Corners, Point(4.5f, 0.5f, 0.5f), Vector(0.45f, 0.4f, 0.45f), 1000000.0f,
            {U, U, U}, 1000000.0f, {U, U, U}, {false, false, false}},
        // A correction the caller's grid snap made already, nearer than the corner's: kept.
        {"grid correction nearer", Both, Point(4.5f, 0.5f, 0.5f), Vector(0.45f, 0.45f, 0.45f),
            0.05f, {U, U, U}, 0.05f, {U, U, U}, {false, false, false}},
        // Align mode: from (4, 0.3, 0.1) along (0.9, 0.5, 0): q = (4.9, 0.8, 0.1). On x the face
        // x = 5 needs s = 0.1 / 0.9 = 0.1111 < 0.25 / |delta| = 0.25 / 1.0296 = 0.2428; on y the
        // face y = 1 needs 0.2 / 0.5 = 0.4, too far; z does not move. Taking x releases y and z.
        {"align mode", AlignCorners, Point(4.0f, 0.3f, 0.1f), Vector(0.9f, 0.5f, 0.0f), 1000000.0f,
            {U, 0.5f, 0.25f}, 0.1f / 0.9f, {5, U, U}, {true, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const float steps[3] = {1, 1, 1};
        float snapped[3] = {c.snappedIn[0], c.snappedIn[1], c.snappedIn[2]};
        TransformPath *paths[3] = {&marker, &marker, &marker};
        float t = c.tIn;
        tracer.snapToObjectsAlongDelta(
            c.p0, t, c.delta, c.flags, steps, 2.0f, snapped, paths, nullptr);
        EXPECT_NEAR(t, c.t, 1e-5f);
        expectNear3(snapped, c.snapped);
        const bool anyTaken = c.targeted[0] || c.targeted[1] || c.targeted[2];
        for (int a = 0; a < 3; ++a) {
            // A taken snap names the target on its axes and releases the others.
            TransformPath *expected = c.targeted[a] ? targetPath : (anyTaken ? nullptr : &marker);
            EXPECT_EQ(paths[a], expected) << "axis " << a;
        }
    }
}

TEST_F(SnappingTest, NoMotionOnTheSteppedAxesSnapsNothingAlongTheMove)
{
    // Steps only on z, the move only along x: L = 0.
    const float steps[3] = {0, 0, 1};
    float snapped[3] = {U, U, U};
    TransformPath *paths[3] = {nullptr, nullptr, nullptr};
    float t = 1000000.0f;
    tracer.snapToObjectsAlongDelta(Point(4.5f, 0.9f, 0.9f), t, Vector(0.45f, 0, 0), Corners, steps,
        2.0f, snapped, paths, nullptr);
    EXPECT_EQ(t, 1000000.0f);
    EXPECT_EQ(snapped[2], U);
}

} // namespace
