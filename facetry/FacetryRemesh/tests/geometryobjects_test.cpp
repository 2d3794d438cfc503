#include "FacetryLofting.h"
#include "FacetryLoftingObject.h"
#include "FacetryMesh.h"
#include "FacetryMirroredObject.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetrySubdivisionObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using namespace Facetry;

namespace {

// One quad in the plane z = 1.
SharedPointer<Mesh> makeQuad()
{
    SharedPointer<Mesh> mesh(new Mesh);
    std::vector<VertexHandle> corners;
    corners.push_back(mesh->addVertex(Vec3(-1, -1, 1)));
    corners.push_back(mesh->addVertex(Vec3(1, -1, 1)));
    corners.push_back(mesh->addVertex(Vec3(1, 1, 1)));
    corners.push_back(mesh->addVertex(Vec3(-1, 1, 1)));
    mesh->addFace(corners);
    return mesh;
}

// Same vertex positions in the same order.
void expectSameVertices(const SharedPointer<Mesh> &actual, const SharedPointer<Mesh> &expected)
{
    ASSERT_EQ(actual->vertexCount(), expected->vertexCount());
    EXPECT_EQ(actual->faceCount(), expected->faceCount());
    for (int i = 0; i < expected->vertexCount(); ++i)
        EXPECT_TRUE(actual->vertex(i) == expected->vertex(i)) << "vertex " << i;
}

PolylineT<Vec3> polyline(std::vector<Vec3> points)
{
    PolylineT<Vec3> result;
    result.data() = points;
    return result;
}

} // namespace

TEST(MirroredObject, DefaultsAndSettings)
{
    SharedPointer<MirroredObject> mirrored(new MirroredObject);
    EXPECT_EQ(mirrored->mirrorAxis(), MirroredObject::AxisX);
    EXPECT_FALSE(mirrored->weldEnabled());
    EXPECT_FALSE(mirrored->flipEnabled());
    EXPECT_TRUE(mirrored->originalVisible());
    EXPECT_EQ(mirrored->offset(), 0.0);
    EXPECT_EQ(mirrored->tolerance(), 4);
    EXPECT_FALSE(mirrored->originalMesh());
    EXPECT_FALSE(mirrored->originalMeshWithOffset());
    EXPECT_FALSE(mirrored->reflectedMesh());
    EXPECT_FALSE(mirrored->mirroredFinalMesh());

    // Any stored axis value comes back, as the geometry file hands it over.
    mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(std::uint32_t(7)));
    EXPECT_EQ(static_cast<std::uint32_t>(mirrored->mirrorAxis()), 7u);
}

TEST(MirroredObject, ToleranceExponentComesBackExactly)
{
    // 10^-n is not exact in binary; the exponent must still come back as set, also where the
    // power underflows or overflows.
    const int exponents[]
        = {4, 3, 0, 1, 7, 13, 15, 16, 17, 22, 300, 330, 400, -3, -400, INT_MAX, INT_MIN};
    SharedPointer<MirroredObject> mirrored(new MirroredObject);
    for (int n : exponents) {
        mirrored->setTolerance(n);
        EXPECT_EQ(mirrored->tolerance(), n);
    }
}

TEST(MirroredObject, PlanePosition)
{
    SharedPointer<MirroredObject> mirrored(new MirroredObject(makeQuad()));
    mirrored->setMirrorAxis(MirroredObject::AxisY);
    mirrored->setOffset(1.5);
    Vec3 point(9, 9, 9);
    // Before the first mirror run the plane centre is the origin.
    mirrored->planePos(point);
    EXPECT_TRUE(point == Vec3(0, 1.5f, 0));

    // An axis outside 0 to 2 indexes nothing.
    mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(3));
    mirrored->planePos(point);
    EXPECT_TRUE(point == Vec3(0, 0, 0));
    mirrored->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(-1));
    mirrored->planePos(point);
    EXPECT_TRUE(point == Vec3(0, 0, 0));
}

