#include "FacetryPolylineNetwork.h"

#include "FacetryMatrix.h"
#include "FacetryPolyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using namespace Facetry;

namespace {

typedef std::vector<std::vector<int>> IndexLists;

// Positions do not matter to the topology; distinct points keep the fixtures honest.
std::vector<Vec3> points(int count)
{
    std::vector<Vec3> result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(float(i), float(i * i), 1.0f);
    return result;
}

// Three open polylines around a triangle of corners 0, 1, 2.
const IndexLists triangle = {{0, 3, 1}, {1, 4, 2}, {2, 5, 0}};

// The three great circles of an octahedron: top 0, bottom 1, the middle ring 2 to 5.
const IndexLists octahedron
    = {{0, 6, 2, 7, 1, 8, 3, 9}, {0, 10, 4, 11, 1, 12, 5, 13}, {2, 14, 4, 15, 3, 16, 5, 17}};

PolylineT<Vec3> polyline(const std::vector<Vec3> &points)
{
    PolylineT<Vec3> result;
    for (const Vec3 &point : points)
        result.pushBack(point);
    return result;
}

void expectPoint(const Vec3 &point, float x, float y, float z)
{
    EXPECT_EQ(point.x(), x);
    EXPECT_EQ(point.y(), y);
    EXPECT_EQ(point.z(), z);
}

} // namespace

TEST(PolylineNetwork, TriangleOfPolylinesGivesCornersArcsAndOneFace)
{
    const PolylineNetwork network(points(6), triangle);

    const PolylineNetwork::CornerVertexMap expectedCorners
        = {{0, {0, 2}}, {1, {0, 1}}, {2, {1, 2}}};
    EXPECT_EQ(network.getIndexedCornerVertices(), expectedCorners);

    // Corner 0 walks polyline 0 forward (arc 0) and backward (arc 1) to corner 1, then polyline 2
    // forward (arc 2) and backward (arc 3) to corner 2; a polyline is read as a closed loop.
    EXPECT_EQ(network.getArcFromCornerToCorner(0, 1), std::vector<int>({3, 1}));
    EXPECT_EQ(network.getArcIndexFromCornerToCorner(0, 1), 0);
    EXPECT_EQ(network.getArcFromCornerToCorner(0, 2), std::vector<int>({2}));
    EXPECT_EQ(network.getArcIndexFromCornerToCorner(0, 2), 2);
    // Corner 2's first arc to corner 1 (the middle of the face's arc triple) is arc 8.
    EXPECT_EQ(network.getArcIndexFromCornerToCorner(2, 1), 8);
    EXPECT_EQ(network.getArcFromCornerToCorner(2, 1), std::vector<int>({1}));

    EXPECT_EQ(network.getIndexedFaces(), IndexLists({{0, 3, 1, 4, 2, 5}}));

    const PolylineNetwork::SharpEdgeMap smooth = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(network.getSharpEdges(), smooth);
}

TEST(PolylineNetwork, OctahedronGivesEightConsistentlyOrientedFaces)
{
    const PolylineNetwork network(points(18), octahedron);

    const IndexLists expected
        = {{0, 6, 2, 14, 4, 10}, {13, 5, 17, 2, 6, 0}, {10, 4, 15, 3, 9, 0}, {0, 9, 3, 16, 5, 13},
            {12, 5, 16, 3, 8, 1}, {1, 8, 3, 15, 4, 11}, {1, 7, 2, 17, 5, 12}, {11, 4, 14, 2, 7, 1}};
    const IndexLists faces = network.getIndexedFaces();
    EXPECT_EQ(faces, expected);

    // Faces that share a segment run along it in opposite directions: no directed segment
    // occurs twice.
    std::set<std::pair<int, int>> segments;
    for (const std::vector<int> &face : faces) {
        for (size_t i = 0; i < face.size(); ++i) {
            const std::pair<int, int> segment(face[i], face[(i + 1) % face.size()]);
            EXPECT_TRUE(segments.insert(segment).second)
                << "segment " << segment.first << " -> " << segment.second;
        }
    }
    EXPECT_EQ(segments.size(), 48u);
}

TEST(PolylineNetwork, RepeatedFirstIndexShowsTwiceInARow)
{
    IndexLists closed = octahedron;
    for (std::vector<int> &line : closed)
        line.push_back(line.front());
    const PolylineNetwork network(points(18), closed);

    const IndexLists faces = network.getIndexedFaces();
    EXPECT_EQ(faces.size(), 8u);
    const std::vector<int> repeated = {13, 5, 17, 2, 2, 6, 0};
    EXPECT_NE(std::find(faces.begin(), faces.end(), repeated), faces.end());
}

