// The surface rules under the exact booleans: which fans of triangles are plain (no two of their
// triangles can meet beyond what they share, so the search for self-intersections skips their
// pairs), the pairing of each edge use with the other use of its edge, and the triangles of any
// surface that cross one another.

#include "FacetryExactBoolean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using Facetry::Remesh::TriangleSurface;

namespace {

const double Pi = 3.14159265358979323846;

using Position = std::array<double, 3>;

// A closed double fan: point 0 is the apex, points 1 to n the ring, point n + 1 the bottom. The
// apex's triangles run (apex, ring i, ring i + 1), the bottom's (bottom, ring i + 1, ring i), so
// that a ring counter-clockwise about the apex's axis seen from the apex faces out.
TriangleSurface doubleFan(
    const Position &apex, const std::vector<Position> &ring, const Position &bottom)
{
    TriangleSurface surface;
    surface.points.push_back(apex);
    surface.points.insert(surface.points.end(), ring.begin(), ring.end());
    surface.points.push_back(bottom);
    const int n = int(ring.size());
    for (int i = 0; i < n; ++i) {
        const int here = 1 + i;
        const int next = 1 + (i + 1) % n;
        surface.triangles.push_back({{0, here, next}});
        surface.triangles.push_back({{n + 1, next, here}});
    }
    return surface;
}

// n ring points at the given radius and angles 2 pi turns i / n (from angle 0, which lies on the
// first axis of the plane), placed by place(radius, angle, i).
std::vector<Position> ring(int n, double turns,
    const std::function<Position(double, double, int)> &place, double radius = 1.0,
    double radiusGrowth = 0.0)
{
    std::vector<Position> points;
    for (int i = 0; i < n; ++i)
        points.push_back(place(radius + radiusGrowth * i, 2 * Pi * turns * i / n, i));
    return points;
}

Position inXy(double radius, double angle, int)
{
    return {{radius * std::cos(angle), radius * std::sin(angle), 0.0}};
}

} // namespace

// Whether the apex's fan is plain: its triangles seen along one axis all turn one way about the
// apex and wind around it once. Each expected value follows from that definition. In most cases
// a ring point lies on the first projected axis from the apex, where the count of the sectors
// that hold that direction must take it once.
TEST(ExactBooleanFans, PlainFansTurnOneWayAndWindOnce)
{
    struct Case
    {
        const char *name;
        TriangleSurface surface;
        bool apexPlain;
    };
    const Case cases[] = {
        // Convex: seen along z every triangle turns counter-clockwise, the sectors 60 degrees
        // each, six of them: once around.
        {"cone", doubleFan({{0, 0, 1}}, ring(6, 1, inXy), {{0, 0, -1}}), true},
        // The apex pushed below the ring: the triangles still turn counter-clockwise along z.
        {"dent", doubleFan({{0, 0, -0.5}}, ring(6, 1, inXy), {{0, 0, -1}}), true},
        // A height field over the plane of the ring, up and down in turn: still one to one
        // seen along z, though neither convex nor concave.
        {"saddle",
            doubleFan({{0, 0, 0}},
                ring(6, 1,
                    [](double r, double a, int i) {
                        return Position {{r * std::cos(a), r * std::sin(a), i % 2 ? 0.5 : -0.5}};
                    }),
                {{0, 0, -3}}),
            true},
        // Lying along x (ring in the y-z plane, counter-clockwise from y to z): the axis is x.
        {"along x",
            doubleFan({{1, 0, 0}},
                ring(8, 1,
                    [](double r, double a, int) {
                        return Position {{0, r * std::cos(a), r * std::sin(a)}};
                    }),
                {{-1, 0, 0}}),
            true},
        // Facing -y (ring in the z-x plane, clockwise from x to z seen along +y): every
        // triangle turns clockwise along +y, and the sectors wind once the other way.
        {"along minus y",
            doubleFan({{0, -1, 0}},
                ring(8, 1,
                    [](double r, double a, int) {
                        return Position {{r * std::cos(a), 0, r * std::sin(a)}};
                    }),
                {{0, 1, 0}}),
            true},
        // The ring goes around twice (12 points 60 degrees apart), its radius growing so that
        // no two points meet: every triangle turns counter-clockwise, but the sectors wind
        // twice.
        {"ring around twice", doubleFan({{0, 0, 1}}, ring(12, 2, inXy, 1.0, 0.1), {{0, 0, -1}}),
            false},
        // One ring point moved across the apex's axis: its two triangles turn clockwise along z
        // while the others turn counter-clockwise.
        {"folded",
            doubleFan({{0, 0, 1}},
                ring(6, 1,
                    [](double r, double a, int i) {
                        return i == 0 ? Position {{-0.3, 0.05, 0}}
                                      : Position {{r * std::cos(a), r * std::sin(a), 0}};
                    }),
                {{0, 0, -1}}),
            false},
        // One ring point right below the apex: its two triangles stand on the axis and do not
        // turn at all seen along z.
        {"triangle along the axis",
            doubleFan({{0, 0, 1}},
                ring(6, 1,
                    [](double r, double a, int i) {
                        return i == 0 ? Position {{0, 0, 0}}
                                      : Position {{r * std::cos(a), r * std::sin(a), 0}};
                    }),
                {{0, 0, -1}}),
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Facetry::Remesh::surfaceEdgeFault(c.surface), "");
        const std::vector<bool> plain = Facetry::Remesh::plainFans(c.surface);
        ASSERT_EQ(plain.size(), c.surface.points.size());
        EXPECT_EQ(plain[0], c.apexPlain);
    }

    // A point of no triangle has no fan, plain or not.
    TriangleSurface withLonePoint = doubleFan({{0, 0, 1}}, ring(6, 1, inXy), {{0, 0, -1}});
    withLonePoint.points.push_back({{5, 5, 5}});
    const std::vector<bool> plain = Facetry::Remesh::plainFans(withLonePoint);
    EXPECT_TRUE(plain[0]);
    EXPECT_FALSE(plain.back());
}

