// The serializers of the geometry objects other than meshes: planes, polylines, curves, networks,
// builders and the objects built on meshes.

#include "FacetryCurveSerializers.h"
#include "FacetryMeshObjectSerializers.h"
#include "FacetryNetworkSerializers.h"

#include "FacetryBSpline.h"
#include "FacetryBlobLimits.h"
#include "FacetryLoftingObject.h"
#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMirroredObject.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetrySubdivisionObject.h"
#include "testsupport.h"

#include "Facetry.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

PolylineT<Vec3> polyline(const std::vector<Vec3> &points)
{
    PolylineT<Vec3> result;
    for (const Vec3 &point : points)
        result.pushBack(point);
    return result;
}

// A triangle of three open polylines over six control points, with a colinear pair at corner 0
// and sharp flags keyed 5 and 2 (so that the map's order differs from the order of insertion).
PolylineNetwork triangleNetwork()
{
    // Points 0 to 2 are the corners; 3, 4 and 5 lie halfway along the sides 0-1, 1-2 and 2-0.
    std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(1, 2, 0), Vec3(1, 0, 0),
        Vec3(1.5f, 1, 0), Vec3(0.5f, 1, 0)};
    // Maps the control point of a corner to the polylines that meet there: corner 0 is an end of
    // polylines 0 and 2.
    PolylineNetwork::CornerVertexMap corners = {{0, {0, 2}}, {1, {0, 1}}, {2, {1, 2}}};
    // Each polyline starts at the point where the one before ends, and the last returns to point
    // 0, so the three close the triangle.
    PolylineNetwork::IndexLists polylines = {{0, 3, 1}, {1, 4, 2}, {2, 5, 0}};
    // The loop of the face names each control point once; a corner shared by two polylines is not
    // repeated.
    PolylineNetwork::IndexLists faces = {{0, 3, 1, 4, 2, 5}};
    // Both orders of the pair are listed, so swapping first and second, or the two entries, gives
    // a different network.
    PolylineNetwork::ColinearEdgeMap colinear = {{0, {CurvePair {0, 2}, CurvePair {2, 0}}}};
    PolylineNetwork::SharpEdgeMap sharp = {{5, 0}, {2, 1}};
    return PolylineNetwork(points, corners, polylines, faces, colinear, sharp);
}

// Compares the six parts that the constructor takes. The checks are not fatal, so a failure
// reports each part that differs.
void expectSameNetwork(const PolylineNetwork &a, const PolylineNetwork &b)
{
    EXPECT_EQ(a.getControlPoints(), b.getControlPoints());
    EXPECT_EQ(a.getIndexedCornerVertices(), b.getIndexedCornerVertices());
    EXPECT_EQ(a.getIndexedPolylines(), b.getIndexedPolylines());
    EXPECT_EQ(a.getIndexedFaces(), b.getIndexedFaces());
    EXPECT_EQ(a.getCornerColinearEdges(), b.getCornerColinearEdges());
    EXPECT_EQ(a.getSharpEdges(), b.getSharpEdges());
}

// Copies the knots into a plain vector that can be compared in one go. As knots are not stored,
// this shows what the reader generated.
std::vector<double> knots(const BSplineT<Vec3> &curve)
{
    std::vector<double> result;
    for (unsigned int i = 0; i < curve.getBasis().getKnotCount(); ++i)
        result.push_back(curve.getBasis().getKnot(i));
    return result;
}

// Collects the points in index order; a curve without points gives an empty vector.
std::vector<Vec3> controlPoints(const BSplineT<Vec3> &curve)
{
    std::vector<Vec3> result;
    for (unsigned int i = 0; i < curve.getControlPointCount(); ++i)
        result.push_back(curve.getControlPoint(i));
    return result;
}

} // namespace

