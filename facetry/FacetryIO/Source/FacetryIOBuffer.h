#pragma once

// The geometry blob: every geometry object the library stores (meshes, planes, polylines, curves,
// networks and the shared objects built on them) travels as one FacetryProto::Scene message in
// the Protocol Buffers wire format. IOBuffer is the one entry point for filling such a message
// object by object, writing it, and reading it back kind by kind.

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Facetry {

class Mesh;
class SubdivisionObject;
class PolylineOnPlane;
class PolylineNetwork;
class PolylineNetworkBuilder;
class CurveOnPlane;
class LoftingObject;
class MirroredObject;
template<typename T>
class PlaneT;
template<typename P>
class PolylineT;

// One geometry blob in memory. Adds append entries to the blob (each filled by the kind's
// serializer); `write` serialises the blob; `read` replaces it by a parsed one; the getters build
// new objects from its entries and never change it. Objects handed to the adds are only read;
// objects delivered by the getters belong to the caller. Not copyable; one buffer is used by one
// thread at a time, and buffers share nothing.
class IOBuffer : public NonCopyable
{
public:
    IOBuffer();
    virtual ~IOBuffer();

    // Reads a whole file or stream as one blob, replacing the content. True only for a
    // well-formed blob with every required field set that was consumed to its end; otherwise the
    // fields parsed so far stay readable. A file that cannot be opened leaves the content as it
    // was.
    bool read(const std::string &fileName);
    bool read(std::istream &stream);
    // Writes the blob with format version 1. False when the file cannot be written or the stream
    // is not good afterwards.
    bool write(const std::string &fileName);
    bool write(std::ostream &stream);
    void clear();

    // Each add appends one entry and reports whether it did; a null shared object is refused and
    // leaves the blob unchanged.
    bool addMesh(SharedPointer<Mesh> mesh);
    bool addPlane(const PlaneT<float> &plane);
    bool addPolyline(const PolylineT<Vec3> &polyline);
    bool addPolylineOnPlane(SharedPointer<PolylineOnPlane> polylineOnPlane);
    bool addPolylineNetwork(const PolylineNetwork &network);
    bool addPolylineNetworkBuilder(SharedPointer<PolylineNetworkBuilder> builder);
    bool addSubdivisionObject(SharedPointer<SubdivisionObject> object);
    bool addCurveOnPlane(SharedPointer<CurveOnPlane> curveOnPlane);
    bool addLoftingObject(SharedPointer<LoftingObject> object);
    // Also refuses a mirrored object without its mesh.
    bool addMirroredObject(SharedPointer<MirroredObject> object);

    // Each getter empties the vector, then appends, in blob order, every entry of its kind that
    // reads back, and returns the number appended.
    int getMeshes(std::vector<SharedPointer<Mesh>> &meshes) const;
    int getPlanes(std::vector<PlaneT<float>> &planes) const;
    int getPolylines(std::vector<PolylineT<Vec3>> &polylines) const;
    int getPolylinesOnPlane(std::vector<SharedPointer<PolylineOnPlane>> &polylines) const;
    int getPolylineNetworks(std::vector<PolylineNetwork> &networks) const;
    int getPolylineNetworksBuilder(
        std::vector<SharedPointer<PolylineNetworkBuilder>> &builders) const;
    int getSubdivisionObjects(std::vector<SharedPointer<SubdivisionObject>> &objects) const;
    int getCurvesOnPlane(std::vector<SharedPointer<CurveOnPlane>> &curves) const;
    int getLoftingObjects(std::vector<SharedPointer<LoftingObject>> &objects) const;
    int getMirroredObjects(std::vector<SharedPointer<MirroredObject>> &objects) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Facetry
