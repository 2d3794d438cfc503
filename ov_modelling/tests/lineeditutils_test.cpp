// The polyline editor's geometry: vertex and polyline picks along a ray, brush and region
// selection, the pivot, and moves, rotations and scalings from the snapshot, on small hand-made
// sets of polylines in the z = 0 plane picked by rays straight down the z axis.

#include "lineedittestsupport.h"

#include "lton_lineeditutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace LineEditTest;
using LTOVNodes::LineEditUtils;
using LTOVNodes::LinePoint;
using Facetry::Vec3;

namespace {

// A ray straight down onto (x, y) from z = 5.
VAZevir::Ray down(float x, float y)
{
    return VAZevir::Ray(VAZevir::Point(x, y, 5.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
}

const VAZevir::Point EndMark(1000000.0f, 1000000.0f, 1000000.0f);

} // namespace

TEST(LineEditUtils, RaySearchFindsTheNearestVertexWithinTheLimitWithEveryVertexAtItsPlace)
{
    const Vec3 Unset(-7.0f, -7.0f, -7.0f);
    struct Case
    {
        const char *name;
        std::vector<Polyline> polylines;
        VAZevir::Ray ray;
        LineEditUtils::Position position;
        LineEditUtils::Distance limit;
        Pairs expected; // empty: nothing found
        Vec3 position3;
        float distance;
    };
    const Case cases[] = {
        // 0.1 from the vertex: 0.01 < 0.02.
        {"0.1 away, Small", {line({{2, 0, 0}, {4, 0, 0}})}, down(2.0f, 0.1f),
            LineEditUtils::AllPoints, LineEditUtils::Small, {{0, 0}}, {2, 0, 0}, 0.01f},
        // 0.2 from it: 0.04 > 0.02; 0.04 < 0.1 for Medium.
        {"0.2 away, Small", {line({{2, 0, 0}, {4, 0, 0}})}, down(2.0f, 0.2f),
            LineEditUtils::AllPoints, LineEditUtils::Small, {}, {}, 1000000.0f},
        {"0.2 away, Medium", {line({{2, 0, 0}, {4, 0, 0}})}, down(2.0f, 0.2f),
            LineEditUtils::AllPoints, LineEditUtils::Medium, {{0, 0}}, {2, 0, 0}, 0.04f},
        // A vertex at the origin is found by its distance like any other.
        {"at the origin", {line({{0, 0, 0}, {1, 1, 0}})}, down(0.0f, 0.0f),
            LineEditUtils::AllPoints, LineEditUtils::Small, {{0, 0}}, {0, 0, 0}, 0.0f},
        // A shared end point gathers both polylines' vertices: (0, 1) then (1, 0).
        {"shared end point", {line({{0, 0, 0}, {1, 0, 0}}), line({{1, 0, 0}, {1, 1, 0}})},
            down(1.0f, 0.05f), LineEditUtils::AllPoints, LineEditUtils::Small, {{0, 1}, {1, 0}},
            {1, 0, 0}, 0.0025f},
        // The closing vertex of a closed line is the first one again.
        {"closed line", {line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}})}, down(0.0f, 0.0f),
            LineEditUtils::AllPoints, LineEditUtils::Small, {{0, 0}, {0, 3}}, {0, 0, 0}, 0.0f},
        // The nearer of two candidates wins, whatever comes first (vertex 1 of polyline 1).
        {"nearest wins", {line({{0, 0, 0}, {3, 0, 0}}), line({{5, 5, 0}, {3, 0.05f, 0}})},
            down(3.0f, 0.04f), LineEditUtils::AllPoints, LineEditUtils::Small, {{1, 1}},
            {3, 0.05f, 0}, 0.0001f},
        // Inner vertices are no candidates for EndPoints.
        {"inner vertex, EndPoints", {line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})}, down(1.0f, 0.0f),
            LineEditUtils::EndPoints, LineEditUtils::Small, {}, {}, 1000000.0f},
        {"inner vertex, AllPoints", {line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})}, down(1.0f, 0.0f),
            LineEditUtils::AllPoints, LineEditUtils::Small, {{0, 1}}, {1, 0, 0}, 0.0f},
        // The ray is an infinite line: a vertex behind its origin is picked too.
        {"behind the eye", {line({{0, 0, 9}, {4, 0, 9}})}, down(0.0f, 0.1f),
            LineEditUtils::AllPoints, LineEditUtils::Small, {{0, 0}}, {0, 0, 9}, 0.01f},
        // An empty polyline counts in the numbering and offers nothing.
        {"after an empty polyline", {Polyline(), line({{2, 0, 0}})}, down(2.0f, 0.0f),
            LineEditUtils::AllPoints, LineEditUtils::Small, {{1, 0}}, {2, 0, 0}, 0.0f},
        {"no polylines", {}, down(0.0f, 0.0f), LineEditUtils::AllPoints, LineEditUtils::Large, {},
            {}, 1000000.0f},
    };
    const LineEditUtils utils;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines(c.polylines);
        Vec3 out = Unset;
        const LinePoint found = utils.closestPoint(&lines.data, c.ray, c.position, c.limit, &out);
        EXPECT_EQ(found.vertices, c.expected);
        EXPECT_NEAR(found.distance, c.distance, 1e-6f * std::max(1.0f, c.distance));
        if (c.expected.empty()) {
            EXPECT_TRUE(out == Unset);
        } else {
            EXPECT_TRUE(found.position == c.position3);
            EXPECT_TRUE(out == c.position3);
        }
    }
}