// Each edge use is paired with the other use of its edge, which runs the other way; a surface
// with an open edge or two triangles wound against each other has no pairing.
TEST(ExactBooleanFans, EdgeUsesPairWithTheirOtherUse)
{
    // A tetrahedron facing out.
    TriangleSurface tetrahedron;
    tetrahedron.points = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}};
    tetrahedron.triangles = {{{0, 2, 1}}, {{0, 1, 3}}, {{1, 2, 3}}, {{0, 3, 2}}};
    std::vector<std::uint32_t> opposites;
    ASSERT_TRUE(Facetry::Remesh::pairedEdges(tetrahedron, opposites));
    ASSERT_EQ(opposites.size(), 12u);
    for (std::size_t slot = 0; slot < opposites.size(); ++slot) {
        SCOPED_TRACE(slot);
        const std::size_t other = opposites[slot];
        ASSERT_LT(other, opposites.size());
        EXPECT_EQ(opposites[other], slot);
        EXPECT_NE(other / 3, slot / 3);
        const std::array<int, 3> &here = tetrahedron.triangles[slot / 3];
        const std::array<int, 3> &there = tetrahedron.triangles[other / 3];
        EXPECT_EQ(here[slot % 3], there[(other % 3 + 1) % 3]);
        EXPECT_EQ(here[(slot % 3 + 1) % 3], there[other % 3]);
    }

    TriangleSurface open = tetrahedron;
    open.triangles.pop_back();
    EXPECT_FALSE(Facetry::Remesh::pairedEdges(open, opposites));
    EXPECT_TRUE(opposites.empty());
    TriangleSurface turned = tetrahedron;
    turned.triangles[3] = {{0, 2, 3}};
    EXPECT_FALSE(Facetry::Remesh::pairedEdges(turned, opposites));
}