TEST(MirroredObject, SourceIsSharedAndOriginalIsACopy)
{
    SharedPointer<Mesh> quad = makeQuad();
    SharedPointer<MirroredObject> mirrored(new MirroredObject(quad));
    EXPECT_EQ(mirrored->originalMeshWithOffset().ptr(), quad.ptr());
    EXPECT_FALSE(mirrored->reflectedMesh());
    EXPECT_FALSE(mirrored->mirroredFinalMesh());

    SharedPointer<Mesh> original = mirrored->originalMesh();
    ASSERT_TRUE(original);
    EXPECT_NE(original.ptr(), quad.ptr());
    expectSameVertices(original, quad);
    original->setVertex(VertexHandle(0), Vec3(5, 5, 5));
    EXPECT_TRUE(quad->vertex(0) == Vec3(-1, -1, 1));
    EXPECT_TRUE(mirrored->originalMesh()->vertex(0) == Vec3(-1, -1, 1));

    // A new source keeps the settings; a null one leaves the object without meshes.
    mirrored->enableWeld(true);
    mirrored->setOffset(-2.0);
    SharedPointer<Mesh> other(new Mesh);
    mirrored->setOriginalMesh(other);
    EXPECT_EQ(mirrored->originalMeshWithOffset().ptr(), other.ptr());
    EXPECT_TRUE(mirrored->weldEnabled());
    EXPECT_EQ(mirrored->offset(), -2.0);
    mirrored->setOriginalMesh(SharedPointer<Mesh>());
    EXPECT_FALSE(mirrored->originalMeshWithOffset());
    EXPECT_FALSE(mirrored->originalMesh());

    SharedPointer<MirroredObject> fromNull(new MirroredObject(SharedPointer<Mesh>()));
    EXPECT_FALSE(fromNull->originalMesh());
}

TEST(SubdivisionObject, ControlMeshAndUnsubdividedCopy)
{
    SharedPointer<SubdivisionObject> object(new SubdivisionObject);
    EXPECT_FALSE(object->controlMesh());
    EXPECT_FALSE(object->subdividedMesh());
    EXPECT_EQ(object->subdivInterCount(), 0u);
    EXPECT_FALSE(object->pushVerticesToLimit());
    EXPECT_EQ(object->limitSurfaceGridResolution(), 1u);

    SharedPointer<Mesh> quad = makeQuad();
    object->setControlMesh(quad);
    EXPECT_EQ(object->controlMesh().ptr(), quad.ptr());
    SharedPointer<Mesh> subdivided = object->subdividedMesh();
    ASSERT_TRUE(subdivided);
    EXPECT_NE(subdivided.ptr(), quad.ptr());
    expectSameVertices(subdivided, quad);
    subdivided->setVertex(VertexHandle(1), Vec3(0, 0, 0));
    EXPECT_TRUE(quad->vertex(1) == Vec3(1, -1, 1));

    // Settings only store: the subdivided mesh stays the same object.
    object->setSubdivInterCount(3);
    object->setPushVerticesToLimit(true);
    object->setLimitSurfaceGridResolution(8);
    EXPECT_EQ(object->subdividedMesh().ptr(), subdivided.ptr());
    EXPECT_EQ(object->subdivInterCount(), 3u);
    EXPECT_TRUE(object->pushVerticesToLimit());
    EXPECT_EQ(object->limitSurfaceGridResolution(), 8u);

    // Each control mesh brings a fresh copy.
    SharedPointer<SubdivisionObject> fromMesh(new SubdivisionObject(quad));
    EXPECT_NE(fromMesh->subdividedMesh().ptr(), subdivided.ptr());
    expectSameVertices(fromMesh->subdividedMesh(), quad);

    object->setControlMesh(SharedPointer<Mesh>());
    EXPECT_FALSE(object->controlMesh());
    EXPECT_FALSE(object->subdividedMesh());
    EXPECT_EQ(object->subdivInterCount(), 3u);
}

