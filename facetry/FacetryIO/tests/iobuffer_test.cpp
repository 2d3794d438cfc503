/*
 * Checks that IOBuffer stores scene objects as a protobuf blob and hands them back through its
 * getters. Most tests fill a buffer with add calls, turn it into bytes with bytesOf, then load
 * those bytes into a second buffer with readBytes and compare what the getters deliver. The
 * expected bytes come from two sources besides the library: literals worked out by hand, and
 * messages of the FacetryProtoCheck schema. fillWithEveryKind supplies the shared sample scene,
 * and later tests expect its exact numbers, so both must change together. The last test feeds
 * damaged bytes to the reader and then calls the getters on whatever remains.
 */
#include "FacetryIOBuffer.h"

#include "FacetryBSpline.h"
#include "FacetryLoftingObject.h"
#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMirroredObject.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetrySubdivisionObject.h"
#include "testsupport.h"

#include "FacetryCheck.pb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// A failed write is recorded but does not stop the caller, which then compares whatever reached
// the stream.
std::string bytesOf(IOBuffer &buffer)
{
    std::ostringstream stream;
    EXPECT_TRUE(buffer.write(stream));
    return stream.str();
}

// The string stream takes the whole string with its length, so zero bytes inside a blob do not end
// the input early.
bool readBytes(IOBuffer &buffer, const std::string &bytes)
{
    std::istringstream stream(bytes);
    return buffer.read(stream);
}

PolylineT<Vec3> polyline(const std::vector<Vec3> &points)
{
    PolylineT<Vec3> result;
    for (const Vec3 &point : points)
        result.pushBack(point);
    return result;
}

// The loft in fillWithEveryKind carries this network, and the schema test expects the first of its
// sharpedges entries to begin with 1, so changed indices here need a matching change there.
PolylineNetwork smallNetwork()
{
    return PolylineNetwork({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {{0, {0, 1}}},
        {{0, 1}, {2, 0}}, {{0, 1, 2}}, {{0, {CurvePair {0, 1}}}}, {{1, 1}});
}

// A buffer with one object of every kind, added in an order unlike the field order.
void fillWithEveryKind(IOBuffer &buffer)
{
    // This plane is z = 2: normal (0, 0, 1) and distance 2, stored as the tuple's w. The curves
    // put on it below therefore have z = 2 at each point.
    const PlaneT<float> plane(Vec3(0, 0, 1), 2.0f);
    ASSERT_TRUE(buffer.addMirroredObject(
        SharedPointer<MirroredObject>(new MirroredObject(FacetryTest::quadGrid()))));
    ASSERT_TRUE(buffer.addPolyline(polyline({Vec3(1, 2, 3)})));
    ASSERT_TRUE(buffer.addMesh(FacetryTest::quadGrid()));
    ASSERT_TRUE(buffer.addPlane(plane));
    ASSERT_TRUE(buffer.addPolylineOnPlane(SharedPointer<PolylineOnPlane>(
        new PolylineOnPlane(plane, polyline({Vec3(0, 0, 2), Vec3(1, 0, 2)})))));
    ASSERT_TRUE(buffer.addPolylineNetwork(smallNetwork()));
    // The two points coincide, so the builder holds a polyline of zero length. The 1 in the second
    // argument is the value the schema test reads back as creasedpolylines().idx(0).
    ASSERT_TRUE(buffer.addPolylineNetworkBuilder(SharedPointer<PolylineNetworkBuilder>(
        new PolylineNetworkBuilder({polyline({Vec3(0, 0, 0), Vec3(0, 0, 0)})}, {1}, {{0}}))));
    const SharedPointer<SubdivisionObject> subdivision(
        new SubdivisionObject(FacetryTest::quadGrid()));
    // The counts 3 here and 4 for the loft differ on purpose of comparison: if the two fields were
    // mixed up, the schema test would see the wrong number.
    subdivision->setSubdivInterCount(3);
    ASSERT_TRUE(buffer.addSubdivisionObject(subdivision));
    ASSERT_TRUE(buffer.addCurveOnPlane(SharedPointer<CurveOnPlane>(new CurveOnPlane(plane,
        BSplineT<Vec3>(std::vector<Vec3> {Vec3(0, 0, 2), Vec3(1, 1, 2), Vec3(2, 0, 2)}, 2)))));
    const SharedPointer<LoftingObject> lofting(new LoftingObject(smallNetwork()));
    lofting->setSubdivInterCount(4);
    ASSERT_TRUE(buffer.addLoftingObject(lofting));
}

} // namespace