TEST(PlaneSerializer, StoresNormalAndPlaneConstant)
{
    // Built from a normal and a point on the plane. The constant is their dot product, here 1
    // times 2, and is stored in w next to the normal in x, y and z.
    const PlaneT<float> plane(Vec3(0, 0, 1), Vec3(0, 0, 2));
    FacetryProto::Plane message;
    ASSERT_TRUE(PlaneSerializer().write(plane, &message));
    EXPECT_EQ(message.tuple().x(), 0.0f);
    EXPECT_EQ(message.tuple().y(), 0.0f);
    EXPECT_EQ(message.tuple().z(), 1.0f);
    EXPECT_EQ(message.tuple().w(), 2.0f);

    PlaneT<float> read;
    ASSERT_TRUE(PlaneSerializer().read(&message, read));
    EXPECT_EQ(read, plane);
    EXPECT_EQ(read.getConstant(), 2.0f);
}

TEST(PlaneSerializer, ReadNormalisesAndKeepsAZeroNormalFinite)
{
    FacetryProto::Plane message;
    // The normal (0, 3, 4) has length 5 and comes back as (0, 0.6, 0.8).
    message.mutable_tuple()->set_x(0.0f);
    message.mutable_tuple()->set_y(3.0f);
    message.mutable_tuple()->set_z(4.0f);
    message.mutable_tuple()->set_w(-1.5f);
    PlaneT<float> read;
    ASSERT_TRUE(PlaneSerializer().read(&message, read));
    // Compared with a float tolerance, since the division rounds.
    EXPECT_FLOAT_EQ(read.getNormal()[1], 0.6f);
    EXPECT_FLOAT_EQ(read.getNormal()[2], 0.8f);
    // Only the normal is scaled. The constant is taken as stored and not divided by 5.
    EXPECT_EQ(read.getConstant(), -1.5f);

    // A default plane has the tuple (0, 0, 0, 0); it comes back as it went, not as NaN.
    FacetryProto::Plane zero;
    ASSERT_TRUE(PlaneSerializer().write(PlaneT<float>(), &zero));
    // Starts as some other plane, so a read that left its target alone would fail the comparison.
    PlaneT<float> readZero(Vec3(1, 0, 0), 5.0f);
    ASSERT_TRUE(PlaneSerializer().read(&zero, readZero));
    EXPECT_EQ(readZero, PlaneT<float>());
}

// The reader adds to the target and does not clear it. A caller who wants just the stored points
// has to pass an empty polyline.
TEST(PolylineSerializer, ReadAppendsAfterThePointsAlreadyThere)
{
    FacetryProto::Polyline message;
    ASSERT_TRUE(PolylineSerializer().write(polyline({Vec3(1, 2, 3), Vec3(4, 5, 6)}), &message));
    ASSERT_EQ(message.point_size(), 2);

    PolylineT<Vec3> target = polyline({Vec3(-1, 0, 0), Vec3(-2, 0, 0)});
    ASSERT_TRUE(PolylineSerializer().read(&message, target));
    EXPECT_EQ(target.getData(),
        (std::vector<Vec3> {Vec3(-1, 0, 0), Vec3(-2, 0, 0), Vec3(1, 2, 3), Vec3(4, 5, 6)}));
}

TEST(PolylineOnPlaneSerializer, RoundTrip)
{
    // The plane is x = 3, and both points lie on it.
    const PlaneT<float> plane(Vec3(1, 0, 0), 3.0f);
    const SharedPointer<PolylineOnPlane> object(
        new PolylineOnPlane(plane, polyline({Vec3(3, 0, 0), Vec3(3, 1, 1)})));
    FacetryProto::PolylineOnPlane message;
    ASSERT_TRUE(PolylineOnPlaneSerializer().write(object, &message));
    // Covers the nested plane and polyline too: a required field left unset in either would make
    // this false.
    EXPECT_TRUE(message.IsInitialized());

    const SharedPointer<PolylineOnPlane> read = PolylineOnPlaneSerializer().read(&message);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getSupportPlane(), plane);
    EXPECT_EQ(read->getPolyline().getData(), object->getPolyline().getData());
}

