/*
 * Copies networks, builders and lofting objects field by field into protobuf messages, and
 * rebuilds them from messages whose numbers may be wrong. Polylines, faces and corners refer to
 * each other by position, so writing and reading both keep the order of every list. A read
 * collects the data in locals, checks the indices that later code follows unchecked, and only then
 * creates or replaces an object. A bad index rejects the whole network or builder, while a level
 * count that is too high is only lowered. Lofting objects nest the network serializer, and
 * builders use the polyline serializer from the curve serializers.
 */
#include "FacetryNetworkSerializers.h"

#include "FacetryBlobLimits.h"
#include "FacetryCurveSerializers.h"
#include "FacetryLoftingObject.h"
#include "FacetryLog.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryPolylineNetworkBuilder.h"

#include "Facetry.pb.h"

#include <algorithm>
#include <vector>

namespace Facetry {

namespace {

// Appends and does not clear first, so a buffer that already holds indices keeps them in front of
// the new ones.
void store(const std::vector<int> &indices, FacetryProto::IndexBuffer *out)
{
    for (int index : indices)
        out->add_idx(index);
}

std::vector<int> toIndices(const FacetryProto::IndexBuffer &buffer)
{
    return std::vector<int>(buffer.idx().begin(), buffer.idx().end());
}

// With a count of 3, {0, 2} passes while {0, 3} and {-1} fail. An empty list passes, so a caller
// that needs at least one index must test for that itself.
bool allBelow(const std::vector<int> &indices, size_t count)
{
    return std::all_of(indices.begin(), indices.end(),
        [count](int index) { return index >= 0 && static_cast<size_t>(index) < count; });
}

// Whether every polyline, face and corner of the network names one of its control points and
// every corner's list one of its polylines: the lofting engine reads control points through
// these indices without checking them.
bool hasValidIndices(const std::vector<Vec3> &points,
    const PolylineNetwork::CornerVertexMap &corners, const PolylineNetwork::IndexLists &polylines,
    const PolylineNetwork::IndexLists &faces)
{
    for (const std::vector<int> &polyline : polylines) {
        if (!allBelow(polyline, points.size()))
            return false;
    }
    for (const std::vector<int> &face : faces) {
        if (!allBelow(face, points.size()))
            return false;
    }
    for (const auto &corner : corners) {
        // The corner's key is a control point, but its list holds polyline positions, so the two
        // are held against different sizes. With 4 points and 2 polylines, corner 3 with {0, 1}
        // passes and corner 3 with {0, 2} fails.
        if (!allBelow({corner.first}, points.size()) || !allBelow(corner.second, polylines.size()))
            return false;
    }
    return true;
}

} // namespace

// --- networks

bool PolylineNetworkSerializer::write(
    const PolylineNetwork &network, FacetryProto::PolylineNetwork *message) const
{
    // This is the only way the write can fail. Everything after it adds to the message's repeated
    // fields, so a message that is not empty would end up with both networks mixed.
    if (!message)
        return false;
    for (const Vec3 &point : network.getControlPoints()) {
        FacetryProto::Vec3 *out = message->add_controlpoints();
        out->set_x(point[0]);
        out->set_y(point[1]);
        out->set_z(point[2]);
    }
    // The maps iterate in ascending key order, which is the order the blob keeps.
    for (const auto &corner : network.getIndexedCornerVertices()) {
        FacetryProto::VertexMap *out = message->add_cornervertexmap();
        out->set_v_idx(corner.first);
        store(corner.second, out->mutable_points());
    }
    for (const std::vector<int> &polyline : network.getIndexedPolylines())
        store(polyline, message->add_indexedpolylines());
    for (const std::vector<int> &face : network.getIndexedFaces())
        store(face, message->add_indexedfaces());
    for (const auto &corner : network.getCornerColinearEdges()) {
        FacetryProto::ColinearEdgesMap *out = message->add_cornercolinearedges();
        out->set_e_idx(corner.first);
        for (const CurvePair &pair : corner.second) {
            FacetryProto::Pair *cross = out->add_cross();
            cross->set_first(pair.first);
            cross->set_second(pair.second);
        }
    }
    for (const auto &edge : network.getSharpEdges()) {
        FacetryProto::Pair *out = message->add_sharpedges();
        out->set_first(edge.first);
        out->set_second(edge.second);
    }
    return true;
}

// The target is assigned in one step at the end. Until then all data sits in locals, which is what
// leaves the target as it was when the check fails.
bool PolylineNetworkSerializer::read(
    const FacetryProto::PolylineNetwork *message, PolylineNetwork &target) const
{
    if (!message)
        return false;

    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(message->controlpoints_size()));
    for (const FacetryProto::Vec3 &point : message->controlpoints())
        points.emplace_back(point.x(), point.y(), point.z());

    // A key stored twice takes the later entry's value.
    PolylineNetwork::CornerVertexMap corners;
    for (const FacetryProto::VertexMap &corner : message->cornervertexmap())
        corners[corner.v_idx()] = toIndices(corner.points());

