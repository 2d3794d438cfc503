// Geometry blobs in their text form, as the node-graph XML carries them: Base64 of the qCompress
// block of the blob's bytes.

#include "FacetryBlobText.h"

#include "FacetryBSpline.h"
#include "FacetryBlobLimits.h"
#include "FacetryIOBuffer.h"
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

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <sstream>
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

// Four corners of a unit square, with two polylines, 0-1-3 and 3-2-0, that together run around the
// face 0-1-3-2. All indices stay below the 4 points and 2 polylines, as the network reader
// demands. The colinear pair is {1, 0} and not {0, 0}, so swapping its two halves on the way would
// show.
PolylineNetwork network()
{
    return PolylineNetwork({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)},
        {{0, {0, 1}}, {3, {0, 1}}}, {{0, 1, 3}, {3, 2, 0}}, {{0, 1, 3, 2}},
        {{3, {CurvePair {1, 0}}}}, {{0, 1}, {1, 0}});
}

// Compares the parts that are stored, each with EXPECT, so one run reports all the parts that
// differ.
void expectSameNetwork(const PolylineNetwork &a, const PolylineNetwork &b)
{
    EXPECT_EQ(a.getControlPoints(), b.getControlPoints());
    EXPECT_EQ(a.getIndexedCornerVertices(), b.getIndexedCornerVertices());
    EXPECT_EQ(a.getIndexedPolylines(), b.getIndexedPolylines());
    EXPECT_EQ(a.getIndexedFaces(), b.getIndexedFaces());
    EXPECT_EQ(a.getCornerColinearEdges(), b.getCornerColinearEdges());
    EXPECT_EQ(a.getSharpEdges(), b.getSharpEdges());
}

// Compares with a freshly made grid rather than the mesh that was written. A failed ASSERT leaves
// only this helper, and the calling test carries on.
void expectSameGrid(const SharedPointer<Mesh> &mesh)
{
    ASSERT_TRUE(mesh);
    const SharedPointer<Mesh> grid = FacetryTest::quadGrid();
    // The counts must agree before the loop, which uses the grid's face numbers to index the mesh
    // under test.
    ASSERT_EQ(mesh->vertexCount(), grid->vertexCount());
    ASSERT_EQ(mesh->faceCount(), grid->faceCount());
    for (int f = 0; f < grid->faceCount(); ++f) {
        EXPECT_EQ(FacetryTest::faceCorners(*mesh, f), FacetryTest::faceCorners(*grid, f));
        EXPECT_EQ(mesh->materialId(f), grid->materialId(f));
        EXPECT_EQ(mesh->textureId(f), grid->textureId(f));
    }
    // One texture coordinate is held against a literal value, so this check does not depend on the
    // second grid.
    EXPECT_EQ(mesh->vertexTexCoord(8, 3), Vec3(1, 1, 0));
}

// Collects the points through the indexed accessor so that a curve can be compared with a plain
// vector in one step.
std::vector<Vec3> controlPoints(const BSplineT<Vec3> &curve)
{
    std::vector<Vec3> points;
    for (unsigned int i = 0; i < curve.getControlPointCount(); ++i)
        points.push_back(curve.getControlPoint(i));
    return points;
}

std::string bytesOf(IOBuffer &buffer)
{
    std::ostringstream stream;
    // EXPECT is used because ASSERT can't be used in a function that returns a value. After a
    // failed write the caller still gets whatever reached the stream.
    EXPECT_TRUE(buffer.write(stream));
    return stream.str();
}

// Turns a hand-made block into the form that decode takes. Base64 is pure ASCII, so Latin-1 loses
// nothing.
QString textOf(const QByteArray &block)
{
    return QString::fromLatin1(block.toBase64());
}

// A qCompress-style block with a forged length header in front of a real zlib stream.
QByteArray withClaimedLength(const QByteArray &block, quint32 claimed)
{
    QByteArray forged = block;
    // Writes the highest byte first: the shifts are 24, 16, 8 and 0, so a claim of 10 becomes 00
    // 00 00 0a. The block must have at least four bytes, and those behind them stay as they are.
    for (int i = 0; i < 4; ++i)
        forged[i] = static_cast<char>((claimed >> (24 - 8 * i)) & 0xff);
    return forged;
}

} // namespace