TEST(LineEditUtils, NewPointsDesignateNothingAtDistanceZero)
{
    const LinePoint point;
    EXPECT_TRUE(point.vertices.empty());
    EXPECT_EQ(point.distance, 0.0f);
    EXPECT_TRUE(point.position == Vec3(0, 0, 0));
    // Equal by position alone.
    EXPECT_TRUE(pointAt({1, 2, 3}, {{0, 0}}) == pointAt({1, 2, 3}, {{4, 5}, {6, 7}}));
    EXPECT_FALSE(pointAt({1, 2, 3}, {{0, 0}}) == pointAt({1, 2, 3.5f}, {{0, 0}}));
}

TEST(LineEditUtils, PointSearchHasNoLimitAndTheBooleanFormAppliesOne)
{
    Lines lines({line({{0, 0, 0}, {1, 0, 0}}), line({{1, 0, 0}, {5, 5, 0}})});
    const LineEditUtils utils;
    // Far from everything, the nearest vertex is still found: (5, 5, 0) at squared distance 2.
    const LinePoint far = utils.closestPoint(&lines.data, Vec3(6, 6, 0), LineEditUtils::AllPoints);
    EXPECT_EQ(far.vertices, (Pairs {{1, 1}}));
    struct Case
    {
        Vec3 p;
        LineEditUtils::Distance limit;
        bool expected;
        Pairs vertices;
    };
    const Case cases[] = {
        // 0.1 from the shared vertex: 0.01 < 0.02, both of its vertices.
        {{1, 0.1f, 0}, LineEditUtils::Small, true, {{0, 1}, {1, 0}}},
        // 0.2 from it: 0.04 is not below 0.02, though the point is filled in.
        {{1, 0.2f, 0}, LineEditUtils::Small, false, {{0, 1}, {1, 0}}},
        {{1, 0.2f, 0}, LineEditUtils::Medium, true, {{0, 1}, {1, 0}}},
        {{6, 6, 0}, LineEditUtils::Large, true, {{1, 1}}},
    };
    for (const Case &c : cases) {
        LinePoint out;
        EXPECT_EQ(utils.closestPoint(&lines.data, c.p, LineEditUtils::AllPoints, c.limit, &out),
            c.expected);
        EXPECT_EQ(out.vertices, c.vertices);
    }
    Lines none;
    LinePoint out;
    EXPECT_FALSE(utils.closestPoint(&none.data, Vec3(0, 0, 0), LineEditUtils::AllPoints,
        LineEditUtils::Large, &out));
    EXPECT_TRUE(out.vertices.empty());
}