    PolylineNetwork::IndexLists polylines;
    for (const FacetryProto::IndexBuffer &polyline : message->indexedpolylines())
        polylines.push_back(toIndices(polyline));
    PolylineNetwork::IndexLists faces;
    for (const FacetryProto::IndexBuffer &face : message->indexedfaces())
        faces.push_back(toIndices(face));

    PolylineNetwork::ColinearEdgeMap colinear;
    for (const FacetryProto::ColinearEdgesMap &corner : message->cornercolinearedges()) {
        std::vector<CurvePair> pairs;
        for (const FacetryProto::Pair &cross : corner.cross()) {
            CurvePair pair;
            pair.first = cross.first();
            pair.second = cross.second();
            pairs.push_back(pair);
        }
        // Assigning replaces the whole list: two entries for one corner do not merge their pairs,
        // and the second entry's pairs are the ones kept.
        colinear[corner.e_idx()] = pairs;
    }

    PolylineNetwork::SharpEdgeMap sharp;
    for (const FacetryProto::Pair &edge : message->sharpedges())
        sharp[edge.first()] = edge.second();

    // This has to run before the lists are moved into the network below, because it needs their
    // final sizes and contents.
    if (!hasValidIndices(points, corners, polylines, faces)) {
        LogProvider::log().warning()
            << "Polyline network data names control points or polylines it does not have; "
               "the network was not read";
        return false;
    }
    target = PolylineNetwork(std::move(points), std::move(corners), std::move(polylines),
        std::move(faces), std::move(colinear), std::move(sharp));
    return true;
}

// --- network builders

bool PolylineNetworkBuilderSerializer::write(SharedPointer<PolylineNetworkBuilder> builder,
    FacetryProto::PolylineNetworkBuilder *message) const
{
    if (!builder || !message)
        return false;
    const PolylineSerializer polylineSerializer;
    // Polylines are written in the builder's order, since the faces below name them by position.
    for (const PolylineT<Vec3> &polyline : builder->controlPolylines())
        polylineSerializer.write(polyline, message->add_controlpolylines());
    // Asking for the mutable field marks it as present even when the list has no entries.
    store(builder->creasedPolylines(), message->mutable_creasedpolylines());
    for (const std::vector<int> &face : builder->faces())
        store(face, message->add_faces());
    return true;
}

SharedPointer<PolylineNetworkBuilder> PolylineNetworkBuilderSerializer::read(
    const FacetryProto::PolylineNetworkBuilder *message) const
{
    if (!message)
        return SharedPointer<PolylineNetworkBuilder>();

    std::vector<PolylineT<Vec3>> polylines;
    const PolylineSerializer polylineSerializer;
    for (const FacetryProto::Polyline &stored : message->controlpolylines()) {
        PolylineT<Vec3> polyline;
        // The polyline is added whatever this read reports. Leaving one out would shift the ones
        // behind it, and the face indices would then name the wrong polylines.
        polylineSerializer.read(&stored, polyline);
        polylines.push_back(polyline);
    }

    // Every face must name at least one of the builder's polylines, and only those: building
    // the network walks the polylines through these indices.
    std::vector<std::vector<int>> faces;
    for (const FacetryProto::IndexBuffer &stored : message->faces()) {
        std::vector<int> face = toIndices(stored);
        // The empty test is separate because an empty list passes the range check. With two
        // polylines, {1, 0} is accepted, while {2} or {} gives up the whole builder, including
        // faces already read.
        if (face.empty() || !allBelow(face, polylines.size())) {
            LogProvider::log().warning()
                << "Network builder data names polylines it does not have; it was not read";
            return SharedPointer<PolylineNetworkBuilder>();
        }
        faces.push_back(std::move(face));
    }

    return SharedPointer<PolylineNetworkBuilder>(
        new PolylineNetworkBuilder(polylines, toIndices(message->creasedpolylines()), faces));
}

// --- lofting objects

bool LoftingObjectSerializer::write(
    SharedPointer<LoftingObject> object, FacetryProto::LoftingObject *message) const
{
    if (!object || !message)
        return false;
    // The result needs no check: the network write fails only on a null message, and the nested
    // message obtained here is never null.
    PolylineNetworkSerializer().write(
        object->controlPolylineNetwork(), message->mutable_polyline());
    message->set_intercount(object->subdivInterCount());
    return true;
}

SharedPointer<LoftingObject> LoftingObjectSerializer::read(
    const FacetryProto::LoftingObject *message) const
{
    if (!message)
        return SharedPointer<LoftingObject>();
    SharedPointer<LoftingObject> object(new LoftingObject);
    // The network is set whatever its read reports: one that does not read stays empty.
    PolylineNetwork network;
    // If the message has no network, protobuf returns its empty default message, so the address is
    // still valid and an empty network is read.
    PolylineNetworkSerializer().read(&message->polyline(), network);
    object->setControlPolylineNetwork(network);
    // The limit only lowers the count: a stored 1 stays 1, while 1000000 becomes the highest
    // permitted level.
    object->setSubdivInterCount(std::min(message->intercount(), BlobLimits::maxSubdivisionLevels));
    return object;
}

} // namespace Facetry