// The message holds the control points and the degree. The knots follow from these two, so the
// reader has to build them again, evenly spaced between repeated end knots.
TEST(BSplineSerializer, StoresPointsAndEffectiveDegreeAndRegeneratesKnots)
{
    const std::vector<Vec3> points
        = {Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(2, 1, 0), Vec3(3, 0, 0), Vec3(4, 0, 1)};
    FacetryProto::BSpline message;
    ASSERT_TRUE(BSplineSerializer().write(BSplineT<Vec3>(points, 3), &message));
    EXPECT_EQ(message.degree(), 3u);
    EXPECT_EQ(message.controlpoints().vertex_size(), 5);

    const BSplineT<Vec3> read = BSplineSerializer().read(&message);
    EXPECT_EQ(controlPoints(read), points);
    EXPECT_EQ(read.getDegree(), 3u);
    // Five points of degree 3 need 5 + 3 + 1 = 9 knots: four zeros and four ones at the ends,
    // which leaves one inner knot at 0.5.
    EXPECT_EQ(knots(read), (std::vector<double> {0, 0, 0, 0, 0.5, 1, 1, 1, 1}));

    // Two points allow degree 1 only, and that is what the file keeps.
    FacetryProto::BSpline twoPoints;
    ASSERT_TRUE(BSplineSerializer().write(
        BSplineT<Vec3>(std::vector<Vec3> {Vec3(0, 0, 0), Vec3(1, 0, 0)}, 3), &twoPoints));
    // Degree 3 was asked for, but a curve of n points reaches at most degree n - 1.
    EXPECT_EQ(twoPoints.degree(), 1u);
}

// This reader returns the curve by value and has no result that reports failure, so a missing
// message shows only as a curve without points.
TEST(BSplineSerializer, MissingMessageGivesAnEmptyCurveOfDegreeZero)
{
    const BSplineT<Vec3> read = BSplineSerializer().read(nullptr);
    EXPECT_EQ(read.getControlPointCount(), 0u);
    EXPECT_EQ(read.getDegree(), 0u);
}

// A forged degree must neither make the knot generation step down through billions of values
// nor turn negative in its signed arithmetic.
TEST(BSplineSerializer, AbsurdDegreesAreBounded)
{
    // The first two values turn negative when taken as a signed 32-bit int, the third is the
    // largest that does not, and the last is small. Each is cut to the same limit, and the curve
    // is not refused.
    for (unsigned int degree : {4000000000u, 2147483648u, 2147483647u, 65u}) {
        SCOPED_TRACE(degree);
        FacetryProto::BSpline message;
        message.set_degree(degree);
        const BSplineT<Vec3> empty = BSplineSerializer().read(&message);
        // Without points the curve reports its requested degree.
        EXPECT_EQ(empty.getDegree(), BlobLimits::maxBSplineDegree);

        // Adds three points to the same message, which still has the forged degree.
        for (int i = 0; i < 3; ++i) {
            FacetryProto::Vec3 *point = message.mutable_controlpoints()->add_vertex();
            point->set_x(static_cast<float>(i));
            point->set_y(0.0f);
            point->set_z(0.0f);
        }
        const BSplineT<Vec3> curve = BSplineSerializer().read(&message);
        // Now the number of points decides: 3 - 1 = 2, with 3 + 2 + 1 = 6 knots and none of them
        // inside.
        EXPECT_EQ(curve.getDegree(), 2u);
        EXPECT_EQ(knots(curve), (std::vector<double> {0, 0, 0, 1, 1, 1}));
    }
}

TEST(CurveOnPlaneSerializer, RoundTrip)
{
    const PlaneT<float> plane(Vec3(0, 1, 0), -2.0f);
    // The three points have y = -2 and so lie on the plane with normal (0, 1, 0) and constant -2.
    const std::vector<Vec3> points = {Vec3(0, -2, 0), Vec3(1, -2, 1), Vec3(2, -2, 0)};
    const SharedPointer<CurveOnPlane> object(new CurveOnPlane(plane, BSplineT<Vec3>(points, 2)));
    FacetryProto::CurveOnPlane message;
    ASSERT_TRUE(CurveOnPlaneSerializer().write(object, &message));

    const SharedPointer<CurveOnPlane> read = CurveOnPlaneSerializer().read(&message);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getSupportPlane(), plane);
    // Points and degree are enough to compare, since the knots are generated from them.
    EXPECT_EQ(controlPoints(read->getSplineCurve()), points);
    EXPECT_EQ(read->getSplineCurve().getDegree(), 2u);
}