TEST(IOBuffer, FreshBufferDeliversNothing)
{
    IOBuffer buffer;
    // Both vectors start with content, so the test also shows that a getter empties its output
    // when it has nothing to deliver, rather than appending or leaving old entries.
    std::vector<SharedPointer<Mesh>> meshes = {FacetryTest::quadGrid()};
    EXPECT_EQ(buffer.getMeshes(meshes), 0);
    EXPECT_TRUE(meshes.empty());
    std::vector<PolylineT<Vec3>> polylines(2);
    EXPECT_EQ(buffer.getPolylines(polylines), 0);
    EXPECT_TRUE(polylines.empty());
}

TEST(IOBuffer, NullObjectsAreRefused)
{
    IOBuffer buffer;
    // Refused calls must also leave no trace in the buffer, which the byte comparison at the end
    // of the test confirms for all of them together.
    EXPECT_FALSE(buffer.addMesh(SharedPointer<Mesh>()));
    EXPECT_FALSE(buffer.addPolylineOnPlane(SharedPointer<PolylineOnPlane>()));
    EXPECT_FALSE(buffer.addPolylineNetworkBuilder(SharedPointer<PolylineNetworkBuilder>()));
    EXPECT_FALSE(buffer.addSubdivisionObject(SharedPointer<SubdivisionObject>()));
    EXPECT_FALSE(buffer.addCurveOnPlane(SharedPointer<CurveOnPlane>()));
    EXPECT_FALSE(buffer.addLoftingObject(SharedPointer<LoftingObject>()));
    EXPECT_FALSE(buffer.addMirroredObject(SharedPointer<MirroredObject>()));
    // A mirrored object without its mesh cannot be stored either.
    EXPECT_FALSE(buffer.addMirroredObject(SharedPointer<MirroredObject>(new MirroredObject)));

    // Only the format version is written: the bytes 08 01.
    EXPECT_EQ(bytesOf(buffer), std::string("\x08\x01", 2));
}

// The bytes of a small blob, worked out from the wire format by hand: field 1 varint 1, then
// field 4 (plane) holding field 1 (tuple) with the four fixed32 floats 0, 0, 1 and 2.
TEST(IOBuffer, WritesTheWireFormatByteForByte)
{
    // The normal (0, 0, 1) and the point (0, 0, 2) give w = 0*0 + 0*0 + 1*2 = 2, the fourth float
    // of the expected bytes.
    IOBuffer buffer;
    ASSERT_TRUE(buffer.addPlane(PlaneT<float>(Vec3(0, 0, 1), Vec3(0, 0, 2))));
    // The lengths nest: four floats of 1 tag byte plus 4 data bytes make 20 (0x14), and the
    // tuple's own tag and length raise that to 22 (0x16). With the plane's tag and length and the
    // two version bytes the total is 26. The size must be passed, since a plain literal would end
    // at its first zero byte. Floats are little-endian, so 1.0 (0x3f800000) appears as 00 00 80
    // 3f.
    const std::string expected("\x08\x01"
                               "\x22\x16\x0a\x14"
                               "\x0d\x00\x00\x00\x00"
                               "\x15\x00\x00\x00\x00"
                               "\x1d\x00\x00\x80\x3f"
                               "\x25\x00\x00\x00\x40",
        26);
    EXPECT_EQ(bytesOf(buffer), expected);
}

TEST(IOBuffer, FieldsFollowTheirNumbersWhateverTheOrderOfAdding)
{
    IOBuffer buffer;
    ASSERT_TRUE(buffer.addPolyline(polyline({Vec3(1, 2, 3)})));
    ASSERT_TRUE(buffer.addPlane(PlaneT<float>(Vec3(0, 0, 1), 0.0f)));
    const std::string bytes = bytesOf(buffer);
    // formatVersion (08 01), then the plane (tag 0x22), then the polyline (tag 0x2a).
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes[2], '\x22');
    // The plane takes bytes 2 to 25 and none of them is 0x2a for these values, so the first match
    // is the polyline's tag. Other plane numbers could contain that byte and spoil the search.
    EXPECT_NE(bytes.find('\x2a', 3), std::string::npos);
    EXPECT_LT(bytes.find('\x22'), bytes.find('\x2a', 3));
}

TEST(IOBuffer, WritingTwiceGivesTheSameBytes)
{
    IOBuffer buffer;
    fillWithEveryKind(buffer);
    // C++ does not fix which argument is evaluated first, which is harmless here because the two
    // results must be equal either way.
    EXPECT_EQ(bytesOf(buffer), bytesOf(buffer));
}