TEST(LineEditUtils, PolylinePickTakesTheNearestSegmentWhoseNearestPointLiesWithinIt)
{
    struct Case
    {
        const char *name;
        std::vector<Polyline> polylines;
        VAZevir::Ray ray;
        float limit;
        int expected;
    };
    // Rays straight down at (0, 1): a segment along x at y = 0 is 1 away, one at y = 5 is 4.
    const Case cases[] = {
        {"nearest of two", {line({{-10, 5, 0}, {10, 5, 0}}), line({{-10, 0, 0}, {10, 0, 0}})},
            down(0.0f, 1.0f), 1000000.0f, 1},
        // The distance is not squared: 1 is not below the limit 1.
        {"at the limit", {line({{-10, 0, 0}, {10, 0, 0}})}, down(0.0f, 1.0f), 1.0f, -1},
        {"below the limit", {line({{-10, 0, 0}, {10, 0, 0}})}, down(0.0f, 1.0f), 1.01f, 0},
        // The line through the segment passes under the ray at x = 0, outside the segment.
        {"nearest point outside", {line({{5, 0, 0}, {10, 0, 0}})}, down(0.0f, 1.0f), 1000000.0f,
            -1},
        // A segment of the second polyline beyond its first.
        {"later segment", {line({{-10, 5, 0}, {10, 5, 0}}), line({{5, 5, 0}, {5, 0, 0}, {-5, 0, 0}})},
            down(0.0f, 1.0f), 1000000.0f, 1},
        // Parallel to the ray, 0.5 away: its nearest point is anywhere along it, so it counts
        // with its first vertex's distance and wins over the segment 1 away.
        {"parallel to the ray", {line({{-10, 0, 0}, {10, 0, 0}}), line({{0.5f, 1, 0}, {0.5f, 1, 3}})},
            down(0.0f, 1.0f), 1000000.0f, 1},
        // Parallel to a slanted ray (the second vertex is the first plus three directions, to
        // float rounding): the first vertex is about 0.248 from the ray's line, polyline 0 about
        // 0.394.
        {"parallel to a slanted ray",
            {line({{-10, 0, 0}, {10, 0, 0}}), line({{0.25f, 1, 0}, {0.55f, 3.1f, 0.9f}})},
            VAZevir::Ray(VAZevir::Point(0, 1, 0), VAZevir::Vector(0.1f, 0.7f, 0.3f)), 1000000.0f,
            1},
        {"one-vertex polylines only", {line({{0, 1, 0}})}, down(0.0f, 1.0f), 1000000.0f, -1},
        {"no polylines", {}, down(0.0f, 1.0f), 1000000.0f, -1},
    };
    const LineEditUtils utils;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines(c.polylines);
        EXPECT_EQ(utils.closestPoly(&lines.data, c.ray, c.limit), c.expected);
    }
    Lines lines({line({{-10, 0, 0}, {10, 0, 0}})});
    // The Distance form: 1 is below Large (9) and not below Medium (0.1).
    EXPECT_EQ(utils.closestPoly(&lines.data, down(0.0f, 1.0f), LineEditUtils::Large), 0);
    EXPECT_EQ(utils.closestPoly(&lines.data, down(0.0f, 1.0f), LineEditUtils::Medium), -1);
}

