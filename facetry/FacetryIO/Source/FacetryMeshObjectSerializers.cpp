#include "FacetryMeshObjectSerializers.h"

#include "FacetryBlobLimits.h"
#include "FacetryMesh.h"
#include "FacetryMeshSerializer.h"
#include "FacetryMirroredObject.h"
#include "FacetrySubdivisionObject.h"

#include "Facetry.pb.h"

#include <algorithm>

namespace Facetry {

// --- subdivision objects

bool SubdivisionObjectSerializer::write(
    SharedPointer<SubdivisionObject> object, FacetryProto::SubdivisionObject *message) const
{
    if (!object || !message)
        return false;
    // Without a control mesh the sub-message stays present but empty (incomplete), so the blob
    // reader reports the missing data.
    FacetryProto::Mesh *controlMesh = message->mutable_controlmesh();
    MeshSerializer().write(object->controlMesh(), controlMesh);
    message->set_subdivintercount(object->subdivInterCount());
    message->set_pushtolimit(object->pushVerticesToLimit());
    message->set_limitsurfres(object->limitSurfaceGridResolution());
    return true;
}

SharedPointer<SubdivisionObject> SubdivisionObjectSerializer::read(
    const FacetryProto::SubdivisionObject *message) const
{
    if (!message)
        return SharedPointer<SubdivisionObject>();
    SharedPointer<SubdivisionObject> object(new SubdivisionObject);
    object->setControlMesh(MeshSerializer().read(&message->controlmesh()));
    // Each level quadruples the faces and each unit of resolution grows every face's grid: the
    // stored numbers are bounded before anything is subdivided from them.
    object->setSubdivInterCount(
        std::min(message->subdivintercount(), BlobLimits::maxSubdivisionLevels));
    object->setPushVerticesToLimit(message->pushtolimit());
    object->setLimitSurfaceGridResolution(
        std::min(message->limitsurfres(), BlobLimits::maxLimitSurfaceResolution));
    return object;
}

// --- mirrored objects

bool MirroredObjectSerializer::write(
    SharedPointer<MirroredObject> object, FacetryProto::MirroredgObject *message) const
{
    // The mesh is a required part of the entry: an object without one writes nothing.
    if (!object || !message || !object->originalMesh())
        return false;
    message->set_mirroraxis(static_cast<unsigned int>(object->mirrorAxis()));
    message->set_weldenabled(object->weldEnabled());
    message->set_flipenabled(object->flipEnabled());
    message->set_originalvisible(object->originalVisible());
    message->set_offset(object->offset());
    MeshSerializer().write(object->originalMesh(), message->mutable_originalmesh());
    return true;
}

SharedPointer<MirroredObject> MirroredObjectSerializer::read(
    const FacetryProto::MirroredgObject *message) const
{
    // The axis selects a coordinate of every point: only x, y and z exist.
    if (!message || message->mirroraxis() > static_cast<unsigned int>(MirroredObject::AxisZ))
        return SharedPointer<MirroredObject>();
    SharedPointer<MirroredObject> object(
        new MirroredObject(MeshSerializer().read(&message->originalmesh())));
    object->setMirrorAxis(static_cast<MirroredObject::MirrorAxis>(message->mirroraxis()));
    object->enableWeld(message->weldenabled());
    object->enableFlip(message->flipenabled());
    object->showOriginal(message->originalvisible());
    object->setOffset(message->offset());
    return object;
}

} // namespace Facetry
