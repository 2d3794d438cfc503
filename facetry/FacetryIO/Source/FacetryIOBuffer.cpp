/*
 * Keeps one protobuf scene message in memory and moves geometry in and out of it. Each kind of
 * object has its own repeated field, and each add or getter only pairs that field with a
 * serializer; three templates do the shared work of appending, reading shared objects and reading
 * plain values. Writing stamps the format version and streams the whole message, while reading
 * clears the message before parsing. The getters work on whatever the message holds at that
 * moment, be it added, parsed in full or left by a failed parse.
 */
#include "FacetryIOBuffer.h"

#include "FacetryBSpline.h"
#include "FacetryCurveSerializers.h"
#include "FacetryLoftingObject.h"
#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMeshObjectSerializers.h"
#include "FacetryMeshSerializer.h"
#include "FacetryMirroredObject.h"
#include "FacetryNetworkSerializers.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetrySubdivisionObject.h"

#include "Facetry.pb.h"

#include <fstream>
#include <istream>
#include <ostream>

namespace Facetry {

namespace {

// Appends one entry to the field and lets the serializer fill it; an entry the serializer does
// not fill is taken away again.
template<typename Serializer, typename Message, typename Object>
bool addEntry(google::protobuf::RepeatedPtrField<Message> *field, const Object &object)
{
    // The field owns the new entry. It has to be appended before it can be filled, so a refusal is
    // known only when the entry already exists.
    Message *entry = field->Add();
    if (Serializer().write(object, entry))
        return true;
    // Without this a refused object would stay behind as an empty or half-filled entry: a field of
    // 3 entries must have 3 again after a failed add.
    field->RemoveLast();
    return false;
}

// Shared objects: every entry that reads back as a non-null object.
template<typename Serializer, typename Message, typename Object>
int getShared(const google::protobuf::RepeatedPtrField<Message> &field,
    std::vector<SharedPointer<Object>> &out)
{
    out.clear();
    const Serializer serializer;
    for (const Message &entry : field) {
        SharedPointer<Object> object = serializer.read(&entry);
        // Skipped entries leave no gap, so positions can differ from the blob's: if the second of
        // 3 entries reads as null, the result is 2 and out[1] comes from the third.
        if (object)
            out.push_back(object);
    }
    return static_cast<int>(out.size());
}

// Value objects: each entry read into a fresh object, kept when the read succeeds.
template<typename Serializer, typename Message, typename Object>
int getValues(const google::protobuf::RepeatedPtrField<Message> &field, std::vector<Object> &out)
{
    out.clear();
    const Serializer serializer;
    for (const Message &entry : field) {
        // Must be made anew for each entry, because the polyline serializer appends to its target:
        // with one object for all, entries of 2 and 3 points would come out with 2 and 5.
        Object object;
        if (serializer.read(&entry, object))
            out.push_back(object);
    }
    return static_cast<int>(out.size());
}

} // namespace

// Holds the generated message type here, so that users of the class need not include the protobuf
// header.
class IOBuffer::Impl
{
public:
    FacetryProto::Scene scene;
};

IOBuffer::IOBuffer()
    : d(new Impl)
{ }

// Defined where Impl is a complete type, which the unique_ptr needs in order to delete it.
IOBuffer::~IOBuffer() = default;

bool IOBuffer::read(const std::string &fileName)
{
    std::ifstream file(fileName, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return false;
    return read(file);
}

bool IOBuffer::read(std::istream &stream)
{
    // The runtime clears the message first; after malformed bytes or missing required fields it
    // reports failure (logging the missing fields) and keeps what it parsed.
    d->scene.Clear();
    const bool parsed = d->scene.ParseFromIstream(&stream);
    // A stream that breaks off with a read error does not reach its end, so bytes that happen to
    // parse up to that point are still reported as a failure.
    return parsed && stream.eof();
}

bool IOBuffer::write(const std::string &fileName)
{
    // Opening with trunc empties an existing file at once; a failure after this line does not
    // bring its old content back.
    std::ofstream file(fileName, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return false;
    if (!write(file))
        return false;
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here first;
    // the destructor would close the file without reporting it.
    file.close();
    return !file.fail();
}

bool IOBuffer::write(std::ostream &stream)
{
    // Set on every write because clearing or reading discards the earlier value.
    d->scene.set_formatversion(1);
    // Required fields are not checked here: an incomplete entry is written as it is, and the
    // reader of the blob reports it.
    d->scene.SerializePartialToOstream(&stream);
    return stream.good();
}

void IOBuffer::clear()
{
    d->scene.Clear();
}

// Order is kept within a kind but not between kinds: after adding a plane, a mesh and a plane, the
// blob knows only two planes in order and one mesh.
bool IOBuffer::addMesh(SharedPointer<Mesh> mesh)
{
    if (!mesh)
        return false;
    return addEntry<MeshSerializer>(d->scene.mutable_mesh(), mesh);
}

bool IOBuffer::addPlane(const PlaneT<float> &plane)
{
    return addEntry<PlaneSerializer>(d->scene.mutable_plane(), plane);
}

// An empty polyline is accepted too, and comes back as an entry without points.
bool IOBuffer::addPolyline(const PolylineT<Vec3> &polyline)
{
    return addEntry<PolylineSerializer>(d->scene.mutable_polyline(), polyline);
}

bool IOBuffer::addPolylineOnPlane(SharedPointer<PolylineOnPlane> polylineOnPlane)
{
    if (!polylineOnPlane)
        return false;
    return addEntry<PolylineOnPlaneSerializer>(d->scene.mutable_polylineonplane(), polylineOnPlane);
}

bool IOBuffer::addPolylineNetwork(const PolylineNetwork &network)
{
    return addEntry<PolylineNetworkSerializer>(d->scene.mutable_polylinenetwork(), network);
}

bool IOBuffer::addPolylineNetworkBuilder(SharedPointer<PolylineNetworkBuilder> builder)
{
    if (!builder)
        return false;
    return addEntry<PolylineNetworkBuilderSerializer>(
        d->scene.mutable_polylinenetworkbuilder(), builder);
}

bool IOBuffer::addSubdivisionObject(SharedPointer<SubdivisionObject> object)
{
    if (!object)
        return false;
    return addEntry<SubdivisionObjectSerializer>(d->scene.mutable_subdivobj(), object);
}

bool IOBuffer::addCurveOnPlane(SharedPointer<CurveOnPlane> curveOnPlane)
{
    if (!curveOnPlane)
        return false;
    return addEntry<CurveOnPlaneSerializer>(d->scene.mutable_curveonplane(), curveOnPlane);
}

bool IOBuffer::addLoftingObject(SharedPointer<LoftingObject> object)
{
    if (!object)
        return false;
    return addEntry<LoftingObjectSerializer>(d->scene.mutable_loftingobject(), object);
}

// Only null is tested here; any other refusal has to come from the serializer, whose false makes
// addEntry drop the entry.
bool IOBuffer::addMirroredObject(SharedPointer<MirroredObject> object)
{
    if (!object)
        return false;
    return addEntry<MirroredObjectSerializer>(d->scene.mutable_mirroredobject(), object);
}

int IOBuffer::getMeshes(std::vector<SharedPointer<Mesh>> &meshes) const
{
    return getShared<MeshSerializer>(d->scene.mesh(), meshes);
}

// Support planes of polylines and curves are stored inside those entries and do not appear in this
// list.
int IOBuffer::getPlanes(std::vector<PlaneT<float>> &planes) const
{
    return getValues<PlaneSerializer>(d->scene.plane(), planes);
}

int IOBuffer::getPolylines(std::vector<PolylineT<Vec3>> &polylines) const
{
    return getValues<PolylineSerializer>(d->scene.polyline(), polylines);
}

int IOBuffer::getPolylinesOnPlane(std::vector<SharedPointer<PolylineOnPlane>> &polylines) const
{
    return getShared<PolylineOnPlaneSerializer>(d->scene.polylineonplane(), polylines);
}

int IOBuffer::getPolylineNetworks(std::vector<PolylineNetwork> &networks) const
{
    return getValues<PolylineNetworkSerializer>(d->scene.polylinenetwork(), networks);
}

int IOBuffer::getPolylineNetworksBuilder(
    std::vector<SharedPointer<PolylineNetworkBuilder>> &builders) const
{
    return getShared<PolylineNetworkBuilderSerializer>(d->scene.polylinenetworkbuilder(), builders);
}

int IOBuffer::getSubdivisionObjects(std::vector<SharedPointer<SubdivisionObject>> &objects) const
{
    return getShared<SubdivisionObjectSerializer>(d->scene.subdivobj(), objects);
}

// The curve serializer returns null only for a null message, so the count equals the number of
// stored entries.
int IOBuffer::getCurvesOnPlane(std::vector<SharedPointer<CurveOnPlane>> &curves) const
{
    return getShared<CurveOnPlaneSerializer>(d->scene.curveonplane(), curves);
}

int IOBuffer::getLoftingObjects(std::vector<SharedPointer<LoftingObject>> &objects) const
{
    return getShared<LoftingObjectSerializer>(d->scene.loftingobject(), objects);
}

// Entries that the serializer turns into null are dropped silently; a lower count is the only sign
// of them.
int IOBuffer::getMirroredObjects(std::vector<SharedPointer<MirroredObject>> &objects) const
{
    return getShared<MirroredObjectSerializer>(d->scene.mirroredobject(), objects);
}

} // namespace Facetry