TEST(LoftingObject, DefaultsNetworkAndMesh)
{
    SharedPointer<LoftingObject> empty(new LoftingObject);
    EXPECT_FALSE(empty->loftedMesh());
    EXPECT_EQ(empty->subdivInterCount(), 2u);
    EXPECT_FALSE(empty->flipNormals());
    EXPECT_FALSE(empty->pushVerticesToLimit());
    EXPECT_EQ(empty->limitSurfaceGridResolution(), 1u);
    EXPECT_TRUE(empty->controlPolylineNetwork().getControlPoints().empty());

    std::vector<Vec3> points(6, Vec3(0, 0, 0));
    PolylineNetwork network(points, {{0, 3, 1}, {1, 4, 2}, {2, 5, 0}});
    SharedPointer<LoftingObject> lofted(new LoftingObject(network));
    ASSERT_TRUE(lofted->loftedMesh());
    EXPECT_EQ(lofted->loftedMesh()->vertexCount(), 0);
    EXPECT_EQ(lofted->loftedMesh()->faceCount(), 0);
    EXPECT_EQ(lofted->controlPolylineNetwork().getIndexedFaces().size(), 1u);

    // The object keeps its own copy of the network.
    empty->setControlPolylineNetwork(network);
    network.setSharpEdges(true);
    network = PolylineNetwork();
    const PolylineNetwork stored = empty->controlPolylineNetwork();
    EXPECT_EQ(stored.getControlPoints().size(), 6u);
    EXPECT_EQ(stored.getSharpEdges(), PolylineNetwork::SharpEdgeMap({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(stored.getArcIndexFromCornerToCorner(2, 1), 8);
    EXPECT_FALSE(empty->loftedMesh());
}

TEST(PolylineNetworkBuilder, ConstructionAndCopies)
{
    const std::vector<PolylineT<Vec3>> lines = {polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)}),
        polyline({Vec3(1, 0, 0), Vec3(1, 1, 0)}), polyline({Vec3(1, 1, 0), Vec3(0, 0, 0)})};

    SharedPointer<PolylineNetworkBuilder> smooth(new PolylineNetworkBuilder(lines));
    EXPECT_EQ(smooth->controlPolylines().size(), 3u);
    EXPECT_EQ(smooth->creasedPolylines(), std::vector<int>({0, 0, 0}));
    EXPECT_TRUE(smooth->faces().empty());

    // The three lists are taken unchanged, even when they do not match.
    const std::vector<std::vector<int>> faces = {{2, 1, 0}, {5}};
    SharedPointer<PolylineNetworkBuilder> given(
        new PolylineNetworkBuilder(lines, {1, 0, 7, 1}, faces));
    EXPECT_EQ(given->creasedPolylines(), std::vector<int>({1, 0, 7, 1}));
    EXPECT_EQ(given->faces(), faces);

    SharedPointer<PolylineNetworkBuilder> copy(new PolylineNetworkBuilder(*given));
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(given->getRefCount(), 1);
    copy->markPolylineAsSmooth(0);
    copy->clearTopologicalFaces();
    EXPECT_EQ(given->creasedPolylines(), std::vector<int>({1, 0, 7, 1}));
    EXPECT_EQ(given->faces(), faces);
    EXPECT_EQ(copy->controlPolylines().size(), 3u);
    EXPECT_EQ(copy->controlPolylines()[2].getPoint(0).y(), 1.0f);

    SharedPointer<PolylineNetworkBuilder> none(new PolylineNetworkBuilder);
    EXPECT_TRUE(none->controlPolylines().empty());
    EXPECT_TRUE(none->creasedPolylines().empty());
    EXPECT_TRUE(none->faces().empty());
}

