/*
 * Checks the polyline container and its plane-bound wrapper through small edits with known
 * results. Each test builds a polyline from a point list, changes it, then compares every
 * coordinate with a list worked out by hand. The later tests also check ownership: copies,
 * self-appends and wrapped outlines must not be affected by edits made elsewhere.
 */
#include "FacetryPolyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace Facetry;

namespace {

typedef PolylineT<Vec3> Polyline;

Polyline makePolyline(const std::vector<Vec3> &points)
{
    Polyline polyline;
    for (const Vec3 &point : points)
        polyline.pushBack(point);
    return polyline;
}

// The size is checked first because getPoint throws past the end. A failed ASSERT leaves only this
// helper, so the calling test carries on.
void expectPoints(const Polyline &polyline, const std::vector<Vec3> &expected)
{
    ASSERT_EQ(polyline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Vec3 point = polyline.getPoint(int(i));
        EXPECT_EQ(point.x(), expected[i].x()) << "point " << i;
        EXPECT_EQ(point.y(), expected[i].y()) << "point " << i;
        EXPECT_EQ(point.z(), expected[i].z()) << "point " << i;
    }
}

// Small whole coordinates keep midpoints and scaled points exact in float, which the equality
// checks in expectPoints rely on.
const Vec3 a(0, 0, 0);
const Vec3 b(2, 0, 0);
const Vec3 c(2, 4, 0);
const Vec3 d(0, 4, 6);
const Vec3 e(-2, 8, 6);

} // namespace

TEST(Polyline, InsertMiddlePointSplitsTheCentralSegment)
{
    struct Case
    {
        std::vector<Vec3> points;
        std::vector<Vec3> expected;
    };
    // With n points the new one lands at index n / 2, so an odd count splits the earlier of the
    // two middle segments: for five points that is index 2, halfway between b and c.
    const Case cases[] = {
        {{a, b}, {a, Vec3(1, 0, 0), b}},
        {{a, b, c}, {a, Vec3(1, 0, 0), b, c}},
        {{a, b, c, d}, {a, b, Vec3(2, 2, 0), c, d}},
        {{a, b, c, d, e}, {a, b, Vec3(2, 2, 0), c, d, e}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.points.size());
        Polyline polyline = makePolyline(testCase.points);
        polyline.insertMiddlePoint();
        expectPoints(polyline, testCase.expected);
    }

    // Too few points: nothing to split.
    Polyline single = makePolyline({a});
    single.insertMiddlePoint();
    expectPoints(single, {a});
    Polyline empty;
    empty.insertMiddlePoint();
    EXPECT_EQ(empty.size(), 0u);
}

TEST(Polyline, IsClosedComparesEndPointsExactly)
{
    Vec3 almostA = a;
    // The smallest float above zero: even a tiny tolerance in isClosed would make this outline
    // count as closed.
    almostA[1] = std::nextafter(0.0f, 1.0f);
    EXPECT_TRUE(makePolyline({a, b, a}).isClosed());
    EXPECT_FALSE(makePolyline({a, b, almostA}).isClosed());
    // A single point is both first and last, so it counts as closed; an empty polyline does not.
    EXPECT_TRUE(makePolyline({c}).isClosed());
    EXPECT_FALSE(Polyline().isClosed());
}

TEST(Polyline, InsertAndEraseByIndex)
{
    Polyline polyline = makePolyline({a, b});
    // An index equal to the size appends.
    polyline.insertBefore(c, 2);
    expectPoints(polyline, {a, b, c});
    polyline.insertBefore(d, 0);
    expectPoints(polyline, {d, a, b, c});
    polyline.insertBefore(e, 2);
    expectPoints(polyline, {d, a, e, b, c});
    polyline.erase(2);
    expectPoints(polyline, {d, a, b, c});
    polyline.erase(3);
    expectPoints(polyline, {d, a, b});

    // Indices outside the polyline change nothing.
    polyline.insertBefore(e, 4);
    polyline.insertBefore(e, -1);
    // The size is 3 here, which is a valid place to insert but not to erase.
    polyline.erase(3);
    polyline.erase(-1);
    expectPoints(polyline, {d, a, b});
    // Reading is stricter than editing: a bad index throws instead of being ignored.
    EXPECT_THROW(polyline.getPoint(3), std::out_of_range);
    EXPECT_THROW(polyline.getPoint(-1), std::out_of_range);
}

TEST(Polyline, ScaleAndTranslateMoveEveryPoint)
{
    const Vec3 centre(1, 1, 1);

    Polyline collapsed = makePolyline({a, c, e});
    collapsed.scale(0.0f, centre);
    expectPoints(collapsed, {centre, centre, centre});

    Polyline mirrored = makePolyline({a, c, e});
    // Each point becomes centre + factor * (point - centre), so e = (-2, 8, 6) goes to (1 + 3, 1 -
    // 7, 1 - 5) = (4, -6, -4).
    mirrored.scale(-1.0f, centre);
    expectPoints(mirrored, {Vec3(2, 2, 2), Vec3(0, -2, 2), Vec3(4, -6, -4)});

    Polyline doubled = makePolyline({a, c});
    doubled.scale(2.0f, centre);
    expectPoints(doubled, {Vec3(-1, -1, -1), Vec3(3, 7, -1)});

    Polyline moved = makePolyline({a, d});
    moved.translate(Vec3(1, -2, 3));
    expectPoints(moved, {Vec3(1, -2, 3), Vec3(1, 2, 9)});
}

TEST(Polyline, CopiesAndAppendsOwnTheirPoints)
{
    Polyline original = makePolyline({a, b, c});
    Polyline copy = original;
    // Writing through data() would show up in the original if the two shared storage.
    copy.data()[0] = e;
    copy.pushBack(d);
    expectPoints(original, {a, b, c});
    expectPoints(copy, {e, b, c, d});

    const Polyline &same = original;
    // Self-assignment must keep the points, not clear them before copying.
    original = same;
    expectPoints(original, {a, b, c});

    Polyline doubled = original;
    doubled.append(Polyline(doubled));
    expectPoints(doubled, {a, b, c, a, b, c});

    // Appending a polyline to itself doubles it too.
    Polyline self = makePolyline({a, b});
    // The source grows while it is being read, so only its initial two points may be appended.
    self.append(self);
    expectPoints(self, {a, b, a, b});

    std::vector<Vec3> points = original.getData();
    points.clear();
    EXPECT_EQ(original.size(), 3u);
}

TEST(PolylineOnPlane, KeepsTheLineAndPlaneItWasBuiltWith)
{
    Polyline outline = makePolyline({a, b, c, a});
    // The normal is stored at unit length, so z reads back as 1, while the constant stays 3.
    PlaneT<float> plane(Vec3(0, 0, 2), 3.0f);
    SharedPointer<PolylineOnPlane> onPlane(new PolylineOnPlane(plane, outline));

    // Changing both sources after construction shows that the wrapper kept its own copies.
    outline.erase(0);
    plane.setConstant(-7.0f);

    expectPoints(onPlane->getPolyline(), {a, b, c, a});
    const PlaneT<float> stored = onPlane->getSupportPlane();
    EXPECT_EQ(stored.getNormal().z(), 1.0f);
    EXPECT_EQ(stored.getConstant(), 3.0f);

    // Readers get copies.
    Polyline read = onPlane->getPolyline();
    read.pushBack(e);
    EXPECT_EQ(onPlane->getPolyline().size(), 4u);
}
