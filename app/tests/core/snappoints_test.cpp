// Snapping of dragged points: the grid rules of free snapping and of snapping along the movement,
// the registered snap points, and the rule that the operations follow the snap flags but not the
// master switch "snapEnable". The object phase is the tracer's; it is switched off here (corners
// and centres) unless a case says otherwise.

#include "coretestsupport.h"

#include "ovcore.h"

#include <gtest/gtest.h>

#include <QList>

#include <cmath>

namespace {

constexpr float Unsnapped = -1000.0f;
constexpr float Tolerance = 1e-5f;

// A core whose snap flags hold the grid and the snap points only; "snapEnable" stays off.
void gridAndPointsOnly(OVCore &core)
{
    VAZevir::ParameterContainer &settings = core.snapSettings();
    settings.setIntParam(QStringLiteral("snapToCorners"), 0);
    settings.setIntParam(QStringLiteral("snapToCenters"), 0);
    ASSERT_EQ(core.snapFlags() & (LTOVNodes::SnapToCorners | LTOVNodes::SnapToCenters), 0);
    ASSERT_EQ(core.snapFlags() & LTOVNodes::SnapEnabled, 0);
}

void expectPoint(const VAZevir::Point &actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x(), x, Tolerance);
    EXPECT_NEAR(actual.y(), y, Tolerance);
    EXPECT_NEAR(actual.z(), z, Tolerance);
}

void expectSnapped(const float *snapped, float x, float y, float z)
{
    EXPECT_NEAR(snapped[0], x, Tolerance);
    EXPECT_NEAR(snapped[1], y, Tolerance);
    EXPECT_NEAR(snapped[2], z, Tolerance);
}

} // namespace