// Every kind of geometry object survives the way to the node-graph XML and back.
TEST(BlobText, EveryKindRoundTrips)
{
    // The coordinates and offsets in this test are whole numbers or fractions such as 0.5 and
    // 0.75, which binary floating point holds exactly. That is why the checks can ask for equality
    // without a tolerance.
    const PlaneT<float> plane(Vec3(0, 1, 0), 0.5f);
    // Four points are the fewest that carry a cubic curve. With fewer, the degree could not come
    // back as 3.
    const std::vector<Vec3> splinePoints
        = {Vec3(0, 0.5f, 0), Vec3(1, 0.5f, 1), Vec3(2, 0.5f, 0), Vec3(3, 0.5f, 2)};
    // The two lines join the same points in opposite directions, so exchanging them would be
    // noticed. The face further down lists them as {1, 0} for the same reason: sorting the indices
    // would change it.
    const std::vector<PolylineT<Vec3>> builderLines
        = {polyline({Vec3(0, 0, 0), Vec3(1, 0, 0)}), polyline({Vec3(1, 0, 0), Vec3(0, 0, 0)})};

    IOBuffer buffer;
    ASSERT_TRUE(buffer.addMesh(FacetryTest::quadGrid()));
    ASSERT_TRUE(buffer.addPlane(plane));
    ASSERT_TRUE(buffer.addPolyline(polyline({Vec3(1, 2, 3), Vec3(4, 5, 6)})));
    ASSERT_TRUE(buffer.addPolylineOnPlane(SharedPointer<PolylineOnPlane>(
        new PolylineOnPlane(plane, polyline({Vec3(0, 0.5f, 0), Vec3(2, 0.5f, 0)})))));
    ASSERT_TRUE(buffer.addPolylineNetwork(network()));
    ASSERT_TRUE(buffer.addPolylineNetworkBuilder(SharedPointer<PolylineNetworkBuilder>(
        new PolylineNetworkBuilder(builderLines, {0, 1}, {{1, 0}}))));
    const SharedPointer<SubdivisionObject> subdivision(
        new SubdivisionObject(FacetryTest::quadGrid()));
    // The level count and the grid resolution get different values, 2 and 3, so mixing up the two
    // fields would fail the checks.
    subdivision->setSubdivInterCount(2);
    subdivision->setPushVerticesToLimit(true);
    subdivision->setLimitSurfaceGridResolution(3);
    ASSERT_TRUE(buffer.addSubdivisionObject(subdivision));
    ASSERT_TRUE(buffer.addCurveOnPlane(
        SharedPointer<CurveOnPlane>(new CurveOnPlane(plane, BSplineT<Vec3>(splinePoints, 3)))));
    const SharedPointer<LoftingObject> lofting(new LoftingObject(network()));
    lofting->setSubdivInterCount(1);
    ASSERT_TRUE(buffer.addLoftingObject(lofting));
    const SharedPointer<MirroredObject> mirrored(new MirroredObject(FacetryTest::quadGrid()));
    // The flip and original-visible settings are left alone here. The checks at the end expect
    // them as off and on, so a flag stored in another's place shows up.
    mirrored->setMirrorAxis(MirroredObject::AxisY);
    mirrored->enableWeld(true);
    mirrored->setOffset(0.75);
    ASSERT_TRUE(buffer.addMirroredObject(mirrored));

    const QString text = BlobText::encode(buffer);
    IOBuffer back;
    // Nothing below makes sense without a decoded blob, so a failure ends the test here.
    ASSERT_TRUE(BlobText::decode(text, back));

    std::vector<SharedPointer<Mesh>> meshes;
    // The count also shows that nested data stays nested: the subdivision and mirrored objects
    // carry meshes of their own, yet only the mesh added directly is listed. The same holds for
    // the network inside the lofting object. Asserting the count also protects the access to
    // element 0, here and for the other kinds.
    ASSERT_EQ(back.getMeshes(meshes), 1);
    expectSameGrid(meshes[0]);

    std::vector<PlaneT<float>> planes;
    ASSERT_EQ(back.getPlanes(planes), 1);
    EXPECT_EQ(planes[0], plane);

    std::vector<PolylineT<Vec3>> polylines;
    ASSERT_EQ(back.getPolylines(polylines), 1);
    EXPECT_EQ(polylines[0].getData(), (std::vector<Vec3> {Vec3(1, 2, 3), Vec3(4, 5, 6)}));

    std::vector<SharedPointer<PolylineOnPlane>> onPlane;
    ASSERT_EQ(back.getPolylinesOnPlane(onPlane), 1);
    EXPECT_EQ(onPlane[0]->getSupportPlane(), plane);
    EXPECT_EQ(onPlane[0]->getPolyline().getData(),
        (std::vector<Vec3> {Vec3(0, 0.5f, 0), Vec3(2, 0.5f, 0)}));

    std::vector<PolylineNetwork> networks;
    ASSERT_EQ(back.getPolylineNetworks(networks), 1);
    expectSameNetwork(networks[0], network());

    std::vector<SharedPointer<PolylineNetworkBuilder>> builders;
    ASSERT_EQ(back.getPolylineNetworksBuilder(builders), 1);
    // The size is asserted because the next line reads the second polyline.
    ASSERT_EQ(builders[0]->controlPolylines().size(), 2u);
    EXPECT_EQ(builders[0]->controlPolylines()[1].getData(), builderLines[1].getData());
    EXPECT_EQ(builders[0]->creasedPolylines(), (std::vector<int> {0, 1}));
    EXPECT_EQ(builders[0]->faces(), (std::vector<std::vector<int>> {{1, 0}}));

    std::vector<SharedPointer<SubdivisionObject>> subdivisions;
    ASSERT_EQ(back.getSubdivisionObjects(subdivisions), 1);
    expectSameGrid(subdivisions[0]->controlMesh());
    EXPECT_EQ(subdivisions[0]->subdivInterCount(), 2u);
    EXPECT_TRUE(subdivisions[0]->pushVerticesToLimit());
    EXPECT_EQ(subdivisions[0]->limitSurfaceGridResolution(), 3u);

    std::vector<SharedPointer<CurveOnPlane>> curves;
    ASSERT_EQ(back.getCurvesOnPlane(curves), 1);
    EXPECT_EQ(curves[0]->getSupportPlane(), plane);
    EXPECT_EQ(controlPoints(curves[0]->getSplineCurve()), splinePoints);
    EXPECT_EQ(curves[0]->getSplineCurve().getDegree(), 3u);

    std::vector<SharedPointer<LoftingObject>> loftings;
    ASSERT_EQ(back.getLoftingObjects(loftings), 1);
    expectSameNetwork(loftings[0]->controlPolylineNetwork(), network());
    EXPECT_EQ(loftings[0]->subdivInterCount(), 1u);

    std::vector<SharedPointer<MirroredObject>> mirroredObjects;
    ASSERT_EQ(back.getMirroredObjects(mirroredObjects), 1);
    EXPECT_EQ(mirroredObjects[0]->mirrorAxis(), MirroredObject::AxisY);
    EXPECT_TRUE(mirroredObjects[0]->weldEnabled());
    EXPECT_FALSE(mirroredObjects[0]->flipEnabled());
    EXPECT_TRUE(mirroredObjects[0]->originalVisible());
    EXPECT_EQ(mirroredObjects[0]->offset(), 0.75);
    expectSameGrid(mirroredObjects[0]->originalMesh());
}