TEST(PolylineNetwork, FacesNeedThreeMutuallyNeighbouringCorners)
{
    // A square of four corners: no three of them are pairwise neighbours.
    const PolylineNetwork square(points(8), {{0, 4, 1}, {1, 5, 2}, {2, 6, 3}, {3, 7, 0}});
    EXPECT_EQ(square.getIndexedCornerVertices().size(), 4u);
    EXPECT_TRUE(square.getIndexedFaces().empty());
    EXPECT_EQ(square.getArcIndexFromCornerToCorner(0, 2), -1);
}

TEST(PolylineNetwork, TrianglesWhoseCornerProductsMatchAreBothFound)
{
    // Two triangles that share corner 1: (1, 2, 6) and (1, 3, 4), where 2 * 6 == 3 * 4. Each
    // corner pair is a face of its own.
    const IndexLists lines
        = {{1, 10, 2}, {2, 11, 6}, {6, 12, 1}, {1, 13, 3}, {3, 14, 4}, {4, 15, 1}};
    const PolylineNetwork network(points(16), lines);
    EXPECT_EQ(
        network.getIndexedFaces(), IndexLists({{1, 10, 2, 11, 6, 12}, {1, 13, 3, 14, 4, 15}}));
}

TEST(PolylineNetwork, FailedWalkStopsTheDerivationAndKeepsTheFaces)
{
    // Polyline [2, 6] meets the rest only at corner 2: the walk from 2 along it finds no corner.
    IndexLists lines = triangle;
    lines.push_back({2, 6});
    const PolylineNetwork derived(points(7), lines);
    EXPECT_TRUE(derived.getIndexedFaces().empty());
    // The neighbour lists of the corners walked before stay.
    EXPECT_EQ(derived.getArcFromCornerToCorner(0, 1), std::vector<int>({3, 1}));
    EXPECT_EQ(derived.getArcIndexFromCornerToCorner(2, 1), -1);

    const IndexLists given = {{7, 7, 7}};
    PolylineNetwork network(points(7), {}, lines, given);
    network.extractCornerVerticeMap();
    network.extractTopologicalFaces();
    EXPECT_EQ(network.getIndexedFaces(), given);

    // A supplied corner map may name a polyline that does not pass through the corner, or one
    // that does not exist: the derivation stops there too.
    PolylineNetwork wrongLine(points(4), {{1, {0, 1}}}, {{0, 2}, {1, 3}}, given);
    wrongLine.extractTopologicalFaces();
    EXPECT_EQ(wrongLine.getIndexedFaces(), given);
    PolylineNetwork missingLine(points(4), {{0, {0, 5}}, {2, {0}}}, {{0, 2}}, given);
    missingLine.extractTopologicalFaces();
    EXPECT_EQ(missingLine.getIndexedFaces(), given);
}