TEST(LineEditUtils, BrushPickSelectsOnePolylineOrOnePointAndTakesTheSnapshot)
{
    struct Case
    {
        const char *name;
        std::vector<Polyline> polylines;
        VAZevir::Ray ray;
        bool deselect;
        std::vector<int> polylinesBefore;
        std::vector<LinePoint> pointsBefore;
        std::vector<int> polylinesAfter;
        std::vector<Vec3> pointsAfter;
    };
    const Case cases[] = {
        // No vertex within 3 units (squared 9): the segment nearest to the ray anywhere.
        {"no vertex near", {line({{-10, 5, 0}, {10, 5, 0}}), line({{-10, 0, 0}, {10, 0, 0}})},
            down(0.0f, 1.0f), false, {}, {}, {1}, {}},
        // No segment has its nearest point within it: the selection stays, even when removing.
        {"nothing to take", {line({{5, 0, 0}, {10, 0, 0}})}, down(0.0f, 1.0f), true, {0}, {}, {0},
            {}},
        // Vertex (0, 0) at squared distance 0.18; the segment at unsquared 0.3 is not below it.
        {"vertex nearer than its squared distance", {line({{0, 0, 0}, {10, 0, 0}})},
            down(0.3f, 0.3f), false, {}, {}, {}, {{0, 0, 0}}},
        // Vertex (0, 0) at squared 4.01; the segment passes 0.1 from the ray.
        {"segment nearer", {line({{0, 0, 0}, {10, 0, 0}})}, down(2.0f, 0.1f), false, {}, {}, {0},
            {}},
        {"point already selected", {line({{0, 0, 0}, {10, 0, 0}})}, down(0.3f, 0.3f), false, {},
            {pointAt({0, 0, 0}, {{0, 0}})}, {}, {{0, 0, 0}}},
        {"point removed", {line({{0, 0, 0}, {10, 0, 0}})}, down(0.3f, 0.3f), true, {},
            {pointAt({0, 0, 0}, {{0, 0}}), pointAt({10, 0, 0}, {{0, 1}})}, {}, {{10, 0, 0}}},
        {"polyline removed", {line({{0, 0, 0}, {10, 0, 0}}), line({{0, 3, 0}, {1, 3, 0}})},
            down(2.0f, 0.1f), true, {1, 0}, {}, {1}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines(c.polylines);
        lines.selectedPolylines = c.polylinesBefore;
        lines.selectedPoints = c.pointsBefore;
        LineEditUtils utils;
        utils.pivot.set(7.0f, 7.0f, 7.0f);
        EXPECT_TRUE(utils.selectBrush(&lines.data, c.ray, c.deselect));
        EXPECT_EQ(lines.selectedPolylines, c.polylinesAfter);
        std::vector<Vec3> positions;
        for (const LinePoint &point : lines.selectedPoints)
            positions.push_back(point.position);
        EXPECT_EQ(positions, c.pointsAfter);
        // The snapshot and the saved pivot are taken after every step.
        EXPECT_TRUE(LofterTest::samePolylines(utils.savedPolylines, lines.polylines));
        EXPECT_EQ(utils.savedPivot.x(), utils.pivot.x());
        EXPECT_EQ(utils.savedPivot.y(), utils.pivot.y());
    }
}

TEST(LineEditUtils, BrushPickRecentresThePivotOnlyWhenSomethingIsSelected)
{
    Lines lines({line({{0, 0, 0}, {4, 0, 0}}), line({{0, 6, 0}, {2, 6, 0}})});
    LineEditUtils utils;
    utils.pivot.set(7.0f, 7.0f, 7.0f);
    utils.scaleState.set(2.0f, 2.0f, 2.0f);
    // Selects polyline 0 (the segment 0.1 from the ray): pivot its mean (2, 0, 0).
    utils.selectBrush(&lines.data, down(1.0f, 0.1f), false);
    EXPECT_FLOAT_EQ(utils.pivot.x(), 2.0f);
    EXPECT_FLOAT_EQ(utils.pivot.y(), 0.0f);
    EXPECT_FLOAT_EQ(utils.scaleState.x(), 1.0f);
    // Removing it leaves nothing selected: the pivot stays.
    utils.selectBrush(&lines.data, down(1.0f, 0.1f), true);
    EXPECT_TRUE(lines.selectedPolylines.empty());
    EXPECT_FLOAT_EQ(utils.pivot.x(), 2.0f);
}

TEST(LineEditUtils, RegionSelectsWholePolylinesWithAVertexInside)
{
    // The square (-1, -1)..(1, 1) seen straight down the z axis: in an orthographic view on the
    // near plane z = 5, in a perspective view from (0, 0, 10) on its near plane z = 9 (where the
    // square appears as (-0.1, -0.1)..(0.1, 0.1)).
    struct View
    {
        const char *name;
        bool orthographic;
        VAZevir::Point eye;
        float half;
        float z;
    };
    const View views[] = {{"orthographic", true, {0, 0, 10}, 1.0f, 5.0f},
        {"perspective", false, {0, 0, 10}, 0.1f, 9.0f}};
    for (const View &view : views) {
        SCOPED_TRACE(view.name);
        const VAZevir::Point region[] = {{-view.half, -view.half, view.z},
            {view.half, -view.half, view.z}, {view.half, view.half, view.z},
            {-view.half, view.half, view.z}, {0, 0, 9}, EndMark};
        Lines lines({
            // A vertex inside.
            line({{0.5f, 0.5f, 0}, {3, 3, 0}}),
            // Crosses the square without a vertex inside.
            line({{-3, 0, 0}, {3, 0, 0}}),
            // Outside.
            line({{5, 5, 0}, {6, 6, 0}}),
            // Its last vertex inside.
            line({{-5, 5, 0}, {-4, 5, 0}, {-0.5f, -0.5f, 0}}),
        });
        lines.selectedPoints = {pointAt({5, 5, 0}, {{2, 0}})};
        LineEditUtils utils;
        utils.pivot.set(7.0f, 8.0f, 9.0f);
        EXPECT_TRUE(utils.selectPolylines(&lines.data, view.eye, region, view.orthographic, false));
        EXPECT_EQ(lines.selectedPolylines, (std::vector<int> {0, 3}));
        // Points are never region-selected or dropped, and the pivot stays.
        EXPECT_EQ(lines.selectedPoints.size(), 1u);
        EXPECT_EQ(utils.pivot.x(), 7.0f);
        // Again: a polyline taken once more is counted as taken, and listed once.
        EXPECT_TRUE(utils.selectPolylines(&lines.data, view.eye, region, view.orthographic, false));
        EXPECT_EQ(lines.selectedPolylines, (std::vector<int> {0, 3}));
        EXPECT_TRUE(utils.selectPolylines(&lines.data, view.eye, region, view.orthographic, true));
        EXPECT_TRUE(lines.selectedPolylines.empty());
        // A region over nothing.
        lines.polylines.erase(lines.polylines.begin() + 3);
        lines.polylines.erase(lines.polylines.begin());
        EXPECT_FALSE(
            utils.selectPolylines(&lines.data, view.eye, region, view.orthographic, false));
    }
}

TEST(LineEditUtils, FlatRegionsOfAnyProportionSelectTheVerticesInside)
{
    // A line along the x axis inside rectangles 1.4 across and h high around it, on the near
    // plane z = 5 of an orthographic view straight down. The region's normal comes out of a cross
    // product of length 1.4 h, normalised: for h = 0.4 that rounds to just under 1, which puts the
    // projected vertices just off the plane of the flat region.
    for (float h : {0.4f, 0.6f, 1.0f, 0.3f, 0.2f, 2.0f}) {
        SCOPED_TRACE(h);
        const VAZevir::Point region[] = {{-0.2f, -h / 2, 5}, {1.2f, -h / 2, 5}, {1.2f, h / 2, 5},
            {-0.2f, h / 2, 5}, {0, 0, 9}, EndMark};
        Lines lines({line({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}}), line({{0, 3, 0}, {1, 3, 0}})});
        LineEditUtils utils;
        EXPECT_TRUE(utils.selectPolylines(&lines.data, {0, 0, 10}, region, true, false));
        EXPECT_EQ(lines.selectedPolylines, (std::vector<int> {0}));
    }
}

