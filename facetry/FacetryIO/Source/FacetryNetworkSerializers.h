#pragma once

// Moving polyline networks, network builders and lofting objects into their messages of a
// geometry blob and back.

#include "FacetryShared.h"

namespace FacetryProto {
class PolylineNetwork;
class PolylineNetworkBuilder;
class LoftingObject;
} // namespace FacetryProto

namespace Facetry {

class PolylineNetwork;
class PolylineNetworkBuilder;
class LoftingObject;

// The serializers below hold no data; make one where it is needed. Every `write` returns false
// and touches nothing when the message (or a shared object) is missing.

// Serializer of polyline networks: control points, corner map, polylines, faces, colinear edges
// and sharp edges (the derived topology is not stored). Maps are written in ascending key order.
class PolylineNetworkSerializer
{
public:
    bool write(const PolylineNetwork &network, FacetryProto::PolylineNetwork *message) const;
    // Replaces the target by the stored network; a key stored twice takes the later value. False,
    // with the target unchanged, for a missing message and for a network whose polylines, faces
    // or corners name control points or polylines that it does not have.
    bool read(const FacetryProto::PolylineNetwork *message, PolylineNetwork &target) const;
};

// Serializer of network builders: the control polylines, the creased-polyline list and the
// topological faces.
class PolylineNetworkBuilderSerializer
{
public:
    bool write(SharedPointer<PolylineNetworkBuilder> builder,
        FacetryProto::PolylineNetworkBuilder *message) const;
    // A new builder; null for a missing message and for faces that name polylines it does not
    // have.
    SharedPointer<PolylineNetworkBuilder> read(
        const FacetryProto::PolylineNetworkBuilder *message) const;
};

// Serializer of lofting objects: the control network and the number of subdivision levels; the
// lofted surface and the other settings are not stored.
class LoftingObjectSerializer
{
public:
    bool write(SharedPointer<LoftingObject> object, FacetryProto::LoftingObject *message) const;
    // A new object with the stored network (empty when it does not read) and the level count,
    // bounded; null for a missing message. Nothing is lofted yet.
    SharedPointer<LoftingObject> read(const FacetryProto::LoftingObject *message) const;
};

} // namespace Facetry