TEST(PolylineNetwork, GivenListsAreStoredAsTheyAre)
{
    const PolylineNetwork::CornerVertexMap corners = {{0, {0, 2}}, {1, {0, 1}}};
    const IndexLists faces = {{0, 1, 2}};
    const PolylineNetwork::ColinearEdgeMap colinear = {{1, {CurvePair {0, 1}}}};
    const PolylineNetwork::SharpEdgeMap sharp = {{0, 1}, {5, 0}};

    const PolylineNetwork six(points(6), corners, triangle, faces, colinear, sharp);
    EXPECT_EQ(six.getControlPoints().size(), 6u);
    EXPECT_EQ(six.getIndexedCornerVertices(), corners);
    EXPECT_EQ(six.getIndexedPolylines(), triangle);
    EXPECT_EQ(six.getIndexedFaces(), faces);
    EXPECT_EQ(six.getCornerColinearEdges(), colinear);
    EXPECT_EQ(six.getSharpEdges(), sharp);
    // Nothing derived: the arc queries find nothing.
    EXPECT_EQ(six.getArcIndexFromCornerToCorner(0, 1), -1);
    EXPECT_TRUE(six.getArcFromCornerToCorner(0, 1).empty());

    const PolylineNetwork four(points(6), corners, triangle, faces);
    EXPECT_EQ(four.getSharpEdges(), PolylineNetwork::SharpEdgeMap({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_TRUE(four.getCornerColinearEdges().empty());
}

TEST(PolylineNetwork, SharpFlags)
{
    PolylineNetwork network(points(6), triangle);
    network.setSharpEdges(true);
    EXPECT_EQ(network.getSharpEdges(), PolylineNetwork::SharpEdgeMap({{0, 1}, {1, 1}, {2, 1}}));
    network.setSharpEdge(7, false);
    network.setSharpEdge(1, false);
    EXPECT_EQ(
        network.getSharpEdges(), PolylineNetwork::SharpEdgeMap({{0, 1}, {1, 0}, {2, 1}, {7, 0}}));
    // Resetting all polylines leaves the larger key.
    network.setSharpEdges(true);
    EXPECT_EQ(
        network.getSharpEdges(), PolylineNetwork::SharpEdgeMap({{0, 1}, {1, 1}, {2, 1}, {7, 0}}));
}

TEST(PolylineNetwork, CopiesCarryTheDerivedTopology)
{
    PolylineNetwork original(points(6), triangle);
    PolylineNetwork copy(original);
    PolylineNetwork assigned;
    assigned = original;
    original = PolylineNetwork();

    for (const PolylineNetwork *network : {&copy, &assigned}) {
        EXPECT_EQ(network->getIndexedFaces(), IndexLists({{0, 3, 1, 4, 2, 5}}));
        EXPECT_EQ(network->getArcIndexFromCornerToCorner(2, 1), 8);
    }
    EXPECT_EQ(original.getArcIndexFromCornerToCorner(2, 1), -1);
    EXPECT_TRUE(original.getControlPoints().empty());
}

TEST(PolylineNetwork, PolylinesOnCrossingPlanesAreJoined)
{
    const PolylineT<Vec3> flat = polyline(
        {Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0), Vec3(-1, -1, 0)});
    const PolylineT<Vec3> upright = polyline(
        {Vec3(0, -1, -1), Vec3(0, -1, 1), Vec3(0, 1, 1), Vec3(0, 1, -1), Vec3(0, -1, -1)});
    const std::vector<SharedPointer<PolylineOnPlane>> input
        = {new PolylineOnPlane(PlaneT<float>(Vec3(0, 0, 1), 0.0f), flat),
            new PolylineOnPlane(PlaneT<float>(Vec3(1, 0, 0), 0.0f), upright)};

    PolylineNetwork network;
    network.createPolylineNetwork(input);

    const std::vector<Vec3> controlPoints = network.getControlPoints();
    const float expected[10][3] = {{-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0},
        {-1, 1, 0}, {0, -1, -1}, {0, -1, 1}, {0, 1, 1}, {0, 1, -1}};
    ASSERT_EQ(controlPoints.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        expectPoint(controlPoints[i], expected[i][0], expected[i][1], expected[i][2]);
    }
    EXPECT_EQ(
        network.getIndexedPolylines(), IndexLists({{0, 1, 2, 3, 4, 5, 0}, {6, 1, 7, 8, 4, 9, 6}}));
    EXPECT_EQ(network.getIndexedCornerVertices(),
        PolylineNetwork::CornerVertexMap({{1, {0, 1}}, {4, {0, 1}}}));
    EXPECT_EQ(network.getArcFromCornerToCorner(1, 4), std::vector<int>({2, 3, 4}));
    EXPECT_EQ(network.getArcIndexFromCornerToCorner(1, 4), 0);
    // Two corners bound no face.
    EXPECT_TRUE(network.getIndexedFaces().empty());
}

TEST(PolylineNetwork, CrossingsFartherApartThanTheToleranceStaySeparate)
{
    // The segments are 2 long, so the tolerance is 0.2; the crossings lie 5 apart.
    const std::vector<SharedPointer<PolylineOnPlane>> input
        = {new PolylineOnPlane(
               PlaneT<float>(Vec3(0, 0, 1), 0.0f), polyline({Vec3(-1, 0, 0), Vec3(1, 0, 0)})),
            SharedPointer<PolylineOnPlane>(),
            new PolylineOnPlane(
                PlaneT<float>(Vec3(1, 0, 0), 0.0f), polyline({Vec3(0, 5, -1), Vec3(0, 5, 1)}))};

    PolylineNetwork network;
    network.createPolylineNetwork(input);
    EXPECT_EQ(network.getControlPoints().size(), 4u);
    EXPECT_EQ(network.getIndexedPolylines(), IndexLists({{0, 1}, {2, 3}}));
    EXPECT_TRUE(network.getIndexedCornerVertices().empty());
    EXPECT_TRUE(network.getIndexedFaces().empty());
}