TEST(PolylineNetworkSerializer, RoundTripWritesMapsInKeyOrder)
{
    const PolylineNetwork network = triangleNetwork();
    FacetryProto::PolylineNetwork message;
    ASSERT_TRUE(PolylineNetworkSerializer().write(network, &message));
    EXPECT_TRUE(message.IsInitialized());
    ASSERT_EQ(message.sharpedges_size(), 2);
    // 5 was inserted first, but the map is walked in key order, so 2 comes first. The order in the
    // message therefore does not depend on how the network was filled.
    EXPECT_EQ(message.sharpedges(0).first(), 2);
    EXPECT_EQ(message.sharpedges(0).second(), 1);
    EXPECT_EQ(message.sharpedges(1).first(), 5);
    ASSERT_EQ(message.cornervertexmap_size(), 3);
    // The map key, the corner's control point, is stored as v_idx next to its list of polylines.
    EXPECT_EQ(message.cornervertexmap(1).v_idx(), 1);
    ASSERT_EQ(message.cornercolinearedges_size(), 1);
    // The pairs of a corner form a list and keep their order: the second one is still (2, 0).
    EXPECT_EQ(message.cornercolinearedges(0).cross(1).first(), 2);

    PolylineNetwork read;
    ASSERT_TRUE(PolylineNetworkSerializer().read(&message, read));
    expectSameNetwork(read, network);
}

TEST(PolylineNetworkSerializer, KeyStoredTwiceTakesTheLaterValue)
{
    FacetryProto::PolylineNetwork message;
    ASSERT_TRUE(PolylineNetworkSerializer().write(triangleNetwork(), &message));
    // The message now has key 2 twice, first with value 1 and then with 7. The map can hold only
    // one of them, and the read succeeds instead of refusing the network.
    FacetryProto::Pair *again = message.add_sharpedges();
    again->set_first(2);
    again->set_second(7);

    PolylineNetwork read;
    ASSERT_TRUE(PolylineNetworkSerializer().read(&message, read));
    EXPECT_EQ(read.getSharpEdges(), (PolylineNetwork::SharpEdgeMap {{2, 7}, {5, 0}}));
}

// The lofting engine reads control points through these indices without checking them.
TEST(PolylineNetworkSerializer, IndicesOutsideTheNetworkAreRefused)
{
    struct Case
    {
        std::string name;
        // Changes one index in a valid message, so that this index is the only reason for the
        // refusal.
        std::function<void(FacetryProto::PolylineNetwork &)> spoil;
    };
    // The network has 6 control points and 3 polylines, so 6 is the first point index out of range
    // and 3 the first polyline index.
    const std::vector<Case> cases = {
        {"polyline point beyond the control points",
            [](FacetryProto::PolylineNetwork &m) { m.mutable_indexedpolylines(1)->set_idx(1, 6); }},
        {"negative face point",
            [](FacetryProto::PolylineNetwork &m) { m.mutable_indexedfaces(0)->set_idx(3, -1); }},
        {"corner beyond the control points",
            [](FacetryProto::PolylineNetwork &m) { m.mutable_cornervertexmap(2)->set_v_idx(99); }},
        {"corner on a polyline the network lacks",
            [](FacetryProto::PolylineNetwork &m) {
                // This list holds polyline indices, not control points: 3 would do as a point, but
                // the polylines end at 2. A check against the wrong count would let it pass.
                m.mutable_cornervertexmap(0)->mutable_points()->add_idx(3);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FacetryProto::PolylineNetwork message;
        ASSERT_TRUE(PolylineNetworkSerializer().write(triangleNetwork(), &message));
        c.spoil(message);
        // Filled beforehand, because a refused read must leave the target as it was and not empty
        // or half replaced.
        PolylineNetwork target = triangleNetwork();
        EXPECT_FALSE(PolylineNetworkSerializer().read(&message, target));
        expectSameNetwork(target, triangleNetwork());
    }
}

TEST(PolylineNetworkBuilderSerializer, RoundTrip)
{
    // Three sides of a triangle, each starting where the one before ends.
    const std::vector<PolylineT<Vec3>> polylines = {polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)}),
        polyline({Vec3(1, 0, 0), Vec3(0, 1, 0)}), polyline({Vec3(0, 1, 0), Vec3(0, 0, 0)})};
    // After the polylines come one crease flag per polyline and the faces as lists of polyline
    // indices. The face runs 2, 1, 0, so that a reader that sorted the list would be noticed.
    const SharedPointer<PolylineNetworkBuilder> builder(
        new PolylineNetworkBuilder(polylines, {1, 0, 1}, {{2, 1, 0}}));
    FacetryProto::PolylineNetworkBuilder message;
    ASSERT_TRUE(PolylineNetworkBuilderSerializer().write(builder, &message));

    const SharedPointer<PolylineNetworkBuilder> read
        = PolylineNetworkBuilderSerializer().read(&message);
    ASSERT_TRUE(read);
    // Fatal because the loop below indexes the polylines up to the third.
    ASSERT_EQ(read->controlPolylines().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(read->controlPolylines()[i].getData(), polylines[i].getData());
    EXPECT_EQ(read->creasedPolylines(), (std::vector<int> {1, 0, 1}));
    EXPECT_EQ(read->faces(), (std::vector<std::vector<int>> {{2, 1, 0}}));
}