// Triangles of any surface cross when they meet beyond the corners and the edge they share.
// Triangle 0 runs (0, 0, 0), (1, 0, 0), (1, 1, 0); each case adds points from index 3 on and
// triangles over them.
TEST(ExactBooleanCrossings, TrianglesCrossWhereTheyMeetBeyondWhatTheyShare)
{
    struct Case
    {
        const char *name;
        std::vector<Position> points;
        std::vector<std::array<int, 3>> triangles;
        bool cross;
    };
    const Case cases[] = {
        {"a flat sheet: the other triangle on the other side of the edge", {{{0.5, -1, 0}}},
            {{{1, 0, 3}}}, false},
        {"folded flat onto it across the edge", {{{1.5, 0.5, 0}}}, {{{1, 0, 3}}}, true},
        {"folded flat, wound the same way", {{{1.5, 0.5, 0}}}, {{{0, 1, 3}}}, true},
        {"folded, its far corner a hair out of the plane", {{{1.5, 0.5, 1e-7}}}, {{{1, 0, 3}}},
            false},
        {"at a right angle on the edge", {{{0.5, 0, 1}}}, {{{1, 0, 3}}}, false},
        {"three triangles on the edge, two of them folded", {{{0.5, -1, 0}}, {{0.5, 0.2, 0}}},
            {{{1, 0, 3}}, {{1, 0, 4}}}, true},
        {"three triangles on the edge, none folded", {{{0.5, -1, 0}}, {{0.5, 0.5, 1}}},
            {{{1, 0, 3}}, {{1, 0, 4}}}, false},
        {"overlapping it in its plane, sharing a corner", {{{0.9, 0.1, 0}}, {{1.5, 0.5, 0}}},
            {{{0, 3, 4}}}, true},
        {"standing on a corner, sharing it", {{{0, 0, 1}}, {{0, -1, 1}}}, {{{0, 3, 4}}}, false},
        {"pierced, sharing nothing", {{{0.8, 0.2, -1}}, {{0.8, 0.2, 1}}, {{3, 3, 0}}},
            {{{3, 4, 5}}}, true},
        {"above it, sharing nothing", {{{0, 0, 1}}, {{1, 0, 1}}, {{1, 1, 1}}}, {{{3, 4, 5}}},
            false},
        {"twice the same triangle", {}, {{{0, 1, 2}}}, true},
        // Copies of a point are that point: triangles touching there share it.
        {"on a copy of a corner, apart", {{{1, 0, 0}}, {{2, 0, 0}}, {{2, 1, 0}}}, {{{3, 4, 5}}},
            false},
        {"on a copy of a corner, overlapping", {{{0, 0, 0}}, {{0.9, 0.1, 0}}, {{1.5, 0.5, 0}}},
            {{{3, 4, 5}}}, true},
        {"on copies of the edge, folded", {{{1, 0, 0}}, {{0, 0, 0}}, {{1.5, 0.5, 0}}},
            {{{3, 4, 5}}}, true},
        {"on copies of the edge, flat", {{{1, 0, 0}}, {{0, 0, 0}}, {{0.5, -1, 0}}}, {{{3, 4, 5}}},
            false},
        // Left out: a triangle without area and one with a corner beyond the points.
        {"folded, but without area", {{{2, 0, 0}}}, {{{1, 0, 3}}}, false},
        {"folded, with a repeated corner", {{{1.5, 0.5, 0}}}, {{{1, 1, 3}}}, false},
        {"pierced, a corner beyond the points", {{{0.8, 0.2, -1}}, {{0.8, 0.2, 1}}}, {{{3, 4, 9}}},
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TriangleSurface surface;
        surface.points = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}};
        surface.points.insert(surface.points.end(), c.points.begin(), c.points.end());
        surface.triangles = {{{0, 1, 2}}};
        surface.triangles.insert(surface.triangles.end(), c.triangles.begin(), c.triangles.end());
        EXPECT_EQ(Facetry::Remesh::trianglesCross(surface), c.cross);
        // The order of the triangles does not matter.
        std::reverse(surface.triangles.begin(), surface.triangles.end());
        EXPECT_EQ(Facetry::Remesh::trianglesCross(surface), c.cross);
    }
}