// The text is standard Base64 of a 4-byte big-endian length followed by a zlib stream of the
// blob's bytes, so any reader of the XML can take it apart without the library.
TEST(BlobText, TextIsBase64OfTheCompressedBlob)
{
    IOBuffer buffer;
    ASSERT_TRUE(buffer.addMesh(FacetryTest::quadGrid()));
    // These bytes are compared with what encode packs, so the test relies on an unchanged buffer
    // giving the same bytes on both writes.
    const std::string bytes = bytesOf(buffer);
    const QString text = BlobText::encode(buffer);

    const QByteArray block = QByteArray::fromBase64(text.toLatin1());
    // Decoding Base64 in Qt skips characters that do not belong to it. Encoding again and
    // comparing therefore proves that the text has no line breaks or other extras.
    EXPECT_EQ(QString::fromLatin1(block.toBase64()), text);
    // Four length bytes and the two-byte zlib header make 6, so anything useful is longer. This
    // also covers the reads of bytes 0 to 4 below.
    ASSERT_GT(block.size(), 6);
    // Each byte goes through quint8 first, because a signed char of 0xff would otherwise widen to
    // -1 and fill the upper bits. Bytes 00 00 01 2c give 256 + 44 = 300.
    const quint32 length = (quint32(quint8(block[0])) << 24) | (quint32(quint8(block[1])) << 16)
        | (quint32(quint8(block[2])) << 8) | quint32(quint8(block[3]));
    EXPECT_EQ(length, bytes.size());
    // A zlib stream starts with the method byte 0x78.
    EXPECT_EQ(quint8(block[4]), 0x78);
    const QByteArray raw = qUncompress(block);
    // The size is passed along because the blob is binary, and a zero byte would otherwise end the
    // string early.
    EXPECT_EQ(std::string(raw.constData(), static_cast<size_t>(raw.size())), bytes);

    // Parses with the test's own generated message classes, so the layout is confirmed without
    // going through the library's reader.
    FacetryProtoCheck::Scene check;
    ASSERT_TRUE(check.ParseFromArray(raw.constData(), raw.size()));
    EXPECT_EQ(check.formatversion(), 1);
    EXPECT_EQ(check.mesh_size(), 1);
}