TEST(IOBuffer, PolylinesComeBackInTheirOrder)
{
    IOBuffer buffer;
    // The polylines differ in length and in points, so swapped or merged entries would show up.
    const PolylineT<Vec3> a = polyline({Vec3(1, 0, 0), Vec3(2, 0, 0)});
    const PolylineT<Vec3> b = polyline({Vec3(0, 5, 0)});
    ASSERT_TRUE(buffer.addPolyline(a));
    ASSERT_TRUE(buffer.addPolyline(b));

    IOBuffer back;
    ASSERT_TRUE(readBytes(back, bytesOf(buffer)));
    std::vector<PolylineT<Vec3>> polylines;
    ASSERT_EQ(back.getPolylines(polylines), 2);
    // Exact comparison is fine because coordinates travel as raw 32-bit floats, without rounding.
    EXPECT_EQ(polylines[0].getData(), a.getData());
    EXPECT_EQ(polylines[1].getData(), b.getData());
    // Getters leave the buffer as it is.
    EXPECT_EQ(back.getPolylines(polylines), 2);
}

TEST(IOBuffer, EmptyStreamIsNoBlob)
{
    IOBuffer buffer;
    // The mesh is there to show that a failed read from a stream drops the earlier content. A file
    // that cannot be opened behaves differently and keeps it, as the file test below shows.
    ASSERT_TRUE(buffer.addMesh(FacetryTest::quadGrid()));
    EXPECT_FALSE(readBytes(buffer, std::string()));
    std::vector<SharedPointer<Mesh>> meshes;
    EXPECT_EQ(buffer.getMeshes(meshes), 0);
}

TEST(IOBuffer, OtherFormatVersionsReadTheSame)
{
    FacetryProtoCheck::Scene scene;
    scene.set_formatversion(7);
    // add_point creates the point and sets x; the next two lines reach the same point by index to
    // set y and z.
    scene.add_polyline()->add_point()->set_x(1.0f);
    scene.mutable_polyline(0)->mutable_point(0)->set_y(2.0f);
    scene.mutable_polyline(0)->mutable_point(0)->set_z(3.0f);

    IOBuffer buffer;
    ASSERT_TRUE(readBytes(buffer, scene.SerializeAsString()));
    std::vector<PolylineT<Vec3>> polylines;
    ASSERT_EQ(buffer.getPolylines(polylines), 1);
    EXPECT_EQ(polylines[0].getData(), (std::vector<Vec3> {Vec3(1, 2, 3)}));

    // A write always stores version 1.
    FacetryProtoCheck::Scene written;
    ASSERT_TRUE(written.ParseFromString(bytesOf(buffer)));
    EXPECT_EQ(written.formatversion(), 1);
}

TEST(IOBuffer, SubdivisionObjectWithoutControlMeshReadsBackIncomplete)
{
    IOBuffer buffer;
    // An object without a control mesh is accepted here, unlike a mirrored object without its
    // mesh, which addMirroredObject refuses. The gap is reported only on reading.
    ASSERT_TRUE(
        buffer.addSubdivisionObject(SharedPointer<SubdivisionObject>(new SubdivisionObject)));
    const std::string bytes = bytesOf(buffer);

    IOBuffer back;
    // A false result does not mean an empty buffer: the incomplete object is still delivered, with
    // an empty mesh in place of the missing one.
    EXPECT_FALSE(readBytes(back, bytes));
    std::vector<SharedPointer<SubdivisionObject>> objects;
    ASSERT_EQ(back.getSubdivisionObjects(objects), 1);
    ASSERT_TRUE(objects[0]->controlMesh());
    EXPECT_EQ(objects[0]->controlMesh()->vertexCount(), 0);
}

TEST(IOBuffer, FilesRoundTripAndMissingFilesLeaveTheContent)
{
    FacetryTest::TemporaryDirectory directory;
    IOBuffer buffer;
    fillWithEveryKind(buffer);
    ASSERT_TRUE(buffer.write(directory.file("scene.bin")));

    IOBuffer back;
    ASSERT_TRUE(back.read(directory.file("scene.bin")));
    // Comparing written bytes covers every kind of object at once. It relies on equal content
    // giving equal bytes.
    EXPECT_EQ(bytesOf(back), bytesOf(buffer));

    EXPECT_FALSE(back.read(directory.file("missing.bin")));
    std::vector<SharedPointer<Mesh>> meshes;
    // The count is 1 because only objects added with addMesh are delivered here; the meshes inside
    // the subdivision and mirrored objects do not count.
    EXPECT_EQ(back.getMeshes(meshes), 1);
    // The parent folders do not exist, and write reports failure rather than creating them.
    EXPECT_FALSE(back.write(directory.file("no/such/folder/scene.bin")));

    back.clear();
    EXPECT_EQ(back.getMeshes(meshes), 0);
}