TEST(PolylineNetworkBuilder, TopologicalFaces)
{
    SharedPointer<PolylineNetworkBuilder> builder(new PolylineNetworkBuilder);
    builder->addTopologicalFace({3, 1, 2});
    builder->addTopologicalFace({2, 3, 1});
    builder->addTopologicalFace({0, 4});
    builder->addTopologicalFace({4, 0, 4});
    EXPECT_EQ(builder->faces(), std::vector<std::vector<int>>({{3, 2, 1}, {4, 0}, {4, 4, 0}}));

    EXPECT_EQ(builder->getTopologicalFace(1), std::vector<int>({4, 0}));
    EXPECT_TRUE(builder->getTopologicalFace(3).empty());
    EXPECT_TRUE(builder->getTopologicalFace(ULONG_MAX).empty());

    builder->deleteTopologicalFace(3);
    builder->deleteTopologicalFace(ULONG_MAX);
    EXPECT_EQ(builder->faces().size(), 3u);
    builder->deleteTopologicalFace(0);
    EXPECT_EQ(builder->faces(), std::vector<std::vector<int>>({{4, 0}, {4, 4, 0}}));
    builder->clearTopologicalFaces();
    EXPECT_TRUE(builder->faces().empty());
}

TEST(PolylineNetworkBuilder, CreaseFlags)
{
    const std::vector<PolylineT<Vec3>> lines(2, polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)}));
    SharedPointer<PolylineNetworkBuilder> builder(new PolylineNetworkBuilder(lines, {0, 2}, {}));
    EXPECT_FALSE(builder->isPolylineCreased(0));
    EXPECT_TRUE(builder->isPolylineCreased(1));

    builder->markPolylineAsCreased(0);
    builder->markPolylineAsSmooth(1);
    EXPECT_EQ(builder->creasedPolylines(), std::vector<int>({1, 0}));

    // Indices at or past the flag count change nothing and read as smooth.
    builder->markPolylineAsCreased(2);
    builder->markPolylineAsSmooth(UINT_MAX);
    EXPECT_EQ(builder->creasedPolylines(), std::vector<int>({1, 0}));
    EXPECT_FALSE(builder->isPolylineCreased(2));
    EXPECT_FALSE(builder->isPolylineCreased(UINT_MAX));
}

namespace {

// The positions of a loop's point indices.
std::vector<Vec3> loopPositions(const PolylineNetwork &network, const std::vector<int> &loop)
{
    const std::vector<Vec3> points = network.getControlPoints();
    std::vector<Vec3> positions;
    for (int index : loop)
        positions.push_back(points.at(std::size_t(index)));
    return positions;
}

PolylineT<Vec3> reversed(PolylineT<Vec3> line)
{
    std::reverse(line.data().begin(), line.data().end());
    return line;
}

// The square of side 2 cut at its corners A (0, 0), B (2, 0), C (2, 2), D (0, 2) into four sides
// with a midpoint each, counterclockwise: AB through a, BC through b, CD through c, DA through d.
const Vec3 A(0, 0, 0), a(1, 0, 0), B(2, 0, 0), b(2, 1, 0), C(2, 2, 0), c(1, 2, 0), D(0, 2, 0),
    d(0, 1, 0);
const PolylineT<Vec3> AB = polyline({A, a, B}), BC = polyline({B, b, C}), CD = polyline({C, c, D}),
                      DA = polyline({D, d, A});

} // namespace

