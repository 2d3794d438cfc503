#pragma once

// Moving the shared objects built on a mesh (subdivision and mirrored objects) into their
// messages of a geometry blob and back. Only the source mesh and the settings are stored; the
// computed result is rebuilt by its owner after reading.

#include "FacetryShared.h"

namespace FacetryProto {
class SubdivisionObject;
class MirroredgObject;
} // namespace FacetryProto

namespace Facetry {

class SubdivisionObject;
class MirroredObject;

// The serializers below hold no data; make one where it is needed. Every `write` returns false
// and touches nothing when the message or the object is missing.

// Serializer of subdivision objects: the control mesh, the level count, the push-to-limit flag
// and the limit-surface grid resolution. An object without control mesh is written with an empty
// (incomplete) control-mesh message, which makes a later parse of the blob report failure.
class SubdivisionObjectSerializer
{
public:
    bool write(
        SharedPointer<SubdivisionObject> object, FacetryProto::SubdivisionObject *message) const;
    // A new object with control mesh, level count, push flag and grid resolution set in this
    // order, the two numbers bounded; null for a missing message. Nothing is subdivided yet.
    SharedPointer<SubdivisionObject> read(const FacetryProto::SubdivisionObject *message) const;
};

// Serializer of mirrored objects: the unmirrored mesh and the mirror settings.
class MirroredObjectSerializer
{
public:
    // Also false, with nothing touched, for an object without its unmirrored mesh (a required
    // part of the entry).
    bool write(SharedPointer<MirroredObject> object, FacetryProto::MirroredgObject *message) const;
    // A new object on the stored mesh with axis, weld, flip, show-original and offset set in
    // this order; null for a missing message or a stored axis outside 0..2 (x, y, z). Nothing is
    // mirrored yet.
    SharedPointer<MirroredObject> read(const FacetryProto::MirroredgObject *message) const;
};

} // namespace Facetry