TEST(LineEditUtils, RegionOfTooFewPointsOrWithoutEndMarkReachSelectsNothingOutsideIt)
{
    Lines lines({line({{0, 0, 0}, {1, 0, 0}})});
    LineEditUtils utils;
    // Only the view-axis point before the end mark: no region.
    const VAZevir::Point axisOnly[] = {{0, 0, 9}, EndMark};
    EXPECT_FALSE(utils.selectPolylines(&lines.data, {0, 0, 10}, axisOnly, false, false));
    const VAZevir::Point endOnly[] = {EndMark};
    EXPECT_FALSE(utils.selectPolylines(&lines.data, {0, 0, 10}, endOnly, true, false));
    // Two points are collinear: in a perspective view nothing can be projected.
    const VAZevir::Point two[] = {{-1, -1, 9}, {1, 1, 9}, {0, 0, 9}, EndMark};
    EXPECT_FALSE(utils.selectPolylines(&lines.data, {0, 0, 10}, two, false, false));
    EXPECT_TRUE(lines.selectedPolylines.empty());
}

TEST(LineEditUtils, FreeFunctions)
{
    EXPECT_FLOAT_EQ(LTOVNodes::dist2(Vec3(1, 2, 3), Vec3(2, 4, 6)), 14.0f);
    std::vector<int> list {3};
    LTOVNodes::add_unique(list, 3);
    LTOVNodes::add_unique(list, 1);
    EXPECT_EQ(list, (std::vector<int> {3, 1}));
    std::vector<LinePoint> points;
    LTOVNodes::add_unique(points, pointAt({1, 0, 0}, {{0, 0}}));
    LTOVNodes::add_unique(points, pointAt({1, 0, 0}, {{5, 5}}));
    EXPECT_EQ(points.size(), 1u);

    // Bounds are inclusive on all three axes.
    const VAZevir::Point min(0, 0, 0), max(1, 1, 1);
    EXPECT_TRUE(LTOVNodes::is_inside(VAZevir::Point(1, 0, 0.5f), min, max));
    EXPECT_FALSE(LTOVNodes::is_inside(VAZevir::Point(1, 0, 1.01f), min, max));

    // The plane z = 2: orthographically straight along the normal, centrally along the line
    // from the eye (0, 0, 4) through (1, 1, 0), which meets z = 2 halfway.
    const VAZevir::Vector normal(0, 0, 1);
    const VAZevir::Point ortho = LTOVNodes::project({1, 1, 0}, {5, 5, 2}, {0, 0, 4}, normal, true);
    EXPECT_FLOAT_EQ(ortho.x(), 1.0f);
    EXPECT_FLOAT_EQ(ortho.z(), 2.0f);
    const VAZevir::Point central
        = LTOVNodes::project({1, 1, 0}, {5, 5, 2}, {0, 0, 4}, normal, false);
    EXPECT_FLOAT_EQ(central.x(), 0.5f);
    EXPECT_FLOAT_EQ(central.z(), 2.0f);

    // An L-shaped polygon on the x, y axes: its notch is outside.
    const VAZevir::Point polygon[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0},
        {0, 2, 0}};
    int axes[2] = {0, 1};
    EXPECT_TRUE(LTOVNodes::is_inside(VAZevir::Point(0.5f, 1.5f, 0), 6, polygon, axes));
    EXPECT_TRUE(LTOVNodes::is_inside(VAZevir::Point(1.5f, 0.5f, 0), 6, polygon, axes));
    EXPECT_FALSE(LTOVNodes::is_inside(VAZevir::Point(1.5f, 1.5f, 0), 6, polygon, axes));
    EXPECT_FALSE(LTOVNodes::is_inside(VAZevir::Point(3, 0.5f, 0), 6, polygon, axes));
}