TEST(PolylineNetworkBuilder, NetworkEdgeCases)
{
    const float nextToOne = std::nextafter(1.0f, 2.0f);
    const float nan = std::nanf("");
    struct Case
    {
        const char *name;
        std::vector<PolylineT<Vec3>> polylines;
        std::vector<std::vector<int>> faces;
        std::vector<std::vector<int>> indexedPolylines;
        std::vector<std::vector<int>> loops;
    };
    const std::vector<Case> cases = {
        {"a shared end point is one control point",
            {polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)}), polyline({Vec3(1, 0, 0), Vec3(1, 1, 0)})},
            {}, {{0, 1}, {1, 2}}, {}},
        {"end points a last bit apart are two",
            {polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)}),
                polyline({Vec3(nextToOne, 0, 0), Vec3(1, 1, 0)})},
            {}, {{0, 1}, {2, 3}}, {}},
        // The two zeros compare equal; a NaN equals nothing, not even itself.
        {"minus zero is zero, NaN is never merged",
            {polyline({Vec3(0, 0, 0), Vec3(nan, 0, 0)}),
                polyline({Vec3(-0.0f, 0, 0), Vec3(nan, 0, 0)})},
            {}, {{0, 1}, {0, 2}}, {}},
        // The first point is found again at the end: 0 1 2 3 0.
        {"one closed polyline as a face", {polyline({A, B, C, D, A})}, {{0}}, {{0, 1, 2, 3, 0}},
            {{0, 1, 2, 3, 0}}},
        // Face {1, 0}: CD then DA, and back at C never: the walk ends at A.
        {"a face that does not close has an empty loop", {AB, BC, CD, DA}, {{2, 3}, {0, 1, 2, 3}},
            {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}}, {{}, {0, 1, 2, 3, 4, 5, 6, 7}}},
        {"a face past the polylines or without any has an empty loop", {AB, BC, CD, DA},
            {{0, 1, 2, 4}, {}, {-1, 0}, {0, 1, 2, 3}}, {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}},
            {{}, {}, {}, {0, 1, 2, 3, 4, 5, 6, 7}}},
        {"a face opening with a polyline without points has an empty loop",
            {PolylineT<Vec3>(), AB, BC, CD, DA}, {{0, 1, 2, 3, 4}, {1, 2, 3, 4, 0}},
            {{}, {0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}}, {{}, {0, 1, 2, 3, 4, 5, 6, 7}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        SharedPointer<PolylineNetworkBuilder> builder(new PolylineNetworkBuilder(
            test.polylines, std::vector<int>(test.polylines.size(), 0), test.faces));
        const PolylineNetwork network = builder->getPolylineNetwork();
        EXPECT_EQ(network.getIndexedPolylines(), test.indexedPolylines);
        EXPECT_EQ(network.getIndexedFaces(), test.loops);
    }
}

TEST(PolylineNetworkBuilder, CornerMapAndSharpEdges)
{
    // Polyline 0 runs (0, 0) (1, 0) (2, 0); polyline 1 starts at its interior point and polyline 2
    // at its end; polyline 3 ends where polyline 1 ends.
    const std::vector<PolylineT<Vec3>> lines
        = {polyline({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)}),
            polyline({Vec3(1, 0, 0), Vec3(1, 1, 0)}), polyline({Vec3(2, 0, 0), Vec3(2, 1, 0)}),
            polyline({Vec3(5, 5, 0), Vec3(1, 1, 0)})};
    SharedPointer<PolylineNetworkBuilder> builder(
        new PolylineNetworkBuilder(lines, {1, 0, 3, 0, 1}, {}));
    const PolylineNetwork network = builder->getPolylineNetwork();
    EXPECT_EQ(network.getControlPoints().size(), 6u);
    // Points: 0 (0, 0), 1 (1, 0), 2 (2, 0), 3 (1, 1), 4 (2, 1), 5 (5, 5). The entry of point 1
    // starts with polyline 1 (the lowest that ends there), then polyline 0 through it; point 3
    // is first an end of polyline 1, then of polyline 3.
    const PolylineNetwork::CornerVertexMap expected
        = {{0, {0}}, {2, {0, 2}}, {1, {1, 0}}, {3, {1, 3}}, {4, {2}}, {5, {3}}};
    EXPECT_EQ(network.getIndexedCornerVertices(), expected);
    // Every entry of the flag list, even one past the polylines.
    EXPECT_EQ(network.getSharpEdges(),
        PolylineNetwork::SharpEdgeMap({{0, 1}, {1, 0}, {2, 3}, {3, 0}, {4, 1}}));
    EXPECT_TRUE(network.getCornerColinearEdges().empty());
}