// A blob of the library decodes with an independently compiled copy of the schema (another
// package and file), every field landing where the copy expects it, and the other way round.
TEST(IOBuffer, BlobsMatchAnIndependentCopyOfTheSchema)
{
    IOBuffer buffer;
    fillWithEveryKind(buffer);
    const std::string bytes = bytesOf(buffer);

    FacetryProtoCheck::Scene check;
    ASSERT_TRUE(check.ParseFromString(bytes));
    EXPECT_TRUE(check.IsInitialized());
    // Every field was known to the copy: nothing was kept aside as unknown, so writing the copy
    // gives the same bytes.
    EXPECT_EQ(check.SerializeAsString(), bytes);

    // The sizes are asserted before indexing, because reading an element of an empty repeated
    // field is invalid.
    ASSERT_EQ(check.mesh_size(), 1);
    EXPECT_EQ(check.mesh(0).face_size(), 4);
    EXPECT_EQ(check.mesh(0).materials_num(), 3);
    ASSERT_EQ(check.curveonplane_size(), 1);
    EXPECT_EQ(check.curveonplane(0).bspline().degree(), 2u);
    EXPECT_EQ(check.curveonplane(0).plane().tuple().w(), 2.0f);
    ASSERT_EQ(check.subdivobj_size(), 1);
    EXPECT_EQ(check.subdivobj(0).subdivintercount(), 3u);
    // fillWithEveryKind never sets this value, so 1 is what a newly made subdivision object
    // stores.
    EXPECT_EQ(check.subdivobj(0).limitsurfres(), 1u);
    ASSERT_EQ(check.loftingobject_size(), 1);
    EXPECT_EQ(check.loftingobject(0).intercount(), 4u);
    EXPECT_EQ(check.loftingobject(0).polyline().sharpedges(0).first(), 1);
    ASSERT_EQ(check.mirroredobject_size(), 1);
    EXPECT_TRUE(check.mirroredobject(0).originalvisible());
    EXPECT_EQ(check.polylinenetworkbuilder(0).creasedpolylines().idx(0), 1);

    // Back: a blob made with the copy reads into the library's objects.
    FacetryProtoCheck::Scene made;
    made.set_formatversion(1);
    FacetryProtoCheck::BSpline *spline = made.add_curveonplane()->mutable_bspline();
    // Four control points are the fewest a B-spline of degree 3 can have (degree + 1). They lie on
    // the x axis, and so in the plane y = 0 set below.
    for (int i = 0; i < 4; ++i) {
        FacetryProtoCheck::Vec3 *point = spline->mutable_controlpoints()->add_vertex();
        point->set_x(static_cast<float>(i));
        // Zeros are set explicitly because a field that was set is written even when it is zero,
        // while an unset one is left out of the blob.
        point->set_y(0);
        point->set_z(0);
    }
    spline->set_degree(3);
    FacetryProtoCheck::Vec4 *tuple = made.mutable_curveonplane(0)->mutable_plane()->mutable_tuple();
    tuple->set_x(0);
    tuple->set_y(1);
    tuple->set_z(0);
    tuple->set_w(0);
    FacetryProtoCheck::MirroredgObject *mirrored = made.add_mirroredobject();
    // The stored number 1 must come back as AxisY, which ties the enum's numbering to the file
    // format.
    mirrored->set_mirroraxis(1);
    mirrored->set_weldenabled(true);
    mirrored->set_flipenabled(false);
    mirrored->set_originalvisible(true);
    mirrored->set_offset(1.5);
    *mirrored->mutable_originalmesh() = check.mesh(0);

    IOBuffer back;
    ASSERT_TRUE(readBytes(back, made.SerializeAsString()));
    std::vector<SharedPointer<CurveOnPlane>> curves;
    ASSERT_EQ(back.getCurvesOnPlane(curves), 1);
    EXPECT_EQ(curves[0]->getSplineCurve().getDegree(), 3u);
    EXPECT_EQ(curves[0]->getSplineCurve().getControlPointCount(), 4u);
    std::vector<SharedPointer<MirroredObject>> objects;
    ASSERT_EQ(back.getMirroredObjects(objects), 1);
    EXPECT_EQ(objects[0]->mirrorAxis(), MirroredObject::AxisY);
    EXPECT_EQ(objects[0]->offset(), 1.5);
    EXPECT_EQ(objects[0]->originalMesh()->faceCount(), 4);
}