// One axis at a time: x moves with the step of the case, y and z have step 0 and are never
// snapped.
TEST(CoreSnapPoint, GridRulesPerAxis)
{
    OVCore core(nullptr);
    gridAndPointsOnly(core);
    struct Case
    {
        const char *label;
        float base;
        float delta;
        float step;
        float expected;
        bool snapped;
    };
    const Case cases[] = {
        // rest 0.9 > 0.75: offset 0.9 - 1 = -0.1, so 0.9 + 0.1 = 1.0.
        {"0.9 goes up to 1", 0.0f, 0.9f, 1.0f, 1.0f, true},
        // rest -0.9, |rest| > 0.75: offset -0.9 + 1 = 0.1, so -0.9 - 0.1 = -1.0.
        {"-0.9 goes down to -1", 0.0f, -0.9f, 1.0f, -1.0f, true},
        // rest 0.5 lies between a quarter and three quarters.
        {"0.5 stays", 0.0f, 0.5f, 1.0f, 0.5f, false},
        // 3.2: rest 0.2 < 0.25, back to 3.
        {"3.2 goes back to 3", 3.0f, 0.2f, 1.0f, 3.0f, true},
        // -1.8: rest -0.8, offset 0.2, so -2.
        {"-1.8 goes on to -2", -1.5f, -0.3f, 1.0f, -2.0f, true},
        // -0.74: |rest| 0.74 is not above 0.75.
        {"-0.74 stays", -1.5f, 0.76f, 1.0f, -0.74f, false},
        // Step 0.5: 2.4 has rest 0.4 > 0.375, offset 0.4 - 0.5 = -0.1, so 2.5.
        {"2.4 on to 2.5 with step 0.5", 0.0f, 2.4f, 0.5f, 2.5f, true},
        // Step 0.5: 2.2 has rest 0.2, between 0.125 and 0.375.
        {"2.2 stays with step 0.5", 0.0f, 2.2f, 0.5f, 2.2f, false},
        // Not moving (|delta| < 0.001): on a line (rest 0.0005 < 0.001) it counts, unchanged.
        {"still axis on a line", 2.0005f, 0.0f, 1.0f, 2.0005f, true},
        // Not moving and off the lines: neither snapped nor moved, though 2.1 is near 2.
        {"still axis off the lines", 2.1f, 0.0005f, 1.0f, 2.1005f, false},
        {"step 0", 0.0f, 0.9f, 0.0f, 0.9f, false},
        {"negative step", 0.0f, 0.9f, -1.0f, 0.9f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const float steps[3] = {c.step, 0.0f, 0.0f};
        float snapped[3] = {Unsnapped, Unsnapped, Unsnapped};
        LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const VAZevir::Point result = core.snapPoint(VAZevir::Point(c.base, 1.0f, 2.0f),
            VAZevir::Vector(c.delta, 0.3f, 0.9f), steps, snapped, paths, nullptr);
        expectPoint(result, c.expected, 1.3f, 2.9f);
        if (c.snapped)
            EXPECT_NEAR(snapped[0], c.expected, Tolerance);
        else
            EXPECT_EQ(snapped[0], Unsnapped);
        EXPECT_EQ(snapped[1], Unsnapped);
        EXPECT_EQ(snapped[2], Unsnapped);
    }
}

// The snap operations follow the grid flag whatever the master switch says; gridSnapOn needs
// both.
TEST(CoreSnapPoint, GridFlagCountsWithoutTheMasterSwitch)
{
    const float steps[3] = {1.0f, 1.0f, 1.0f};
    const VAZevir::Point base(0.0f, 0.0f, 0.0f);
    const VAZevir::Vector delta(0.9f, -0.9f, 0.5f);
    struct Case
    {
        const char *label;
        int enable;
        int grid;
        bool snaps;
        bool gridSnapOn;
    };
    const Case cases[] = {
        {"switch off, grid on", 0, 1, true, false},
        {"switch on, grid on", 1, 1, true, true},
        {"switch on, grid off", 1, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        OVCore core(nullptr);
        gridAndPointsOnly(core);
        core.snapSettings().setIntParam(QStringLiteral("snapEnable"), c.enable);
        core.snapSettings().setIntParam(QStringLiteral("snapToGrid"), c.grid);
        EXPECT_EQ(core.gridSnapOn(), c.gridSnapOn);
        float snapped[3] = {Unsnapped, Unsnapped, Unsnapped};
        LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const VAZevir::Point result = core.snapPoint(base, delta, steps, snapped, paths, nullptr);
        if (c.snaps) {
            expectPoint(result, 1.0f, -1.0f, 0.5f);
            expectSnapped(snapped, 1.0f, -1.0f, Unsnapped);
        } else {
            expectPoint(result, 0.9f, -0.9f, 0.5f);
            expectSnapped(snapped, Unsnapped, Unsnapped, Unsnapped);
        }
    }
}

// Snap points, after the grid (off in most cases): each axis takes the coordinate of the nearest
// point within a quarter step, among points closer than "snapMaxDist" (5 unless the case sets
// it). The unsnapped position is (0.4, 0.4, 0.4) throughout.
TEST(CoreSnapPoint, SnapPointsPerAxis)
{
    using P = VAZevir::Point;
    struct Case
    {
        const char *label;
        QList<P> points;
        int grid;
        float maxDist;
        float steps[3];
        P expected;
        float snapped[3];
    };
    const float u = Unsnapped;
    const Case cases[] = {
        // x and y lie 0.1 away (< 0.25), z 1.6; the point is sqrt(0.01 + 0.01 + 2.56) away.
        {"near axes only", {P(0.5f, 0.3f, 2.0f)}, 0, 5.0f, {1, 1, 1}, P(0.5f, 0.3f, 0.4f),
            {0.5f, 0.3f, u}},
        // x from the first point, y from the second; z matches both exactly, the first wins
        // (the second is not strictly better).
        {"axes from different points", {P(0.45f, 2.0f, 0.4f), P(2.0f, 0.35f, 0.4f)}, 0, 5.0f,
            {1, 1, 1}, P(0.45f, 0.35f, 0.4f), {0.45f, 0.35f, 0.4f}},
        // x: 0.2 away, then 0.05 away: the nearer one wins.
        {"nearer point wins", {P(0.6f, 5.0f, 5.0f), P(0.45f, 5.0f, 5.0f)}, 0, 10.0f, {1, 1, 1},
            P(0.45f, 0.4f, 0.4f), {0.45f, u, u}},
        // Squared distance 0.0025 + 1.21 = 1.2125 is not below 1 * 1.
        {"beyond the maximum distance", {P(0.45f, 1.5f, 0.4f)}, 0, 1.0f, {1, 1, 1},
            P(0.4f, 0.4f, 0.4f), {u, u, u}},
        // An axis with step 0 never takes a point coordinate.
        {"step 0 axis", {P(0.45f, 0.45f, 0.45f)}, 0, 5.0f, {0, 1, 1}, P(0.4f, 0.45f, 0.45f),
            {u, 0.45f, 0.45f}},
        {"no points", {}, 0, 5.0f, {1, 1, 1}, P(0.4f, 0.4f, 0.4f), {u, u, u}},
        // Grid on, step 1: 0.4 is not snapped by the grid; the point at 0.45 takes x, y, z.
        {"grid leaves the axes free", {P(0.45f, 0.45f, 0.45f)}, 1, 5.0f, {1, 1, 1},
            P(0.45f, 0.45f, 0.45f), {0.45f, 0.45f, 0.45f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        OVCore core(nullptr);
        gridAndPointsOnly(core);
        core.snapSettings().setIntParam(QStringLiteral("snapToGrid"), c.grid);
        core.snapSettings().setFloatParam(QStringLiteral("snapMaxDist"), c.maxDist);
        core.setSnapPoints(c.points);
        float snapped[3] = {Unsnapped, Unsnapped, Unsnapped};
        LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const VAZevir::Point result = core.snapPoint(VAZevir::Point(0.0f, 0.0f, 0.0f),
            VAZevir::Vector(0.4f, 0.4f, 0.4f), c.steps, snapped, paths, nullptr);
        expectPoint(result, c.expected.x(), c.expected.y(), c.expected.z());
        expectSnapped(snapped, c.snapped[0], c.snapped[1], c.snapped[2]);
    }
}

// Grid first, then the snap points, which win where they lie nearer to the unsnapped position
// than the grid result does. Unsnapped (0.9, 0.9, 0.9), grid result (1, 1, 1).
TEST(CoreSnapPoint, SnapPointsCompeteWithTheGrid)
{
    using P = VAZevir::Point;
    struct Case
    {
        const char *label;
        P point;
        P expected;
    };
    const Case cases[] = {
        // x, y: 0.05 from the unsnapped value beats the grid's 0.1; z: 0.4 is beyond a quarter.
        {"nearer than the grid", P(0.85f, 0.95f, 1.3f), P(0.85f, 0.95f, 1.0f)},
        // 0.15 away does not beat the grid's 0.1.
        {"farther than the grid", P(0.75f, 0.75f, 0.75f), P(1.0f, 1.0f, 1.0f)},
    };
    const float steps[3] = {1.0f, 1.0f, 1.0f};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        OVCore core(nullptr);
        gridAndPointsOnly(core);
        core.setSnapPoints({c.point});
        float snapped[3] = {Unsnapped, Unsnapped, Unsnapped};
        LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const VAZevir::Point result = core.snapPoint(VAZevir::Point(0.0f, 0.0f, 0.0f),
            VAZevir::Vector(0.9f, 0.9f, 0.9f), steps, snapped, paths, nullptr);
        expectPoint(result, c.expected.x(), c.expected.y(), c.expected.z());
        expectSnapped(snapped, c.expected.x(), c.expected.y(), c.expected.z());
    }
}

// Snapping along the movement keeps the result on base + s * delta. Steps (1, 1, 1).
TEST(CoreSnapPointAlongDelta, GridCorrectionStaysOnTheLine)
{
    using P = VAZevir::Point;
    using V = VAZevir::Vector;
    struct Case
    {
        const char *label;
        P base;
        V delta;
        P expected;
        float snapped[3];
    };
    const float u = Unsnapped;
    const Case cases[] = {
        // x: rest 0.9, candidates -0.9 / 0.9 = -1 and 0.1 / 0.9 = 0.111; y: -1 and 1.22; z does
        // not move. 0.111 * |delta| (1.006) * 4 = 0.447 < 1: the point becomes 1.111 * delta =
        // (1, 0.5, 0); x and z (at 0) lie on lines, y does not.
        {"short correction", P(0, 0, 0), V(0.9f, 0.45f, 0.0f), P(1.0f, 0.5f, 0.0f),
            {1.0f, u, 0.0f}},
        // x: candidates -1 and 0.4 / 0.6 = 0.667; 0.667 * 0.6 * 4 = 1.6 is not below 1: no snap.
        {"correction too long", P(0, 0, 0), V(0.6f, 0.0f, 0.0f), P(0.6f, 0.0f, 0.0f), {u, u, u}},
        // x: rest -0.95, next line -1: candidates 0.95 / -0.95 = -1 and (-1 + 0.95) / -0.95 =
        // 0.0526; 0.0526 * 0.95 * 4 = 0.2 < 1: x becomes -1; y and z lie on 0.
        {"negative direction", P(0, 0, 0), V(-0.95f, 0.0f, 0.0f), P(-1.0f, 0.0f, 0.0f),
            {-1.0f, 0.0f, 0.0f}},
        // A zero delta never moves the point; axes already on a line count as snapped.
        {"zero delta", P(0.5f, 2.0f, 0.3f), V(0, 0, 0), P(0.5f, 2.0f, 0.3f), {u, 2.0f, u}},
    };
    const float steps[3] = {1.0f, 1.0f, 1.0f};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        OVCore core(nullptr);
        gridAndPointsOnly(core);
        // Snap points play no part here.
        core.setSnapPoints({c.base + c.delta + V(0.01f, 0.01f, 0.01f)});
        float snapped[3] = {Unsnapped, Unsnapped, Unsnapped};
        LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const VAZevir::Point result
            = core.snapPointAlongDelta(c.base, c.delta, steps, snapped, paths, nullptr);
        expectPoint(result, c.expected.x(), c.expected.y(), c.expected.z());
        expectSnapped(snapped, c.snapped[0], c.snapped[1], c.snapped[2]);
    }
}

TEST(CoreSnapPointAlongDelta, GridFlagOffLeavesThePoint)
{
    OVCore core(nullptr);
    gridAndPointsOnly(core);
    core.snapSettings().setIntParam(QStringLiteral("snapToGrid"), 0);
    const float steps[3] = {1.0f, 1.0f, 1.0f};
    float snapped[3] = {Unsnapped, Unsnapped, Unsnapped};
    LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
    const VAZevir::Point result = core.snapPointAlongDelta(VAZevir::Point(0, 0, 0),
        VAZevir::Vector(0.9f, 0.45f, 0.0f), steps, snapped, paths, nullptr);
    expectPoint(result, 0.9f, 0.45f, 0.0f);
    expectSnapped(snapped, Unsnapped, Unsnapped, Unsnapped);
}

// The object phase goes to the tracer with the core's flags, "snapMaxDist" and the excluded
// graphs. A sphere of the unit primitive (radius 0.5) at (3, 0, 0) has the box x 2.5 .. 3.5; a
// point moved to x = 2.45 lies 0.05 from its face plane, within a quarter of the step 1.
TEST(CoreSnapPoint, ObjectPhaseSnapsToOtherBoxesOnly)
{
    struct Case
    {
        const char *label;
        bool excludeSphere;
        float expectedX;
        bool snappedToPath;
    };
    const Case cases[] = {
        {"onto the face plane", false, 2.5f, true},
        {"the moved object itself is left out", true, 2.45f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        OVCore core(nullptr);
        CoreTest::makeSmallScene(core);
        const CoreTest::SceneObjectGraph sphere
            = CoreTest::addSphereGraph(core, QStringLiteral("Target"), 3.0f, 0.0f, 0.0f);
        core.updateAfterChangingGraph(nullptr);
        core.snapSettings().setIntParam(QStringLiteral("snapToGrid"), 0);
        core.snapSettings().setIntParam(QStringLiteral("snapToVertices"), 0);
        // The operations snap in the scene as last refreshed.
        core.refreshForPicking();

        QList<LTOVNodes::OVNodeGraph *> excluded;
        if (c.excludeSphere)
            excluded.append(sphere.graph);
        const float steps[3] = {1.0f, 1.0f, 1.0f};
        float snapped[3] = {Unsnapped, Unsnapped, Unsnapped};
        LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const VAZevir::Point result = core.snapPoint(VAZevir::Point(0.0f, 0.0f, 3.0f),
            VAZevir::Vector(2.45f, 0.0f, 0.0f), steps, snapped, paths, &excluded);
        EXPECT_NEAR(result.x(), c.expectedX, Tolerance);
        if (c.snappedToPath) {
            EXPECT_NEAR(snapped[0], 2.5f, Tolerance);
            EXPECT_NE(paths[0], nullptr);
        } else {
            EXPECT_EQ(snapped[0], Unsnapped);
            EXPECT_EQ(paths[0], nullptr);
        }
    }
}