// Each case must make decode return false and leave the buffer without meshes, even though it held
// one before the call.
TEST(BlobText, DamagedOrOversizedTextReadsAsNoBlob)
{
    IOBuffer source;
    ASSERT_TRUE(source.addMesh(FacetryTest::quadGrid()));
    const QByteArray block = QByteArray::fromBase64(BlobText::encode(source).toLatin1());

    struct Case
    {
        const char *name;
        QString text;
        // The cap handed to decode. It is the normal limit except in the case about the cap
        // itself, where undamaged text meets a cap of 64 bytes.
        int maxSize;
    };
    // The two huge claims differ in kind: 0x7fffffff is the largest signed 32-bit value, while
    // 0xffffffff would turn into -1 if it were read as signed. The claim of 10 is the opposite
    // case, a real stream that unpacks to more than its header says. In the last case the header
    // replaces the first 4 of 64 bytes, leaving 60 that do not form a zlib stream.
    const std::vector<Case> cases = {
        {"missing attribute", QString(), BlobLimits::maxBlobSize},
        {"no Base64 at all", QStringLiteral("!!!! ****"), BlobLimits::maxBlobSize},
        {"shorter than the length header", textOf(block.left(3)), BlobLimits::maxBlobSize},
        {"zlib stream cut short", textOf(block.left(block.size() / 2)), BlobLimits::maxBlobSize},
        {"length header claiming 2 GB", textOf(withClaimedLength(block, 0x7fffffffu)),
            BlobLimits::maxBlobSize},
        {"length header claiming 4 GB", textOf(withClaimedLength(block, 0xffffffffu)),
            BlobLimits::maxBlobSize},
        {"length header smaller than the stream", textOf(withClaimedLength(block, 10)),
            BlobLimits::maxBlobSize},
        {"blob above the cap", textOf(block), 64},
        {"bytes that are no zlib stream", textOf(withClaimedLength(QByteArray(64, '\x5a'), 1000)),
            BlobLimits::maxBlobSize},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IOBuffer buffer;
        // The buffer starts with a mesh so that the count of 0 below proves the old content was
        // dropped. An empty buffer would pass even if decode had done nothing.
        ASSERT_TRUE(buffer.addMesh(FacetryTest::quadGrid()));
        EXPECT_FALSE(BlobText::decode(c.text, buffer, c.maxSize));
        std::vector<SharedPointer<Mesh>> meshes;
        EXPECT_EQ(buffer.getMeshes(meshes), 0);
    }
}