TEST(PolylineNetworkBuilderSerializer, FacesOutsideTheBuilderAreRefused)
{
    // With a single polyline, 0 is the only valid index.
    const SharedPointer<PolylineNetworkBuilder> builder(
        new PolylineNetworkBuilder({polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)})}, {0}, {{0}}));
    // An index past the end, a negative index behind a valid one, so that checking just the first
    // entry is not enough, and a face without any index.
    for (const std::vector<int> &face :
        {std::vector<int> {1}, std::vector<int> {0, -1}, std::vector<int> {}}) {
        FacetryProto::PolylineNetworkBuilder message;
        ASSERT_TRUE(PolylineNetworkBuilderSerializer().write(builder, &message));
        FacetryProto::IndexBuffer *stored = message.mutable_faces(0);
        // Empties the stored face and fills it again in place; the rest of the builder stays
        // valid, so the face alone decides.
        stored->clear_idx();
        for (int index : face)
            stored->add_idx(index);
        EXPECT_FALSE(PolylineNetworkBuilderSerializer().read(&message));
    }
}

// The normal flip has no place in the message: the source has it on, the object that is read has
// it off. A caller who needs it must set it again after the read.
TEST(LoftingObjectSerializer, StoresNetworkAndLevelCountOnly)
{
    const SharedPointer<LoftingObject> object(new LoftingObject);
    object->setControlPolylineNetwork(triangleNetwork());
    object->setSubdivInterCount(3);
    object->setFlipNormals(true);
    FacetryProto::LoftingObject message;
    ASSERT_TRUE(LoftingObjectSerializer().write(object, &message));
    EXPECT_EQ(message.intercount(), 3u);

    const SharedPointer<LoftingObject> read = LoftingObjectSerializer().read(&message);
    ASSERT_TRUE(read);
    expectSameNetwork(read->controlPolylineNetwork(), triangleNetwork());
    EXPECT_EQ(read->subdivInterCount(), 3u);
    EXPECT_FALSE(read->flipNormals());

    // A network that does not read leaves the object with an empty one; forged level counts
    // are bounded.
    message.mutable_polyline()->mutable_indexedfaces(0)->set_idx(0, 42);
    // Index 42 above lies outside the six control points and makes the nested network unreadable.
    // The object is still returned, whereas a builder with a bad face is refused as a whole.
    message.set_intercount(4000000000u);
    const SharedPointer<LoftingObject> spoiled = LoftingObjectSerializer().read(&message);
    ASSERT_TRUE(spoiled);
    EXPECT_TRUE(spoiled->controlPolylineNetwork().getControlPoints().empty());
    EXPECT_EQ(spoiled->subdivInterCount(), BlobLimits::maxSubdivisionLevels);
}