TEST(PolylineNetworkBuilder, SquareInAnyOrderGivesOneLoop)
{
    struct Case
    {
        const char *name;
        std::vector<PolylineT<Vec3>> polylines;
        std::vector<int> face;
        // From the first point of the face's first polyline, in its direction.
        std::vector<Vec3> loop;
    };
    const std::vector<Case> cases = {
        {"in order", {AB, BC, CD, DA}, {0, 1, 2, 3}, {A, a, B, b, C, c, D, d}},
        // DA forwards, then AB (found before CD and BC in the scan), BC, CD.
        {"descending", {AB, BC, CD, DA}, {3, 2, 1, 0}, {D, d, A, a, B, b, C, c}},
        // BA from B, then DA backwards from A, DC forwards, BC backwards.
        {"listed out of order, two reversed", {reversed(CD), reversed(AB), DA, BC}, {1, 0, 2, 3},
            {B, a, A, d, D, c, C, b}},
        {"every side reversed", {reversed(DA), reversed(CD), reversed(BC), reversed(AB)},
            {2, 3, 0, 1}, {C, b, B, a, A, d, D, c}},
        {"through the face list", {BC, DA, AB, CD}, {3, 1, 0, 2}, {C, c, D, d, A, a, B, b}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        SharedPointer<PolylineNetworkBuilder> builder(
            new PolylineNetworkBuilder(test.polylines, {0, 0, 0, 0}, {test.face}));
        const PolylineNetwork network = builder->getPolylineNetwork();
        EXPECT_EQ(network.getControlPoints().size(), 8u);
        const PolylineNetwork::IndexLists loops = network.getIndexedFaces();
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_EQ(loopPositions(network, loops[0]), test.loop);
        // Each corner joins two polylines.
        const PolylineNetwork::CornerVertexMap corners = network.getIndexedCornerVertices();
        EXPECT_EQ(corners.size(), 4u);
        for (const auto &corner : corners)
            EXPECT_EQ(corner.second.size(), 2u);
    }
}

namespace {

// Two unit squares side by side, sharing the side from B (1, 0) to C (1, 1): polylines 0 A-B,
// 1 B-C (shared), 2 C-D, 3 D-A, 4 B-E, 5 E-F, 6 F-C with A (0, 0), D (0, 1), E (2, 0), F (2, 1).
const Vec3 P_A(0, 0, 0), P_B(1, 0, 0), P_C(1, 1, 0), P_D(0, 1, 0), P_E(2, 0, 0), P_F(2, 1, 0);

std::vector<PolylineT<Vec3>> twoSquares()
{
    return {polyline({P_A, P_B}), polyline({P_B, P_C}), polyline({P_C, P_D}), polyline({P_D, P_A}),
        polyline({P_B, P_E}), polyline({P_E, P_F}), polyline({P_F, P_C})};
}

} // namespace

TEST(PolylineNetworkBuilder, FacesRunningASharedPolylineAlikeAreTurned)
{
    struct Case
    {
        const char *name;
        std::vector<std::vector<int>> faces;
        std::vector<std::vector<Vec3>> loops;
    };
    const std::vector<Case> cases = {
        // Both run B-C forwards: the later one, walked B C F E, is reversed.
        {"same direction, later reversed", {{0, 1, 2, 3}, {1, 4, 5, 6}},
            {{P_A, P_B, P_C, P_D}, {P_E, P_F, P_C, P_B}}},
        // The right square first now: the left one comes later and is reversed.
        {"same direction, other face order", {{1, 4, 5, 6}, {0, 1, 2, 3}},
            {{P_B, P_C, P_F, P_E}, {P_D, P_C, P_B, P_A}}},
        // F-C first, then B-C backwards: the faces already agree.
        {"opposite directions stay", {{0, 1, 2, 3}, {6, 5, 4, 1}},
            {{P_A, P_B, P_C, P_D}, {P_F, P_C, P_B, P_E}}},
        // A one-polyline face has no runs: it neither turns nor is turned.
        {"one-polyline face takes no part", {{0, 1, 2, 3}, {1}, {1, 4, 5, 6}},
            {{P_A, P_B, P_C, P_D}, {P_B, P_C}, {P_E, P_F, P_C, P_B}}},
        // A face that does not close takes no part either.
        {"open face takes no part", {{1, 2}, {0, 1, 2, 3}}, {{}, {P_A, P_B, P_C, P_D}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        SharedPointer<PolylineNetworkBuilder> builder(
            new PolylineNetworkBuilder(twoSquares(), std::vector<int>(7, 0), test.faces));
        const PolylineNetwork network = builder->getPolylineNetwork();
        const PolylineNetwork::IndexLists loops = network.getIndexedFaces();
        ASSERT_EQ(loops.size(), test.loops.size());
        for (std::size_t f = 0; f < loops.size(); ++f)
            EXPECT_EQ(loopPositions(network, loops[f]), test.loops[f]) << "face " << f;
    }
}

TEST(PolylineNetworkBuilder, NetworkOfMorePolylinesThanTheIdRange)
{
    // A strip of 399 unit squares: verticals v_k (k, 0)-(k, 1) are polylines 0 to 399, bottoms
    // b_k (k, 0)-(k + 1, 0) 400 to 798, tops t_k (k + 1, 1)-(k, 1) 799 to 1197; a triangle on the
    // last top, (398, 1)-(398.5, 2) and (398.5, 2)-(399, 1), makes 1198 and 1199. Square k is
    // listed b_k, v_k+1, t_k, v_k: the walk runs the first three forwards and v_k backwards, so
    // neighbours run their shared vertical opposite ways and no square turns. The triangle runs
    // t_398 forwards like square 398 and, coming later, is reversed.
    const int squares = 399;
    std::vector<PolylineT<Vec3>> lines;
    for (int k = 0; k <= squares; ++k)
        lines.push_back(polyline({Vec3(float(k), 0, 0), Vec3(float(k), 1, 0)}));
    for (int k = 0; k < squares; ++k)
        lines.push_back(polyline({Vec3(float(k), 0, 0), Vec3(float(k + 1), 0, 0)}));
    for (int k = 0; k < squares; ++k)
        lines.push_back(polyline({Vec3(float(k + 1), 1, 0), Vec3(float(k), 1, 0)}));
    lines.push_back(polyline({Vec3(398, 1, 0), Vec3(398.5f, 2, 0)}));
    lines.push_back(polyline({Vec3(398.5f, 2, 0), Vec3(399, 1, 0)}));
    ASSERT_EQ(lines.size(), 1200u);

    std::vector<std::vector<int>> faces;
    for (int k = 0; k < squares; ++k)
        faces.push_back({400 + k, k + 1, 799 + k, k});
    faces.push_back({1197, 1198, 1199});
    SharedPointer<PolylineNetworkBuilder> builder(
        new PolylineNetworkBuilder(lines, std::vector<int>(lines.size(), 0), faces));

    const PolylineNetwork network = builder->getPolylineNetwork();
    EXPECT_EQ(network.getControlPoints().size(), std::size_t(2 * (squares + 1) + 1));
    const PolylineNetwork::IndexLists loops = network.getIndexedFaces();
    ASSERT_EQ(loops.size(), faces.size());
    for (int k = 0; k < squares; ++k) {
        const float x = float(k);
        const std::vector<Vec3> expected
            = {Vec3(x, 0, 0), Vec3(x + 1, 0, 0), Vec3(x + 1, 1, 0), Vec3(x, 1, 0)};
        EXPECT_EQ(loopPositions(network, loops[std::size_t(k)]), expected) << "square " << k;
    }
    EXPECT_EQ(loopPositions(network, loops.back()),
        std::vector<Vec3>({Vec3(398.5f, 2, 0), Vec3(398, 1, 0), Vec3(399, 1, 0)}));
}

namespace {

// The number of connected pieces the faces form (joined through shared vertices).
int componentCount(const Mesh &mesh)
{
    std::vector<int> parent(std::size_t(mesh.vertexCount()));
    for (std::size_t v = 0; v < parent.size(); ++v)
        parent[v] = int(v);
    std::function<int(int)> root = [&](int v) {
        while (parent[std::size_t(v)] != v)
            v = parent[std::size_t(v)] = parent[std::size_t(parent[std::size_t(v)])];
        return v;
    };
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> face = mesh.face(f);
        for (int k = 1; k < int(face.vertexCount()); ++k)
            parent[std::size_t(root(face.v(k).idx()))] = root(face.v(0).idx());
    }
    std::vector<bool> used(parent.size(), false);
    for (int f = 0; f < mesh.faceCount(); ++f)
        used[std::size_t(root(mesh.face(f).v(0).idx()))] = true;
    return int(std::count(used.begin(), used.end(), true));
}

} // namespace

TEST(PolylineNetworkBuilder, TwoFacesSharingASideLoftIntoOneSurface)
{
    SharedPointer<PolylineNetworkBuilder> builder(new PolylineNetworkBuilder(twoSquares()));
    builder->addTopologicalFace({0, 1, 2, 3});
    builder->addTopologicalFace({1, 4, 5, 6});
    SharedPointer<Mesh> mesh(new Mesh);
    Lofting(mesh).constructCCSurface(builder->getPolylineNetwork(), 2, false, nullptr);
    mesh->updateNormals(true, false);

    ASSERT_GT(mesh->faceCount(), 0);
    EXPECT_EQ(componentCount(mesh.reference()), 1);
    // Every face lofted the same way round, and the surface covers both squares.
    for (int f = 0; f < mesh->faceCount(); ++f)
        EXPECT_GT(std::fabs(mesh->faceNormal(f).z()), 0.99f) << "face " << f;
    const float first = mesh->faceNormal(0).z();
    for (int f = 1; f < mesh->faceCount(); ++f)
        EXPECT_GT(mesh->faceNormal(f).z() * first, 0.0f) << "face " << f;
    Vec3 low, high;
    mesh->computeAABoundingBox(low, high);
    // The smooth surface need not keep to the squares' box, but it spans both and stays flat.
    EXPECT_LT(low.x(), 0.1f);
    EXPECT_GT(high.x(), 1.9f);
    EXPECT_LT(high.y() - low.y(), 1.5f);
    EXPECT_NEAR(high.z() - low.z(), 0.0f, 1e-4f);
}

TEST(PolylineNetworkBuilder, PreviewsPerFace)
{
    // Polyline 4 ends a last bit short of A, polyline 5 is one closed square.
    const float nextToZero = std::nextafter(0.0f, 1.0f);
    const std::vector<PolylineT<Vec3>> lines
        = {AB, BC, CD, polyline({D, d, Vec3(nextToZero, 0, 0)}), DA, polyline({A, B, C, D, A})};
    struct Case
    {
        const char *name;
        std::vector<int> face;
        bool mesh;
    };
    const std::vector<Case> cases = {
        {"square", {0, 1, 2, 4}, true},
        {"square with a gap", {0, 1, 2, 3}, false},
        {"square listed backwards", {4, 2, 1, 0}, true},
        {"one closed polyline", {5}, true},
        {"index past the polylines", {0, 1, 2, 6}, false},
        {"negative index", {-1}, false},
        {"no index", {}, false},
    };
    std::vector<std::vector<int>> faces;
    for (const Case &test : cases)
        faces.push_back(test.face);
    SharedPointer<PolylineNetworkBuilder> builder(
        new PolylineNetworkBuilder(lines, std::vector<int>(lines.size(), 0), faces));
    const std::vector<SharedPointer<Mesh>> previews = builder->generateTopologicalFaces();
    ASSERT_EQ(previews.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(bool(previews[i]), cases[i].mesh);
        if (!previews[i])
            continue;
        const Mesh &mesh = previews[i].reference();
        EXPECT_GT(mesh.faceCount(), 0);
        EXPECT_EQ(componentCount(mesh), 1);
        Vec3 low, high;
        mesh.computeAABoundingBox(low, high);
        EXPECT_LT(low.x(), 0.1f);
        EXPECT_GT(high.x(), 1.9f);
        EXPECT_LT(low.y(), 0.1f);
        EXPECT_GT(high.y(), 1.9f);
        EXPECT_NEAR(high.z() - low.z(), 0.0f, 1e-4f);
        // Normals recomputed: unit length along z for a flat square.
        for (int v = 0; v < mesh.vertexCount(); ++v)
            EXPECT_NEAR(std::fabs(mesh.vertexNormal(v).z()), 1.0f, 1e-3f) << "vertex " << v;
    }
    // The network keeps every face's position.
    EXPECT_EQ(builder->getPolylineNetwork().getIndexedFaces().size(), cases.size());
}