// Numbers that drive later rebuilds arrive bounded, whatever the blob claims.
TEST(BlobText, AbsurdDegreesAndLevelsArriveBounded)
{
    // The scene is put together from raw messages, since the values have to reach the reader
    // exactly as set here, without passing through the library's own objects first.
    FacetryProtoCheck::Scene scene;
    scene.set_formatversion(1);
    FacetryProtoCheck::SubdivisionObject *subdivision = scene.add_subdivobj();
    // These calls mark the nested messages as present while leaving them empty, so any that are
    // required count as set when IsInitialized is asked below.
    subdivision->mutable_controlmesh()->mutable_vertex_buffer();
    subdivision->mutable_controlmesh()->mutable_normal_buffer();
    subdivision->mutable_controlmesh()->mutable_tangent_buffer();
    subdivision->mutable_controlmesh()->mutable_edge_prop();
    // The largest unsigned 32-bit value, which would be -1 if it were treated as signed and could
    // then slip under an upper limit.
    subdivision->set_subdivintercount(0xffffffffu);
    subdivision->set_pushtolimit(true);
    // The smallest value with the top bit set, 2147483648, which turns negative as a signed 32-bit
    // number.
    subdivision->set_limitsurfres(0x80000000u);
    FacetryProtoCheck::LoftingObject *lofting = scene.add_loftingobject();
    lofting->mutable_polyline();
    lofting->set_intercount(1000000);
    FacetryProtoCheck::CurveOnPlane *curve = scene.add_curveonplane();
    FacetryProtoCheck::Vec4 *tuple = curve->mutable_plane()->mutable_tuple();
    tuple->set_x(0);
    tuple->set_y(0);
    tuple->set_z(1);
    tuple->set_w(0);
    // Only two control points, (0,0,0) and (1,0,0), so the curve can have no degree above 1.
    for (int i = 0; i < 2; ++i) {
        FacetryProtoCheck::Vec3 *point
            = curve->mutable_bspline()->mutable_controlpoints()->add_vertex();
        point->set_x(static_cast<float>(i));
        point->set_y(0);
        point->set_z(0);
    }
    curve->mutable_bspline()->set_degree(0xfffffff0u);
    ASSERT_TRUE(scene.IsInitialized());

    const std::string bytes = scene.SerializeAsString();
    const QByteArray raw(bytes.data(), static_cast<int>(bytes.size()));
    IOBuffer buffer;
    // qCompress puts the true length in front of the stream, so the block itself is well formed
    // and only the numbers inside it are extreme.
    ASSERT_TRUE(BlobText::decode(textOf(qCompress(raw, -1)), buffer));

    std::vector<SharedPointer<SubdivisionObject>> subdivisions;
    ASSERT_EQ(buffer.getSubdivisionObjects(subdivisions), 1);
    // Equality with the limit, together with the count of 1 above, shows that the object is kept
    // with its value lowered rather than being dropped or reset to zero.
    EXPECT_EQ(subdivisions[0]->subdivInterCount(), BlobLimits::maxSubdivisionLevels);
    EXPECT_EQ(subdivisions[0]->limitSurfaceGridResolution(), BlobLimits::maxLimitSurfaceResolution);
    std::vector<SharedPointer<LoftingObject>> loftings;
    ASSERT_EQ(buffer.getLoftingObjects(loftings), 1);
    EXPECT_EQ(loftings[0]->subdivInterCount(), BlobLimits::maxSubdivisionLevels);
    std::vector<SharedPointer<CurveOnPlane>> curves;
    ASSERT_EQ(buffer.getCurvesOnPlane(curves), 1);
    // Here the number of points decides: 4294967280 is cut to 2 - 1 = 1.
    EXPECT_EQ(curves[0]->getSplineCurve().getDegree(), 1u);
}