TEST(SubdivisionObjectSerializer, RoundTripAndBoundedSettings)
{
    const SharedPointer<SubdivisionObject> object(new SubdivisionObject(FacetryTest::quadGrid()));
    object->setSubdivInterCount(2);
    object->setPushVerticesToLimit(true);
    object->setLimitSurfaceGridResolution(5);
    FacetryProto::SubdivisionObject message;
    ASSERT_TRUE(SubdivisionObjectSerializer().write(object, &message));
    EXPECT_TRUE(message.IsInitialized());

    const SharedPointer<SubdivisionObject> read = SubdivisionObjectSerializer().read(&message);
    ASSERT_TRUE(read);
    // Fatal, as the next line dereferences the mesh.
    ASSERT_TRUE(read->controlMesh());
    EXPECT_EQ(read->controlMesh()->faceCount(), 4);
    EXPECT_EQ(read->subdivInterCount(), 2u);
    EXPECT_TRUE(read->pushVerticesToLimit());
    EXPECT_EQ(read->limitSurfaceGridResolution(), 5u);

    // Only the two numbers are replaced. The object must still be read, with each number cut to
    // its own limit.
    message.set_subdivintercount(4000000000u);
    message.set_limitsurfres(4000000000u);
    const SharedPointer<SubdivisionObject> forged = SubdivisionObjectSerializer().read(&message);
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->subdivInterCount(), BlobLimits::maxSubdivisionLevels);
    EXPECT_EQ(forged->limitSurfaceGridResolution(), BlobLimits::maxLimitSurfaceResolution);
}

// The write reports success here, yet the control mesh entry lacks required fields. A true result
// is therefore not enough to tell that the message is complete; IsInitialized() shows it. The
// mirrored object refuses the write in the same situation.
TEST(SubdivisionObjectSerializer, ObjectWithoutControlMeshWritesAnIncompleteEntry)
{
    FacetryProto::SubdivisionObject message;
    ASSERT_TRUE(SubdivisionObjectSerializer().write(
        SharedPointer<SubdivisionObject>(new SubdivisionObject), &message));
    EXPECT_TRUE(message.has_controlmesh());
    EXPECT_FALSE(message.IsInitialized());
}

TEST(MirroredObjectSerializer, RoundTrip)
{
    const SharedPointer<MirroredObject> object(new MirroredObject(FacetryTest::quadGrid()));
    object->setMirrorAxis(MirroredObject::AxisZ);
    object->enableWeld(true);
    object->enableFlip(true);
    object->showOriginal(false);
    // -0.25 has an exact binary form, so the offset can be compared below without a tolerance.
    object->setOffset(-0.25);
    FacetryProto::MirroredgObject message;
    ASSERT_TRUE(MirroredObjectSerializer().write(object, &message));
    EXPECT_EQ(message.mirroraxis(), 2u);

    const SharedPointer<MirroredObject> read = MirroredObjectSerializer().read(&message);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mirrorAxis(), MirroredObject::AxisZ);
    EXPECT_TRUE(read->weldEnabled());
    EXPECT_TRUE(read->flipEnabled());
    EXPECT_FALSE(read->originalVisible());
    EXPECT_EQ(read->offset(), -0.25);
    ASSERT_TRUE(read->originalMesh());
    EXPECT_EQ(read->originalMesh()->faceCount(), 4);
    // The last vertex of the grid lies at (2, 2, 0); finding it at index 8 shows that the order of
    // the vertices came through as well.
    EXPECT_EQ(read->originalMesh()->vertex(8), Vec3(2, 2, 0));
}