TEST(LineEditUtils, MoveTakesSelectedPointsBeforePolylinesFromTheSnapshot)
{
    // Two polylines sharing (1, 0, 0).
    Lines lines({line({{0, 0, 0}, {1, 0, 0}}), line({{1, 0, 0}, {1, 1, 0}})});
    LineEditUtils utils;
    utils.savedPolylines = lines.polylines;
    utils.savedPivot.set(1.0f, 0.0f, 0.0f);
    lines.selectedPolylines = {0};
    lines.selectedPoints = {pointAt({1, 0, 0}, {{0, 1}, {1, 0}})};

    // Twice: the second move starts from the snapshot again, it does not add up.
    for (float dz : {3.0f, 2.0f}) {
        EXPECT_TRUE(utils.move(&lines.data, VAZevir::Vector(0, 0, dz)));
        EXPECT_TRUE(lines.polylines[0].getPoint(1) == Vec3(1, 0, dz));
        EXPECT_TRUE(lines.polylines[1].getPoint(0) == Vec3(1, 0, dz));
        // The selected polyline's other vertex stays: the points win.
        EXPECT_TRUE(lines.polylines[0].getPoint(0) == Vec3(0, 0, 0));
        EXPECT_TRUE(lines.selectedPoints[0].position == Vec3(1, 0, dz));
        EXPECT_EQ(utils.pivot.z(), dz);
        EXPECT_EQ(utils.pivot.x(), 1.0f);
    }

    // Polylines alone move whole.
    lines.polylines = utils.savedPolylines;
    lines.selectedPoints.clear();
    EXPECT_TRUE(utils.move(&lines.data, VAZevir::Vector(1, 0, 0)));
    EXPECT_EQ(points(lines.polylines[0]), (std::vector<Vec3> {{1, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(points(lines.polylines[1]), (std::vector<Vec3> {{1, 0, 0}, {1, 1, 0}}));

    // Nothing selected: nothing moves and the pivot stays.
    lines.selectedPolylines.clear();
    utils.pivot.set(5.0f, 5.0f, 5.0f);
    EXPECT_FALSE(utils.move(&lines.data, VAZevir::Vector(1, 0, 0)));
    EXPECT_EQ(utils.pivot.x(), 5.0f);

    // Without a snapshot a point does not move.
    LineEditUtils fresh;
    lines.selectedPoints = {pointAt({1, 0, 0}, {{0, 1}})};
    const std::vector<Polyline> before = lines.polylines;
    EXPECT_TRUE(fresh.move(&lines.data, VAZevir::Vector(1, 0, 0)));
    EXPECT_TRUE(LofterTest::samePolylines(lines.polylines, before));
}

TEST(LineEditUtils, RotationAndScalingTurnSelectedPolylinesAboutThePivot)
{
    struct Case
    {
        const char *name;
        bool rotation;
        float axis[3];
        float degrees;
        VAZevir::Point factors;
        std::vector<Vec3> expected; // polyline 0 afterwards
    };
    // Polyline 0 is (1, 0, 0) - (2, 0, 0) - (2, 2, 0), the pivot (1, 0, 0).
    const Case cases[] = {
        // 90 degrees about z: (1, 0) stays, (2, 0) goes to (1, 1), (2, 2) to (-1, 1).
        {"90 about z", true, {0, 0, 1}, 90.0f, {}, {{1, 0, 0}, {1, 1, 0}, {-1, 1, 0}}},
        // 90 about x: (x, y, z) - pivot turns to (x, -z, y).
        {"90 about x", true, {1, 0, 0}, 90.0f, {}, {{1, 0, 0}, {2, 0, 0}, {2, 0, 2}}},
        {"360 about a slanted unit axis", true, {0.6f, 0.0f, 0.8f}, 360.0f, {},
            {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}}},
        // Per axis about the pivot: (2, 2, 0) - (1, 0, 0) = (1, 2, 0) scaled by (2, 3, 4).
        {"scale", false, {}, 0.0f, {2, 3, 4}, {{1, 0, 0}, {3, 0, 0}, {3, 6, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines({line({{1, 0, 0}, {2, 0, 0}, {2, 2, 0}}), line({{5, 5, 5}, {6, 6, 6}})});
        LineEditUtils utils;
        utils.pivot.set(1.0f, 0.0f, 0.0f);
        utils.savedPolylines = lines.polylines;
        lines.selectedPolylines = {0};
        // A selected point alone is never turned or scaled: the points of polyline 1 stay.
        lines.selectedPoints = {pointAt({5, 5, 5}, {{1, 0}})};
        // Twice: each call starts from the snapshot.
        for (int run = 0; run < 2; ++run) {
            if (c.rotation)
                EXPECT_TRUE(utils.rotate(&lines.data, c.axis, c.degrees));
            else
                EXPECT_TRUE(utils.scale(&lines.data, c.factors));
        }
        for (std::size_t j = 0; j < c.expected.size(); ++j)
            EXPECT_TRUE(near(lines.polylines[0].getPoint(int(j)), c.expected[j])) << j;
        EXPECT_TRUE(lines.polylines[1].getPoint(0) == Vec3(5, 5, 5));
        EXPECT_EQ(utils.pivot.x(), 1.0f);

        // With only points selected nothing changes.
        lines.polylines = utils.savedPolylines;
        lines.selectedPolylines.clear();
        if (c.rotation)
            utils.rotate(&lines.data, c.axis, c.degrees);
        else
            utils.scale(&lines.data, c.factors);
        EXPECT_TRUE(LofterTest::samePolylines(lines.polylines, utils.savedPolylines));
    }
}

TEST(LineEditUtils, PivotIsTheMeanOfTheSelectionAndStaysWithoutOne)
{
    // Two selected polylines sharing (2, 0, 0), which counts twice, and a selected point.
    Lines lines({line({{0, 0, 0}, {2, 0, 0}}), line({{2, 0, 0}, {2, 2, 0}}),
        line({{4, 4, 0}, {9, 9, 0}})});
    LineEditUtils utils;
    utils.scaleState.set(2, 2, 2);
    utils.scaleStart.set(3, 3, 3);
    utils.rotationAngles.set(10, 20, 30);
    utils.rotation.set(0, 1, 0, 0);
    utils.rotationStart.set(0, 0, 1, 0);
    lines.selectedPolylines = {0, 1};
    lines.selectedPoints = {pointAt({4, 4, 0}, {{2, 0}})};
    utils.resetPivot(&lines.data);
    // (0 + 2 + 2 + 2 + 4, 0 + 0 + 0 + 2 + 4) / 5.
    EXPECT_FLOAT_EQ(utils.pivot.x(), 2.0f);
    EXPECT_FLOAT_EQ(utils.pivot.y(), 1.2f);

    lines.selectedPolylines.clear();
    lines.selectedPoints.clear();
    utils.pivot.set(7.0f, 8.0f, 9.0f);
    utils.scaleState.set(2, 2, 2);
    utils.rotationAngles.set(10, 20, 30);
    utils.rotation.set(0, 1, 0, 0);
    utils.resetPivot(&lines.data);
    EXPECT_EQ(utils.pivot.x(), 7.0f);
    EXPECT_EQ(utils.pivot.y(), 8.0f);
    EXPECT_EQ(utils.pivot.z(), 9.0f);
    // The transform state starts again all the same.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(utils.scaleState[i], 1.0f);
        EXPECT_EQ(utils.scaleStart[i], 1.0f);
        EXPECT_EQ(utils.rotationAngles[i], 0.0f);
    }
    EXPECT_EQ(utils.rotation.w, 1.0f);
    EXPECT_EQ(utils.rotation.x, 0.0f);
    EXPECT_EQ(utils.rotationStart.w, 1.0f);
    EXPECT_EQ(utils.rotationStart.y, 0.0f);

    // A new state is the reset one, with the pivot at the origin.
    const LineEditUtils fresh;
    EXPECT_EQ(fresh.pivot.x(), 0.0f);
    EXPECT_EQ(fresh.savedPivot.z(), 0.0f);
    EXPECT_EQ(fresh.scaleState.y(), 1.0f);
    EXPECT_EQ(fresh.rotation.w, 1.0f);
    EXPECT_TRUE(fresh.savedPolylines.empty());
}

TEST(LineEditUtils, SelectionsNamingPolylinesOrVerticesThatAreGoneAreSkipped)
{
    // Another tool or the undo stack took polylines away under the selection: indices 3 and -1,
    // and a point on polyline 5 and on vertex 9 of polyline 0, name nothing.
    Lines lines({line({{0, 0, 0}, {2, 0, 0}})});
    LineEditUtils utils;
    utils.savedPolylines = lines.polylines;
    lines.selectedPolylines = {3, 0, -1};
    lines.selectedPoints = {pointAt({8, 8, 8}, {{5, 0}, {0, 9}})};
    utils.pivot.set(7.0f, 7.0f, 7.0f);
    utils.resetPivot(&lines.data);
    // Only polyline 0 counts.
    EXPECT_FLOAT_EQ(utils.pivot.x(), 1.0f);
    EXPECT_FLOAT_EQ(utils.pivot.z(), 0.0f);

    // The stale point wins the move and moves nothing.
    EXPECT_TRUE(utils.move(&lines.data, VAZevir::Vector(1, 1, 1)));
    EXPECT_TRUE(LofterTest::samePolylines(lines.polylines, utils.savedPolylines));
    EXPECT_TRUE(lines.selectedPoints[0].position == Vec3(8, 8, 8));

    lines.selectedPoints.clear();
    EXPECT_TRUE(utils.move(&lines.data, VAZevir::Vector(1, 0, 0)));
    EXPECT_EQ(points(lines.polylines[0]), (std::vector<Vec3> {{1, 0, 0}, {3, 0, 0}}));
    const float z[3] = {0, 0, 1};
    EXPECT_TRUE(utils.rotate(&lines.data, z, 90.0f));
    EXPECT_TRUE(utils.scale(&lines.data, VAZevir::Point(2, 2, 2)));
    // A snapshot shorter than the polylines: the newer polyline is not touched.
    lines.polylines.push_back(line({{4, 4, 4}}));
    lines.selectedPolylines = {1};
    EXPECT_TRUE(utils.move(&lines.data, VAZevir::Vector(1, 0, 0)));
    EXPECT_TRUE(lines.polylines[1].getPoint(0) == Vec3(4, 4, 4));
}