namespace {

// Bytes that are no sound blob, and how much of them the reader may still deliver.
struct HostileBlob
{
    std::string name;
    // Receives the bytes of a full, readable scene. The cut cases shorten them, while the others
    // ignore them and build their own bytes.
    std::function<std::string(const std::string &valid)> make;
};

// Encodes a number as a protobuf varint, lowest seven bits first, with the top bit set on each
// byte but the last. For example, 300 leaves 0x2c with 2 remaining, giving ac 02. The loop body
// runs before its test, so zero still yields one byte.
std::string varint(std::uint64_t value)
{
    std::string bytes;
    do {
        unsigned char byte = value & 0x7f;
        value >>= 7;
        if (value)
            byte |= 0x80;
        bytes.push_back(static_cast<char>(byte));
    } while (value);
    return bytes;
}

} // namespace

// Outside input: none of these may crash, read past a buffer or allocate what the bytes claim.
TEST(IOBuffer, HostileBlobsAreRefusedWithoutHarm)
{
    const std::vector<HostileBlob> blobs = {
        {"cut after the first byte", [](const std::string &v) { return v.substr(0, 1); }},
        {"cut in the middle", [](const std::string &v) { return v.substr(0, v.size() / 2); }},
        {"cut one byte short", [](const std::string &v) { return v.substr(0, v.size() - 1); }},
        {"a length claiming two gigabytes",
            [](const std::string &) {
                // 0x12 is field 2 with a length prefix. The blob ends right after the claimed
                // length, so a reader that reserved memory up front would ask for two gigabytes to
                // hold nothing.
                return std::string("\x08\x01\x12", 3) + varint(0x7fffffff);
            }},
        {"a length beyond the 32-bit range",
            [](const std::string &) {
                // This value needs 40 bits, so it takes six varint bytes and would be cut off if
                // kept in a 32-bit length.
                return std::string("\x08\x01\x12", 3) + varint(0xffffffffffull);
            }},
        {"a varint that never ends", [](const std::string &) { return std::string(20, '\xff'); }},
        {"an unknown wire type",
            [](const std::string &) { return std::string("\x08\x01\x17", 3); }},
        {"field number zero", [](const std::string &) { return std::string("\x00\x01", 2); }},
        {"groups nested a hundred thousand deep",
            [](const std::string &) {
                // 0x0b opens a group in field 1 and no group is closed. A reader that recursed for
                // each one without a limit would run out of stack.
                return std::string("\x08\x01", 2) + std::string(100000, '\x0b');
            }},
        {"garbage",
            [](const std::string &) {
                std::string bytes;
                // The formula gives the same bytes on each run, so a failure can be repeated. The
                // largest product, 4095 * 7919, still fits in a 32-bit int.
                for (int i = 0; i < 4096; ++i)
                    bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
                return bytes;
            }},
    };

    IOBuffer source;
    fillWithEveryKind(source);
    const std::string valid = bytesOf(source);
    for (const HostileBlob &blob : blobs) {
        SCOPED_TRACE(blob.name);
        // A fresh buffer per blob keeps the content of one case from hiding or causing trouble in
        // the next.
        IOBuffer buffer;
        // EXPECT rather than ASSERT lets the getters and the remaining blobs run even when one
        // case is wrongly accepted.
        EXPECT_FALSE(readBytes(buffer, blob.make(valid)));
        // Whatever was parsed is delivered without harm.
        std::vector<SharedPointer<Mesh>> meshes;
        std::vector<PlaneT<float>> planes;
        std::vector<PolylineT<Vec3>> polylines;
        std::vector<SharedPointer<PolylineOnPlane>> polylinesOnPlane;
        std::vector<PolylineNetwork> networks;
        std::vector<SharedPointer<PolylineNetworkBuilder>> builders;
        std::vector<SharedPointer<SubdivisionObject>> subdivisions;
        std::vector<SharedPointer<CurveOnPlane>> curves;
        std::vector<SharedPointer<LoftingObject>> loftings;
        std::vector<SharedPointer<MirroredObject>> mirrored;
        // The returned counts are ignored, since a damaged blob may leave some objects behind.
        // What matters is that each getter can turn partly parsed content into objects.
        buffer.getMeshes(meshes);
        buffer.getPlanes(planes);
        buffer.getPolylines(polylines);
        buffer.getPolylinesOnPlane(polylinesOnPlane);
        buffer.getPolylineNetworks(networks);
        buffer.getPolylineNetworksBuilder(builders);
        buffer.getSubdivisionObjects(subdivisions);
        buffer.getCurvesOnPlane(curves);
        buffer.getLoftingObjects(loftings);
        buffer.getMirroredObjects(mirrored);
    }
}