// The axis picks a coordinate of every point (0 x, 1 y, 2 z); any other stored number is refused
// with the entry.
TEST(MirroredObjectSerializer, AxisOutsideTheThreeAxesIsRefused)
{
    FacetryProto::MirroredgObject message;
    ASSERT_TRUE(MirroredObjectSerializer().write(
        SharedPointer<MirroredObject>(new MirroredObject(FacetryTest::quadGrid())), &message));
    struct Case
    {
        unsigned int axis;
        bool accepted;
    };
    // The last two turn negative when taken as a signed int, so a check such as axis <= 2 made
    // after that conversion would let them pass.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {7, false},
        {0x80000000u, false}, {0xffffffffu, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.axis);
        // Only the axis changes from case to case. The mesh written above stays valid, so the axis
        // alone decides whether the entry is read.
        message.set_mirroraxis(c.axis);
        const SharedPointer<MirroredObject> read = MirroredObjectSerializer().read(&message);
        EXPECT_EQ(static_cast<bool>(read), c.accepted);
        if (read) {
            EXPECT_EQ(static_cast<unsigned int>(read->mirrorAxis()), c.axis);
        }
    }
}

// The mesh is a required part of the entry: without one there is nothing to store.
TEST(MirroredObjectSerializer, ObjectWithoutMeshIsRefusedAndWritesNothing)
{
    const SharedPointer<MirroredObject> object(new MirroredObject);
    // Gives the writer something to store: an axis written before the mesh was looked for would
    // show in the message.
    object->setMirrorAxis(MirroredObject::AxisY);
    FacetryProto::MirroredgObject message;
    EXPECT_FALSE(MirroredObjectSerializer().write(object, &message));
    // Zero bytes means that no field was set, not even one that holds its default value.
    EXPECT_EQ(message.ByteSizeLong(), 0u);
    EXPECT_FALSE(message.has_originalmesh());
    EXPECT_FALSE(message.has_mirroraxis());
}

// A missing object or message gives false or a null pointer here. The B-spline reader is left out
// because it returns an empty curve instead, which has its own test above.
TEST(Serializers, MissingObjectsAndMessagesAreRefused)
{
    EXPECT_FALSE(PlaneSerializer().write(PlaneT<float>(), nullptr));
    PlaneT<float> plane;
    EXPECT_FALSE(PlaneSerializer().read(nullptr, plane));
    EXPECT_FALSE(PolylineSerializer().write(PolylineT<Vec3>(), nullptr));
    PolylineT<Vec3> line;
    EXPECT_FALSE(PolylineSerializer().read(nullptr, line));
    EXPECT_FALSE(BSplineSerializer().write(BSplineT<Vec3>(2u), nullptr));
    PolylineNetwork network;
    EXPECT_FALSE(PolylineNetworkSerializer().write(network, nullptr));
    EXPECT_FALSE(PolylineNetworkSerializer().read(nullptr, network));

    FacetryProto::PolylineOnPlane polylineOnPlane;
    EXPECT_FALSE(PolylineOnPlaneSerializer().write(nullptr, &polylineOnPlane));
    // A refused write must leave the message alone, not half filled; the mirrored object is
    // checked in the same way at the end.
    EXPECT_FALSE(polylineOnPlane.has_plane());
    EXPECT_FALSE(PolylineOnPlaneSerializer().read(nullptr));
    FacetryProto::CurveOnPlane curve;
    EXPECT_FALSE(CurveOnPlaneSerializer().write(nullptr, &curve));
    EXPECT_FALSE(CurveOnPlaneSerializer().read(nullptr));
    FacetryProto::PolylineNetworkBuilder builder;
    EXPECT_FALSE(PolylineNetworkBuilderSerializer().write(nullptr, &builder));
    EXPECT_FALSE(PolylineNetworkBuilderSerializer().read(nullptr));
    FacetryProto::LoftingObject lofting;
    EXPECT_FALSE(LoftingObjectSerializer().write(nullptr, &lofting));
    EXPECT_FALSE(LoftingObjectSerializer().read(nullptr));
    FacetryProto::SubdivisionObject subdivision;
    EXPECT_FALSE(SubdivisionObjectSerializer().write(nullptr, &subdivision));
    EXPECT_FALSE(SubdivisionObjectSerializer().read(nullptr));
    FacetryProto::MirroredgObject mirrored;
    EXPECT_FALSE(MirroredObjectSerializer().write(nullptr, &mirrored));
    EXPECT_FALSE(mirrored.has_originalmesh());
    EXPECT_FALSE(MirroredObjectSerializer().read(nullptr));
}
